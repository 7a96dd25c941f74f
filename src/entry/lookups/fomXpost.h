#pragma once
// The postal-code dialog " 郵便番号検索": the postal lookup control over the whole list of hits,
// "県名を付加" and OK / キャンセル. OK writes the chosen address and code into the card's boxes;
// the outcome goes back through the shared state (Cansel, EntKenName). Its place and size are
// kept for the rest of the run.
#include "entry/store/VekState.h"

#include <QDialog>
#include <QRect>
#include <QTimer>
#include <cstdint>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace adrola {
class Us6PostZip;
}

namespace entry {

class fomXpost : public QDialog
{
    Q_OBJECT
public:
    // Loading the dialog: Cansel = -1, "県名を付加" from [OtherSet] PostKenADD, the place kept
    // from the last time or beside `kenmei` (the card's prefecture button) on `mainWindow`.
    fomXpost(QWidget *mainWindow, const QWidget *kenmei, VekState &state);
    ~fomXpost() override;

    adrola::Us6PostZip *Us6PostZip1 = nullptr;
    QCheckBox *chkKenAdd = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdNO = nullptr;
    QTimer Timer1;

    // 1: the prefecture goes in front of the address.
    std::uint8_t PostKen = 0;
    std::int16_t SearchAddress = 0;
    QLineEdit *txtPostNo = nullptr;
    QLineEdit *TxtAddres = nullptr;

    // Left, top, width and height in twips of the dialog when it was last closed (width 0: none).
    static QRect &LastRect();

    // The control searches from the boxes' texts in the program's dictionary folder.
    void SetControl(QLineEdit *PostBox, QLineEdit *AddressBox);
    // Shows the dialog modally; a moment after it shows, the control lists every hit.
    void Search(bool AddressMode);

    void cmdOk_Click();
    void cmdNO_Click();
    void chkKenAdd_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *e) override;
    void done(int r) override;

private:
    void build();
    void placeAtStart(QWidget *mainWindow, const QWidget *kenmei);
    void Timer1_Timer();
    void rememberPlace();

    VekState &st;
};

} // namespace entry
