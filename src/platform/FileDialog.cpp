#include "FileDialog.h"

#include "FieldValidator.h"
#include "MsgBox.h"
#include "QtFileError.h"
#include "safesave.h"

#include <QDir>

#include <cerrno>

#include <QDateTime>
#include <QEvent>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeDatabase>
#include <QTreeView>

namespace platform {

namespace {

// The suite's own files, by extension (lower case).
struct OwnType
{
    const char *suffix;
    const char *name;
};
constexpr OwnType kOwnTypes[] = {
    {"vek", "Vek98ファイル"},
};

enum Column { NameColumn = 0, SizeColumn = 1, TypeColumn = 2, DateColumn = 3 };

// The size and date columns of the dialog's file list in the program's locale.
class LocaleColumns : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case SizeColumn:
            if (files->isDir(source))
                return QString();
            return QLocale().formattedDataSize(files->size(source), 1,
                                               QLocale::DataSizeTraditionalFormat);
        case DateColumn:
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }
};

QString ownTypeName(const QFileInfo &info)
{
    const QString suffix = info.suffix().toLower();
    for (const OwnType &t : kOwnTypes)
        if (suffix == QLatin1String(t.suffix))
            return QString::fromUtf8(t.name);
    return QString();
}

} // namespace

QIcon NameOnlyFileIcons::icon(IconType type) const
{
    return QFileIconProvider::icon(type);
}

QIcon NameOnlyFileIcons::icon(const QFileInfo &info) const
{
    return icon(info.isDir() ? Folder : File);
}

QString NameOnlyFileIcons::type(const QFileInfo &info) const
{
    // Qt's own answer for anything but a file reads nothing; for a file it would read its first
    // bytes, which may wait for ever (/proc/kmsg) and names event files after an image format.
    if (!info.isFile())
        return QFileIconProvider::type(info);
    const QString own = ownTypeName(info);
    if (!own.isEmpty())
        return own;
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
}

FileDialog::FileDialog(QWidget *parent, const QString &caption, const QString &directory,
                       const QString &filter)
    : QFileDialog(parent, caption, directory, filter)
{
    setOption(QFileDialog::DontUseNativeDialog, true);
    setIconProvider(&icons_);
    setProxyModel(new LocaleColumns(this));
    setViewMode(QFileDialog::Detail);
    setSizeGripEnabled(false); // the frame resizes it; the grip would sit on the buttons
}

QString FileDialog::typeName(const QFileInfo &info)
{
    return NameOnlyFileIcons().type(info);
}

void FileDialog::focusFileName()
{
    if (auto *name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
        // A file name is one line: a pasted line end is dropped without a word, as Enter typed
        // there is no character of the name.
        if (!name->validator())
            new LengthValidator(name, 0);
        name->setFocus(Qt::OtherFocusReason);
    }
}

// The name field takes the focus when the dialog is shown and again when it is first activated,
// whichever comes first and whatever control took the focus in between.
bool FileDialog::event(QEvent *event)
{
    const bool handled = QFileDialog::event(event);
    if (event->type() == QEvent::WindowActivate && !activated_) {
        activated_ = true;
        focusFileName();
    }
    return handled;
}

void FileDialog::showEvent(QShowEvent *event)
{
    QFileDialog::showEvent(event);
    activated_ = isActiveWindow();
    focusFileName();
    // The name takes what the other columns leave; they are as wide as their texts.
    if (auto *view = findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
        for (int c : {SizeColumn, TypeColumn, DateColumn})
            header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
}

void FileDialog::accept()
{
    const QStringList files = selectedFiles();
    if (!files.isEmpty()) {
        const QFileInfo chosen(files.constFirst());
        const std::string path = QFile::encodeName(chosen.absoluteFilePath()).toStdString();
        int why = 0;
        const bool plain = safesave::isPlainFile(path, &why);
        if (acceptMode() == AcceptSave && !chosen.isDir() &&
            !QFileInfo(chosen.absolutePath()).isDir()) {
            msgBox(
                QDir::toNativeSeparators(chosen.absolutePath()) +
                    QStringLiteral("\rこのフォルダはありません。\rフォルダ名を確かめてください。"),
                MsgButtons::Ok, MsgIcon::Exclamation, windowTitle(), 1, this);
            return;
        }
        // A FIFO, a device or a file of /proc is neither read nor written over.
        if (!plain && why == EINVAL) {
            msgBox(QDir::toNativeSeparators(chosen.absoluteFilePath()) +
                       QStringLiteral("\rこれはファイルではないため使えません。"),
                   MsgButtons::Ok, MsgIcon::Exclamation, windowTitle(), 1, this);
            return;
        }
        // A path the system cannot follow (a symbolic link that loops, a name too long, a folder
        // that may not be entered) is refused with the system's reason; a name that is not there
        // yet and a folder are the dialog's own to handle.
        if (!plain && why != ENOENT && why != ENOTDIR && why != EISDIR) {
            msgBox(QDir::toNativeSeparators(chosen.absoluteFilePath()) + QLatin1Char('\r') +
                       QStringLiteral("このファイルは使えません。") + QLatin1Char('\r') +
                       systemErrorReason(why),
                   MsgButtons::Ok, MsgIcon::Exclamation, windowTitle(), 1, this);
            return;
        }
    }
    QFileDialog::accept();
}

} // namespace platform
