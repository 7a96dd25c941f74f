#pragma once
// The card bridge's side of the scoring window: finding or starting the scoring program,
// reopening its event file, and entering a decoded card through the window's own controls by
// the requests of common/BridgeRequests.h (a class button, the rider up-down, hand entry, a lap,
// the marks), with the bib search, the rider lookup in the event file and the overwrite
// question. Saving stays with the operator.
#include "platform/messaging.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>

namespace kartolink {

class BridgeLog;

struct DriverReport
{
    std::function<void(const QString &text)> reportError;
    std::function<void(const QString &text, const QString &title)> messageToTarget;
    // The overwrite question; true only for Yes.
    std::function<bool(const QString &text)> askOverwrite;
};

// The wanted bib box text: a blank in front of a one- or two-character bib that begins with
// neither a blank nor "0".
QString wantedBibText(const QString &bib);
// The bib as the event file stores it: its number, plus 1000 when it begins with "0".
int storedBib(const QString &bib);

class ScoringDriver
{
public:
    ScoringDriver(const BridgeLog &log, DriverReport report) : log_(log), report_(std::move(report))
    {
    }

    // The scoring window ("fomTrComMain"); found or not. The handle is kept.
    bool FindScoringProgram();
    platform::messaging::Handle target() const { return target_; }
    // Starts the scoring program without waiting and looks for its window up to 30 times.
    bool LaunchScoringProgram(const QString &programPath, const std::function<void(int)> &wait);
    // Presses Enter in the scoring program's box "COMﾎﾟｰﾄ使用不可" when it is open; true when
    // one was found.
    bool DismissComPortDialog();
    // Waits until the scoring window has finished starting, answering its serial-port box
    // whenever one shows, at most tries × 100 ms; true when it is ready.
    bool WaitUntilStarted(int tries, const std::function<void(int)> &wait);
    // The class, bib and name boxes; false when the window does not publish them.
    bool SearchControls();
    // Reopens the event file opened last through the file history.
    bool TriggerMenuCommand();
    // Enters one card; false at the first failure (shown) or after No to the question.
    bool EnterCard(int classNo, int lap, const QString &bib, const QString &marks,
                   const QString &eventPath);

    // The steps (public for tests).
    bool SelectClass(int classNo);
    bool jumpNumber(const QString &bib);
    bool FindRiderRecord(const QString &bib, const QString &eventPath);
    bool TypeScore(int classNo, int lap, const QString &bib, const QString &marks);
    const std::array<QByteArray, 4> &storedLaps() const { return storedLaps_; }

private:
    std::optional<std::int64_t> request(std::uint32_t msg, std::int64_t wParam = 0,
                                        int timeoutMs = platform::messaging::kSendTimeoutMs);
    QString boxText(platform::messaging::Handle box) const;
    bool fail(const QString &text);

    const BridgeLog &log_;
    DriverReport report_;
    platform::messaging::Handle target_ = 0;
    platform::messaging::Handle classBox_ = 0;
    platform::messaging::Handle bibBox_ = 0;
    platform::messaging::Handle nameBox_ = 0;
    std::array<QByteArray, 4> storedLaps_{};
};

} // namespace kartolink
