#pragma once
// "検索": finds riders of the main window's grid by part of their name, from the top or on from
// the row found last; the row found is shown in cyan and made the grid's active row.
#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Grid;
}

namespace labels {

class RiderGrid;

class frmStikka04 : public QDialog
{
    Q_OBJECT
public:
    // What the search reaches of its window: how many riders are listed, the grid and its rows.
    struct Hooks
    {
        std::function<qint32()> listedCount;
        platform::Grid *grid = nullptr;
        RiderGrid *riders = nullptr;
    };

    frmStikka04(QWidget *owner, Hooks hooks);

    void cmdItem_Click(int index);

    qint32 FoundRow = -1;
    qint64 FoundRowColor = -1;
    QString SearchText;

    QLabel *lblName = nullptr;
    std::array<QLineEdit *, 1> txtItem{};
    std::array<QPushButton *, 3> cmdItem{};

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void search(bool onwards);
    void highlight(int row);
    void restoreFound();
    void makeActive(int row, int col);

    Hooks hooks_;
    bool activated_ = false;
};

} // namespace labels
