/*
 * Shows a modal dialog that adds the current data to another event file. LinkFile_Click opens it,
 * Form_Load offers the reference file as target if one is set, and chooseTarget lets the operator
 * pick another. Both go through setTarget, which fills targetPath_ and enables the run button.
 * runMerge then hands the target, the mode and the licence choice to link::mergeInto and shows the
 * outcome, and reloads the reference copy if its own file was the target.
 */
#include "entry/reference/fomLinkFile.h"

#include "entry/shared/BarProgress.h"
#include "entry/store/LinkMerge.h"
#include "entry/store/WorkStore.h"

#include "common/FilePaths.h"
#include "platform/FileDialog.h"
#include "platform/MsgBox.h"
#include "platform/TwipsPlace.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace entry {

namespace {

using platform::Place;

// Control places in twips.
constexpr Place kCurrentCaption{240, 240, 1300, 330};
constexpr Place kCurrentName{1600, 240, 4400, 330};
constexpr Place kTargetCaption{240, 700, 1300, 330};
// Ends at 1600 + 3300 = 4900, which leaves room for the browse button starting at 5000.
constexpr Place kTargetName{1600, 700, 3300, 330};
constexpr Place kBrowse{5000, 680, 1000, 380};
constexpr Place kModeFrame{240, 1200, 5760, 1000};
// This place and the next are relative to the mode frame, the parent of the radio buttons. The
// lower one ends at 540 + 330 = 870, within the frame's height of 1000.
constexpr Place kAddOnly{120, 120, 5400, 330};
constexpr Place kAddUpdate{120, 540, 5400, 330};
constexpr Place kLicensed{240, 2340, 5760, 330};
constexpr Place kResult{240, 2800, 5760, 720};
constexpr Place kProgress{240, 3620, 5760, 240};
constexpr Place kRun{3000, 4000, 1400, 420};
constexpr Place kClose{4600, 4000, 1400, 420};
// Leaves the same margin of 240 on both sides: the wide controls end at 240 + 5760 = 6000. A wider
// control needs a wider form, since the size is fixed.
constexpr int kFormWidth = 6240;
constexpr int kFormHeight = 4620;

const QString kResultCaption = QStringLiteral(" <結果> ");

// Creates a label owned by its parent. The sunken form looks like an input box, and its base
// colour is painted only because the background is filled.
QLabel *label(QWidget *parent, const QString &name, const QString &text, const Place &at,
              bool sunken)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(platform::pixels(at));
    if (sunken) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setAutoFillBackground(true);
        l->setBackgroundRole(QPalette::Base);
    }
    return l;
}

} // namespace

fomLinkFile::fomLinkFile(VekState &state, const QString &fileName, QWidget *parent)
    : QDialog(parent), st(state)
{
    setObjectName(QStringLiteral("fomLinkFile"));
    setWindowTitle(QStringLiteral("現在のデータを、他のファイルに追加"));
    setModal(true);
    // The controls must exist before Form_Load, which writes to them at once.
    buildControls();
    Form_Load(fileName);
}

void fomLinkFile::buildControls()
{
    label(this, QStringLiteral("lblCurrentCaption"), QStringLiteral("現在のﾌｧｲﾙ"), kCurrentCaption,
          false);
    label(this, QStringLiteral("lblTargetCaption"), QStringLiteral("追加先ﾌｧｲﾙ"), kTargetCaption,
          false);
    lblLink[0] = label(this, QStringLiteral("lblLink0"), QString(), kCurrentName, true);
    lblLink[1] = label(this, QStringLiteral("lblLink1"), QString(), kTargetName, true);
    lblLink[1]->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so the mouse release is caught in eventFilter.
    lblLink[1]->installEventFilter(this);
    lblLink[4] = label(this, QStringLiteral("lblLink4"), kResultCaption, kResult, true);
    lblLink[4]->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto *modes = new QFrame(this);
    modes->setObjectName(QStringLiteral("fraYusen"));
    modes->setFrameShape(QFrame::StyledPanel);
    modes->setGeometry(platform::pixels(kModeFrame));
    const std::array<QString, 2> modeTexts{QStringLiteral("追加のみ行う"),
                                           QStringLiteral("追加と新しいデータに更新")};
    const std::array<Place, 2> modePlaces{kAddOnly, kAddUpdate};
    for (std::size_t i = 0; i < 2; ++i) {
        // Both buttons have the frame as parent, which makes them exclude each other; runMerge
        // therefore needs to ask only the first.
        optYusen[i] = new QRadioButton(modeTexts[i], modes);
        optYusen[i]->setObjectName(QStringLiteral("optYusen%1").arg(i));
        optYusen[i]->setGeometry(platform::pixels(modePlaces[i]));
    }
    chkLicens = new QCheckBox(QStringLiteral("ライセンスがある者"), this);
    chkLicens->setObjectName(QStringLiteral("chkLicens"));
    chkLicens->setGeometry(platform::pixels(kLicensed));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(platform::pixels(kProgress));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();

    auto click = [this](int index) { Command1_Click(index); };
    Command1[0] = platform::makeCommandButton(this, 0, QStringLiteral("実行"), kRun, click);
    Command1[1] = platform::makeCommandButton(this, 1, QStringLiteral("終了"), kClose, click);
    Command1[2] = platform::makeCommandButton(this, 2, QStringLiteral("参照"), kBrowse, click);
    setFixedSize(platform::twipsToPixels(kFormWidth), platform::twipsToPixels(kFormHeight));
}

void fomLinkFile::Form_Load(const QString &fileName)
{
    lblLink[0]->setText(fileName);
    // Disabled before the target is looked at: setTarget below enables it again when a reference
    // file is set. The other order would leave the button disabled despite a target.
    Command1[0]->setEnabled(false);
    optYusen[0]->setChecked(true);
    chkLicens->setChecked(true);
    targetPath_.clear();
    if (!st.VekSanSyoF.isEmpty())
        setTarget(st.VekSanSyoF);
}

void fomLinkFile::LinkFile_Click(QWidget *window, VekState &state,
                                 const std::function<void()> &reloadReference)
{
    // Lives only for this call, as exec returns when the dialog is closed. The constructor does
    // not use reloadReference, so setting it afterwards is early enough.
    fomLinkFile dialog(state, common::UserFile(state.OpenEventPath), window);
    dialog.reloadReference = reloadReference;
    dialog.exec();
}

bool fomLinkFile::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblLink[1] && event->type() == QEvent::MouseButtonRelease)
        lblLink_Click(1);
    // The release is passed on and not swallowed, so the label still handles it as usual.
    return QDialog::eventFilter(watched, event);
}

void fomLinkFile::lblLink_Click(int Index)
{
    if (Index == 1)
        chooseTarget();
}

void fomLinkFile::Command1_Click(int Index)
{
    switch (Index) {
    case 0:
        runMerge();
        break;
    case 1:
        close();
        break;
    case 2:
        chooseTarget();
        break;
    default:
        break;
    }
}

void fomLinkFile::chooseTarget()
{
    // Starts in the folder of the present target or, while there is none, in that of the open
    // event file.
    platform::FileDialog dialog(
        this, QString(), QFileInfo(targetPath_.isEmpty() ? st.OpenEventPath : targetPath_).path());
    dialog.setObjectName(QStringLiteral("CommonDialog1"));
    dialog.setOption(QFileDialog::ReadOnly, true);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(QStringLiteral("Vek98ファイル (*.vek)"));
    // On cancel the earlier target and the state of the run button stay.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    setTarget(dialog.selectedFiles().constFirst());
}

// Keeps the full path for the merge and shows only what UserFile makes of it. A target is set
// nowhere else, so an enabled run button means that there is one.
void fomLinkFile::setTarget(const QString &path)
{
    targetPath_ = path;
    lblLink[1]->setText(common::UserFile(path));
    Command1[0]->setEnabled(true);
}

void fomLinkFile::showResult(const QString &text)
{
    result_ = text;
    // A copy, because replace changes the string it is called on and result_ must keep its \r\n
    // line ends.
    QString shown = text;
    lblLink[4]->setText(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void fomLinkFile::runMerge()
{
    if (targetPath_.isEmpty())
        return;
    link::Hooks hooks;
    hooks.progress = barProgress(ProgressBar1);
    // Called during the merge, while the wait cursor is still set and mergeInto has not returned.
    hooks.limitReached = [this] {
        platform::msgBox(QStringLiteral("ﾃﾞｰﾀ数が32000を超します\r追加の続行は出来ません"),
                         platform::MsgButtons::Ok, platform::MsgIcon::None, QString(), 1, this);
    };
    const link::Mode mode =
        optYusen[0]->isChecked() ? link::Mode::AppendOnly : link::Mode::AppendUpdate;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const link::Outcome out = link::mergeInto(WorkStore(st.ProgramFolder.chopped(1)), targetPath_,
                                              mode, chkLicens->isChecked(), hooks);
    QApplication::restoreOverrideCursor();
    ProgressBar1->hide();
    if (!out.ok) {
        // Replaces the result of an earlier run before the message opens, so that the box does not
        // show an old success behind it.
        showResult(QStringLiteral(" <結果>\r\n  追加先ファイルは変更されていません。"));
        platform::msgBox(
            QStringLiteral("追加できませんでした。追加先ファイルは変更されていません。\r") +
                out.error,
            platform::MsgButtons::Ok, platform::MsgIcon::Critical, QString(), 1, this);
        return;
    }
    showResult(out.result);
    // The reference copy was built from this file before the merge and would lack the riders just
    // added. Nothing is reloaded when nothing was merged, when the target is another file or when
    // no callback was given.
    if (out.merged && targetPath_ == st.VekSanSyoF && reloadReference)
        reloadReference();
}

} // namespace entry
