#include "ScoringDriver.h"

#include "BridgeLog.h"

#include "common/BridgeRequests.h"
#include "common/EventFile.h"

#include <QFile>
#include <QProcess>

namespace kartolink {

namespace msg = platform::messaging;
namespace br = common::bridge;

namespace {
// A reload runs inside the request: the scoring window answers when the file is loaded.
constexpr int kReopenTimeoutMs = 10000 + 500;
} // namespace

QString wantedBibText(const QString &bib)
{
    if ((bib.size() == 1 || bib.size() == 2) && !bib.startsWith(u' ') && !bib.startsWith(u'0'))
        return u' ' + bib;
    return bib;
}

int storedBib(const QString &bib)
{
    const int n = bib.trimmed().toInt();
    return bib.startsWith(u'0') ? n + 1000 : n;
}

std::optional<std::int64_t> ScoringDriver::request(std::uint32_t m, std::int64_t wParam,
                                                   int timeoutMs)
{
    msg::Message message;
    message.msg = m;
    message.wParam = wParam;
    return msg::send(target_, message, timeoutMs);
}

QString ScoringDriver::boxText(msg::Handle box) const
{
    return QString::fromStdString(msg::GetWindowText(box));
}

bool ScoringDriver::fail(const QString &text)
{
    if (report_.reportError)
        report_.reportError(text);
    return false;
}

bool ScoringDriver::FindScoringProgram()
{
    log_.Log(QStringLiteral("COzr_Application::searchTargetWindow"));
    target_ = msg::FindWindow("fomTrComMain", "");
    log_.Log(target_ ? QStringLiteral("m_hTargetWnd OK") : QStringLiteral("m_hTargetWnd NG"));
    return target_ != 0;
}

bool ScoringDriver::LaunchScoringProgram(const QString &programPath,
                                         const std::function<void(int)> &wait)
{
    log_.Log(QStringLiteral("アプリの起動"));
    QProcess::startDetached(programPath, {});
    const QString waiting = QStringLiteral("ウインドウが見つからない：スプラッシュ画面まで");
    log_.Log(waiting);
    for (int i = 0; i < 30 && msg::FindWindow("", "Pakal98") == 0; ++i) {
        wait(100);
        log_.Log(waiting);
    }
    DismissComPortDialog();
    return true;
}

bool ScoringDriver::DismissComPortDialog()
{
    const msg::Handle box =
        msg::FindWindow(msg::kMsgBoxClass, QStringLiteral("COMﾎﾟｰﾄ使用不可").toStdString());
    if (box == 0)
        return false;
    log_.Log(QStringLiteral("COMﾎﾟｰﾄ使用不可ウインドウ発見"));
    msg::Message enter;
    enter.msg = msg::kKeyPress;
    enter.wParam = msg::kKeyReturn;
    msg::send(box, enter);
    return true;
}

// The scoring program asks about its serial port while it starts, before its window is shown; the
// box may come up after the bridge's first look for it, so it is answered whenever it is there.
bool ScoringDriver::WaitUntilStarted(int tries, const std::function<void(int)> &wait)
{
    for (int i = 0;; ++i) {
        if (request(br::kStartedUp).value_or(0) == br::kDone)
            return true;
        if (i >= tries)
            return false;
        DismissComPortDialog();
        wait(100);
    }
}

bool ScoringDriver::SearchControls()
{
    log_.Log(QStringLiteral("COzr_Application::searchNumberBo"));
    classBox_ = msg::Handle(request(br::kBoxHandle, br::kClassBox).value_or(0));
    bibBox_ = msg::Handle(request(br::kBoxHandle, br::kBibBox).value_or(0));
    nameBox_ = msg::Handle(request(br::kBoxHandle, br::kNameBox).value_or(0));
    if (classBox_ && bibBox_ && nameBox_)
        log_.Log(QStringLiteral("NumberBox OK!"));
    return bibBox_ != 0;
}

bool ScoringDriver::TriggerMenuCommand()
{
    return request(br::kReopenEventFile, 0, kReopenTimeoutMs).value_or(0) == br::kDone;
}

bool ScoringDriver::SelectClass(int classNo)
{
    const auto answer = request(br::kSelectClass, classNo);
    if (!answer || *answer == br::kNoControl)
        return fail(QStringLiteral("ウインドウが選択できません"));
    if (*answer == br::kDisabled)
        return fail(QStringLiteral("クラスが選択できません"));
    const msg::Handle button = msg::Handle(request(br::kClassButtonHandle, classNo).value_or(0));
    if (boxText(classBox_) != boxText(button))
        return fail(QStringLiteral("クラスが選択できませんでした「タイトルが異なる」"));
    return true;
}

bool ScoringDriver::jumpNumber(const QString &bib)
{
    log_.Log(QStringLiteral("jumpNumber)ゼッケン:[%1]検索").arg(bib));
    const QString wanted = wantedBibText(bib);
    if (wanted != bib)
        log_.Log(QStringLiteral("先頭が 空白 ,0 以外"));
    log_.Log(QStringLiteral("jumpNumber)ゼッケン比較用[%1]").arg(wanted));
    auto readBoxes = [&] {
        const QString shown = boxText(bibBox_);
        log_.Log(QStringLiteral("getNumber)ゼッケン[%1] - [%2]").arg(shown, wanted));
        return shown;
    };
    QString shown = readBoxes();
    // Clicks one arrow of the rider up-down until the bib box shows the wanted text (true) or has
    // kept its text over three clicks in a row, at that end of the list (false). No click when
    // the wanted rider is shown already.
    auto stepTo = [&](std::uint32_t arrow) {
        int unchanged = 0;
        while (shown != wanted) {
            const QString before = shown;
            request(arrow);
            shown = readBoxes();
            unchanged = shown == before ? unchanged + 1 : 0;
            if (unchanged >= 3)
                return false;
        }
        return true;
    };
    // The class button shows the rider last shown in the class, wherever that is in the list:
    // the list goes back to its first rider (stopping at the wanted one on the way) before the
    // search down through the whole class.
    if (!stepTo(br::kStepRiderBack) && !stepTo(br::kStepRider))
        return fail(QStringLiteral("ゼッケンが見つかりませんでした。"));
    log_.Log(QStringLiteral("一致!"));
    return true;
}

bool ScoringDriver::FindRiderRecord(const QString &bib, const QString &eventPath)
{
    log_.Log(QStringLiteral("書き込みチェック用にバイナリ読込"));
    common::EventHeader header;
    QFile f(eventPath);
    if (!f.exists())
        return fail(QStringLiteral(".vek がオープンできませんでした。"));
    if (!common::readHeader(eventPath, header) || f.size() < common::kRecordSize)
        return fail(QStringLiteral("ヘッダブロックが読み込めませんでした。"));
    const QString name = boxText(nameBox_);
    const qint64 records = f.size() / common::kRecordSize;
    for (qint64 k = 2; k <= records; ++k) {
        common::RiderRecord rider;
        if (!common::readRider(eventPath, k, rider))
            break;
        log_.Log(QStringLiteral("player)名前:[%1] 比較 [%2]").arg(rider.RiderName, name));
        if (!rider.RiderName.startsWith(name))
            continue;
        log_.Log(QStringLiteral("player)名前:[%1]==[%2]").arg(rider.RiderName, name));
        log_.Log(QStringLiteral("ゼッケンのチェック"));
        const int wanted = storedBib(bib);
        if (bib.startsWith(u'0'))
            log_.Log(QStringLiteral("先頭が0であるため 1000を加える"));
        log_.Log(QStringLiteral("player)ゼッケン:[%1]").arg(wanted));
        for (const std::int16_t entry : rider.EntryBibs) {
            log_.Log(QStringLiteral("player)ゼッケン:[%1] 比較 binary[%2]").arg(wanted).arg(entry));
            if (entry == wanted) {
                log_.Log(QStringLiteral("同じゼッケンをもっている"));
                for (std::size_t l = 0; l < storedLaps_.size(); ++l)
                    storedLaps_[l] = rider.LapMarks[l];
                break;
            }
        }
        break;
    }
    return true;
}

namespace {

// A stored lap holds data when it has any mark: not all NUL and blanks.
bool holdsData(const QByteArray &lap)
{
    for (const char c : lap)
        if (c != '\0' && c != ' ')
            return true;
    return false;
}

} // namespace

bool ScoringDriver::TypeScore(int classNo, int lap, const QString &bib, const QString &marks)
{
    if (holdsData(storedLaps_[std::size_t(lap - 1)])) {
        const QString question =
            QStringLiteral(
                "クラス=(%1)\nラップ=(%2)\nゼッケン=(%3)\nスコア=(%4)\n\n上書きしますか？")
                .arg(classNo)
                .arg(lap)
                .arg(bib, marks);
        if (!report_.askOverwrite || !report_.askOverwrite(question))
            return false;
    }
    for (const QChar c : marks)
        request(br::kTypeMark, c.unicode());
    return true;
}

bool ScoringDriver::EnterCard(int classNo, int lap, const QString &bib, const QString &marks,
                              const QString &eventPath)
{
    if (!SelectClass(classNo) || !jumpNumber(bib))
        return false;
    request(br::kUnlockHandEntry);
    request(br::kSelectLap, lap);
    if (!FindRiderRecord(bib, eventPath) || !TypeScore(classNo, lap, bib, marks))
        return false;
    if (report_.messageToTarget)
        report_.messageToTarget(
            QStringLiteral("記入データを確認した後、保存ボタンを押して下さい。"),
            QStringLiteral("メッセージ"));
    return true;
}

} // namespace kartolink
