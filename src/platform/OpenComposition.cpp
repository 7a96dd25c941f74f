#include "platform/OpenComposition.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QLineEdit>

#include <utility>

namespace platform {

void OpenComposition::follow(QWidget *box, const QEvent *event)
{
    if (event->type() == QEvent::InputMethod) {
        open_ = static_cast<const QInputMethodEvent *>(event)->preeditString();
        return;
    }
    if (event->type() != QEvent::FocusOut || open_.isEmpty())
        return;
    QInputMethodEvent commit;
    commit.setCommitString(std::exchange(open_, QString()));
    QCoreApplication::sendEvent(box, &commit);
    QGuiApplication::inputMethod()->reset();
}

namespace {

class CompositionKeeper : public QObject
{
public:
    explicit CompositionKeeper(QLineEdit *box) : QObject(box), box_(box)
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == box_)
            open_.follow(box_, event);
        return false;
    }

private:
    QLineEdit *box_;
    OpenComposition open_;
};

} // namespace

void keepOpenComposition(QLineEdit *box)
{
    new CompositionKeeper(box);
}

} // namespace platform
