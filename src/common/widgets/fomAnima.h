#pragma once
// The busy window "準備中": a small window above all others, in the middle of the screen, with a
// one-line message and an animation clip, shown while a long output runs; the converter's version
// adds a progress bar. The caller sets xPray to the clip's name, shows the window without waiting
// and sets the message; every new message (re)opens the clip.
#include <QString>
#include <QWidget>

class QLabel;
class QMovie;
class QProgressBar;

namespace common {

// Tests of the desktop, which watch the windows from outside the program, hold a busy window up
// this many milliseconds after each message, however quick the work it is shown for.
inline constexpr char kBusyHoldVariable[] = "TRIAL_BUSY_WINDOW_HOLD_MS";

class fomAnima : public QWidget
{
    Q_OBJECT
public:
    enum class Layout {
        MessageOnly,  // the message and the clip
        WithProgress, // a larger window with a progress bar below
    };
    explicit fomAnima(QWidget *parent = nullptr, Layout layout = Layout::MessageOnly);
    ~fomAnima() override;

    // "Filecopy" or "Findcomp"; any other value plays nothing.
    QString xPray;
    QLabel *Label1 = nullptr;
    QLabel *Animation1 = nullptr;
    // 0 to 100; only in the WithProgress layout (nullptr otherwise). A new message shows it for
    // "Filecopy" and hides it for "Findcomp".
    QProgressBar *ProgressBar1 = nullptr;

    // Sets the message and opens the clip that xPray names; the window is redrawn at once.
    void setMessage(const QString &text);
    // The clip file opened last ("" when none): PicBmp/<name>.avi of the program folder.
    QString openedClip() const { return clip_; }
    // True while a clip plays (a missing or unreadable clip leaves the window without one).
    bool playing() const;

private:
    void buildMessageOnly();
    void buildWithProgress();
    // Both layouts stand in the middle of the screen (its work area).
    void centreOnScreen();
    void openClip();
    void stopClip();
    QMovie *movie_ = nullptr;
    QString clip_;
};

} // namespace common
