/*
 * Shows a message, and for two kinds of work a moving picture, in a small topmost window while the
 * caller goes on working. xPray selects the clip and has to be set before setMessage(), which
 * reopens the clip for each message. As the caller does not return to the event loop meanwhile,
 * the window handles pending events itself.
 */
#include "scoring/menus/fomAnima.h"

#include "common/widgets/mdlMove.h"
#include "platform/Grid.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMovie>

namespace scoring {

using platform::twipsToPixels;

fomAnima::fomAnima(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("fomAnima"));
    setWindowTitle(QStringLiteral("準備中"));
    setFixedSize(twipsToPixels(4620), twipsToPixels(1140));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsToPixels(150), twipsToPixels(90), twipsToPixels(4400),
                        twipsToPixels(225));
    Animation1 = new QLabel(this);
    Animation1->setObjectName(QStringLiteral("Animation1"));
    Animation1->setGeometry(twipsToPixels(45), twipsToPixels(315), twipsToPixels(4545),
                            twipsToPixels(540));
    Animation1->setAlignment(Qt::AlignCenter);
    // Form_Load: above every other window, drawn at once.
    common::mdlMove::FormTopMost(this, true);
    QCoreApplication::processEvents();
}

fomAnima::~fomAnima()
{
    // Done here while Animation1 still exists; the base class destroys the child widgets later.
    stopClip();
}

void fomAnima::setMessage(const QString &text)
{
    Label1->setText(text);
    openClip();
    // The caller goes on working: show the new message now.
    repaint();
    QCoreApplication::processEvents();
}

bool fomAnima::playing() const
{
    return movie_ && movie_->state() == QMovie::Running;
}

void fomAnima::openClip()
{
    stopClip();
    // Any other xPray value leaves the window without a picture, since stopClip() has already
    // removed the previous one.
    if (xPray != QLatin1String("Filecopy") && xPray != QLatin1String("Findcomp"))
        return;
    // With xPray "Filecopy" the path ends in /PicBmp/Filecopy.avi under the program folder.
    clip_ = QString::fromStdString(platform::paths::programFolder()) + QStringLiteral("/PicBmp/") +
            xPray + QStringLiteral(".avi");
    movie_ = new QMovie(clip_, QByteArray(), this);
    if (!movie_->isValid()) {
        // No clip to play: the message alone is shown.
        delete movie_;
        // playing() and stopClip() test this pointer, so it must not keep the deleted movie.
        movie_ = nullptr;
        return;
    }
    Animation1->setMovie(movie_);
    movie_->start();
}

void fomAnima::stopClip()
{
    clip_.clear();
    if (!movie_)
        return;
    movie_->stop();
    // The label lets go of the movie before it is deleted.
    Animation1->setMovie(nullptr);
    delete movie_;
    movie_ = nullptr;
}

} // namespace scoring
