#pragma once
// The dialog "開催日、場所": the meeting's first and last day, picked on a month calendar, and its
// venue, written into the header of the working copy on "OK". The two dates are held only as the
// texts of their labels; "OK" reads them back by character position.
#include <QDate>
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

class QCalendarWidget;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace entry {

class fomMonth : public QDialog
{
    Q_OBJECT
public:
    // riderFile: the working copy whose header is edited; headerEdited becomes -1 after "OK".
    fomMonth(const QString &riderFile, std::int16_t &headerEdited, QWidget *parent = nullptr);

    // Label texts: "2024年 4月 7日 " and " 4月 8日 " (month and day right-aligned in two places).
    static QString firstDayText(int year, int month, int day);
    static QString lastDayText(int month, int day);
    static const QString kFirstDayEmpty; // "年  月  日 "
    static const QString kLastDayEmpty;  // "月  日 "

    QCalendarWidget *MonthView1 = nullptr;
    std::array<QLabel *, 2> lblMonth{};
    QLineEdit *txtKaisaiti = nullptr;
    std::array<QPushButton *, 3> cmdMonth{}; // "OK", "ｷｬﾝｾﾙ", "ｸﾘｱ"
    QTimer *Timer1 = nullptr;
    int selectedField() const { return selected_; } // 0 first day, 1 last day, 2 venue

    void LoadEventDate();
    void cmdMonth_Click(int Index);
    void lblMonth_Click(int Index);
    void lblMonth_DblClick(int Index);
    void MonthView1_DatePick(const QDate &StartDate, const QDate &EndDate);
    void MonthView1_FocusTimerStart();
    void Timer1_Timer();
    void txtKaisaiti_GotFocus();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void select(int field);
    void takeDate(const QDate &date);

    QString riderFile_;
    std::int16_t &headerEdited_;
    int selected_ = 0;
};

} // namespace entry
