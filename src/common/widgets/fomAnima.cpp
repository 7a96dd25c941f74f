/*
 * Shows a message and a looping or single-run clip while the caller's work blocks the event loop.
 * The constructor lays the window out, raises and centres it; after that each setMessage call
 * adjusts the progress bar, restarts the clip and forces a redraw. Set xPray before setMessage,
 * which reads it for both the bar and the clip.
 */
#include "common/widgets/fomAnima.h"

#include "common/widgets/mdlMove.h"
#include "platform/Grid.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMovie>
#include <QProgressBar>
#include <QScreen>
#include <QThread>

namespace common {

namespace {

// Positions are given in twips, 1440 to the inch; at 96 pixels per inch, 15 twips make one pixel,
// so 4620 by 1140 would be 308 by 76 pixels.
QRect twips(int left, int top, int width, int height)
{
    return QRect(platform::twipsToPixels(left), platform::twipsToPixels(top),
                 platform::twipsToPixels(width), platform::twipsToPixels(height));
}

} // namespace

fomAnima::fomAnima(QWidget *parent, Layout layout)
    : QWidget(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("fomAnima"));
    setWindowTitle(QStringLiteral("準備中"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Animation1 = new QLabel(this);
    Animation1->setObjectName(QStringLiteral("Animation1"));
    Animation1->setAlignment(Qt::AlignCenter);
    if (layout == Layout::WithProgress)
        buildWithProgress();
    else
        buildMessageOnly();
    // Form_Load: above every other window, in the middle of the screen, drawn at once.
    mdlMove::FormTopMost(this, true);
    // Has to follow the layout step, because centring subtracts half of the final size.
    centreOnScreen();
    QCoreApplication::processEvents();
}

fomAnima::~fomAnima()
{
    // Runs while Animation1 still exists; child widgets are deleted later, by the base class
    // destructor.
    stopClip();
}

void fomAnima::buildMessageOnly()
{
    setFixedSize(platform::twipsToPixels(4620), platform::twipsToPixels(1140));
    Label1->setGeometry(twips(150, 90, 4400, 225));
    Animation1->setGeometry(twips(45, 315, 4545, 540));
}

void fomAnima::buildWithProgress()
{
    setFixedSize(platform::twipsToPixels(4905), platform::twipsToPixels(1425));
    Label1->setGeometry(twips(150, 60, 4700, 270));
    Animation1->setGeometry(twips(15, 390, 4890, 540));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(twips(345, 1065, 4200, 225));
}

void fomAnima::centreOnScreen()
{
    // The screen of the window it works for (the primary one without it).
    const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen *screen =
        owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

void fomAnima::setMessage(const QString &text)
{
    Label1->setText(text);
    // Any other value of xPray leaves the bar as it was.
    if (ProgressBar1 && xPray == QLatin1String("Filecopy"))
        ProgressBar1->show();
    else if (ProgressBar1 && xPray == QLatin1String("Findcomp"))
        ProgressBar1->hide();
    openClip();
    // The caller goes on working: show the new message now.
    repaint();
    QCoreApplication::processEvents();
    // An unset or non-numeric variable reads as 0 and skips the wait. A value of 500 holds the
    // window for about half a second, handling events between 10 ms sleeps so that the clip keeps
    // moving, while user input stays queued.
    if (const int hold = qEnvironmentVariableIntValue(kBusyHoldVariable); hold > 0) {
        QElapsedTimer held;
        held.start();
        while (held.elapsed() < hold) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            QThread::msleep(10);
        }
    }
}

bool fomAnima::playing() const
{
    // Also false once a clip has run to its end, though movie_ still exists then.
    return movie_ && movie_->state() == QMovie::Running;
}

void fomAnima::openClip()
{
    stopClip();
    if (xPray != QLatin1String("Filecopy") && xPray != QLatin1String("Findcomp"))
        return;
    // Stored before the clip is tried, so openedClip() names the file even when it cannot be
    // played.
    clip_ = QString::fromStdString(platform::paths::programFolder()) + QStringLiteral("/PicBmp/") +
            xPray + QStringLiteral(".avi");
    movie_ = new QMovie(clip_, QByteArray(), this);
    if (!movie_->isValid()) {
        // No clip to play: the message alone is shown.
        delete movie_;
        movie_ = nullptr;
        return;
    }
    Animation1->setMovie(movie_);
    movie_->start();
}

void fomAnima::stopClip()
{
    // Cleared ahead of the early return, because an unplayable clip leaves a path here without a
    // movie_.
    clip_.clear();
    if (!movie_)
        return;
    movie_->stop();
    // The label does not own the movie, so it is detached before the delete.
    Animation1->setMovie(nullptr);
    delete movie_;
    movie_ = nullptr;
}

} // namespace common
