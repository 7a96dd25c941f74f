#pragma once
// The history editor "読込履歴削除": a list of the history entries with a check box each and the
// buttons "全削除", "ﾁｴｯｸを削除" and "終了". On closing it rewrites the history file with every
// unticked entry, so "終了" (which unticks all) keeps them and a close by the title bar removes
// the ticked ones; a history file that refuses is named in a box with the reason.
#include <QDialog>
#include <QList>
#include <QString>

class QListWidget;
class QPushButton;

namespace common {

class fomFileKeireki : public QDialog
{
    Q_OBJECT
public:
    // historyFile: the history file of the calling program (MenuTR.txt or MenuVK.txt).
    explicit fomFileKeireki(const QString &historyFile, QWidget *parent = nullptr);

    QListWidget *lstFileKeireki;
    QList<QPushButton *> cmdKeireki; // 0 "全削除", 1 "ﾁｴｯｸを削除", 2 "終了"

    void setEntries(const QStringList &entries);
    // The unticked entries in list order (what closing writes).
    QStringList remainingEntries() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int r) override;

private:
    void cmdKeireki_Click(int index);
    void lstFileKeireki_Click();
    void writeHistory();
    QString historyFile_;
    bool written_ = false;
};

} // namespace common
