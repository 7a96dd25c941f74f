#include "entry/window/EntryStartup.h"

#include "entry/card/CardColors.h"
#include "entry/card/CardToolbar.h"
#include "entry/card/ClassEntries.h"
#include "entry/card/EntryCard.h"
#include "entry/files/FileCommands.h"
#include "entry/panes/ListPane.h"
#include "entry/shared/DesignLayout.h"
#include "entry/shared/MainMenus.h"
#include "entry/shared/VekManRules.h"
#include "entry/store/RecordList.h"
#include "entry/store/WorkStore.h"

#include "common/EventFile.h"
#include "common/FilePaths.h"
#include "common/ScreenScale.h"
#include "common/mdlTryal.h"
#include "common/widgets/SettingsNotice.h"
#include "common/widgets/mdlResibu.h"
#include "controls/wakoyo/Us6NenGow.h"
#include "platform/Grid.h"
#include "platform/LabelFit.h"
#include "platform/MsgBox.h"
#include "platform/WindowFrame.h"
#include "platform/paths.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QScreen>
#include <QToolBar>

namespace entry {

EntryStartup::EntryStartup(const Parts &parts, VekState &state)
    : QObject(parts.window), p(parts), st(state)
{
    setObjectName(QStringLiteral("EntryStartup"));
}

QString EntryStartup::readSetting(const char *key) const
{
    return QString::fromStdString(common::mdlResibu::GetIniString(
        "OtherSet", key, common::mdlTryal::settingsFilePath().toStdString()));
}

void EntryStartup::stopStartup(const QString &text)
{
    platform::msgBox(text, platform::MsgButtons::Ok, platform::MsgIcon::Critical, QString(), 1,
                     p.window);
}

void EntryStartup::showCaption()
{
    p.window->setWindowTitle(common::UserFile(st.OpenEventPath));
}

// ---------------------------------------------------------------------------------------------
// Display size

bool EntryStartup::ApplyScreenSize(std::uint8_t sizeIndex, QString *storeFailure)
{
    int index = sizeIndex;
    double workHeight = 8600;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen)
        workHeight = platform::pixelsToTwips(screen->availableGeometry().height());
    if (index == 0 || index > rules::kScreenSizeCount) {
        // No size stored: the window fits the screen's height unless that makes it wider than
        // the work area; then the largest fixed size that fits.
        index = rules::kScreenSizeCount;
        if (screen)
            index = common::sizeForFirstStart(
                int(platform::pixelsToTwips(screen->availableGeometry().width())), int(workHeight));
    }
    const float factor = rules::screenFactor(index, workHeight);
    if (factor == st.EntryScreenScale)
        return false;
    QString why;
    if (!common::mdlTryal::PutIniString(QStringLiteral("OtherSet"), QStringLiteral("VekSize"),
                                        rules::vekSizeText(index), &why) &&
        storeFailure) {
        *storeFailure = common::mdlTryal::cannotWriteText(
            QDir::toNativeSeparators(common::mdlTryal::settingsFilePath()), why);
        return false;
    }
    st.EntryScreenScale = factor;
    ScreenSizeIndex = index;
    for (int i = 0; i < rules::kScreenSizeCount; ++i)
        p.menus->ScreenSet[std::size_t(i)]->setChecked(i == index - 1);
    return true;
}

bool EntryStartup::mainButtonsFixTheScale() const
{
    const QToolBar *bar = p.menus->Toolbar1;
    const QWidget *button = bar->widgetForAction(p.menus->tool(MainTool::NewFile));
    return button && common::keepsFactorOne(button->width());
}

void EntryStartup::ScaleControls(float &s)
{
    if (mainButtonsFixTheScale()) {
        // The stored size stays; only the fit-the-screen item can still be chosen.
        s = 1.0f;
        st.EntryScreenScale = 1.0f;
        for (int i = 0; i < rules::kScreenSizeCount - 1; ++i)
            p.menus->ScreenSet[std::size_t(i)]->setEnabled(false);
    }
    layout::scaleToDesign(p.window, s);
    p.card->fitEntryLinesHeight(s);
    // The Japanese face needs a little more height than the labels were drawn for.
    platform::growLabelsToTheirText(p.card->Frame1);
    platform::growLabelsToTheirText(p.lists->FraDataList);
}

// ---------------------------------------------------------------------------------------------
// Start-up

bool EntryStartup::Form_Load()
{
    st.ProgramFolder = QString::fromStdString(platform::paths::programFolder()) + QLatin1Char('/');
    // What the start writes into the settings file; a file that cannot keep it is told once.
    common::mdlTryal::SettingsWriteWatch startWrites;
    applyStoredScreenSize();
    readPrefectureCopy();
    if (startWrites.failed())
        common::tellSettingsNotKept(startWrites.failure());
    ScaleControls(st.EntryScreenScale);
    const double s = st.EntryScreenScale;
    placeWindow(s);
    resetCard();
    loadEventAndClasses();
    waitForReferenceFile();
    placeFrames(s);
    if (st.EntryScreenScale <= 0.8f && floatCardToolbar)
        floatCardToolbar();
    if (!prepareEventFolder())
        return false;
    showDefaultClass();
    loadFileHistory();
    if (!takeOverWorkCopy())
        return false;
    st.WorkFileDirty = 1;
    p.lists->FraDataList->show();
    p.card->Frame1->show();
    loadCardChoices();
    rememberReferenceFile();
    // Keys typed as soon as the window shows go to the card's first field.
    p.card->field(field::Licence)->setFocus();
    return true;
}

void EntryStartup::applyStoredScreenSize()
{
    st.EntryScreenScale = 0.0f;
    bool sizeValid = true;
    const int sizeIndex = rules::vekSizeIndex(readSetting("VekSize"), &sizeValid);
    ApplyScreenSize(std::uint8_t(sizeIndex));
    if (st.EntryScreenScale <= 0.0f) {
        st.EntryScreenScale = 1.0f;
        ScreenSizeIndex = 1;
        common::mdlTryal::PutIniString(QStringLiteral("OtherSet"), QStringLiteral("VekSize"),
                                       QStringLiteral("1"));
    }
}

void EntryStartup::readPrefectureCopy()
{
    std::optional<bool> tofu = rules::truthValue(readSetting("TofuKen"));
    if (!tofu) {
        // Missing, empty or unreadable: the default, written back.
        tofu = true;
        common::mdlTryal::PutIniString(QStringLiteral("OtherSet"), QStringLiteral("TofuKen"),
                                       QStringLiteral("True"));
    }
    p.menus->prefectureCopy->setChecked(*tofu);
}

void EntryStartup::placeWindow(double s)
{
    // Size and place from the work area.
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect work = screen->availableGeometry();
    const QRect full = screen->geometry();
    const rules::WindowPlacement wp = rules::windowPlacement(
        s, platform::pixelsToTwips(work.width()), platform::pixelsToTwips(work.height()),
        platform::pixelsToTwips(full.width()));
    // The window's frame counts into the work area it fits.
    const QSize frame = platform::windowFrameExtra(p.window);
    const int width = std::min(platform::twipsToPixels(wp.width), work.width() - frame.width());
    const int height = std::min(platform::twipsToPixels(wp.height), work.height() - frame.height());
    p.window->resize(width, height);
    platform::moveFrameTo(p.window, QPoint(std::max(work.x(), platform::twipsToPixels(wp.left)),
                                           std::max(work.y(), platform::twipsToPixels(wp.top))));
    // Centred by its inside, a window nearly as tall as the work area could reach below it by
    // its frame.
    platform::keepInWorkArea(p.window);
    if (wp.maximized)
        p.window->setWindowState(p.window->windowState() | Qt::WindowMaximized);
    platform::fitAgainWhenFramed(p.window, [this, s] { placeWindow(s); });
}

void EntryStartup::resetCard()
{
    st.FieldByteLimits = kFieldByteLimits;
    p.card->applyFieldLimits();
    st.RcodEnd = st.RcodPos = 1;
    st.CardEdited = 0;
}

void EntryStartup::loadEventAndClasses()
{
    p.classes->LoadEventCombo(0);
    p.classes->LoadClassList();
    st.UntitledFile = 1;
}

void EntryStartup::waitForReferenceFile()
{
    // The matching buttons wait for a reference file.
    p.menus->tool(MainTool::MatchSuspend)->setEnabled(false);
    p.menus->tool(MainTool::MatchByLicence)->setVisible(false);
    p.menus->tool(MainTool::MatchByBib)->setVisible(false);
}

void EntryStartup::placeFrames(double s)
{
    p.lists->FraDataList->setGeometry(0, 0, platform::twipsToPixels(1920 * s),
                                      platform::twipsToPixels(7320 * s));
    p.card->Frame1->move(platform::twipsToPixels(1920 * s - 500), 0);
    p.toolbar->showNewCardText();
    p.lists->placeDivider();
    p.lists->StretchAndLayout();
    // The card was laid out without the pane; the pane shows, and the card makes room for it.
    p.lists->FraDataList->hide();
    if (showListPane)
        showListPane();
}

bool EntryStartup::prepareEventFolder()
{
    const QString vekData = QString::fromStdString(
        platform::paths::findNoCase(st.ProgramFolder.chopped(1).toStdString(), "VEKDATA"));
    if (!QFileInfo(vekData).isDir() && !QDir().mkpath(vekData)) {
        stopStartup(QStringLiteral("フォルダ ") + vekData +
                    QStringLiteral(" を作成できません。Vek98を終了します。"));
        return false;
    }
    QDir::setCurrent(vekData);
    st.OpenEventPath = vekData + QStringLiteral("/Users1.vek");
    return true;
}

void EntryStartup::showDefaultClass()
{
    std::int16_t k = 0;
    p.classes->FindDefaultClass(k);
    p.classes->ClassListIndex = k;
    p.card->List1->setCurrentRow(k);
    if (QListWidgetItem *item = p.card->List1->item(k))
        p.card->field(field::ClassName)->setText(rules::classNameOfItem(item->text()));
    p.card->field(field::Bib)->setEnabled(false);
    p.classes->InitClassListTabs();
    colors::setBack(p.card->List1, colors::kFocusBack);
}

void EntryStartup::loadFileHistory()
{
    // The list file is created when missing.
    p.files->LoadFileHistory();
}

bool EntryStartup::takeOverWorkCopy()
{
    WorkStore store(st.ProgramFolder.chopped(1));
    QString error;
    if (!store.ensureWorkFolder(&error)) {
        stopStartup(error.isEmpty() ? QStringLiteral("フォルダ ") + store.workFolder() +
                                          QStringLiteral("/ を作成できません。Vek98を終了します。")
                                    : error);
        return false;
    }
    startupFailed_ = false;
    StartupRecovery();
    if (startupFailed_)
        return false; // the working copy could not be made or taken over; the operator was told
    p.toolbar->ApplyNewCardLimit();
    return true;
}

void EntryStartup::loadCardChoices()
{
    for (auto *box : p.card->txtNenGetu)
        box->setNenFileName(st.ProgramFolder + QStringLiteral("RaceNenFile.Ymd"));
    p.card->loadMachines(rules::readMachineFile(st.ProgramFolder + QStringLiteral("Machine.txt")));
    st.KeepLicenceClass = 0;
    p.card->loadLicenceClasses(
        rules::readLicenseClassFile(st.ProgramFolder + QStringLiteral("LicenseClass.txt")));
}

void EntryStartup::rememberReferenceFile()
{
    // Kept when it still exists; the main window then builds its copy for matching.
    st.VekSanSyoF = readSetting("SyoGoFile");
    if (st.VekSanSyoF.isEmpty() || !QFileInfo::exists(st.VekSanSyoF))
        st.VekSanSyoF.clear();
}

// ---------------------------------------------------------------------------------------------
// The working copy

void EntryStartup::StartupRecovery()
{
    WorkStore store(st.ProgramFolder.chopped(1));
    const QString rider = store.riderFile();
    if (QFileInfo(rider).size() <= 512) {
        StartNewFile();
        return;
    }
    // A copy left behind that is no event file is not offered; it is kept under another name.
    if (const QString refusal = refusalToReadIn(rider); !refusal.isEmpty()) {
        if (setAsideWorkCopy(rider, refusal))
            StartNewFile();
        return;
    }
    common::EventHeader header;
    QString error;
    LastRecord last;
    if (store.readHeaderView(header, &error)) {
        last = checkedLastRecord(rider, header.LastRecordNo, rules::cutAfterVek(header.FilePath));
        error = last.error;
    }
    if (!last.ok) {
        if (setAsideWorkCopy(rider, error))
            StartNewFile();
        return;
    }
    st.RcodEnd = st.RcodPos = last.RcodEnd;
    st.OpenEventPath = rules::cutAfterVek(header.FilePath);
    st.UntitledFile = header.UntitledFlag;
    const QString text = QStringLiteral("何かの原因で確保されていない次のﾌｧｲﾙがあります。  "
                                        "読み込んで編集を行いますか。") +
                         QLatin1Char('\r') + st.OpenEventPath + QLatin1Char('\r') +
                         QLatin1Char('\r') +
                         QStringLiteral("「いいえ」選択すると編集中のﾌｧｲﾙは破棄されます。");
    if (platform::msgBox(text, platform::MsgButtons::YesNo, platform::MsgIcon::Information,
                         QString(), 1, p.window) == platform::MsgResult::Yes) {
        if (!last.damaged.isEmpty())
            repairRecordCount(store, header, last);
        recoverWorkCopy(rider, last.RcodEnd);
        showCaption();
    } else {
        dropWorkCopy(rider);
    }
}

void EntryStartup::repairRecordCount(const WorkStore &store, common::EventHeader &header,
                                     const LastRecord &last)
{
    // The operator is told, and the header gets the count of the riders present, so none of them
    // is written over.
    platform::msgBox(last.damaged, platform::MsgButtons::Ok, platform::MsgIcon::Exclamation,
                     QString(), 1, p.window);
    header.LastRecordNo = last.RcodEnd;
    QString error;
    if (!store.writeHeaderView(header, nullptr, &error))
        platform::msgBox(error, platform::MsgButtons::Ok, platform::MsgIcon::Critical, QString(), 1,
                         p.window);
}

bool EntryStartup::setAsideWorkCopy(const QString &rider, const QString &error)
{
    // The copy left behind cannot be taken over. It is kept beside the working copy under
    // another name, so that nothing is lost and the next start is not stopped by it again.
    const QString aside = rider + QStringLiteral(".") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    if (!QFile::rename(rider, aside)) {
        stopStartup(error);
        startupFailed_ = true;
        return false;
    }
    stopStartup(
        error + QStringLiteral("\r\r") +
        QStringLiteral("残っていた作業ファイルを次の名前で保存し、新しいファイルで始めます。") +
        QStringLiteral("\r") + aside);
    return true;
}

void EntryStartup::recoverWorkCopy(const QString &rider, std::int16_t last)
{
    common::RecordReader reader(rider);
    QStringList names;
    std::vector<std::int16_t> recordNos;
    for (std::int16_t r = 2; r <= last && r > 0; ++r) {
        common::RiderRecord rec;
        reader.readRider(r, rec);
        names << rec.RiderName;
        recordNos.push_back(r);
    }
    p.lists->dataListModel->append(names, recordNos);
    p.lists->showLoadedCounter(last - 1);
}

void EntryStartup::dropWorkCopy(const QString &rider)
{
    QFile::remove(rider);
    st.UntitledFile = 1;
    // A stored path whose folder is gone gives way to the program's own folder of event files.
    const QString folder = common::DrectlyName(st.OpenEventPath);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        st.OpenEventPath = st.ProgramFolder + QStringLiteral("VEKDATA/Users1.vek");
    StartNewFile();
}

void EntryStartup::StartNewFile()
{
    WorkStore store(st.ProgramFolder.chopped(1));
    QString error;
    if (!store.emptyIndexes(&error)) {
        // Old index entries would point the new file's bibs and licences at riders it lacks.
        stopStartup(
            error + QStringLiteral("\r") +
            QStringLiteral("索引ファイルを空にできないため、新しいファイルを作成できません。"));
        startupFailed_ = true;
        return;
    }
    st.OpenEventPath = rules::UserNewFile(st.OpenEventPath);
    st.RcodEnd = st.RcodPos = 1;
    if (!store.createNewWorkCopy(st.OpenEventPath, &error)) {
        stopStartup(error.isEmpty() ? QStringLiteral("作業ファイル ") + store.riderFile() +
                                          QStringLiteral(" を作成できません。")
                                    : error);
        startupFailed_ = true;
        return;
    }
    showCaption();
    p.classes->ClearCard();
    p.card->SetCardForeColor(0);
    st.UntitledFile = 1;
    p.lists->clear();
    p.toolbar->showNewCardText();
    st.RcodHold = 0;
    p.toolbar->SetNewCardState(true);
}

} // namespace entry
