#include "RoadsCheck.h"

#include "CheckWatch.h"
#include "ImeReplay.h"
#include "OffscreenScreen.h"
#include "WindowPages.h"
#include "platform/FieldValidator.h"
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
#include <QSet>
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

// Where a text goes in from: the box's own text, an empty box, a box holding 0, the box filled
// up to its last place; and, in a box with an input mask, the caret behind the mask's last place.
struct From
{
    enum Text { Own, Empty, Zero, OnePlace } text = Own;
    bool maskEnd = false;
};

QString fromName(const From &from)
{
    static const char *const names[] = {"from its own text", "from an empty box",
                                        "from a box holding 0", "with one place left"};
    QString s = QLatin1String(names[from.text]);
    if (from.maskEnd)
        s += QStringLiteral(", the caret behind the mask");
    return s;
}

// The keyboard texts of the bad texts whose input method's events are recorded.
QStringList recordedBadKeys()
{
    QStringList keys;
    for (const BadText &bad : badTexts())
        if (!bad.onePlaceLeft && textroads::typedByKeyboard(bad.text) &&
            textroads::imeRecordedKeys().contains(bad.text))
            keys << bad.text;
    return keys;
}

// The end of a composition made on a box the input method had no part in: a click on the next
// box, another window's activation (Enter only commits: nothing).
void endAs(QWidget *keys, textroads::ImeEnd end)
{
    QPointer<QWidget> window(keys->window());
    switch (end) {
    case textroads::ImeEnd::Return:
        break;
    case textroads::ImeEnd::Click:
        if (QWidget *from = QApplication::focusWidget(); from && window && from->window() == window)
            textroads::clickNextInKeyOrder(from);
        break;
    case textroads::ImeEnd::Deactivate:
        if (window)
            textroads::visitAnotherWindow(window);
        break;
    }
}

class Run
{
public:
    Run(QWidget *window, const QString &name, const RoadsOptions &options,
        QSet<const QLineEdit *> *done, QSet<QString> *checked)
        : window_(window), name_(name), options_(options), done_(done), checked_(checked),
          // A box a road brings up is answered, a dialog (a lookup on leaving a box) closed.
          watch_(window, {[](const platform::MsgBoxRequest &r) {
                              return QStringLiteral("box %1: %2").arg(r.title, r.text);
                          },
                          [](const QDialog &d) {
                              return QStringLiteral("dialog %1 (%2)")
                                  .arg(QLatin1String(d.metaObject()->className()), d.windowTitle());
                          }})
    {
        for (QLineEdit *e : window_->findChildren<QLineEdit *>())
            if (e->window() == window_)
                all_ << e;
        for (const QPointer<QLineEdit> &e : all_)
            texts_ << e->text();
        focus_ = QApplication::focusWidget();
    }

    ~Run()
    {
        watch_.stopDialogs();
        putBack();
        watch_.end();
        if (focus_)
            focus_->setFocus();
    }

    // The boxes shown now and not checked before, then the grids' editors not checked before.
    QStringList check()
    {
        int index = 0;
        for (const QPointer<QLineEdit> &e : QList<QPointer<QLineEdit>>(all_)) {
            ++index;
            if (!e || !e->isVisible() || !e->isEnabled() || e->isReadOnly() || done_->contains(e))
                continue;
            done_->insert(e);
            const QString box = boxName(e, index);
            if (checked_->contains(box))
                continue;
            checked_->insert(box);
            if (options_.differs.contains(box))
                continue;
            if (!options_.only.isEmpty() && !options_.only.contains(box))
                continue;
            checkBox(box, [e] { return e.data(); }, {});
        }
        for (const RoadsOptions::Editor &editor : options_.editors) {
            if (options_.differs.contains(editor.name) || checked_->contains(editor.name))
                continue;
            checked_->insert(editor.name);
            checkBox(editor.name, editor.open, editor.close);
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
        lines << QStringLiteral("beeps: %1").arg(watch_.beeps());
        lines << watch_.seen();
        const QWidget *f = QApplication::focusWidget();
        lines << QStringLiteral("focus: %1")
                     .arg(!f                          ? QStringLiteral("none")
                          : f->objectName().isEmpty() ? QLatin1String(f->metaObject()->className())
                                                      : f->objectName());
        lines << QStringLiteral("modified: %1").arg(window_->isWindowModified());
        if (options_.state)
            lines << QStringLiteral("state: ") + options_.state();
        if (options_.reads)
            lines << QStringLiteral("reads: ") + options_.reads();
        return lines;
    }

    // The caret's place where a text goes in: the end of the box's text, or behind the mask's
    // last place; -1 for the roads' own (the end of the text).
    static int caretOf(const QLineEdit *box, const From &from)
    {
        return from.maskEnd ? int(box->displayText().size()) : -1;
    }

    // The window put back, the box in the state a text starts from; the box (nullptr when it
    // could not be opened).
    QLineEdit *start(const std::function<QLineEdit *()> &open, const std::function<void()> &close,
                     const From &from)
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
        if (QPointer<QLineEdit> b(box); b && QApplication::focusWidget() != keysOf(b)) {
            // The focus the last road left in another control (a click on the next box) comes
            // back to the box before the box gets the text it starts from: the check that control
            // makes on leaving runs on the window put back, which it was shown with, not on a box
            // emptied or holding 0 for this road, where it could correct the box or take the focus
            // back for itself after the road began. Whatever it changed is put back again.
            keysOf(b)->setFocus();
            QCoreApplication::processEvents();
            putBack();
            box = b;
        }
        if (box && from.text != From::Own) {
            box->setText(from.text == From::Empty  ? QString()
                         : from.text == From::Zero ? QStringLiteral("0")
                                                   : filled_);
            if (options_.reset)
                options_.reset();
        }
        if (box) {
            // What the box does on the focus (selecting its text later) is done before the caret
            // is put in place, whether the box had the focus before or not.
            QPointer<QLineEdit> b(box);
            keysOf(box)->setFocus();
            QCoreApplication::processEvents();
            box = b;
        }
        if (box) {
            box->deselect();
            const int caret = caretOf(box, from);
            box->setCursorPosition(caret < 0 ? int(box->text().size()) : caret);
        }
        QCoreApplication::processEvents();
        watch_.clear();
        return box;
    }

    // With the box emptied, "1" (or "A") typed until the box takes no more: the text it then
    // holds less its last character, one place left. None when it takes any number of them.
    std::optional<QString> onePlaceLeft(const std::function<QLineEdit *()> &open,
                                        const std::function<void()> &close)
    {
        for (const QString &key : {QStringLiteral("1"), QStringLiteral("A")}) {
            QLineEdit *box = start(open, close, {});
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

    // The window after `bring` brought something into the box started so; none when the box
    // could not be opened. `delivered` tells whether it reached the box.
    std::optional<QStringList> after(const std::function<QLineEdit *()> &open,
                                     const std::function<void()> &close, const From &from,
                                     const std::function<bool(QLineEdit *)> &bring,
                                     bool *delivered = nullptr, QStringList *before = nullptr)
    {
        QLineEdit *e = start(open, close, from);
        if (!e)
            return std::nullopt;
        QPointer<QLineEdit> p(e);
        if (before)
            *before = snapshot(e);
        watch_.startDialogs();
        const bool taken = bring(e);
        if (delivered)
            *delivered = taken;
        QCoreApplication::processEvents();
        watch_.stopDialogs();
        return snapshot(p);
    }

    // The places a text goes in from, the same start once.
    QList<From> startsOf(const std::function<QLineEdit *()> &open,
                         const std::function<void()> &close)
    {
        QList<From> starts;
        QLineEdit *box = start(open, close, {});
        if (!box)
            return starts;
        const QString own = box->text();
        starts << From{From::Own, false};
        if (!own.isEmpty())
            starts << From{From::Empty, false};
        if (own != QLatin1String("0"))
            starts << From{From::Zero, false};
        if (!box->inputMask().isEmpty())
            starts << From{From::Own, true} << From{From::Empty, true};
        return starts;
    }

    void checkBox(const QString &box, const std::function<QLineEdit *()> &open,
                  const std::function<void()> &close)
    {
        const QList<Road> refused = options_.refuses.value(box);
        const std::optional<QString> place = onePlaceLeft(open, close);
        filled_ = place.value_or(QString());
        const QList<From> starts = startsOf(open, close);
        const auto typeInto = [&](QLineEdit *e, const QString &keys) {
            // From where the roads start (textroads::enter): nothing selected (a box that
            // selects its text on the focus did so in start()).
            e->deselect();
            if (auto how = options_.typedAs.find(box); how != options_.typedAs.end())
                (*how)(e, keys);
            else
                textroads::typeKeys(keysOf(e), keys);
            return true;
        };
        for (const BadText &bad : badTexts()) {
            if (bad.onePlaceLeft && !place)
                continue;
            const QList<From> from =
                bad.onePlaceLeft ? QList<From>{From{From::OnePlace, false}} : starts;
            for (const From &at : from)
                checkText(box, open, close, at, bad.text, refused, typeInto);
        }
        if (!refused.contains(Road::ImeCommit) && !refused.contains(Road::ImeComposition) &&
            !options_.imeDiffers.contains(box))
            for (const QString &keys : recordedBadKeys())
                for (const From &at : starts)
                    checkInputMethod(box, open, close, at, keys, !close);
        if (close)
            close();
        putBack();
    }

    // One text by every road from one start, against typing its keys (a text the keyboard
    // types), else against the first paste road the box takes.
    void checkText(const QString &box, const std::function<QLineEdit *()> &open,
                   const std::function<void()> &close, const From &from, const QString &text,
                   const QList<Road> &refused,
                   const std::function<bool(QLineEdit *, const QString &)> &typeInto)
    {
        const QString where = QStringLiteral("%1: %2: %3 %4: ").arg(name_, box);
        std::optional<QStringList> want;
        QString wantBy;
        if (textroads::typedByKeyboard(text)) {
            // Typing the text (a line end dropped: see the header).
            QString keys = text;
            keys.remove(QLatin1Char('\n'));
            want = after(open, close, from, [&](QLineEdit *e) { return typeInto(e, keys); });
            if (!want) {
                failures_ << where.arg(QStringLiteral("any text"), fromName(from)) +
                                 QStringLiteral("the box could not be opened");
                return;
            }
            wantBy = QStringLiteral("typing");
        }
        for (Road road : textroads::kRoads) {
            if (road == Road::Typed)
                continue;
            const QString what = where.arg(QLatin1String(textroads::roadName(road)) +
                                               QStringLiteral(" of ") + shown(text),
                                           fromName(from));
            const bool refuses = refused.contains(road);
            bool delivered = false;
            QStringList before;
            const std::optional<QStringList> got = after(
                open, close, from,
                [&](QLineEdit *e) {
                    return textroads::enterAt(e, road, text, caretOf(e, from), keysOf(e));
                },
                &delivered, &before);
            if (!got)
                continue;
            if (refuses) {
                if (delivered)
                    failures_ << what + QStringLiteral("delivered, though the box refuses "
                                                       "this road");
                else if (*got != before)
                    failures_ << what + QStringLiteral("refused, yet the window changed: ") +
                                     difference(before, *got, QStringLiteral("before"));
                continue;
            }
            if (!delivered) {
                failures_ << what + QStringLiteral("delivered nothing");
                continue;
            }
            if (!want) {
                want = got;
                wantBy = QLatin1String(textroads::roadName(road));
                continue;
            }
            if (*got != *want)
                failures_ << what + difference(*want, *got, wantBy);
        }
    }

    // The input method's events for the keys, recorded with each end (a grid's editor: Enter),
    // replayed into the box from one start: against the same keys typed with the input method off,
    // or in a box keeping full-width characters against a paste of what the input method commits.
    void checkInputMethod(const QString &box, const std::function<QLineEdit *()> &open,
                          const std::function<void()> &close, const From &from, const QString &keys,
                          bool moveFocus)
    {
        for (textroads::ImeEnd end :
             {textroads::ImeEnd::Return, textroads::ImeEnd::Click, textroads::ImeEnd::Deactivate}) {
            // A grid's editor is left by Enter only: leaving it otherwise stores the cell.
            if (!moveFocus && end != textroads::ImeEnd::Return)
                continue;
            const textroads::ImeSequence *sequence = textroads::imeRecording(keys, end);
            if (!sequence)
                continue;
            const QString committed = textroads::imeCommitted(*sequence);
            // Keys the input method gives in the full-width form of their own characters (digits,
            // the minus and the point), or kana (letters).
            QString typedKeys = keys;
            typedKeys.remove(QLatin1Char('\n'));
            QString narrow;
            for (QChar c : committed)
                narrow += platform::keyCharacter(c);
            const bool kana = narrow != typedKeys;
            bool wide = false;
            QString by;
            const std::optional<QStringList> want = after(open, close, from, [&](QLineEdit *e) {
                QWidget *k = keysOf(e);
                wide = (kana || options_.keepsWide.contains(box)) && textroads::takesInputMethod(k);
                if (wide) {
                    by = QStringLiteral("a paste of ") + shown(committed);
                    e->insert(committed);
                    endAs(k, end);
                    return true;
                }
                QString typed = keys;
                typed.remove(QLatin1Char('\n'));
                by = QStringLiteral("the keys with the input method off");
                if (auto how = options_.typedAs.find(box);
                    how != options_.typedAs.end() && textroads::takesInputMethod(k)) {
                    e->deselect();
                    (*how)(e, typed);
                    endAs(k, end);
                    return true;
                }
                return textroads::typeThenEnd(k, keys, end);
            });
            if (!want)
                return;
            const std::optional<QStringList> got = after(open, close, from, [&](QLineEdit *e) {
                return textroads::replayIme(keysOf(e), *sequence);
            });
            if (!got)
                continue;
            // The boxes that read the composition are not compared.
            const auto unread = [&](QStringList lines) {
                for (const QString &reader : options_.compositionReaders.value(box))
                    lines.removeIf([&](const QString &line) {
                        return line.startsWith(reader + QStringLiteral(": "));
                    });
                return lines;
            };
            if (unread(*got) != unread(*want))
                failures_ << QStringLiteral("%1: %2: the input method's %3 ended by %4 %5: ")
                                     .arg(name_, box, shown(keys),
                                          QLatin1String(textroads::imeEndName(end)),
                                          fromName(from)) +
                                 difference(*want, *got, by);
        }
    }

    // The lines where got differs from want ("want → got").
    static QString difference(const QStringList &want, const QStringList &got, const QString &by)
    {
        QStringList d;
        for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i) {
            const QString w = i < want.size() ? want[i] : QString();
            const QString a = i < got.size() ? got[i] : QString();
            if (w != a)
                d << QStringLiteral("%1 gives [%2], this road [%3]").arg(by, w, a);
        }
        return d.join(QStringLiteral("; "));
    }

    QWidget *window_;
    QString name_;
    const RoadsOptions &options_;
    QSet<const QLineEdit *> *done_;
    QSet<QString> *checked_;
    QList<QPointer<QLineEdit>> all_;
    QStringList texts_;
    QString filled_;
    CheckWatch watch_;
    QPointer<QWidget> focus_;
    QStringList failures_;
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

QStringList roadFailures(QWidget *window, const QString &name, const RoadsOptions &options,
                         QSet<QString> *checked)
{
    QSet<QString> checkedHere;
    if (!checked)
        checked = &checkedHere;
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
    // The test goes on with the active window, the clipboard and the selection it had.
    const ActiveForCheck activation(window);
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QString clip = clipboard->text();
    const QString selection =
        clipboard->supportsSelection() ? clipboard->text(QClipboard::Selection) : QString();
    const auto restore = qScopeGuard([&] {
        clipboard->setText(clip);
        if (clipboard->supportsSelection())
            clipboard->setText(selection, QClipboard::Selection);
    });
    if (!activation.active())
        return {name + QStringLiteral(": the window could not be made active")};
    // The frames the test names shown and enabled while the check runs.
    struct Was
    {
        QPointer<QWidget> w;
        bool enabled;
        bool hidden;
    };
    QList<Was> enabled;
    for (const QString &n : opts.enable)
        if (auto *w = window->findChild<QWidget *>(n)) {
            enabled.append({w, w->isEnabled(), w->isHidden()});
            w->setEnabled(true);
            w->show();
        }
    const auto disable = qScopeGuard([&] {
        for (const Was &was : enabled)
            if (was.w) {
                was.w->setEnabled(was.enabled);
                was.w->setHidden(was.hidden);
            }
    });
    // Every page of every tab widget, tab bar and stack is shown in turn, the boxes shown on it
    // checked once; the window shows its own pages again after.
    QSet<const QLineEdit *> done;
    QStringList failures;
    forEachPage(window, [&](const QString &) {
        Run run(window, name, opts, &done, checked);
        // The editors' boxes are checked through their editor, not among the window's boxes.
        failures << run.check();
    });
    // Each failure whole in the test's log (the test's failure message is cut at its length).
    for (const QString &f : failures)
        qWarning("roads: %s", qPrintable(f));
    return failures;
}

bool roadsCheckRuns()
{
    if (!qEnvironmentVariableIsSet("TRIAL_TEST_SCREEN"))
        return true;
    return testScreenSize() == QSize(1024, 768);
}

} // namespace testsupport
