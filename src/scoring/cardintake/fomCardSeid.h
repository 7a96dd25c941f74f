#pragma once
// The reading-accuracy window "カード読取り精度": the darkness of every position of the last
// card in the card's own layout, each digit counted (dark blue) or too faint (red) against the
// punch threshold, what the class and bib marks decode to, and the threshold and bib-reading
// settings with their save. While it is open the card receivers hand every card to CardSeidDat
// instead of registering it.
#include "scoring/CompetitionState.h"
#include "scoring/WorkingGrids.h"

#include <QDialog>
#include <array>
#include <functional>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace platform {
class Grid;
class GridView;
class RangeValidator;
class UpDown;
} // namespace platform

namespace scoring {

class fomCardSeid : public QDialog
{
    Q_OBJECT
public:
    // What the window needs of the main window.
    struct Hooks
    {
        // Caption of the class button of a class slot (the class name).
        std::function<QString(int slot)> classCaption;
        // Lays the card-error panel's two buttons out again with OK enabled (after a save).
        std::function<void()> offerErrorPanelOk;
    };

    // Loads the window: its bit in OpenSideForms, the stored settings, the last card shown.
    fomCardSeid(CompetitionState &mdl, const WorkingGrids &grids, Hooks hooks, QWidget *mainWindow);
    ~fomCardSeid() override;

    // Shows the card text in LastCardData (an analyser's failure in its message box).
    void CardSeidDat();

    // The class slot the last class check read.
    int ReadClassSlot() const { return readClassSlot_; }

    QPlainTextEdit *txtRider = nullptr;
    platform::Grid *grid = nullptr;
    platform::GridView *MSFlexGrid1 = nullptr;
    QLabel *lblDatMsg = nullptr;
    QGroupBox *Frame1 = nullptr;
    std::array<QLabel *, 3> lblSeidMsg{};
    QLineEdit *txtSeid = nullptr;
    platform::RangeValidator *seidRange_ = nullptr;
    platform::UpDown *updSeid = nullptr;
    std::array<QRadioButton *, 2> optZnoRead{};
    std::array<QFrame *, 2> Shape1{};
    std::array<QPushButton *, 3> cmdEnd{}; // 0 ｷｬﾝｾﾙ, 1 設定終了, 2 表示をｸﾘｱ

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void done(int result) override;

private:
    void buildControls();
    void buildGrid();
    void buildSettingsFrame();
    void Form_Load(QWidget *mainWindow);
    void Form_Unload();
    void showDigits(const std::string &record);
    void showCount(const std::string &record);
    void CardClassCheck(const std::string &record);
    void CardZnoCheck(const std::string &record, const QString &className);
    bool txtSeid_KeyPress(QKeyEvent *event);
    void cmdEnd_Click(int index);

    CompetitionState &mdl_;
    const WorkingGrids &grids_;
    Hooks hooks_;
    int readClassSlot_ = 0;
    bool unloaded_ = false;
};

} // namespace scoring
