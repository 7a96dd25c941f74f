#pragma once
// "種目設定": the event master OZR.FIL and the class masters OzrClass.F<nn> as two checkable lists
// on two tabs. Item text = name, item data = code, check mark = shown, order = line order. Rows
// are reordered by dragging; "設定変更" opens the code editors; files are written on "設定変更",
// "終了" and when leaving the class tab. The close box saves nothing.
#include "common/Masters.h"
#include "common/widgets/EscapeKeptDialog.h"
#include "entry/masters/MasterListEdit.h"

#include <QDialog>
#include <QListWidget>
#include <array>
#include <cstdint>

class QFrame;
class QLabel;
class QPushButton;
class QTabBar;

namespace entry {

// A checkable master list. It reports mouse presses, moves and releases after its own handling
// (so the row under a press is already the current row), with coordinates in twips relative to
// the list's rows. A left press in the check-box column, or Space, toggles the current item's
// check mark; with the placeholder lock, a code-0 item stays checked.
class SyoclssList : public QListWidget
{
    Q_OBJECT
public:
    explicit SyoclssList(QWidget *parent = nullptr);
    void setPlaceholderLocked(bool on) { placeholderLocked_ = on; }
    bool placeholderLocked() const { return placeholderLocked_; }

signals:
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void mouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void toggle(QListWidgetItem *item);
    bool placeholderLocked_ = false;
};

class fomSyumoku : public common::EscapeKeptDialog
{
    Q_OBJECT
public:
    enum Tab { TabSyumoku = 0, TabClass = 1 };

    // programFolder holds the masters; mainEventCode is the code of the event chosen in the main
    // window's event box, whose row is highlighted (and checked) at opening.
    fomSyumoku(const QString &programFolder, int mainEventCode, QWidget *parent = nullptr);

    QString programFolder() const { return folder_; }

    // Controls.
    QTabBar *TabStrip1() const { return TabStrip1_; }
    QFrame *Frame1(int index) const { return Frame1_.at(index); }
    SyoclssList *lstSyoclss(int index) const { return lstSyoclss_.at(index); }
    QLabel *Text1(int index) const { return Text1_.at(index); }
    QLabel *Label1(int index) const { return Label1_.at(index); }
    QPushButton *Command1(int index) const { return Command1_.at(index); }

    // The master entries of a list in list order, and refilling a list from entries.
    QList<common::MasterEntry> entries(int index) const;
    void setEntries(int index, const QList<common::MasterEntry> &entries);

    // The highlighted row of a list (current and selected); -1 when none.
    int highlightedRow(int index) const;
    // The code of the highlighted event row; -1 when no row is highlighted.
    int highlightedEventCode() const;
    // Highlights the first event row when none is (the class tab and the class editor need an
    // event); returns the highlighted event's code.
    int ensureEventHighlighted();

    // Writes a master file from a list. A failure, or a name that Shift-JIS cannot hold (nothing
    // is written then), is told in a box.
    bool writeList(int index, const QString &path);

    // False when the list was not written (the operator was told why).
    bool SaveEventFile();
    bool SaveClassFile(int eventCode);
    void LoadClassFile(int eventCode);
    // Fills the event list from OZR.FIL, applying the empty-file rule.
    void LoadEventFile();
    // Tells the operator that an unreadable master was kept under another name.
    void reportKeptMaster(const QString &path, const QString &keptAs);

    // What the code editors' "OK" does to a list: rename, remove or append the item of a code.
    masterlist::OkResult applyName(int index, int code, const QString &name);

    // Event handlers.
    void Form_Load();
    void Command1_Click(int index);
    void TabStrip1_Click();
    void lstSyoclss_MouseDown(int index, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                              int y);
    void lstSyoclss_MouseMove(int index, Qt::MouseButtons buttons, Qt::KeyboardModifiers shift,
                              int x, int y);
    void lstSyoclss_MouseUp(int index, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                            int y);

private:
    void buildControls();
    void bringToFront(int frame);
    int listTopTwips(int index) const;
    void placeDragBox(int index, int topTwips);

    QString folder_;
    int mainEventCode_;

    QTabBar *TabStrip1_ = nullptr;
    std::array<QFrame *, 2> Frame1_{};
    std::array<SyoclssList *, 2> lstSyoclss_{};
    std::array<QLabel *, 2> Text1_{};
    std::array<QLabel *, 1> Label1_{};
    std::array<QPushButton *, 2> Command1_{};

    // Drag state.
    int dragList_ = -1;
    int dragStart_ = -1;
    bool dragStartShown_ = false;
    int dropRow_ = -1;
    std::int16_t grabOffset_ = 0;
    bool dragging_ = false;
};

} // namespace entry
