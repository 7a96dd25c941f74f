#pragma once
// The main window of the scoring program. It builds its controls and the parts that carry out
// its commands, wires them to each other, and runs the program's start-up and shutdown; every
// command lives in its part (MainCommands.h names the part of each command).
#include "CompetitionState.h"
#include "WorkingGrids.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <memory>

namespace scoring {

// The data every part of the window works on: the competition, the window's own state and the
// working grids behind the lists and the score card.
struct ScoringModel
{
    CompetitionState mdl;
    MainFormState form;
    WorkingGrids grids;
};

class fomTrComMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit fomTrComMain(QWidget *parent = nullptr);
    ~fomTrComMain() override;

    // The program's start: one copy at a time unless the command line begins with "ReLood", the
    // start window while the main window loads, then the main window shown. Returns the main
    // window, or null when the program must end.
    static fomTrComMain *startProgram(const QStringList &arguments);

    // Brings the program into its idle state and opens the event file that the command line
    // names. Returns false after a start-up error has been shown; the program must then end.
    bool Form_Load(const QString &commandLine);

    // The model the parts share (tests read it).
    ScoringModel &model();

    // Window handles published for the card chain (0 until registered).
    qint64 windowHandle() const;
    qint64 receptHandle() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct Private;

    void buildParts();
    void wireScoreCard();
    void wireCardIntake();
    void wireHandEntry();
    void registerWindows();
    // Publishes the parts of the window that other programs' windows leave uncovered.
    void publishWorkedParts();
    void setDefaults();
    void readScreenSize();
    void layOutControls();
    void prepareScoreCard();
    void showIdleWindow();
    void openCommandLineFile(const QString &commandLine);
    // Publishes the window's and the receive box's handles; false when the file did not take them.
    bool HwndIniWrite();
    void Form_Unload();
    void deleteParts();

    std::unique_ptr<Private> d;
};

} // namespace scoring
