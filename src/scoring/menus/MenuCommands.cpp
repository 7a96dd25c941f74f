/*
 * Keeps the file history shown in a submenu and runs the history editor, the mark legend and the
 * version window. history_ is the source: after it has read or changed its entries, showKept
 * brings form_.FileHistory and the menu actions into line, and a click on an action finds its path
 * in FileHistory by index. A chosen file is opened through a hook and enters the history only if
 * that succeeds. Failures to read or save come back as texts and end in tellNotKept.
 */
#include "scoring/menus/MenuCommands.h"

#include "common/FilePaths.h"
#include "common/mdlKeireki.h"
#include "common/widgets/HistoryMenu.h"
#include "common/widgets/fomFileKeireki.h"
#include "platform/MsgBox.h"
#include "scoring/MainCommands.h"
#include "scoring/menus/fomGenKigou.h"
#include "scoring/menus/fomVerjon.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QWidget>

namespace scoring {

// mdl and form are kept by reference and must outlive this object; commands is used only during
// construction.
MenuCommands::MenuCommands(CompetitionState &mdl, MainFormState &form, Controls controls,
                           MainCommands &commands, Hooks hooks, QObject *parent)
    : QObject(parent), mdl_(mdl), form_(form), c_(controls), hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("MenuCommands"));
    const std::pair<Command, void (MenuCommands::*)()> handlers[] = {
        {Command::MenuRekiDel, &MenuCommands::MenuRekiDel_Click},
        {Command::GenKigou, &MenuCommands::GenKigou_Click},
        {Command::Ver, &MenuCommands::Ver_Click},
    };
    for (const auto &[command, handler] : handlers) {
        commands.connect(command, this, [this, h = handler] { (this->*h)(); });
        commands.setEnabled(command, true);
    }
    if (c_.window)
        c_.window->installEventFilter(this);
}

bool MenuCommands::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == c_.window && event->type() == QEvent::Close) {
        if (auto *legend = c_.window->findChild<fomGenKigou *>())
            legend->close();
    }
    return QObject::eventFilter(watched, event);
}

// The number of menu entries decides how many slots of FileHistory count, so MenuFiles_ must not
// grow longer than FileHistory.
QStringList MenuCommands::historyEntries() const
{
    QStringList out;
    for (int i = 0; i < int(MenuFiles_.size()); ++i)
        out << QString::fromStdString(form_.FileHistory[std::size_t(i)]);
    return out;
}

void MenuCommands::showHistory(const QStringList &entries)
{
    // FileHistory is filled before the menu, and the slots past the entries are emptied: with 2
    // entries, slots 0 and 1 hold paths and the rest empty text.
    for (std::size_t i = 0; i < form_.FileHistory.size(); ++i)
        form_.FileHistory[i] =
            i < std::size_t(entries.size()) ? entries[qsizetype(i)].toStdString() : std::string();
    common::mdlKeireki::setHistoryMenu(c_.MenuKeireki, c_.MenuFiles10, MenuFiles_, entries,
                                       [this](int index) { MenuFiles_Click(index); });
}

void MenuCommands::showKept()
{
    // The entries of the menu are rebuilt only when they change: a history choice runs inside
    // its entry's signal.
    if (history_.entries() != historyEntries())
        showHistory(history_.entries());
}

void MenuCommands::clearHistoryMenu()
{
    common::mdlKeireki::setHistoryMenu(c_.MenuKeireki, c_.MenuFiles10, MenuFiles_, {}, {});
}

static void tellNotKept(const QStringList &texts, QWidget *parent)
{
    if (texts.isEmpty())
        return;
    platform::msgBox(texts.join(QStringLiteral("\r")), platform::MsgButtons::Ok,
                     platform::MsgIcon::Exclamation, QStringLiteral("PK98 エラー"), 1, parent);
}

void MenuCommands::FileRekiLoad()
{
    const QString unread = history_.read();
    showKept();
    if (!unread.isEmpty())
        tellNotKept({unread}, c_.window);
}

void MenuCommands::FileRekiSave()
{
    const QString refused = history_.close();
    showKept();
    if (!refused.isEmpty())
        tellNotKept({refused}, c_.window);
}

void MenuCommands::FileRekiAdd(const QString &path)
{
    if (hooks_.closeCardPanelAndLists)
        hooks_.closeCardPanelAndLists();
    // The history and the current-file record are independent: a refusal of the first does not
    // stop the second, and both texts are collected for one box.
    QStringList refused;
    if (const QString history = history_.add(path); !history.isEmpty())
        refused << history;
    showKept();
    if (const common::SaveOutcome recorded = common::mdlKeireki::recordCurrentFile(path); !recorded)
        refused << recorded.text(common::mdlKeireki::kCurrentFileNotRecorded);
    tellNotKept(refused, c_.window);
}

void MenuCommands::MenuFiles_Click(int index)
{
    if (index < 0 || index >= int(MenuFiles_.size()))
        return;
    // An own copy of the path is needed, because FileRekiAdd below can lead to showHistory, which
    // rewrites FileHistory.
    const QString path = QString::fromStdString(form_.FileHistory[std::size_t(index)]);
    const QString folder = common::DrectlyName(path);
    // The name starts one character after the folder part and is cut to the length of
    // UserFile(path) plus four.
    const QString name = path.mid(folder.size() + 1, common::UserFile(path).size() + 4);
    const QString shown = MenuFiles_[index]->text().mid(6, 60);
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (!dir.exists()) {
        platform::msgBox(QStringLiteral("履歴のファイル 「") + shown + QStringLiteral("」 の\r\n") +
                             QStringLiteral("フォルダが無いか、デバイスが準備されていません。"),
                         platform::MsgButtons::Ok, platform::MsgIcon::Critical,
                         QStringLiteral("PK98 エラー"), 1, c_.window);
        return;
    }
    // The whole name must match an entry of the listing, upper and lower case included; the
    // filters let hidden and system files be found too.
    if (!dir.entryList(QDir::Files | QDir::Hidden | QDir::System).contains(name)) {
        platform::msgBox(QStringLiteral("履歴の 『") + shown + QStringLiteral("』 は\r") +
                             QStringLiteral("下記のフォルダにありません。\r\r") + folder,
                         platform::MsgButtons::Ok, platform::MsgIcon::Critical,
                         QStringLiteral("PK98 ファイル"), 1, c_.window);
        return;
    }
    // Recorded once loaded: a file the loader refuses is neither in the history nor the current
    // file of the card chain.
    if (hooks_.openEventFile && hooks_.openEventFile(path))
        FileRekiAdd(path);
}

void MenuCommands::MenuRekiDel_Click()
{
    DialogBracket portOnly = hooks_.dialogBracket ? hooks_.dialogBracket() : DialogBracket{};
    portOnly.lockClassButtons = nullptr; // the class buttons stay as they are
    portOnly.run([this] {
        // The editor rewrites the file with the entries it keeps: a file that cannot be read is
        // not rewritten from entries that may not be what it holds.
        const QString unread = history_.read();
        showKept();
        if (!unread.isEmpty()) {
            tellNotKept({unread}, c_.window);
            // Leaves the lambda only; the bracket still reopens the port.
            return;
        }
        common::fomFileKeireki editor(QString::fromLatin1(common::mdlKeireki::kScoringHistoryFile),
                                      c_.window);
        editor.setEntries(historyEntries());
        editor.exec();
        // Read again whatever the editor returned, since the menu must follow what the file holds
        // now.
        FileRekiLoad();
    });
}

void MenuCommands::GenKigou_Click()
{
    // A legend that is still a child of the window is shown again instead of making a second one.
    // show() returns at once, so there is no dialog run for a bracket to enclose.
    fomGenKigou *legend = c_.window->findChild<fomGenKigou *>();
    if (!legend)
        legend = new fomGenKigou(mdl_, c_.window);
    legend->show();
    legend->raise();
}

void MenuCommands::Ver_Click()
{
    const DialogBracket bracket = hooks_.dialogBracket ? hooks_.dialogBracket() : DialogBracket{};
    // The version window is a local of the lambda, so it is gone before the bracket reopens the
    // port.
    bracket.run([this] {
        fomVerjon window(c_.window);
        window.exec();
    });
}

} // namespace scoring
