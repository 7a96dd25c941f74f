#pragma once
// The card bridge's settings: its command line, Kartolink.ini, the scoring program's accuracy
// file and current-event file, and the dated run folder. No widgets.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kartolink {

inline constexpr int kArgumentSlots = 10;
inline constexpr int kArgumentBytes = 100; // each slot holds at most 99 bytes

struct CBridgeSettings
{
    int argumentCount = 0;
    QStringList arguments; // slot 0 the program path, slot 1 the image path
    QString imageBaseName;
    QString imageFileName;

    QString programFolder; // ends in "/"
    QString settingsPath;

    QString installFolder; // ends in "/": file names are appended to it directly
    QString scoringProgramPath;
    QString historyPath;
    QString accuracyPath;

    QString eventPath;
    bool readAllBibs = false;

    QString dataFolder;
    QString runFolder;

    int watchCount = 5;
    int watchSleep = 1000;
    QString analyserPath;
    bool testMode = false;
};

// Splits a command line: trailing blanks dropped, a double quote switches quoting and is never
// copied, a blank outside quotes opens the next slot. False when the line does not fit the slots
// (more than nine arguments or an argument of 100 bytes or more); settings keep the slots then
// untouched.
bool parseCommandLine(const QString &line, CBridgeSettings &s);

// The read-all-bibs flag from the accuracy file's first line (line end included).
bool readAllBibsFlag(const QByteArray &firstLine);

// The event file path from the current-event file's first line (line end included): a double
// quote just before the last character ends the path there; a double quote at the start goes.
QByteArray historyEventPath(const QByteArray &firstLine);

// "<data>/YYYY-MM-DD--hh-mm-ss".
QString runFolderPath(const QString &dataFolder, const QDateTime &at);

// A path with each of its parts found without regard to case, as every program of the suite
// finds its files; "" stays "".
QString foundNoCase(const QString &path);

// Reads Kartolink.ini beside the program (programPath: the program file) into s: the install
// folder and the paths formed from it, the watch keys, the analyser and test mode, the data
// folder (created when missing).
void loadIniKeys(const QString &programPath, CBridgeSettings &s);

// The first line of a file (at most maxBytes bytes, line end kept); false when the file cannot
// be opened or is empty. Read as text: a CR LF line end comes back as one line feed.
bool readFirstLine(const QString &path, int maxBytes, QByteArray &line);

} // namespace kartolink
