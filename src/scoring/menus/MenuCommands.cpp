#include "scoring/menus/MenuCommands.h"

#include "common/FilePaths.h"
#include "platform/MsgBox.h"
#include "scoring/MainWindowHooks.h"
#include "scoring/cardintake/CardIntake.h"
#include "scoring/fomTrComMain.h"
#include "scoring/menus/fomFileKeireki.h"
#include "scoring/menus/fomGenKigou.h"
#include "scoring/menus/fomVerjon.h"
#include "scoring/menus/mdlKeireki.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QMenu>

namespace scoring {

namespace {

QStringList historyEntries(const fomTrComMain &w)
{
    QStringList out;
    for (int i = 0; i < int(w.MenuFiles.size()); ++i)
        out << QString::fromStdString(w.form.FileHistory[std::size_t(i)]);
    return out;
}

void showHistory(fomTrComMain &w, const QStringList &entries)
{
    for (std::size_t i = 0; i < w.form.FileHistory.size(); ++i)
        w.form.FileHistory[i] =
            i < std::size_t(entries.size()) ? entries[qsizetype(i)].toStdString() : std::string();
    mdlKeireki::setHistoryMenu(w.MenuKeireki, w.MenuFiles10, w.MenuFiles, entries,
                               [&w](int index) { MenuFiles_Click(w, index); });
}

// Closes the mark legend together with the main window.
class LegendCloser : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            if (auto *legend = watched->findChild<fomGenKigou *>())
                legend->close();
        return false;
    }
};

} // namespace

void FileRekiLoad(fomTrComMain &w)
{
    showHistory(w, mdlKeireki::loadHistory());
}

void FileRekiSave(fomTrComMain &w)
{
    mdlKeireki::saveHistory(historyEntries(w));
}

void FileRekiAdd(fomTrComMain &w, const QString &path)
{
    w.picCardErrMsg->setVisible(false);
    if (w.cardIntake && w.cardIntake->hooks.unloadProgressList)
        w.cardIntake->hooks.unloadProgressList();
    QStringList entries = historyEntries(w);
    mdlKeireki::addToHistory(entries, path);
    showHistory(w, entries);
    mdlKeireki::recordCurrentFile(entries.first());
}

void MenuFiles_Click(fomTrComMain &w, int index)
{
    if (index < 0 || index >= int(w.MenuFiles.size()))
        return;
    const QString path = QString::fromStdString(w.form.FileHistory[std::size_t(index)]);
    const QString folder = common::DrectlyName(path);
    const QString name = path.mid(folder.size() + 1, common::UserFile(path).size() + 4);
    const QString shown = w.MenuFiles[index]->text().mid(6, 60);
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (!dir.exists()) {
        platform::msgBox(QStringLiteral("履歴のファイル 「") + shown + QStringLiteral("」 の\r\n") +
                             QStringLiteral("フォルダが無いか、デバイスが準備されていません。"),
                         platform::MsgButtons::Ok, platform::MsgIcon::Critical,
                         QStringLiteral("PK98 エラー"), 1, &w);
        return;
    }
    if (!dir.entryList(QDir::Files | QDir::Hidden | QDir::System).contains(name)) {
        platform::msgBox(QStringLiteral("履歴の 『") + shown + QStringLiteral("』 は\r") +
                             QStringLiteral("下記のフォルダにありません。\r\r") + folder,
                         platform::MsgButtons::Ok, platform::MsgIcon::Critical,
                         QStringLiteral("PK98 ファイル"), 1, &w);
        return;
    }
    w.mdl.CurrentEventPath = path.toStdString();
    w.form.BackupPath = w.mdl.CurrentEventPath;
    w.SetResultFilePath();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    w.setWindowTitle(common::UserFile(path));
    FileRekiAdd(w, path);
    w.OldFileLoad();
    QApplication::restoreOverrideCursor();
}

void MenuRekiDel_Click(fomTrComMain &w)
{
    DialogBracket portOnly = w.dialogBracket();
    portOnly.lockClassButtons = nullptr; // the class buttons stay as they are
    portOnly.run([&w] {
        fomFileKeireki editor(QString::fromLatin1(mdlKeireki::kScoringHistoryFile), &w);
        editor.setEntries(historyEntries(w));
        editor.exec();
        showHistory(w, {});
        FileRekiLoad(w);
    });
}

void GenKigou_Click(fomTrComMain &w)
{
    fomGenKigou *legend = w.findChild<fomGenKigou *>();
    if (!legend)
        legend = new fomGenKigou(w.mdl, &w);
    legend->show();
    legend->raise();
}

void Ver_Click(fomTrComMain &w)
{
    w.dialogBracket().run([&w] {
        fomVerjon window(&w);
        window.exec();
    });
}

void installMenuCommands(fomTrComMain &w)
{
    MainWindowHooks &hooks = mainWindowHooks();
    hooks.fileRekiLoad = [](fomTrComMain &win) { FileRekiLoad(win); };
    hooks.fileRekiSave = [](fomTrComMain &win) { FileRekiSave(win); };
    hooks.fileRekiAdd = [](fomTrComMain &win, const QString &path) { FileRekiAdd(win, path); };
    const struct
    {
        QAction *action;
        void (*handler)(fomTrComMain &);
    } commands[] = {
        {w.MenuRekiDel, MenuRekiDel_Click},
        {w.GenKigou, GenKigou_Click},
        {w.Ver, Ver_Click},
    };
    for (const auto &c : commands) {
        fomTrComMain::markCommandReady(c.action);
        c.action->setEnabled(true);
        QObject::connect(c.action, &QAction::triggered, &w, [&w, h = c.handler] { h(w); });
    }
    w.installEventFilter(new LegendCloser(&w));
}

} // namespace scoring
