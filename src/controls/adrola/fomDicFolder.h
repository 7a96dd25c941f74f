#pragma once
// The dictionary folder dialog "郵便辞書": the operator browses to a folder, sees whether it
// holds the postal dictionary and its date, accepts it after a test of its table (the choice is
// remembered per user), or deletes the remembered choice.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace adrola {

// A folder list: the folders from the root down to the current one, then its subfolders. A click
// highlights a folder; a double click or Enter opens it.
class FolderList : public QListWidget
{
    Q_OBJECT
public:
    explicit FolderList(QWidget *parent = nullptr);
    QString path() const { return path_; }
    // Shows path and highlights it.
    void setPath(const QString &path);
    // The full path of the highlighted entry.
    QString highlightedPath() const;

signals:
    // The operator highlighted another folder.
    void highlighted();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void open(QListWidgetItem *item);
    QString path_;
};

class fomDicFolder : public QDialog
{
    Q_OBJECT
public:
    explicit fomDicFolder(QWidget *parent = nullptr);

    QComboBox *Drive1 = nullptr;
    FolderList *Dir1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *lblDicName = nullptr;
    QPushButton *cmdItem[3] = {};

    // The folder whose dictionary the information line shows and which OK takes.
    QString chosenFolder() const { return ChosenFolder; }

private:
    void Form_Load();
    void Drive1_Change();
    void ShowDictionaryInfo();
    void cmdItem_Click(int index);
    void acceptFolder();
    void deleteSetting();
    void ShowDictionaryUnusable();
    void setDrive(const QString &drive);

    QString ChosenFolder;
};

} // namespace adrola
