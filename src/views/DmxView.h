// The DMX receive view: the 512 slots of the last received packet as 32 x 16 grey cells, each
// with its level written in it, the rows headed by their first slot and the columns by the step
// from it (slot = row + column).
#pragma once

#include <array>
#include <cstdint>

#include <QColor>
#include <QRect>

class QPainter;

namespace lumivex {

class PaintBox;

// Keeps the last packet shown and paints it whenever the paint box asks, so the picture survives
// every repaint between two packets.
class DmxView {
  public:
    // Cells of 19 x 17 pixels, 32 to a row: slot 1 at the top left, slot 33 starts row 2; the
    // row headers to the left and the column headers above them.
    static constexpr int kCellWidth = 19;
    static constexpr int kCellHeight = 17;
    static constexpr int kColumns = 32;
    static constexpr int kRows = 16;
    static constexpr int kRowHeaderWidth = 26;
    static constexpr int kColumnHeaderHeight = 12;

    // Where slot `slot` (1 to 512) is drawn.
    static QRect cell(int slot);
    // The colour a level is written in on its own grey: black on light cells, white on dark ones
    // (at least 4.5 : 1 either way).
    static QColor valueColour(int level);

    // Paints on `box` from now on.
    void attach(PaintBox* box);
    // Shows `packet` (start code first, `length` bytes): slots beyond the packet show level 0.
    // The box is asked to repaint.
    void show(const std::uint8_t* packet, std::uint32_t length);
    // Slot levels, index 1 to 512 (index 0: the start code).
    const std::array<std::uint8_t, 513>& levels() const { return levels_; }
    void paint(QPainter& painter) const;

  private:
    std::array<std::uint8_t, 513> levels_{};
    PaintBox* box_ = nullptr;
};

} // namespace lumivex
