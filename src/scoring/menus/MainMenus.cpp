/*
 * Builds the menu bar and toolbar of the main window and routes a click to a handler registered by
 * name. The constructor creates the actions and files them in actions_; setHandler later puts a
 * function into handlers_ under the same name and enables the entry with its buttons. A toolbar
 * key is first turned into an entry name through toolbarCommand_, so button and entry end in the
 * same handler. The four switches bypass handlers_: their check marks hold the state, loadSwitches
 * fills them from the settings file and a click writes one back.
 */
#include "scoring/menus/MainMenus.h"

#include "common/mdlResibu.h"
#include "common/mdlTryal.h"
#include "scoring/menus/mdlKeireki.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace scoring {

// The row order is tied to switchCaptions in the constructor, which pairs caption i with row i,
// and to switchClicked, which gets the row number as its index. A row moved here without its
// caption would put the wrong text on a setting.
const SettingsSwitch kSettingsSwitches[4] = {
    {"ErrCardAutoDel", "OtherSet", "ErrCardDel", false},
    {"AutoBoot", "Pk98Hwnd", "AutoBoot", false},
    {"DosWinBak", "Pk98Hwnd", "DosWinBak", false},
    {"ComMsg", "OtherSet", "ComErrMsg", true},
};

void DialogBracket::run(const std::function<void()> &show, const std::function<void()> &after) const
{
    if (lockClassButtons)
        lockClassButtons(false);
    if (closeCommPort)
        closeCommPort();
    struct Restore
    {
        const DialogBracket &b;
        ~Restore()
        {
            if (b.reopenCommPort)
                b.reopenCommPort();
            if (b.lockClassButtons)
                b.lockClassButtons(true);
        }
    } restore{*this};
    if (show)
        show();
    if (after)
        after();
}

// The action looks its handler up by name at the moment of the click, so setHandler can come later
// or replace a handler without a new connection. The lookup copies the function, so a handler that
// replaces itself through setHandler goes on running from the copy.
QAction *MainMenus::add(QMenu *menu, const QString &name, const QString &caption,
                        const QKeySequence &shortcut)
{
    auto *a = menu->addAction(caption);
    a->setObjectName(name);
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    a->setEnabled(false);
    connect(a, &QAction::triggered, this, [this, name] {
        const auto h = handlers_.value(name);
        if (h)
            h();
    });
    actions_.insert(name, a);
    return a;
}

MainMenus::MainMenus(QMainWindow *window) : QObject(window), window_(window)
{
    setObjectName(QStringLiteral("MainMenus"));
    QMenuBar *bar = window->menuBar();

    QMenu *file = bar->addMenu(QStringLiteral("ファイル(&F)"));
    file->setObjectName(QStringLiteral("File"));
    menuKeireki_ = file->addMenu(QStringLiteral("ファイル履歴 ⇒"));
    menuKeireki_->setObjectName(QStringLiteral("MenuKeireki"));
    historySeparator_ = menuKeireki_->addSeparator();
    historySeparator_->setObjectName(QStringLiteral("MenuFiles_10"));
    add(menuKeireki_, QStringLiteral("MenuRekiDel"), QStringLiteral("履歴削除(&E)"));
    menuKeireki_->menuAction()->setVisible(false);
    add(file, QStringLiteral("FileOpen"), QStringLiteral("ファイルを開く(&O)"),
        QKeySequence(Qt::CTRL | Qt::Key_O));
    add(file, QStringLiteral("NewName"), QStringLiteral("バックアップ保存(&S)"),
        QKeySequence(Qt::CTRL | Qt::Key_B));
    file->addSeparator();
    add(file, QStringLiteral("JunPrint"), QStringLiteral("順位成績を印刷(&P)"),
        QKeySequence(Qt::CTRL | Qt::Key_P));
    add(file, QStringLiteral("EntCsv"), QStringLiteral("Web報告エントリーCSV出力(&N)..."));
    add(file, QStringLiteral("ResultCsv"), QStringLiteral("Web報告成績結果CSV出力(&R)..."));
    // Hidden but otherwise a normal entry: setHandler still enables it, and the toolbar button
    // HonbR reaches the same handler.
    add(file, QStringLiteral("HonbRezult"), QStringLiteral("本部報告成績表(&I)"))
        ->setVisible(false);
    add(file, QStringLiteral("PrinterSet"), QStringLiteral("プリンター設定(&Y)"),
        QKeySequence(Qt::CTRL | Qt::Key_S));
    file->addSeparator();
    add(file, QStringLiteral("SendExl"), QStringLiteral("順位成績をエクセルに転送(&E)"));
    add(file, QStringLiteral("MakeXlaFile"),
        QStringLiteral("順位成績ファイル作成 (ﾃｷｽﾄ、CSV、ｴｸｾﾙ)(&T)"));
    file->addSeparator();
    add(file, QStringLiteral("END"), QStringLiteral("Pakal'98終了(&X)"),
        QKeySequence(Qt::CTRL | Qt::Key_X));

    QMenu *screen = bar->addMenu(QStringLiteral("表示ｻｲｽﾞ(&S)"));
    screen->setObjectName(QStringLiteral("ScreenSelect"));
    const char *sizes[] = {"縮小 (800×600)(&S)", "標準 (1024×788)(&M)", "拡大① (1200×900)(&B)",
                           "拡大② (1600×1200)(&A)", "画面の高さに合わせる(&F)"};
    for (int i = 0; i < 5; ++i)
        add(screen, QStringLiteral("ScreenSet%1").arg(i), QString::fromUtf8(sizes[i]));

    QMenu *card = bar->addMenu(QStringLiteral("設定項目(&C)"));
    card->setObjectName(QStringLiteral("CardSet"));
    add(card, QStringLiteral("SyumokuClassSet"), QStringLiteral("種目名及びレギュレーション(&R)"));
    add(card, QStringLiteral("Flxhyozi"), QStringLiteral("減点スコアのカスタム設定(&C)"));
    add(card, QStringLiteral("CardReadChek"), QStringLiteral("パンチカードの読取り精度(&P)"));
    add(card, QStringLiteral("GetSize"), QStringLiteral("画像の(裏表)確認と範囲を設定(&S)"));
    card->addSeparator();
    const char *switchCaptions[] = {"エラー画像を ＰＫ９８ 終了時に削除する(&E)",
                                    "ＰＫ９８をスキャナーから自動起動する(&A)", "DOS窓を隠す(&D)",
                                    "COMポート確認メッセージ(&M)"};
    for (int i = 0; i < 4; ++i) {
        auto *a = card->addAction(QString::fromUtf8(switchCaptions[i]));
        a->setObjectName(QString::fromLatin1(kSettingsSwitches[i].action));
        a->setCheckable(true);
        a->setChecked(kSettingsSwitches[i].defaultOn);
        // setChecked does not emit triggered, so loadSwitches can set the marks without passing
        // through switchClicked.
        connect(a, &QAction::triggered, this, [this, i] { switchClicked(i); });
        actions_.insert(a->objectName(), a);
    }

    QMenu *edit = bar->addMenu(QStringLiteral("編集(&E)"));
    edit->setObjectName(QStringLiteral("Hensyu"));
    add(edit, QStringLiteral("HenGenten"), QStringLiteral("減点,ペナルティを 手入力(&H)"));
    edit->addSeparator();
    add(edit, QStringLiteral("DelGenten"), QStringLiteral("最終ラップの　減点を削除(&L)"),
        QKeySequence(Qt::CTRL | Qt::Key_D));
    add(edit, QStringLiteral("AllDelGenten"), QStringLiteral("スコアに表示の　全減点を削除(&R)"),
        QKeySequence(Qt::CTRL | Qt::Key_C));
    add(edit, QStringLiteral("ClassDelGenten"), QStringLiteral("表示クラスの　全減点を削除(&A)"),
        QKeySequence(Qt::CTRL | Qt::Key_A));

    QMenu *help = bar->addMenu(QStringLiteral("ヘルプ(&H)"));
    help->setObjectName(QStringLiteral("HelpV"));
    add(help, QStringLiteral("GenKigou"), QStringLiteral("トライアル減点の記号(&M)"));
    add(help, QStringLiteral("Ver"), QStringLiteral("バージョン情報(&V)"));

    toolbar_ = new QToolBar(QStringLiteral("Toolbar1"), window);
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setMovable(false);
    window->addToolBar(Qt::TopToolBarArea, toolbar_);
    struct Button
    {
        const char *key, *hint, *command;
    };
    // command is the entry name whose handler the button shares. Sinkou has no menu entry, so its
    // handler is reached through the toolbar key alone.
    const Button buttons[] = {
        {"OpenFile", "ファイルを開く", "FileOpen"},
        {"LPrint", "印刷", "JunPrint"},
        {"HonbR", "本部報告成績表", "HonbRezult"},
        {"BakUpSave", "バックアップ保存", "NewName"},
        {"LapDel", "最終ラップを削除", "DelGenten"},
        {"Card", "パンチカードの読取り精度", "CardReadChek"},
        {"Scor", "減点スコアのカスタム設定", "Flxhyozi"},
        {"Reg", "種目名及びレギュレーション", "SyumokuClassSet"},
        {"Sinkou", "進行状況", "Sinkou"},
        {"Exl", "順位成績をエクセルに転送", "SendExl"},
        {"Xea", "順位成績ファイル作成 (Tab、ｶﾝﾏ区切り)", "MakeXlaFile"},
    };
    for (const Button &b : buttons) {
        const QString key = QString::fromLatin1(b.key);
        auto *a = toolbar_->addAction(key);
        a->setObjectName(QStringLiteral("tb_") + key);
        a->setToolTip(QString::fromUtf8(b.hint));
        a->setEnabled(false);
        connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
        // The tb: prefix keeps button keys apart from entry names in the one hash;
        // setCommandEnabled and Toolbar1_ButtonClick build the same string.
        actions_.insert(QStringLiteral("tb:") + key, a);
        toolbarCommand_.insert(key, QString::fromLatin1(b.command));
    }
}

// An entry without a handler stays disabled even when on is true. The switches are not in
// handlers_ unless setHandler is given their names, so this call is not the way to enable them.
void MainMenus::setCommandEnabled(const QString &name, bool on)
{
    if (QAction *a = actions_.value(name))
        a->setEnabled(on && handlers_.contains(name));
    // The hash leads from key to entry name, so the buttons of an entry are found by a walk over
    // its values: FileOpen matches the key OpenFile and so reaches tb:OpenFile.
    for (auto it = toolbarCommand_.cbegin(); it != toolbarCommand_.cend(); ++it) {
        if (it.value() == name)
            actions_.value(QStringLiteral("tb:") + it.key())
                ->setEnabled(on && handlers_.contains(name));
    }
}

void MainMenus::setHandler(const QString &name, std::function<void()> handler)
{
    // Stored before the enabling call, which looks for the name in handlers_ and would otherwise
    // leave a first-time entry disabled.
    handlers_.insert(name, std::move(handler));
    setCommandEnabled(name, true);
}

void MainMenus::Toolbar1_ButtonClick(const QString &key)
{
    const QString command = toolbarCommand_.value(key);
    if (command.isEmpty())
        return;
    // A disabled button sends no click of its own; this check covers direct calls of this public
    // method.
    QAction *a = actions_.value(QStringLiteral("tb:") + key);
    if (a && !a->isEnabled())
        return;
    const auto h = handlers_.value(command);
    if (h)
        h();
}

void MainMenus::loadSwitches()
{
    const std::string ini = common::mdlTryal::settingsFilePath().toStdString();
    for (const SettingsSwitch &s : kSettingsSwitches) {
        const std::string v = common::mdlResibu::GetIniString(s.section, s.key, ini);
        // Only the exact texts True and False count. A missing value or another spelling such as
        // true leaves the default, so ComMsg then comes up on and the other three off.
        bool on = s.defaultOn;
        if (v == "True")
            on = true;
        else if (v == "False")
            on = false;
        actions_.value(QString::fromLatin1(s.action))->setChecked(on);
        // string_view compares the characters, where == on two char pointers would compare
        // addresses. The write happens on each load, also when the file already held the value.
        if (std::string_view(s.section) == "OtherSet")
            common::mdlTryal::PutIniString(QString::fromLatin1(s.section),
                                           QString::fromLatin1(s.key),
                                           on ? QStringLiteral("True") : QStringLiteral("False"));
    }
}

bool MainMenus::switchOn(const QString &name) const
{
    const QAction *a = actions_.value(name);
    return a && a->isChecked();
}

void MainMenus::switchClicked(int index)
{
    // The action has already inverted its check mark.
    const SettingsSwitch &s = kSettingsSwitches[index];
    const bool on = actions_.value(QString::fromLatin1(s.action))->isChecked();
    common::mdlTryal::PutIniString(QString::fromLatin1(s.section), QString::fromLatin1(s.key),
                                   on ? QStringLiteral("True") : QStringLiteral("False"));
}

void MainMenus::setHistory(const QStringList &paths)
{
    // The old entries are deleted at once, not deferred, so this must not be called from inside
    // the triggered signal of one of them, which includes onHistoryChosen.
    for (QAction *a : std::as_const(menuFiles_)) {
        menuKeireki_->removeAction(a);
        delete a;
    }
    menuFiles_.clear();
    const int n = int(std::min<qsizetype>(paths.size(), mdlKeireki::kMaxHistory));
    for (int i = 0; i < n; ++i) {
        auto *a = new QAction(mdlKeireki::menuCaption(i, paths[i]), menuKeireki_);
        a->setObjectName(QStringLiteral("MenuFiles_%1").arg(i));
        const QString path = paths[i];
        connect(a, &QAction::triggered, this, [this, path] {
            if (onHistoryChosen)
                onHistoryChosen(path);
        });
        // Each entry goes directly before the separator and so after the ones already inserted,
        // which keeps the order of paths with index 0 on top.
        menuKeireki_->insertAction(historySeparator_, a);
        menuFiles_ << a;
    }
    // MenuRekiDel sits in the same submenu and disappears with it when the list is empty.
    menuKeireki_->menuAction()->setVisible(n > 0);
}

} // namespace scoring
