// The user-curve graph.
#include "views/CurveView.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

namespace lumivex {
namespace {

constexpr int kInputStep = 32;

QPolygon line(const std::array<std::uint8_t, CurvePicture::kPointCount>& levels) {
    QPolygon polygon;
    for (int k = 0; k < CurvePicture::kPointCount; ++k)
        polygon << CurveView::pointAt(k, levels[std::size_t(k)]);
    return polygon;
}

} // namespace

CurveView::CurveView(QWidget* parent) : QWidget(parent) {
    // One pixel more than the box each way: the frame lies on x = 256 and y = 255.
    setMinimumSize(kBoxWidth + 1, kCaptionRise + kBoxHeight + 1);
}

void CurveView::setPicture(const CurvePicture& picture) {
    if (picture == picture_) return;
    picture_ = picture;
    update();
}

QPoint CurveView::pointAt(int k, int level) {
    return {kInputStep * k, kCaptionRise + kBoxHeight - level};
}

void CurveView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect box(0, kCaptionRise, kBoxWidth + 1, kBoxHeight + 1);
    p.fillRect(box, Qt::white);
    if (!picture_.drawn) return;

    p.setPen(Qt::yellow);
    p.drawPolyline(line(picture_.reference));
    p.setPen(Qt::black);
    p.drawRect(box.adjusted(0, 0, -1, -1));
    p.setPen(picture_.colour);
    p.drawPolyline(line(picture_.points));

    // White text on the curve's colour, over the box's top edge.
    QFont font(QStringLiteral("System"));
    font.setPointSize(8);
    p.setFont(font);
    const QFontMetrics metrics(font);
    const QRect text(0, 0, metrics.horizontalAdvance(picture_.caption), metrics.height());
    p.fillRect(text, picture_.colour);
    p.setPen(Qt::white);
    p.drawText(text, Qt::AlignLeft | Qt::AlignTop, picture_.caption);
}

} // namespace lumivex
