// The pages' empty look, kept once and put back before a record is drawn.
#include "params/EmptyLook.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTextEdit>
#include <optional>
#include <vector>

#include "views/CurveView.h"
#include "views/Indicator.h"
#include "views/UpDown.h"
#include "window/Form.h"

namespace lumivex {
namespace {

// The pages that show a responder: Config, Dimmer, Relays, Lock, Special and Sensors. The Patch
// page shows every responder's block from its own Read; the DMX pages and the Info page are the
// program's.
const QStringList kResponderPages = {"TabSheet1", "TabSheet2", "TabSheet3",
                                     "TabSheet4", "TabSheet5", "TabSheet9"};
// Frame controls that are not a responder's: the device list and discovery, the selection field,
// the GET button (a discovery enables it), the log, the status line, the progress bar and the
// Stop button beside it (the work under way enables it).
const QStringList kFrameControls = {"Label13",      "Edit67",     "Label119", "ListBox1",
                                    "ProgressBar2", "Button1",    "Button37", "Button2",
                                    "PageControl1", "LinkStatus", "LogMemo",  "StopButton"};

// Choosers of the user's on the pages, not a responder's: what the mute buttons and the
// configuration-file buttons act on. They keep their position; only their enabled and hidden
// states go back.
const QStringList kUserChoices = {"UpDown42", "UpDown46"};

// One control as it looked. Only the fields of its kind are used.
struct ControlLook {
    QPointer<QWidget> control;
    bool disabled = false;
    bool hidden = false;
    QRect geometry;
    bool ownPalette = false;
    QPalette palette;
    QString styleSheet;
    std::optional<QString> text;
    std::optional<bool> checked;
    int value = 0, low = 0, high = 0;
    QStringList items;
    int current = -1;
    int rows = 0;
    std::vector<std::optional<QString>> cells; // row by row, none where the grid holds no item
    QColor colour;
    CurvePicture picture;
};

class EmptyLookStore : public QObject {
  public:
    using QObject::QObject;
    std::vector<ControlLook> controls;
};

EmptyLookStore* storeOf(const Form& f) {
    for (QObject* child : f.window->children())
        if (auto* store = dynamic_cast<EmptyLookStore*>(child)) return store;
    return nullptr;
}

bool showsResponder(const QWidget* w) {
    const QString name = w->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || name.startsWith(QLatin1String("TabSheet")))
        return false;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (p->objectName().startsWith(QLatin1String("TabSheet")))
            return kResponderPages.contains(p->objectName());
        // The parts of a frame control (the tab bar's scroll buttons, the list's scroll bars)
        // are the toolkit's.
        if (kFrameControls.contains(p->objectName())) return false;
    }
    return !kFrameControls.contains(name) && w != w->window();
}

// Hidden by the program (not only because its window was not shown yet).
bool hiddenByProgram(const QWidget* w) {
    return w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

ControlLook lookOf(QWidget* w) {
    ControlLook look;
    look.control = w;
    look.disabled = w->testAttribute(Qt::WA_Disabled);
    look.hidden = hiddenByProgram(w);
    look.geometry = w->geometry();
    look.ownPalette = w->testAttribute(Qt::WA_SetPalette);
    look.palette = w->palette();
    look.styleSheet = w->styleSheet();
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        look.text = e->text();
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        look.text = l->text();
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        look.text = b->text();
        if (b->isCheckable()) look.checked = b->isChecked();
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        look.text = g->title();
        if (g->isCheckable()) look.checked = g->isChecked();
    } else if (auto* u = qobject_cast<UpDown*>(w)) {
        look.value = u->position();
        look.low = u->min();
        look.high = u->max();
    } else if (auto* s = qobject_cast<QAbstractSlider*>(w)) {
        look.value = s->value();
        look.low = s->minimum();
        look.high = s->maximum();
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        for (int i = 0; i < c->count(); ++i)
            look.items << c->itemText(i);
        look.current = c->currentIndex();
    } else if (auto* t = qobject_cast<QTableWidget*>(w)) {
        look.rows = t->rowCount();
        for (int r = 0; r < t->rowCount(); ++r)
            for (int col = 0; col < t->columnCount(); ++col) {
                const QTableWidgetItem* item = t->item(r, col);
                look.cells.push_back(item ? std::optional<QString>(item->text()) : std::nullopt);
            }
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        for (int i = 0; i < list->count(); ++i)
            look.items << list->item(i)->text();
        look.current = list->currentRow();
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        look.text = p->toPlainText();
    } else if (auto* te = qobject_cast<QTextEdit*>(w)) {
        look.text = te->toPlainText();
    } else if (auto* i = qobject_cast<Indicator*>(w)) {
        look.colour = i->color();
    } else if (auto* cv = qobject_cast<CurveView*>(w)) {
        look.picture = cv->picture();
    }
    return look;
}

void restoreTable(QTableWidget* t, const ControlLook& look) {
    t->setRowCount(look.rows);
    const int columns = look.rows > 0 ? int(look.cells.size()) / look.rows : t->columnCount();
    for (int r = 0; r < look.rows; ++r)
        for (int col = 0; col < columns && col < t->columnCount(); ++col) {
            const auto& text = look.cells[std::size_t(r * columns + col)];
            if (!text) {
                delete t->takeItem(r, col);
            } else if (QTableWidgetItem* item = t->item(r, col)) {
                item->setText(*text);
            } else {
                t->setItem(r, col, new QTableWidgetItem(*text));
            }
        }
}

void restoreKind(QWidget* w, const ControlLook& look) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->text() != *look.text) e->setText(*look.text);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text() != *look.text) l->setText(*look.text);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(*look.text);
        if (look.checked) b->setChecked(*look.checked);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        g->setTitle(*look.text);
        if (look.checked) g->setChecked(*look.checked);
    } else if (auto* u = qobject_cast<UpDown*>(w)) {
        u->setMin(look.low);
        u->setMax(look.high);
        u->setPosition(look.value);
    } else if (auto* s = qobject_cast<QAbstractSlider*>(w)) {
        s->setRange(look.low, look.high);
        s->setValue(look.value);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        c->clear();
        c->addItems(look.items);
        c->setCurrentIndex(look.current);
    } else if (auto* t = qobject_cast<QTableWidget*>(w)) {
        restoreTable(t, look);
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        list->clear();
        list->addItems(look.items);
        list->setCurrentRow(look.current);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        p->setPlainText(*look.text);
    } else if (auto* te = qobject_cast<QTextEdit*>(w)) {
        te->setPlainText(*look.text);
    } else if (auto* i = qobject_cast<Indicator*>(w)) {
        i->setColor(look.colour);
    } else if (auto* cv = qobject_cast<CurveView*>(w)) {
        cv->setPicture(look.picture);
    }
}

void restore(const ControlLook& look) {
    QWidget* w = look.control;
    if (!w) return;
    {
        // A handler that follows a value (a fader's label, a partner check box) must not run: its
        // control gets its own look back. An edit's text handlers only keep its hint in step.
        std::optional<QSignalBlocker> block;
        if (!qobject_cast<QLineEdit*>(w)) block.emplace(w);
        if (!kUserChoices.contains(w->objectName())) restoreKind(w, look);
    }
    if (w->testAttribute(Qt::WA_Disabled) != look.disabled) w->setEnabled(!look.disabled);
    if (hiddenByProgram(w) != look.hidden) w->setVisible(!look.hidden);
    // The advanced function row lays its fields out for the parameter chosen.
    if (w->geometry() != look.geometry) w->setGeometry(look.geometry);
    if (look.ownPalette) {
        if (w->palette() != look.palette) w->setPalette(look.palette);
    } else if (w->testAttribute(Qt::WA_SetPalette)) {
        w->setPalette(QPalette());
    }
    if (w->styleSheet() != look.styleSheet) w->setStyleSheet(look.styleSheet);
}

} // namespace

void KeepEmptyLook(Form& f) {
    auto* store = storeOf(f);
    if (!store) store = new EmptyLookStore(f.window);
    store->controls.clear();
    for (QWidget* w : f.window->findChildren<QWidget*>())
        if (showsResponder(w)) store->controls.push_back(lookOf(w));
}

void RestoreEmptyLook(Form& f) {
    if (const EmptyLookStore* store = storeOf(f))
        for (const ControlLook& look : store->controls)
            restore(look);
    // A page the read-all coloured while it read (the Dimmer page) gets its own colour back.
    for (const QString& name : kResponderPages) {
        QWidget* page = f.w(name);
        if (!page->testAttribute(Qt::WA_SetPalette)) continue;
        page->setPalette(QPalette());
        page->setAutoFillBackground(false);
    }
}

} // namespace lumivex
