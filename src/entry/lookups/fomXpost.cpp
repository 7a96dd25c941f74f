/*
 * Shows the dictionary's hits for a postal code or an address and writes the chosen one into two
 * line edits of the caller. SetControl comes first, then Search, which blocks until the dialog
 * closes; a timer fetches the hits once the event loop runs. The outcome travels through the
 * shared state: Cansel is 0 after OK and -1 after a cancel, and EntKenName carries the prefecture.
 * PostalLookup::Lookup also creates the dialog without showing it, to use its search control and
 * PostKen. The last place is kept for the next dialog.
 */
#include "entry/lookups/fomXpost.h"

#include "entry/lookups/PostalRules.h"
#include "entry/shared/SettingsWrite.h"
#include "entry/shared/VekManRules.h"

#include "common/mdlTryal.h"
#include "common/widgets/mdlResibu.h"
#include "controls/adrola/Us6PostZip.h"
#include "platform/Grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace entry {

namespace {

QRect pixelRect(const QRect &twips)
{
    return QRect(platform::twipsToPixels(twips.left()), platform::twipsToPixels(twips.top()),
                 platform::twipsToPixels(twips.width()), platform::twipsToPixels(twips.height()));
}

QFont buttonFont()
{
    QFont f(QStringLiteral("IPAGothic"));
    f.setPointSizeF(11.25);
    return f;
}

// The digits of a postal box, as typed.
QString postalBoxText(const QLineEdit *box)
{
    return box->displayText().replace(QLatin1Char(' '), QLatin1Char('_'));
}

} // namespace

// One rectangle shared by all instances while the program runs, in twips and with the outer size.
// Its width is 0 until a dialog has recorded its place, which placeAtStart tests for.
QRect &fomXpost::LastRect()
{
    static QRect rect;
    return rect;
}

fomXpost::fomXpost(QWidget *mainWindow, const QWidget *kenmei, VekState &state)
    : QDialog(mainWindow, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), st(state)
{
    setObjectName(QStringLiteral("fomXpost"));
    setWindowTitle(QStringLiteral(" 郵便番号検索"));
    build();
    // Presetting the cancel value leaves cmdOk_Click as the place that reports success.
    st.Cansel = -1;
    const QString stored = QString::fromStdString(common::mdlResibu::GetIniString(
        "OtherSet", "PostKenADD", common::mdlTryal::settingsFilePath().toStdString()));
    PostKen = std::uint8_t(rules::textValue(stored));
    // The connected signal is clicked, which setChecked does not emit, so loading the option does
    // not write it back to the settings.
    chkKenAdd->setChecked(PostKen != 0);
    placeAtStart(mainWindow, kenmei);
}

fomXpost::~fomXpost()
{
    qApp->removeEventFilter(this);
    // A dialog that was never shown does not pass through done, so its place is recorded here.
    rememberPlace();
}

void fomXpost::build()
{
    Us6PostZip1 = new adrola::Us6PostZip(this);
    Us6PostZip1->setObjectName(QStringLiteral("Us6PostZip1"));
    Us6PostZip1->setFontSize(10.5f);
    Us6PostZip1->setBorderStyle(0);
    chkKenAdd = new QCheckBox(QStringLiteral("県名を付加"), this);
    chkKenAdd->setObjectName(QStringLiteral("chkKenAdd"));
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdNO = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdNO->setObjectName(QStringLiteral("cmdNO"));
    for (QPushButton *b : {cmdOk, cmdNO}) {
        b->setFont(buttonFont());
        b->setAutoDefault(false);
    }
    connect(cmdOk, &QPushButton::clicked, this, &fomXpost::cmdOk_Click);
    connect(cmdNO, &QPushButton::clicked, this, &fomXpost::cmdNO_Click);
    connect(chkKenAdd, &QCheckBox::clicked, this, &fomXpost::chkKenAdd_Click);
    connect(Us6PostZip1, &adrola::Us6PostZip::DblClick, this, &fomXpost::cmdOk_Click);
    connect(Us6PostZip1, &adrola::Us6PostZip::KeyDown, this, [this](short *KeyCode, short *) {
        if (*KeyCode == 13)
            cmdOk_Click();
    });
    // The dialog sees the keys before its controls: Esc and F12 cancel wherever the focus is.
    qApp->installEventFilter(this);
    Timer1.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, &fomXpost::Timer1_Timer);
}

void fomXpost::placeAtStart(QWidget *mainWindow, const QWidget *kenmei)
{
    QRect r = LastRect();
    if (r.width() == 0) {
        // For the first opening the dialog starts at the right edge of the given button and a
        // third of its own height above the button's top, which is 1445 of 4335 twips.
        const int h = postal::kXpostHeight;
        const QRect button = kenmei ? kenmei->geometry() : QRect();
        const QPoint main = mainWindow ? mainWindow->pos() : QPoint();
        r = QRect(platform::pixelsToTwips(button.left() + main.x() + button.width()),
                  platform::pixelsToTwips(button.top() + main.y()) - h / 3, postal::kXpostWidth, h);
    }
    // r holds the outer size and resize wants the inner one, so frame and caption come off: 6310
    // by 4335 becomes 6190 by 3945 twips. A negative top is raised to 0, which keeps the caption
    // within reach.
    move(platform::twipsToPixels(r.left()), platform::twipsToPixels(std::max(0, r.top())));
    resize(platform::twipsToPixels(r.width() - postal::kXpostFrameWidth),
           platform::twipsToPixels(r.height() - postal::kXpostFrameHeight));
}

void fomXpost::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    // xpostPlaces works with the outer size, so the shares of frame and caption are added back
    // first.
    const int width = platform::pixelsToTwips(this->width()) + postal::kXpostFrameWidth;
    const int height = platform::pixelsToTwips(this->height()) + postal::kXpostFrameHeight;
    const postal::XpostPlaces p = postal::xpostPlaces(width, height);
    // An outer width of 900 comes back as 1000; the dialog is then widened, and nothing is placed
    // at the narrow size.
    if (p.width != width) {
        resize(platform::twipsToPixels(p.width - postal::kXpostFrameWidth), this->height());
        return;
    }
    Us6PostZip1->setGeometry(pixelRect(p.lookup));
    chkKenAdd->setGeometry(pixelRect(p.check));
    cmdOk->setGeometry(pixelRect(p.ok));
    cmdNO->setGeometry(pixelRect(p.cancel));
}

bool fomXpost::eventFilter(QObject *watched, QEvent *event)
{
    // The application-wide filter sees the events of other windows too, so keys for widgets
    // outside this dialog have to pass untouched.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_F12) {
            cmdNO_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The boxes remain the caller's and must live until the dialog closes, when done clears the
// pointers.
void fomXpost::SetControl(QLineEdit *PostBox, QLineEdit *AddressBox)
{
    txtPostNo = PostBox;
    TxtAddres = AddressBox;
    Us6PostZip1->setPostNo(postalBoxText(PostBox));
    Us6PostZip1->setAddRess(AddressBox->text());
    Us6PostZip1->setDicPath(st.ProgramFolder);
}

void fomXpost::Search(bool AddressMode)
{
    SearchAddress = AddressMode ? -1 : 0;
    // The timer has to start before exec, which does not return until the dialog closes; its event
    // loop then fires Timer1_Timer, which runs the search once.
    Timer1.start(1);
    exec();
}

void fomXpost::Timer1_Timer()
{
    Timer1.stop();
    Us6PostZip1->Search(SearchAddress != 0);
}

void fomXpost::chkKenAdd_Click()
{
    // A value the file cannot take is not kept: the box shows what the file holds.
    const int wanted = chkKenAdd->isChecked() ? 1 : 0;
    // The check box has already flipped when the click arrives, while PostKen still holds the old
    // value; a failed write goes back to that.
    if (!putOtherSetting(QStringLiteral("PostKenADD"), QString::number(wanted), this)) {
        const QSignalBlocker quiet(chkKenAdd);
        chkKenAdd->setChecked(PostKen != 0);
        return;
    }
    PostKen = wanted;
}

void fomXpost::cmdOk_Click()
{
    st.Cansel = 0;
    adrola::Us6PostZip *zip = Us6PostZip1;
    // With no hits, or with no boxes set, OK closes the dialog and writes nothing.
    if (zip->HitCount() != 0 && TxtAddres && txtPostNo) {
        st.EntKenName = zip->GetKenName();
        // The last argument asks for the catch-all district to be selected for overtyping, which
        // Lookup does not do for a single hit.
        const postal::ComposedAddress a =
            postal::composeAddress(zip->GetKenName(), zip->GetCityName(), zip->GetBantiName(),
                                   zip->GetModAddress(), PostKen == 1, true);
        TxtAddres->setText(a.text);
        TxtAddres->setSelection(a.selStart, a.selLength);
        txtPostNo->setText(zip->GetPostNo());
    }
    // accept ends in done, which clears both pointers, so the boxes have to be written before it.
    accept();
}

void fomXpost::cmdNO_Click()
{
    st.Cansel = -1;
    reject();
}

// accept and reject both lead here, so the place is recorded and the pointers are dropped
// whichever way the dialog closes.
void fomXpost::done(int r)
{
    // Closing the window by its frame is a cancel as well: Cansel stays -1 from loading.
    rememberPlace();
    txtPostNo = nullptr;
    TxtAddres = nullptr;
    QDialog::done(r);
}

void fomXpost::rememberPlace()
{
    // Adds back the shares that placeAtStart takes off; without them the dialog would shrink at
    // each reopening.
    LastRect() = QRect(platform::pixelsToTwips(x()), platform::pixelsToTwips(y()),
                       platform::pixelsToTwips(width()) + postal::kXpostFrameWidth,
                       platform::pixelsToTwips(height()) + postal::kXpostFrameHeight);
}

} // namespace entry
