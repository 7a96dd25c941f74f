#pragma once
// "所要時間電卓": the time a rider spent on course, from a start and a goal time of one day.
// The scoring program carries the window kept on top with a "閉じる" button; the program Lapsa
// shows it on its own, sizable, with an exit button "終了" that ends the program.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace timediff {

class fomTimeDiff : public QDialog
{
    Q_OBJECT
public:
    enum class Host { ScoringProgram, Lapsa };

    explicit fomTimeDiff(Host host, QWidget *parent = nullptr);

    // Start hour, minute, second, goal hour, minute, second.
    QLineEdit *txt_HHMMSS[6] = {};
    QLabel *lbl_TimeDiff = nullptr;
    QLabel *lblNote = nullptr;
    QPushButton *btn_Calc = nullptr;
    QPushButton *btn_Exit = nullptr;
    QTimer *tmrDelay = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void placeAtRememberedPosition();
    void focusBox(int box);
    void btn_Calc_Click();

    Host host_;
};

} // namespace timediff
