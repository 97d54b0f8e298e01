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

#include "base/Hex.h"
#include "base/KeyValueList.h"
#include "params/DeviceNameFile.h"
#include "params/ForcedPids.h"
#include "params/ParamAccess.h"
#include "params/Params.h"
#include "rdm/codec/Identity.h"
#include "views/UpDown.h"
#include "window/DescriptionStep.h"
#include "window/DeviceSelection.h"
#include "window/Form.h"
#include "window/Text.h"

namespace lumivex {
namespace {

// Characters shown of the responder's texts.
constexpr std::size_t kLabelLimit = 32;
constexpr std::size_t kInfoTextLimit = 64;
// Request limits.
constexpr std::size_t kSerialLimit = 20;
// The DMX-Tx fader window shows 24 slots; its left edge is kept between 1 and 489.
constexpr std::uint32_t kFaderWindowLead = 5;
constexpr std::uint32_t kFaderWindowLast = 489;
// Waits before a label is read back.
constexpr int kLabelReadBackMs = 50;
// The label read back after its SET, as the record keeps it.
constexpr const char* kDeviceLabelReadName = "device-label";

constexpr ParamOp kSupportedParameters{kPidSupportedParameters, false,
                                       "Getting Supported Parameters of Device "};
constexpr ParamOp kDeviceInfo{kPidDeviceInfo, false, "Getting Device Info of Device "};
constexpr const char* kDeviceInfoSecondLine = "Getting device info of Device ";
constexpr ParamOp kSetDeviceLabel{kPidDeviceLabel, true, "Setting device name of Device "};
constexpr ParamOp kLanguageCapabilities{kPidLanguageCapabilities, true,
                                        "Getting Language Capabilities of Device "};
constexpr ParamOp kGetLanguage{kPidLanguage, true, "Getting Language Setting of Device "};
constexpr ParamOp kSetLanguage{kPidLanguage, true, "Setting Language Selection of Device "};
constexpr ParamOp kSetSerialNumber{kPidSerialNumber, true, "Setting Mnufacturer Serial of Device "};

// The text rows: support test, field, limit, the text shown before the GET.
constexpr TextRow kDeviceLabelRow{
    {kPidDeviceLabel, true, "Getting Device Name of Device "}, "Edit20", kLabelLimit};
constexpr TextRow kModelDescription{
    {kPidDeviceModelDescription, true, "Getting Device Description of Device "},
    "Edit16",
    kLabelLimit,
    "  n/a"};
constexpr TextRow kManufacturerLabel{
    {kPidManufacturerLabel, false, "Getting manufacturer of Device "}, "Edit1", kLabelLimit, "not avail"};
constexpr TextRow kSoftwareVersion{
    {kPidSoftwareVersionLabel, false, "Getting Software Version of Device "}, "Edit9", kLabelLimit, "n/a"};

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

// Stores the ids of "forced.pid" into the list from entry 0. Returns the count stored, or nothing
// when a line is not a number (the error box, naming the line, has been shown then). A file that
// cannot be read is named in the log and gives no ids.
std::optional<std::size_t> readForcedPids(Form& f) {
    auto& list = f.params.SupportedPidList;
    const FileRead read = readFile(f.file("forced.pid"), kForcedPidFileLimit);
    if (read.status == FileReadStatus::Missing) return 0;
    if (!read) {
        f.log.addLine(">>> ERROR: forced.pid " + readFailureText(read, kForcedPidFileLimit) +
                      "; no parameters are forced");
        return 0;
    }
    const ForcedPids forced = ParseForcedPids(read.bytes, list.size());
    std::copy(forced.pids.begin(), forced.pids.end(), list.begin());
    if (forced.badLine) {
        f.dialogs.error(
            FileValueNotAnInteger("forced.pid", "line " + std::to_string(*forced.badLine), forced.badText));
        return std::nullopt;
    }
    return forced.pids.size();
}

// Reads one info-line text; returns the bare text on ACK.
std::optional<QString> getInfoText(Form& f, Uid uid, const InfoTextGetter& g) {
    const auto answer = Decode<codec::Text>(f, ParamAccess(f, uid, kGetCommand, g.op));
    if (!answer) return std::nullopt;
    const QString text = ShownText(answer->text, kInfoTextLimit);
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

void GetSupportedParameters(Form& f, Uid uid) {
    auto& list = f.params.SupportedPidList;
    list.fill(0);
    auto forced = readForcedPids(f);
    if (!forced) return; // a line of forced.pid is not a number: nothing is sent
    const auto answer = Decode<codec::PidList>(f, ParamAccess(f, uid, kGetCommand, kSupportedParameters));
    if (!answer) return;
    // The responder's ids fill the entries after the forced ones, as many as fit.
    std::size_t next = *forced;
    for (std::size_t i = 0; i < answer->pids.size() && next < list.size(); ++i)
        list[next++] = answer->pids[i];
    f.w<QComboBox>("ComboBox1")->clear();
    if (DescriptionStep* step = FindDescriptionStep(f)) step->describeSupported(f, uid);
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
    // The hold-mode chooser keeps its range; the mode a hold read showed stays the one its SET
    // writes (this read does not touch it).
    upDown(f, "UpDown2")->setMax(2);
    for (const char* name : {"Edit3", "Edit53", "Edit4"})
        edit(f, name)->setText(QStringLiteral("unknown"));

    ParamReply r = ParamAccess(f, uid, kGetCommand, kDeviceInfo);
    if (!r.ack()) return;
    f.log.addLine(kDeviceInfoSecondLine + uidText(uid));
    const auto info = Decode<codec::DeviceInfo>(f, r);
    if (!info) return;
    const std::uint16_t address = info->startAddress;
    const std::uint8_t count = info->personalityCount;

    edit(f, "Edit8")->setText(CategoryText(info->category));
    edit(f, "Edit10")->setText(QString::number(info->footprint));
    chooser->setMax(count);
    chooser->setPosition(info->personality);
    personality->setText(QString::number(chooser->position()));
    f.params.CurrentPersonality = info->personality;
    edit(f, "Edit3")->setText(QString::number(address));
    edit(f, "Edit53")->setText(QString::number(address));

    f.params.DeviceStartAddress = address;
    std::uint32_t window = 1;
    if (address > kFaderWindowLead + 1) window = address - kFaderWindowLead;
    if (address > kFaderWindowLast - 1) window = kFaderWindowLast;
    f.w<QAbstractSlider>("ScrollBar25")->setValue(int(window));

    auto* addressSet = f.w<QPushButton>("Button4");
    addressSet->setEnabled(true);
    if (address == codec::DeviceInfo::kNoStartAddress) {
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
    ReadRow(f, uid, kDeviceLabelRow);
    // The label can be written wherever it could be asked for, whatever the answer was.
    if (IsPidSupported(f, kPidDeviceLabel)) f.w<QPushButton>("Button3")->setEnabled(true);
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
    // devnames.lst names whole responders: a sub-device's label is that sub-device's alone.
    if (SubDeviceFor(f, uid) != kRootDevice) return;
    // One entry per line of the file: line breaks in a label would split it.
    KeepDeviceName(f.params.DeviceNameList, uid, toCp1252(edit(f, "Edit20")->text()));
    if (f.params.DeviceNameFileUnreadable) {
        f.log.addLine(std::string(">>> ERROR: ") + kDeviceNameFile +
                      " was not rewritten: it could not be read at start-up, and a rewrite would lose the "
                      "names it holds");
        return;
    }
    const auto file = f.file(kDeviceNameFile);
    if (!f.params.DeviceNameList.save(file))
        f.dialogs.error(
            QStringLiteral("Cannot create file \"%1\".").arg(QString::fromStdString(file.string())));
}

void LoadDeviceNames(Form& f) {
    const FileRead read = f.params.DeviceNameList.load(f.file(kDeviceNameFile), kDeviceNameFileLimit);
    if (read || read.status == FileReadStatus::Missing) return;
    f.params.DeviceNameFileUnreadable = true;
    f.log.addLine(std::string(">>> ERROR: ") + kDeviceNameFile + " " +
                  readFailureText(read, kDeviceNameFileLimit) + "; it is left as it is");
}

void GetDeviceModelDescription(Form& f, Uid uid) {
    ReadRow(f, uid, kModelDescription);
}
void GetManufacturerLabel(Form& f, Uid uid) {
    ReadRow(f, uid, kManufacturerLabel);
}
void GetSoftwareVersionLabel(Form& f, Uid uid) {
    ReadRow(f, uid, kSoftwareVersion);
}

void GetLanguageCapabilities(Form& f, Uid uid) {
    const auto answer =
        Decode<codec::LanguageList>(f, ParamAccess(f, uid, kGetCommand, kLanguageCapabilities));
    if (!answer) return;
    auto& p = f.params;
    // The first four languages are kept.
    const std::size_t count = std::min(answer->codes.size(), p.LanguageCodes.size());
    QLineEdit* field = edit(f, "Edit73");
    UpDown* chooser = upDown(f, "UpDown45");
    Reveal(field);
    Reveal(chooser);
    f.w<QLabel>("Label123")->setVisible(true);
    QString letters;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t code = answer->codes[i];
        p.LanguageCodes[i] = code;
        p.LanguageNames[i] = toCp1252(LanguageName(code));
        letters += fromCp1252(std::string{char(code >> 8), char(code & 0xFF)});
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
    const auto answer = Decode<codec::Language>(f, ParamAccess(f, uid, kGetCommand, kGetLanguage));
    if (!answer) return;
    const std::uint16_t code = answer->code;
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
    ParamAccess(f, uid, kSetCommand, kSetLanguage, codec::encode(codec::Language{code}));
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
    // What was read is not the user's edit: the one-time serial is not written back as it is.
    f.params.Special.SerialEdited = false;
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
    if (!SelectedDeviceForPress(f, uid, "Label SET")) return;
    // The label shown goes out (and into the device names) only when it is the responder's own or
    // the user typed it for this responder.
    if (!ValueForSet(f, uid, kPidDeviceLabel, {"Edit20"}, "Device label")) return;
    ReadScope scope(f, uid, kDeviceLabelReadName);
    SetDeviceLabel(f, uid);
}

void ConnectDeviceInfoReads(Form&) {
    RegisterRecordedRead(kDeviceLabelReadName,
                         [](Form& f, Uid uid, std::uint32_t) { GetDeviceLabel(f, uid); });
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
