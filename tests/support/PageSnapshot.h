// What the parameter pages show, control by control: a snapshot of every named control that
// shows something of a responder (text, check mark, enabled and hidden state, place and size,
// chooser position, slider value, combo items, table cells, field and indicator colours), and the comparison
// of two snapshots that names each control that differs.
#pragma once

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextEdit>
#include <QWidget>
#include <map>
#include <string>

#include "params/ParamAccess.h"
#include "views/CurveView.h"
#include "views/Indicator.h"
#include "views/UpDown.h"
#include "window/Form.h"

namespace lumivex::test {

// Control name -> what it shows, in one line.
using PageSnapshot = std::map<QString, QString>;

// Not a responder's: the log, the status line, the progress bar, the device list and the tab
// control, the DMX pages' faders and levels, the Info page's settings, the patch map (every
// responder's block, drawn by its own Read), and "Save selected device" (it reads what it saves,
// so it stays usable for any responder once a read-all ran).
inline bool snapshotLeavesOut(const QWidget* w) {
    static const QStringList kControls = {"LogMemo",      "LinkStatus", "ProgressBar2", "ListBox1",
                                          "PageControl1", "PaintBox1",  "Button46"};
    static const QStringList kPages = {"TabSheet7", "TabSheet8", "TabSheet10"};
    if (kControls.contains(w->objectName())) return true;
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (kPages.contains(p->objectName())) return true;
    return false;
}

inline QString snapshotColour(const QColor& c) {
    return c.name(QColor::HexArgb);
}

// One control's shown state; empty for a control that shows nothing of its own.
inline QString shownState(const QWidget* w) {
    QString s;
    auto add = [&s](const QString& part) { s += part + QStringLiteral(" | "); };
    if (auto* e = qobject_cast<const QLineEdit*>(w)) {
        add("text=\"" + e->text() + "\"");
        add("colour=" + snapshotColour(FieldColor(e)));
    } else if (auto* l = qobject_cast<const QLabel*>(w)) {
        add("text=\"" + l->text() + "\"");
        if (!l->styleSheet().isEmpty()) add("style=" + l->styleSheet());
    } else if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        add("text=\"" + b->text() + "\"");
        if (b->isCheckable()) add(QStringLiteral("checked=%1").arg(b->isChecked()));
    } else if (auto* u = qobject_cast<const UpDown*>(w)) {
        add(QStringLiteral("position=%1 range=%2..%3").arg(u->position()).arg(u->min()).arg(u->max()));
    } else if (auto* sl = qobject_cast<const QAbstractSlider*>(w)) {
        add(QStringLiteral("value=%1 range=%2..%3").arg(sl->value()).arg(sl->minimum()).arg(sl->maximum()));
    } else if (auto* c = qobject_cast<const QComboBox*>(w)) {
        QStringList items;
        for (int i = 0; i < c->count(); ++i)
            items << c->itemText(i);
        add("items=[" + items.join(", ") + QStringLiteral("] current=%1").arg(c->currentIndex()));
    } else if (auto* t = qobject_cast<const QTableWidget*>(w)) {
        QStringList cells;
        for (int r = 0; r < t->rowCount(); ++r)
            for (int col = 0; col < t->columnCount(); ++col)
                if (const auto* item = t->item(r, col); item && !item->text().isEmpty())
                    cells << QStringLiteral("(%1,%2)=%3").arg(r).arg(col).arg(item->text());
        add(QStringLiteral("rows=%1 ").arg(t->rowCount()) + cells.join(", "));
    } else if (auto* lw = qobject_cast<const QListWidget*>(w)) {
        QStringList items;
        for (int i = 0; i < lw->count(); ++i)
            items << lw->item(i)->text();
        add("items=[" + items.join(", ") + QStringLiteral("] current=%1").arg(lw->currentRow()));
    } else if (auto* g = qobject_cast<const QGroupBox*>(w)) {
        add("title=\"" + g->title() + "\"");
    } else if (auto* p = qobject_cast<const QPlainTextEdit*>(w)) {
        add("text=\"" + p->toPlainText() + "\"");
    } else if (auto* te = qobject_cast<const QTextEdit*>(w)) {
        add("text=\"" + te->toPlainText() + "\"");
    } else if (auto* i = qobject_cast<const Indicator*>(w)) {
        add("colour=" + snapshotColour(i->color()));
    } else if (auto* cv = qobject_cast<const CurveView*>(w)) {
        const CurvePicture& pic = cv->picture();
        QStringList points, reference;
        for (int k = 0; k < CurvePicture::kPointCount; ++k) {
            points << QString::number(pic.points[std::size_t(k)]);
            reference << QString::number(pic.reference[std::size_t(k)]);
        }
        add(QStringLiteral("drawn=%1 points=%2 reference=%3 colour=%4 caption=\"%5\"")
                .arg(pic.drawn)
                .arg(points.join(','), reference.join(','), snapshotColour(pic.colour), pic.caption));
    } else {
        return {};
    }
    // Hidden: by the program (a control not shown yet only because its window is not is not).
    const bool hidden = w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide);
    add(QStringLiteral("enabled=%1 hidden=%2").arg(w->isEnabled()).arg(hidden));
    const QRect g = w->geometry();
    add(QStringLiteral("at=%1,%2 size=%3x%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()));
    return s;
}

inline PageSnapshot takePageSnapshot(const Form& f) {
    PageSnapshot snapshot;
    for (const QWidget* w : f.window->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || snapshotLeavesOut(w)) continue;
        QString state = shownState(w);
        if (!state.isEmpty()) snapshot.emplace(name, std::move(state));
    }
    return snapshot;
}

// The controls that differ, one line each ("name: expected -> actual"); empty when equal.
inline std::string snapshotDifferences(const PageSnapshot& expected, const PageSnapshot& actual) {
    std::string out;
    auto line = [&out](const QString& name, const QString& a, const QString& b) {
        out += "  " + name.toStdString() + ":\n      expected " + a.toStdString() + "\n      shown    " +
               b.toStdString() + "\n";
    };
    for (const auto& [name, state] : expected) {
        auto it = actual.find(name);
        if (it == actual.end())
            line(name, state, "(missing)");
        else if (it->second != state)
            line(name, state, it->second);
    }
    for (const auto& [name, state] : actual)
        if (!expected.contains(name)) line(name, "(missing)", state);
    return out;
}

} // namespace lumivex::test
