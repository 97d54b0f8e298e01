// A small coloured square that shows a state (identify running, lock engaged, ...).
#pragma once

#include <QColor>
#include <QWidget>

namespace lumivex {

class Indicator : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)

  public:
    explicit Indicator(QWidget* parent = nullptr);
    QColor color() const { return color_; }
    void setColor(const QColor& c);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor color_ = Qt::white;
};

} // namespace lumivex
