// A window that notes every event an input method's road brings to its text box, for the recording
// of the input method's events (tst_ime_recording): the box, a second box after it in the key
// order and, as a window of its own, another box to activate. Each event of the keys, the input
// method, the focus and the activation that reaches one of them is written to the standard output
// at once as a line "EV <json>"; the commands come on the standard input, one a line:
//   begin        empties the boxes, activates the window, puts the caret in the box; "READY" once
//                the window is active and the box has the focus
//   state        "ST <json>": the boxes' texts, the open composition, the focus, the active window
//                and where on the screen the second box's middle lies
//   quit         ends the program
#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTextCharFormat>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace {

void say(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class Recorder : public QObject
{
public:
    Recorder()
    {
        window_.setObjectName(QStringLiteral("window"));
        window_.setWindowTitle(QStringLiteral("ImeRecorder"));
        box_.setObjectName(QStringLiteral("box"));
        next_.setObjectName(QStringLiteral("next"));
        auto *layout = new QVBoxLayout(&window_);
        layout->addWidget(&box_);
        layout->addWidget(&next_);
        other_.setObjectName(QStringLiteral("other"));
        other_.setWindowTitle(QStringLiteral("ImeRecorderOther"));
        otherBox_.setObjectName(QStringLiteral("otherBox"));
        auto *otherLayout = new QVBoxLayout(&other_);
        otherLayout->addWidget(&otherBox_);
        window_.resize(300, 100);
        other_.resize(300, 60);
        other_.move(0, 300);
        window_.show();
        other_.show();
        QObject::connect(&input_, &QSocketNotifier::activated, this, [this] { command(); });
    }

    // Notes the event when it is one of those watched; `depth` counts the watched events being
    // handled around it (one that a key press brings about lies one level deeper).
    bool note(QObject *o, QEvent *e, int depth)
    {
        const QString who = o->objectName();
        static const QStringList watched = {QStringLiteral("window"), QStringLiteral("box"),
                                            QStringLiteral("next"), QStringLiteral("other"),
                                            QStringLiteral("otherBox")};
        if (!o->isWidgetType() || !watched.contains(who))
            return false;
        QJsonObject ev;
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride: {
            auto *k = static_cast<QKeyEvent *>(e);
            ev[QStringLiteral("type")] = e->type() == QEvent::KeyPress ? QStringLiteral("KeyPress")
                                         : e->type() == QEvent::KeyRelease
                                             ? QStringLiteral("KeyRelease")
                                             : QStringLiteral("ShortcutOverride");
            ev[QStringLiteral("key")] = k->key();
            ev[QStringLiteral("modifiers")] = int(k->modifiers());
            ev[QStringLiteral("text")] = k->text();
            ev[QStringLiteral("autoRepeat")] = k->isAutoRepeat();
            break;
        }
        case QEvent::InputMethod: {
            auto *m = static_cast<QInputMethodEvent *>(e);
            ev[QStringLiteral("type")] = QStringLiteral("InputMethod");
            ev[QStringLiteral("preedit")] = m->preeditString();
            ev[QStringLiteral("commit")] = m->commitString();
            ev[QStringLiteral("replacementStart")] = m->replacementStart();
            ev[QStringLiteral("replacementLength")] = m->replacementLength();
            QJsonArray attrs;
            for (const QInputMethodEvent::Attribute &a : m->attributes()) {
                QJsonObject at;
                at[QStringLiteral("type")] = int(a.type);
                at[QStringLiteral("start")] = a.start;
                at[QStringLiteral("length")] = a.length;
                if (a.type == QInputMethodEvent::Cursor)
                    at[QStringLiteral("value")] = a.value.toInt();
                else if (a.type == QInputMethodEvent::TextFormat)
                    at[QStringLiteral("underline")] =
                        int(a.value.value<QTextFormat>().toCharFormat().underlineStyle());
                attrs.append(at);
            }
            ev[QStringLiteral("attributes")] = attrs;
            break;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            ev[QStringLiteral("type")] = e->type() == QEvent::FocusIn ? QStringLiteral("FocusIn")
                                                                      : QStringLiteral("FocusOut");
            ev[QStringLiteral("reason")] = int(static_cast<QFocusEvent *>(e)->reason());
            break;
        case QEvent::WindowActivate:
            ev[QStringLiteral("type")] = QStringLiteral("WindowActivate");
            break;
        case QEvent::WindowDeactivate:
            ev[QStringLiteral("type")] = QStringLiteral("WindowDeactivate");
            break;
        default:
            return false;
        }
        ev[QStringLiteral("to")] = who;
        ev[QStringLiteral("depth")] = depth;
        ev[QStringLiteral("spontaneous")] = e->spontaneous();
        if (e->type() == QEvent::InputMethod)
            preedit_ = static_cast<QInputMethodEvent *>(e)->preeditString();
        say("EV " + QJsonDocument(ev).toJson(QJsonDocument::Compact));
        return true;
    }

private:
    void command()
    {
        char buffer[256];
        const ssize_t n = ::read(0, buffer, sizeof buffer);
        if (n <= 0) {
            qApp->quit();
            return;
        }
        pending_ += QByteArray(buffer, int(n));
        while (pending_.contains('\n')) {
            const qsizetype at = pending_.indexOf('\n');
            const QByteArray line = pending_.left(at).trimmed();
            pending_.remove(0, at + 1);
            if (line == "begin")
                begin();
            else if (line == "state")
                state();
            else if (line == "quit")
                qApp->quit();
        }
    }

    void begin()
    {
        box_.clear();
        next_.clear();
        otherBox_.clear();
        window_.activateWindow();
        box_.setFocus(Qt::OtherFocusReason);
        ready_ = true;
        checkReady();
    }

    void checkReady()
    {
        if (!ready_)
            return;
        if (QApplication::activeWindow() == &window_ && box_.hasFocus()) {
            ready_ = false;
            say("READY");
            return;
        }
        QTimer::singleShot(50, this, [this] { checkReady(); });
    }

    void state()
    {
        QJsonObject st;
        st[QStringLiteral("box")] = box_.text();
        st[QStringLiteral("next")] = next_.text();
        st[QStringLiteral("otherBox")] = otherBox_.text();
        st[QStringLiteral("preedit")] = preedit_;
        const QPoint next = next_.mapToGlobal(next_.rect().center());
        st[QStringLiteral("nextX")] = next.x();
        st[QStringLiteral("nextY")] = next.y();
        const QWidget *f = QApplication::focusWidget();
        st[QStringLiteral("focus")] = f ? f->objectName() : QString();
        const QWidget *a = QApplication::activeWindow();
        st[QStringLiteral("active")] = a ? a->objectName() : QString();
        say("ST " + QJsonDocument(st).toJson(QJsonDocument::Compact));
    }

    QWidget window_;
    QLineEdit box_;
    QLineEdit next_;
    QWidget other_;
    QLineEdit otherBox_;
    QSocketNotifier input_{0, QSocketNotifier::Read};
    QByteArray pending_;
    QString preedit_;
    bool ready_ = false;
};

// The application that hands every event to the recorder before it is delivered.
class App : public QApplication
{
public:
    using QApplication::QApplication;
    Recorder *recorder = nullptr;

    bool notify(QObject *o, QEvent *e) override
    {
        if (!recorder || !recorder->note(o, e, depth_))
            return QApplication::notify(o, e);
        ++depth_;
        const bool taken = QApplication::notify(o, e);
        --depth_;
        return taken;
    }

private:
    int depth_ = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    App app(argc, argv);
    Recorder recorder;
    app.recorder = &recorder;
    return app.exec();
}
