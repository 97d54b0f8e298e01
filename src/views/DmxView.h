// The DMX receive view: the 512 slots of the last received packet as 32 x 16 grey squares.
#pragma once

#include <array>
#include <cstdint>

class QPainter;

namespace lumivex {

class PaintBox;

// Keeps the last packet shown and paints it whenever the paint box asks, so the picture survives
// every repaint between two packets.
class DmxView {
  public:
    // Squares of 15 x 15 pixels, 32 to a row: slot 1 at the top left, slot 33 starts row 2.
    static constexpr int kSquare = 15;
    static constexpr int kColumns = 32;
    static constexpr int kRows = 16;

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
