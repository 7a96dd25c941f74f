#pragma once
// Matching the new card against a reference file (照合ファイル): choosing the file and building its
// copy, suspending and resuming, the key (licence or bib) with its marker beside the key field,
// the status panel "照合ﾌｧｲﾙ→ ", and copying a reference rider onto the card when Enter is
// pressed in the key field. The file work is in entry/store/ReferenceCopy.
#include "entry/store/VekState.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

class QLabel;
class QWidget;

namespace entry {

class ClassEntries;
class EntryCard;
class MainMenus;
class WorkStore;

class ReferenceMatching : public QObject
{
    Q_OBJECT
public:
    struct Parts
    {
        QWidget *window = nullptr; // parent of the file dialog and the messages
        MainMenus *menus = nullptr;
        EntryCard *card = nullptr;
        ClassEntries *classes = nullptr;
        QLabel *statusPanel = nullptr; // panel 4 of the status bar
    };
    ReferenceMatching(const Parts &parts, VekState &state);

    // -1 while matching is on, 0 while suspended (and before a reference file was loaded).
    std::int16_t MatchActive = 0;
    // The card field whose Enter matches: 0 the licence, 2 the bib.
    std::int16_t MatchKeyField = 0;
    // The last record of the reference copy (1: none); its indexes name riders 2..this.
    std::int16_t ReferenceLast = 1;
    QLabel *ImgSanSyo = nullptr; // the "照合" marker beside the key field

    // Menu "照合ファイルを開く(&W)..." and button 14: the file dialog, then the copy is built and
    // the choice kept as [OtherSet] SyoGoFile.
    void SanSyoFile_Click();
    // Builds the reference copy from VekSanSyoF. A file without riders turns matching on but
    // leaves the panel, the buttons and the marker as they were. A file that is no event file or
    // cannot be read is refused and changes nothing; a copy that cannot be made is told to the
    // operator and leaves no reference file set. False when no copy was built.
    bool SanSyoFileLoad();
    // Menu "照合の中断(&S)" / "照合の再開(&S)" and button 15.
    void SansyoSuspend_Click();
    void SansyoLicense_Click();
    void SansyoNumber_Click();
    void PlaceMatchMarker();

    // Enter in card field `index`: runs the match of the key field when matching is on and its
    // button is enabled (a bib first commits the class chosen for it). True when a match ran.
    bool enterInField(int index);
    void MatchByLicence();
    void MatchByBib();
    // Copies reference rider `record` onto the card; the remarks stay, the held record's index
    // places stay, and a held card turns red and counts as edited.
    void RiderFromReference(std::int16_t record);
    // A record number from the reference copy's indexes, checked against 2..ReferenceLast (a
    // damaged index pair is rebuilt from the copy and the operator told).
    std::int16_t referenceRecord(const std::function<std::int16_t(const WorkStore &)> &lookup);

    // Leaving the bib field (the class commit), run before a bib match.
    std::function<void(int index)> leaveField;
    // The folder and name the file dialog offers, from the *.vek files beside `editedPath`.
    static QString proposedFile(const QString &editedPath);

private:
    void wire();
    // Builds the reference copy from `path`, which becomes VekSanSyoF once it passed the check.
    bool loadReference(const QString &path);
    void showMatchingOn();
    void showSuspendState();
    void forgetReference();
    QString eventLine(int event) const;

    Parts p;
    VekState &st;
};

} // namespace entry
