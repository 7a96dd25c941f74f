#pragma once
// An up-down control: two stacked arrow buttons over a value range. The upper button and the Up
// key raise the value, the lower button and the Down key lower it; a held button repeats.
#include <QAbstractSlider>

namespace platform {

class UpDown : public QAbstractSlider
{
    Q_OBJECT
public:
    explicit UpDown(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // 1 = the upper button is held, -1 = the lower one, 0 = none.
    int pressed_ = 0;
};

} // namespace platform
