/*
 * Collects the criteria, runs one of five searches chosen by the criterion that last had the
 * focus, and lists the riders found. Focus events caught by the event filter set searchType_ and
 * repaint the highlights; RunSearch then empties the host's search list and the dialog's own, and
 * calls the search that fits. The licence and bib searches look up one record through the host's
 * indexes and load it, while those by class, event and name scan the rider file. Both lists are
 * filled in step, so a row chosen here is selected by its number in the host, which loads the
 * rider.
 */
#include "entry/search/fomKensaku.h"

#include "common/Masters.h"
#include "entry/card/CardColors.h"
#include "entry/search/SearchLists.h"
#include "entry/shared/DesignLayout.h"
#include "entry/shared/VekManRules.h"
#include "entry/store/RiderScan.h"
#include "entry/store/SearchKeys.h"
#include "entry/store/WorkStore.h"
#include "platform/FieldValidator.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace entry {

using layout::place;

namespace {

const QString kTitleLicence = QStringLiteral("Vek98 検索 （ﾗｲｾﾝｽ）");
const QString kNoHit = QStringLiteral("指定条件の該当者はいません。");

// The criterion highlight and plain white, on boxes and on combo boxes alike.
void paintBack(QWidget *w, std::uint32_t bgr)
{
    colors::setBack(w, bgr);
    // A combo box can be painted from the Button role, so that role takes the Base colour too;
    // highlighted() reads Base alone.
    QPalette p = w->palette();
    p.setColor(QPalette::Button, p.color(QPalette::Base));
    w->setPalette(p);
}

// The captions share one column, from 120 to 840 twips, clear of the inputs that start at 900.
QLabel *caption(const QString &text, QWidget *parent, double top)
{
    auto *l = new QLabel(text, parent);
    place(l, 120, top, 720, 300);
    return l;
}

} // namespace

// The controls must exist before wire() puts filters and connections on them. The dialog starts as
// a licence search: searchType_ already holds ByLicence, and the licence box gets the highlight
// and the focus to match.
fomKensaku::fomKensaku(SearchLists &host, QWidget *parent) : QDialog(parent), host(host)
{
    setObjectName(QStringLiteral("fomKensaku"));
    setWindowTitle(QStringLiteral("検索"));
    // A fixed dialog: no sizing, no minimise or maximise button, no task bar entry of its own.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(layout::cardFont(9));
    build();
    wire();
    LoadEvents();
    whiteBoxes();
    mark(txtRiderDt[LicenceBox], true);
    txtRiderDt[LicenceBox]->setFocus();
}

void fomKensaku::build()
{
    setFixedSize(platform::twipsToPixels(3240), platform::twipsToPixels(3570));
    // An explicit position keeps Qt from centring the dialog over its parent when it is shown.
    move(platform::twipsToPixels(8010), platform::twipsToPixels(1590));
    buildCriteria();
    buildResults();
}

void fomKensaku::buildCriteria()
{
    static const char *const boxNames[3] = {"txtRiderDt0", "txtRiderDt1", "txtRiderDt2"};
    for (int i = 0; i < 3; ++i) {
        txtRiderDt[std::size_t(i)] = new QLineEdit(this);
        txtRiderDt[std::size_t(i)]->setObjectName(QLatin1String(boxNames[i]));
        // What a record can hold, by every road; a pasted line end is dropped without a word. The
        // licence and the bib are read as numbers.
        auto *rule = new platform::Cp932Validator(txtRiderDt[std::size_t(i)]);
        if (i != NameBox)
            rule->setNumberCharacters(QLatin1String(platform::kNumberCharacters));
    }
    caption(QStringLiteral("ﾗｲｾﾝｽ"), this, 90);
    place(txtRiderDt[LicenceBox], 900, 90, 1200, 300);
    caption(QStringLiteral("種　目"), this, 420);
    cmbSyumoku = new QComboBox(this);
    cmbSyumoku->setObjectName(QStringLiteral("cmbSyumoku"));
    place(cmbSyumoku, 900, 420, 2220, 300);
    caption(QStringLiteral("クラス"), this, 750);
    LIST1 = new QComboBox(this);
    LIST1->setObjectName(QStringLiteral("LIST1"));
    LIST1->setFont(layout::fixedFont(9));
    place(LIST1, 900, 750, 2220, 300);
    caption(QStringLiteral("ｾﾞｯｹﾝ"), this, 1080);
    place(txtRiderDt[BibBox], 900, 1080, 700, 300);
    caption(QStringLiteral("氏　名"), this, 1410);
    place(txtRiderDt[NameBox], 900, 1410, 2220, 300);
    optName[0] = new QRadioButton(QStringLiteral("先頭から"), this);
    optName[0]->setObjectName(QStringLiteral("optName0"));
    optName[1] = new QRadioButton(QStringLiteral("あいまい"), this);
    optName[1]->setObjectName(QStringLiteral("optName1"));
    place(optName[0], 900, 1740, 1080, 270);
    place(optName[1], 2040, 1740, 1080, 270);
    // RunSearch asks only this button: when it is off, the name is matched anywhere.
    optName[0]->setChecked(true);
}

void fomKensaku::buildResults()
{
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    place(ProgressBar1, 120, 2040, 3000, 150);
    ProgressBar1->hide();
    lstData = new QListWidget(this);
    lstData->setObjectName(QStringLiteral("lstData"));
    lstData->setFont(layout::fixedFont(9));
    place(lstData, 120, 2070, 3000, 960);
    cmdSerch = new QPushButton(QStringLiteral("検索"), this);
    cmdSerch->setObjectName(QStringLiteral("cmdSerch"));
    place(cmdSerch, 900, 3120, 1000, 360);
    cmdItem[0] = new QPushButton(QStringLiteral("編集"), this);
    cmdItem[0]->setObjectName(QStringLiteral("cmdItem0"));
    place(cmdItem[0], 120, 3120, 700, 360);
    cmdItem[0]->hide(); // it has no command
    cmdItem[1] = new QPushButton(QStringLiteral("終了"), this);
    cmdItem[1]->setObjectName(QStringLiteral("cmdItem1"));
    place(cmdItem[1], 2040, 3120, 1000, 360);
    // With autoDefault on, Enter presses the button that has the focus. The text boxes rely on
    // this when Enter hands the focus to cmdSerch.
    for (QPushButton *b : {cmdSerch, cmdItem[0], cmdItem[1]})
        b->setAutoDefault(true);
}

void fomKensaku::wire()
{
    // Only the five criteria are watched. Moving to a button or to the hit list therefore leaves
    // the search type and the highlights as they were, which is what lets the search button use
    // them.
    for (QWidget *w : {static_cast<QWidget *>(txtRiderDt[0]), static_cast<QWidget *>(txtRiderDt[1]),
                       static_cast<QWidget *>(txtRiderDt[2]), static_cast<QWidget *>(cmbSyumoku),
                       static_cast<QWidget *>(LIST1)})
        w->installEventFilter(this);
    connect(cmbSyumoku, &QComboBox::currentIndexChanged, this, [this] { cmbSyumoku_Click(); });
    connect(LIST1, &QComboBox::currentIndexChanged, this, [this] { List1_Click(); });
    connect(txtRiderDt[BibBox], &QLineEdit::textChanged, this,
            [this] { txtRiderDt_Change(BibBox); });
    // This fires for the mouse, the keyboard and setCurrentRow alike, so the first hit selected by
    // RunSearch loads by the same path as a click.
    connect(lstData, &QListWidget::itemSelectionChanged, this, [this] { lstData_Click(); });
    connect(cmdSerch, &QPushButton::clicked, this, [this] { RunSearch(); });
    connect(cmdItem[1], &QPushButton::clicked, this, [this] { close(); });
}

// ---------------------------------------------------------------------------------------------
// Events and classes

void fomKensaku::LoadEvents()
{
    // Starts from the event on the card. Clearing and refilling the list moves the current index,
    // so signals are blocked meanwhile and cmbSyumoku_Click is called once by hand at the end.
    const int chosen = host.cardEvent();
    const QSignalBlocker block(cmbSyumoku);
    cmbSyumoku->clear();
    for (const common::MasterEntry &e :
         common::readEventMaster(host.state().ProgramFolder.chopped(1)))
        cmbSyumoku->addItem(e.name, e.code);
    // A code that the master lacks gives -1 here, and the first entry is taken instead.
    const int at = cmbSyumoku->findData(chosen);
    cmbSyumoku->setCurrentIndex(at >= 0 ? at : 0);
    cmbSyumoku_Click();
}

void fomKensaku::LoadClasses()
{
    const QSignalBlocker block(LIST1);
    LIST1->clear();
    for (const common::MasterEntry &c :
         common::readClassMaster(host.state().ProgramFolder.chopped(1), eventCode()))
        LIST1->addItem(c.name, c.code);
    // The list keeps at least one entry. For an event without classes that entry has code 0, so
    // classCode() is 0 and the search goes by event alone.
    if (LIST1->count() == 0)
        LIST1->addItem(rules::kNoClass, 0);
    LIST1->setCurrentIndex(0);
}

void fomKensaku::cmbSyumoku_Click()
{
    // The classes are loaded first, because List1_Click judges the highlight by the class then
    // selected. It has to be called directly, as LoadClasses blocks the signal that would call it.
    LoadClasses();
    List1_Click();
}

int fomKensaku::eventCode() const
{
    // 0 stands for no event; RunSearch then skips the search by event and class.
    return cmbSyumoku->currentIndex() < 0 ? 0 : cmbSyumoku->currentData().toInt();
}

int fomKensaku::classCode() const
{
    return LIST1->currentIndex() < 0 ? 0 : LIST1->currentData().toInt();
}

long long fomKensaku::bibValue() const
{
    return rules::textValue(txtRiderDt[BibBox]->text());
}

// ---------------------------------------------------------------------------------------------
// Highlights: the criteria of the next search

bool fomKensaku::highlighted(const QWidget *w)
{
    // The palette itself holds the highlight state; there is no separate flag to keep in step.
    return w->palette().color(QPalette::Base) == platform::oleColor(colors::kFocusBack);
}

void fomKensaku::mark(QWidget *w, bool on)
{
    paintBack(w, on ? colors::kFocusBack : colors::kWhite);
}

void fomKensaku::whiteBoxes()
{
    for (QLineEdit *box : txtRiderDt)
        mark(box, false);
}

void fomKensaku::txtRiderDt_GotFocus(int Index)
{
    // The box index is used directly as the search type: 0 licence, 1 bib with event and class, 2
    // name. The two enums in the class must keep matching numbers.
    searchType_ = Index;
    whiteBoxes();
    if (Index == BibBox) {
        // A bib counts only together with a class. With class code 3 and bib 12, event, class and
        // bib are all highlighted; with class code 0 and bib 12 only the event is, and the search
        // goes by event.
        mark(LIST1, classCode() > 0);
        mark(txtRiderDt[BibBox], bibValue() > 0 && classCode() > 0);
        mark(cmbSyumoku, true);
    } else {
        mark(txtRiderDt[std::size_t(Index)], true);
        // The licence and name searches ignore event and class, so both combo boxes turn white.
        mark(cmbSyumoku, false);
        mark(LIST1, false);
    }
}

void fomKensaku::eventOrClassGotFocus()
{
    searchType_ = ByEventClass;
    whiteBoxes();
    mark(cmbSyumoku, true);
    if (LIST1->currentIndex() < 0 && LIST1->count() > 0)
        LIST1->setCurrentIndex(0);
    mark(LIST1, classCode() > 0);
    mark(txtRiderDt[BibBox], bibValue() > 0 && classCode() > 0);
}

void fomKensaku::List1_Click()
{
    const bool cls = classCode() > 0;
    mark(LIST1, cls);
    mark(txtRiderDt[BibBox], cls && bibValue() > 0);
}

void fomKensaku::txtRiderDt_Change(int Index)
{
    if (Index == BibBox)
        mark(LIST1, bibValue() > 0 && classCode() > 0);
}

// ---------------------------------------------------------------------------------------------
// Keys

bool fomKensaku::comboKeyPress(QComboBox *box, int key, const QString &text)
{
    // Returning true swallows the key before the combo box sees it. Enter walks from the event to
    // the class and from there to the bib box.
    if (key == Qt::Key_Delete)
        return true;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (box == cmbSyumoku)
            LIST1->setFocus();
        else
            txtRiderDt[BibBox]->setFocus();
        return true;
    }
    // Typed characters do not pick items; only "%", "&", "'" and "(" pass, as they always have.
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    // The character "5" has code 53 and is swallowed, while codes 37 to 40 go through. Arrow keys
    // carry no text, so they have already left above and still move through the items.
    const ushort c = text.at(0).unicode();
    return c < 37 || c > 40;
}

bool fomKensaku::eventFilter(QObject *watched, QEvent *event)
{
    // The focus is only noted here; the event itself goes on to the control.
    if (event->type() == QEvent::FocusIn) {
        for (int i = 0; i < 3; ++i)
            if (watched == txtRiderDt[std::size_t(i)])
                txtRiderDt_GotFocus(i);
        if (watched == cmbSyumoku || watched == LIST1)
            eventOrClassGotFocus();
    } else if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (watched == cmbSyumoku || watched == LIST1)
            return comboKeyPress(static_cast<QComboBox *>(watched), ke->key(), ke->text());
        // Enter in a text box moves to the search button without searching yet; a second Enter
        // presses it. Consuming the key also keeps the dialog from pressing its default button.
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            cmdSerch->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Searching

void fomKensaku::RunSearch()
{
    host.startSearch();
    {
        // Clearing a list with a selected row would otherwise report a selection change to
        // lstData_Click in the middle of the search.
        const QSignalBlocker block(lstData);
        lstData->clear();
    }
    switch (searchType_) {
    case ByLicence:
        SearchByLicence();
        break;
    case ByEventClass:
        // Without an event nothing is searched and no message appears; the focus goes back to the
        // class list.
        if (eventCode() <= 0)
            break;
        // The narrowest search the criteria allow is run: bib 12 with a class looks up one rider,
        // a class without a bib scans the class, and no class scans the event. The bib must be
        // positive as a 16-bit number; 40000 becomes -25536, and the class is scanned.
        if (classCode() > 0 && std::int16_t(bibValue()) > 0)
            SearchByBib();
        else if (classCode() > 0)
            SearchByClass();
        else
            SearchByEvent();
        break;
    default:
        // The text is more than a label: SearchByName compares it to choose the match mode and
        // also puts it into its message titles.
        SearchByName(optName[0]->isChecked() ? QStringLiteral("先頭から一致")
                                             : QStringLiteral("部分一致"));
        break;
    }
    if (lstData->count() > 0) {
        lstData->setFocus();
        // Selecting the first row goes through lstData_Click to the host, which loads that rider
        // and shows a counter made from the row and the hit count. The searches must therefore
        // have set the hit count by now.
        lstData->setCurrentRow(0);
    } else {
        giveFocusBack();
    }
}

void fomKensaku::giveFocusBack()
{
    // The control chosen must belong to the current search type, because its focus event sets
    // searchType_ again.
    if (searchType_ == ByLicence)
        txtRiderDt[LicenceBox]->setFocus();
    else if (searchType_ == ByEventClass)
        LIST1->setFocus();
    else
        txtRiderDt[NameBox]->setFocus();
}

void fomKensaku::listHit(const QString &name, std::int16_t recordNo)
{
    // Adding to both lists together keeps their row numbers equal, which selectHit() needs to find
    // the same rider.
    host.addHit(name, recordNo);
    auto *item = new QListWidgetItem(name, lstData);
    item->setData(Qt::UserRole, int(recordNo));
}

void fomKensaku::listLoadedRider(std::int16_t recordNo)
{
    // The rider is loaded at once; the line shows the name the card then holds.
    if (!host.loadRider(recordNo))
        return; // the operator was told why
    // The load has to come first, since cardName() reads the name off the card. When it fails no
    // line is added, so RunSearch gives the focus back.
    host.setHitCount(1);
    listHit(host.cardName(), recordNo);
}

void fomKensaku::noHit(const QString &text, const QString &title)
{
    platform::msgBox(text, platform::MsgButtons::Ok, platform::MsgIcon::Question, title, 1, this);
}

void fomKensaku::SearchByLicence()
{
    colors::setFore(txtRiderDt[LicenceBox], 0);
    const QString text = txtRiderDt[LicenceBox]->text().trimmed();
    if (rules::textValue(text) < 1) {
        platform::msgBox(QStringLiteral("ライセンス番号が未入力です。"), platform::MsgButtons::Ok,
                         platform::MsgIcon::None, kTitleLicence, 1, this);
        return;
    }
    // The string_view below points into these bytes without copying them, so they must live until
    // the lookup has returned.
    const QByteArray digits = text.toLatin1();
    const std::int16_t r = host.indexedRecord([&digits](const WorkStore &store) {
        return search::findByLicence(
            store.licenceIndex(), std::string_view(digits.constData(), std::size_t(digits.size())));
    });
    if (r > 0)
        listLoadedRider(r);
    else
        noHit(QStringLiteral("指定ライセンスの該当者はいません。"), kTitleLicence);
}

void fomKensaku::SearchByBib()
{
    const QByteArray bib = txtRiderDt[BibBox]->text().toLatin1();
    const std::int32_t event = eventCode();
    const std::int32_t cls = classCode();
    const std::int16_t r = host.indexedRecord([&bib, event, cls](const WorkStore &store) {
        return search::findByBib(store.classIndex(), event, cls,
                                 std::string_view(bib.constData(), std::size_t(bib.size())));
    });
    if (r != 0)
        listLoadedRider(r);
    else
        noHit(kNoHit, QStringLiteral("Vek98 検索 （種目、ｸﾗｽ、ｾﾞｯｹﾝ）"));
}

QString fomKensaku::riderFile() const
{
    // The store object is made only to derive the path and is gone when this returns.
    return WorkStore(host.state().ProgramFolder.chopped(1)).riderFile();
}

void fomKensaku::listScan(const search::ScanResult &found, const QString &title)
{
    // After a failed scan nothing is listed, and the hit count stays at the 0 set by
    // startSearch().
    if (!found.ok) {
        platform::msgBox(QStringLiteral("検索できません。\r") + found.error,
                         platform::MsgButtons::Ok, platform::MsgIcon::Exclamation, title, 1, this);
        return;
    }
    for (const search::Hit &h : found.hits)
        listHit(h.name, h.recordNo);
    host.setHitCount(int(found.hits.size()));
    if (found.hits.empty())
        noHit(kNoHit, title);
}

void fomKensaku::SearchByClass()
{
    listScan(search::scanByClass(riderFile(), host.state().RcodEnd, eventCode(), classCode()),
             QStringLiteral("Vek98 検索 （種目、ｸﾗｽ）"));
}

void fomKensaku::SearchByEvent()
{
    listScan(search::scanByEvent(riderFile(), host.state().RcodEnd, eventCode()),
             QStringLiteral("Vek98 検索 （種目）"));
}

void fomKensaku::SearchByName(const QString &Mode)
{
    const QString term = txtRiderDt[NameBox]->text();
    // The name is taken as typed, without the trimming the licence gets, so a single space counts
    // as a search term.
    if (term.isEmpty()) {
        noHit(QStringLiteral("指定条件が未入力です。"), QStringLiteral("Vek98 検索 （氏名）"));
        return;
    }
    const std::int16_t end = host.state().RcodEnd;
    // With an end of 1 or less the range starting at 1 would have no steps to show, so the bar
    // stays hidden.
    if (end > 1) {
        ProgressBar1->setRange(1, end);
        ProgressBar1->show();
        // The bar covers 2040 to 2190 twips and the hit list begins at 2070. The list was created
        // later and lies on top, so the bar must be raised to be seen in full.
        ProgressBar1->raise();
    }
    const search::NameMode mode = Mode == QStringLiteral("先頭から一致")
                                      ? search::NameMode::FromStart
                                      : search::NameMode::Anywhere;
    const search::ScanResult found = search::scanByName(
        riderFile(), end, term, mode, [this](int j) { ProgressBar1->setValue(j); });
    // Hidden before the results are listed, because listScan may open a message box and wait
    // there.
    ProgressBar1->hide();
    listScan(found, QStringLiteral("Vek98 検索 （氏名･･･") + Mode + QStringLiteral("）"));
}

void fomKensaku::lstData_Click()
{
    // A selection change can also mean that nothing is selected any more; only a current row that
    // is selected goes to the host.
    const int row = lstData->currentRow();
    if (row >= 0 && lstData->item(row)->isSelected())
        host.selectHit(row);
}

} // namespace entry
