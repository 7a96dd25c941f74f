/*
 * Connects menu items and toolbar buttons to their handlers, so that both routes to a command end
 * in the same method. The edit interrupt flips EditSuspended in the shared VekState and then
 * brings the PicStop label, buttons and ticks into line with it. Sibling programs are looked up by
 * name in the programs folder and started through StartProgram. A change of display size is
 * applied first, then confirmed, and ends either in the old size again or in a closed window and a
 * restart.
 */
#include "entry/window/MainCommands.h"

#include "common/widgets/fomVerjon.h"
#include "entry/card/CardToolbar.h"
#include "entry/files/FileCommands.h"
#include "entry/masters/fomMonth.h"
#include "entry/panes/ListPane.h"
#include "entry/shared/MainMenus.h"
#include "entry/shared/SettingsWrite.h"
#include "entry/shared/VekManRules.h"
#include "entry/store/WorkStore.h"
#include "entry/window/WindowLayout.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/paths.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QProcess>

namespace entry {

MainCommands::MainCommands(const Parts &parts, VekState &state)
    : QObject(parts.window), p(parts), st(state)
{
    setObjectName(QStringLiteral("MainCommands"));
    // startDetached() lets the child outlive this process, which the restart depends on because
    // this program quits right after starting its successor. Both hooks are public and can be
    // replaced; the code that calls them also copes with an empty one.
    StartProgram = [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    };
    QuitProgram = [] { QCoreApplication::quit(); };
    wireToolbar();
    wireMenus();
    buildEditStop();
    // Runs after the wiring: wireToolbar() switches the label button off, and the refresh inside
    // setProgramsFolder() then enables it if its program is there.
    setProgramsFolder(QString::fromStdString(platform::paths::executableFolder()));
    // The folder is looked at again each time one of these menus opens, so a program added or
    // removed while the window is up changes its launchers without a restart.
    for (QMenu *m : {p.menus->fileMenu, p.menus->settingsMenu})
        connect(m, &QMenu::aboutToShow, this, &MainCommands::refreshLaunchers);
}

void MainCommands::setProgramsFolder(const QString &folder)
{
    programsFolder_ = folder;
    refreshLaunchers();
}

void MainCommands::refreshLaunchers()
{
    // programPath() returns a path even when it finds nothing, so the file test is what decides.
    const bool labels = QFileInfo(programPath(QStringLiteral("Stikka"))).isFile();
    p.menus->labelPrint->setEnabled(labels);
    p.menus->tool(MainTool::Labels)->setEnabled(labels);
    p.menus->clubMaster->setEnabled(QFileInfo(programPath(QStringLiteral("Memora"))).isFile());
}

void MainCommands::wireToolbar()
{
    // The buttons whose commands are here or in the file commands.
    for (MainTool t : {MainTool::NewFile, MainTool::Open, MainTool::Save, MainTool::Split,
                       MainTool::EditInterrupt, MainTool::Meeting, MainTool::Labels}) {
        // The button's enum value travels as an int and is turned back into a MainTool in
        // Toolbar1_ButtonClick().
        QAction *a = p.menus->tool(t);
        a->setEnabled(t != MainTool::Labels); // the label launcher: refreshLaunchers
        connect(a, &QAction::triggered, this, [this, t] { Toolbar1_ButtonClick(int(t)); });
    }
    p.menus->tool(MainTool::EditInterrupt)->setCheckable(true);
}

void MainCommands::wireMenus()
{
    // Enables the item as well as connecting it, which is why the two launchers above are
    // connected without it.
    auto wire = [this](QAction *a, std::function<void()> handler) {
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, std::move(handler));
    };
    const MainMenus &m = *p.menus;
    // The launchers of the label and club master programs are enabled by refreshLaunchers.
    connect(m.labelPrint, &QAction::triggered, this, [this] { AddPrint_Click(); });
    connect(m.clubMaster, &QAction::triggered, this, [this] { ClabMstMent_Click(); });
    wire(m.meeting, [this] { Kaisai_Click(); });
    wire(m.version, [this] { Verjon_Click(); });
    wire(m.rebuildIndexes, [this] { newDbsFile_Click(); });
    wire(m.editInterrupt, [this] { EditInterrupt_Click(); });
    m.editInterrupt->setCheckable(true);
    wire(m.prefectureCopy, [this] { Syozoku_Click(); });
    for (int i = 0; i < int(m.ScreenSet.size()); ++i)
        wire(m.ScreenSet[std::size_t(i)], [this, i] { ScreenSet_Click(i); });
}

void MainCommands::buildEditStop()
{
    PicStop = new QLabel(QStringLiteral("編集中断中"), p.cardFrame);
    PicStop->setObjectName(QStringLiteral("PicStop"));
    PicStop->setAlignment(Qt::AlignCenter);
    // Without this the label would not paint its palette's red background.
    PicStop->setAutoFillBackground(true);
    QPalette pal = PicStop->palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0, 0));
    pal.setColor(QPalette::WindowText, QColor(0xFF, 0xFF, 0xFF));
    PicStop->setPalette(pal);
    QFont f = PicStop->font();
    f.setBold(true);
    PicStop->setFont(f);
    PicStop->setGeometry(platform::twipsToPixels(120), platform::twipsToPixels(120),
                         platform::twipsToPixels(1500), platform::twipsToPixels(400));
    // A child that is not explicitly hidden would appear together with its parent.
    // Toolbar1_ButtonClick() also reads this hidden flag as the state of the interrupt.
    PicStop->hide();
}

// ---------------------------------------------------------------------------------------------
// Main toolbar

void MainCommands::Toolbar1_ButtonClick(int index)
{
    switch (MainTool(index)) {
    case MainTool::NewFile:
        p.files->newFILE_Click();
        break;
    case MainTool::Open:
        p.files->OldFile_Click();
        break;
    case MainTool::Save:
        saveKeepingCard();
        break;
    case MainTool::Split:
        p.layout->WindowSplit_Click();
        break;
    case MainTool::EditInterrupt:
        EditInterrupt_Click();
        break;
    case MainTool::Meeting:
        Kaisai_Click();
        break;
    case MainTool::Labels:
        AddPrint_Click();
        break;
    default:
        break;
    }
    // The edit-interrupt button shows the state, whatever button was clicked.
    p.menus->tool(MainTool::EditInterrupt)->setChecked(!PicStop->isHidden());
}

void MainCommands::saveKeepingCard()
{
    // ChengFile_Click() may change RcodHold. If it is nonzero afterwards, the value from before
    // the call is put back: 5 that became 9 ends as 5. If it is zero, it stays zero, and the list
    // selections and toolbar text are reset to those of a new card.
    const std::int16_t hold = st.RcodHold;
    p.files->ChengFile_Click();
    if (st.RcodHold != 0) {
        st.RcodHold = hold;
    } else {
        p.lists->clearSelections();
        p.toolbar->showNewCardText();
    }
}

void MainCommands::EditInterrupt_Click()
{
    if (p.toolbar->button(CardButton::SearchEnd)->isVisible()) {
        // Search mode owns the suspension: the buttons and the tick only show its state.
        showSuspended();
        return;
    }
    // From here on it is an ordinary toggle: 0 becomes 1, and any other value becomes 0.
    // Everything below is derived from the new value, so both directions share the same lines.
    st.EditSuspended = st.EditSuspended == 0 ? 1 : 0;
    const bool on = st.EditSuspended == 1;
    showSuspended();
    PicStop->setVisible(on);
    if (on)
        PicStop->raise();
    p.menus->newCard->setEnabled(!on);
    p.menus->save->setEnabled(!on);
    p.menus->tool(MainTool::Save)->setEnabled(!on);
    CardToolbar &t = *p.toolbar;
    // Clear and New swap places: exactly one of the two is made visible in each state.
    t.button(CardButton::Clear)->setVisible(on);
    t.button(CardButton::New)->setVisible(!on);
    t.button(CardButton::Reload)->setEnabled(!on);
    t.button(CardButton::Cancel)->setEnabled(!on);
    // Back to editing: "削除" erases a held rider, or clears a new card, whatever card is shown.
    t.button(CardButton::Delete)->setEnabled(!on);
}

void MainCommands::showSuspended()
{
    const bool on = st.EditSuspended == 1;
    // A clicked checkable action has already flipped itself, so menu tick and button are both set
    // from EditSuspended. setChecked() does not emit triggered, so this cannot start the command
    // again.
    p.menus->editInterrupt->setChecked(on);
    p.menus->tool(MainTool::EditInterrupt)->setChecked(on);
    if (p.toolbar->button(CardButton::SearchEnd)->isVisible())
        p.menus->tool(MainTool::SearchMode)->setChecked(on);
}

// ---------------------------------------------------------------------------------------------
// Launchers

QString MainCommands::programPath(const QString &name) const
{
    // Tries the bare name first, then the name with ".EXE", each without regard to case: "Stikka",
    // then "Stikka.EXE". The first that is a regular file wins.
    const std::string folder = programsFolder_.toStdString();
    for (const QString &candidate : {name, name + QStringLiteral(".EXE")}) {
        const QString path =
            QString::fromStdString(platform::paths::findNoCase(folder, candidate.toStdString()));
        if (QFileInfo(path).isFile())
            return path;
    }
    // Nothing found: the plain joined path is returned so that messages can show where the program
    // was expected. Callers must test for the file themselves.
    return QString::fromStdString(platform::paths::join(folder, name.toStdString()));
}

void MainCommands::launch(const QString &name, const QString &what)
{
    const QString program = programPath(name);
    // Checked again here, since the file may have gone after the launchers were last refreshed.
    const QFileInfo info(program);
    QString problem;
    // The tests run in order, and a program is started only when the file exists, is executable
    // and StartProgram is set. An empty problem text means it started.
    if (!info.isFile())
        problem = QStringLiteral("%1のプログラム %2 がインストールされていません。\r%3");
    else if (!info.isExecutable() || !StartProgram || !StartProgram(program, {}))
        problem = QStringLiteral("%1のプログラム %2 を起動できません。\r%3");
    // The three texts are filled in by one arg() call, so a "%1" inside a path is not taken for a
    // placeholder.
    if (!problem.isEmpty())
        platform::msgBox(problem.arg(what, name, QDir::toNativeSeparators(program)),
                         platform::MsgButtons::Ok, platform::MsgIcon::Exclamation, QString(), 1,
                         p.window);
}

void MainCommands::AddPrint_Click()
{
    launch(QStringLiteral("Stikka"), QStringLiteral("住所ラベル印刷"));
}

void MainCommands::ClabMstMent_Click()
{
    launch(QStringLiteral("Memora"), QStringLiteral("クラブマスターメンテ"));
}

void MainCommands::newDbsFile_Click()
{
    launch(QStringLiteral("Indexa"), QStringLiteral("DBSﾃﾞｰﾀﾌｧｲﾙ作成"));
}

void MainCommands::Kaisai_Click()
{
    // chopped(1) drops the last character of ProgramFolder, whatever it is, so the folder must not
    // be empty here.
    fomMonth dialog(WorkStore(st.ProgramFolder.chopped(1)).riderFile(), st.HeaderEdited, p.window);
    dialog.exec();
}

const QString MainCommands::kVersionTitle = QStringLiteral("Vek98 ﾊﾞｰｼﾞｮﾝ情報");

void MainCommands::Verjon_Click()
{
    common::fomVerjon fomVerjonM(p.window, kVersionTitle);
    fomVerjonM.setObjectName(QStringLiteral("fomVerjonM"));
    fomVerjonM.exec();
}

// ---------------------------------------------------------------------------------------------
// Settings

void MainCommands::Syozoku_Click()
{
    // The menu has already flipped its tick; it flips back when the file keeps the old value.
    QAction *copy = p.menus->prefectureCopy;
    // A ticked item stores "True", an unticked one "False"; the tick read here is already the new
    // one.
    if (!putOtherSetting(QStringLiteral("TofuKen"),
                         copy->isChecked() ? QStringLiteral("True") : QStringLiteral("False"),
                         p.window))
        copy->setChecked(!copy->isChecked());
}

void MainCommands::ScreenSet_Click(int Index)
{
    // Read before applyScreenSize(), which changes it; both ways back to the old size need this
    // value.
    const int before = p.screenSizeIndex();
    QAction *chosen = p.menus->ScreenSet[std::size_t(Index)];
    QString storeFailure;
    // Menu items count from 0 and sizes from 1, so Index 3 asks for size 4. A false result has two
    // meanings, told apart by whether storeFailure was filled.
    if (!p.applyScreenSize(std::uint8_t(Index + 1), &storeFailure)) {
        if (storeFailure.isEmpty()) {
            chosen->setChecked(true); // the size already in effect keeps its check mark
            return;
        }
        // A size the settings file does not take would not survive the restart: the size in
        // force keeps the check mark.
        for (int i = 0; i < int(p.menus->ScreenSet.size()); ++i)
            p.menus->ScreenSet[std::size_t(i)]->setChecked(i == before - 1);
        platform::msgBox(storeFailure, platform::MsgButtons::Ok, platform::MsgIcon::Exclamation,
                         QString(), 1, p.window);
        return;
    }
    const QString text =
        chosen->text() + QStringLiteral(" に表示サイズを変更しますか？\r\r") +
        QStringLiteral("「はい(Y)」を実行した場合、今すぐＶｅｋ９８の再起動が行われます。\r") +
        QStringLiteral("「いいえ(N)」を選択した場合は、再度「表示サイズ」の変更を\r") +
        QStringLiteral(" 行ってください。");
    // The new size is already in effect and stored while this question is open, so any answer but
    // Yes has to undo it.
    const bool yes = platform::msgBox(text, platform::MsgButtons::YesNo, platform::MsgIcon::None,
                                      QString(), 1, p.window) == platform::MsgResult::Yes;
    // The restart happens only when the window really closes (its unload may keep it open); else
    // the size, its check mark and the stored size stay as they were.
    if (!yes || !p.window->close()) {
        // Going from size 2 to 4 and answering No applies 2 again, which also restores its tick
        // and the stored VekSize. The same happens after Yes if close() is refused; close() is not
        // even tried without a Yes.
        p.applyScreenSize(std::uint8_t(before), nullptr);
        return;
    }
    restartWithSize(Index);
}

void MainCommands::restartWithSize(int Index)
{
    // The window is already closed: a size that cannot be stored is told, and the program
    // starts again with the size the file holds.
    putOtherSetting(QStringLiteral("VekSize"), rules::vekSizeText(Index + 1), nullptr);
    // The successor is found in the programs folder like the other programs and gets "ReBoot" as
    // its only argument.
    const QString program = programPath(QStringLiteral("prjVek98"));
    if (!StartProgram || !StartProgram(program, {QStringLiteral("ReBoot")}))
        platform::msgBox(
            QStringLiteral("Ｖｅｋ９８を再起動できませんでした。") +
                QStringLiteral("もう一度起動してください。\r") + QDir::toNativeSeparators(program),
            platform::MsgButtons::Ok, platform::MsgIcon::Exclamation, QString(), 1, nullptr);
    // Quits even when the successor could not be started, because the window is already closed;
    // the message above has then asked the operator to start the program by hand.
    if (QuitProgram)
        QuitProgram();
}

} // namespace entry
