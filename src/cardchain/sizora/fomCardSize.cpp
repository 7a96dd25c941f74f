/*
 * Runs a fixed-size dialog that takes image paths from a copy-data hook and turns their file sizes
 * into proposed limits. FileSize shows each accepted picture, adds its size to tally_, updates the
 * limit boxes and removes the file. The boxes are the working state: storeLimits checks them and
 * writes them to the settings file, ShowCurrentSettings refills them from it and restarts the
 * tally. A text change in a box enables cmdEnd[2], so code that wants it off must disable it after
 * filling the boxes. The hook holds the window's pointer and ends on close or in the destructor.
 */
#include "cardchain/sizora/fomCardSize.h"

#include "common/widgets/mdlResibu.h"
#include "platform/FieldValidator.h"
#include "platform/MsgBox.h"
#include "platform/TwipsPlace.h"
#include "platform/WindowFrame.h"
#include "platform/messaging.h"
#include "platform/paths.h"
#include "platform/profile.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace sizora {

using platform::Place;
namespace resibu = common::mdlResibu;

namespace {

constexpr int kClientWidth = 10035;
constexpr int kClientHeight = 6540;
// Border and caption around the client area: the layout rules give outer window sizes.
constexpr int kBorderWidth = 90;
constexpr int kBorderHeight = 420;

const Place kFrame = {1815, 525, 7680, 5385};
// Places inside the frame.
const Place kIniWriteSize = {120, 90, 7440, 390};
const Place kShape2 = {1890, 540, 3900, 1260};
const Place kLabel1 = {2040, 600, 1500, 270};
const Place kGetSize = {2040, 900, 3600, 510};
const Place kMsg2 = {1890, 1860, 3900, 270};
const Place kLabel4 = {600, 2190, 1500, 270};
const Place kLabel5 = {3600, 2190, 1500, 270};
const Place kMinBox = {600, 2460, 1500, 570};
const Place kMaxBox = {3600, 2460, 1500, 570};
const Place kLabel2 = {2160, 2580, 600, 390};
const Place kLabel3 = {5160, 2580, 600, 390};
// Left and top only; buildInstructions takes the size from the text. The text starts 870 - 645 =
// 225 right of the panel's edge and 3270 - 3075 = 195 below it, so the 400 added to the panel
// leaves about 175 and 205 on the far sides.
const Place kShape1At = {645, 3075, 0, 0};
const Place kMsgAt = {870, 3270, 0, 0};
// Indexed like kButtonTexts and cmdEnd. cmdEnd_Click switches on the same index, so all of them
// must keep one order.
const Place kButtons[3] = {
    {5610, 4500, 1800, 450}, // "終了"
    {5610, 3300, 1800, 450}, // "決定"
    {5610, 3900, 1800, 450}, // "再設定"
};
constexpr double kBoxPoints = 18;
constexpr double kStoredPoints = 12;
const char *const kButtonTexts[3] = {"終了", "決定", "再設定"};

const char *const kInstructions = "パンチカードをスキャナーに投入し画像サイズを\n"
                                  "取得して下さい。\n"
                                  "\n"
                                  "数回投入して取得したサイズから、トライアルで\n"
                                  "扱う画像の　下限　と　上限　を決定して下さい。\n"
                                  "\n"
                                  "下限設定.以下 又は 上限設定.以上 の画像は\n"
                                  "トライアルで無視するようになります。";

QFont windowFont(double points)
{
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setBold(true);
    f.setPointSizeF(points);
    return f;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const Place &at,
                  double points = 9)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(windowFont(points));
    label->setGeometry(platform::pixels(at));
    return label;
}

// Typing into a limit box takes up to kTypedCharacters characters, each a character code page
// 932 holds (the settings file's). A value the window puts in the box itself (a stored limit, an
// image's size) is shown whole at any length. A character is refused (with a beep) only when it
// would leave the text both longer than kTypedCharacters and longer than it was: a longer text
// may be shortened or changed at its length (in "1231683", one digit selected and "9" typed
// leaves seven characters), never lengthened. Applied to every road (keys, input method, paste,
// drop), so nothing typed gets around it.
constexpr int kTypedCharacters = 5;

// The limit is asked for before textChanged reports the change, so *shown still holds the old
// length then. With a stored "1231683" the limit is max(5, 7) = 7; deleting one character makes it
// 6, and from five characters down it stays at 5.
void limitTyping(QLineEdit *box)
{
    auto *rule = new platform::Cp932Validator(box);
    // The limits are read as the numbers they begin with.
    rule->setNumberCharacters(QLatin1String(platform::kNumberCharacters));
    auto shown = std::make_shared<qsizetype>(box->text().size()); // before the change judged
    QObject::connect(box, &QLineEdit::textChanged, rule,
                     [shown](const QString &text) { *shown = text.size(); });
    rule->setLengthLimit([shown] { return int(std::max<qsizetype>(kTypedCharacters, *shown)); });
}

// The font of `points` made smaller, half a point at a time, until `text` fits `room` pixels.
QFont fontForWidth(double points, const QString &text, int room)
{
    constexpr double kSmallestPoints = 6;
    QFont font = windowFont(points);
    // Stops at 6 points even if the text is still too wide, so a fit is not promised. From 18
    // points that takes at most 24 steps.
    while (points > kSmallestPoints && QFontMetrics(font).horizontalAdvance(text) > room) {
        points -= 0.5;
        font.setPointSizeF(points);
    }
    return font;
}

// The pixels a line edit has for its text: its contents less the room it keeps either side and
// the caret.
int lineEditRoom(const QLineEdit *box)
{
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.rect = box->rect();
    opt.lineWidth =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    const QRect contents = box->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &opt, box)
                               .marginsRemoved(box->textMargins());
    // 2 pixels on each side and 1 for the caret: contents 100 pixels wide leave room for 95.
    constexpr int kEditMargins = 2 * 2 + 1;
    return contents.width() - kEditMargins;
}

void setTextColor(QWidget *w, const QColor &color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    w->setPalette(p);
}

} // namespace

bool isMeasurableImage(const QString &path)
{
    static const QStringList kExtensions = {"jpg", "jpeg", "png", "bmp", "gif", "tif", "tiff"};
    const QFileInfo info(path);
    // isFile() follows links, so the link test is needed to keep out a link to a regular file. The
    // suffix is what follows the last dot, in any letter case: "a.b.JPG" passes, a file named just
    // "jpg" does not. The content is not looked at.
    return !info.isSymLink() && info.isFile() && kExtensions.contains(info.suffix().toLower());
}

fomCardSize::fomCardSize(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fomCardSize"));
    setWindowTitle(QStringLiteral("パンチカード画像サイズ(KB)範囲"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setFont(windowFont(9));
    setFixedSize(platform::twipsToPixels(kClientWidth), platform::twipsToPixels(kClientHeight));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    imgCard = new QLabel(this);
    imgCard->setObjectName(QStringLiteral("imgCard"));
    imgCard->setScaledContents(true);
    imgCard->hide();
    // buildFrame comes first because the other three put their widgets in Frame1. The hook waits
    // until the widgets that FileSize writes to exist.
    buildFrame();
    buildLimitBoxes();
    buildButtons();
    buildInstructions();
    hookCopyData();
    ShowCurrentSettings();
    // Filling the boxes has just enabled this button through textChanged; nothing has been edited
    // yet, so it goes off again.
    cmdEnd[2]->setEnabled(false);
}

fomCardSize::~fomCardSize()
{
    unhookCopyData();
}

void fomCardSize::buildFrame()
{
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setGeometry(platform::pixels(kFrame));

    Shape2 = new QFrame(Frame1);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setStyleSheet(
        QStringLiteral("#Shape2 { border: 1px solid grey; border-radius: 8px; }"));
    Shape2->setGeometry(platform::pixels(kShape2));

    lblIniWriteSize = makeLabel(Frame1, "lblIniWriteSize", QStringLiteral("Label1"), kIniWriteSize,
                                kStoredPoints);
    lblIniWriteSize->setAlignment(Qt::AlignCenter);
    Label1 = makeLabel(Frame1, "Label1", QStringLiteral("画像サイズ"), kLabel1);
    lblGetSize = makeLabel(Frame1, "lblGetSize", QStringLiteral("0"), kGetSize, 18);
    lblGetSize->setAlignment(Qt::AlignCenter);
    setTextColor(lblGetSize, Qt::red);
    lblMsg2 = makeLabel(Frame1, "lblMsg2", QString(10, QLatin1Char(' ')), kMsg2);
    lblMsg2->setAlignment(Qt::AlignCenter);
}

void fomCardSize::buildLimitBoxes()
{
    Label4 = makeLabel(Frame1, "Label4", QStringLiteral("下限設定"), kLabel4);
    Label5 = makeLabel(Frame1, "Label5", QStringLiteral("上限設定"), kLabel5);
    Label2 = makeLabel(Frame1, "Label2", QStringLiteral("KB"), kLabel2, 14.25);
    Label3 = makeLabel(Frame1, "Label3", QStringLiteral("KB"), kLabel3, 14.25);
    const Place places[2] = {kMinBox, kMaxBox};
    const char *names[2] = {"txtMinSize", "txtMaxSize"};
    const char *texts[2] = {"Text1", "Text2"};
    QLineEdit *boxes[2] = {};
    for (int i = 0; i < 2; ++i) {
        // The first text is set before any slot is connected, so it does not reach the slot below.
        // That slot uses cmdEnd[2], which is null until buildButtons has run; the boxes must not
        // change before then.
        auto *box = new QLineEdit(QString::fromLatin1(texts[i]), Frame1);
        box->setObjectName(QString::fromLatin1(names[i]));
        box->setFont(windowFont(kBoxPoints));
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->setGeometry(platform::pixels(places[i]));
        limitTyping(box);
        box->installEventFilter(this);
        // A long value is shown whole: the font gets smaller until it fits the box.
        connect(box, &QLineEdit::textChanged, this, [this, box](const QString &text) {
            box->setFont(fontForWidth(kBoxPoints, text, lineEditRoom(box)));
            cmdEnd[2]->setEnabled(true);
        });
        boxes[i] = box;
    }
    txtMinSize = boxes[0];
    txtMaxSize = boxes[1];
}

void fomCardSize::buildButtons()
{
    for (int i = 0; i < 3; ++i) {
        auto *button = new QPushButton(QString::fromUtf8(kButtonTexts[i]), Frame1);
        button->setObjectName(QStringLiteral("cmdEnd_%1").arg(i));
        button->setFont(windowFont(12));
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a limit
        // box would then click one of them.
        button->setAutoDefault(false);
        button->setGeometry(platform::pixels(kButtons[i]));
        connect(button, &QPushButton::clicked, this, [this, i] { cmdEnd_Click(i); });
        cmdEnd[i] = button;
    }
}

void fomCardSize::buildInstructions()
{
    Shape1 = new QFrame(Frame1);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setAutoFillBackground(true);
    QPalette dark = Shape1->palette();
    dark.setColor(QPalette::Window, QColor(64, 64, 64));
    Shape1->setPalette(dark);

    lblMsg = makeLabel(Frame1, "lblMsg", QString::fromUtf8(kInstructions), kMsgAt);
    setTextColor(lblMsg, QColor(224, 224, 224));
    lblMsg->adjustSize(); // sized to its text
    const QRect text = lblMsg->geometry();
    const int grow = platform::twipsToPixels(400);
    Shape1->setGeometry(platform::twipsToPixels(kShape1At.left),
                        platform::twipsToPixels(kShape1At.top), text.width() + grow,
                        text.height() + grow);
    lblMsg->raise();
}

void fomCardSize::hookCopyData()
{
    auto *registration = platform::messaging::WindowRegistration::attach(this, "fomCardSize");
    // Without a valid registration the window still works through its buttons but receives no
    // images, and hooked_ stays false so that nothing is undone later.
    if (!registration || !registration->isValid())
        return;
    resibu::HookedHwnd = registration->handle();
    // The lambda keeps this window's pointer, so unhookCopyData must clear it before the window is
    // destroyed. A message without text is ignored, and the answer is 0 in either case.
    resibu::SetCopyDataReceiver([this](const platform::messaging::Message &message) {
        if (const auto text = resibu::CopyDataText(message))
            FileSize(QString::fromStdString(*text));
        // Every image path is taken: the window shows it at once.
        return std::int64_t(0);
    });
    resibu::HookWindow();
    hooked_ = true;
}

void fomCardSize::unhookCopyData()
{
    // Reached on close and again from the destructor; the flag lets only the first call act. Only
    // the constructor hooks, so a window closed and shown again stays unhooked.
    if (!hooked_)
        return;
    resibu::UnhookWindow();
    resibu::SetCopyDataReceiver({});
    hooked_ = false;
}

QString fomCardSize::settingsFile() const
{
    return QString::fromStdString(
        platform::paths::findNoCase(platform::paths::programFolder(), "Pk98setUp.ini"));
}

void fomCardSize::ShowCurrentSettings()
{
    const std::string file = settingsFile().toStdString();
    const QString lower =
        plainNumber(QString::fromStdString(resibu::GetIniString("Scanner", "FileSizeMin", file)));
    const QString upper =
        plainNumber(QString::fromStdString(resibu::GetIniString("Scanner", "FileSizeMax", file)));
    showStoredLimits(storedLimitsText(lower, upper));
    putValue(txtMinSize, lower);
    putValue(txtMaxSize, upper);
    tally_.reset();
}

void fomCardSize::putValue(QLineEdit *box, const QString &text)
{
    // setText is not refused by a validator, so the typing limit does not stop a long value.
    // textChanged still follows when the text differs, and with it the fitted font.
    box->setText(text);
}

void fomCardSize::showStoredLimits(const QString &text)
{
    // Long limits are shown whole on the label's one line.
    lblIniWriteSize->setFont(fontForWidth(kStoredPoints, text, lblIniWriteSize->width()));
    lblIniWriteSize->setText(text);
}

void fomCardSize::setOuterSize(int widthTwips, int heightTwips)
{
    setFixedSize(platform::twipsToPixels(widthTwips - kBorderWidth),
                 platform::twipsToPixels(heightTwips - kBorderHeight));
}

WindowRoom fomCardSize::roomOnScreen()
{
    const QScreen *screen = this->screen();
    if (!screen)
        return {};
    // The real frame is taken off and the nominal border added, because setOuterSize subtracts
    // that same border. A window given all this room ends, apart from rounding, with a client area
    // of the work area less its real frame.
    const QSize work = screen->availableGeometry().size() - platform::windowFrameExtra(this);
    return {platform::pixelsToTwips(work.width()) + kBorderWidth,
            platform::pixelsToTwips(work.height()) + kBorderHeight};
}

void fomCardSize::showPicture(const QString &path)
{
    imgCard->hide();
    QImageReader reader(path);
    const QImage picture = reader.read();
    // A file that cannot be decoded leaves the previous pixmap in place, so the last good picture
    // is laid out and shown again. FileSize still counts the new file's size.
    if (!picture.isNull())
        imgCard->setPixmap(QPixmap::fromImage(picture));
    fitPicture();
    imgCard->show();
}

void fomCardSize::fitPicture()
{
    const QPixmap shown = imgCard->pixmap();
    if (shown.isNull())
        return;
    // The left edge is read from the live frame, since an earlier pass may have moved it; the
    // other three values stay as in kFrame.
    const FrameGeometry frame{platform::pixelsToTwips(Frame1->x()), kFrame.top, kFrame.width,
                              kFrame.height};
    const PictureLayout at = layoutPicture(shown.width(), shown.height(), frame, roomOnScreen());
    imgCard->setGeometry(platform::pixels({at.left, at.top, at.width, at.height}));
    Frame1->move(platform::twipsToPixels(at.frameLeft), Frame1->y());
    // Zero from layoutPicture keeps the present size. The border is added because setOuterSize
    // takes it off: 10035 becomes 10125 and then 10035 again.
    const int outerWidth =
        at.windowWidth ? at.windowWidth : platform::pixelsToTwips(width()) + kBorderWidth;
    const int outerHeight =
        at.windowHeight ? at.windowHeight : platform::pixelsToTwips(height()) + kBorderHeight;
    setOuterSize(outerWidth, outerHeight);
    platform::keepInWorkArea(this);
    // The room depends on the window's frame, so the layout can run again through this callback. A
    // pass must therefore work from the current pixmap and positions, not from values saved
    // earlier.
    platform::fitAgainWhenFramed(this, [this] { fitPicture(); });
}

bool fomCardSize::FileSize(const QString &PictureNM)
{
    // Checked before anything else, since a file that gets past here is up for removal at the end.
    if (!isMeasurableImage(PictureNM))
        return false;
    showPicture(PictureNM);
    // A KB is 1000 bytes here and the remainder is dropped: 123999 bytes give 123, and 999 give 0.
    const int sizeKb = int(QFileInfo(PictureNM).size() / 1000);
    const QString average = tally_.add(sizeKb);
    // An empty text leaves the last message standing. adjustSize makes the label as wide as its
    // text, so it has to be centred anew: in a frame 512 pixels wide, a 100-pixel label starts at
    // 256 - 50 = 206.
    if (!average.isEmpty()) {
        lblMsg2->setText(average);
        lblMsg2->adjustSize();
        lblMsg2->move(Frame1->width() / 2 - lblMsg2->width() / 2, lblMsg2->y());
    }
    lblGetSize->setText(QString::number(sizeKb) + QStringLiteral("KB"));
    // The proposal starts from what the boxes hold now, including typed values that have not been
    // stored.
    const Proposal proposal = proposeLimits(txtMinSize->text(), txtMaxSize->text(), sizeKb);
    // Setting an equal text would still move the caret and drop the selection of someone typing,
    // so only a changed limit is put in.
    if (proposal.lower != txtMinSize->text())
        putValue(txtMinSize, proposal.lower);
    if (proposal.upper != txtMaxSize->text())
        putValue(txtMaxSize, proposal.upper);
    // Comes last because both the picture and the size are read from the file.
    QFile::remove(PictureNM);
    return true;
}

void fomCardSize::storeLimits()
{
    const QString lower = txtMinSize->text().trimmed();
    const QString upper = txtMaxSize->text().trimmed();
    // Only limits the dispatcher applies as they are shown are stored: not one it would replace
    // by its default, nor a pair between which it would take no image at all.
    if (const QString why = limitsRefusal(lower, upper); !why.isEmpty()) {
        platform::msgBox(why, platform::MsgButtons::Ok, platform::MsgIcon::Exclamation,
                         QStringLiteral("画像サイズ"), 1, this);
        return;
    }
    const std::string file = settingsFile().toStdString();
    std::string why;
    // The && skips the upper limit when the lower one could not be written, so the message
    // concerns the write that failed.
    const bool written = platform::profile::putString(file, "Scanner", "FileSizeMin",
                                                      limitSetting(lower).toStdString(), &why) &&
                         platform::profile::putString(file, "Scanner", "FileSizeMax",
                                                      limitSetting(upper).toStdString(), &why);
    if (!written) {
        platform::msgBox(QStringLiteral("設定ファイルに書き込めません。\r\n") + settingsFile() +
                             QStringLiteral("\r\n") + QString::fromStdString(why),
                         platform::MsgButtons::Ok, platform::MsgIcon::Exclamation,
                         QStringLiteral("画像サイズ"), 1, this);
        return;
    }
    const QString stored = limitsText(lower, upper);
    showStoredLimits(QStringLiteral("設定済サイズ　　　") + stored);
    // The boxes now agree with the file, so there is nothing to go back to until the next change.
    cmdEnd[2]->setEnabled(false);
    platform::msgBox(stored + QStringLiteral("\r\nに設定しました。"), platform::MsgButtons::Ok,
                     platform::MsgIcon::Information, QStringLiteral("画像サイズ"), 1, this);
}

void fomCardSize::cmdEnd_Click(int index)
{
    switch (index) {
    case 1:
        storeLimits();
        break;
    case 2:
        // Reloading can enable the button again through the boxes, so the button is disabled last.
        // The message is cleared because the tally behind it has been reset.
        ShowCurrentSettings();
        lblMsg2->clear();
        cmdEnd[2]->setEnabled(false);
        break;
    default:
        close();
        break;
    }
}

bool fomCardSize::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && (watched == txtMinSize || watched == txtMaxSize)) {
        auto *box = static_cast<QLineEdit *>(watched);
        // Selecting right away is undone by the click that gave the focus.
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
    return QDialog::eventFilter(watched, event);
}

void fomCardSize::closeEvent(QCloseEvent *event)
{
    // The object can outlive its closing, and a path arriving then would still have its file
    // measured and removed, so the hook goes now and not only in the destructor.
    unhookCopyData();
    QDialog::closeEvent(event);
}

} // namespace sizora
