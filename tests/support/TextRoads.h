#pragma once
// The roads by which text reaches a text box, driven as the operator drives them: typed keys, an
// input method's commit, a composition of the input method left open when the focus moves on,
// the paste keys Ctrl+V and Shift+Insert, the paste of the box's own context menu (the right
// click), the middle button's paste of the X selection and a drop from another program.
// Header-only: the includer links Qt Test and Qt Widgets.
#include "TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QSpontaneKeyEvent>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace textroads {

enum class Road {
    Typed,
    CtrlV,
    ShiftInsert,
    ContextMenu,
    MiddleClick,
    Drop,
    ImeCommit,
    ImeComposition
};

// The roads of the keyboard, the clipboard, the selection and a drop.
inline const Road kRoads[] = {Road::Typed,       Road::CtrlV,       Road::ShiftInsert,
                              Road::ContextMenu, Road::MiddleClick, Road::Drop};
// The input method's roads: a commit, and a composition still open when the focus moves to the
// next box.
inline const Road kImeRoads[] = {Road::ImeCommit, Road::ImeComposition};
// Every road.
inline const Road kEveryRoad[] = {Road::Typed,       Road::CtrlV,         Road::ShiftInsert,
                                  Road::ContextMenu, Road::MiddleClick,   Road::Drop,
                                  Road::ImeCommit,   Road::ImeComposition};

inline const char *roadName(Road road)
{
    switch (road) {
    case Road::Typed:
        return "typed";
    case Road::CtrlV:
        return "Ctrl+V";
    case Road::ShiftInsert:
        return "Shift+Insert";
    case Road::ContextMenu:
        return "context menu";
    case Road::MiddleClick:
        return "middle click";
    case Road::Drop:
        return "drop";
    case Road::ImeCommit:
        return "input-method commit";
    case Road::ImeComposition:
        return "input-method composition left open";
    }
    return "";
}

// The middle button pastes only where the platform keeps an X selection (the X desktop).
inline bool middleClickPastes()
{
    return QGuiApplication::clipboard()->supportsSelection();
}

// A point of the box behind its text, where a click or a drop puts the caret at the end.
inline QPoint endOf(const QLineEdit *edit)
{
    return QPoint(edit->width() - 3, edit->height() / 2);
}

// The point of a left-aligned box where a click or a drop puts the caret at position `caret` of
// its shown text.
inline QPoint pointAt(const QLineEdit *edit, int caret)
{
    constexpr int kHorizontalMargin = 2; // QLineEdit's own, inside its contents
    const int x = edit->contentsRect().left() + edit->textMargins().left() + kHorizontalMargin +
                  edit->fontMetrics().horizontalAdvance(edit->displayText().left(caret));
    return QPoint(x + 1, edit->height() / 2);
}

// The paste entry of a context menu, or nullptr.
inline QAction *pasteEntry(const QMenu *menu)
{
    const QString caption = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction *a : menu->actions())
        if (a->objectName() == QLatin1String("edit-paste") || a->text() == caption ||
            a->text().startsWith(caption + QLatin1Char('\t')))
            return a;
    return nullptr;
}

// Opens the box's context menu by a right click and chooses its paste. False when no menu with
// an enabled paste came up (the box keeps its menu to itself). A line edit's menu pops up at
// once; a spin box runs its menu in a loop of its own, where a timer chooses the paste.
inline bool pasteFromContextMenu(QLineEdit *edit)
{
    struct Pick
    {
        bool up = false;
        bool pasted = false;
        bool done = false;
        bool sending = false; // the right click is being handled (a spin box's menu loop)
    };
    auto pick = std::make_shared<Pick>();
    const auto choose = [pick] {
        if (pick->done)
            return;
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        pick->done = pick->up = true;
        QAction *paste = pasteEntry(menu);
        pick->pasted = paste && paste->isEnabled();
        if (pick->pasted)
            paste->trigger();
        menu->close();
    };
    QTimer::singleShot(0, edit, [pick, choose] {
        if (pick->sending)
            choose();
    });
    // On a desktop the menu never takes the activation from the window: the box gets a focus-out
    // for the menu (Qt::PopupFocusReason) and its focus back when the menu closes. The offscreen
    // platform activates the menu's window and the window again after it; the window's widgets
    // are kept from seeing that.
    struct KeptActive : QObject
    {
        QPointer<QWidget> window;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            auto *w = qobject_cast<QWidget *>(o);
            if (!w || !window || w->window() != window)
                return false;
            switch (e->type()) {
            case QEvent::FocusIn:
            case QEvent::FocusOut:
                return static_cast<QFocusEvent *>(e)->reason() == Qt::ActiveWindowFocusReason;
            case QEvent::WindowActivate:
            case QEvent::WindowDeactivate:
                return true;
            default:
                return false;
            }
        }
    } keptActive;
    keptActive.window = edit->window();
    qApp->installEventFilter(&keptActive);
    const QPoint at = endOf(edit);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
    pick->sending = true;
    QApplication::sendEvent(edit, &click);
    pick->sending = false;
    // On the offscreen platform the menu's activation is handled first (the box's focus-out to
    // the menu comes before the paste, as on a desktop); on an X server the menu is chosen while
    // it is surely up (it closes at once where its pointer grab fails).
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QCoreApplication::processEvents();
    choose();
    pick->done = true;
    QCoreApplication::processEvents();
    if (QWidget *window = edit->window(); QApplication::activeWindow() != window) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }
    qApp->removeEventFilter(&keptActive);
    return pick->pasted;
}

// A drop of text from another program on the box: enter, move and drop at its end. True when
// the box took the drop.
inline bool dropText(QWidget *target, const QPoint &at, const QString &text)
{
    QMimeData mime;
    mime.setText(text);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// A key pressed and let go as the keyboard sends it (a shortcut of the window first, as Qt Test
// does). True when the widget or one of its parents took the press, not a shortcut.
inline bool pressKey(QWidget *w, Qt::Key key, Qt::KeyboardModifiers mods,
                     const QString &text = QString())
{
    QPointer<QWidget> to(w);
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QSpontaneKeyEvent::setSpontaneous(&press);
    if (qt_sendShortcutOverrideEvent(w, press.timestamp(), key, mods, text))
        return false;
    const bool taken = QApplication::instance()->notify(w, &press) && press.isAccepted();
    if (to) {
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QSpontaneKeyEvent::setSpontaneous(&release);
        QApplication::instance()->notify(to, &release);
    }
    return taken;
}

// A key let go, as the keyboard sends it.
inline void releaseKey(QWidget *w, Qt::Key key, const QString &text = QString())
{
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QSpontaneKeyEvent::setSpontaneous(&release);
    QApplication::instance()->notify(w, &release);
}

// Keys typed with a composing input method, as ibus delivers them to the box with the focus: for
// each key the composition as the input method shows it after the key (`steps`, one a key), then
// the key's release (the input method takes the press, the release reaches the box). The
// composition is left open.
inline void compose(QWidget *box, const QString &keys, const QStringList &steps)
{
    QPointer<QWidget> to(box);
    for (qsizetype i = 0; i < keys.size() && i < steps.size() && to; ++i) {
        const QString &composing = steps.at(i);
        QInputMethodEvent update(
            composing, {{QInputMethodEvent::Cursor, int(composing.size()), 1, QVariant()}});
        QApplication::sendEvent(to, &update);
        if (to)
            releaseKey(to, testsupport::keyOf(keys.at(i)), QString(keys.at(i)));
    }
}

// The composition of keys that each show one character (`shown`: full-width digits for digits,
// as the input method in its kana mode shows them), then Enter committing it at the caret as ibus
// delivers it: the commit, then Enter's release. True when the box took the commit.
inline bool composeAndCommit(QWidget *box, const QString &keys, const QString &shown)
{
    QStringList steps;
    for (qsizetype i = 1; i <= keys.size(); ++i)
        steps << shown.left(i);
    QPointer<QWidget> to(box);
    compose(box, keys, steps);
    if (!to)
        return false;
    QInputMethodEvent commit;
    commit.setCommitString(shown.left(keys.size()));
    QApplication::sendEvent(to, &commit);
    const bool taken = commit.isAccepted();
    if (to)
        releaseKey(to, Qt::Key_Return);
    return taken;
}

// Digits typed with the input method composing, shown as its kana mode shows them (full-width),
// then committed with Enter; see composeAndCommit.
inline bool composeDigits(QWidget *box, const QString &digits)
{
    QString shown;
    for (QChar d : digits)
        shown += QChar(char16_t(d.unicode() - u'0' + 0xFF10));
    return composeAndCommit(box, digits, shown);
}

// Whether the widget says it takes the input method (what an input method asks before it
// composes for the widget).
inline bool takesInputMethod(QWidget *w)
{
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QApplication::sendEvent(w, &query);
    return query.value(Qt::ImEnabled).toBool();
}

// The widget the focus goes to from w by Tab: the next one of the focus chain that takes the
// focus by Tab, shown and enabled; nullptr when none.
inline QWidget *nextInTabOrder(QWidget *w)
{
    for (QWidget *n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain())
        if ((n->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && n->isVisible() && n->isEnabled() &&
            n->window() == w->window() && !n->focusProxy())
            return n;
    return nullptr;
}

// Moves the focus from the box to the next one of the tab order as the toolkit does with an
// input method present: the composition the input method holds is committed into the box the
// focus leaves when that box takes the input method (the toolkit commits it there before the
// focus moves); otherwise the input method still holds it after the move and commits it into
// the widget that has the focus then, as ibus does. Returns the widget the focus went to.
inline QWidget *moveFocusWithComposition(QWidget *box, const QString &composition)
{
    QWidget *next = nextInTabOrder(box);
    QString open = composition;
    if (box->testAttribute(Qt::WA_InputMethodEnabled)) {
        QInputMethodEvent commit;
        commit.setCommitString(open);
        QApplication::sendEvent(box, &commit);
        open.clear();
    }
    if (next)
        next->setFocus(Qt::TabFocusReason);
    else
        box->clearFocus();
    if (!open.isEmpty()) {
        if (QWidget *now = QApplication::focusWidget()) {
            QInputMethodEvent commit;
            commit.setCommitString(open);
            QApplication::sendEvent(now, &commit);
        }
    }
    return next;
}

// Types the text key by key into whatever widget has the focus (the box at first), as the
// keyboard does; a line end is the Enter key. True when the widget took a key.
inline bool typeKeys(QWidget *keys, const QString &text)
{
    bool taken = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QWidget *to = QApplication::focusWidget();
        if (!to || to->window() != keys->window())
            to = keys;
        const QChar ch = text.at(i);
        if (ch.isHighSurrogate() && i + 1 < text.size()) {
            taken |= pressKey(to, Qt::Key_unknown, Qt::NoModifier, text.mid(i, 2));
            ++i;
            continue;
        }
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            taken |= pressKey(to, Qt::Key_Return, Qt::NoModifier);
            continue;
        }
        taken |= pressKey(to, testsupport::keyOf(ch), Qt::NoModifier, QString(ch));
    }
    return taken;
}

// Brings text into the box by the road, at the end of its text. `keys` is the widget the keys
// go to (the box, or the combo box or spin box it belongs to). Returns whether the road
// delivered the text to the box: the box (or its owner) took the keys, the input method's event
// or the drop, the context menu came up with its paste enabled and it was chosen, the middle
// button's release was taken. A road that delivers nothing leaves the box as it was; a test
// names the roads a box refuses on purpose.
//
// Typed keys go to the widget with the focus, so that a box that moves the focus on (after its
// last place, Enter) hands the rest of the text to the next box as the keyboard does. The
// composition road shows the text as the input method's composition in the box (when the box
// takes the input method; a box that does not gets the keys instead, as the input method lets
// them through) and then moves the focus to the next box of the tab order, see
// moveFocusWithComposition. Where the platform keeps no X selection (offscreen), the middle
// button's paste is made as the line edit makes it on the X desktop: its text inserted at the
// caret once the button's release was taken.
//
// enterAt brings it in at position `caret` of the box's shown text (-1: at the end of its text; a
// box with an input mask takes text at its first empty place, not at its end).
[[nodiscard]] inline bool enterAt(QLineEdit *edit, Road road, const QString &text, int caret,
                                  QWidget *keys = nullptr)
{
    if (!keys)
        keys = edit;
    keys->setFocus();
    edit->deselect();
    edit->setCursorPosition(caret < 0 ? int(edit->text().size()) : caret);
    // A box with an input mask is clicked where typing goes on (its first empty place): behind
    // its text a click puts the caret at the mask's end, where nothing more goes in.
    QPoint at = caret >= 0                    ? pointAt(edit, caret)
                : edit->inputMask().isEmpty() ? endOf(edit)
                                              : pointAt(edit, edit->cursorPosition());
    // A text longer than the box shows its end once the box is drawn with the caret there (the
    // box scrolls its text to the caret as it draws itself, as on the screen after End or the last
    // typed key): behind the last character shown is where the caret is drawn then. The box is
    // drawn into a picture as it draws itself on the screen: where it is not on the screen now (its
    // window not exposed, or the box outside its window's area, as in a preview restored from
    // maximised on the offscreen platform) a repaint draws nothing, the box keeps the beginning
    // of its text in view and the pointer lands inside the text.
    if (caret < 0 && edit->inputMask().isEmpty() &&
        (road == Road::MiddleClick || road == Road::Drop)) {
        (void)edit->grab();
        const QRect shownCaret = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        if (shownCaret.isValid() && shownCaret.center().x() < at.x())
            at.setX(std::max(shownCaret.center().x() + 1, 1));
    }
    QClipboard *clipboard = QGuiApplication::clipboard();
    switch (road) {
    case Road::Typed:
        return typeKeys(keys, text);
    case Road::CtrlV:
        clipboard->setText(text);
        return pressKey(keys, Qt::Key_V, Qt::ControlModifier);
    case Road::ShiftInsert:
        clipboard->setText(text);
        return pressKey(keys, Qt::Key_Insert, Qt::ShiftModifier);
    case Road::ContextMenu:
        clipboard->setText(text);
        return pasteFromContextMenu(edit);
    case Road::MiddleClick: {
        const bool selection = middleClickPastes();
        if (selection)
            clipboard->setText(text, QClipboard::Selection);
        QPointer<QLineEdit> box(edit);
        QMouseEvent press(QEvent::MouseButtonPress, at, edit->mapToGlobal(at), Qt::MiddleButton,
                          Qt::MiddleButton, Qt::NoModifier);
        QSpontaneKeyEvent::setSpontaneous(&press);
        QApplication::instance()->notify(edit, &press);
        if (!box)
            return false;
        QMouseEvent release(QEvent::MouseButtonRelease, at, edit->mapToGlobal(at), Qt::MiddleButton,
                            Qt::NoButton, Qt::NoModifier);
        QSpontaneKeyEvent::setSpontaneous(&release);
        const bool taken = QApplication::instance()->notify(edit, &release) && release.isAccepted();
        if (taken && !selection && box && !box->isReadOnly())
            box->insert(text);
        return taken;
    }
    case Road::Drop:
        return dropText(edit, at, text);
    case Road::ImeCommit: {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(keys, &commit);
        return commit.isAccepted();
    }
    case Road::ImeComposition: {
        if (!takesInputMethod(keys)) {
            // The keys of the text; a line end is no key of a composition.
            QString typed = text;
            typed.remove(QLatin1Char('\n'));
            const bool taken = typeKeys(keys, typed);
            moveFocusWithComposition(keys, QString());
            return taken;
        }
        QInputMethodEvent composing(text, {});
        QApplication::sendEvent(keys, &composing);
        const bool taken = composing.isAccepted();
        moveFocusWithComposition(keys, text);
        return taken;
    }
    }
    return false;
}

[[nodiscard]] inline bool enter(QLineEdit *edit, Road road, const QString &text,
                                QWidget *keys = nullptr)
{
    return enterAt(edit, road, text, -1, keys);
}

} // namespace textroads
