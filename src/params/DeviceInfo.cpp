// Supported parameters, DEVICE_INFO, labels and device names, languages, URLs and serial number.
#include "params/DeviceInfo.h"

#include <QAbstractSlider>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <optional>
#include <string>

#include "base/KeyValueList.h"
#include "params/ParamAccess.h"
#include "views/UpDown.h"
#include "window/DeviceSelection.h"
#include "window/Form.h"
#include "window/Text.h"

namespace lumivex {
namespace {

// Response limits of the operations (bytes of parameter data decoded).
constexpr std::size_t kSupportedListLimit = 200;
constexpr std::size_t kLabelLimit = 32;
constexpr std::size_t kInfoTextLimit = 64;
constexpr std::size_t kLanguageLimit = 8;
// Request limits.
constexpr std::size_t kSerialLimit = 20;
// DEVICE_INFO: the fields decoded end with the start address at bytes 14-15.
constexpr std::size_t kDeviceInfoFields = 16;
constexpr std::uint16_t kNoStartAddress = 0xFFFF;
// The DMX-Tx fader window shows 24 slots; its left edge is kept between 1 and 489.
constexpr std::uint32_t kFaderWindowLead = 5;
constexpr std::uint32_t kFaderWindowLast = 489;
// Waits before a label is read back.
constexpr int kLabelReadBackMs = 50;

constexpr ParamOp kSupportedParameters{kPidSupportedParameters, false,
                                       "Getting Supported Parameters of Device "};
constexpr ParamOp kDeviceInfo{kPidDeviceInfo, false, "Getting Device Info of Device "};
constexpr const char* kDeviceInfoSecondLine = "Getting device info of Device ";
constexpr ParamOp kGetDeviceLabel{kPidDeviceLabel, true, "Getting Device Name of Device "};
constexpr ParamOp kSetDeviceLabel{kPidDeviceLabel, true, "Setting device name of Device "};
constexpr ParamOp kLanguageCapabilities{kPidLanguageCapabilities, true,
                                        "Getting Language Capabilities of Device "};
constexpr ParamOp kGetLanguage{kPidLanguage, true, "Getting Language Setting of Device "};
constexpr ParamOp kSetLanguage{kPidLanguage, true, "Setting Language Selection of Device "};
constexpr ParamOp kSetSerialNumber{kPidSerialNumber, true, "Setting Mnufacturer Serial of Device "};

// The three text getters: default text, optional support test, field.
struct TextGetter {
    ParamOp op;
    const char* field;
    const char* defaultText;
};
constexpr TextGetter kModelDescription{
    {kPidDeviceModelDescription, true, "Getting Device Description of Device "}, "Edit16", "  n/a"};
constexpr TextGetter kManufacturerLabel{
    {kPidManufacturerLabel, false, "Getting manufacturer of Device "}, "Edit1", "not avail"};
constexpr TextGetter kSoftwareVersion{
    {kPidSoftwareVersionLabel, false, "Getting Software Version of Device "}, "Edit9", "n/a"};

// The info-line getters: the text goes to Edit69 behind its prefix and into one entry of
// DeviceInfoTexts (with the prefix, or bare for the serial number).
struct InfoTextGetter {
    ParamOp op;
    const char* prefix;
    std::size_t entry;
    bool entryWithPrefix;
};
constexpr InfoTextGetter kManufacturerUrl{
    {kPidManufacturerUrl, true, "Getting Manufacturer URL Device "}, "MANUFACTURER: ", 0, true};
constexpr InfoTextGetter kProductUrl{
    {kPidProductUrl, true, "Getting Product URL of Device "}, " PRODUCT URL: ", 1, true};
constexpr InfoTextGetter kSerialNumber{
    {kPidSerialNumber, true, "Getting Manufacturer Serial Number Device "}, "  MFR SERIAL: ", 3, false};

struct CategoryRow {
    std::uint16_t code;
    const char* text; // UTF-8
};
constexpr CategoryRow kCategories[] = {
    {0x0000, "Not Declared"},
    {0x0100, "Fixture"},
    {0x0101, "Fixed Fixture"},
    {0x0102, "Moving Head"},
    {0x0103, "Scanner"},
    {0x0300, "Projector"},
    {0x0301, "Projector Fixed"},
    {0x0302, "Projector Moving Head"},
    {0x0303, "Projector Moving Mirror"},
    {0x0400, "Atmospheric Effect"},
    {0x0401, "Fog & Haze"},
    {0x0500, "Dimmer"},
    {0x0501, "Dimmerpack"},
    {0x0502, "CFL Dimmer"},
    {0x0503, "Cath Dimmer"},
    {0x0504, "AC Switchpack"},
    {0x0505, "AC LV Dimmer"},
    {0x0506, "AC Dimmer"},
    {0x0507, "DC Dimmer"},
    {0x0508, "PWM Driver"},
    {0x0509, "LED CV Tc Driver"},
    {0x0600, "Power Control"},
    {0x0601, "Relais / Schütze"},
    {0x0602, "Generatoren"},
    {0x0700, "Scenic Control"},
    {0x0701, "Kabuki etc."},
    {0x0800, "DMX Data Processing"},
    {0x0801, "DMX Splitter"},
    {0x0802, "DMX Protocol Converter"},
    {0x0900, "AV Equipment"},
    {0x0901, "Audio Controller"},
    {0x0902, "Video Controller"},
    {0x0A00, "Überwachungseinrichtungen"},
    {0x0A01, "AC Strom- / Leistungsmesser"},
    {0x0A02, "DC Strom- / Leistungsmesser"},
    {0x0A03, "Thermometer etc"},
    {0x7100, "Test-Equipment"},
    {0x7101, "Test-Equipment"},
    {0x7FFF, "Sondergeräte"},
};

struct LanguageRow {
    std::uint16_t code;
    const char* name;
    int chooserPosition; // where LANGUAGE puts the chooser for this code
};
constexpr LanguageRow kLanguages[] = {
    {0x6465, "Deutsch", 0}, // de
    {0x656E, "English", 1}, // en
    {0x6461, "Dansk", 2},   // da
};

QLineEdit* edit(Form& f, const char* name) {
    return f.w<QLineEdit>(QString::fromLatin1(name));
}
UpDown* upDown(Form& f, const char* name) {
    return f.w<UpDown>(QString::fromLatin1(name));
}

// The platform's message for a text that is not an integer.
QString notAnInteger(const std::string& text) {
    return QStringLiteral("'%1' is not a valid integer value").arg(fromCp1252(text));
}

// One line of "forced.pid": a decimal number, or hexadecimal with 0x or $ in front; blanks
// around it are allowed. Numbers outside the 16-bit range are rejected like other non-ids.
std::optional<std::uint16_t> parseForcedPid(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    long long value = 0;
    std::string_view hex;
    if (line.size() > 2 && line[0] == '0' && (line[1] == 'x' || line[1] == 'X'))
        hex = line.substr(2);
    else if (line.size() > 1 && line[0] == '$')
        hex = line.substr(1);
    if (!hex.empty()) {
        if (hex.size() > 4) return std::nullopt;
        for (char c : hex) {
            int digit = (c >= '0' && c <= '9')   ? c - '0'
                        : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                        : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                 : -1;
            if (digit < 0) return std::nullopt;
            value = value * 16 + digit;
        }
    } else {
        auto parsed = parseInteger(line);
        if (!parsed) return std::nullopt;
        value = *parsed;
    }
    if (value < 0 || value > 0xFFFF) return std::nullopt;
    return std::uint16_t(value);
}

// Stores the ids of "forced.pid" into the list from entry 0. Returns the count stored, or nothing
// when a line is not a number (the error box has been shown then).
std::optional<std::size_t> readForcedPids(Form& f) {
    auto& list = f.params.SupportedPidList;
    auto bytes = readFileBytes(f.file("forced.pid"));
    if (!bytes) return 0;
    std::size_t count = 0;
    std::string_view text = *bytes;
    std::size_t pos = 0;
    while (pos < text.size() && count < list.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (line.empty()) break;
        auto pid = parseForcedPid(line);
        if (!pid) {
            f.dialogs.error(notAnInteger(std::string(line)));
            return std::nullopt;
        }
        list[count++] = *pid;
        pos = end + 1;
        if (end < text.size() && text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    }
    return count;
}

void getText(Form& f, Uid uid, const TextGetter& g) {
    QLineEdit* field = edit(f, g.field);
    field->setText(QString::fromLatin1(g.defaultText));
    ParamReply r = ParamAccess(f, uid, kGetCommand, g.op);
    if (r.ack()) field->setText(ReplyText(r, kLabelLimit));
}

// Reads one info-line text; returns the bare text on ACK.
std::optional<QString> getInfoText(Form& f, Uid uid, const InfoTextGetter& g) {
    ParamReply r = ParamAccess(f, uid, kGetCommand, g.op);
    if (!r.ack()) return std::nullopt;
    const QString text = ReplyText(r, kInfoTextLimit);
    const QString shown = QString::fromLatin1(g.prefix) + text;
    edit(f, "Edit69")->setText(shown);
    f.params.DeviceInfoTexts[g.entry] = toCp1252(g.entryWithPrefix ? shown : text);
    UpDown* chooser = upDown(f, "UpDown41");
    chooser->setMax(int(g.entry));
    chooser->setPosition(int(g.entry));
    edit(f, "Edit69")->setVisible(true);
    // Shown and usable: a chooser that is visible but disabled could never be turned.
    Reveal(chooser);
    return text;
}

} // namespace

QString CategoryText(std::uint16_t category) {
    for (const CategoryRow& row : kCategories) {
        if (row.code == category) return QString::fromUtf8(row.text);
    }
    return QStringLiteral("undefined");
}

QString LanguageName(std::uint16_t code) {
    for (const LanguageRow& row : kLanguages) {
        if (row.code == code) return QString::fromLatin1(row.name);
    }
    return QStringLiteral("undefined");
}

void DescribeSupportedParameters(Form&, Uid) {
    // The parameter description cache joins here: for each of the 100 entries of
    // SupportedPidList, in list order, DescribeParameter(uid, entry) (empty entries included).
}

void GetSupportedParameters(Form& f, Uid uid) {
    auto& list = f.params.SupportedPidList;
    list.fill(0);
    auto forced = readForcedPids(f);
    if (!forced) return; // a line of forced.pid is not a number: nothing is sent
    ParamReply r = ParamAccess(f, uid, kGetCommand, kSupportedParameters);
    if (!r.ack()) return;
    std::size_t next = *forced;
    const std::size_t bytes = std::min(r.data.size(), kSupportedListLimit) & ~std::size_t(1);
    for (std::size_t i = 0; i < bytes && next < list.size(); i += 2)
        list[next++] = be16(&r.data[i]);
    f.w<QComboBox>("ComboBox1")->clear();
    // The advanced-function list of the description cache is emptied with ComboBox1.
    DescribeSupportedParameters(f, uid);
}

void GetDeviceInfo(Form& f, Uid uid) {
    QLineEdit* personality = edit(f, "Edit4");
    UpDown* chooser = upDown(f, "UpDown1");
    SetFieldColor(personality, kColorGrey);
    edit(f, "Edit8")->setText(QStringLiteral("unknown"));
    edit(f, "Edit10")->setText(QStringLiteral(" "));
    chooser->setMax(1);
    chooser->setPosition(1);
    f.params.CurrentPersonality = 1;
    upDown(f, "UpDown2")->setMax(2);
    upDown(f, "UpDown2")->setPosition(0);
    f.params.HoldModeChoice = 0;
    for (const char* name : {"Edit3", "Edit53", "Edit4"})
        edit(f, name)->setText(QStringLiteral("unknown"));

    ParamReply r = ParamAccess(f, uid, kGetCommand, kDeviceInfo);
    if (!r.ack()) return;
    f.log.addLine(kDeviceInfoSecondLine + uidText(uid));
    if (!HasFields(f, r, kDeviceInfoFields)) return;
    const std::uint8_t* d = r.data.data();
    const std::uint16_t address = be16(d + 14);
    const std::uint8_t count = d[13];

    edit(f, "Edit8")->setText(CategoryText(be16(d + 4)));
    edit(f, "Edit10")->setText(QString::number(be16(d + 10)));
    chooser->setMax(count);
    chooser->setPosition(d[12]);
    personality->setText(QString::number(chooser->position()));
    f.params.CurrentPersonality = d[12];
    edit(f, "Edit3")->setText(QString::number(address));
    edit(f, "Edit53")->setText(QString::number(address));

    f.params.DeviceStartAddress = address;
    std::uint32_t window = 1;
    if (address > kFaderWindowLead + 1) window = address - kFaderWindowLead;
    if (address > kFaderWindowLast - 1) window = kFaderWindowLast;
    f.w<QAbstractSlider>("ScrollBar25")->setValue(int(window));

    auto* addressSet = f.w<QPushButton>("Button4");
    addressSet->setEnabled(true);
    if (address == kNoStartAddress) {
        f.params.DeviceStartAddress = 1;
        edit(f, "Edit3")->setText(QStringLiteral("no StartAddress"));
        edit(f, "Edit53")->setText(QStringLiteral("no StartAddress"));
        addressSet->setEnabled(false);
    }
    if (count > 1) {
        SetFieldColor(personality, kColorWhite);
        f.w<QPushButton>("Button5")->setEnabled(true);
    }
}

void GetDeviceLabel(Form& f, Uid uid) {
    ParamReply r = ParamAccess(f, uid, kGetCommand, kGetDeviceLabel);
    if (!r.sent) return;
    if (r.ack()) edit(f, "Edit20")->setText(ReplyText(r, kLabelLimit));
    f.w<QPushButton>("Button3")->setEnabled(true);
}

void SetDeviceLabel(Form& f, Uid uid) {
    if (ParamBegin(f, uid, kSetDeviceLabel)) {
        std::string label = toCp1252(edit(f, "Edit20")->text());
        label.resize(std::min(label.size(), kLabelLimit));
        ParamExchange(f, uid, kSetCommand, kPidDeviceLabel,
                      reinterpret_cast<const std::uint8_t*>(label.data()), label.size());
        f.clock.wait(kLabelReadBackMs);
        GetDeviceLabel(f, uid);
    }
    // One entry per line of the file: line breaks in a label would split it.
    std::string name = toCp1252(edit(f, "Edit20")->text());
    std::replace(name.begin(), name.end(), '\r', ' ');
    std::replace(name.begin(), name.end(), '\n', ' ');
    f.params.DeviceNameList.set(uidText(uid), name);
    const auto file = f.file("devnames.lst");
    if (!f.params.DeviceNameList.save(file))
        f.dialogs.error(
            QStringLiteral("Cannot create file \"%1\".").arg(QString::fromStdString(file.string())));
}

void GetDeviceModelDescription(Form& f, Uid uid) {
    getText(f, uid, kModelDescription);
}
void GetManufacturerLabel(Form& f, Uid uid) {
    getText(f, uid, kManufacturerLabel);
}
void GetSoftwareVersionLabel(Form& f, Uid uid) {
    getText(f, uid, kSoftwareVersion);
}

void GetLanguageCapabilities(Form& f, Uid uid) {
    ParamReply r = ParamAccess(f, uid, kGetCommand, kLanguageCapabilities);
    if (!r.ack()) return;
    const std::size_t count = std::min(r.data.size(), kLanguageLimit) / 2;
    QLineEdit* field = edit(f, "Edit73");
    UpDown* chooser = upDown(f, "UpDown45");
    Reveal(field);
    Reveal(chooser);
    f.w<QLabel>("Label123")->setVisible(true);
    auto& p = f.params;
    QString letters;
    for (std::size_t i = 0; i < count; ++i) {
        p.LanguageCodes[i] = be16(&r.data[2 * i]);
        p.LanguageNames[i] = toCp1252(LanguageName(p.LanguageCodes[i]));
        letters += fromCp1252(std::string_view(reinterpret_cast<const char*>(&r.data[2 * i]), 2));
    }
    field->setText(QStringLiteral("%1 %2  %3  %4")
                       .arg(letters)
                       .arg(p.LanguageCodes[0])
                       .arg(p.LanguageCodes[1])
                       .arg(p.LanguageCodes[2]));
    chooser->setMin(0);
    chooser->setMax(count == 0 ? 0 : int(count) - 1);
}

void GetLanguage(Form& f, Uid uid) {
    ParamReply r = ParamAccess(f, uid, kGetCommand, kGetLanguage);
    if (!r.ack() || !HasFields(f, r, 2)) return;
    const std::uint16_t code = be16(r.data.data());
    int position = 0;
    for (const LanguageRow& row : kLanguages) {
        if (row.code == code) position = row.chooserPosition;
    }
    UpDown* chooser = upDown(f, "UpDown45");
    chooser->setMin(0);
    chooser->setPosition(position);
    edit(f, "Edit73")->setText(fromCp1252(f.params.LanguageNames[std::size_t(chooser->position())]));
}

void SetLanguage(Form& f, Uid uid) {
    const int position =
        std::clamp(upDown(f, "UpDown45")->position(), 0, int(f.params.LanguageCodes.size()) - 1);
    const std::uint16_t code = f.params.LanguageCodes[std::size_t(position)];
    ParamAccess(f, uid, kSetCommand, kSetLanguage, {std::uint8_t(code >> 8), std::uint8_t(code)});
}

void GetManufacturerUrl(Form& f, Uid uid) {
    getInfoText(f, uid, kManufacturerUrl);
}
void GetProductUrl(Form& f, Uid uid) {
    getInfoText(f, uid, kProductUrl);
}

void GetSerialNumber(Form& f, Uid uid) {
    auto serial = getInfoText(f, uid, kSerialNumber);
    if (!serial) return;
    f.w<QLabel>("Label121")->setVisible(true);
    QLineEdit* field = edit(f, "Edit70");
    Reveal(field);
    field->setText(*serial);
    ShowSpecialButtons(f);
}

void SetSerialNumber(Form& f, Uid uid) {
    if (!ParamBegin(f, uid, kSetSerialNumber)) return;
    std::string serial = toCp1252(edit(f, "Edit70")->text());
    serial.resize(std::min(serial.size(), kSerialLimit));
    ParamExchange(f, uid, kSetCommand, kPidSerialNumber, reinterpret_cast<const std::uint8_t*>(serial.data()),
                  serial.size());
}

void ShowSpecialButtons(Form& f) {
    Reveal(f.w<QPushButton>("Button32"));
    Reveal(f.w<QPushButton>("Button33"));
}

void Button3Click(Form& f) {
    Uid uid = 0;
    if (SelectedDevice(f, uid)) SetDeviceLabel(f, uid);
}

void UpDown41Click(Form& f) {
    const auto& texts = f.params.DeviceInfoTexts;
    const int position = std::clamp(upDown(f, "UpDown41")->position(), 0, int(texts.size()) - 1);
    edit(f, "Edit69")->setText(fromCp1252(texts[std::size_t(position)]));
}

void UpDown45Click(Form& f) {
    const auto& names = f.params.LanguageNames;
    const int position = std::clamp(upDown(f, "UpDown45")->position(), 0, int(names.size()) - 1);
    edit(f, "Edit73")->setText(fromCp1252(names[std::size_t(position)]));
    f.w<QPushButton>("Button33")->setEnabled(true);
}

} // namespace lumivex
