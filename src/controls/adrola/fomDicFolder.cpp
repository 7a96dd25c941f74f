/*
 * Lets the operator browse drives and folders for the postal dictionary and keeps the choice in
 * the saved setting and in the folder value that PostDic shares. A change of drive or highlighted
 * folder ends in ShowDictionaryInfo, which makes that folder ChosenFolder and enables OK only when
 * a dictionary file is there. OK tests the file before it saves; DelReg drops the saved choice and
 * goes back to the host's folder. FolderList::setPath rebuilds the list silently, so the dialog
 * refreshes the information line itself after calling it.
 */
#include "fomDicFolder.h"

#include "PostDic.h"
#include "platform/MsgBox.h"
#include "platform/TwipsPlace.h"
#include "platform/paths.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStyle>

namespace adrola {

namespace {

using platform::Place;

// Places are left, top, width and height in twips; at 15 twips a pixel the form is 312 by 248
// pixels. The entries of kButtons follow the order of cmdItem: OK, cancel, DelReg.
constexpr Place kForm{0, 0, 4680, 3720};
constexpr Place kDrive{120, 120, 3015, 330};
constexpr Place kDir{120, 540, 3015, 2250};
constexpr Place kHeading{120, 2910, 1300, 240};
constexpr Place kInfo{120, 3180, 4440, 300};
constexpr Place kButtons[3] = {
    {3300, 540, 1260, 375}, {3300, 1020, 1260, 375}, {3300, 2415, 1260, 375}};

// A folder path that names a network share.
bool isNetworkPath(const QString &path)
{
    // Both spellings are tested because Qt writes a share with forward slashes while Windows uses
    // backslashes.
    return path.startsWith(QStringLiteral("\\\\")) || path.startsWith(QStringLiteral("//"));
}

// The nearest existing folder at or above path.
QString existingFolder(const QString &path)
{
    QString p = QDir::cleanPath(QDir(path).absolutePath());
    // Climbs one level at a time: when /data/zip/old is missing, /data/zip is tried next. At the
    // root path() returns its own argument, which ends the climb.
    while (!QFileInfo(p).isDir()) {
        const QString up = QFileInfo(p).path();
        if (up == p)
            return QDir::rootPath();
        p = up;
    }
    return p;
}

// The dictionary maker in a folder (with or without its Windows extension).
bool hasDictionaryMaker(const QString &folder)
{
    for (const char *name : {"Zipfora.exe", "Zipfora"}) {
        const std::string path = platform::paths::findNoCase(folder.toStdString(), name);
        // isFile is false for a missing file and also for a folder of that name.
        if (QFileInfo(QString::fromStdString(path)).isFile())
            return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------

FolderList::FolderList(QWidget *parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("Dir1"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The current item is null when the list is emptied, and no folder is reported then.
    connect(this, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *now) {
        if (now && !signalsBlocked())
            emit highlighted();
    });
    // A click on the entry that is already current changes nothing in the list, so it is reported
    // from here.
    connect(this, &QListWidget::itemClicked, this, [this] { emit highlighted(); });
    connect(this, &QListWidget::itemDoubleClicked, this, &FolderList::open);
}

void FolderList::setPath(const QString &path)
{
    path_ = existingFolder(path);
    // Without the blocker, clearing and refilling the list would emit highlighted for entries that
    // are only passing through.
    const QSignalBlocker quiet(this);
    clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirIcon);

    // Ancestors from the root down, then the folder itself.
    QStringList chain;
    // Each parent is put in front, so the chain runs from the root down to path_. The loop ends at
    // the root, where path() stops changing.
    for (QString p = path_;; p = QFileInfo(p).path()) {
        chain.prepend(p);
        if (QFileInfo(p).path() == p || QDir(p).isRoot())
            break;
    }
    QListWidgetItem *current = nullptr;
    int level = 0;
    for (const QString &p : chain) {
        // The file name of a root is empty, so the root is shown by its path. The indent is two
        // blanks a level: for /a/b the root has 0, a has 2, b has 4 and the subfolders of b have
        // 6.
        const QString name = QDir(p).isRoot() ? p : QFileInfo(p).fileName();
        auto *item = new QListWidgetItem(openIcon, QString(level * 2, u' ') + name, this);
        item->setData(Qt::UserRole, p);
        current = item;
        ++level;
    }
    const QStringList children =
        QDir(path_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &child : children) {
        auto *item = new QListWidgetItem(closedIcon, QString(level * 2, u' ') + child, this);
        item->setData(Qt::UserRole, QDir(path_).filePath(child));
    }
    setCurrentItem(current);
}

QString FolderList::highlightedPath() const
{
    const QListWidgetItem *item = currentItem();
    return item ? item->data(Qt::UserRole).toString() : path_;
}

// Opening makes the entry the current folder and rebuilds the list around it. No highlighted
// signal follows, but the entry was highlighted before, so the information line already describes
// it.
void FolderList::open(QListWidgetItem *item)
{
    if (item)
        setPath(item->data(Qt::UserRole).toString());
}

void FolderList::keyPressEvent(QKeyEvent *e)
{
    // Enter is used up here; passed on, it could reach the dialog, which treats it as a press of
    // its default button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        open(currentItem());
        e->accept();
        return;
    }
    QListWidget::keyPressEvent(e);
}

// ---------------------------------------------------------------------------------------------

fomDicFolder::fomDicFolder(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fomDicFolder"));
    setWindowTitle(QStringLiteral("郵便辞書"));
    setFixedSize(platform::pixels(kForm).size());

    Drive1 = new QComboBox(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Drive1->setGeometry(platform::pixels(kDrive));
    for (const QFileInfo &drive : QDir::drives())
        Drive1->addItem(drive.absoluteFilePath());
    Dir1 = new FolderList(this);
    Dir1->setGeometry(platform::pixels(kDir));
    Label1 = new QLabel(QStringLiteral("辞書/更新日"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(platform::pixels(kHeading));
    lblDicName = new QLabel(this);
    lblDicName->setObjectName(QStringLiteral("lblDicName"));
    lblDicName->setFrameShape(QFrame::StyledPanel);
    lblDicName->setFrameShadow(QFrame::Sunken);
    lblDicName->setGeometry(platform::pixels(kInfo));

    const QString captions[3] = {QStringLiteral("OK"), QStringLiteral("キャンセル"),
                                 QStringLiteral("DelReg")};
    for (int i = 0; i < 3; ++i) {
        cmdItem[i] = new QPushButton(captions[i], this);
        cmdItem[i]->setObjectName(QStringLiteral("cmdItem_%1").arg(i));
        cmdItem[i]->setAutoDefault(false);
        cmdItem[i]->setGeometry(platform::pixels(kButtons[i]));
        connect(cmdItem[i], &QPushButton::clicked, this, [this, i] { cmdItem_Click(i); });
    }
    connect(Drive1, &QComboBox::currentIndexChanged, this, [this] { Drive1_Change(); });
    connect(Dir1, &FolderList::highlighted, this, [this] { ShowDictionaryInfo(); });
    // Comes last because it fills the widgets made above and relies on the connections.
    Form_Load();
}

void fomDicFolder::Form_Load()
{
    if (DicSetting::read().isEmpty())
        cmdItem[2]->setEnabled(false);
    // A reference to the shared value: clearing it below changes the folder for the rest of the
    // program, not just for the dialog.
    QString &folder = PostDic::DicFolder();
    const QString root = Drive1->count() > 0 ? Drive1->itemText(0) : QDir::rootPath();
    // A local folder that has lost its dictionary is forgotten. A network path is left as it is
    // without being looked at, and browsing then starts at the first drive.
    if (!folder.isEmpty() && !isNetworkPath(folder) && !dicFileExists(folder))
        folder.clear();
    if (folder.isEmpty() || isNetworkPath(folder)) {
        setDrive(root);
        Dir1->setPath(root);
    } else {
        // The drive goes first, since a changed drive index runs Drive1_Change, which sends the
        // list to the root of that drive. For D:/zip the drive part is "D:"; a path without a
        // colon uses the first drive.
        const qsizetype colon = folder.indexOf(u':');
        setDrive(colon > 0 ? folder.left(colon + 1) : root);
        Dir1->setPath(folder);
    }
    ShowDictionaryInfo();
}

// Selects the first entry that begins with drive, so "D:" finds "D:/". Without a match the
// selection stays as it is.
void fomDicFolder::setDrive(const QString &drive)
{
    for (int i = 0; i < Drive1->count(); ++i) {
        if (Drive1->itemText(i).startsWith(drive, Qt::CaseInsensitive)) {
            Drive1->setCurrentIndex(i);
            return;
        }
    }
}

void fomDicFolder::Drive1_Change()
{
    const QString drive = Drive1->currentText();
    const qsizetype colon = drive.indexOf(u':');
    Dir1->setPath(colon > 0 ? drive.left(colon + 1) + u'/' : drive);
    ShowDictionaryInfo();
}

// Every change of folder has to end here, because acceptFolder works on ChosenFolder and not on
// the list.
void fomDicFolder::ShowDictionaryInfo()
{
    ChosenFolder = Dir1->highlightedPath();
    const QFileInfo file(dicFilePath(ChosenFolder));
    // A missing file leaves an invalid date, which clears the line and disables OK.
    const QDateTime modified = file.isFile() ? file.lastModified() : QDateTime();
    if (modified.isValid()) {
        lblDicName->setText(kDicFileName + u' ' +
                            modified.toString(QStringLiteral("yyyy/MM/dd H:mm:ss")));
        cmdItem[0]->setEnabled(true);
    } else {
        lblDicName->clear();
        cmdItem[0]->setEnabled(false);
    }
}

void fomDicFolder::cmdItem_Click(int index)
{
    if (index == 0)
        acceptFolder();
    else if (index == 1)
        reject();
    else
        deleteSetting();
}

void fomDicFolder::acceptFolder()
{
    // Without the dictionary maker in the folder a download cannot renew the dictionary, so the
    // operator has to confirm. Any answer but Yes returns to the open dialog with nothing saved.
    if (!hasDictionaryMaker(ChosenFolder)) {
        const auto answer = platform::msgBox(
            QStringLiteral("この辞書を選択すると、ダウンロードを行っても\r\n辞書は更新されません。"
                           "\r\n\r\nこれを選択しますか？"),
            platform::MsgButtons::YesNo, platform::MsgIcon::Exclamation,
            QStringLiteral("郵便辞書選択"), 1, this);
        if (answer != platform::MsgResult::Yes)
            return;
    }
    if (!isUsableDictionary(dicFilePath(ChosenFolder))) {
        ShowDictionaryUnusable();
        return;
    }
    // Reached only after both tests. The setting and the shared folder are written before accept,
    // so the caller finds the new folder when the dialog closes.
    DicSetting::save(ChosenFolder);
    PostDic::DicFolder() = ChosenFolder;
    accept();
}

void fomDicFolder::deleteSetting()
{
    const auto answer = platform::msgBox(
        QStringLiteral("DelRegを実行すると、ダウンロードを行っても\r\n更新された辞書は、使用されま"
                       "せん。\r\n\r\n実行しますか？"),
        platform::MsgButtons::YesNo, platform::MsgIcon::Exclamation, QStringLiteral("郵便辞書選択"),
        1, this);
    if (answer != platform::MsgResult::Yes)
        return;
    // After the saved choice is gone the host's folder applies again. The dialog closes as
    // accepted, just as after OK, so its result alone does not tell the two apart.
    DicSetting::removeSection();
    PostDic::DicFolder() = PostDic::HostDicFolder();
    cmdItem[2]->setEnabled(false);
    accept();
}

void fomDicFolder::ShowDictionaryUnusable()
{
    platform::msgBox(
        QStringLiteral(
            "この辞書を使用する事は出来ません。\r\n他の場所にある辞書を、選択して下さい。"),
        platform::MsgButtons::Ok, platform::MsgIcon::Critical, QStringLiteral("辞書選択"), 1, this);
}

} // namespace adrola
