#pragma once
// The window "エントリーCSV出力" / "成績結果CSV出力": the operator ticks classes and writes one
// Web CSV file per ticked class, each chosen in a save dialog that starts in the folder of the
// last CSV file written.
#include "scoring/results/ResultSource.h"

#include <QDialog>
#include <array>
#include <functional>

class QGroupBox;
class QListWidget;
class QPushButton;

namespace scoring::results {

class fomWebCsv : public QDialog
{
    Q_OBJECT
public:
    // The classes offered are those whose class button is enabled (enabled[slot]).
    fomWebCsv(const ResultSource &src, const std::array<bool, kClassSlots> &enabled,
              QWidget *parent = nullptr);

    // 1 = result CSV, any other value = entry CSV; set before the window is shown.
    int nPubWebCsvType = 0;

    // The save dialog: title, offered file name and starting folder ("" = the dialog's own);
    // returns the chosen path or "" when cancelled. Unset: a file dialog of this window.
    std::function<QString(const QString &title, const QString &name, const QString &folder)>
        chooseFile;
    // Today, for the ages when the meeting has no date. Unset: the system's date.
    std::function<QDate()> today;

    int exec() override;

    void FillClassList();
    void Command1_Click(int Index);
    // Write one file per ticked class; false when the run stopped at a failure (the window then
    // stays open).
    bool EntryCsvOut();
    bool ResultCsvOut();

    // --- controls
    QGroupBox *Frame1 = nullptr;
    QListWidget *lstClass = nullptr;
    std::array<QPushButton *, 7> Command1{}; // 0 CSV出力, 1 終了, 5 全て選択, 6 全て解除

private:
    enum class Run { Finished, Failed };
    // The slots of the ticked items that name a class, in list order.
    QList<int> tickedSlots() const;
    void tickAll(bool on);
    Run writeFiles(bool result);
    QString askPath(const QString &title, const QString &name);

    ResultSource src_;
    std::array<bool, kClassSlots> enabled_;
    bool loaded_ = false;
};

} // namespace scoring::results
