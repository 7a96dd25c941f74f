#pragma once
// Helpers for the Qt Test programs: a fresh program folder per test, a message-box recorder
// that answers boxes, a beep counter, and typing text (Japanese included) into a widget.
#include "platform/MsgBox.h"

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class QWidget;

namespace testsupport {

// How long a test waits for something it cannot hurry (another process, a timer of the program,
// a file being written): long enough for a machine kept busy by parallel builds and test runs.
// A wait ends as soon as what it waits for has happened.
inline constexpr int kWaitMs = 30'000;

// Points TRIAL_HOME and TRIAL_RUNTIME at fresh temporary folders for its lifetime.
class TestEnv
{
public:
    TestEnv();
    ~TestEnv();
    QString home() const { return home_.path(); }
    QString runtime() const { return runtime_.path(); }
    // Path of a file in the program folder.
    QString file(const QString &name) const { return home_.path() + "/" + name; }
    // Writes bytes to a file in the program folder (creating folders); returns its path.
    QString writeFile(const QString &name, const QByteArray &bytes) const;
    QByteArray readFile(const QString &name) const;

private:
    QTemporaryDir home_;
    QTemporaryDir runtime_;
    QByteArray oldHome_, oldRuntime_;
};

// The answer of a box's default button.
platform::MsgResult defaultAnswer(const platform::MsgBoxRequest &req);

// The key that types the character on the keyboard (Key_unknown beyond ASCII).
Qt::Key keyOf(QChar ch);

// Records every message box and answers from a queue (default answer when the queue is empty:
// the box's default button).
class MsgBoxRecorder
{
public:
    MsgBoxRecorder();
    ~MsgBoxRecorder();
    void answer(platform::MsgResult r) { answers_.append(r); }
    const QList<platform::MsgBoxRequest> &boxes() const { return boxes_; }
    int count() const { return boxes_.size(); }
    const platform::MsgBoxRequest &last() const { return boxes_.last(); }
    void clear() { boxes_.clear(); }
    int beeps() const { return beeps_; }
    // Each box takes the focus as a shown box does: the widget with the focus loses it while the
    // box is up (its focus-out handling runs) and gets it back once the box is answered.
    void takeFocus(bool on) { takesFocus_ = on; }

private:
    QList<platform::MsgBoxRequest> boxes_;
    QList<platform::MsgResult> answers_;
    int beeps_ = 0;
    bool takesFocus_ = false;
    int boxesUp_ = 0;
};

// Two connected pseudo-terminals made by socat, reached through the links a() and b() in the
// program folder; a side may be closed and opened again. The pair ends with the object.
class PtyPair
{
public:
    explicit PtyPair(const TestEnv &env);
    ~PtyPair();
    // Starts socat; true once both links exist, else false with the reason in why (socat not
    // installed: scripts/setup installs it).
    bool start(QString *why);
    QString a() const { return a_; }
    QString b() const { return b_; }

private:
    QProcess process_;
    QString a_, b_;
};

// Sends text to the widget one character at a time as key events (works for Japanese text,
// which QTest::keyClicks cannot send).
void typeText(QWidget *w, const QString &text);
// Commits text through an input-method event, as an input method does (after showing preedit as
// its composition, when given).
void commitText(QWidget *w, const QString &text, const QString &preedit = QString());
// Sends what an input method sends while text is typed through it, one input-method event per
// step: a step is the composition the input method shows after a key ("k", "け", "けn", then the
// converted "件"), "" when the composition ends without a commit (cancelled, emptied by
// Backspace, or closed after a commit), or "=text" when it commits text.
void sendIme(QWidget *w, const QStringList &steps);
// A text typed through a romaji input method: the events it sends key by key (sendIme steps,
// written as for imeSteps: the composition after each key, the converted text, the commit, the
// composition closed), the text the field then holds, and the reading the input method gives for
// it as the input context hands it on (half-width katakana), each conversion's reading once.
struct ImeConversion
{
    const char *tag;
    QString steps;
    QString text;
    QString reading;
};
// Names typed with final ん (its "n" pending half- or full-width), small kana, a cancelled or
// emptied composition, the same reading twice, and a first segment committed alone, as ibus with
// Anthy sends them.
QList<ImeConversion> romajiConversions();
// A data row per romajiConversions() entry, in the columns "steps", "text" and "reading".
void addRomajiConversionRows();
// The steps of sendIme written as one text, separated by blanks, "_" standing for "" ("k け けn
// 件 =件 _": ken converted and committed).
QStringList imeSteps(const QString &script);

// Clicks the left button at a point of a shown window (window coordinates) on whatever widget
// the window has there, as the operator's click lands; returns that widget (null when none).
QWidget *clickInWindow(QWidget *window, const QPoint &at);

// Bytes of a text in CP932.
QByteArray cp932(const QString &text);

// A shown window made the active one for a check of its own (null when it could not be in
// kWaitMs); when the check ends the window that was active before gets the activation back.
class ActiveForCheck
{
public:
    explicit ActiveForCheck(QWidget *window);
    ~ActiveForCheck();
    ActiveForCheck(const ActiveForCheck &) = delete;
    ActiveForCheck &operator=(const ActiveForCheck &) = delete;
    bool active() const { return active_; }

private:
    QPointer<QWidget> before_;
    bool active_ = false;
};

// Copies the folder `from` with its files and subfolders into the folder `to`; false when a file
// or folder could not be made.
bool copyFolder(const QString &from, const QString &to);

} // namespace testsupport
