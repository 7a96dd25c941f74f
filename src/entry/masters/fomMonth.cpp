/*
 * Edits a period and a venue in a modal dialog where one of three fields is selected at a time.
 * selected_ steers both the calendar, whose picked day goes into the selected date label, and the
 * clear button, which empties the selected field. The labels are the only store for the dates, so
 * the texts built here and the character positions read on OK must change together. The
 * constructor fills the fields from the file's header; OK reads the header again, replaces the
 * edited values, writes it and closes only if that succeeds.
 */
#include "entry/masters/fomMonth.h"

#include "entry/shared/ByteLimitFilter.h"

#include "common/EventFile.h"
#include "entry/shared/VekManRules.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/OleColor.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace entry {

namespace {

constexpr std::uint32_t kSelected = 0x000000;
constexpr std::uint32_t kOther = 0x800080;
constexpr std::uint32_t kButtonFace = 0x8000000F;

// Pads with a space to two places: 4 gives " 4", 12 gives "12". The fixed width keeps the
// characters after it at the positions where OK reads them.
QString two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char(' '));
}

// A label draws with the Window and WindowText roles, a line edit with Base and Text, so both
// pairs are set and either widget can be passed. A label fills its background only with
// autoFillBackground on.
void paint(QWidget *w, std::uint32_t back)
{
    QPalette p = w->palette();
    const QColor b = platform::oleColor(back);
    const QColor f = platform::oleColor(kButtonFace);
    p.setColor(QPalette::Window, b);
    p.setColor(QPalette::Base, b);
    p.setColor(QPalette::WindowText, f);
    p.setColor(QPalette::Text, f);
    w->setAutoFillBackground(true);
    w->setPalette(p);
}

// The numeric value of characters [from, from + count) of a label (1-based), read leniently.
int valueAt(const QString &text, int from, int count)
{
    return int(rules::textValue(text.mid(from - 1, count)));
}

} // namespace

// The empty texts hold no digits and are shorter than filled ones, so their characters do not line
// up with the positions of a filled date.
const QString fomMonth::kFirstDayEmpty = QStringLiteral("年  月  日 ");
const QString fomMonth::kLastDayEmpty = QStringLiteral("月  日 ");

// With a four-digit year, the year is at characters 1 to 4, the month at 6 and 7 and the day at 9
// and 10. cmdMonth_Click depends on this.
QString fomMonth::firstDayText(int year, int month, int day)
{
    return QString::number(year) + QStringLiteral("年") + two(month) + QStringLiteral("月") +
           two(day) + QStringLiteral("日 ");
}

QString fomMonth::lastDayText(int month, int day)
{
    return two(month) + QStringLiteral("月") + two(day) + QStringLiteral("日 ");
}

fomMonth::fomMonth(const QString &riderFile, std::int16_t &headerEdited, QWidget *parent)
    : QDialog(parent), riderFile_(riderFile), headerEdited_(headerEdited)
{
    setObjectName(QStringLiteral("fomMonth"));
    setWindowTitle(QStringLiteral("開催日、場所"));
    setModal(true);

    // Form_Load.
    MonthView1 = new QCalendarWidget(this);
    MonthView1->setObjectName(QStringLiteral("MonthView1"));
    MonthView1->setGridVisible(true);
    MonthView1->move(platform::twipsToPixels(120), platform::twipsToPixels(120));
    // The size is needed at once, because the frame and the window are laid out from it below.
    MonthView1->adjustSize();

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frameRight"));
    const int frameWidth = platform::twipsToPixels(3600);
    frame->setGeometry(MonthView1->x() + MonthView1->width() + platform::twipsToPixels(100),
                       MonthView1->y(), frameWidth, MonthView1->height());

    QFont dateFont = font();
    dateFont.setBold(true);
    dateFont.setPointSizeF(12);
    const int line = platform::twipsToPixels(400);
    for (int i = 0; i < 2; ++i) {
        auto *l = new QLabel(frame);
        l->setObjectName(QStringLiteral("lblMonth%1").arg(i));
        l->setFont(dateFont);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->installEventFilter(this);
        lblMonth[std::size_t(i)] = l;
    }
    lblMonth[0]->setGeometry(0, 0, frameWidth, line);
    auto *tilde = new QLabel(QStringLiteral("～"), frame);
    tilde->setAlignment(Qt::AlignCenter);
    tilde->setGeometry(0, line, frameWidth, line);
    lblMonth[1]->setGeometry(0, 2 * line, frameWidth, line);
    auto *venueCaption = new QLabel(QStringLiteral("開催地 (半角24字迄)"), frame);
    venueCaption->setGeometry(0, 3 * line + 8, frameWidth, line);
    txtKaisaiti = new QLineEdit(frame);
    txtKaisaiti->setObjectName(QStringLiteral("txtKaisaiti"));
    txtKaisaiti->setGeometry(0, 4 * line + 8, frameWidth, line);
    txtKaisaiti->installEventFilter(this);
    new ByteLimitFilter(txtKaisaiti, 24, true); // txtKaisaiti_KeyPress

    static const char *const captions[3] = {"OK", "ｷｬﾝｾﾙ", "ｸﾘｱ"};
    // Two gaps of 8 pixels separate the three buttons: a frame 240 pixels wide gives (240 - 16) /
    // 3 = 74, with buttons at 0, 82 and 164.
    const int buttonWidth = (frameWidth - 16) / 3;
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(QString::fromUtf8(captions[i]), frame);
        b->setObjectName(QStringLiteral("cmdMonth%1").arg(i));
        b->setAutoDefault(false);
        b->setGeometry(i * (buttonWidth + 8), 5 * line + 24, buttonWidth, line);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdMonth_Click(i); });
        cmdMonth[std::size_t(i)] = b;
    }
    frame->setFixedHeight(std::max(MonthView1->height(), 6 * line + 24));
    setFixedSize(frame->x() + frame->width() + MonthView1->x(),
                 std::max(MonthView1->height(), frame->height()) + 2 * MonthView1->y());

    // The calendar's notifications: a picked date fills the selected date field; any use of the
    // calendar sends the focus back to "ｸﾘｱ" shortly after.
    connect(MonthView1, &QCalendarWidget::clicked, this, [this](QDate d) {
        MonthView1_DatePick(d, d);
        MonthView1_FocusTimerStart();
    });
    connect(MonthView1, &QCalendarWidget::activated, this, [this](QDate d) {
        MonthView1_DatePick(d, d);
        MonthView1_FocusTimerStart();
    });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, &fomMonth::Timer1_Timer);

    // These texts come first because LoadEventDate replaces only what the header supplies.
    lblMonth[0]->setText(kFirstDayEmpty);
    lblMonth[1]->setText(kLastDayEmpty);
    select(0);
    // setSelectedDate emits neither clicked nor activated, so today's date fills no label. A
    // double click on a date label takes it until another day is picked.
    MonthView1->setSelectedDate(QDate::currentDate());
    LoadEventDate();
    Timer1->start();

    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void fomMonth::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    cmdMonth[1]->setFocus(); // Form_Activate
}

void fomMonth::select(int field)
{
    selected_ = field;
    paint(lblMonth[0], field == 0 ? kSelected : kOther);
    paint(lblMonth[1], field == 1 ? kSelected : kOther);
    paint(txtKaisaiti, field == 2 ? kSelected : kOther);
}

// A header that cannot be read is passed over silently here and leaves the fields blank; OK reads
// the file again and does report a failure.
void fomMonth::LoadEventDate()
{
    common::EventHeader header;
    if (!common::readHeader(riderFile_, header))
        return;
    txtKaisaiti->setText(header.Venue);
    // The two dates are tested separately: the first counts as set with a year above 0, the last
    // with a month other than 0. right(4) caps the year at four characters so that month and day
    // keep their places.
    if (header.MeetingYear > 0)
        lblMonth[0]->setText(QString::number(header.MeetingYear).right(4) + QStringLiteral("年") +
                             two(header.MeetingFromMonth) + QStringLiteral("月") +
                             two(header.MeetingFromDay) + QStringLiteral("日 "));
    if (header.MeetingToMonth != 0)
        lblMonth[1]->setText(lastDayText(header.MeetingToMonth, header.MeetingToDay));
}

void fomMonth::lblMonth_Click(int Index)
{
    select(Index);
    cmdMonth[2]->setFocus();
}

// Serves both calendar picks and label double clicks. With the venue selected there is no date
// field to fill, so the date is dropped.
void fomMonth::takeDate(const QDate &date)
{
    if (selected_ == 2 || !date.isValid())
        return;
    if (selected_ == 0)
        lblMonth[0]->setText(firstDayText(date.year(), date.month(), date.day()));
    else
        lblMonth[1]->setText(lastDayText(date.month(), date.day()));
    select(selected_);
}

void fomMonth::lblMonth_DblClick(int Index)
{
    select(Index);
    takeDate(MonthView1->selectedDate());
}

void fomMonth::MonthView1_DatePick(const QDate &StartDate, const QDate &EndDate)
{
    Q_UNUSED(EndDate);
    takeDate(StartDate);
}

void fomMonth::MonthView1_FocusTimerStart()
{
    Timer1->start();
}

// QTimer repeats by default; stopping it here makes each start move the focus just once.
void fomMonth::Timer1_Timer()
{
    Timer1->stop();
    cmdMonth[2]->setFocus();
}

void fomMonth::txtKaisaiti_GotFocus()
{
    select(2);
}

// Focus on a button leaves selected_ unchanged, so the clear button still knows which field to
// empty.
void fomMonth::cmdMonth_Click(int Index)
{
    switch (Index) {
    case 2: // "ｸﾘｱ"
        if (selected_ == 0)
            lblMonth[0]->setText(kFirstDayEmpty);
        else if (selected_ == 1)
            lblMonth[1]->setText(kLastDayEmpty);
        else
            txtKaisaiti->clear();
        return;
    case 1: // "ｷｬﾝｾﾙ"
        reject();
        return;
    default:
        break;
    }
    // "OK": the values back from the label texts, into record 1 of the working copy.
    const QString first = lblMonth[0]->text();
    const QString last = lblMonth[1]->text();
    common::EventHeader header;
    QString error;
    // Reading afresh gives the fields not edited here their values from the file before the header
    // is passed to the write. A failure leaves the dialog open with its texts.
    if (!common::readHeader(riderFile_, header, &error)) {
        platform::msgBox(error, platform::MsgButtons::Ok, platform::MsgIcon::Critical, QString(), 1,
                         this);
        return;
    }
    // From "2024年 4月 7日 " come 2024, 4 and 7, and from " 4月 8日 " come 4 and 8.
    header.MeetingYear = std::int16_t(valueAt(first, 1, 4));
    header.MeetingFromMonth = std::uint8_t(valueAt(first, 6, 2));
    header.MeetingFromDay = std::uint8_t(valueAt(first, 9, 2));
    header.MeetingToMonth = std::uint8_t(valueAt(last, 1, 2));
    header.MeetingToDay = std::uint8_t(valueAt(last, 4, 2));
    header.Venue = txtKaisaiti->text();
    if (!common::writeHeaderView(riderFile_, header, nullptr, &error)) {
        platform::msgBox(error, platform::MsgButtons::Ok, platform::MsgIcon::Critical, QString(), 1,
                         this);
        return;
    }
    // Set only after the write has succeeded, so a cancel or a failed write leaves the caller's
    // variable as it was.
    headerEdited_ = -1;
    accept();
}

// Presses on the date labels are consumed, whichever mouse button made them. The venue's FocusIn
// is passed on, because the line edit needs it for its own focus handling.
bool fomMonth::eventFilter(QObject *watched, QEvent *event)
{
    for (int i = 0; i < 2; ++i) {
        if (watched != lblMonth[std::size_t(i)])
            continue;
        if (event->type() == QEvent::MouseButtonPress) {
            lblMonth_Click(i);
            return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick) {
            lblMonth_DblClick(i);
            return true;
        }
    }
    if (watched == txtKaisaiti && event->type() == QEvent::FocusIn)
        txtKaisaiti_GotFocus();
    return QDialog::eventFilter(watched, event);
}

} // namespace entry
