#pragma once
// "PK98 種目、クラス、レギュレーション": the event, the class of each of the six class slots,
// their sections and laps, and the regulation of the competition in the open event file.
#include "common/Masters.h"
#include "scoring/ScoreCardLayout.h"
#include "scoring/setup/CompetitionSetup.h"

#include <QDialog>
#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace scoring {

struct CompetitionState;

class fomSyuClassSet : public QDialog
{
    Q_OBJECT
public:
    // What the dialog needs of the main window.
    struct Hooks
    {
        // Caption of class button cmdClass(slot + 1).
        std::function<void(int slot, const QString &caption)> setClassCaption;
        // The score card's current font and colours (stored with the display defaults).
        std::function<GridLook()> cardLook;
        // Loads the event file again (fomTrComMain.OldFileLoad).
        std::function<void()> reload;
    };

    fomSyuClassSet(CompetitionState &state, Hooks hooks, QWidget *owner = nullptr);
    ~fomSyuClassSet() override;

    // Controls, named as the window's own code knows them.
    std::array<QLabel *, 7> Label1{};
    QComboBox *cmbSyumoku = nullptr;
    std::array<QLabel *, 7> lblMSG{};
    std::array<QLabel *, 6> lblSecLap{};
    std::array<QComboBox *, 6> cmbClass{};
    std::array<QLineEdit *, 6> txtSec{};
    std::array<QLineEdit *, 6> txtLap{};
    std::array<QFrame *, 6> Line1{};
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    std::array<QRadioButton *, 6> Option1{};
    std::array<QLineEdit *, 2> txtPGover{};
    QLineEdit *txt9100 = nullptr;
    QLabel *Label9100 = nullptr;
    QCheckBox *chk1099 = nullptr;
    std::array<QPushButton *, 3> Command1{};

    // Button handler: 0 OK, 1 cancel, 2 revert.
    void Command1_Click(int index);
    void Option1_Click(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildEventChoice();
    void buildClassRows();
    void buildRegulationTexts();
    void buildHiddenTieOptions();
    void buildTimeLimitAndButtons();
    void setTabOrderByRows();
    void Form_Load();
    void LoadEventAndClassLists();
    void LoadClassList(const QString &eventCode);
    void cmbSyumoku_Click();
    void putCounts();
    void ReadDisqualifyTime();
    bool okClicked();
    void refuse(const QString &text, QLineEdit *focus);
    bool refusesDuplicateClass(const std::array<int, setup::kSlots> &codes);
    bool refusesBadCounts(const std::array<QString, setup::kSlots> &secTexts,
                          const std::array<QString, setup::kSlots> &lapTexts);
    setup::SetupValues enteredValues(const std::array<int, setup::kSlots> &codes,
                                     const std::array<QString, setup::kSlots> &secTexts,
                                     const std::array<QString, setup::kSlots> &lapTexts) const;
    bool writeHeaderAndTakeCodes(const setup::SetupValues &v);
    void focusBox(QLineEdit *box);
    QList<common::MasterEntry> readEvents() const;
    QList<common::MasterEntry> readClasses(int eventCode) const;
    int selectedCode(QComboBox *list) const;

    CompetitionState &state_;
    Hooks hooks_;
    int depthAtOpening_ = 0;
    bool filling_ = false;
    QList<common::MasterEntry> events_;
};

} // namespace scoring
