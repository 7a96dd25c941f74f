/*
 * Lets the operator match the entry card against a second event file. loadReference checks the
 * file, has its copy built in the work store and switches the menus, tool buttons and marker to
 * matching. After that, Enter in the key field goes through enterInField to a licence or bib
 * lookup, referenceRecord bounds the record number found, and RiderFromReference puts the rider
 * onto the card. MatchActive, MatchKeyField and ReferenceLast hold the state, and the actions and
 * the marker are set from them. A load has to come before a lookup, because ReferenceLast starts
 * at 1, which leaves no rider within range.
 */
#include "entry/reference/ReferenceMatching.h"

#include "entry/card/CardColors.h"
#include "entry/card/CardRegister.h"
#include "entry/card/ClassEntries.h"
#include "entry/card/EntryCard.h"
#include "entry/shared/BarProgress.h"
#include "entry/shared/MainMenus.h"
#include "entry/shared/SettingsWrite.h"
#include "entry/shared/VekManRules.h"
#include "entry/store/ReferenceCopy.h"
#include "entry/store/WorkStore.h"

#include "common/EventFile.h"
#include "platform/ButtonPicture.h"
#include "platform/FileDialog.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>

namespace entry {

namespace {

const QString kPanelPrefix = QStringLiteral("照合ﾌｧｲﾙ→ ");
const QString kSuspendCaption = QStringLiteral("照合の中断(&S)");
const QString kResumeCaption = QStringLiteral("照合の再開(&S)");
// Both marks go to markPicture for the suspend button: this one while matching is on, the next one
// while it is suspended.
const QString kSuspendMark = QStringLiteral("中");
const QString kResumeMark = QStringLiteral("再");
constexpr int kMarkerDown = 30;   // twips below the key field's top
constexpr int kMarkerRight = 100; // twips right of the key field
constexpr int kRedColor = 255;

// Makes a new store object at each call from ProgramFolder without its last character, so
// ProgramFolder must hold at least one character.
WorkStore storeOf(const VekState &st)
{
    return WorkStore(st.ProgramFolder.chopped(1));
}

} // namespace

// The marker is built here but stays hidden until a reference file with riders is loaded.
// PlaceMatchMarker moves it by the key field's own coordinates, so the marker and the card fields
// must share one parent.
ReferenceMatching::ReferenceMatching(const Parts &parts, VekState &state)
    : QObject(parts.window), p(parts), st(state)
{
    setObjectName(QStringLiteral("ReferenceMatching"));
    ImgSanSyo = new QLabel(QStringLiteral("照合"), p.card->Frame1);
    ImgSanSyo->setObjectName(QStringLiteral("ImgSanSyo"));
    ImgSanSyo->setAlignment(Qt::AlignCenter);
    // Without this the window colour set in the palette below would not be painted behind the
    // text.
    ImgSanSyo->setAutoFillBackground(true);
    QPalette pal = ImgSanSyo->palette();
    pal.setColor(QPalette::Window, QColor(0x00, 0x80, 0x00));
    pal.setColor(QPalette::WindowText, QColor(0xFF, 0xFF, 0xFF));
    ImgSanSyo->setPalette(pal);
    // The size comes from the text first and then grows by 6 by 2 pixels as a border, so the text
    // must be set before this.
    ImgSanSyo->adjustSize();
    ImgSanSyo->resize(ImgSanSyo->width() + 6, ImgSanSyo->height() + 2);
    ImgSanSyo->hide();
    wire();
}

void ReferenceMatching::wire()
{
    MainMenus &m = *p.menus;
    // Enables the action as well as connecting it. It serves the menu entries and the open button;
    // the other three tool buttons are connected by hand below, because their state depends on a
    // loaded file.
    auto wireAction = [this](QAction *a, void (ReferenceMatching::*handler)()) {
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, handler);
    };
    wireAction(m.matchOpen, &ReferenceMatching::SanSyoFile_Click);
    wireAction(m.matchSuspend, &ReferenceMatching::SansyoSuspend_Click);
    wireAction(m.matchByLicence, &ReferenceMatching::SansyoLicense_Click);
    wireAction(m.matchByBib, &ReferenceMatching::SansyoNumber_Click);
    wireAction(m.tool(MainTool::MatchOpen), &ReferenceMatching::SanSyoFile_Click);
    // Connected to triggered, which setChecked does not emit. The handlers can therefore set the
    // check marks from code without being called again.
    connect(m.tool(MainTool::MatchSuspend), &QAction::triggered, this,
            &ReferenceMatching::SansyoSuspend_Click);
    connect(m.tool(MainTool::MatchByLicence), &QAction::triggered, this,
            &ReferenceMatching::SansyoLicense_Click);
    connect(m.tool(MainTool::MatchByBib), &QAction::triggered, this,
            &ReferenceMatching::SansyoNumber_Click);
    m.tool(MainTool::MatchByLicence)->setCheckable(true);
    m.tool(MainTool::MatchByLicence)->setChecked(true);
    m.tool(MainTool::MatchByBib)->setCheckable(true);
    m.tool(MainTool::MatchSuspend)->setCheckable(true);
    // Until a reference file is loaded: suspend disabled, the key buttons hidden.
    m.tool(MainTool::MatchSuspend)->setEnabled(false);
    m.tool(MainTool::MatchByLicence)->setVisible(false);
    m.tool(MainTool::MatchByBib)->setVisible(false);
}

// ---------------------------------------------------------------------------------------------
// The reference file

QString ReferenceMatching::proposedFile(const QString &editedPath)
{
    // Looks through the *.vek files of the folder in name order and takes the first whose name
    // ends the edited path, whatever the case. With Aki.vek and Haru.vek, a path ending in
    // haru.VEK gives Haru.vek, and one ending in Natsu.vek gives Aki.vek, the first file. A folder
    // without such files gives the folder itself.
    const QFileInfo edited(editedPath);
    const QStringList files =
        QDir(edited.path()).entryList({QStringLiteral("*.vek")}, QDir::Files, QDir::Name);
    for (const QString &name : files)
        if (editedPath.endsWith(name, Qt::CaseInsensitive))
            return edited.dir().filePath(name);
    return files.isEmpty() ? edited.path() : edited.dir().filePath(files.first());
}

void ReferenceMatching::SanSyoFile_Click()
{
    const QString offered = proposedFile(st.OpenEventPath);
    platform::FileDialog dialog(p.window, QStringLiteral("照合するファイルを開く"));
    dialog.setObjectName(QStringLiteral("CommonDialog1"));
    dialog.setOption(QFileDialog::ReadOnly, true);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(
        {QStringLiteral("Vek98ファイル (*.vek)"), QStringLiteral("すべてのファイル (*.*)"),
         QStringLiteral("テキスト ファイル (*.txt)"), QStringLiteral("バッチ ファイル (*.bat)")});
    // proposedFile returns a bare folder when it found no *.vek file; then there is no name to
    // select.
    if (QFileInfo(offered).isDir())
        dialog.setDirectory(offered);
    else
        dialog.selectFile(offered);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().constFirst();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool loaded = loadReference(chosen);
    QApplication::restoreOverrideCursor();
    // Kept only after a successful load, so a refused or failed file does not replace the stored
    // choice. loadReference has set VekSanSyoF by now.
    if (loaded)
        putOtherSetting(QStringLiteral("SyoGoFile"), st.VekSanSyoF, p.window);
}

// Loads the file already named in the state. Unlike SanSyoFile_Click it writes no setting.
bool ReferenceMatching::SanSyoFileLoad()
{
    return loadReference(st.VekSanSyoF);
}

// Works in two stages: a refusal returns with everything as it was, while a failure after
// VekSanSyoF has been replaced drops the reference altogether.
bool ReferenceMatching::loadReference(const QString &path)
{
    // A file that is no event file or cannot be read is refused before anything is touched: the
    // reference file in use, its copy and the kept choice stay.
    if (const QString refusal = refusalToReadIn(path); !refusal.isEmpty()) {
        platform::msgBox(refusal, platform::MsgButtons::Ok, platform::MsgIcon::Critical, QString(),
                         1, p.window);
        return false;
    }
    // When called from SanSyoFileLoad, path refers to this same string and the assignment changes
    // nothing. In that case forgetReference empties path too, so path must not be read after it.
    st.VekSanSyoF = path;
    const reference::LoadResult loaded =
        reference::loadCopy(storeOf(st), st.VekSanSyoF, barProgress(p.card->ProgressBar1));
    if (!loaded.ok) {
        platform::msgBox(QStringLiteral("照合ファイルを読み込めません。\r") + loaded.error,
                         platform::MsgButtons::Ok, platform::MsgIcon::Critical, QString(), 1,
                         p.window);
        // VekSanSyoF already names the new file, so the earlier reference cannot simply stay in
        // use; state and controls go back to having none.
        forgetReference();
        return false;
    }
    // Damage is reported but does not stop the load; what could be copied is used.
    if (!loaded.damaged.isEmpty())
        platform::msgBox(loaded.damaged, platform::MsgButtons::Ok, platform::MsgIcon::Exclamation,
                         QString(), 1, p.window);
    MatchActive = -1;
    ReferenceLast = loaded.last;
    // Riders start at record 2. A last record of 1 means there are none and the controls stay as
    // they are; a last record of 5 means records 2 to 5 can be matched.
    if (loaded.last > 1)
        showMatchingOn();
    return true;
}

// Also undoes the look of a suspension: a file loaded while matching was suspended turns it on
// again, so the button is released and the picture and caption go back to suspend.
void ReferenceMatching::showMatchingOn()
{
    MainMenus &m = *p.menus;
    p.statusPanel->setText(kPanelPrefix + QDir::toNativeSeparators(st.VekSanSyoF));
    QAction *suspend = m.tool(MainTool::MatchSuspend);
    suspend->setEnabled(true);
    suspend->setChecked(false);
    suspend->setIcon(platform::markPicture(kSuspendMark));
    for (MainTool t : {MainTool::MatchByLicence, MainTool::MatchByBib}) {
        m.tool(t)->setVisible(true);
        m.tool(t)->setEnabled(true);
    }
    m.matchSuspend->setText(kSuspendCaption);
    m.matchByLicence->setEnabled(true);
    m.matchByBib->setEnabled(true);
    // Placed before it is shown, so that it does not appear at its old position first.
    PlaceMatchMarker();
    ImgSanSyo->show();
    ImgSanSyo->raise();
}

void ReferenceMatching::forgetReference()
{
    // The state of a program that never had a reference file.
    MainMenus &m = *p.menus;
    st.VekSanSyoF.clear();
    MatchActive = 0;
    ReferenceLast = 1;
    p.statusPanel->clear();
    m.tool(MainTool::MatchSuspend)->setEnabled(false);
    m.tool(MainTool::MatchByLicence)->setVisible(false);
    m.tool(MainTool::MatchByBib)->setVisible(false);
    ImgSanSyo->hide();
}

// Anything other than 0 counts as on, so a click turns -1 into 0 and 0 into -1.
void ReferenceMatching::SansyoSuspend_Click()
{
    MatchActive = MatchActive == 0 ? -1 : 0;
    showSuspendState();
}

// Sets the controls from MatchActive alone. A click on the checkable button has already flipped
// its check, a click on the menu has not; setting it from the state makes both ways end the same.
// The caption names what the next click will do.
void ReferenceMatching::showSuspendState()
{
    MainMenus &m = *p.menus;
    const bool on = MatchActive != 0;
    ImgSanSyo->setVisible(on);
    m.tool(MainTool::MatchByLicence)->setVisible(on);
    m.tool(MainTool::MatchByBib)->setVisible(on);
    // The suspend button shows pressed, with the resume picture, while matching is suspended.
    m.tool(MainTool::MatchSuspend)->setChecked(!on);
    m.tool(MainTool::MatchSuspend)->setIcon(platform::markPicture(on ? kSuspendMark : kResumeMark));
    m.matchSuspend->setText(on ? kSuspendCaption : kResumeCaption);
    m.matchByLicence->setEnabled(on);
    m.matchByBib->setEnabled(on);
}

// Only changes the key; the lookup itself waits for Enter in that field.
void ReferenceMatching::SansyoLicense_Click()
{
    MatchKeyField = field::Licence;
    PlaceMatchMarker();
}

void ReferenceMatching::SansyoNumber_Click()
{
    MatchKeyField = field::Bib;
    PlaceMatchMarker();
}

// Puts the marker right of the key field: a field at x 100 with width 80 gives 180 plus the pixels
// of 100 twips. It does not change whether the marker is visible.
void ReferenceMatching::PlaceMatchMarker()
{
    const QLineEdit *key = p.card->field(MatchKeyField);
    ImgSanSyo->move(key->x() + key->width() + platform::twipsToPixels(kMarkerRight),
                    key->y() + platform::twipsToPixels(kMarkerDown));
    MainMenus &m = *p.menus;
    // Both check marks are set each time, because clicking a button that is already checked would
    // uncheck it and leave no key marked.
    const bool byLicence = MatchKeyField == field::Licence;
    m.matchByLicence->setChecked(byLicence);
    m.matchByBib->setChecked(!byLicence);
    m.tool(MainTool::MatchByLicence)->setChecked(byLicence);
    m.tool(MainTool::MatchByBib)->setChecked(!byLicence);
}

// ---------------------------------------------------------------------------------------------
// Matching

bool ReferenceMatching::enterInField(int index)
{
    // False means that Enter was not used for a match, and the caller can treat it as an ordinary
    // key.
    if (MatchActive == 0 || index != MatchKeyField)
        return false;
    MainMenus &m = *p.menus;
    if (index == field::Licence && m.tool(MainTool::MatchByLicence)->isEnabled()) {
        MatchByLicence();
        return true;
    }
    if (index == field::Bib && m.tool(MainTool::MatchByBib)->isEnabled()) {
        // MatchByBib reads the chosen class from ClassListIndex, so the class commit has to come
        // first. The test is needed because calling an unset function would throw.
        if (leaveField)
            leaveField(field::Bib);
        MatchByBib();
        return true;
    }
    return false;
}

void ReferenceMatching::MatchByLicence()
{
    const QString licence = p.card->field(field::Licence)->text();
    const std::int16_t record = referenceRecord(
        [&licence](const WorkStore &store) { return reference::findLicence(store, licence); });
    // With 0 or less the card stays as it is.
    if (record > 0)
        RiderFromReference(record);
}

// Finds the first row of List2 whose item data belongs to the event and returns its text, or an
// empty string when no row does.
QString ReferenceMatching::eventLine(int event) const
{
    const QListWidget *lines = p.card->List2;
    for (int row = 0; row < lines->count(); ++row)
        if (rules::entryEvent(ClassEntries::itemData(lines, row)) == event)
            return lines->item(row)->text();
    return QString();
}

// Looks up by event, class and bib together. The typed bib is first turned into its stored form
// with the help of the event's line in List2.
void ReferenceMatching::MatchByBib()
{
    const int event = p.card->cmbSyumoku->currentData().toInt();
    const int cls = ClassEntries::itemData(p.card->List1, p.classes->ClassListIndex);
    const std::int32_t bib =
        reference::storedBibForMatch(p.card->field(field::Bib)->text(), eventLine(event));
    const std::int16_t record = referenceRecord([event, cls, bib](const WorkStore &store) {
        return reference::findBib(store, event, cls, bib);
    });
    if (record != 0)
        RiderFromReference(record);
}

std::int16_t
ReferenceMatching::referenceRecord(const std::function<std::int16_t(const WorkStore &)> &lookup)
{
    // A record beyond the reference copy would put a blank rider onto the card.
    const WorkStore store = storeOf(st);
    // The store is given the three files of the reference copy, not those of the working copy. The
    // licence and bib searches differ only in the lookup passed in.
    return tellIndexedRecord(
        store.indexedRecordIn(store.referenceRiderFile(), store.referenceLicenceIndexFile(),
                              store.referenceClassIndexFile(), ReferenceLast, lookup),
        p.window);
}

void ReferenceMatching::RiderFromReference(std::int16_t record)
{
    common::RiderRecord rec;
    QString error;
    // Read before anything on the card is touched, so a failed read leaves the card and the held
    // values unchanged.
    if (!reference::readRider(storeOf(st), record, rec, &error)) {
        platform::msgBox(QStringLiteral("照合ファイルを読み込めません。\r") + error,
                         platform::MsgButtons::Ok, platform::MsgIcon::Critical, QString(), 1,
                         p.window);
        return;
    }
    // What belongs to the held record of the working copy stays: its index places and licence,
    // and the remarks typed for this meeting.
    const QString remarks = p.card->field(field::Remarks)->text();
    const QString heldLicence = st.HeldLicence;
    // A copy, not a reference: it must keep the old places while showRecord and showEntries run,
    // and is put back after them.
    const auto heldBibSlots = st.HeldBibSlots;
    p.card->DateEditKey = 0;
    p.card->showRecord(rec);
    p.classes->showEntries(rec);
    p.card->field(field::Remarks)->setText(remarks);
    st.HeldLicence = heldLicence;
    st.HeldBibSlots = heldBibSlots;
    p.classes->cmbSyumoku_Click();
    // Above 1 an existing record is held, and its card now differs from what is stored: with
    // RcodHold 7 the card turns red and counts as edited. With 1 or less it is a new card, shown
    // in colour 0, and CardEdited is not changed.
    if (st.RcodHold > 1) {
        st.CardEdited = -1;
        p.card->SetCardForeColor(kRedColor);
    } else {
        p.card->SetCardForeColor(0);
    }
}

} // namespace entry
