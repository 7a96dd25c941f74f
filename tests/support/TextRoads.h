#pragma once
// The roads by which text reaches a text box, driven as the operator drives them: typed keys, the
// paste keys Ctrl+V and Shift+Insert, the paste of the box's own context menu (the right click),
// the middle button's paste of the X selection and a drop from another program. Header-only: the
// includer links Qt Test and Qt Widgets.
#include "TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>

namespace textroads {

enum class Road { Typed, CtrlV, ShiftInsert, ContextMenu, MiddleClick, Drop };

inline const Road kRoads[] = {Road::Typed,       Road::CtrlV,       Road::ShiftInsert,
                              Road::ContextMenu, Road::MiddleClick, Road::Drop};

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
// an enabled paste came up (the box keeps its menu to itself).
inline bool pasteFromContextMenu(QLineEdit *edit)
{
    const QPoint at = endOf(edit);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
    QApplication::sendEvent(edit, &click);
    QMenu *menu = nullptr;
    const auto up = [&] {
        return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr;
    };
    if (!QTest::qWaitFor(up, 500))
        return false;
    QAction *paste = pasteEntry(menu);
    const bool pasted = paste && paste->isEnabled();
    if (pasted)
        paste->trigger();
    menu->close();
    return pasted;
}

// A drop of text from another program on the box: enter, move and drop at its end.
inline void dropText(QWidget *target, const QPoint &at, const QString &text)
{
    QMimeData mime;
    mime.setText(text);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return;
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted())
        return;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

// Brings text into the box by the road, at position `caret` of its shown text (-1: at the end
// of its text; a box with an input mask takes text at its first empty place, not at its end).
// `keys` is the widget the keys go to (the box, or the combo box it belongs to).
inline void enterAt(QLineEdit *edit, Road road, const QString &text, int caret,
                    QWidget *keys = nullptr)
{
    if (!keys)
        keys = edit;
    keys->setFocus();
    edit->deselect();
    edit->setCursorPosition(caret < 0 ? int(edit->text().size()) : caret);
    const QPoint at = caret < 0 ? endOf(edit) : pointAt(edit, caret);
    QClipboard *clipboard = QGuiApplication::clipboard();
    switch (road) {
    case Road::Typed:
        testsupport::typeText(keys, text);
        break;
    case Road::CtrlV:
        clipboard->setText(text);
        QTest::keyClick(keys, Qt::Key_V, Qt::ControlModifier);
        break;
    case Road::ShiftInsert:
        clipboard->setText(text);
        QTest::keyClick(keys, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Road::ContextMenu:
        clipboard->setText(text);
        pasteFromContextMenu(edit);
        break;
    case Road::MiddleClick:
        clipboard->setText(text, QClipboard::Selection);
        QTest::mouseClick(edit, Qt::MiddleButton, Qt::NoModifier, at);
        break;
    case Road::Drop:
        dropText(edit, at, text);
        break;
    }
}

// Brings text into the box by the road, at the end of its text.
inline void enter(QLineEdit *edit, Road road, const QString &text, QWidget *keys = nullptr)
{
    enterAt(edit, road, text, -1, keys);
}

} // namespace textroads
