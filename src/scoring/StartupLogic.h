#pragma once
// Start-up and shutdown rules of the scoring program that need no window: the command line,
// the single-instance exception, the automatic load's file test, the texts of the start-up
// boxes and the emptying of the card-image folders.
#include <QString>
#include <set>
#include <string>

namespace scoring::startup {

// The keyword that lets a second copy start and names the file to reopen.
inline const QString kReLood = QStringLiteral("ReLood");

// The command line as one text: the arguments (without the program) joined by single blanks.
QString commandLineText(const QStringList &arguments);

// True when the command line lets a copy start while another one runs (it begins with "ReLood",
// compared with case).
bool allowsSecondCopy(const QString &commandLine);

// The event-file path that the command line names, or an empty text when it names none:
// "ReLood" and a blank followed by a path gives the path; any other non-empty text except
// "ReLood" alone is taken whole as the path.
QString commandLinePath(const QString &commandLine);

// True when path names an existing file (its name matched without regard to case) whose last
// four characters are ".vek" in any letter case.
bool autoLoadAccepts(const QString &path);

// Box texts.
QString secondCopyText();
inline const QString kSecondCopyTitle = QStringLiteral("PK98");
QString noComPortText();
inline const QString kNoComPortTitle = QStringLiteral("COMﾎﾟｰﾄ使用不可");
// The start-up error box: number and description, with "SeidSet.ini " before the description
// for error 53 while the punch threshold is still 0, and the path of the file the error is about
// before it when the error names one.
QString startupErrorText(int number, const QString &description, int punchThreshold,
                         const QString &file = QString());
inline const QString kStartupErrorTitle = QStringLiteral("PK98 エラー");

// Result of emptying the card-image folders at shutdown.
struct CardCleanup
{
    int deleted = 0;
    int failed = 0;
    bool skipped = true; // DovPath empty, not absolute, not an existing folder
};

// Deletes the regular files directly inside <dovPath>/Card and, when errorFilesToo, inside
// <dovPath>/Card/ErrFiles but for those named in keptErrorFiles. Subfolders and links stay; a
// folder reached through a link is not entered. The files of every marked card stay too (a card
// not settled yet, whoever marked it: it is parked, common/CardParking.h). Nothing happens unless
// dovPath is an absolute path of an existing folder.
CardCleanup emptyCardFolders(const std::string &dovPath, bool errorFilesToo,
                             const std::set<std::string> &keptErrorFiles = {});

} // namespace scoring::startup
