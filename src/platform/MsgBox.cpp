#include "MsgBox.h"

#include "FocusKeptAway.h"
#include "QtText.h"
#include "messaging.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLayout>
#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

namespace platform {
namespace {

MsgBoxResponder &responder()
{
    static MsgBoxResponder r;
    return r;
}

MsgBoxFocus &boxFocus()
{
    static MsgBoxFocus focus = MsgBoxFocus::Take;
    return focus;
}

std::function<void(QWidget *)> &placement()
{
    static std::function<void(QWidget *)> place;
    return place;
}

// Tab and Shift+Tab walk the box's buttons in the order they stand in. The toolkit's row of
// buttons hands its focus to its first button and stands in the focus chain between two of them:
// Tab from the button before it went back to the first button, and the buttons after it were
// never reached (the third of 再試行 無視 中止).
void chainButtons(QMessageBox &box)
{
    auto *row = box.findChild<QDialogButtonBox *>();
    if (!row || !row->layout())
        return;
    row->setFocusProxy(nullptr);
    QWidget *previous = nullptr;
    for (int i = 0; i < row->layout()->count(); ++i) {
        auto *button = qobject_cast<QAbstractButton *>(row->layout()->itemAt(i)->widget());
        if (!button)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, button);
        previous = button;
    }
}

// A box that the program's placement moves as it comes up: after Qt has sized it and placed it
// over its window, before it maps (the window manager takes the place from its size hints then).
// Its buttons are chained for Tab as they stand (chainButtons).
class PlacedBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        if (!event->spontaneous())
            chainButtons(*this);
        if (placement() && !event->spontaneous())
            placement()(this);
    }
};

QPointer<QWidget> &mainWindow()
{
    static QPointer<QWidget> w;
    return w;
}

bool onScreen(const QWidget *w)
{
    return w && w->isVisible() && !w->isMinimized();
}

// The window a box shown without a parent belongs to (see msgBox); none when the program shows
// no window yet.
QWidget *ownerOfParentlessBox()
{
    if (QWidget *modal = QApplication::activeModalWidget(); onScreen(modal))
        return modal;
    if (QWidget *active = QApplication::activeWindow(); onScreen(active))
        return active;
    QWidget *main = mainWindow();
    return onScreen(main) ? main->window() : nullptr;
}

// After a box that held the keys is answered: the modal window still up takes them, else the
// window the box belonged to.
void giveKeysBack(QWidget *owner)
{
    QWidget *to = QApplication::activeModalWidget();
    if (!onScreen(to))
        to = owner ? owner->window() : nullptr;
    if (onScreen(to))
        to->activateWindow();
}

std::function<void()> &beepHook()
{
    static std::function<void()> h;
    return h;
}

std::vector<std::pair<QMessageBox::StandardButton, MsgResult>> buttonsOf(MsgButtons b)
{
    using SB = QMessageBox::StandardButton;
    switch (b) {
    case MsgButtons::Ok:
        return {{SB::Ok, MsgResult::Ok}};
    case MsgButtons::OkCancel:
        return {{SB::Ok, MsgResult::Ok}, {SB::Cancel, MsgResult::Cancel}};
    case MsgButtons::AbortRetryIgnore:
        return {{SB::Abort, MsgResult::Abort},
                {SB::Retry, MsgResult::Retry},
                {SB::Ignore, MsgResult::Ignore}};
    case MsgButtons::YesNoCancel:
        return {
            {SB::Yes, MsgResult::Yes}, {SB::No, MsgResult::No}, {SB::Cancel, MsgResult::Cancel}};
    case MsgButtons::YesNo:
        return {{SB::Yes, MsgResult::Yes}, {SB::No, MsgResult::No}};
    case MsgButtons::RetryCancel:
        return {{SB::Retry, MsgResult::Retry}, {SB::Cancel, MsgResult::Cancel}};
    }
    return {{SB::Ok, MsgResult::Ok}};
}

// The answer of a box whose default button was pressed.
MsgResult defaultAnswer(const MsgBoxRequest &request)
{
    const auto buttons = buttonsOf(request.buttons);
    int idx = request.defaultButton - 1;
    if (idx < 0 || idx >= static_cast<int>(buttons.size()))
        idx = 0;
    return buttons[static_cast<std::size_t>(idx)].second;
}

// Boxes of a program started by a test: written to standard error, answered by default.
bool echoToStderr()
{
    return !qEnvironmentVariableIsEmpty("TRIAL_MSGBOX_STDERR");
}

// A program started by a test can be told to answer a box as an operator would, later and with
// a button of the test's choice: the environment variable TRIAL_MSGBOX_ANSWER holds lines
// "<title>|<milliseconds>|<button>" (button: ok, cancel, abort, retry, ignore, yes or no). A box
// of a title named there is shown for real, modal as ever, and that button is pressed the given
// time after it shows (the default button when the box has no such button); with
// TRIAL_MSGBOX_STDERR set it is written to standard error as well, when it shows. In place of the
// milliseconds, "@<path>" presses the button once a file exists at path.
struct PlannedAnswer
{
    int delayMs = 0;
    QString releaseFile; // pressed once this file exists (when not empty)
    MsgResult result = MsgResult::Ok;
};

std::optional<PlannedAnswer> plannedAnswer(const MsgBoxRequest &request)
{
    static const QList<std::pair<QString, MsgResult>> kNames = {
        {QStringLiteral("ok"), MsgResult::Ok},
        {QStringLiteral("cancel"), MsgResult::Cancel},
        {QStringLiteral("abort"), MsgResult::Abort},
        {QStringLiteral("retry"), MsgResult::Retry},
        {QStringLiteral("ignore"), MsgResult::Ignore},
        {QStringLiteral("yes"), MsgResult::Yes},
        {QStringLiteral("no"), MsgResult::No}};
    const QString rules = qEnvironmentVariable("TRIAL_MSGBOX_ANSWER");
    for (const QString &line : rules.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char('|'));
        if (parts.size() != 3 || parts.at(0) != request.title)
            continue;
        bool ok = false;
        const QString when = parts.at(1);
        const bool onFile = when.startsWith(QLatin1Char('@')) && when.size() > 1;
        const int delay = onFile ? 0 : when.toInt(&ok);
        for (const auto &[name, result] : kNames)
            if ((onFile || (ok && delay >= 0)) &&
                parts.at(2).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return PlannedAnswer{delay, onFile ? when.mid(1) : QString(), result};
    }
    return std::nullopt;
}

void writeEcho(const MsgBoxRequest &request);

// A run of text the box cannot break (a path, a file name without blanks) that is wider than
// this is given a break opportunity after each of its characters: the box breaks it at its edge
// instead of cutting it there. Narrower runs keep their lines as they are.
constexpr int kLongestUnbrokenRunPx = 240;
const QChar kZeroWidthSpace(0x200B);

QString breakableText(const QString &text, const QFontMetrics &fm)
{
    // A text that holds the mark itself is shown as it is: what is copied from the box could not
    // be told from it (CopiedTextMender).
    if (text.contains(kZeroWidthSpace))
        return text;
    QString out;
    out.reserve(text.size());
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
    qsizetype from = 0;
    while (from < text.size()) {
        lines.setPosition(from);
        qsizetype to = lines.toNextBoundary();
        if (to < 0)
            to = text.size();
        const QString run = text.mid(from, to - from);
        if (fm.horizontalAdvance(run) <= kLongestUnbrokenRunPx) {
            out += run;
        } else {
            QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, run);
            qsizetype at = 0;
            for (qsizetype next = characters.toNextBoundary(); next > 0;
                 next = characters.toNextBoundary()) {
                out += run.mid(at, next - at);
                if (next < run.size() && !run.at(next).isSpace())
                    out += kZeroWidthSpace;
                at = next;
            }
        }
        from = to;
    }
    return out;
}

// Whether the text of the clipboard or the mouse selection was put there by this program. What
// another program holds is not read: that would wait on it. A clipboard kept within the program
// (no window system) names no owner.
bool heldHere(QClipboard::Mode mode)
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if (mode == QClipboard::Selection ? clipboard->ownsSelection() : clipboard->ownsClipboard())
        return true;
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

// The box breaks a long run of text at its edge by break opportunities the message does not hold
// (breakableText). What the operator copies from the box, by the keys, its context menu or the
// mouse selection, is given back as the message's own text: the breaks come out again.
class CopiedTextMender : public QObject
{
public:
    explicit CopiedTextMender(QString shown) : shown_(std::move(shown))
    {
        // Queued: the box's label is still handing its text over when the signal comes.
        connect(QGuiApplication::clipboard(), &QClipboard::changed, this, &CopiedTextMender::mend,
                Qt::QueuedConnection);
    }
    // Mends at once what the box handed over just before it closed (the queued calls then never
    // come).
    void mendNow()
    {
        mend(QClipboard::Clipboard);
        mend(QClipboard::Selection);
    }

private:
    void mend(QClipboard::Mode mode)
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        if ((mode == QClipboard::Selection && !clipboard->supportsSelection()) ||
            mode == QClipboard::FindBuffer || !heldHere(mode))
            return;
        const QString text = clipboard->text(mode);
        // Only a part of the box's text (a selection), or the whole box, copied from this box.
        if (!text.contains(kZeroWidthSpace) || !(shown_.contains(text) || text.contains(shown_)))
            return;
        clipboard->setText(QString(text).remove(kZeroWidthSpace), mode);
    }

    QString shown_;
};

// While a box that leaves the focus where it is (MsgBoxFocus::Leave) is up, the windows the
// program showed before it take no input and cannot be closed, as under a modal box.
class OtherWindowsWait : public QObject
{
public:
    explicit OtherWindowsWait(const QWidget *box)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != box && w->isVisible())
                waiting_ << w;
        qApp->installEventFilter(this);
    }
    ~OtherWindowsWait() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Close:
            if (!event->spontaneous())
                return false;
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            break;
        default:
            return false;
        }
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !waiting_.contains(widget->window()))
            return false;
        event->ignore();
        return true;
    }

private:
    QList<const QWidget *> waiting_;
};

// Records whether the box held the keys as the window manager closes it.
class ClosedByManager : public QObject
{
public:
    ClosedByManager(QWidget *box, bool *heldKeys) : box_(box), heldKeys_(heldKeys)
    {
        box->installEventFilter(this);
    }
    ~ClosedByManager() override { box_->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == box_ && event->type() == QEvent::Close && event->spontaneous())
            *heldKeys_ = box_->isActiveWindow();
        return false;
    }

private:
    QWidget *box_;
    bool *heldKeys_;
};

// Shows the box above the other windows without activating it, and waits for its answer. (Qt
// activates every modal window it shows: this box is not modal to Qt, OtherWindowsWait holds the
// program's other windows instead.)
void execWithoutFocus(QMessageBox &box)
{
    const OtherWindowsWait others(&box);
    QEventLoop answered;
    QObject::connect(&box, &QDialog::finished, &answered, &QEventLoop::quit);
    box.show();
    answered.exec(QEventLoop::DialogExec);
}

MsgResult echoBox(const MsgBoxRequest &request)
{
    writeEcho(request);
    return defaultAnswer(request);
}

void writeEcho(const MsgBoxRequest &request)
{
    QString text = request.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    text.replace(QLatin1Char('\r'), QStringLiteral("\\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    const QString line = QStringLiteral("MSGBOX title=%1 buttons=%2 icon=%3 default=%4 text=%5\n")
                             .arg(request.title)
                             .arg(static_cast<int>(request.buttons))
                             .arg(static_cast<int>(request.icon))
                             .arg(request.defaultButton)
                             .arg(text);
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace

void setMsgBoxFocus(MsgBoxFocus focus)
{
    boxFocus() = focus;
}

void setMsgBoxPlacement(std::function<void(QWidget *box)> place)
{
    placement() = std::move(place);
}

void setMsgBoxMainWindow(QWidget *window)
{
    mainWindow() = window;
}

MsgBoxResponder setMsgBoxResponder(MsgBoxResponder r)
{
    return std::exchange(responder(), std::move(r));
}

MsgResult msgBox(const MsgBoxRequest &request, QWidget *parent)
{
    if (responder())
        return responder()(request);
    const std::optional<PlannedAnswer> planned = plannedAnswer(request);
    if (echoToStderr() && !planned)
        return echoBox(request);

    const bool leaveFocus = boxFocus() == MsgBoxFocus::Leave;
    if (!parent && !leaveFocus)
        parent = ownerOfParentlessBox();
    PlacedBox box(parent);
    const QPointer<QWidget> owner(parent);
    // Whether the box held the keys when it was answered: read as one of its buttons is pressed
    // (by the keys, Esc included, or the mouse), or as the window manager closes it (its frame's
    // close button, Alt+F4), while the box is still up.
    bool heldKeys = false;
    const ClosedByManager closedByManager(&box, &heldKeys);
    box.setWindowTitle(request.title.isEmpty() ? QApplication::applicationName() : request.title);
    // Texts break their lines with CR LF or a lone CR; the box breaks at LF.
    QString shown = request.text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QString breakable = breakableText(shown, box.fontMetrics());
    box.setText(breakable);
    std::optional<CopiedTextMender> mender;
    if (breakable != shown)
        mender.emplace(breakable);
    if (leaveFocus) {
        // (Changing the modality resets the window's flags: it comes first.)
        box.setWindowModality(Qt::NonModal);
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        // Neither the program nor the window manager gives the box the keys (not even as the
        // next window to have them when another closes); the operator's click does.
        keepFocusAway(&box, ClickGivesKeys::Yes);
    }
    switch (request.icon) {
    case MsgIcon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MsgIcon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::None:
        break;
    }
    auto buttons = buttonsOf(request.buttons);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        QPushButton *btn = box.addButton(buttons[i].first);
        QObject::connect(btn, &QAbstractButton::pressed, &box,
                         [&box, &heldKeys] { heldKeys = box.isActiveWindow(); });
        if (static_cast<int>(i) + 1 == request.defaultButton)
            box.setDefaultButton(btn);
    }
    // Another program may find the box by its title and press Enter in it.
    if (auto *window = messaging::WindowRegistration::attach(&box, messaging::kMsgBoxClass)) {
        window->setHandler([&box, leaveFocus](const messaging::Message &m) -> std::int64_t {
            if (m.msg != messaging::kKeyPress || m.wParam != messaging::kKeyReturn)
                return 0;
            if (!leaveFocus) {
                box.raise();
                box.activateWindow();
            }
            if (QPushButton *b = box.defaultButton())
                b->click();
            else
                box.accept();
            return 1;
        });
    }
    QTimer releaseWatch;
    if (planned) {
        const MsgResult wanted = planned->result;
        const auto press = [&box, &buttons, wanted] {
            QAbstractButton *button = box.defaultButton();
            for (const auto &[sb, result] : buttons)
                if (result == wanted)
                    button = box.button(sb);
            if (button)
                button->click();
            else
                box.accept();
        };
        if (planned->releaseFile.isEmpty()) {
            QTimer::singleShot(planned->delayMs, &box, press);
        } else {
            QObject::connect(&releaseWatch, &QTimer::timeout, &box,
                             [&releaseWatch, file = planned->releaseFile, press] {
                                 if (!QFileInfo::exists(file))
                                     return;
                                 releaseWatch.stop();
                                 press();
                             });
            releaseWatch.start(50);
        }
        if (echoToStderr())
            QTimer::singleShot(0, &box, [request] { writeEcho(request); });
    }
    if (leaveFocus) {
        execWithoutFocus(box);
    } else {
        box.exec();
        if (heldKeys)
            giveKeysBack(owner);
    }
    if (mender)
        mender->mendNow();
    auto clicked = box.standardButton(box.clickedButton());
    for (const auto &[sb, result] : buttons)
        if (sb == clicked)
            return result;
    // closed without a button
    if (request.buttons == MsgButtons::Ok)
        return MsgResult::Ok;
    if (request.buttons == MsgButtons::YesNo)
        return MsgResult::No;
    return MsgResult::Cancel;
}

MsgResult msgBox(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &title,
                 int defaultButton, QWidget *parent)
{
    return msgBox(MsgBoxRequest{text, title, buttons, icon, defaultButton}, parent);
}

bool writableOrTold(const UnwritableText &u, const QString &title, QWidget *parent)
{
    if (!u.found())
        return true;
    msgBox(unwritableMessage(u), MsgButtons::Ok, MsgIcon::Exclamation, title, 1, parent);
    return false;
}

void beep()
{
    if (beepHook())
        beepHook()();
    else
        QApplication::beep();
}

std::function<void()> setBeepHook(std::function<void()> hook)
{
    return std::exchange(beepHook(), std::move(hook));
}

} // namespace platform
