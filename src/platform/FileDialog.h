#pragma once
// The open and save dialog of every program of the suite: Qt's own file dialog (never the
// desktop's), with what the programs expect of it on every machine:
// - a save dialog refuses a name in a folder that does not exist (the operator is told and the
//   dialog stays open); an open dialog of an existing file refuses anything but a plain file
//   (a FIFO, a device, a file of /proc);
// - file types are told by their names alone: no file is read to guess its type, so listing a
//   folder such as /proc never waits on a file, and the suite's own files get their own type
//   ("Vek98ファイル" for event files);
// - sizes and dates in the program's locale (Japanese), in columns wide enough for them;
// - it opens with the focus in the file-name field, so a name typed at once goes there.
#include <QFileDialog>
#include <QFileIconProvider>

namespace platform {

// Icons and type names from the file's name and kind alone; nothing is opened.
class NameOnlyFileIcons : public QFileIconProvider
{
public:
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo &info) const override;
    QString type(const QFileInfo &info) const override;
};

class FileDialog : public QFileDialog
{
    Q_OBJECT
public:
    explicit FileDialog(QWidget *parent = nullptr, const QString &caption = QString(),
                        const QString &directory = QString(), const QString &filter = QString());

    // The type name the dialog shows for the file (the text of its type column).
    static QString typeName(const QFileInfo &info);

public slots:
    void accept() override;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void focusFileName();

    NameOnlyFileIcons icons_;
    bool activated_ = false;
};

} // namespace platform
