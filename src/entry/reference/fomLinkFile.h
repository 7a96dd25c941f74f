#pragma once
// The dialog "現在のデータを、他のファイルに追加": merges the riders of the file being edited into
// another event file, adding only the riders it lacks or also updating the ones it holds. The
// merge itself is entry/store/LinkMerge; the dialog holds the choices and shows the result.
#include "entry/store/VekState.h"

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace entry {

class fomLinkFile : public QDialog
{
    Q_OBJECT
public:
    // fileName: the edited file's name without folder and extension.
    fomLinkFile(VekState &state, const QString &fileName, QWidget *parent = nullptr);

    // Opens the dialog modally over `window` (menu "他のファイルに追加(&T)..." and button 21);
    // reloadReference runs after a merge into the reference file.
    static void LinkFile_Click(QWidget *window, VekState &state,
                               const std::function<void()> &reloadReference);

    std::array<QLabel *, 5> lblLink{}; // 0 current file, 1 target (click to choose), 4 result
    std::array<QRadioButton *, 2> optYusen{};
    QCheckBox *chkLicens = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    std::array<QPushButton *, 3> Command1{}; // "実行", "終了", "参照"

    // The merge target; empty until one is chosen.
    const QString &TargetPath() const { return targetPath_; }
    // The result area's text as the merge wrote it (lines separated by CR LF).
    const QString &resultText() const { return result_; }

    void Command1_Click(int Index);
    void lblLink_Click(int Index);

    // Runs after a merge into the reference file (its copy is built again).
    std::function<void()> reloadReference;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void Form_Load(const QString &fileName);
    void chooseTarget();
    void setTarget(const QString &path);
    void runMerge();
    void showResult(const QString &text);

    VekState &st;
    QString targetPath_;
    QString result_;
};

} // namespace entry
