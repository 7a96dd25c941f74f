#include "RoadsCheck.h"

#include "OffscreenScreen.h"
#include "platform/MsgBox.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <optional>

using textroads::Road;

namespace testsupport {

namespace {

// A text the box's rule refuses (some of it), and whether it is brought in with one place left
// in the box.
struct BadText
{
    QString text;
    bool onePlaceLeft = false;
};

const QList<BadText> &badTexts()
{
    static const QList<BadText> texts = {
        {QStringLiteral("ab")},
        {QStringLiteral("-6")},
        {QStringLiteral("１２")},
        {QStringLiteral("1\n2")},
        {QStringLiteral("\U00020BB7\U0001F600")},
        {QStringLiteral("12"), true},
        {QStringLiteral("あ"), true},
        {QStringLiteral("\U00020BB7"), true},
    };
    return texts;
}

// Shows a text of a failure on one line.
QString shown(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\n'), QStringLiteral("⏎"));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// The name a box goes by: its objectName, else that of the combo box or spin box it belongs to,
// else its class and place among the window's boxes.
QString boxName(const QLineEdit *edit, int index)
{
    if (!edit->objectName().isEmpty() && !edit->objectName().startsWith(QLatin1String("qt_")))
        return edit->objectName();
    if (QWidget *owner = edit->parentWidget();
        owner && (qobject_cast<QComboBox *>(owner) || qobject_cast<QAbstractSpinBox *>(owner)) &&
        !owner->objectName().isEmpty())
        return owner->objectName();
    return QStringLiteral("%1#%2").arg(QLatin1String(edit->metaObject()->className())).arg(index);
}

// The widget the keys of a box go to: the combo box or spin box it belongs to, or the box.
QWidget *keysOf(QLineEdit *edit)
{
    if (QWidget *owner = edit->parentWidget())
        if (qobject_cast<QComboBox *>(owner) || qobject_cast<QAbstractSpinBox *>(owner))
            return owner;
    return edit;
}

class Run
{
public:
    Run(QWidget *window, const QString &name, const RoadsOptions &options)
        : window_(window), name_(name), options_(options)
    {
        oldBeep_ = platform::setBeepHook([this] { ++beeps_; });
        oldResponder_ = platform::setMsgBoxResponder([this](const platform::MsgBoxRequest &r) {
            seen_ << QStringLiteral("box %1: %2").arg(r.title, r.text);
            return defaultAnswer(r);
        });
        // A dialog a road opens (a lookup on leaving a box) is noted and closed.
        dialogs_.setInterval(0);
        QObject::connect(&dialogs_, &QTimer::timeout, [this] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *d = qobject_cast<QDialog *>(top);
                if (d && d != window_ && d->isVisible() && !known_.contains(d)) {
                    seen_ << QStringLiteral("dialog %1 (%2)")
                                 .arg(QLatin1String(d->metaObject()->className()),
                                      d->windowTitle());
                    d->reject();
                }
            }
        });
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible())
                known_ << top;
        for (QLineEdit *e : window_->findChildren<QLineEdit *>())
            if (e->window() == window_)
                all_ << e;
        for (const QPointer<QLineEdit> &e : all_)
            texts_ << e->text();
        focus_ = QApplication::focusWidget();
    }

    ~Run()
    {
        dialogs_.stop();
        putBack();
        platform::setBeepHook(std::move(oldBeep_));
        platform::setMsgBoxResponder(std::move(oldResponder_));
        if (focus_)
            focus_->setFocus();
    }

    QStringList check()
    {
        int index = 0;
        for (const QPointer<QLineEdit> &e : QList<QPointer<QLineEdit>>(all_)) {
            ++index;
            if (!e || !e->isVisible() || !e->isEnabled() || e->isReadOnly())
                continue;
            const QString box = boxName(e, index);
            if (options_.differs.contains(box))
                continue;
            if (!options_.only.isEmpty() && !options_.only.contains(box))
                continue;
            checkBox(
                box, [e] { return e.data(); }, {}, true);
        }
        for (const RoadsOptions::Editor &editor : options_.editors) {
            if (options_.differs.contains(editor.name))
                continue;
            checkBox(editor.name, editor.open, editor.close, false);
        }
        return failures_;
    }

private:
    // Every box gets its text again, then the window's own reset.
    void putBack()
    {
        for (qsizetype i = 0; i < all_.size(); ++i)
            if (all_[i] && all_[i]->text() != texts_[i])
                all_[i]->setText(texts_[i]);
        if (options_.reset)
            options_.reset();
    }

    // What the window shows after a road.
    QStringList snapshot(QLineEdit *box) const
    {
        QStringList lines;
        for (qsizetype i = 0; i < all_.size(); ++i) {
            const QLineEdit *e = all_[i].data();
            lines << (e ? boxName(e, int(i) + 1) + QStringLiteral(": ") + shown(e->text())
                        : QStringLiteral("(a box closed)"));
        }
        if (box && !all_.contains(box))
            lines << QStringLiteral("the box: ") + shown(box->text());
        lines << QStringLiteral("beeps: %1").arg(beeps_);
        lines << seen_;
        const QWidget *f = QApplication::focusWidget();
        lines << QStringLiteral("focus: %1")
                     .arg(!f                          ? QStringLiteral("none")
                          : f->objectName().isEmpty() ? QLatin1String(f->metaObject()->className())
                                                      : f->objectName());
        lines << QStringLiteral("modified: %1").arg(window_->isWindowModified());
        if (options_.state)
            lines << QStringLiteral("state: ") + options_.state();
        return lines;
    }

    // The window put back, the box in the state a text starts from; the box (nullptr when it
    // could not be opened).
    QLineEdit *start(const std::function<QLineEdit *()> &open, const std::function<void()> &close,
                     const QString &filled, bool onePlace)
    {
        if (close)
            close();
        putBack();
        // A menu that closed, a dialog that came up and went may leave the window inactive.
        if (QApplication::activeWindow() != window_) {
            window_->activateWindow();
            QApplication::setActiveWindow(window_);
        }
        QLineEdit *box = open();
        if (box && onePlace) {
            box->setText(filled);
            if (options_.reset)
                options_.reset();
        }
        if (box) {
            keysOf(box)->setFocus();
            box->deselect();
            box->setCursorPosition(int(box->text().size()));
        }
        QCoreApplication::processEvents();
        beeps_ = 0;
        seen_.clear();
        return box;
    }

    // With the box emptied, "1" (or "A") typed until the box takes no more: the text it then
    // holds less its last character, one place left. None when it takes any number of them.
    std::optional<QString> onePlaceLeft(const std::function<QLineEdit *()> &open,
                                        const std::function<void()> &close)
    {
        for (const QString &key : {QStringLiteral("1"), QStringLiteral("A")}) {
            QLineEdit *box = start(open, close, {}, false);
            if (!box)
                return std::nullopt;
            box->clear();
            QPointer<QLineEdit> b(box);
            for (int i = 0; i < 64 && b; ++i) {
                const QString before = b->text();
                textroads::typeKeys(keysOf(b), key);
                if (!b || QApplication::focusWidget() != keysOf(b) || b->text() == before)
                    break;
            }
            if (!b)
                return std::nullopt;
            const QString full = b->text();
            if (full.size() >= 64)
                return std::nullopt;
            if (!full.isEmpty())
                return full.chopped(1);
        }
        return std::nullopt;
    }

    void checkBox(const QString &box, const std::function<QLineEdit *()> &open,
                  const std::function<void()> &close, bool moveFocus)
    {
        const QList<Road> refused = options_.refuses.value(box);
        const std::optional<QString> place = onePlaceLeft(open, close);
        const QString filled = place.value_or(QString());
        for (const BadText &bad : badTexts()) {
            if (bad.onePlaceLeft && !place)
                continue;
            // Typing the text (a line end dropped: see the header).
            QString typedText = bad.text;
            typedText.remove(QLatin1Char('\n'));
            const auto typed = [&](bool thenMove) -> std::optional<QStringList> {
                QLineEdit *e = start(open, close, filled, bad.onePlaceLeft);
                if (!e)
                    return std::nullopt;
                QPointer<QLineEdit> p(e);
                // From where the roads start (textroads::enter): the caret at the end of the
                // text, nothing selected (a box that selects its text on the focus did so in
                // start()).
                e->deselect();
                e->setCursorPosition(int(e->text().size()));
                dialogs_.start();
                // A box that takes no input method gets a composition's keys typed: its own
                // typing is the reference then.
                const bool keysOnly = thenMove && !textroads::takesInputMethod(keysOf(e));
                if (auto how = options_.typedAs.find(box);
                    how != options_.typedAs.end() && !keysOnly)
                    (*how)(e, typedText);
                else
                    textroads::typeKeys(keysOf(e), typedText);
                if (thenMove && p)
                    textroads::moveFocusWithComposition(keysOf(p), QString());
                QCoreApplication::processEvents();
                dialogs_.stop();
                return snapshot(p);
            };
            const std::optional<QStringList> afterTyping = typed(false);
            if (!afterTyping) {
                failures_ << QStringLiteral("%1: %2: the box could not be opened").arg(name_, box);
                return;
            }
            std::optional<QStringList> afterTypingAndTab;
            for (Road road : textroads::kEveryRoad) {
                if (road == Road::Typed)
                    continue;
                if (road == Road::ImeComposition && !moveFocus)
                    continue;
                const bool refuses = refused.contains(road);
                const QStringList *want = &*afterTyping;
                if (road == Road::ImeComposition) {
                    if (!afterTypingAndTab)
                        afterTypingAndTab = typed(true);
                    want = &*afterTypingAndTab;
                }
                QLineEdit *e = start(open, close, filled, bad.onePlaceLeft);
                if (!e)
                    continue;
                QPointer<QLineEdit> p(e);
                const QStringList before = snapshot(e);
                dialogs_.start();
                const bool delivered = textroads::enter(e, road, bad.text, keysOf(e));
                QCoreApplication::processEvents();
                dialogs_.stop();
                const QStringList after = snapshot(p);
                const QString what =
                    QStringLiteral("%1: %2: %3 of %4")
                        .arg(name_, box, QLatin1String(textroads::roadName(road)), shown(bad.text));
                if (refuses) {
                    if (delivered)
                        failures_ << what + QStringLiteral(": delivered, though the box refuses "
                                                           "this road");
                    else if (after != before)
                        failures_ << what + QStringLiteral(": refused, yet the window changed: ") +
                                         difference(before, after);
                    continue;
                }
                if (!delivered) {
                    failures_ << what + QStringLiteral(": delivered nothing");
                    continue;
                }
                if (after != *want)
                    failures_ << what + QStringLiteral(": ") + difference(*want, after);
            }
        }
        if (close)
            close();
        putBack();
    }

    // The lines where after differs from want ("want → got").
    static QString difference(const QStringList &want, const QStringList &after)
    {
        QStringList d;
        for (qsizetype i = 0; i < std::max(want.size(), after.size()); ++i) {
            const QString w = i < want.size() ? want[i] : QString();
            const QString a = i < after.size() ? after[i] : QString();
            if (w != a)
                d << QStringLiteral("typing gives [%1], this road [%2]").arg(w, a);
        }
        return d.join(QStringLiteral("; "));
    }

    QWidget *window_;
    QString name_;
    const RoadsOptions &options_;
    QList<QPointer<QLineEdit>> all_;
    QStringList texts_;
    QPointer<QWidget> focus_;
    QList<QPointer<QWidget>> known_;
    QTimer dialogs_;
    int beeps_ = 0;
    QStringList seen_;
    QStringList failures_;
    std::function<void()> oldBeep_;
    platform::MsgBoxResponder oldResponder_;
};

} // namespace

RoadsOptions::Editor gridEditor(QAbstractItemView *view)
{
    RoadsOptions::Editor editor;
    editor.name = view->objectName();
    QPointer<QAbstractItemView> v(view);
    const auto current = [v]() -> QLineEdit * {
        if (!v)
            return nullptr;
        for (QLineEdit *e : v->viewport()->findChildren<QLineEdit *>())
            if (e->isVisible())
                return e;
        return nullptr;
    };
    editor.open = [v, current]() -> QLineEdit * {
        if (!v)
            return nullptr;
        QModelIndex at = v->currentIndex();
        const QAbstractItemModel *m = v->model();
        if (!m)
            return nullptr;
        if (!at.isValid() || !(m->flags(at) & Qt::ItemIsEditable)) {
            at = {};
            for (int r = 0; r < std::min(m->rowCount(), 50) && !at.isValid(); ++r)
                for (int c = 0; c < m->columnCount() && !at.isValid(); ++c)
                    if (m->flags(m->index(r, c)) & Qt::ItemIsEditable)
                        at = m->index(r, c);
        }
        if (!at.isValid())
            return nullptr;
        v->setFocus();
        v->setCurrentIndex(at);
        v->edit(at);
        QCoreApplication::processEvents();
        return current();
    };
    editor.close = [current] {
        if (QLineEdit *e = current())
            QTest::keyClick(e, Qt::Key_Escape);
        QCoreApplication::processEvents();
    };
    return editor;
}

QStringList roadFailures(QWidget *window, const QString &name, const RoadsOptions &options)
{
    RoadsOptions opts = options;
    // A grid that has a cell to edit.
    const auto edits = [](const QAbstractItemView *view) {
        const QAbstractItemModel *m = view->model();
        if (!m || view->editTriggers() == QAbstractItemView::NoEditTriggers)
            return false;
        for (int r = 0; r < std::min(m->rowCount(), 50); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->flags(m->index(r, c)) & Qt::ItemIsEditable)
                    return true;
        return false;
    };
    for (QAbstractItemView *view : window->findChildren<QAbstractItemView *>()) {
        if (!view->isVisible() || !edits(view) || view->window() != window ||
            view->objectName().isEmpty() || opts.skipGrids.contains(view->objectName()))
            continue;
        bool named = false;
        for (const RoadsOptions::Editor &e : opts.editors)
            named |= e.name == view->objectName();
        if (!named)
            opts.editors << gridEditor(view);
    }
    QPointer<QWidget> active = QApplication::activeWindow();
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QString clip = clipboard->text();
    const QString selection =
        clipboard->supportsSelection() ? clipboard->text(QClipboard::Selection) : QString();
    // The test goes on with the clipboard, the selection and the active window it had.
    const auto restore = qScopeGuard([&] {
        clipboard->setText(clip);
        if (clipboard->supportsSelection())
            clipboard->setText(selection, QClipboard::Selection);
        if (active && active != QApplication::activeWindow()) {
            active->activateWindow();
            QApplication::setActiveWindow(active);
        }
    });
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
        if (!QTest::qWaitForWindowActive(window, kWaitMs))
            return {name + QStringLiteral(": the window could not be made active")};
    }
    QStringList failures;
    {
        Run run(window, name, opts);
        // The editors' boxes are checked through their editor, not among the window's boxes.
        failures = run.check();
    }
    return failures;
}

bool roadsCheckedFor(const QString &windowClass)
{
    // The toolkit's font and colour dialogs keep the toolkit's rules; every other window gets
    // the check.
    static const QStringList toolkits = {QStringLiteral("QFontDialog"),
                                         QStringLiteral("QColorDialog")};
    return !toolkits.contains(windowClass);
}

bool roadsCheckRuns()
{
    if (!qEnvironmentVariableIsSet("TRIAL_TEST_SCREEN"))
        return true;
    return testScreenSize() == QSize(1024, 768);
}

} // namespace testsupport
