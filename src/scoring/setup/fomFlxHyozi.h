#pragma once
// The score-card display settings "PK98 ラップ、セクション数の表示設定": how many laps and
// sections the score card shows, its two scales, whether its font follows them, its font and
// penalty-mark colour and the colours of its header. Every change shows at once on the card
// behind the dialog; OK stores the settings in the open event file's display block, every other
// way out puts back what the file holds. Another file's settings can be taken over.
#include "scoring/CompetitionState.h"
#include "scoring/ScoreCardLayout.h"
#include "scoring/mdlTryalFlx.h"

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform {
class UpDown;
}

namespace scoring {

class fomFlxHyozi : public QDialog
{
    Q_OBJECT
public:
    struct Hooks
    {
        // Fits the main window around the score card (after OK).
        std::function<void()> meWidthRset;
    };

    fomFlxHyozi(CompetitionState &mdl, ScoreCardGrids card, Hooks hooks, QWidget *parent);

    // The settings the controls and working values hold.
    ScoreCardSettings CollectSettings() const;

    QGroupBox *frmLapSec = nullptr;
    std::array<QLineEdit *, 2> txtLapSec{}; // 0 laps, 1 sections
    std::array<platform::UpDown *, 2> updLapSec{};
    QLabel *lblLapMsg = nullptr;
    QLabel *lblSecMsg = nullptr;
    QCheckBox *chcLap = nullptr;
    QCheckBox *chcSEc = nullptr;
    QGroupBox *frmSelSize = nullptr;
    std::array<QLineEdit *, 2> txtSelSize{}; // 0 horizontal, 1 vertical
    std::array<platform::UpDown *, 2> updSelSize{};
    std::array<QRadioButton *, 2> optFontSize{}; // 0 fixed, 1 linked
    std::array<QPushButton *, 3> CmdFont{};      // 0 font, 1 header text, 2 header background
    std::array<QLabel *, 3> lblSelColor{};
    QGroupBox *frmSelColor = nullptr;
    // 0 キャンセル, 1 OK, 2 初期に戻す, 3 元に戻す, 4 設定を流用
    std::array<QPushButton *, 5> cmdEnd{};

    // Every way out but OK: what the file holds (or the defaults) goes back on the card.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLapSecFrame();
    void buildSizeFrame();
    void buildFontAndColours();
    void buildButtons();
    void Form_Load();
    void showSettings(const ScoreCardSettings &s);
    void showColourSamples();
    void setFixedSizeCaption();
    void upDownChanged(QLineEdit *box, int value);
    void layOutCard();
    bool fileHoldsSettings();
    bool loadStored(ScoreCardSettings &s, const QString &path = {});
    void cmdEnd_Click(int index);
    void cancelChanges();
    bool storeSettings();
    void resetToDefaults();
    void undoChanges();
    void TakeOverSettings();
    void CmdFont_Click(int index);
    void chooseCardFont();
    void chooseHeaderColour(int index);

    CompetitionState &mdl_;
    ScoreCardGrids card_;
    Hooks hooks_;
    std::uint8_t loading_ = 0;
    std::uint8_t showAllSections_ = 0;
    std::uint8_t showAllLaps_ = 0;
    std::int16_t fontLinked_ = -1;
    std::uint8_t fixedFontSize_ = 10;
};

} // namespace scoring
