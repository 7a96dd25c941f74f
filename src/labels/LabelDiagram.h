#pragma once
// The sheet diagram of the print dialog: a teal backing holding one rounded cell per label,
// row by row, 50 twips apart. A press inside a cell chooses that cell as the start: the cells
// before it turn grey. The gaps between cells belong to no cell.
#include <QWidget>

namespace labels {

class LabelDiagram : public QWidget
{
    Q_OBJECT
public:
    // Cell size and gap, and the backing's margin around the cells (twips).
    static constexpr int kCellWidth = 780;
    static constexpr int kCellHeight = 480;
    static constexpr int kCellGap = 50;
    static constexpr int kMargin = 150;

    explicit LabelDiagram(QWidget *parent = nullptr);

    // Lays out across x down cells; the start goes back to cell 1.
    void setSheet(int across, int down);
    int across() const { return across_; }
    int down() const { return down_; }
    // Cell n (1 .. across x down, row by row), in widget pixels.
    QRect cellRect(int n) const;
    // The cell strictly inside whose edges a point lies; 0 when none.
    int cellAt(QPoint pos) const;
    int startCell() const { return start_; }
    void setStartCell(int n);

    QSize sizeHint() const override;

signals:
    // A press chose cell n: column ((n - 1) mod across) + 1, row ((n - 1) div across) + 1.
    void startChosen(int col, int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int across_ = 0;
    int down_ = 0;
    int start_ = 1;
};

} // namespace labels
