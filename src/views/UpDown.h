// An up-down chooser: a position between a minimum and a maximum, stepped by two small arrow
// buttons. Each press moves the position by the increment (within the limits) and then emits `clicked`.
#pragma once

#include <QWidget>

class QToolButton;

namespace lumivex {

class UpDown : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int position READ position WRITE setPosition)
    Q_PROPERTY(int min READ min WRITE setMin)
    Q_PROPERTY(int max READ max WRITE setMax)
    Q_PROPERTY(bool horizontal READ horizontal WRITE setHorizontal)
    Q_PROPERTY(int increment READ increment WRITE setIncrement)

  public:
    enum Button { Up = 0, Down = 1 };

    explicit UpDown(QWidget* parent = nullptr);

    int position() const { return position_; }
    void setPosition(int p);
    int min() const { return min_; }
    void setMin(int m);
    int max() const { return max_; }
    void setMax(int m);
    bool horizontal() const { return horizontal_; }
    void setHorizontal(bool h);
    int increment() const { return increment_; }
    void setIncrement(int step) { increment_ = step; }

    // Presses one arrow as the user would: moves the position and emits `clicked`.
    void click(Button button);

  signals:
    void clicked(int button);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void layoutButtons();
    QToolButton* up_;
    QToolButton* down_;
    int position_ = 0;
    int min_ = 0;
    int max_ = 100;
    bool horizontal_ = false;
    int increment_ = 1;
};

} // namespace lumivex
