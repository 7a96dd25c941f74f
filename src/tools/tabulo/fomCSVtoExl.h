#pragma once
// The converter window "Vek98データー変換": choose an event and an event file, see the event's
// riders in the grid (one row each, by class and bib), and write them out as a text file, a
// workbook or a database file.
#include "mdlCSVtoExl.h"

#include <QMainWindow>
#include <QString>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace common {
class fomAnima;
struct EventFileCheck;
} // namespace common
namespace platform {
class Grid;
class GridView;
} // namespace platform

namespace tabulo {

class fomCSVtoExl : public QMainWindow
{
    Q_OBJECT
public:
    explicit fomCSVtoExl(QWidget *parent = nullptr);
    ~fomCSVtoExl() override;

    // --- controls
    QComboBox *cmbSyumoku = nullptr;
    QCheckBox *chkZ01 = nullptr;
    QCheckBox *chkNewDate = nullptr;
    QLabel *lblFName = nullptr;
    QPushButton *cmdSansyo = nullptr;
    std::array<QRadioButton *, 3> optExltoTxt{};
    std::array<QCheckBox *, 2> chkSpaceAdd{};
    QCheckBox *chkOpt = nullptr;
    QLabel *lblRows = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *comEnd = nullptr;
    platform::GridView *msFxG = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    platform::Grid *grid() const { return grid_; }
    // The busy window while an export runs, else nullptr.
    common::fomAnima *busyWindow() const { return anima_.get(); }

    // --- ways out of the program, replaceable by tests
    // Opens a file with the desktop's default application; false when that failed.
    std::function<bool(const QString &path)> openWithDesktop;
    // Folder of the workbook handed to the spreadsheet application (default: a new folder in
    // the system's temporary folder). "" when it cannot be made, with *failure naming what could
    // not be made and why. When the workbook cannot be written or opened it is removed, and the
    // folder with it when nothing else is in it.
    std::function<QString(QString *failure)> workbookFolder;

    // --- commands
    void cmbSyumoku_Click();
    void cmdSansyo_Click();
    void chkZ01_Click();
    void chkNewDate_Click();
    void optExltoTxt_Click(int Index);
    void Command2_Click();
    void comEnd_Click();
    // Loads the chosen event's riders from the file: a file that is no event file is refused and
    // the grid stays; one whose header counts more riders than it holds is warned about first.
    void LoadEntryFile(const QString &path);
    const QString &entryFilePath() const { return entryFilePath_; }
    const QString &lastSavePath() const { return lastSavePath_; }

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void build();
    // Removes a workbook that no program will read, and its folder when that is left empty.
    static void dropHandedWorkbook(const QString &path);
    void buildFileFrame(QWidget *central);
    void buildTargetFrame(QWidget *central);
    void Form_Load();
    bool ChooseEntryFile();
    QString saveDialog(const QString &filter, const QString &suffix);
    int spaceMode() const;
    void exportText();
    void exportDatabase();
    void exportWorkbook();
    void showBusy(const QString &picture, const QString &text);
    void closeBusy();
    void report(const QString &text, bool failure);
    // A file the event-file check finds to be no event file: the operator is told, naming it.
    bool refusedEntryFile(const QString &path, const common::EventFileCheck &check);
    // 実行 and the count for the grid's data rows.
    void showRowCount(int rows);
    // An event file that could not be read, naming it and the reason.
    static QString readFailedText(const QString &path, const QString &reason);
    DayNumbers today() const;

    platform::Grid *grid_ = nullptr;
    QString programFolder_;
    ClassNames classNames_{};
    QString entryFilePath_;
    QString shortWarned_; // the cut-short file already warned about
    DayNumbers meeting_;
    bool meetingKnown_ = false;
    QString lastOpenFolder_, lastOpenPath_;
    QString lastSaveFolder_, lastSavePath_;
    std::unique_ptr<common::fomAnima> anima_;
};

} // namespace tabulo
