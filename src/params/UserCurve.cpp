// The user-curve editor.
#include "params/UserCurve.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <filesystem>

#include "base/KeyValueList.h"
#include "params/CurveFile.h"
#include "params/ParamAccess.h"
#include "rdm/codec/Dimmer.h"
#include "views/CurveView.h"
#include "views/Indicator.h"
#include "views/UpDown.h"
#include "window/DeviceSelection.h"
#include "window/Form.h"
#include "window/Text.h"

namespace lumivex {
namespace {

using codec::kPidUserCurve;

constexpr ParamOp kGet{kPidUserCurve, true, "Getting User Curve Data of Device "};
constexpr ParamOp kWrite{kPidUserCurve, true, "Writing User Curve Data of Device "};

constexpr std::size_t kPointCount = codec::UserCurve::kPointCount;
constexpr std::size_t kFirstPoint = codec::UserCurve::kMinSize - kPointCount;
constexpr int kFileSlots = 10;
// A curve file is a description and nine levels, well under a hundred bytes.
constexpr std::size_t kCurveFileLimit = 64 * kKiB;

// The log's width while the read curve is shown beside it, and while the editor is open.
constexpr int kLogBesideCurve = 625;
constexpr int kLogBesideEditor = 376;

// The editor's GET as the record keeps it; its context is the curve asked for.
constexpr const char* kCurveReadName = "user-curve";

UserCurveState& state(Form& f) {
    return f.params.Curve;
}

std::uint8_t curveNumber(Form& f) {
    return state(f).UserCurve[0];
}

std::uint8_t& point(Form& f, std::size_t k) {
    return state(f).UserCurve[kFirstPoint + k];
}

UpDown* pointChooser(Form& f, std::size_t k) {
    return f.w<UpDown>(QStringLiteral("UpDown%1").arg(30 + int(k)));
}

// The description of curve `curve` as the Dimmer tab read it; curves without a place in its
// table have none.
QString curveDescription(Form& f, int curve) {
    const auto& table = f.params.Dimmer.curveDescriptions;
    if (curve < 1 || std::size_t(curve) >= table.size()) return {};
    return fromCp1252(table[std::size_t(curve)]);
}

QColor curveColour(int curve) {
    switch (curve) {
    case 2:
        return Qt::red;
    case 3:
        return Qt::blue;
    case 4:
        return Qt::green;
    default:
        return Qt::black;
    }
}

void setLogWidth(Form& f, int width) {
    QWidget* log = f.w("LogMemo");
    log->resize(width, log->height());
}

CurveView* view(Form& f) {
    return f.w<CurveView>("CurveView");
}

int fileSlot(Form& f) {
    return std::clamp(f.w<UpDown>("UpDown47")->position(), 1, kFileSlots);
}

std::filesystem::path curveFile(Form& f, int slot) {
    return f.file(CurveFileName(slot) + ".cur");
}

Indicator* lamp(Form& f) {
    return f.w<Indicator>("Animate5");
}

void showPointChoosers(Form& f) {
    for (std::size_t k = 0; k < kPointCount; ++k)
        pointChooser(f, k)->setPosition(point(f, k));
}

// Point `k` of a curve file: its decimal level, or the straight line's level with a log line for
// a level that is missing, not a number or outside 0..255.
std::uint8_t filePoint(Form& f, const KeyValueList& file, const std::string& fileName, std::size_t k) {
    const CurveFilePoint p = CurveFilePointOf(file, k);
    if (p.fault.empty()) return p.level;
    f.log.addLine(QString::fromLatin1(fileName + ": Y" + std::to_string(k)) + fromCp1252(p.fault) +
                  QStringLiteral("; the straight line's %1 is used.").arg(p.level));
    return p.level;
}

// The responder the pages show (or the one selected), for the log lines of the editor.
std::string shownDevice(Form& f) {
    Uid uid = 0;
    if (f.view.shown) return uidText(*f.view.shown);
    if (SelectedDevice(f, uid)) return uidText(uid);
    return "the device";
}

// The curve operations act only for a responder that keeps user curves (0xDCCD); for any other
// one they say so in one line and do nothing.
bool curvesKept(Form& f, const char* what) {
    if (IsPidSupported(f, kPidUserCurve)) return true;
    f.log.addLine("   " + std::string(what) + ": " + shownDevice(f) +
                  " has no user curves (0xDCCD), nothing done.");
    return false;
}

} // namespace

std::string CurveFileName(int slot) {
    return "Datafile_" + QString::number(slot, 16).toUpper().toStdString();
}

void GetUserCurve(Form& f, Uid uid, int curve) {
    // A responder without user curves gets neither the graph nor the file panel: there is no
    // curve of it to edit or to save.
    if (!ParamBegin(f, uid, kGet)) return;
    {
        const std::uint8_t number = std::uint8_t(curve);
        const ParamReply reply = curve == 0 ? ParamExchange(f, uid, kGetCommand, kPidUserCurve)
                                            : ParamExchange(f, uid, kGetCommand, kPidUserCurve, &number, 1);
        if (reply.ack()) {
            UserCurveState& s = state(f);
            for (const char* name : {"Button38", "Button41", "Edit68", "UpDown48"})
                Reveal(f.w(QString::fromLatin1(name)));
            auto* chooser = f.w<UpDown>("UpDown48");
            f.w<QLineEdit>("Edit68")->setText(QString::number(chooser->position()));

            // Only what arrived is taken; a curve that did not arrive whole is not written back.
            const std::size_t arrived = std::min(reply.data.size(), s.UserCurve.size());
            std::copy_n(reply.data.begin(), arrived, s.UserCurve.begin());
            for (std::size_t k = 0; k < kPointCount && kFirstPoint + k < arrived; ++k)
                s.ReferencePoints[k] = point(f, k);
            s.readInFull = arrived == s.UserCurve.size();
            if (arrived > kFirstPoint) s.pointsKnown = true;
            if (!s.readInFull) {
                LogTooShort(f, reply.data.size(), s.UserCurve.size());
                f.log.addLine(
                    "   the curve did not arrive whole: it cannot be written back until it is read again");
            }

            setLogWidth(f, kLogBesideCurve);
            f.w<QLabel>("Label126")->setText(QStringLiteral("USERCURVE"));
            f.w<QPushButton>("Button38")
                ->setText(QStringLiteral("Edit ") + curveDescription(f, curveNumber(f)));
            chooser->setMax(s.UserCurve[1]);
            if (chooser->min() == 0) chooser->setMin(curveNumber(f));
            chooser->setPosition(curveNumber(f));
            f.w<QLineEdit>("Edit68")->setText(QString::number(curveNumber(f)));
            showPointChoosers(f);
        }
    }
    DrawCurveEditor(f);
}

void WriteUserCurve(Form& f, Uid uid) {
    if (!ParamBegin(f, uid, kWrite)) return;
    const UserCurveState& s = state(f);
    if (!s.readInFull) {
        f.log.addLine("   not written: the curve was not read in full from the device");
        return;
    }
    // The curve in the editor is this responder's: its record holds the read of that curve.
    const DeviceRecord* record = ShownRecord(f, uid);
    const std::vector<std::uint8_t> asked{curveNumber(f)};
    if (!record || (!record->latest(kPidUserCurve) && !record->latest(kPidUserCurve, asked))) {
        f.log.addLine("   user curve of " + uidText(uid) + " was not read nor entered: nothing sent.");
        return;
    }
    ParamExchange(f, uid, kSetCommand, kPidUserCurve, s.UserCurve.data(), s.UserCurve.size());
}

void ClearCurveView(Form& f) {
    CurvePicture picture = view(f)->picture();
    picture.drawn = false;
    view(f)->setPicture(picture);
    view(f)->setVisible(true);
}

void DrawCurveEditor(Form& f) {
    const UserCurveState& s = state(f);
    f.w("UpDown48")->setEnabled(true);
    CurvePicture picture;
    picture.drawn = true;
    for (std::size_t k = 0; k < kPointCount; ++k)
        picture.points[k] = s.UserCurve[kFirstPoint + k];
    picture.reference = s.ReferencePoints;
    picture.colour = curveColour(s.UserCurve[0]);
    picture.caption = QStringLiteral("selected curve ") + curveDescription(f, s.UserCurve[0]);
    view(f)->setPicture(picture);
    view(f)->setVisible(true);

    for (const char* name :
         {"Label125", "Button51", "Button52", "Edit76", "Edit77", "UpDown48", "UpDown47", "Animate5"})
        Reveal(f.w(QString::fromLatin1(name)));
    const int slot = fileSlot(f);
    f.w<QLineEdit>("Edit76")->setText(QString::fromStdString(CurveFileName(slot)));
    f.w<QLineEdit>("Edit77")->setText(fromCp1252(s.CurveFileDescriptions[std::size_t(slot)]));
}

void Button38Click(Form& f) {
    Uid uid = 0;
    if (!SelectedDevice(f, uid)) {
        f.log.addLine("   Edit curve: no device selected, nothing read.");
        return;
    }
    if (!curvesKept(f, "Edit curve")) return;
    ReadScope scope(f, uid, kCurveReadName, std::uint32_t(f.w<UpDown>("UpDown48")->position()));
    ClearCurveView(f);
    if (pointChooser(f, 0)->isHidden()) {
        for (std::size_t k = 0; k < kPointCount; ++k)
            Reveal(pointChooser(f, k));
        f.w("UpDown48")->setEnabled(true);
    }
    GetUserCurve(f, uid, f.w<UpDown>("UpDown48")->position());
    f.w<QLineEdit>("Edit68")->setText(QString::number(curveNumber(f)));
    setLogWidth(f, kLogBesideEditor);
    DrawCurveEditor(f);
    f.w("UpDown48")->setEnabled(true);
}

void Button41Click(Form& f) {
    Uid uid = 0;
    if (!SelectedDevice(f, uid)) {
        f.log.addLine("   WRITE CURVE: no device selected, nothing sent.");
        return;
    }
    if (!curvesKept(f, "WRITE CURVE")) return;
    WriteUserCurve(f, uid);
}

void CurvePointClick(Form& f, int k) {
    UserCurveState& s = state(f);
    const std::size_t i = std::size_t(k);
    s.ReferencePoints[i] = point(f, i);
    point(f, i) = std::uint8_t(std::clamp(pointChooser(f, i)->position(), 0, 255));
    DrawCurveEditor(f);
}

void UpDown48Click(Form& f) {
    ClearCurveView(f);
    const int position = f.w<UpDown>("UpDown48")->position();
    f.w<QLineEdit>("Edit68")->setText(QString::number(position));
    DrawCurveEditor(f);
    f.w<QPushButton>("Button38")->setText(QStringLiteral("Edit ") + curveDescription(f, position));
}

void UpDown47Click(Form& f) {
    const int slot = fileSlot(f);
    f.w<QLineEdit>("Edit76")->setText(QString::fromStdString(CurveFileName(slot)));
    const auto file = curveFile(f, slot);
    if (std::string problem; !fileExists(file, problem)) {
        if (!problem.empty()) f.log.addLine(CurveFileName(slot) + ".cur could not be read: " + problem + ".");
        return;
    }
    KeyValueList scratch;
    if (const FileRead read = scratch.load(file, kCurveFileLimit); !read) {
        f.log.addLine(CurveFileName(slot) + ".cur " + readFailureText(read, kCurveFileLimit) + ".");
        return;
    }
    const std::string description = scratch.valueOr("DESC", "");
    f.w<QLineEdit>("Edit77")->setText(fromCp1252(description));
    state(f).CurveFileDescriptions[std::size_t(slot)] = description;
    lamp(f)->setColor(Qt::white);
}

void Button51Click(Form& f) {
    if (!curvesKept(f, "SAVE curve")) return;
    const int slot = fileSlot(f);
    const std::string fileName = CurveFileName(slot) + ".cur";
    if (!state(f).pointsKnown) {
        f.log.addLine("   SAVE curve: no curve was read or loaded, " + fileName + " is left as it is.");
        return;
    }
    // Another curve may be kept in the slot: it is replaced only when the user says so.
    std::error_code error;
    if (std::filesystem::symlink_status(curveFile(f, slot), error).type() !=
            std::filesystem::file_type::not_found &&
        !error &&
        !f.dialogs.question(QString::fromStdString(fileName) +
                            QStringLiteral(" already holds a curve. Replace it with the curve shown?"))) {
        f.log.addLine("   SAVE curve: " + fileName + " kept, nothing saved.");
        return;
    }
    lamp(f)->setColor(Qt::white);
    KeyValueList scratch;
    scratch.set("DESC", toCp1252(f.w<QLineEdit>("Edit77")->text()));
    for (std::size_t k = 0; k < kPointCount; ++k)
        scratch.set("Y" + std::to_string(k), std::to_string(point(f, k)));
    if (!scratch.save(curveFile(f, slot))) {
        f.log.addLine(fileName + " could not be written; the old file is kept.");
        lamp(f)->setColor(Qt::red);
        return;
    }
    lamp(f)->setColor(Qt::green);
}

void Button52Click(Form& f) {
    if (!curvesKept(f, "LOAD curve")) return;
    const int slot = fileSlot(f);
    const auto file = curveFile(f, slot);
    const std::string fileName = CurveFileName(slot) + ".cur";
    // A file that is missing or cannot be read (a folder of that name too) changes nothing: the
    // curve stays, and so does its graph.
    KeyValueList scratch;
    const FileRead read = scratch.load(file, kCurveFileLimit);
    if (!read) {
        if (read.status != FileReadStatus::Missing)
            f.log.addLine(fileName + " " + readFailureText(read, kCurveFileLimit) + ".");
        lamp(f)->setColor(Qt::red);
        return;
    }
    ClearCurveView(f);
    lamp(f)->setColor(Qt::white);
    UserCurveState& s = state(f);
    const std::string description = scratch.valueOr("DESC", "");
    s.CurveFileDescriptions[std::size_t(slot)] = description;
    f.w<QLineEdit>("Edit77")->setText(fromCp1252(description));
    for (std::size_t k = 0; k < kPointCount; ++k)
        point(f, k) = filePoint(f, scratch, fileName, k);
    showPointChoosers(f);
    for (std::size_t k = 0; k < kPointCount; ++k)
        s.ReferencePoints[k] = point(f, k);
    s.pointsKnown = true;
    DrawCurveEditor(f);
    lamp(f)->setColor(Qt::green);
}

void ConnectUserCurve(Form& f) {
    RegisterRecordedRead(kCurveReadName, [](Form& form, Uid, std::uint32_t curve) {
        form.w<UpDown>("UpDown48")->setPosition(int(curve));
        Button38Click(form);
    });
    view(f)->setVisible(false);
    OnClick(f, "Button38", Button38Click);
    OnClick(f, "Button41", Button41Click);
    OnClick(f, "Button51", Button51Click);
    OnClick(f, "Button52", Button52Click);
    OnUpDown(f, "UpDown47", UpDown47Click);
    OnUpDown(f, "UpDown48", UpDown48Click);
    for (int k = 0; k < int(kPointCount); ++k)
        OnUpDown(f, qPrintable(QStringLiteral("UpDown%1").arg(30 + k)),
                 [k](Form& g) { CurvePointClick(g, k); });
}

} // namespace lumivex
