/*
 * Loads recorded input-method event sequences from a JSON file and plays them back into a live
 * widget. The file is parsed on first use into one list for the whole process, and the lookups
 * search that list. A replay walks the events of one sequence in order, rebuilds key and
 * input-method events as Qt objects, and turns recorded focus and activation changes into a real
 * focus move or window visit. Widgets that take no input method go down a plain typing path that
 * shares the same click and visit helpers, so both roads end alike.
 */
#include "ImeReplay.h"

#include "TestSupport.h"
#include "TextRoads.h"

#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTest>
#include <QTextCharFormat>

namespace textroads {

namespace {

// Compares against imeEndName, so the spelling of each end lives in one place. When ok comes back
// false the returned Return is only a filler and must not be used.
ImeEnd endNamed(const QString &name, bool *ok)
{
    *ok = true;
    for (ImeEnd end : {ImeEnd::Return, ImeEnd::Click, ImeEnd::Deactivate})
        if (name == QLatin1String(imeEndName(end)))
            return end;
    *ok = false;
    return ImeEnd::Return;
}

QList<ImeSequence> readRecordings()
{
    QList<ImeSequence> all;
    QFile f(QStringLiteral(TRIAL_IME_ROADS_FILE));
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning("the input method's recordings %s cannot be read: %s", qPrintable(f.fileName()),
                 qPrintable(f.errorString()));
        return all;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    // Only a parse failure is reported here. A valid document without a "sequences" array gives an
    // empty list and no warning.
    if (doc.isNull()) {
        qWarning("the input method's recordings %s are broken: %s", qPrintable(f.fileName()),
                 qPrintable(error.errorString()));
        return all;
    }
    for (const QJsonValue &s : doc.object().value(QStringLiteral("sequences")).toArray()) {
        const QJsonObject o = s.toObject();
        ImeSequence seq;
        seq.keys = o.value(QStringLiteral("keys")).toString();
        bool ok = false;
        seq.end = endNamed(o.value(QStringLiteral("end")).toString(), &ok);
        // An unknown end drops this one sequence; those before and after it are still loaded.
        if (!ok) {
            qWarning("a recording of %s ends in no known way", qPrintable(seq.keys));
            continue;
        }
        // A field absent from an event reads as 0 or an empty string, so an event needs to carry
        // only the fields of its own type.
        for (const QJsonValue &v : o.value(QStringLiteral("events")).toArray()) {
            const QJsonObject e = v.toObject();
            ImeEvent ev;
            ev.type = e.value(QStringLiteral("type")).toString();
            ev.to = e.value(QStringLiteral("to")).toString();
            ev.depth = e.value(QStringLiteral("depth")).toInt();
            ev.key = e.value(QStringLiteral("key")).toInt();
            ev.modifiers = e.value(QStringLiteral("modifiers")).toInt();
            ev.text = e.value(QStringLiteral("text")).toString();
            ev.preedit = e.value(QStringLiteral("preedit")).toString();
            ev.commit = e.value(QStringLiteral("commit")).toString();
            ev.replacementStart = e.value(QStringLiteral("replacementStart")).toInt();
            ev.replacementLength = e.value(QStringLiteral("replacementLength")).toInt();
            ev.reason = e.value(QStringLiteral("reason")).toInt();
            for (const QJsonValue &a : e.value(QStringLiteral("attributes")).toArray()) {
                const QJsonObject ao = a.toObject();
                ev.attributes.append({ao.value(QStringLiteral("type")).toInt(),
                                      ao.value(QStringLiteral("start")).toInt(),
                                      ao.value(QStringLiteral("length")).toInt(),
                                      ao.value(QStringLiteral("value")).toInt()});
            }
            seq.events.append(ev);
        }
        all.append(seq);
    }
    return all;
}

// The input-method event of the recording, sent to the widget; whether the widget accepted it.
bool sendImeEvent(QWidget *to, const ImeEvent &e)
{
    QList<QInputMethodEvent::Attribute> attributes;
    for (const ImeAttribute &a : e.attributes) {
        const auto type = QInputMethodEvent::AttributeType(a.type);
        QVariant value;
        // Qt expects a QTextFormat in the variant of this attribute type, so the stored integer is
        // turned back into an underline style; the other types carry the integer itself.
        if (type == QInputMethodEvent::TextFormat) {
            QTextCharFormat format;
            format.setUnderlineStyle(QTextCharFormat::UnderlineStyle(a.value));
            value = QVariant(QTextFormat(format));
        } else {
            value = a.value;
        }
        attributes.append(QInputMethodEvent::Attribute(type, a.start, a.length, value));
    }
    QInputMethodEvent event(e.preedit, attributes);
    // A replacement length with an empty commit still matters, since it removes text. With
    // neither, the event only changes the composition.
    if (!e.commit.isEmpty() || e.replacementLength != 0)
        event.setCommitString(e.commit, e.replacementStart, e.replacementLength);
    QApplication::sendEvent(to, &event);
    return event.isAccepted();
}

// Where the platform sends a key or input-method event: the widget with the focus in the box's
// window, else the box.
QWidget *receiver(QWidget *keys)
{
    QWidget *to = QApplication::focusWidget();
    return to && to->window() == keys->window() ? to : keys;
}

// A key event as the platform sends it; a press goes as a shortcut first (see pressKey).
bool sendKey(QWidget *to, QEvent::Type type, int key, int modifiers, const QString &text)
{
    const auto mods = Qt::KeyboardModifiers(modifiers);
    QKeyEvent event(type, key, mods, text);
    // The key event is marked as coming from the window system and goes through notify() below,
    // because QApplication::sendEvent would clear that mark.
    QSpontaneKeyEvent::setSpontaneous(&event);
    // When a shortcut takes the press, the widget never gets it, and the result is false.
    if (type == QEvent::KeyPress &&
        qt_sendShortcutOverrideEvent(to, event.timestamp(), key, mods, text))
        return false;
    return QApplication::instance()->notify(to, &event) && event.isAccepted();
}

// Activates the window and waits until it is the active one.
void activate(QWidget *window)
{
    window->activateWindow();
    QApplication::setActiveWindow(window);
    // A timeout only warns; the caller carries on with whichever window is active.
    if (!QTest::qWaitFor([window] { return QApplication::activeWindow() == window; },
                         testsupport::kWaitMs))
        qWarning("the window %s was not activated", qPrintable(window->objectName()));
}

} // namespace

const char *imeEndName(ImeEnd end)
{
    switch (end) {
    case ImeEnd::Return:
        return "return";
    case ImeEnd::Click:
        return "click";
    case ImeEnd::Deactivate:
        return "deactivate";
    }
    return "";
}

const QList<ImeSequence> &imeRecordings()
{
    // Built on the first call and never changed, so the pointers imeRecording hands out stay valid
    // while the program runs.
    static const QList<ImeSequence> all = readRecordings();
    return all;
}

const ImeSequence *imeRecording(const QString &keys, ImeEnd end)
{
    // With duplicate recordings of the same keys and end, the first in the file wins.
    for (const ImeSequence &s : imeRecordings())
        if (s.keys == keys && s.end == end)
            return &s;
    return nullptr;
}

QStringList imeRecordedKeys()
{
    QStringList keys;
    for (const ImeSequence &s : imeRecordings())
        if (!keys.contains(s.keys))
            keys << s.keys;
    // Keys recorded with Return and Click but not Deactivate are left out, so a caller can look up
    // each end of a returned text without getting nullptr.
    QStringList everyEnd;
    for (const QString &k : keys)
        if (imeRecording(k, ImeEnd::Return) && imeRecording(k, ImeEnd::Click) &&
            imeRecording(k, ImeEnd::Deactivate))
            everyEnd << k;
    return everyEnd;
}

QString imeCommitted(const ImeSequence &sequence)
{
    QString all;
    // Nested events are left out just as replayIme skips them: commits "a" at depth 0 and "b" at
    // depth 1 give "a".
    for (const ImeEvent &e : sequence.events)
        if (e.type == QLatin1String("InputMethod") && e.depth == 0 &&
            (e.to == QLatin1String("box") || e.to == QLatin1String("next")))
            all += e.commit;
    return all;
}

bool replayIme(QWidget *keys, const ImeSequence &sequence)
{
    if (!takesInputMethod(keys))
        return typeThenEnd(keys, sequence.keys, sequence.end);
    // Handling an event may delete the box or its window, so both are watched. Once the window is
    // gone the remaining events are skipped; if only the box is gone, they go to whatever has the
    // focus.
    QPointer<QWidget> box(keys);
    QPointer<QWidget> window(keys->window());
    bool taken = false;
    for (const ImeEvent &e : sequence.events) {
        // What an event brings about while it is handled comes again from its replay.
        if (e.depth > 0 || !window)
            continue;
        const bool ours = e.to == QLatin1String("box") || e.to == QLatin1String("next");
        if (e.type == QLatin1String("InputMethod") && ours) {
            QWidget *to = box ? receiver(box) : QApplication::focusWidget();
            if (!to)
                continue;
            const bool accepted = sendImeEvent(to, e);
            // Only events delivered to the box itself count, not those that reach the next box
            // after the click.
            taken |= to == box && accepted;
        } else if ((e.type == QLatin1String("KeyPress") || e.type == QLatin1String("KeyRelease")) &&
                   ours) {
            QWidget *to = box ? receiver(box) : QApplication::focusWidget();
            if (!to)
                continue;
            const bool took = sendKey(
                to, e.type == QLatin1String("KeyPress") ? QEvent::KeyPress : QEvent::KeyRelease,
                e.key, e.modifiers, e.text);
            // An accepted key release does not count as taken, only a press.
            taken |= to == box && took && e.type == QLatin1String("KeyPress");
        } else if (e.type == QLatin1String("FocusOut") && e.to == QLatin1String("box") &&
                   e.reason == Qt::MouseFocusReason) {
            if (QWidget *from = QApplication::focusWidget())
                clickNextInKeyOrder(from);
        } else if (e.type == QLatin1String("WindowActivate") && e.to == QLatin1String("other")) {
            visitAnotherWindow(window);
            // The recording's way back is made with the visit.
        }
    }
    return taken;
}

bool typeThenEnd(QWidget *keys, const QString &text, ImeEnd end)
{
    // Line ends are dropped, so "ka\n" is typed as "ka".
    QString typed = text;
    typed.remove(QLatin1Char('\n'));
    QPointer<QWidget> window(keys->window());
    const bool taken = typeKeys(keys, typed);
    if (!window)
        return taken;
    switch (end) {
    case ImeEnd::Return:
        break;
    case ImeEnd::Click:
        if (QWidget *from = QApplication::focusWidget(); from && from->window() == window)
            clickNextInKeyOrder(from);
        break;
    case ImeEnd::Deactivate:
        visitAnotherWindow(window);
        break;
    }
    return taken;
}

QWidget *clickNextInKeyOrder(QWidget *from)
{
    // The focus chain is a ring, so coming back to the start means no widget qualifies. Widgets
    // with a focus proxy are passed over because setFocus on them would land on the proxy. The
    // mask test accepts StrongFocus (11 & 2 = 2) and refuses TabFocus (1 & 2 = 0).
    for (QWidget *n = from->nextInFocusChain(); n && n != from; n = n->nextInFocusChain())
        if ((n->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus && n->isVisible() &&
            n->isEnabled() && n->window() == from->window() && !n->focusProxy()) {
            n->setFocus(Qt::MouseFocusReason);
            return n;
        }
    return nullptr;
}

void visitAnotherWindow(QWidget *in)
{
    // One window serves all visits and is only hidden between them; it is built again if something
    // has destroyed it.
    static QPointer<QWidget> other;
    if (!other) {
        other = new QWidget;
        other->setObjectName(QStringLiteral("anotherProgram"));
        other->setWindowTitle(QStringLiteral("another program"));
        other->setAttribute(Qt::WA_DeleteOnClose, false);
        other->resize(120, 40);
    }
    QPointer<QWidget> window(in->window());
    other->show();
    activate(other);
    // Losing the activation runs the window's handlers, which may have deleted it.
    if (window)
        activate(window);
    other->hide();
}

bool typedByKeyboard(QChar ch)
{
    // The range runs from space (0x20) to tilde (0x7e); a tab (0x09) and DEL (0x7f) fall outside.
    return ch == QLatin1Char('\n') || ch == QLatin1Char('\r') ||
           (ch.unicode() >= 0x20 && ch.unicode() < 0x7f);
}

bool typedByKeyboard(const QString &text)
{
    // Empty text counts as typed. Characters beyond the basic plane fail, as each surrogate half
    // lies above the range.
    for (QChar ch : text)
        if (!typedByKeyboard(ch))
            return false;
    return true;
}

} // namespace textroads
