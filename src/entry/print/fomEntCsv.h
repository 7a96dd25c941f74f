#pragma once
// The window "エントリーCSV出力": the operator picks the event, ticks classes and writes one Web
// entry CSV file per ticked class, each named in a save dialog that starts in the folder of the
// last CSV file written.
#include "common/WebCsv.h"
#include "entry/print/EntrySelection.h"

#include <QDate>
#include <QDialog>

#include <array>
#include <functional>

class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;

namespace entry::print {

class fomEntCsv : public QDialog
{
    Q_OBJECT
public:
    struct Context
    {
        QString programFolder;
        QString riderFile;
        QString classIndexFile;
        int eventCode = 0;   // the main window's event
        QString meetingName; // the event file's name without folder and extension
    };
    fomEntCsv(const Context &context, PrnSelection &selection, QWidget *parent = nullptr);

    // Today, for the ages when the meeting has no first day. Unset: the system's date.
    std::function<QDate()> today;

    void Command1_Click(int Index);
    // Writes one file per chosen class of the selection; false when a failure stopped the run
    // (the window then stays open).
    bool WriteEntryCsv();

    // --- controls
    QGroupBox *Frame1 = nullptr;
    QComboBox *cmbSyumoku = nullptr;
    QListWidget *lstClass = nullptr;
    std::array<QPushButton *, 7> Command1{}; // 0 CSV出力, 1 終了, 5 全て選択, 6 全て解除

private:
    void CsvLoadEvents();
    void CsvLoadClasses(int eventCode);
    QString askPath(const QString &offered);
    // Writes the file of chosen class n; false (the operator told) when it failed.
    bool writeClass(int n, SelectedRiders &riders, const common::webcsv::Day &reference,
                    const QString &path, int &lines);

    Context ctx_;
    PrnSelection &sel;
    QList<OfferedClass> classes_;
};

} // namespace entry::print
