// The address patch map: the 512 DMX slots as a grid of 32 x 16 cells of 16 x 16 pixels, each
// cell coloured by how many responders occupy it. It paints on a PaintBox from the blocks its
// owner supplies whenever Qt asks, and reports the pointer's slot while the left button drags and
// when a button is released.
#pragma once

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "views/PatchState.h"

class QPainter;

namespace lumivex {

class PaintBox;

// One responder's slots: zero-based start and footprint. The selected responder counts twice,
// so that any slot it shares with another stands out.
struct PatchBlock {
    int start = 0;
    int footprint = 0;
    bool selected = false;
};

// How many responders occupy each slot, and the colour and place of each cell. Slots past the
// last one are left out.
class PatchMapModel {
  public:
    static constexpr int kColumns = 32;
    static constexpr int kRows = kDmxSlotCount / kColumns;
    static constexpr int kCellPixels = 16;

    explicit PatchMapModel(std::span<const PatchBlock> blocks);

    // The occupancy count of `slot` (0 .. 511): 1 per responder, 2 for the selected one.
    int count(int slot) const { return counts_[std::size_t(slot)]; }
    // 0 white (free), 1 lime (used), 2 purple (the selected responder alone, or two others
    // sharing it), 3 and more red (overlap).
    QColor colour(int slot) const { return colourOfCount(count(slot)); }
    // The colour of an occupancy count, for the cells and the page's legend.
    static QColor colourOfCount(int count);

    // The cell of `slot` in the paint box's pixels (16 x 16, outline included).
    static QRect cell(int slot);
    // The slot under `point`; nothing outside the grid (left of or above it, or past its 32
    // columns and 16 rows).
    static std::optional<int> slotAt(QPoint point);

  private:
    std::array<int, kDmxSlotCount> counts_{};
};

class PatchMap : public QObject {
    Q_OBJECT

  public:
    // Paints on `surface` and listens to its mouse; owned by it.
    explicit PatchMap(PaintBox* surface);

    // The blocks to show, asked for at every paint.
    std::function<std::vector<PatchBlock>()> blocks;
    // What the pointer resting on `slot` shows as the map's hint ("" for none).
    std::function<QString(int slot)> hoverText;
    // The hint at `point` in the paint box: hoverText of the slot there, "" outside the grid.
    QString hoverTextAt(QPoint point) const;

    PatchMapModel model() const;
    void paint(QPainter& painter) const;
    // Asks Qt to paint the map again.
    void redraw();

  signals:
    // The pointer moved with the left button held; the slot under it (-1: outside the grid).
    void dragMoved(int slot);
    // A button was released; the slot under the pointer (-1: outside the grid).
    void released(int slot);

  protected:
    // The pointer resting on the map shows the hint of its slot.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    PaintBox* surface_;
};

} // namespace lumivex
