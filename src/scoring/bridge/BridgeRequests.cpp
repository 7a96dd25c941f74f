/*
 * Answers the card bridge's messages by working the main window's own controls. handle picks the
 * request, and a helper checks that the control can be used, works it and gives a status code; for
 * a box or class button the answer is a window handle instead. Those windows are registered on
 * first request under the window given to publish, so until publish has been called the handle
 * answered is 0. After a recognised message the captions are copied again from the controls'
 * texts.
 */
#include "BridgeRequests.h"

#include "common/BridgeRequests.h"
#include "platform/Grid.h"
#include "platform/UpDown.h"
#include "scoring/MainCommands.h"
#include "scoring/keys/ScoreCardKeys.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace scoring {

namespace msg = platform::messaging;
namespace br = common::bridge;

// The controls are kept as plain pointers and commands as a reference, so they must stay alive as
// long as requests are handled.
BridgeRequests::BridgeRequests(Controls controls, MainCommands &commands, Reopen reopen,
                               QObject *parent)
    : QObject(parent), c_(controls), commands_(commands), reopen_(std::move(reopen))
{
}

void BridgeRequests::publish(msg::Handle window)
{
    // Only registrations made from now on use this handle; existing ones are not made anew.
    window_ = window;
}

// A control becomes a window of its own the first time the bridge asks for it, so a scoring
// window that no bridge drives registers no more than its own windows.
msg::WindowRegistration *BridgeRequests::registration(QPointer<msg::WindowRegistration> &reg,
                                                      QWidget *control, const char *className)
{
    // The QPointer turns null when its registration is destroyed, so the next request makes a new
    // one instead of using a dead object.
    if (!reg && control && window_ != 0)
        reg = new msg::WindowRegistration(className, std::string(), window_, control);
    return reg;
}

void BridgeRequests::refreshCaptions()
{
    for (std::size_t i = 0; i < c_.boxes.size(); ++i)
        if (boxRegs_[i] && c_.boxes[i])
            boxRegs_[i]->setCaption(c_.boxes[i]->text().toStdString());
    // Starts at 1 because the class buttons are numbered 1 to 6 and entry 0 is not used.
    for (std::size_t k = 1; k < c_.cmdClass.size(); ++k)
        if (buttonRegs_[k] && c_.cmdClass[k])
            buttonRegs_[k]->setCaption(c_.cmdClass[k]->text().toStdString());
}

std::int64_t BridgeRequests::handleOf(msg::WindowRegistration *reg) const
{
    return reg ? reg->handle() : 0;
}

std::optional<std::int64_t> BridgeRequests::handle(const msg::Message &message)
{
    std::int64_t answer = 0;
    switch (message.msg) {
    case br::kReopenEventFile:
        // reopen_ is tested first because calling an empty std::function throws; without one the
        // answer is the same as for a history with no entry.
        answer = reopen_ && reopen_() ? br::kDone : br::kNoControl;
        break;
    case br::kSelectClass:
        answer = selectClass(message.wParam);
        break;
    case br::kStepRider:
        answer = stepRider(QAbstractSlider::SliderSingleStepSub);
        break;
    case br::kStepRiderBack:
        answer = stepRider(QAbstractSlider::SliderSingleStepAdd);
        break;
    case br::kUnlockHandEntry:
        answer = unlockHandEntry();
        break;
    case br::kSelectLap:
        answer = selectLap(message.wParam);
        break;
    case br::kTypeMark:
        answer = typeMark(message.wParam);
        break;
    case br::kStartedUp:
        answer =
            c_.MSFlexGrid1 && c_.MSFlexGrid1->window()->isVisible() ? br::kDone : br::kNoControl;
        break;
    case br::kBoxHandle:
        // An index out of range leaves the answer at 0, as does a box that has no control.
        if (message.wParam >= 0 && message.wParam < std::int64_t(boxRegs_.size())) {
            const auto i = std::size_t(message.wParam);
            answer = handleOf(registration(boxRegs_[i], c_.boxes[i], "TextBox"));
        }
        break;
    case br::kClassButtonHandle:
        if (message.wParam >= 1 && message.wParam < std::int64_t(buttonRegs_.size())) {
            const auto k = std::size_t(message.wParam);
            answer = handleOf(registration(buttonRegs_[k], c_.cmdClass[k], "CommandButton"));
        }
        break;
    default:
        // Leaves before refreshCaptions, so a message that is no request changes nothing here.
        return std::nullopt;
    }
    // Comes after the request so that the captions show what it changed; a window registered in
    // this call also gets its caption here, before its handle goes out.
    refreshCaptions();
    return answer;
}

std::int64_t BridgeRequests::selectClass(std::int64_t k)
{
    if (k < 1 || k >= std::int64_t(c_.cmdClass.size()))
        return br::kNoControl;
    QPushButton *button = c_.cmdClass[std::size_t(k)];
    // isVisible is also false while a parent widget is hidden, so a button on a hidden panel
    // counts as no control.
    if (!button || !button->isVisible())
        return br::kNoControl;
    if (!button->isEnabled())
        return br::kDisabled;
    button->click();
    return br::kDone;
}

// One arrow of the up-down: one step towards its minimum (the lower arrow, the next rider) or
// its maximum (the upper arrow, the previous rider), none past either end.
std::int64_t BridgeRequests::stepRider(QAbstractSlider::SliderAction arrow)
{
    platform::UpDown *upDown = c_.updRider;
    if (!upDown || !upDown->isEnabled())
        return br::kDisabled;
    upDown->triggerAction(arrow);
    return br::kDone;
}

std::int64_t BridgeRequests::unlockHandEntry()
{
    QAction *lock = commands_.action(Command::KeyLock);
    QAction *unlock = commands_.action(Command::KeyUnLock);
    if (lock && lock->isEnabled())
        lock->trigger();
    // Tested only after the lock was triggered, so a change that the lock makes to this action
    // counts. On kDisabled the lock may therefore already have been worked.
    if (!unlock || !unlock->isEnabled())
        return br::kDisabled;
    unlock->trigger();
    return br::kDone;
}

std::int64_t BridgeRequests::selectLap(std::int64_t lap)
{
    if (lap < 1 || lap > std::int64_t(c_.lapButtons.size()))
        return br::kNoControl;
    QAction *button = c_.lapButtons[std::size_t(lap - 1)];
    if (!button)
        return br::kNoControl;
    if (!button->isEnabled())
        return br::kDisabled;
    // As the operator's click on the lap's first section: the marks typed next start there,
    // wherever the cursor was left by an earlier card or by hand.
    if (platform::Grid *card = c_.MSFlexGrid1 ? c_.MSFlexGrid1->grid() : nullptr;
        card && card->validCell(int(lap), cardcol::FirstSection))
        card->setCurrentCell(int(lap), cardcol::FirstSection);
    button->trigger();
    return br::kDone;
}

// The key goes to the score card itself, whichever control has the focus.
std::int64_t BridgeRequests::typeMark(std::int64_t code)
{
    platform::GridView *card = c_.MSFlexGrid1;
    if (!card || !card->isEnabled() || code < 0x20 || code > 0x7E)
        return br::kDisabled;
    const QChar ch{char16_t(code)};
    // Code 53 ('5') becomes Qt::Key_5 with the text "5"; a letter goes out with key 0 and can be
    // told only by its text.
    const int key = ch.isDigit() ? Qt::Key_0 + (code - '0') : (code == ' ' ? Qt::Key_Space : 0);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
    // sendEvent delivers at once and takes no ownership, so the events can live on the stack. Its
    // result is not used: kDone says that the key was sent, not that the card took it as a mark.
    QCoreApplication::sendEvent(card, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(card, &release);
    return br::kDone;
}

} // namespace scoring
