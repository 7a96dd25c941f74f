#pragma once
// The tie-break dialog "同順位の変更決定": lists the riders of one group of equal cumulative keys
// in a lap ranking list, lets the operator drag them into an order and fixes that order, declares
// the riders tied, leaves them undetermined or does nothing.
#include "scoring/tiebreak/TieBreak.h"

#include <QDialog>
#include <QList>
#include <QListWidget>
#include <QPoint>
#include <array>
#include <cstdint>
#include <utility>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace scoring {

struct CompetitionState;
struct WorkingGrids;

class fomJUNSET;

// The list lstJun: hands its mouse events to the dialog after the list has moved its selection.
class JunList : public QListWidget
{
    Q_OBJECT
public:
    explicit JunList(fomJUNSET *dialog, QWidget *parent);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    fomJUNSET *dialog_;
};

class fomJUNSET : public QDialog
{
    Q_OBJECT
public:
    // How the window was left.
    enum class Outcome : std::uint8_t { Cancelled, OrderFixed, TieDeclared, LeftOpen };

    // The ranking list edited is flxRiderShow(CurrentClassSlot * 4 + Lap - 1) of grids; its
    // current row names the group. Records are written to CurrentEventPath.
    fomJUNSET(CompetitionState &state, WorkingGrids &grids, QWidget *parent = nullptr);

    // Sets the lap; call before the window loads.
    void LapCyary(std::uint8_t LGet);
    // Exchanges two values.
    template <typename T> static void Swap(T &Dat1, T &Dat2) { std::swap(Dat1, Dat2); }

    // Loads the window (finds the group and fills the list) unless it is loaded; the setters
    // below and showing the window load it.
    void ensureLoaded();
    void setMessage(const QString &text);
    // Window width, left and top in twips (left and top on the screen).
    void setWidthTwips(int twips);
    void moveTwips(int left, int top);
    // Opened from the ranking list: the fix and tie buttons right-aligned with the list.
    void alignButtonsWithList();
    // The width the window takes when opened from the ranking list: the list's right edge + 200.
    int listWindowWidthTwips();

    int exec() override;
    Outcome outcome() const { return outcome_; }

    // --- state of the window (twips where the names say so)
    std::uint8_t Lap = 1;
    int TieFirstRow = 0;
    int TieLastRow = 0;
    int ItemPitch = 0;     // twips
    int NumberOffsetY = 0; // twips
    int LastVisibleItem = 0;
    int DragFromIndex = -1;
    int DropAtIndex = -1;
    int DragOffsetY = 0; // pixels
    std::uint8_t Dragging = 0;

    // --- controls
    QLabel *Label1 = nullptr;
    QFrame *Shape1 = nullptr;
    JunList *lstJun = nullptr;
    QLineEdit *Text1 = nullptr;
    QLabel *lblMsg = nullptr;
    std::array<QPushButton *, 4> Command1{}; // ｷｬﾝｾﾙ, 順位確定, 不定のまま, 同着とする
    QLabel *Image1 = nullptr;

    // A rank number as last painted beside the list (window pixels).
    struct PaintedNumber
    {
        int number;
        QPoint at;
    };
    QList<PaintedNumber> paintedNumbers() const { return painted_; }

    // Item pitch in pixels (the height of one list entry).
    int itemPitchPixels() const;

    // The list's mouse events (coordinates of the list's viewport, pixels).
    void lstJun_MouseDown(Qt::MouseButton button, int y);
    void lstJun_MouseMove(int y);
    void lstJun_MouseUp();

    void Command1_Click(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildControls();
    void fitMessage();
    void placeMessage();
    void Form_Load();
    void writeOrder(tiebreak::TieDecision how);

    CompetitionState &state_;
    WorkingGrids &grids_;
    bool loaded_ = false;
    int listWidthTwips_ = 0;
    bool scrolled_ = false; // the list was scrolled since loading
    Outcome outcome_ = Outcome::Cancelled;
    QList<PaintedNumber> painted_;
};

// The dialog as the output checks show it (CheckUnresolvedTies): on the last lap of slot, whose
// ranking list has the tied row current (CurrentClassSlot set by the caller), with the check's
// message, 5500 twips wide, 500 twips right of and 1000 twips below `beside`.
void showTieDialogForCheck(CompetitionState &state, WorkingGrids &grids, int slot,
                           const QString &message, QWidget *beside);

} // namespace scoring
