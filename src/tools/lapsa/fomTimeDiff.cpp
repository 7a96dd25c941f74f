#include "tools/lapsa/fomTimeDiff.h"

#include "platform/FieldValidator.h"
#include "platform/MsgBox.h"
#include "platform/OleColor.h"
#include "platform/TopMost.h"
#include "platform/TwipsPlace.h"
#include "tools/lapsa/TimeDiff.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace timediff {

using platform::Place;

namespace {

// The window's place while the program runs (left and top in twips; 0 = not yet closed once).
int rememberedLeft = 0;
int rememberedTop = 0;

constexpr int kWindowWidth = 6000;
constexpr int kWindowHeight = 3360;

const Place kBoxPlaces[6] = {
    {1800, 240, 450, 330}, {2550, 240, 450, 330}, {3300, 240, 450, 330},
    {1800, 720, 450, 330}, {2550, 720, 450, 330}, {3300, 720, 450, 330},
};
// "時", "分", "秒" after each box.
const Place kUnitPlaces[6] = {
    {2280, 270, 250, 270}, {3030, 270, 250, 270}, {3780, 270, 250, 270},
    {2280, 750, 250, 270}, {3030, 750, 250, 270}, {3780, 750, 250, 270},
};
const Place kStartLabel = {240, 270, 1500, 270};
const Place kGoalLabel = {240, 750, 1500, 270};
const Place kDiffLabel = {240, 1380, 1500, 270};
const Place kDiffBox = {1800, 1200, 3600, 660};
const Place kNote = {240, 1950, 5520, 480};
const Place kCalc = {2520, 2640, 1350, 420};
const Place kExit = {4050, 2640, 1350, 420};

const char *const kUnits[3] = {"時", "分", "秒"};

QLabel *makeLabel(QWidget *parent, const QString &text, const Place &at)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(platform::pixels(at));
    return label;
}

} // namespace

fomTimeDiff::fomTimeDiff(Host host, QWidget *parent) : QDialog(parent), host_(host)
{
    setObjectName(QStringLiteral("fomTimeDiff"));
    setWindowTitle(QStringLiteral("所要時間電卓"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    const QSize designed(platform::twipsToPixels(kWindowWidth),
                         platform::twipsToPixels(kWindowHeight));
    if (host_ == Host::Lapsa) {
        setMinimumSize(designed);
        resize(designed);
    } else {
        setFixedSize(designed);
    }
    buildControls();
    placeAtRememberedPosition();
    if (host_ == Host::ScoringProgram)
        platform::setTopMost(this, true);
    txt_HHMMSS[2]->setText(QStringLiteral("00"));

    tmrDelay = new QTimer(this);
    tmrDelay->setSingleShot(true);
    tmrDelay->setInterval(200);
    connect(tmrDelay, &QTimer::timeout, this, [this] { txt_HHMMSS[0]->setFocus(); });
    tmrDelay->start();
}

void fomTimeDiff::buildControls()
{
    makeLabel(this, QStringLiteral("スタート時刻："), kStartLabel);
    makeLabel(this, QStringLiteral("ゴール時刻："), kGoalLabel);
    makeLabel(this, QStringLiteral("所要時間："), kDiffLabel);
    for (int box = 0; box < 6; ++box) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("txt_HHMMSS_%1").arg(box));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Two digits at most, a full-width one taken as its digit, by every road.
        new platform::DigitsValidator(edit, 2);
        edit->setGeometry(platform::pixels(kBoxPlaces[box]));
        edit->installEventFilter(this);
        txt_HHMMSS[box] = edit;
        makeLabel(this, QString::fromUtf8(kUnits[box % 3]), kUnitPlaces[box]);
    }

    lbl_TimeDiff = new QLabel(this);
    lbl_TimeDiff->setObjectName(QStringLiteral("lbl_TimeDiff"));
    QFont big = font();
    big.setPointSize(24);
    big.setBold(true);
    lbl_TimeDiff->setFont(big);
    lbl_TimeDiff->setAlignment(Qt::AlignCenter);
    lbl_TimeDiff->setFrameShape(QFrame::Box);
    lbl_TimeDiff->setGeometry(platform::pixels(kDiffBox));

    lblNote = makeLabel(
        this, QStringLiteral("※スタート時刻、ゴール時刻は24時間制で入力してください。"), kNote);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setWordWrap(true);
    QPalette notePalette = lblNote->palette();
    notePalette.setColor(QPalette::WindowText,
                         platform::oleColor(host_ == Host::Lapsa ? 0x000000C0u : 0x00000040u));
    lblNote->setPalette(notePalette);

    btn_Calc = new QPushButton(QStringLiteral("計算"), this);
    btn_Calc->setObjectName(QStringLiteral("btn_Calc"));
    btn_Calc->setGeometry(platform::pixels(kCalc));
    btn_Calc->setAutoDefault(false);
    btn_Calc->installEventFilter(this);
    connect(btn_Calc, &QPushButton::clicked, this, &fomTimeDiff::btn_Calc_Click);

    btn_Exit = new QPushButton(
        host_ == Host::Lapsa ? QStringLiteral("終了") : QStringLiteral("閉じる"), this);
    btn_Exit->setObjectName(QStringLiteral("btn_Exit"));
    btn_Exit->setGeometry(platform::pixels(kExit));
    btn_Exit->setAutoDefault(false);
    connect(btn_Exit, &QPushButton::clicked, this, &QWidget::close);
}

void fomTimeDiff::placeAtRememberedPosition()
{
    if (rememberedLeft > 0)
        move(platform::twipsToPixels(rememberedLeft), platform::twipsToPixels(rememberedTop));
}

void fomTimeDiff::closeEvent(QCloseEvent *event)
{
    rememberedLeft = platform::pixelsToTwips(x());
    rememberedTop = platform::pixelsToTwips(y());
    QDialog::closeEvent(event);
}

void fomTimeDiff::focusBox(int box)
{
    txt_HHMMSS[box]->setFocus();
    txt_HHMMSS[box]->selectAll();
}

bool fomTimeDiff::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return QDialog::eventFilter(watched, event);
    // The last box hands Enter on to 計算, where the next Enter computes, as Space does.
    if (watched == btn_Calc) {
        if (!key->isAutoRepeat())
            btn_Calc->click();
        return true;
    }
    for (int box = 0; box < 6; ++box) {
        if (watched != txt_HHMMSS[box])
            continue;
        if (box == 5)
            btn_Calc->setFocus();
        else if (txt_HHMMSS[box + 1]->isVisible())
            focusBox(box + 1);
        return true; // Enter is consumed in every box
    }
    return QDialog::eventFilter(watched, event);
}

void fomTimeDiff::btn_Calc_Click()
{
    QStringList texts;
    for (QLineEdit *edit : txt_HHMMSS)
        texts << edit->text();
    const BoxError error = checkBoxes(texts);
    if (error.box >= 0) {
        platform::msgBox(error.message, platform::MsgButtons::Ok, platform::MsgIcon::Exclamation,
                         QString(), 1, this);
        focusBox(error.box);
        return;
    }
    lbl_TimeDiff->setText(formatDifference(secondsBetween(texts)));
    focusBox(0);
}

} // namespace timediff
