/*
 * Runs the main window for choosing the riders to print labels for: it builds the controls, fills
 * the event and class combos, lists the matching riders in a grid and hands that grid to the print
 * command. A timer started by the constructor loads the lists; after that a changed combo goes
 * through filterClicked to eventChosen, classChosen or orderChosen, which reread or re-sort the
 * grid. ListFilePath, DataSelectCnt and SelRange hold the file listed, its row count and the
 * selected block. FilterReady keeps combo changes made in code from running handlers; ListReady
 * holds back reading until events are loaded.
 */
#include "labels/frmStikka01.h"

#include "common/EventFile.h"
#include "common/FilePaths.h"
#include "common/Masters.h"
#include "labels/LabelPrintCommand.h"
#include "labels/RiderGridView.h"
#include "labels/frmStikka02.h"
#include "platform/FileDialog.h"
#include "platform/MsgBox.h"
#include "platform/TwipsPlace.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

namespace labels {

namespace {

using platform::Place;

const QString kTitle = QStringLiteral("Stikka");
const QString kNoFile = QStringLiteral("データ未選択");
const QString kWorkCopy = QStringLiteral("編集中の仮ファイル");
const QString kSelectAll = QStringLiteral("全て選択");
const QString kReleaseAll = QStringLiteral("全て解除");
const QString kSelectRange = QStringLiteral("範囲選択");
const QString kReleaseRange = QStringLiteral("範囲解除");

// The window at its designed size, and the smallest size it takes (twips).
constexpr int kDesignWidth = 11790;
constexpr int kDesignHeight = 8595;
constexpr int kMinWidth = 9600;
constexpr int kMinHeight = 7416;

// Places in the area under the toolbar (twips). The right-hand group keeps its distance from the
// right edge; kRightEdge is that edge at the designed size.
constexpr int kRightEdge = 11592;
constexpr Place kFrameData{150, 60, 4700, 1080};
constexpr Place kEventLabel{150, 300, 800, 270};
constexpr Place kEventCombo{1000, 270, 2200, 330};
constexpr Place kClassLabel{150, 690, 800, 270};
constexpr Place kClassCombo{1000, 660, 2200, 330};
constexpr Place kAllClasses{3350, 690, 1250, 270};
constexpr Place kFrameOrder{4950, 60, 2300, 1080};
constexpr Place kOrderCombo{150, 270, 2000, 330};
constexpr Place kDirectionCombo{150, 660, 1300, 330};
// Right-hand places are written as the edge less their width, so they end on it: 11592 - 2092 puts
// the count at 9500.
constexpr Place kCount{kRightEdge - 2092, 120, 2092, 270};
constexpr Place kSelectButton{kRightEdge - 2092, 420, 1000, 330};
constexpr Place kReleaseButton{kRightEdge - 1000, 420, 1000, 330};
constexpr Place kSettingsButton{kRightEdge - 1272, 780, 1272, 375};
// The width is the edge less the left margin, 11442, so the grid too ends at 11592.
constexpr Place kGrid{150, 1230, kRightEdge - 150, 6255};
constexpr int kProgressGap = 60;
constexpr int kProgressHeight = 240;

QRect px(const Place &p)
{
    return platform::pixels(p);
}

} // namespace

frmStikka01::frmStikka01(const QString &programFolder, QWidget *parent)
    : QMainWindow(parent), mdl_(programFolder)
{
    setObjectName(QStringLiteral("frmStikka01"));
    setWindowTitle(kNoFile);
    // The central widget has to exist before the build functions run, as they make their controls
    // children of it.
    setCentralWidget(new QWidget(this));
    centralWidget()->setObjectName(QStringLiteral("client"));
    buildToolbar();
    buildFilters();
    buildButtons();
    buildGrid();
    statusHint = new QLabel(this);
    statusHint->setObjectName(QStringLiteral("statusHint"));
    statusBar()->addWidget(statusHint, 1);
    resize(platform::twipsToPixels(kDesignWidth), platform::twipsToPixels(kDesignHeight));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The opening choices do not run the combos' handlers: FilterReady is still clear.
    cmbItem[2]->setCurrentIndex(1);
    cmbItem[3]->setCurrentIndex(0);
    wireFilters();
    Form_Timer.setObjectName(QStringLiteral("Form_Timer"));
    // Loading waits for the event loop instead of running in the constructor, because
    // LoadEventList can show a message box and close the window.
    Form_Timer.setSingleShot(true);
    Form_Timer.setInterval(50);
    connect(&Form_Timer, &QTimer::timeout, this, &frmStikka01::Form_Timer_Timer);
    Form_Timer.start();
}

// Defaulted here, where LabelPrintCommand is a complete type, as the unique_ptr that deletes it
// requires.
frmStikka01::~frmStikka01() = default;

// ---------------------------------------------------------------------------------------------
// Controls

void frmStikka01::buildToolbar()
{
    Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const struct
    {
        // The number selects the case in Toolbar1_ButtonClick and the slot in toolbarButtons; 4
        // and 6 are left out because separators take those places.
        int index;
        const char *text;
    } buttons[] = {{2, "既存のﾌｧｲﾙを開く"}, {3, "印刷"}, {5, "検索（名前）"}, {7, "終了"}};
    for (const auto &b : buttons) {
        if (b.index == 5 || b.index == 7)
            Toolbar1->addSeparator(); // buttons 4 and 6
        QAction *a = Toolbar1->addAction(QString::fromUtf8(b.text));
        a->setObjectName(QStringLiteral("Toolbar1_%1").arg(b.index));
        a->setToolTip(a->text());
        // Copied so that the lambda holds its own value; b refers into an array that is gone when
        // this function returns.
        const int index = b.index;
        connect(a, &QAction::triggered, this, [this, index] { Toolbar1_ButtonClick(index); });
        toolbarButtons[std::size_t(b.index)] = a;
    }
}

void frmStikka01::buildFilters()
{
    QWidget *client = centralWidget();
    frameData = new QGroupBox(QStringLiteral("データ抽出"), client);
    frameData->setObjectName(QStringLiteral("frameData"));
    frameData->setGeometry(px(kFrameData));
    frameOrder = new QGroupBox(QStringLiteral("表示順序"), client);
    frameOrder->setObjectName(QStringLiteral("frameOrder"));
    frameOrder->setGeometry(px(kFrameOrder));

    // The position in this table is the combo's number throughout the class: 0 event, 1 class, 2
    // sort order, 3 direction. eventFilter, LoadRiders and SortGrid rely on it.
    const struct
    {
        QGroupBox *frame;
        Place at;
    } combos[4] = {{frameData, kEventCombo},
                   {frameData, kClassCombo},
                   {frameOrder, kOrderCombo},
                   {frameOrder, kDirectionCombo}};
    for (int i = 0; i < 4; ++i) {
        auto *c = new QComboBox(combos[i].frame);
        c->setObjectName(QStringLiteral("cmbItem_%1").arg(i));
        c->setGeometry(px(combos[i].at));
        c->installEventFilter(this);
        cmbItem[std::size_t(i)] = c;
    }
    // SortGrid goes by the index of these items, not by their text, so a changed order here needs
    // the same change there.
    cmbItem[2]->addItems({QStringLiteral("ライセンス"), QStringLiteral("ゼッケン(ｸﾗｽ別）")});
    cmbItem[3]->addItems({QStringLiteral("昇　順"), QStringLiteral("降　順")});
    const QString texts[2] = {QStringLiteral("種　　目"), QStringLiteral("ク ラ ス")};
    const Place places[2] = {kEventLabel, kClassLabel};
    for (int i = 0; i < 2; ++i) {
        auto *l = new QLabel(texts[i], frameData);
        l->setObjectName(QStringLiteral("lblItem_%1").arg(i));
        l->setGeometry(px(places[i]));
        cmbLabels[std::size_t(i)] = l;
    }
    chkItem0 = new QCheckBox(QStringLiteral("全クラス"), frameData);
    chkItem0->setObjectName(QStringLiteral("chkItem_0"));
    chkItem0->setGeometry(px(kAllClasses));
}

void frmStikka01::buildButtons()
{
    QWidget *client = centralWidget();
    // The index is what cmdItem_Click receives: 0 opens the settings, 1 ticks rows, 2 unticks
    // them. The texts of 1 and 2 change while a block is selected.
    const QString texts[3] = {QStringLiteral("印刷設定(&S)"), kSelectAll, kReleaseAll};
    const Place places[3] = {kSettingsButton, kSelectButton, kReleaseButton};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(texts[i], client);
        b->setObjectName(QStringLiteral("cmdItem_%1").arg(i));
        b->setAutoDefault(false);
        b->setGeometry(px(places[i]));
        connect(b, &QPushButton::clicked, this, [this, i] { cmdItem_Click(i); });
        cmdItem[std::size_t(i)] = b;
    }
    lblSel = new QLabel(QStringLiteral("全件数 0"), client);
    lblSel->setObjectName(QStringLiteral("lblSel"));
    lblSel->setGeometry(px(kCount));
}

void frmStikka01::buildGrid()
{
    // The order matters: riders_ works on ssGrid, the view shows ssGrid, and the view's
    // lastDataRow callback asks riders_, so the view comes last of the three.
    ssGrid = new platform::Grid(this);
    riders_ = std::make_unique<RiderGrid>(*ssGrid);
    riders_->setUp();
    ss = new RiderGridView(ssGrid, centralWidget());
    ss->setObjectName(QStringLiteral("ss"));
    ss->setGeometry(px(kGrid));
    ss->lastDataRow = [this] { return riders_->lastDataRow(); };
    ss->installEventFilter(this);
    connect(ss, &RiderGridView::CheckCellClick, this, &frmStikka01::checkClicked);
    connect(ss, &RiderGridView::BlockSelect, this, &frmStikka01::blockSelected);
    connect(ss, &RiderGridView::SelectionClear, this, &frmStikka01::ResetSelectButtons);
    progressBar = new QProgressBar(centralWidget());
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setRange(0, 100);
    progressBar->setTextVisible(false);
    progressBar->hide();
    // Made last because it is handed the progress bar and the rider grid, which have to exist by
    // then.
    printCommand_ = std::make_unique<LabelPrintCommand>(mdl_, *riders_, this, progressBar);
}

// The right-hand group keeps its distance from the right edge, the grid its left and top and
// its distance from the bottom, and the progress bar its place under the grid.
void frmStikka01::placeForSize()
{
    const QWidget *client = centralWidget();
    // height() less the client height is what the toolbar and status bar take. Subtracting it from
    // the designed window height gives the client height at the designed size, against which the
    // bottom gap is measured.
    const int designClientHeight =
        platform::twipsToPixels(kDesignHeight) - (height() - client->height());
    const int right = client->width() -
                      (platform::twipsToPixels(kDesignWidth) - platform::twipsToPixels(kRightEdge));
    // Works out as the client width less the designed width: a window 100 pixels wider moves the
    // group 100 to the right, a narrower one gives a negative shift to the left.
    const int shift = right - platform::twipsToPixels(kRightEdge);
    const Place moving[4] = {kCount, kSelectButton, kReleaseButton, kSettingsButton};
    QWidget *widgets[4] = {lblSel, cmdItem[1], cmdItem[2], cmdItem[0]};
    for (int i = 0; i < 4; ++i)
        widgets[i]->setGeometry(px(moving[i]).translated(shift, 0));
    const QRect grid = px(kGrid);
    // The gap below the grid stays as designed, so added height goes to the grid. The lower bound
    // of 1 below keeps the grid's height positive in a very low client area.
    const int bottomGap = designClientHeight - grid.bottom();
    ss->setGeometry(grid.x(), grid.y(), right - grid.x(),
                    std::max(1, client->height() - bottomGap - grid.y()));
    // Taken from the grid's geometry just set, so the bar follows the grid's new bottom and width.
    progressBar->setGeometry(ss->x(),
                             ss->geometry().bottom() + platform::twipsToPixels(kProgressGap),
                             ss->width(), platform::twipsToPixels(kProgressHeight));
}

void frmStikka01::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // A minimized window keeps its layout; forcing the minimum size or placing controls now would
    // work from a size the user does not see.
    if (isMinimized())
        return;
    const int minWidth = platform::twipsToPixels(kMinWidth);
    const int minHeight = platform::twipsToPixels(kMinHeight);
    if (width() < minWidth || height() < minHeight) {
        // The new size brings another resizeEvent, and that one places the controls, hence the
        // return without placing here.
        resize(minWidth, minHeight);
        return;
    }
    placeForSize();
}

// Enter walks the filters; the first status panel tells what each control is for when the focus
// moves to it. The focus a control gets back with its window (the window shown or activated
// again, whenever that comes) leaves the hint standing, so the start's last hint stays.
bool frmStikka01::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason) {
        if (watched == cmbItem[0])
            setHint(QStringLiteral("種目を選択します。"));
        else if (watched == cmbItem[1])
            setHint(QStringLiteral("クラスを選択します。"));
        else if (watched == cmbItem[2])
            setHint(QStringLiteral("表示順序を選択します。"));
        else if (watched == cmbItem[3])
            setHint(QString());
        else if (watched == ss)
            setHint(QStringLiteral("印刷する行を選択して下さい。"));
    } else if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter leads from event to class to order and then to the settings button, passing over
        // the direction combo. Returning true keeps the key from the combo itself.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == cmbItem[0]) {
                cmbItem[1]->setFocus();
                return true;
            }
            if (watched == cmbItem[1]) {
                cmbItem[2]->setFocus();
                return true;
            }
            if (watched == cmbItem[2]) {
                cmdItem[0]->setFocus();
                return true;
            }
            // On the direction combo Enter is swallowed and the focus stays.
            if (watched == cmbItem[3])
                return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmStikka01::setHint(const QString &text)
{
    statusHint->setText(text);
}

void frmStikka01::showProblem(const QString &text)
{
    platform::msgBox(text, platform::MsgButtons::Ok, platform::MsgIcon::Exclamation, kTitle, 1,
                     this);
}

// ---------------------------------------------------------------------------------------------
// Start and lists

void frmStikka01::Form_Timer_Timer()
{
    Form_Timer.stop();
    LoadEventList();
}

// Fills the event combo, then the class combo, and lists the working copy when there is one.
// FilterReady is clear throughout, so filling the combos runs no handler and the loading steps are
// called here in order.
void frmStikka01::LoadEventList()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    common::MasterRead status = common::MasterRead::Ok;
    // LblProgramFolder ends with a separator, since names are appended to it directly further
    // down; chopped(1) passes the folder without it.
    events = eventListOf(common::readEventMaster(mdl_.LblProgramFolder.chopped(1), &status));
    for (int i = 0; i < events.codes.size(); ++i)
        cmbItem[0]->addItem(events.names[i], events.codes[i]);
    QApplication::restoreOverrideCursor();
    // Leaving here keeps ListReady and FilterReady clear, so neither a combo nor the all-classes
    // box can start a read while the window closes.
    if (events.codes.isEmpty()) {
        platform::msgBox(QStringLiteral("種目データが存在しません。"), platform::MsgButtons::Ok,
                         platform::MsgIcon::Critical, kTitle, 1, this);
        close();
        return;
    }
    cmbItem[0]->setCurrentIndex(0);
    // LoadRiders returns at once while this is clear, so it has to be set before the call below.
    ListReady = true;
    ss->hide();
    if (QFileInfo(mdl_.workingCopyPath()).isFile()) {
        ListFilePath = mdl_.workingCopyPath();
        setWindowTitle(kWorkCopy);
        LoadClassList();
        LoadRiders();
        SortGrid();
    } else {
        // This path does not end like a rider file, so LoadRiders reads nothing when a filter
        // changes before a file has been opened.
        ListFilePath = mdl_.LblProgramFolder + QStringLiteral("VekData");
        LoadClassList();
    }
    ss->show();
    // Set last, so that from here on a combo change counts as the user's choice.
    FilterReady = true;
    setHint(QStringLiteral("データを選択して下さい。"));
}

void frmStikka01::readClassMaster()
{
    const int index = cmbItem[0]->currentIndex();
    // Emptied before the index is checked: without a valid event the class list is empty and does
    // not keep the classes of the previous event.
    classes = ClassList{};
    if (index < 0 || index >= events.codes.size())
        return;
    common::MasterRead status = common::MasterRead::Ok;
    const QList<common::MasterEntry> master =
        common::readClassMaster(mdl_.LblProgramFolder.chopped(1), events.codes[index], &status);
    classes = classListOf(master);
    if (status == common::MasterRead::Missing)
        setHint(QStringLiteral("%1 がありません。")
                    .arg(common::classMasterFileName(events.codes[index])));
}

// Refills the class combo for the current event and chooses its first class. Both callers run it
// with FilterReady clear, so classChosen does not run for the changes made here. With no classes
// the combo has no current index, and LoadRiders then lists nobody.
void frmStikka01::LoadClassList()
{
    cmbItem[1]->clear();
    readClassMaster();
    for (int i = 0; i < classes.codes.size(); ++i)
        cmbItem[1]->addItem(classes.names[i], classes.codes[i]);
    if (cmbItem[1]->count() > 0)
        cmbItem[1]->setCurrentIndex(0);
}

QString frmStikka01::unreadableText(const QString &path, const QString &reason)
{
    return QStringLiteral("%1 を読めません。\r%2").arg(path, reason);
}

// Checks a file the user has just picked and tells why it is refused; true means do not take it. A
// truncated file passes, as mayList warns about it when it is listed.
bool frmStikka01::refusesChosen(const QString &path)
{
    const common::EventFileCheck check = common::checkEventFile(path);
    if (check.verdict == common::EventFileCheck::Verdict::Unreadable) {
        platform::msgBox(unreadableText(path, check.error), platform::MsgButtons::Ok,
                         platform::MsgIcon::Critical, kTitle, 1, this);
        return true;
    }
    return refusesNotEventFile(path, check);
}

// Shared by the check of a picked file and the check before each read, so both show the same
// message. Returns true after showing it, false without a message for any other verdict.
bool frmStikka01::refusesNotEventFile(const QString &path, const common::EventFileCheck &check)
{
    if (check.verdict != common::EventFileCheck::Verdict::NotEventFile)
        return false;
    platform::msgBox(common::notEventFileText(path), platform::MsgButtons::Ok,
                     platform::MsgIcon::Critical, kTitle, 1, this);
    return true;
}

bool frmStikka01::mayList(const QString &path)
{
    const common::EventFileCheck check = common::checkEventFile(path);
    if (refusesNotEventFile(path, check))
        return false;
    // shortWarned_ holds the path already warned about, so rereading the same file for another
    // event or class does not repeat the message.
    if (check.verdict == common::EventFileCheck::Verdict::Truncated && shortWarned_ != path) {
        shortWarned_ = path;
        showProblem(common::shortEventFileText(path, check));
    }
    // The file listed already that can no longer be read is told by the read itself, which
    // leaves the grid empty.
    return true;
}

// Replaces the grid's rows with the riders of ListFilePath that pass the current filters. It
// leaves them in file order, so callers run SortGrid afterwards; they also reset the block
// selection beforehand where one may exist, since its row numbers belong to the old rows.
void frmStikka01::LoadRiders()
{
    if (!isRiderFile(ListFilePath) || !ListReady)
        return;
    if (!mayList(ListFilePath)) {
        // The listed file has become something else since it was listed (read again for another
        // event or class): nothing is listed for the choice shown, and no rider of the earlier
        // choice stays ticked to be printed under it.
        DataSelectCnt = 0;
        riders_->empty();
        lblSel->setText(QStringLiteral("全件数 0"));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Noted before the window is disabled, which takes the focus away. QPointer turns null if the
    // widget is deleted in the meantime.
    const QPointer<QWidget> focused = focusWidget();
    setEnabled(false);
    progressBar->setValue(0);
    progressBar->show();
    DataSelectCnt = 0;
    // Redrawing stays off while rows are removed and appended, and comes back on once they are all
    // in.
    ssGrid->setRedraw(false);
    riders_->empty();
    RiderFilter filter;
    const int eventIndex = cmbItem[0]->currentIndex();
    filter.eventCode = eventIndex >= 0 ? events.codes.value(eventIndex) : 0;
    // No current class means no rows, and that holds with the all-classes box ticked too.
    // currentData is then an invalid variant and toInt gives 0.
    filter.classChosen = cmbItem[1]->currentIndex() >= 0;
    filter.classCode = cmbItem[1]->currentData().toInt();
    filter.allClasses = chkItem0->isChecked();
    const RiderRead read = readRiders(ListFilePath, filter, classes, [this](qint64 i, qint64 n) {
        // Whole percent of the last record: record 50 of 200 gives 25. The test for n keeps a zero
        // total from being divided by.
        progressBar->setValue(n > 0 ? int(i * 100 / n) : 100);
    });
    for (const RiderRow &row : read.rows)
        riders_->append(row);
    // setChecks and openSearch do nothing to the rows while this is 0.
    DataSelectCnt = qint32(read.rows.size());
    ssGrid->setRedraw(true);
    lblSel->setText(QStringLiteral("全件数 %1").arg(riders_->lastDataRow()));
    progressBar->hide();
    setEnabled(true);
    // Disabling the window took the focus from its control: it goes back there.
    if (focused && focused->isVisible() && focused->isEnabled())
        focused->setFocus();
    QApplication::restoreOverrideCursor();
    // Shown only after the window is enabled and the wait cursor gone, so the message can be
    // answered normally. Rows read before the failure are in the grid by now.
    if (!read.error.isEmpty())
        showProblem(unreadableText(ListFilePath, read.error));
}

// Applies the order and direction combos: index 0 sorts by licence and anything else by class and
// bib; index 1 of the direction combo sets the flag for descending.
void frmStikka01::SortGrid()
{
    ssGrid->setRedraw(false);
    riders_->sort(cmbItem[2]->currentIndex() == 0 ? RiderGrid::Order::Licence
                                                  : RiderGrid::Order::ClassAndBib,
                  cmbItem[3]->currentIndex() == 1);
    ssGrid->setRedraw(true);
}

// ---------------------------------------------------------------------------------------------
// Filters

void frmStikka01::wireFilters()
{
    connect(cmbItem[0], &QComboBox::currentIndexChanged, this,
            [this] { filterClicked([this] { eventChosen(); }); });
    connect(cmbItem[1], &QComboBox::currentIndexChanged, this,
            [this] { filterClicked([this] { classChosen(); }); });
    for (QComboBox *order : {cmbItem[2], cmbItem[3]})
        connect(order, &QComboBox::currentIndexChanged, this,
                [this] { filterClicked([this] { orderChosen(); }); });
    // clicked comes from the user and not from setChecked, so this box needs no FilterReady guard
    // and does not pass through filterClicked.
    connect(chkItem0, &QCheckBox::clicked, this, &frmStikka01::allClassesClicked);
}

// Runs a combo's handler with FilterReady clear. eventChosen refills the class combo, whose own
// change signals would otherwise start further reads in the middle of the first. The grid is
// hidden until the handler is done.
void frmStikka01::filterClicked(const std::function<void()> &handler)
{
    if (!FilterReady)
        return;
    FilterReady = false;
    ss->hide();
    handler();
    ss->show();
    FilterReady = true;
}

void frmStikka01::eventChosen()
{
    LoadClassList();
    // Called directly, because the signal from the refilled class combo is ignored at this point.
    classChosen();
}

void frmStikka01::classChosen()
{
    // Comes before the read, because SelRange holds row numbers that would point at other riders
    // afterwards.
    ResetSelectButtons();
    LoadRiders();
    SortGrid();
}

void frmStikka01::orderChosen()
{
    SortGrid();
    riders_->recolourByChecks();
}

// Disables the class combo while all classes are listed and gives it the menu bar's background, so
// it looks out of use. Its choice is kept and applies again once the box is cleared.
void frmStikka01::allClassesClicked()
{
    const bool all = chkItem0->isChecked();
    cmbItem[1]->setEnabled(!all);
    QPalette pal = cmbItem[1]->palette();
    pal.setColor(QPalette::Base, all ? QApplication::palette("QMenuBar").color(QPalette::Window)
                                     : QApplication::palette().color(QPalette::Base));
    cmbItem[1]->setPalette(pal);
    reloadHidden();
}

// Takes the same steps as classChosen but hides the grid itself, as its caller does not come
// through filterClicked.
void frmStikka01::reloadHidden()
{
    ss->hide();
    ResetSelectButtons();
    LoadRiders();
    SortGrid();
    ss->show();
}

// ---------------------------------------------------------------------------------------------
// Selection

void frmStikka01::checkClicked(int col, int row)
{
    if (col == RiderGrid::ColCheck)
        riders_->clickCheck(row);
}

void frmStikka01::blockSelected(int firstRow, int lastRow)
{
    // A first row of 0 stands for no block, which setChecks reads as the whole list; data rows
    // count from 1.
    SelRange = {0, 0};
    if (firstRow > riders_->lastDataRow())
        return;
    // Cut to the rows holding data: with 40 riders a block of rows 35 to 50 becomes 35 to 40,
    // while one of rows 45 to 50 has already returned above.
    SelRange = {firstRow, std::min(lastRow, riders_->lastDataRow())};
    cmdItem[1]->setText(kSelectRange);
    cmdItem[2]->setText(kReleaseRange);
}

// Forgets the block and gives the buttons back their whole-list texts. It also answers the view's
// SelectionClear; clearBlock reports nothing, so the two do not call each other in a circle.
void frmStikka01::ResetSelectButtons()
{
    SelRange = {0, 0};
    ss->clearBlock();
    cmdItem[1]->setText(kSelectAll);
    cmdItem[2]->setText(kReleaseAll);
}

// Ticks or unticks the selected block, or the whole list when there is none. Nothing happens
// without riders, which keeps the range from 1 to lastDataRow from being used on an empty list.
void frmStikka01::setChecks(bool on)
{
    if (DataSelectCnt <= 0)
        return;
    if (SelRange[0] > 0)
        riders_->setChecks(SelRange[0], SelRange[1], on);
    else
        riders_->setChecks(1, riders_->lastDataRow(), on);
    // Ticked rows are green here as after a click or a sort.
    riders_->recolourByChecks();
    // Comes after the ticking because it zeroes SelRange; the next press then acts on the whole
    // list again.
    ResetSelectButtons();
}

// ---------------------------------------------------------------------------------------------
// Commands

void frmStikka01::cmdItem_Click(int index)
{
    switch (index) {
    case 0:
        openSettings();
        break;
    case 1:
        setChecks(true);
        break;
    case 2:
        setChecks(false);
        break;
    default:
        break;
    }
}

void frmStikka01::Toolbar1_ButtonClick(int index)
{
    switch (index) {
    case 2:
        OpenVekFile();
        break;
    case 3:
        printCommand_->start();
        break;
    case 5:
        openSearch();
        break;
    case 7:
        close();
        break;
    default:
        break;
    }
}

void frmStikka01::openSettings()
{
    // The settings window works beside this one; this one takes no input until it closes.
    auto *w = new frmStikka02(mdl_, this);
    // The window deletes itself on closing, and the destroyed connection below clears
    // settingsWindow_, which would otherwise point at a deleted window.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowModality(Qt::WindowModal);
    settingsWindow_ = w;
    connect(w, &QObject::destroyed, this, [this] { settingsWindow_ = nullptr; });
    w->show();
}

void frmStikka01::openSearch()
{
    if (DataSelectCnt <= 0) {
        platform::msgBox(QStringLiteral("検索データがありません。"), platform::MsgButtons::Ok,
                         platform::MsgIcon::Information, windowTitle(), 1, this);
        return;
    }
    // The dialog lives on the stack and exec returns when it is closed, so the pointers in its
    // hooks are valid for as long as it can use them.
    frmStikka04 search(this, searchHooks());
    search.exec();
    ss->setFocus();
}

// The count is passed as a function, so the dialog gets the current DataSelectCnt when it asks.
// The grid and riders_ are lent; this window goes on owning them.
frmStikka04::Hooks frmStikka01::searchHooks()
{
    return {[this] { return DataSelectCnt; }, ssGrid, riders_.get()};
}

// Lets the user pick a file and lists it. The pick is checked before any state changes, so
// cancelling or a refused rider file leaves the title, rows, ticks and block selection as they
// were.
void frmStikka01::OpenVekFile()
{
    const QString kept = ListFilePath;
    platform::FileDialog dialog(this, QStringLiteral("ファイルを開く"), mdl_.vekDataFolder(),
                                QStringLiteral("Vek98ファイル (*.vek)"));
    dialog.setObjectName(QStringLiteral("CommonDialog1"));
    dialog.setOption(QFileDialog::ReadOnly, true);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        ListFilePath = kept;
        return;
    }
    const QString chosen = dialog.selectedFiles().constFirst();
    // A file that is no event file or cannot be read is not taken: the list and its file stay,
    // and so does the warning already given about the file listed.
    if (isRiderFile(chosen) && refusesChosen(chosen)) {
        ListFilePath = kept;
        return;
    }
    // Each opening taken warns anew about a file cut short.
    shortWarned_.clear();
    // Set before LoadRiders, which takes its path from this member, and after the check above, so
    // a refused rider file does not get here.
    ListFilePath = chosen;
    setWindowTitle(common::UserFile(ListFilePath));
    // The event, class and order choices carry over to the new file; only the block selection is
    // dropped.
    ResetSelectButtons();
    ss->hide();
    LoadRiders();
    SortGrid();
    ss->show();
}

void frmStikka01::PrintLabels()
{
    printCommand_->PrintLabels();
}

} // namespace labels
