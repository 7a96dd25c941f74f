#pragma once
// The card bridge's dialog "Kartolink": started with the path of a scanned card image it stays
// hidden, processes the card on its timer and ends; started without one it shows "OK" and "GO",
// and each "GO" processes the card again. Processing copies the image into the run folder, makes
// the scoring window reopen its event file, runs the analyser (or, in test mode, takes test.txt
// from the data folder and shows it until the operator closes it), decodes the card and enters
// it into the scoring window.
#include "BridgeDecode.h"
#include "BridgeLog.h"
#include "BridgeSettings.h"
#include "ScoringDriver.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QTimer;

namespace kartolink {

class Kartolink : public QDialog
{
    Q_OBJECT
public:
    Kartolink(CBridgeSettings settings, BridgeLog &log, QWidget *parent = nullptr);

    // The start-up: settings, current-event file, event file, command line, run folder, the
    // scoring window found (or started) and its controls. Returns the dialog (shown, or hidden
    // with its timer set when an image was named), or null after a start-up box.
    static Kartolink *start(const QString &programPath, const QString &commandLine, BridgeLog &log);

    // One card, from the image copy to the closing box.
    void ProcessCard();
    // Command 1000 ("GO") and command 2 ("OK").
    void MainDlgProc(int command);

    const CBridgeSettings &settings() const { return s_; }
    ScoringDriver &driver() { return driver_; }

    QLabel *lblText = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdGo = nullptr;
    QTimer *timer = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void CopyImageToRunFolder();
    void RunAnalyser();
    void ReportError(const QString &text);
    void MessageToTarget(const QString &text, const QString &title);

    CBridgeSettings s_;
    BridgeLog &log_;
    ScoringDriver driver_;
    BridgeDecode decode_;
};

// Waits the time given while the program's events go on.
void pause(int ms);

} // namespace kartolink
