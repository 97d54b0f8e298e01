// The user-curve graph: a 256 x 255 box with the curve being edited, the reference line of the
// points' previous places and a caption naming the curve. It paints what it was last given,
// whenever it is asked to (expose, resize or a new picture).
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>

namespace lumivex {

struct CurvePicture {
    static constexpr int kPointCount = 9;
    // False: an empty white box (the graph was cleared and not drawn since).
    bool drawn = false;
    // Output levels 0..255 at the inputs 0, 32, ..., 256.
    std::array<std::uint8_t, kPointCount> points{};
    std::array<std::uint8_t, kPointCount> reference{};
    // The curve's colour: its line and the caption's background.
    QColor colour = Qt::black;
    QString caption;

    bool operator==(const CurvePicture&) const = default;
};

class CurveView : public QWidget {
    Q_OBJECT

  public:
    // The box's size in pixels: one pixel per input step and output level.
    static constexpr int kBoxWidth = 256;
    static constexpr int kBoxHeight = 255;
    // The widget starts this far above the box. None: the caption is written inside the box, from
    // its top edge, so that nothing of it shows beside the log while the log covers the box.
    static constexpr int kCaptionRise = 0;

    explicit CurveView(QWidget* parent = nullptr);

    const CurvePicture& picture() const { return picture_; }
    void setPicture(const CurvePicture& picture);

    // Where point `k` at `level` lies in the widget.
    static QPoint pointAt(int k, int level);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    CurvePicture picture_;
};

} // namespace lumivex
