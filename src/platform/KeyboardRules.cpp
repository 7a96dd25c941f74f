#include "platform/KeyboardRules.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>
#include <QTextEdit>

namespace platform {

namespace {

// Kept as a child of the button it presses. The filters have no meta-object of their own, so a
// widget's filter is found by its object name.
class ReturnPress : public QObject
{
public:
    explicit ReturnPress(QPushButton *button) : QObject(button), button_(button)
    {
        setObjectName(QStringLiteral("ReturnPress"));
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != button_ || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            mods != Qt::NoModifier || !button_->isEnabled() || !button_->hasFocus())
            return false;
        button_->click();
        return true;
    }

private:
    QPushButton *button_;
};

// Repaints a list, grid or text area whole when the focus comes or goes: its frame shows it.
class FrameRepaint : public QObject
{
public:
    explicit FrameRepaint(QObject *parent) : QObject(parent)
    {
        setObjectName(QStringLiteral("FrameRepaint"));
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            if (auto *w = qobject_cast<QWidget *>(watched))
                w->update();
        return false;
    }
};

// The button is pressed by Return and keypad Enter while it has the focus (its default status and
// a dialog's default button left as they are).
void pressedByReturn(QPushButton *button)
{
    if (!button ||
        button->findChild<QObject *>(QStringLiteral("ReturnPress"), Qt::FindDirectChildrenOnly))
        return;
    button->installEventFilter(new ReturnPress(button));
}

bool focusByKeys(const QStyleOption *option)
{
    return (option->state & QStyle::State_HasFocus) &&
           (option->state & QStyle::State_KeyboardFocusChange);
}

void dottedRect(QPainter *painter, const QRect &rect, const QColor &colour)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(colour, 1, Qt::DotLine));
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

// The focus marks are drawn once the keyboard is used in a window: when the operator's last key
// or mouse button was a key, a control the program gives the focus to (Enter in a box moving it
// on) is marked as one Tab brought it to.
class FocusByKeys : public QObject
{
public:
    explicit FocusByKeys(QObject *parent) : QObject(parent)
    {
        setObjectName(QStringLiteral("FocusByKeys"));
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
            byKeys_ = true;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            byKeys_ = false;
            break;
        case QEvent::FocusIn:
            if (auto *w = qobject_cast<QWidget *>(watched);
                w && byKeys_ && !w->isWindow() &&
                static_cast<QFocusEvent *>(event)->reason() == Qt::OtherFocusReason) {
                QWidget *window = w->window();
                if (!window->testAttribute(Qt::WA_KeyboardFocusChange)) {
                    window->setAttribute(Qt::WA_KeyboardFocusChange);
                    w->update();
                }
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool byKeys_ = false;
};

class KeyboardStyle : public QProxyStyle
{
public:
    KeyboardStyle() { setObjectName(QStringLiteral("KeyboardStyle")); }

    void polish(QWidget *widget) override
    {
        QProxyStyle::polish(widget);
        if (auto *button = qobject_cast<QPushButton *>(widget))
            pressedByReturn(button);
        // Tab in a box of several lines moves the focus on, as in every box.
        if (auto *text = qobject_cast<QPlainTextEdit *>(widget))
            text->setTabChangesFocus(true);
        if (auto *text = qobject_cast<QTextEdit *>(widget))
            text->setTabChangesFocus(true);
        if (auto *area = qobject_cast<QAbstractScrollArea *>(widget);
            area &&
            !area->findChild<QObject *>(QStringLiteral("FrameRepaint"), Qt::FindDirectChildrenOnly))
            area->installEventFilter(new FrameRepaint(area));
    }
    using QProxyStyle::polish;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (!focusByKeys(option))
            return;
        if (element == CE_PushButton) {
            const QRect r = subElementRect(SE_PushButtonFocusRect, option, widget);
            dottedRect(painter, r, option->palette.color(QPalette::ButtonText));
        } else if (element == CE_ShapedFrame && qobject_cast<const QAbstractScrollArea *>(widget)) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, false);
            painter->setBrush(Qt::NoBrush);
            painter->setPen(QPen(option->palette.color(QPalette::Highlight), 2));
            painter->drawRect(QRectF(option->rect).adjusted(1, 1, -1, -1));
            painter->restore();
        }
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget) const override
    {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if (control != CC_ComboBox || !focusByKeys(option))
            return;
        const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option);
        if (!combo || combo->editable)
            return;
        const QRect field = subControlRect(CC_ComboBox, option, SC_ComboBoxEditField, widget);
        dottedRect(painter, field.adjusted(-1, 1, 1, -1),
                   option->palette.color(QPalette::ButtonText));
    }
};

} // namespace

void useKeyboardRules()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || dynamic_cast<KeyboardStyle *>(QApplication::style()))
        return;
    QApplication::setStyle(new KeyboardStyle);
    app->installEventFilter(new FocusByKeys(app));
}

} // namespace platform
