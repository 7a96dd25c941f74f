#include "CardIntake.h"

#include "CardDecode.h"
#include "CardErrPanel.h"
#include "TakenCards.h"
#include "common/mdlTryal.h"
#include "common/widgets/fomAnima.h"
#include "common/widgets/mdlResibu.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/ProgramStart.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSerialPort>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

#include <algorithm>

namespace scoring {

namespace {

// The fixed test record, one group of six per row.
const char *const kTestGroups[card::kRows] = {
    "000800", "000600", "000000", "050000", "000008", "700200", "000020", "000008",
    "000040", "000009", "090000", "009000", "000900", "800090", "000009", "000009",
    "000000", "090000", "090000", "009000", "700900", "000080", "000009"};

const QString kPunktaTitle = QStringLiteral("ドヴ Punkta");
const QString kCountTitle = QStringLiteral("データ数");
const QString kCardTitle = QStringLiteral("PK98");

} // namespace

std::string CardIntake::testRecord()
{
    std::string r;
    for (const char *g : kTestGroups)
        r += g;
    return r;
}

CardIntake::CardIntake(CompetitionState &mdl, MainFormState &form, WorkingGrids &grids,
                       CardIntakeControls controls, QObject *parent)
    : QObject(parent), mdl_(mdl), form_(form), grids_(grids), c_(controls),
      steps_(mdl, form, grids, {})
{
    // Until the card-error panel takes over, a card that cannot be taken shows its text.
    steps_.hooks().CardErrMsgShow = [this](const QString &text) {
        standInShown_ = true;
        QString shown = text;
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        platform::msgBox(shown, platform::MsgButtons::Ok, platform::MsgIcon::Exclamation,
                         kCardTitle);
    };

    if (c_.txtRecept)
        connect(c_.txtRecept, &QLineEdit::textChanged, this, [this] { txtRecept_Change(); });
    if (c_.TimerSendMsg) {
        c_.TimerSendMsg->setInterval(1);
        connect(c_.TimerSendMsg, &QTimer::timeout, this, &CardIntake::TimerSendMsg_Timer);
    }
    reader_ = new CardReaderLink(c_.MSComm1, this);
    reader_->onEvent = [this] {
        if (hooks.unloadProgressList)
            hooks.unloadProgressList();
    };
    reader_->cardInHand = [this] {
        return cardInHand() || (hooks.holdRecords && hooks.holdRecords());
    };
    reader_->onRecord = [this](const std::string &r) { MSComm1_OnComm(r); };

    if (c_.surface) {
        cmdTest_ = new QPushButton(QStringLiteral("テスト"), c_.surface);
        cmdTest_->setObjectName(QStringLiteral("cmdTest"));
        cmdTest_->setGeometry(4, 4, 60, 24);
        cmdTest_->setVisible(false);
        connect(cmdTest_, &QPushButton::clicked, this, &CardIntake::cmdTest_Click);
        txtTest_ = new QPlainTextEdit(c_.surface);
        txtTest_->setObjectName(QStringLiteral("txtTest"));
        txtTest_->setGeometry(68, 4, 240, 80);
        txtTest_->setVisible(false);
        c_.surface->installEventFilter(this);
    }

    common::mdlResibu::SetCopyDataReceiver(
        [this](const platform::messaging::Message &m) { return CopyDataReceive(m); });
}

CardIntake::~CardIntake()
{
    common::mdlResibu::SetCopyDataReceiver(nullptr);
}

bool CardIntake::cardInHand() const
{
    if (!form_.PendingCorrection.empty())
        return true;
    if (hooks.errorPanelVisible && hooks.errorPanelVisible())
        return true;
    // A card message waits for its timer tick.
    return c_.TimerSendMsg && c_.TimerSendMsg->isActive() && form_.ErrorBlinkCount == 0;
}

std::int64_t CardIntake::CopyDataReceive(const platform::messaging::Message &lParam)
{
    constexpr std::int64_t kTaken = 0;
    const std::optional<std::string> text = common::mdlResibu::CopyDataText(lParam);
    if (!text)
        return kTaken; // another kind of data: ignored
    const bool accuracyOpen = mdl_.OpenSideForms & kSideReadingAccuracy;
    // A card that waited for this program to be started again is only to be registered: shown
    // in the reading-accuracy window it would be lost. It waits for a meeting, or for that
    // window to close.
    if ((mdl_.NoEventLoaded || accuracyOpen) && waitedForRestart(lParam, *text))
        return mdl_.NoEventLoaded ? platform::messaging::kCopyDataNoMeeting
                                  : platform::messaging::kCopyDataNotTaken;
    if (accuracyOpen) {
        // Shown once the sender has its answer: a box the window shows for the card (an
        // analyser's failure) would otherwise keep the sender waiting, and it would send the card
        // again, once more for every time its wait ran out.
        QTimer::singleShot(0, this, [this, card = *text] {
            if (!(mdl_.OpenSideForms & kSideReadingAccuracy))
                return;
            mdl_.LastCardData = card;
            if (hooks.CardSeidDat)
                hooks.CardSeidDat();
        });
        return kTaken;
    }
    // A card that cannot be dealt with now is not taken: its sender keeps it and sends it again,
    // and nothing interrupts the operator.
    if (!readyForCard())
        return platform::messaging::kCopyDataNotTaken;
    if (c_.window->isMinimized())
        c_.window->showNormal();
    if (c_.txtRecept)
        c_.txtRecept->setText(QString::fromStdString(*text));
    // Taken for the card steps: the timer runs them once the sender has its answer.
    if (c_.TimerSendMsg && c_.TimerSendMsg->isActive())
        holdTakenCard(lParam, *text);
    return kTaken;
}

namespace {

// The dispatcher's card folder, named in the settings file.
std::string dispatcherCardFolder()
{
    return takencards::cardFolder(common::mdlResibu::GetIniString(
        "DovPrg", "DovPath", common::mdlTryal::settingsFilePath().toStdString()));
}

long long senderPid(const platform::messaging::Message &message)
{
    const auto sender =
        platform::messaging::windowInfo(platform::messaging::Handle(message.wParam));
    return sender ? sender->pid : 0;
}

} // namespace

bool CardIntake::waitedForRestart(const platform::messaging::Message &message,
                                  const std::string &text) const
{
    const std::size_t bs = text.find('\b');
    if (bs == std::string::npos || bs < 2 || text.starts_with("-1"))
        return false;
    return takencards::cardWaited(dispatcherCardFolder(), senderPid(message), text.substr(bs + 1));
}

void CardIntake::holdTakenCard(const platform::messaging::Message &message, const std::string &text)
{
    // Only a card read whole goes on to be registered: an analyser's failure, a card shown in
    // the reading-accuracy window for want of a meeting and a short record end at their box.
    const std::size_t bs = text.find('\b');
    if (bs == std::string::npos || bs < 2 || text.starts_with("-1") || mdl_.NoEventLoaded ||
        card::recordBytes(QString::fromStdString(text.substr(0, bs))).size() <
            std::size_t(card::kRecordLength))
        return;
    heldMark_ =
        takencards::holdCard(dispatcherCardFolder(), senderPid(message), text.substr(bs + 1));
}

void CardIntake::settleTakenCard()
{
    if (heldMark_.empty() || platform::endingSignal() != 0)
        return;
    takencards::releaseCard(heldMark_);
    heldMark_.clear();
}

bool CardIntake::readyForCard() const
{
    // A dialog of the program is open, or the busy window of a long operation shows.
    if (!c_.window || !c_.window->isEnabled() || QApplication::activeModalWidget())
        return false;
    const QWidgetList windows = QApplication::topLevelWidgets();
    if (std::any_of(windows.begin(), windows.end(), [](const QWidget *w) {
            return w->isVisible() && qobject_cast<const common::fomAnima *>(w);
        }))
        return false;
    // The card taken before has not been run by the timer yet.
    if (c_.TimerSendMsg && c_.TimerSendMsg->isActive() && form_.ErrorBlinkCount == 0)
        return false;
    if (mdl_.NoEventLoaded)
        return true;
    // The score card is not ready (a lap typed in by hand, no rider shown), or the error panel
    // waits for the operator.
    const bool ready = hooks.keyLockEnabled ? hooks.keyLockEnabled() : false;
    const bool panel = hooks.errorPanelVisible ? hooks.errorPanelVisible() : false;
    return ready && !panel;
}

void CardIntake::txtRecept_Change()
{
    if (!c_.txtRecept)
        return;
    const QString text = c_.txtRecept->text();
    if (text.isEmpty())
        return;
    if (!mdl_.NoEventLoaded) {
        const bool ready = hooks.keyLockEnabled ? hooks.keyLockEnabled() : false;
        const bool panel = hooks.errorPanelVisible ? hooks.errorPanelVisible() : false;
        if (!ready || panel) {
            c_.txtRecept->clear();
            return;
        }
    }
    QString record = text;
    const qsizetype bs = text.indexOf(QChar(8));
    if (bs >= 2) { // at position 3 or later
        form_.CardImageName = text.mid(bs + 1).toStdString();
        record = text.left(bs);
    }
    mdl_.LastCardData = record.toStdString();
    // An analyser's failure keeps its message as it is; a record is read one byte per character.
    form_.TRDat =
        record.startsWith(QLatin1String("-1")) ? mdl_.LastCardData : card::recordBytes(record);
    c_.txtRecept->clear();
    if (hooks.unloadProgressList)
        hooks.unloadProgressList();
    if (c_.TimerSendMsg) {
        // The card-error panel of the card before may still be flashing (a card is taken once the
        // panel has closed): the flashing ends here, else it would take this card's tick.
        form_.ErrorBlinkCount = 0;
        c_.TimerSendMsg->setInterval(1);
        c_.TimerSendMsg->start();
    }
}

void CardIntake::TimerSendMsg_Timer()
{
    QTimer *t = c_.TimerSendMsg;
    if (form_.ErrorBlinkCount != 0) {
        if (hooks.flashErrorPanel)
            hooks.flashErrorPanel();
        ++form_.ErrorBlinkCount;
        if (t)
            t->setInterval(500);
        if (form_.ErrorBlinkCount >= 3) {
            if (t) {
                t->setInterval(1);
                t->stop();
            }
            form_.ErrorBlinkCount = 0;
        }
        return;
    }
    if (t)
        t->stop();
    const QString trdat = QString::fromStdString(form_.TRDat);
    if (trdat.startsWith(QLatin1String("-1"))) {
        platform::msgBox(trdat.mid(2), platform::MsgButtons::Ok, platform::MsgIcon::None,
                         kPunktaTitle);
        settleTakenCard();
        releaseHeldLater();
        return;
    }
    if (mdl_.NoEventLoaded && !(mdl_.OpenSideForms & kSideReadingAccuracy)) {
        if (hooks.showCardSeid)
            hooks.showCardSeid();
        settleTakenCard();
        releaseHeldLater();
        return;
    }
    if (trdat.size() >= card::kRecordLength) {
        runCardSteps();
        return;
    }
    platform::msgBox(QStringLiteral("受信したデータは ") + QString::number(trdat.size()) +
                         QStringLiteral("個 で不足しています。") + QStringLiteral("\r\n") +
                         QStringLiteral("138個 のデータが必要です。"),
                     platform::MsgButtons::Ok, platform::MsgIcon::None, kCountTitle);
    settleTakenCard();
    // A serial record held while this message waited for its tick is taken now.
    releaseHeldLater();
}

void CardIntake::MSComm1_OnComm(const std::string &record)
{
    mdl_.LastCardData = record;
    if (mdl_.NoEventLoaded || (mdl_.OpenSideForms & kSideReadingAccuracy)) {
        if (mdl_.OpenSideForms & kSideReadingAccuracy) {
            if (hooks.CardSeidDat)
                hooks.CardSeidDat();
        } else if (!cardSeidComing_) {
            // The window waits for the operator: it opens once the port's handler has returned,
            // else the port would announce no more bytes while it is open. A record that comes
            // before it opens is the one it shows.
            cardSeidComing_ = true;
            QTimer::singleShot(0, this, [this] {
                cardSeidComing_ = false;
                if (!(mdl_.OpenSideForms & kSideReadingAccuracy) && hooks.showCardSeid)
                    hooks.showCardSeid();
            });
        }
        return;
    }
    form_.TRDat = card::recordBytes(QString::fromStdString(record));
    if (form_.TRDat.size() < std::size_t(card::kRecordLength))
        return;
    if (hooks.CloseCommPort)
        hooks.CloseCommPort();
    if (c_.window && c_.window->isMinimized())
        c_.window->showNormal();
    runCardSteps();
}

void CardIntake::runCardSteps()
{
    if (txtTest_)
        txtTest_->setPlainText(QString::fromStdString(form_.TRDat));
    standInShown_ = false;
    steps_.run();
    const bool waits =
        form_.PendingCorrection.empty() ? bool(steps_.hooks().CardGentenRead) : !standInShown_;
    if (!waits) {
        // Nothing waits for the operator on this card any more.
        form_.PendingCorrection.clear();
        cardFinished();
    }
}

void CardIntake::cardFinished()
{
    settleTakenCard();
    if (hooks.ReopenCommPort)
        hooks.ReopenCommPort();
    releaseHeldLater();
}

void CardIntake::releaseHeldLater()
{
    // Each record held is handed over in turn until one is a card in hand again (a record
    // that ends at once, shown in the reading-accuracy window or too short, leaves none).
    QTimer::singleShot(0, this, [this] {
        while (reader_->releaseHeld()) {
        }
    });
}

void CardIntake::MakeTestCardData()
{
    form_.TRDat = testRecord();
    if (txtTest_)
        txtTest_->setPlainText(QString::fromStdString(form_.TRDat));
}

void CardIntake::cmdTest_Click()
{
    if (c_.txtRecept && txtTest_)
        c_.txtRecept->setText(txtTest_->toPlainText());
}

void CardIntake::toggleTestPanel()
{
    if (!cmdTest_)
        return;
    const bool show = !cmdTest_->isVisible();
    // The keys leave the panel with it: left in its hidden text box they would be taken there
    // (Ctrl+X as cut) instead of by the window's menu.
    if (!show && (cmdTest_->hasFocus() || txtTest_->hasFocus()))
        c_.surface->setFocus(Qt::OtherFocusReason);
    cmdTest_->setVisible(show);
    txtTest_->setVisible(show);
    if (show) {
        cmdTest_->raise();
        txtTest_->raise();
    }
}

bool CardIntake::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == c_.surface && event->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::RightButton &&
            me->modifiers() == (Qt::ShiftModifier | Qt::ControlModifier))
            toggleTestPanel();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace scoring
