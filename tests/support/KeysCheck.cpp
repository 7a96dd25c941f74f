#include "KeysCheck.h"

#include "CheckWatch.h"
#include "TestSupport.h"
#include "WindowPages.h"
#include "platform/MsgBox.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSet>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>

namespace testsupport {

namespace {

// A control of the suite's own made of parts, that hands its focus to one of them (the era date
// box): its parts are walked by its own keys, Tab enters and leaves it as one control.
bool isCompound(const QWidget *w)
{
    return w->focusProxy() && w->isAncestorOf(w->focusProxy()) &&
           !QLatin1String(w->metaObject()->className()).startsWith(QLatin1Char('Q'));
}

// The control a focused widget belongs to: the combo box or spin box of its line edit, the grid
// of an open cell editor, the compound control of a part, else the widget.
QWidget *controlOf(QWidget *w, const QWidget *window)
{
    if (!w)
        return nullptr;
    QWidget *control = w;
    for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractSpinBox *>(p) ||
            qobject_cast<QAbstractItemView *>(p) || isCompound(p))
            control = p;
    return control;
}

// The kinds of control that must be reached by Tab and show that they have the focus.
bool isControl(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QTextEdit *>(w) ||
           qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTabBar *>(w) ||
           isCompound(w);
}

// A control the operator works with that was kept from the focus: Tab cannot reach it. Boxes
// that only show a text (read-only, taking no focus), a toolbar's buttons, a bar without text
// or picture (a splitter's handle) and a control the mouse goes through are no such controls.
bool keptFromTheKeys(const QWidget *w)
{
    if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus || !isControl(w) ||
        w->testAttribute(Qt::WA_TransparentForMouseEvents) || qobject_cast<const QTabBar *>(w))
        return false;
    // A radio button of a group that is not checked: Tab goes to the checked one, the arrows
    // to this one.
    if (auto *r = qobject_cast<const QRadioButton *>(w);
        r && (r->group() || r->autoExclusive()) && (r->focusPolicy() & Qt::ClickFocus))
        return false;
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return !qobject_cast<const QToolButton *>(w) &&
               (!b->text().isEmpty() || !b->icon().isNull());
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return !e->isReadOnly();
    if (auto *e = qobject_cast<const QTextEdit *>(w))
        return !e->isReadOnly();
    if (auto *e = qobject_cast<const QPlainTextEdit *>(w))
        return !e->isReadOnly();
    return true;
}

QString shownText(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.remove(QLatin1Char('&'));
    return text.size() > 24 ? text.left(24) + QStringLiteral("…") : text;
}

// A control's name in a failure: its objectName, else its class and text (or the name of the
// nearest named parent).
QString controlName(const QWidget *w)
{
    if (!w)
        return QStringLiteral("(nothing)");
    if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
        return w->objectName();
    QString text;
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        text = b->text();
    else if (auto *e = qobject_cast<const QLineEdit *>(w))
        text = e->text();
    else if (auto *c = qobject_cast<const QComboBox *>(w))
        text = c->currentText();
    QString name = QLatin1String(w->metaObject()->className());
    if (!text.isEmpty())
        return name + QStringLiteral(" \"") + shownText(text) + QLatin1Char('"');
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
            return name + QStringLiteral(" in ") + p->objectName();
    return name;
}

// A control's place in the window, the same in every window of its class: its name and its
// parents' (a widget without one: its class and its place among its siblings of that class).
QString placeOf(const QWidget *w, const QWidget *window)
{
    QStringList path;
    for (const QWidget *p = w; p && p != window; p = p->parentWidget()) {
        QString part = p->objectName();
        if (part.isEmpty()) {
            int index = 0;
            if (const QObject *parent = p->parent())
                for (const QObject *sibling : parent->children()) {
                    if (sibling == p)
                        break;
                    index += sibling->metaObject() == p->metaObject();
                }
            part = QLatin1String(p->metaObject()->className()) + QLatin1Char('#') +
                   QString::number(index);
        }
        path.prepend(part);
    }
    return path.join(QLatin1Char('/'));
}

// One Tab stop: a control, or the radio buttons of one group.
struct Stop
{
    QList<QPointer<QWidget>> members;
    QString name;
    QWidget *first() const { return members.isEmpty() ? nullptr : members.first().data(); }
};

struct Key
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char *name;
};

const Key kTab{Qt::Key_Tab, Qt::NoModifier, "Tab"};
const Key kBacktab{Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab"};
const Key kReturn{Qt::Key_Return, Qt::NoModifier, "Return"};
const Key kEnter{Qt::Key_Enter, Qt::KeypadModifier, "keypad Enter"};

class Run
{
public:
    // `where`: the pages the check opened (empty: the window's own); `reported`: the failures
    // (without the pages) of the walks before, not given again.
    Run(QWidget *window, const QString &name, const KeysOptions &options, const QString &where,
        QSet<QString> *reported)
        : window_(window), name_(name), where_(where), options_(options), reported_(reported),
          // A box a key brings up (a check on leaving a box) is answered, a dialog closed.
          watch_(window, {[](const platform::MsgBoxRequest &r) {
                              return QStringLiteral("box \"%1\"").arg(shownText(r.text));
                          },
                          [](const QDialog &d) {
                              return QStringLiteral("dialog \"%1\"").arg(d.windowTitle());
                          }})
    {
        focus_ = QApplication::focusWidget();
        findStops();
    }

    ~Run()
    {
        watch_.end();
        if (!walked_)
            return;
        if (focus_)
            focus_->setFocus(Qt::OtherFocusReason);
        if (options_.reset)
            options_.reset();
    }

    // The places (placeOf) of the controls the walks would go over.
    QStringList places() const
    {
        QStringList all;
        for (const QList<Stop> *stops : {&stops_, &kept_})
            for (const Stop &stop : *stops)
                for (const QPointer<QWidget> &m : stop.members)
                    if (m)
                        all << placeOf(m, window_);
        return all;
    }

    QStringList check()
    {
        walked_ = true;
        for (const Stop &stop : std::as_const(kept_))
            fail(stop.name, kTab,
                 QStringLiteral("never reached: the control takes no focus by "
                                "the keys"));
        for (const Key &key : {kTab, kBacktab})
            walks(key);
        for (const Stop &stop : std::as_const(stops_))
            if (auto *button = qobject_cast<QPushButton *>(stop.first()); button && !button->menu())
                for (const Key &key : {kReturn, kEnter})
                    press(button, key);
        return failures_;
    }

private:
    void fail(const QString &control, const Key &key, const QString &what)
    {
        QString line =
            QStringLiteral("%1: %2: %3: %4").arg(name_, control, QLatin1String(key.name), what);
        if (!watch_.seen().isEmpty())
            line += QStringLiteral(" (came up: ") + watch_.seen().join(QStringLiteral(", ")) +
                    QLatin1Char(')');
        if (reported_->contains(line))
            return;
        reported_->insert(line);
        failures_ << (where_.isEmpty()
                          ? line
                          : line + QStringLiteral(" [with ") + where_ + QStringLiteral(" open]"));
    }

    // Whether the window shows any of a control: some point of it (of a grid of points over
    // it) where the window's topmost widget is the control or a part of it.
    bool seen(QWidget *w) const
    {
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) {
                const QPoint at(w->width() * (2 * x + 1) / 10, w->height() * (2 * y + 1) / 10);
                QWidget *top = window_->childAt(w->mapTo(window_, at));
                if (top == w || w->isAncestorOf(top))
                    return true;
            }
        return false;
    }

    // The window's stops in the order of its children.
    void findStops()
    {
        QMap<QObject *, int> groups;
        for (QWidget *w : window_->findChildren<QWidget *>()) {
            if (w->window() != window_ || !w->isVisible() || !w->isEnabled())
                continue;
            // A control wholly under others (one of a stack of which the top one is shown)
            // is not seen, and Tab need not reach it; one Tab reaches is failed by its look.
            if (keptFromTheKeys(w) && controlOf(w, window_) == w && seen(w)) {
                kept_ << Stop{{w}, controlName(w)};
                continue;
            }
            // The radio buttons of a group that are not checked take the focus by the arrows
            // only; they belong to the group's stop all the same.
            auto *grouped = qobject_cast<QRadioButton *>(w);
            if (grouped && !grouped->group() && !grouped->autoExclusive())
                grouped = nullptr;
            if (grouped ? !(w->focusPolicy() & Qt::ClickFocus)
                        : (w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
                continue;
            QWidget *target = w;
            while (target->focusProxy())
                target = target->focusProxy();
            QWidget *control = controlOf(target, window_);
            if (!isControl(control) || stopOf(control) >= 0)
                continue;
            if (auto *radio = qobject_cast<QRadioButton *>(control);
                radio && (radio->group() || radio->autoExclusive())) {
                QObject *group =
                    radio->group() ? static_cast<QObject *>(radio->group()) : radio->parentWidget();
                if (auto it = groups.find(group); it != groups.end()) {
                    stops_[*it].members << radio;
                    continue;
                }
                groups.insert(group, int(stops_.size()));
                stops_ << Stop{{radio}, controlName(radio) + QStringLiteral(" (its radio group)")};
                continue;
            }
            stops_ << Stop{{control}, controlName(control)};
        }
    }

    int stopOf(const QWidget *control) const
    {
        for (qsizetype i = 0; i < stops_.size(); ++i)
            for (const QPointer<QWidget> &m : stops_[i].members)
                if (m == control)
                    return int(i);
        return -1;
    }

    int focusedStop() const { return stopOf(controlOf(QApplication::focusWidget(), window_)); }

    void activate()
    {
        if (QApplication::activeWindow() != window_) {
            window_->activateWindow();
            QApplication::setActiveWindow(window_);
        }
    }

    // Gives the key to the widget with the focus, as the keyboard gives it; false when no widget
    // of the window has the focus.
    bool give(const Key &key)
    {
        QWidget *f = QApplication::focusWidget();
        if (!f || f->window() != window_)
            return false;
        watch_.startDialogs();
        QTest::keyClick(f, key.key, key.modifiers);
        QCoreApplication::processEvents();
        watch_.stopDialogs();
        activate();
        return true;
    }

    // What the window shows in the middle of a control when it is another control lying over
    // it (", under <name>"); empty otherwise.
    QString coveredBy(QWidget *w) const
    {
        QWidget *top = window_->childAt(w->mapTo(window_, w->rect().center()));
        if (!top || top == w || w->isAncestorOf(top))
            return {};
        return QStringLiteral(", under ") + controlName(controlOf(top, window_));
    }

    // A control as the operator sees it: its place in the window, with whatever the window
    // shows over it (a control under another shows the one above).
    QImage picture(QWidget *w) const
    {
        if (!w)
            return {};
        return window_->grab(QRect(w->mapTo(window_, QPoint(0, 0)), w->size())).toImage();
    }

    // From every stop, the key given again and again: the stops it reaches, in turn, until the
    // focus is back. On the first walk, each control's picture with the focus and after the key
    // took the focus away.
    void walks(const Key &key)
    {
        const int n = int(stops_.size());
        if (n == 0)
            return;
        QList<bool> marked(n, false);
        QMap<int, QStringList> missedFrom;
        for (int start = 0; start < n; ++start) {
            QWidget *from = stops_[start].first();
            if (!from)
                continue;
            // A radio group is entered at its checked button, as Tab enters it.
            for (const QPointer<QWidget> &m : stops_[start].members)
                if (auto *r = qobject_cast<QRadioButton *>(m.data()); r && r->isChecked())
                    from = r;
            activate();
            watch_.clear();
            from->setFocus(Qt::OtherFocusReason);
            QCoreApplication::processEvents();
            if (focusedStop() != start) {
                fail(stops_[start].name, key, QStringLiteral("does not take the focus"));
                continue;
            }
            QList<bool> reached(n, false);
            reached[start] = true;
            int at = start;
            int stay = 0;
            bool back = false;
            bool stuck = false;
            // Enough presses for every stop, and for the cells of a grid that takes Tab.
            const int limit = 3 * n + 8 + cellsOf(stops_);
            for (int i = 0; i < limit && !stuck; ++i) {
                QWidget *beforeFocus = QApplication::focusWidget();
                QWidget *before = controlOf(beforeFocus, window_);
                // The look of a control the focus came to by the key (not of the start, given
                // the focus by the check).
                const bool onStop = i > 0 && stopOf(before) == at;
                const QImage focused = onStop && !marked[at] ? picture(before) : QImage();
                QPointer<QWidget> left = before;
                if (!give(key)) {
                    fail(stops_[at].name, key, QStringLiteral("the focus left the window"));
                    stuck = true;
                    break;
                }
                const int now = focusedStop();
                if (now < 0) {
                    QWidget *f = QApplication::focusWidget();
                    if (!f || f->window() != window_) {
                        fail(stops_[at].name, key, QStringLiteral("the focus left the window"));
                        stuck = true;
                    }
                    continue; // a widget that is no control: on to the next
                }
                if (now == at && n == 1 && !qobject_cast<QAbstractItemView *>(before)) {
                    back = true; // the window's only control keeps the focus
                    break;
                }
                if (now == at && QApplication::focusWidget() != beforeFocus && isCompound(before) &&
                    ++stay <= 8)
                    continue; // on to the next part of a control made of parts
                if (now == at && controlOf(QApplication::focusWidget(), window_) == before) {
                    // The key moved within the control: only a grid named as one that takes Tab
                    // may keep it, and only up to its last cell.
                    auto *view = qobject_cast<QAbstractItemView *>(before);
                    const bool cells = view && options_.tabInCells.contains(view->objectName());
                    if (!cells || ++stay > cellCount(view)) {
                        fail(stops_[at].name, key,
                             view && view->tabKeyNavigation()
                                 ? QStringLiteral("the focus stays in it (the key moves between "
                                                  "its cells, never on to the next control)")
                                 : QStringLiteral("the focus stays in it"));
                        stuck = true;
                    }
                    continue;
                }
                stay = 0;
                if (!focused.isNull() && left) {
                    marked[at] = true;
                    if (focused == picture(left))
                        fail(stops_[at].name, key,
                             QStringLiteral("looks the same with the focus and without it") +
                                 coveredBy(left));
                }
                at = now;
                reached[now] = true;
                if (now == start) {
                    back = true;
                    break;
                }
            }
            if (!back && !stuck)
                fail(stops_[start].name, key,
                     QStringLiteral("the focus does not come back to it (it stays among ") +
                         stops_[at].name + QStringLiteral(")"));
            if (back)
                for (int i = 0; i < n; ++i)
                    if (!reached[i])
                        missedFrom[i] << stops_[start].name;
        }
        for (auto it = missedFrom.cbegin(); it != missedFrom.cend(); ++it) {
            const QStringList &from = it.value();
            fail(stops_[it.key()].name, key,
                 QStringLiteral("the key never brings the focus to it, from ") +
                     (from.size() >= n - 1 ? QStringLiteral("any other control")
                                           : from.join(QStringLiteral(", "))));
        }
        // A grid that takes Tab between its cells only where the window says so.
        for (const Stop &stop : std::as_const(stops_))
            if (auto *view = qobject_cast<QAbstractItemView *>(stop.first());
                view && view->tabKeyNavigation() &&
                !options_.tabInCells.contains(view->objectName()))
                fail(stop.name, key,
                     QStringLiteral("moves between the grid's cells (tabKeyNavigation) instead of "
                                    "to the next control"));
    }

    static int cellCount(const QAbstractItemView *view)
    {
        if (!view || !view->model())
            return 0;
        return view->model()->rowCount(view->rootIndex()) *
               view->model()->columnCount(view->rootIndex());
    }

    int cellsOf(const QList<Stop> &stops) const
    {
        int cells = 0;
        for (const Stop &s : stops)
            if (auto *view = qobject_cast<QAbstractItemView *>(s.first());
                view && options_.tabInCells.contains(view->objectName()))
                cells += cellCount(view) + 1;
        return cells;
    }

    // The key given to the button with the focus: it, and no other, is pressed. The window's
    // push buttons hold their signals and toggle meanwhile, so the press is seen on the button
    // and runs none of the window's commands.
    void press(QPushButton *button, const Key &key)
    {
        struct Held
        {
            QPointer<QPushButton> button;
            bool checkable;
            bool checked;
            bool blocked;
        };
        QList<Held> held;
        for (QPushButton *b : window_->findChildren<QPushButton *>())
            if (b->window() == window_)
                held << Held{b, b->isCheckable(), b->isChecked(), b->signalsBlocked()};
        const auto restore = qScopeGuard([&] {
            for (const Held &h : held)
                if (h.button) {
                    h.button->setChecked(h.checked);
                    h.button->setCheckable(h.checkable);
                    h.button->blockSignals(h.blocked);
                }
        });
        activate();
        watch_.clear();
        button->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        if (QApplication::focusWidget() != button)
            return; // reported by the walks
        for (const Held &h : held) {
            h.button->blockSignals(true);
            h.button->setCheckable(true);
        }
        give(key);
        // A button pressed the way a click animates it comes up a moment later.
        for (int i = 0; i < 100 && button && button->isDown(); ++i)
            QTest::qWait(10);
        QStringList others;
        bool pressed = false;
        for (const Held &h : held) {
            if (!h.button || h.button->isChecked() == h.checked)
                continue;
            if (h.button == button)
                pressed = true;
            else
                others << controlName(h.button);
        }
        if (!others.isEmpty())
            fail(controlName(button), key,
                 QStringLiteral("presses ") + others.join(QStringLiteral(", ")) +
                     QStringLiteral(" instead of the button with the focus"));
        else if (!pressed)
            fail(controlName(button), key, QStringLiteral("does not press the button"));
    }

    QWidget *window_;
    QString name_;
    QString where_;
    const KeysOptions &options_;
    QSet<QString> *reported_;
    bool walked_ = false;
    QList<Stop> stops_;
    QList<Stop> kept_;
    CheckWatch watch_;
    QPointer<QWidget> focus_;
    QStringList failures_;
};

} // namespace

QStringList keyFailures(QWidget *window, const QString &name, const KeysOptions &options,
                        QSet<QString> *walked)
{
    if (!window || !window->isVisible())
        return {name + QStringLiteral(": the window is not shown")};
    const ActiveForCheck activation(window);
    if (!activation.active())
        return {name + QStringLiteral(": the window could not be made active")};
    QSet<QString> walkedHere;
    if (!walked)
        walked = &walkedHere;
    // With every page of the window's tab widgets, tab bars and stacks open in turn, the keys are
    // walked again wherever a control shows that no walk went over before.
    QSet<QString> reported;
    QStringList failures;
    forEachPage(window, [&](const QString &where) {
        Run run(window, name, options, where, &reported);
        bool fresh = false;
        for (const QString &place : run.places())
            if (!walked->contains(place)) {
                walked->insert(place);
                fresh = true;
            }
        if (fresh)
            failures << run.check();
    });
    return failures;
}

} // namespace testsupport
