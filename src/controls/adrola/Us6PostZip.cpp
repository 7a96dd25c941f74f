/*
 * Combines two entry boxes, four search buttons and a result grid into one postal lookup frame. A
 * button click or a host call to Search opens the dictionary if needed and goes through RunSearch,
 * whose sink writes rows into the grid; entering or clicking a row then copies it into the result
 * values. The dictionary folder and the pending composition are shared by the controls of a
 * thread, so one instance can change what another finds. Children are placed from twip rectangles
 * scaled by the font size, after which LayoutChildren stretches the address box and grid to the
 * frame.
 */
#include "Us6PostZip.h"

#include "PostModule.h"
#include "fomDicFolder.h"
#include "platform/FieldValidator.h"
#include "platform/KeyCodes.h"
#include "platform/MsgBox.h"
#include "platform/OleColor.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <cmath>

namespace adrola {

using platform::pixelsToTwips;
using platform::twipsToPixels;

namespace {

// Colours of the search buttons: the one pressed last, the others.
constexpr quint32 kPressedColor = 0x00C0C0FFu;
constexpr quint32 kButtonFace = platform::kSysButtonFace;
// Message frame states.
constexpr quint32 kOverLimitColor = 0x80C0FFu;
constexpr quint32 kNormalColor = 0xFFFF00u;

constexpr short kKeyReturn = 13, kKeyDown = 40;

const QString kNotListedPhrase = QStringLiteral("（以下に掲載がない場合）");
// The character after the semicolon stands in unfilled places; cmdSer_Click looks for it to cut
// the text after the last typed digit.
const QString kPostMask = QStringLiteral("000-0000;_");

// Rectangles of the children as designed for a 9-point font (twips).
struct Rect
{
    double left, top, width, height;
};
constexpr Rect kLabel1{75, 180, 360, 180};
constexpr Rect kPostNoBox{465, 120, 1095, 315};
constexpr Rect kLabel2{1740, 195, 360, 180};
constexpr Rect kAddressBox{2145, 120, 2985, 315};
constexpr Rect kDicLabel{150, 615, 180, 150};
// The index is the search mode, not the place on the form: the postal-code button (1) stands at
// 450, left of the address button (0) at 2145.
constexpr Rect kButtons[4] = {
    {2145, 525, 1125, 345}, {450, 525, 1110, 345}, {3420, 525, 930, 345}, {4395, 525, 735, 345}};
constexpr Rect kCheckBox{1890, 600, 210, 225};
constexpr Rect kGrid{60, 960, 5070, 1935};
constexpr Rect kMsgFrame{1485, 1605, 2085, 285};
constexpr Rect kMsgLabel{75, 60, 1935, 180};
constexpr double kPanelWidth = 5235, kPanelHeight = 2970;
// Places and column widths scale by the font size over this value: at 12 points the factor is 12 /
// 9, so the 2055 twips of the district column become 2740.
constexpr double kDesignPoints = 9;
// Room left and right of the message caption inside its frame.
constexpr double kMsgMargin = 20;

// Twips at the design font. The first four add up to 5040 of the grid's 5070, so the company
// column lies beyond the designed width.
const short kDefaultWidths[5] = {900, 855, 1230, 2055, 3195};
const char *const kWidthNames[5] = {"PostWidth", "KenWidth", "CityWidth", "BantiWidth",
                                    "ComPanyWidth"};

struct HelpText
{
    const char *member;
    const char16_t *text;
};
const HelpText kHelp[] = {
    {"DicPath", u"郵便番号辞書のあるパスを設定します。"},
    {"PostWidth", u"郵便番号の表示幅を設定します。値の取得も可能です。"},
    {"KenWidth", u"都道府県の表示幅を設定します。値の取得も可能です。"},
    {"CityWidth", u"市区郡の表示幅を設定します。値の取得も可能です。"},
    {"BantiWidth", u"地区名の表示幅を設定します。値の取得も可能です。"},
    {"ComPanyWidth", u"事業所名の表示幅を設定します。値の取得も可能です。"},
    {"BorderStyle", u"境界線に外枠を設定します。"},
    {"FontSize", u"文字サイズを設定します。値の取得も可"},
    {"AddRess", u"検索する住所を設定します。"},
    {"GetPostNo", u"郵便番号を取得します。"},
    {"GetKenName", u"都道府県名を取得します。"},
    {"GetCityName", u"市区郡名を取得します。"},
    {"GetCompanyName", u"事業所名を取得します。"},
    {"GetModAddress", u"検索で入力した住所の文字列から適合から除外した文字列を取得します。"},
    {"HitCount", u"検索にヒットした件数を取得します。"},
    {"NotCompany", u"個別事業所を住所での検索から、除外するかを設定します。値の取得も可能です。（除"
                   u"外=１）"},
};

QFont japaneseFont(bool fixedPitch)
{
    QFont f;
    if (fixedPitch)
        f.setFamilies({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"),
                       QStringLiteral("IPAGothic"), f.family()});
    else
        f.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                       QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"), f.family()});
    f.setPointSizeF(kDesignPoints);
    return f;
}

void setFontPoints(QWidget *w, double points)
{
    QFont f = w->font();
    f.setPointSizeF(std::max(points, 1.0));
    w->setFont(f);
}

void setBackColor(QWidget *w, quint32 color, QPalette::ColorRole role = QPalette::Button)
{
    // The role has to be the one the widget paints its background with: Button for the push
    // buttons, Window for the message frame.
    QPalette p = w->palette();
    p.setColor(role, platform::oleColor(color));
    w->setPalette(p);
}

// The size a label needs for its text.
QSize textSize(const QLabel *l)
{
    // Measured inside a rectangle far larger than a caption, so that nothing is wrapped or cut by
    // the label's present size.
    const QSize box =
        l->fontMetrics()
            .boundingRect(QRect(0, 0, 1 << 20, 1 << 20), int(l->alignment()), l->text())
            .size();
    return box.expandedTo(l->sizeHint());
}

short roundShort(double v)
{
    return short(std::lround(v));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Children

AddressBox::AddressBox(Us6PostZip *owner, QWidget *parent) : QLineEdit(parent), owner_(owner)
{
    setObjectName(QStringLiteral("txtAdress"));
    new platform::LengthValidator(this, 0); // an address is one line: a pasted line end dropped
}

void AddressBox::inputMethodEvent(QInputMethodEvent *e)
{
    QLineEdit::inputMethodEvent(e);
    // Must be worked out before composition_ is overwritten: a start is the change from no
    // composition to some. A confirmation arrives with an empty preedit and a commit string, so
    // the capture below empties the pending copy, the text being in the box already.
    const bool starting = composition_.isEmpty() && !e->preeditString().isEmpty();
    composition_ = e->preeditString();
    // The box drops its selection when a composition starts; the composition goes where the
    // selection was.
    if (starting && PostModule::hookedBox() == this)
        PostModule::SaveAddressSelection(this);
    // An update or a confirmation is read; an event with neither is the input method dropping
    // its composition, which leaves the copy pending.
    if (!composition_.isEmpty() || !e->commitString().isEmpty())
        PostModule::captureComposition(this, composition_);
}

// Enter and Down in a box go on to its search button without searching; Enter types nothing.
bool moveOnToButton(QKeyEvent *e, QPushButton *button)
{
    const short code = platform::keyCodeOfEvent(e);
    if (code != kKeyDown && code != kKeyReturn)
        return false;
    button->setFocus(Qt::TabFocusReason);
    e->accept();
    return true;
}

void AddressBox::keyPressEvent(QKeyEvent *e)
{
    if (!moveOnToButton(e, owner_->cmdSer[0]))
        QLineEdit::keyPressEvent(e);
}

void AddressBox::keyReleaseEvent(QKeyEvent *e)
{
    // The base class handles the key first, so the selection saved below is the one the key left
    // behind.
    QLineEdit::keyReleaseEvent(e);
    PostModule::captureComposition(this, composition_);
    PostModule::SaveAddressSelection(this);
}

void AddressBox::mousePressEvent(QMouseEvent *e)
{
    // The base class moves the caret to the click first; CommitCompositionOnClick reads that caret
    // and shifts it past inserted text.
    QLineEdit::mousePressEvent(e);
    PostModule::CommitCompositionOnClick(this, composition_);
}

void AddressBox::mouseReleaseEvent(QMouseEvent *e)
{
    QLineEdit::mouseReleaseEvent(e);
    PostModule::SaveAddressSelection(this);
}

void AddressBox::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    owner_->addressGotFocus();
}

void AddressBox::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    owner_->addressLostFocus();
}

PostNoBox::PostNoBox(Us6PostZip *owner, QWidget *parent) : QLineEdit(parent), owner_(owner)
{
    setObjectName(QStringLiteral("txtPostNo"));
    setInputMask(kPostMask);
    // A full-width digit as its digit, and a digit after the digits there, by every road.
    new platform::MaskedDigitsValidator(this, platform::MaskedDigitsValidator::Caret::AfterDigits);
}

QString PostNoBox::maskedText() const
{
    // Unfilled places and the hyphen are included: four typed digits read as 123-4___, where
    // clipText gives 1234.
    return platform::narrowDigits(displayText());
}

QString PostNoBox::clipText() const
{
    QString out;
    for (QChar c : platform::narrowDigits(displayText()))
        if (platform::isAsciiDigit(c))
            out += c;
    return out;
}

void PostNoBox::putText(const QString &text)
{
    // The box is emptied with the mask off, then the mask lays out the new text afresh: 1000001
    // shows as 100-0001.
    setInputMask(QString());
    clear();
    setInputMask(kPostMask);
    setText(text);
}

void PostNoBox::keyPressEvent(QKeyEvent *e)
{
    if (moveOnToButton(e, owner_->cmdSer[1]))
        return;
    QLineEdit::keyPressEvent(e);
}

PostGridView::PostGridView(Us6PostZip *owner, platform::Grid *grid, QWidget *parent)
    : platform::GridView(grid, parent), owner_(owner)
{
    setObjectName(QStringLiteral("grdView"));
}

void PostGridView::keyPressEvent(QKeyEvent *e)
{
    short code = platform::keyCodeOfEvent(e);
    short shift = platform::shiftOf(e->modifiers());
    // The handler gets the code by pointer. Setting it to 0 swallows the key, so neither the grid
    // nor KeyPress sees it; another value does not change the key the grid handles, since the
    // original event is passed on.
    emit owner_->KeyDown(&code, &shift);
    if (code == 0) {
        e->accept();
        return;
    }
    platform::GridView::keyPressEvent(e);
    const QString typed = e->text();
    // Enter is a control character and not printable, so it is admitted by name; Escape, Tab and
    // the like raise no KeyPress.
    if (!typed.isEmpty() && (typed.at(0).isPrint() || typed.at(0) == u'\r')) {
        short ascii = short(typed.at(0).unicode());
        emit owner_->KeyPress(&ascii);
    }
}

void PostGridView::keyReleaseEvent(QKeyEvent *e)
{
    short code = platform::keyCodeOfEvent(e);
    short shift = platform::shiftOf(e->modifiers());
    emit owner_->KeyUp(&code, &shift);
    platform::GridView::keyReleaseEvent(e);
}

void PostGridView::mousePressEvent(QMouseEvent *e)
{
    short button = platform::buttonOf(e->button());
    short shift = platform::shiftOf(e->modifiers());
    float x = float(pixelsToTwips(e->position().toPoint().x()));
    float y = float(pixelsToTwips(e->position().toPoint().y()));
    // Raised before the grid reacts, so the host still sees the old current row. The button is
    // tested after the call, so a handler that changes it also decides whether the copy menu
    // opens.
    emit owner_->MouseDown(&button, &shift, &x, &y);
    if (button == 2) {
        // A right press pops the copy menu up and leaves the current row as it is.
        owner_->gridRightPress();
        e->accept();
        return;
    }
    platform::GridView::mousePressEvent(e);
}

void PostGridView::mouseReleaseEvent(QMouseEvent *e)
{
    platform::GridView::mouseReleaseEvent(e);
    owner_->gridMouseUp(e);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *e)
{
    QLabel::mouseReleaseEvent(e);
    // A press that is dragged off the label and released outside does not count as a click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
}

// ---------------------------------------------------------------------------------------------
// Construction and lifetime

Us6PostZip::Us6PostZip(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Us6PostZip"));
    // The order of these steps matters. The border comes first because placeOf measures from
    // inside the frame; the children must exist before setUpGrid fills the grid and before a
    // resize reaches LayoutChildren.
    applyBorder();
    createChildren();
    createCopyMenu();
    setUpGrid();
    resize(twipsToPixels(kPanelWidth), twipsToPixels(kPanelHeight));
    // The folder is shared by the thread, so creating one more control puts the remembered setting
    // back in force for the others too.
    PostDic::DicFolder() = DicSetting::read();
    Timer1.setInterval(200);
    connect(&Timer1, &QTimer::timeout, this, &Us6PostZip::Timer1_Timer);
}

Us6PostZip::~Us6PostZip()
{
    Timer1.stop();
    // Another control of the thread may hold the hook by now, and its capture must go on.
    if (PostModule::hookedBox() == txtAdress)
        PostModule::UnhookAddressBox();
    releaseDictionary();
}

QString Us6PostZip::description(const QString &member)
{
    for (const auto &h : kHelp)
        if (member.compare(QLatin1String(h.member), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(h.text);
    return {};
}

void Us6PostZip::createChildren()
{
    setFont(japaneseFont(false));
    Label1 = new QLabel(QStringLiteral("番号"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtPostNo = new PostNoBox(this, this);
    txtPostNo->setFont(japaneseFont(true));
    Label2 = new QLabel(QStringLiteral("住所"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtAdress = new AddressBox(this, this);
    lblDic = new ClickLabel(QStringLiteral("▼"), this);
    lblDic->setObjectName(QStringLiteral("lblDic"));
    lblDic->setAlignment(Qt::AlignCenter);
    connect(lblDic, &ClickLabel::clicked, this, [this] { ChooseDictionary(); });

    const QString captions[4] = {QStringLiteral("住所で検索"), QStringLiteral("〒で検索"),
                                 QStringLiteral("含む住所"), QStringLiteral("事業所")};
    for (int i = 0; i < 4; ++i) {
        cmdSer[i] = new QPushButton(captions[i], this);
        cmdSer[i]->setObjectName(QStringLiteral("cmdSer_%1").arg(i));
        // In a dialog, an auto-default button would be pressed by Enter from another field; here
        // Enter is meant to move on to a button without searching.
        cmdSer[i]->setAutoDefault(false);
        // The button number becomes the search mode further on, so the order of the captions must
        // match SearchMode.
        connect(cmdSer[i], &QPushButton::clicked, this, [this, i] { cmdSer_Click(i); });
        setButtonColor(i, i == 0 ? kPressedColor : kButtonFace);
    }
    chkNotComPany = new QCheckBox(this);
    chkNotComPany->setObjectName(QStringLiteral("chkNotComPany"));
    // clicked is raised by the operator and not by setChecked, so setNotCompany can set the box
    // without coming back here.
    connect(chkNotComPany, &QCheckBox::clicked, this,
            [this](bool checked) { setNotCompany(checked ? 1 : 0); });

    // Two rows are the least the grid is given in this class: the heading and one data row, which
    // stays blank when nothing is listed.
    grid_ = new platform::Grid(2, 5, 1, 1, this);
    grdView = new PostGridView(this, grid_, this);
    // The fixed-pitch face: its half-width digits keep the postal code inside its column.
    // The longest town names narrow their characters instead of being cut.
    grdView->setFittedFont(japaneseFont(true));
    grdView->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(grdView, &platform::GridView::cellClicked, this, &Us6PostZip::gridClicked);
    connect(grdView, &platform::GridView::cellDoubleClicked, this, [this] { emit DblClick(); });
    connect(grdView, &platform::GridView::enterCell, this, &Us6PostZip::gridEnterCell);

    frmMsg = new QFrame(this);
    frmMsg->setObjectName(QStringLiteral("frmMsg"));
    frmMsg->setAutoFillBackground(true);
    lblMsg = new ClickLabel(QStringLiteral("　データを表示中です。"), frmMsg);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setAlignment(Qt::AlignCenter);
    connect(lblMsg, &ClickLabel::clicked, this, [this] { ShowHitMessage(false); });
    setBackColor(frmMsg, 0x00FFFF00u, QPalette::Window);

    // Places as designed; tab order as designed.
    // The two captions size themselves to their text.
    Label1->setGeometry(
        QRect(placeOf(kLabel1.left, kLabel1.top, 0, 0).topLeft(), textSize(Label1)));
    txtPostNo->setGeometry(
        placeOf(kPostNoBox.left, kPostNoBox.top, kPostNoBox.width, kPostNoBox.height));
    Label2->setGeometry(
        QRect(placeOf(kLabel2.left, kLabel2.top, 0, 0).topLeft(), textSize(Label2)));
    txtAdress->setGeometry(
        placeOf(kAddressBox.left, kAddressBox.top, kAddressBox.width, kAddressBox.height));
    placeDicLabel(1);
    for (int i = 0; i < 4; ++i)
        cmdSer[i]->setGeometry(
            placeOf(kButtons[i].left, kButtons[i].top, kButtons[i].width, kButtons[i].height));
    chkNotComPany->setGeometry(
        placeOf(kCheckBox.left, kCheckBox.top, kCheckBox.width, kCheckBox.height));
    grdView->setGeometry(placeOf(kGrid.left, kGrid.top, kGrid.width, kGrid.height));
    frmMsg->setGeometry(placeOf(kMsgFrame.left, kMsgFrame.top, kMsgFrame.width, kMsgFrame.height));
    lblMsg->setGeometry(QRect(twipsToPixels(kMsgLabel.left), twipsToPixels(kMsgLabel.top),
                              twipsToPixels(kMsgLabel.width), twipsToPixels(kMsgLabel.height)));
    // The company button and this box stay hidden until UserControl_Show knows whether the
    // dictionary holds business rows.
    chkNotComPany->hide();
    cmdSer[3]->hide();
    frmMsg->hide();
    QWidget *order[] = {txtAdress, cmdSer[1], cmdSer[0], txtPostNo, cmdSer[2], cmdSer[3]};
    // setTabOrder links pairs, so the chain has to be built in sequence: grid, address box,
    // postal-code button, address button, postal-code box, then the two remaining buttons.
    setTabOrder(grdView, order[0]);
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void Us6PostZip::createCopyMenu()
{
    CopyS = new QMenu(QStringLiteral("CopyS"), this);
    CopyS->setObjectName(QStringLiteral("CopyS"));
    // Entries 1 to 5 run against the grid's columns: entry i copies column 5 - i, so entry 1 is
    // the company name in column 4 and entry 5 the postal code in column 0. A changed order here
    // must be followed in PostCopy_Click and gridRightPress.
    const QString captions[6] = {QStringLiteral("(ｺﾋﾟｰ)選択行"), QStringLiteral("事業者名"),
                                 QStringLiteral("地区名"),       QStringLiteral("市区郡"),
                                 QStringLiteral("都道府県"),     QStringLiteral("郵便番号")};
    for (int i = 0; i < 6; ++i) {
        PostCopy[i] = CopyS->addAction(captions[i]);
        PostCopy[i]->setObjectName(QStringLiteral("PostCopy_%1").arg(i));
        connect(PostCopy[i], &QAction::triggered, this, [this, i] { PostCopy_Click(i); });
    }
}

void Us6PostZip::setUpGrid()
{
    const QString headings[5] = {QStringLiteral("〒"), QStringLiteral("都道府県"),
                                 QStringLiteral("市区郡"), QStringLiteral("地区名"),
                                 QStringLiteral("事業所名")};
    for (int c = 0; c < 5; ++c) {
        grid_->setTextMatrix(0, c, headings[c]);
        grid_->setColWidth(c, widths_[c]);
        grid_->setFixedAlignment(c, platform::AlignCenterCenter);
    }
    fitRowHeights(0, grid_->rows() - 1);
    selectFirstRow();
}

void Us6PostZip::showEvent(QShowEvent *e)
{
    QFrame::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored; the dictionary is not examined again for those.
    if (!e->spontaneous())
        UserControl_Show();
}

void Us6PostZip::UserControl_Show()
{
    if (designMode_) {
        showCompanySearch(true);
        lblDic->setToolTip(QString());
        chkNotComPany->setToolTip(QString());
        return;
    }
    if (!dicFileExists(PostDic::DicFolder())) {
        showCompanySearch(true);
    } else {
        try {
            openDictionary();
            table_ = std::make_unique<PostZipTable>(*database_);
            table_->setIndex(QStringLiteral("idxComPany"));
            // A strict seek past the empty text lands on the first record with a company name.
            // None found means that the dictionary has no business rows.
            const bool company = table_->seek(QString(), true);
            // Without business rows the exclusion is switched off along with the hiding, because
            // the operator could no longer clear the hidden check box.
            showCompanySearch(company);
            if (!company)
                setNotCompany(0);
        } catch (const DicError &) {
            // When the dictionary cannot tell, the company controls are shown, just as when no
            // file is found.
            showCompanySearch(true);
        }
    }
    lblDic->setToolTip(QStringLiteral("辞書の場所を選択"));
    chkNotComPany->setToolTip(QStringLiteral("住所で検索の時、事業所を除く"));
}

// ---------------------------------------------------------------------------------------------
// Dictionary

void Us6PostZip::releaseDictionary()
{
    // The cursor goes first: its query runs on the connection that database_ holds, and a Qt
    // connection must not be removed while queries on it are alive.
    table_.reset();
    database_.reset();
}

void Us6PostZip::openDictionary()
{
    // If the constructor below throws, database_ stays null, which is how Search, cmdSer_Click and
    // RunSearch tell that nothing is open.
    releaseDictionary();
    database_ = std::make_unique<DicDatabase>(dicFilePath(PostDic::DicFolder()));
}

void Us6PostZip::showCompanySearch(bool show)
{
    cmdSer[3]->setVisible(show);
    chkNotComPany->setVisible(show);
}

void Us6PostZip::setDicPath(const QString &folder)
{
    PostDic::HostDicFolder() = folder;
    // The host's folder counts just while no folder is known; one that was remembered or chosen
    // earlier wins. HostDicFolder has been updated either way.
    if (folder.isEmpty() || !PostDic::DicFolder().isEmpty() || !dicFileExists(folder))
        return;
    PostDic::DicFolder() = folder;
    try {
        openDictionary();
    } catch (const DicError &) {
        // The host learns of an unusable dictionary at its first search.
    }
}

bool Us6PostZip::ChooseDictionary(bool *chosen)
{
    // Closed whatever the operator does in the dialog; the steps below open the dictionary again,
    // also after a cancel.
    releaseDictionary();
    {
        fomDicFolder dialog;
        // Two answers leave this method. chosen tells whether the dialog was accepted; the return
        // value tells whether a dictionary could be opened afterwards, which can be true after a
        // cancel when the earlier folder still works.
        const bool accepted = dialog.exec() == QDialog::Accepted;
        if (chosen)
            *chosen = accepted;
    }
    if (!dicFileExists(PostDic::DicFolder())) {
        showCompanySearch(true);
        return false;
    }
    try {
        openDictionary();
        table_ = std::make_unique<PostZipTable>(*database_);
        table_->setIndex(QStringLiteral("idxComPany"));
        if (!table_->seek(QString(), true)) {
            showCompanySearch(false);
            setNotCompany(0);
        } else {
            showCompanySearch(true);
            setNotCompany(chkNotComPany->isChecked() ? 1 : 0);
        }
        return true;
    } catch (const DicError &) {
        showCompanySearch(true);
        return false;
    }
}

void Us6PostZip::reportNoDictionary()
{
    platform::msgBox(
        QStringLiteral("郵便番号辞書 PostZip1.Dic のあるフォルダーを\r\n選択して下さい。"),
        platform::MsgButtons::Ok, platform::MsgIcon::Critical, QStringLiteral("設定エラー"));
}

void Us6PostZip::askForDictionaryFolder()
{
    reportNoDictionary();
    // Unlike ChooseDictionary, this opens nothing, and the callers return right after it, so the
    // operator has to start the search again.
    fomDicFolder dialog;
    dialog.exec();
}

// ---------------------------------------------------------------------------------------------
// Searches

void Us6PostZip::Search(bool AddRess, bool Limit)
{
    if (!dicFileExists(PostDic::DicFolder())) {
        reportNoDictionary();
        ChooseDictionary();
        // Closed again so that the opening below works on the folder now in force and its failure
        // is handled in one place.
        releaseDictionary();
        if (PostDic::DicFolder().isEmpty())
            return;
    }
    if (!database_) {
        try {
            openDictionary();
        } catch (const DicError &) {
            askForDictionaryFolder();
            return;
        }
    }
    if (AddRess) {
        setButtonColor(0, kPressedColor);
        setButtonColor(1, kButtonFace);
        RunSearch(0, txtAdress->text(), Limit);
    } else {
        setButtonColor(0, kButtonFace);
        setButtonColor(1, kPressedColor);
        RunSearch(1, StripPostNoHyphen(txtPostNo->clipText()), Limit);
    }
}

void Us6PostZip::cmdSer_Click(int index)
{
    // A missing file is thrown on purpose, so that it takes the same way out as a file that cannot
    // be opened.
    try {
        if (!dicFileExists(PostDic::DicFolder()))
            throw DicError(QStringLiteral("no dictionary file"));
        if (!database_)
            openDictionary();
    } catch (const DicError &) {
        askForDictionaryFolder();
        return;
    }
    QString text = txtAdress->text();
    if (index == 1) {
        text = txtPostNo->maskedText();
        // Cuts at the first unfilled place: 123-4___ becomes 123-4, which the postal-code search
        // turns into 1234 and uses as a prefix. An empty box gives empty text, and RunSearch then
        // leaves the grid empty.
        const qsizetype prompt = text.indexOf(u'_');
        if (prompt >= 0)
            text.truncate(prompt);
    }
    highlightButton(index);
    // Modes 2 and 3 look for the text anywhere inside a field instead of walking an index from a
    // start position, so they get the wait cursor.
    const bool hourglass = index >= 2;
    if (hourglass)
        cmdSer[index]->setCursor(Qt::WaitCursor);
    frmMsg->hide();
    // The search runs on this thread and holds up the event loop, so the new button colours must
    // be painted now to be seen during it.
    for (QPushButton *b : cmdSer)
        b->repaint();
    RunSearch(quint8(index), text, false);
    if (hourglass)
        cmdSer[index]->unsetCursor();
    // Without a hit the focus stays where it is, ready for another try.
    if (hitCount_ != 0)
        grdView->setFocus(Qt::OtherFocusReason);
}

void Us6PostZip::RunSearch(quint8 mode, const QString &text, bool limit)
{
    // The old rows, count and result go before the first early return, so a blank text or a
    // failing search leaves nothing of the previous one.
    emptyGrid();
    hitCount_ = 0;
    result_.clear();
    if (trimBlanks(text).isEmpty()) {
        ShowHitMessage(false);
        return;
    }
    SearchInput input;
    input.mode = SearchMode(mode);
    input.text = text;
    input.limit = limit;
    input.notCompany = notCompany_ == 1;
    input.addressBoxText = txtAdress->text();
    // Called during runSearch for each listed row, numbered from 1, which is the grid row since
    // row 0 is the heading. The address and postal-code searches skip it when limit is set.
    input.sink = [this](int row, const PostRow &r) { writeRow(row, r); };
    // The text for a second run after a failure. Modes above 3 fall into runSearch's postal-code
    // branch, so they lose the hyphen as well: 123-4567 is repeated as 1234567.
    QString again = mode == 1 || mode > 3 ? StripPostNoHyphen(text) : text;
    try {
        if (!database_)
            throw DicError(QStringLiteral("no dictionary open"));
        filling_ = false;
        const SearchOutcome outcome = runSearch(*database_, table_, input);
        // Result and count are stored before endFill moves the selection, because TakeSelectedRow
        // does nothing while hitCount_ is 0.
        result_ = outcome.result;
        hitCount_ = outcome.hitCount;
        if (outcome.filled)
            endFill(outcome);
        return;
    } catch (const DicError &) {
        // The walk may fail after some rows were written, with redrawing off. The grid is emptied
        // before redrawing comes back on, so the partial list is not shown.
        filling_ = false;
        emptyGrid();
        selectFirstRow();
        grid_->setRedraw(true);
        hitCount_ = 0;
        result_.clear();
    }
    platform::msgBox(
        QStringLiteral(
            "郵便番号辞書が、使用できません。\r\n他の場所にある辞書を、選択して下さい。"),
        platform::MsgButtons::Ok, platform::MsgIcon::Critical, QStringLiteral("辞書選択"));
    // The search runs again on the dictionary the operator chose; closing the chooser without a
    // choice ends it (the same unusable dictionary would only fail again).
    bool chosen = false;
    if (ChooseDictionary(&chosen) && chosen)
        RunSearch(mode, again, limit);
}

void Us6PostZip::emptyGrid()
{
    // Cutting the grid to two rows keeps row 1, so its texts and the colour of a business row have
    // to be reset by hand.
    grid_->setRows(2);
    for (int c = 0; c < 5; ++c) {
        grid_->setTextMatrix(1, c, QString());
        grid_->setCellForeColor(1, c, 0);
    }
}

void Us6PostZip::beginFill()
{
    // Set before the current cell moves, so that gridEnterCell ignores the move.
    filling_ = true;
    progressShown_ = false;
    fillClock_.start();
    grid_->setRedraw(false);
    // The heading and 60 data rows. When row 60 arrives, rows 1 to 59 are already written and are
    // painted at once while the walk goes on.
    grid_->setRows(61);
    grid_->setCurrentCell(1, 0);
    grid_->setCellForeColor(1, 0, 0);
}

void Us6PostZip::writeRow(int row, const PostRow &r)
{
    // RunSearch clears filling_ beforehand, so the first row of a search starts the fill and a
    // search without rows does not start one.
    if (!filling_)
        beginFill();
    if (row == 60) {
        // The first rows become visible at once.
        selectFirstRow();
        grid_->setRedraw(true);
        grdView->repaint();
        grid_->setRedraw(false);
    } else if (grid_->rows() == row) {
        // Rows are added in blocks instead of singly: row 61 finds 61 rows and makes 161, row 161
        // makes 261. endFill cuts the surplus.
        grid_->setRows(row + 100);
    }
    // The leading blank is for display; TakeSelectedRow and PostCopy_Click trim it off again.
    grid_->setTextMatrix(row, 0, u' ' + formatPostNo(r.postNo));
    grid_->setTextMatrix(row, 1, r.kenName);
    grid_->setTextMatrix(row, 2, r.cityName);
    grid_->setTextMatrix(row, 3, r.bantiName + r.bantiName2);
    grid_->setTextMatrix(row, 4, r.companyName);
    if (!r.companyName.isEmpty())
        grid_->setCellForeColor(row, 0, 0x0000FF);
    // The frame appears after 600 ms, so quick searches do not flash it. It is painted directly
    // because the event loop is not running during the walk.
    if (!progressShown_ && fillClock_.elapsed() > 600) {
        progressShown_ = true;
        frmMsg->show();
        frmMsg->repaint();
    }
}

void Us6PostZip::endFill(const SearchOutcome &outcome)
{
    filling_ = false;
    // Drops the spare rows of the last block. With limit set no row was written, and the count
    // alone decides the size.
    grid_->setRows(std::max(outcome.gridRows, 2));
    fitRowHeights(1, grid_->rows() - 1);
    selectFirstRow();
    ShowHitMessage(outcome.overLimit);
    // Redrawing comes back after rows, heights and selection are final, so the half-finished
    // states are not painted.
    grid_->setRedraw(true);
    grdView->fitFontNow();
}

void Us6PostZip::selectFirstRow()
{
    // The selection runs over columns 1 to 4; column 0 is the fixed one and stays outside it.
    grid_->setCurrentCell(1, 1);
    grid_->setRowSel(1);
    grid_->setColSel(4);
}

void Us6PostZip::ShowHitMessage(bool overLimit)
{
    if (overLimit) {
        setBackColor(frmMsg, kOverLimitColor, QPalette::Window);
        lblMsg->setText(QStringLiteral(" 該当数が") + QString::number(kRowLimit) +
                        QStringLiteral("を超えています。"));
    } else {
        // The frame is hidden in this case, but colour and text are not wasted: writeRow shows
        // them when the next slow search brings the frame back.
        setBackColor(frmMsg, kNormalColor, QPalette::Window);
        lblMsg->setText(QStringLiteral("　只今、該当データを表示中です。"));
    }
    lblMsg->adjustSize();
    lblMsg->move(twipsToPixels(kMsgMargin), lblMsg->y());
    // The frame is the caption plus a margin of 20 twips on both sides, hence the doubled value.
    frmMsg->resize(lblMsg->width() + twipsToPixels(2 * kMsgMargin), frmMsg->height());
    frmMsg->setVisible(overLimit);
}

void Us6PostZip::setButtonColor(int index, quint32 color)
{
    buttonColors_[index] = color;
    setBackColor(cmdSer[index], color);
}

void Us6PostZip::highlightButton(int index)
{
    for (int i = 0; i < 4; ++i)
        setButtonColor(i, i == index ? kPressedColor : kButtonFace);
}

void Us6PostZip::fitRowHeights(int first, int last)
{
    // A row is as high as the grid font's line plus 4 pixels, but not lower than the grid's
    // default height.
    const int twips = std::max(platform::Grid::kDefaultRowHeight,
                               pixelsToTwips(QFontMetrics(grdView->font()).height() + 4));
    for (int r = first; r <= last && r < grid_->rows(); ++r)
        if (grid_->rowHeight(r) != twips)
            grid_->setRowHeight(r, twips);
}

void Us6PostZip::ListSetFocus()
{
    // The test is relative to this control, so a grid that is merely inside a control not yet
    // shown passes. A hidden or disabled grid could not take the focus, and the host gets error 5
    // instead.
    if (!grdView->isVisibleTo(this) || !grdView->isEnabled())
        throw AdrolaError(5, QStringLiteral("プロシージャの呼び出し、または引数が不正です。"));
    grdView->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------------------------
// Result selection

void Us6PostZip::TakeSelectedRow()
{
    const int r = grid_->row();
    // With no hits row 1 is a blank placeholder, and taking it would overwrite the result.
    // modAddress is not in the grid, so it keeps the value the search left.
    if (hitCount_ == 0)
        return;
    result_.postNo = trimBlanks(grid_->textMatrix(r, 0));
    result_.kenName = grid_->textMatrix(r, 1);
    result_.cityName = grid_->textMatrix(r, 2);
    result_.companyName = grid_->textMatrix(r, 4);
    const QString district = grid_->textMatrix(r, 3);
    // The column joins bantiName and bantiName2, and the part from the first blank and parenthesis
    // on is left out of the result: "A (1-5)" gives "A", while a text without that pair is taken
    // whole.
    const qsizetype cut = district.indexOf(QStringLiteral(" ("));
    result_.bantiName = cut < 0 ? district : district.left(cut);
    notCompany_ = chkNotComPany->isChecked() ? 1 : 0;
}

void Us6PostZip::gridClicked(int row, int col)
{
    // A click on the postal code (the fixed column) of a data row takes that row.
    if (col == 0 && row >= grid_->fixedRows())
        grid_->setCurrentCell(row, 1);
    TakeSelectedRow();
    emit Click();
}

void Us6PostZip::gridEnterCell()
{
    // The fill moves the current cell itself. Without this test the result would be overwritten
    // and the host notified in the middle of a search.
    if (filling_)
        return;
    TakeSelectedRow();
    emit EnterCell();
}

void Us6PostZip::gridMouseUp(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    const QPoint cell = grdView->cellAt(pos);
    // A release over the heading row sorts by the column under the pointer; the bounds keep out a
    // drag that ended outside the grid.
    if (pos.x() > 0 && pos.x() < grdView->width() && pos.y() > 0 && pos.y() < grdView->height() &&
        cell.y() == 0 && cell.x() >= 0) {
        grid_->setCol(cell.x());
        grid_->setColSel(cell.x());
        grid_->sortByColumn(cell.x(), platform::SortGenericAscending);
        // Sorting puts another record into row 1, so the row is set again and the result taken
        // from it.
        grid_->setRow(1);
        TakeSelectedRow();
    }
    // A drag across several rows is brought back to the current row, because result and copy menu
    // work on a single one; columns 1 to 4 are then selected again.
    if (grid_->rowSel() != grid_->row())
        grid_->setRowSel(grid_->row());
    grid_->setCol(1);
    grid_->setColSel(4);
    short button = platform::buttonOf(e->button());
    short shift = platform::shiftOf(e->modifiers());
    float x = float(pixelsToTwips(pos.x()));
    float y = float(pixelsToTwips(pos.y()));
    emit MouseUp(&button, &shift, &x, &y);
}

void Us6PostZip::gridRightPress()
{
    // Without hits there is nothing to copy. The company entry also needs a company name in the
    // current result, and so is switched off after the loop.
    for (QAction *a : PostCopy)
        a->setEnabled(hitCount_ != 0);
    if (result_.companyName.isEmpty())
        PostCopy[1]->setEnabled(false);
    CopyS->popup(QCursor::pos());
}

void Us6PostZip::PostCopy_Click(int index)
{
    const int r = grid_->row();
    auto cell = [this, r](int c) { return grid_->textMatrix(r, c); };
    QString text;
    if (index == 0)
        text = trimBlanks(cell(0)) + u' ' + cell(1) + cell(2) + cell(3) + u' ' + cell(4);
    else
        text = trimBlanks(cell(5 - index));
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

// ---------------------------------------------------------------------------------------------
// The two boxes

void Us6PostZip::addressGotFocus()
{
    // A pending composition has to go into the box before HookAddressBox below, which empties the
    // copy. Unhooking first keeps the insert from hooking the box again by itself.
    if (!PostModule::PendingComposition().isEmpty()) {
        PostModule::UnhookAddressBox();
        PostModule::InsertPendingComposition(txtAdress);
    }
    Timer1.start();
    PostModule::HookAddressBox(txtAdress);
}

void Us6PostZip::addressLostFocus()
{
    // Released before the insert, so InsertPendingComposition finds the box unhooked and leaves it
    // that way.
    if (PostModule::hookedBox() == txtAdress)
        PostModule::UnhookAddressBox();
    Timer1.stop();
    PostModule::InsertPendingComposition(txtAdress);
}

void Us6PostZip::Timer1_Timer()
{
    // Looks five times a second, while the address box has the focus, for another window having
    // become active. Windows are told apart by title, and no active window counts as an empty
    // title.
    QWidget *active = QApplication::activeWindow();
    const QString title = active ? active->windowTitle() : QString();
    if (window()->windowTitle() != title && !PostModule::PendingComposition().isEmpty())
        PostModule::InsertPendingComposition(txtAdress);
}

// ---------------------------------------------------------------------------------------------
// Properties

void Us6PostZip::setBorderStyle(uchar value)
{
    // 0 is no border and 1 a one-pixel box. Other values are ignored without a signal, and the old
    // style stays.
    if (value > 1)
        return;
    borderStyle_ = value;
    emit propertyChanged(QStringLiteral("BorderStyle"));
    applyBorder();
    // The border changes where the contents begin, so the children are placed anew.
    ApplyFontAndBorder();
}

void Us6PostZip::setFontSize(float points)
{
    // 2 and 72 are still accepted; a size outside leaves the old one in force without an error.
    if (points < 2 || points > 72)
        return;
    fontSize_ = points;
    emit propertyChanged(QStringLiteral("FontSize"));
    setFontPoints(txtAdress, points);
    ApplyFontAndBorder();
}

void Us6PostZip::setNotCompany(uchar value)
{
    notCompany_ = value;
    emit propertyChanged(QStringLiteral("NotComPany"));
    chkNotComPany->setChecked(value != 0);
}

void Us6PostZip::setAddRess(const QString &address)
{
    QString text = address;
    // Takes out the first occurrence of the phrase and keeps what stands around it:
    // "千代田区（以下に掲載がない場合）" becomes "千代田区".
    const qsizetype p = text.indexOf(kNotListedPhrase);
    if (p >= 0)
        text.remove(p, kNotListedPhrase.size());
    txtAdress->setText(text);
}

void Us6PostZip::setPostNo(const QString &postNo)
{
    txtPostNo->putText(postNo);
}

short Us6PostZip::columnWidth(int col) const
{
    // Undoes the scaling of setColumnWidth, so the host sees widths at the 9-point design: a
    // column set to 900 is 1200 wide at 12 points and is reported as 900 again.
    return roundShort(grid_->effectiveColWidth(col) / (fontSize_ / kDesignPoints));
}

void Us6PostZip::setColumnWidth(int col, short twips)
{
    // Stored unscaled, because ApplyFontAndBorder multiplies it by the factor of the font then in
    // use.
    widths_[col] = twips;
    emit propertyChanged(QLatin1String(kWidthNames[col]));
    grid_->setColWidth(col, roundShort(twips * fontSize_ / kDesignPoints));
}

void Us6PostZip::readProperties(const PropertyBag &bag)
{
    for (int c = 0; c < 5; ++c) {
        // The stored name of the last width is spelled unlike the one in kWidthNames.
        // writeProperties makes the same exception, and the two must stay alike for saved widths
        // to be found.
        const char *name = c == 4 ? "CompanyWidth" : kWidthNames[c];
        widths_[c] = short(bag.read(QLatin1String(name), kDefaultWidths[c]).toInt());
    }
    notCompany_ = uchar(bag.read(QStringLiteral("NotCompany"), 0).toUInt());
    fontSize_ = bag.read(QStringLiteral("FontSize"), 9.0f).toFloat();
    borderStyle_ = uchar(bag.read(QStringLiteral("BorderStyle"), 1).toUInt());
    // The fields above are set directly, without propertyChanged, and take effect together here.
    ApplyFontAndBorder();
}

void Us6PostZip::writeProperties(PropertyBag &bag) const
{
    // The third argument is the default; it has to match the one readProperties falls back on.
    bag.write(QStringLiteral("FontSize"), fontSize_, 9.0f);
    bag.write(QStringLiteral("BorderStyle"), int(borderStyle_), 1);
    for (int c = 0; c < 5; ++c) {
        const char *name = c == 4 ? "CompanyWidth" : kWidthNames[c];
        bag.write(QLatin1String(name), int(widths_[c]), int(kDefaultWidths[c]));
    }
    bag.write(QStringLiteral("NotComPany"), int(notCompany_), 0);
}

// ---------------------------------------------------------------------------------------------
// Layout

QRect Us6PostZip::placeOf(double left, double top, double width, double height) const
{
    // Designed places count from the inside of the border, so they shift with it when the border
    // is switched.
    const QPoint origin = contentsRect().topLeft();
    return QRect(origin.x() + twipsToPixels(left), origin.y() + twipsToPixels(top),
                 twipsToPixels(width), twipsToPixels(height));
}

void Us6PostZip::placeDicLabel(double r)
{
    // As designed, but as high as its font's line (centred on the designed place), so the mark
    // is not cut.
    QRect place =
        placeOf(kDicLabel.left * r, kDicLabel.top * r, kDicLabel.width * r, kDicLabel.height * r);
    const int line = textSize(lblDic).height();
    // The missing height is split above and below, the odd pixel going below: a line of 15 in a
    // place of 10 moves the top up by 2 and the bottom down by 3.
    if (line > place.height())
        place.adjust(0, -(line - place.height()) / 2, 0,
                     line - place.height() - (line - place.height()) / 2);
    lblDic->setGeometry(place);
}

double Us6PostZip::widthTwips(const QWidget *w) const
{
    return pixelsToTwips(w->width());
}

void Us6PostZip::applyBorder()
{
    if (borderStyle_ == 1) {
        setFrameShape(QFrame::Box);
        setFrameShadow(QFrame::Plain);
        setLineWidth(1);
    } else {
        setFrameShape(QFrame::NoFrame);
    }
}

void Us6PostZip::ApplyFontAndBorder()
{
    // Comes first, since the places below are measured from the inside of the border.
    applyBorder();
    QWidget *sized[] = {Label1,    Label2,    lblMsg,    txtPostNo, txtAdress, cmdSer[0],
                        cmdSer[1], cmdSer[2], cmdSer[3], lblDic,    grdView};
    for (QWidget *w : sized)
        setFontPoints(w, fontSize_);
    // Read back from the font just set, which setFontPoints keeps at 1 point or more, so the
    // places match the text as shown.
    double r = txtAdress->font().pointSizeF() / kDesignPoints;

    auto place = [&](QWidget *w, const Rect &d) {
        w->setGeometry(placeOf(d.left * r, d.top * r, d.width * r, d.height * r));
    };
    auto moveTo = [&](QWidget *w, const Rect &d) {
        w->move(placeOf(d.left * r, d.top * r, 0, 0).topLeft());
    };
    // The captions must have their final size before the check box is placed, because its position
    // depends on the width of Label2.
    for (QLabel *l : {Label1, Label2})
        l->resize(textSize(l));
    moveTo(Label1, kLabel1);
    moveTo(Label2, kLabel2);

    lblMsg->adjustSize();
    moveTo(frmMsg, kMsgFrame);
    frmMsg->resize(lblMsg->width() + twipsToPixels(2 * kMsgMargin),
                   lblMsg->height() + twipsToPixels(60 * r));
    lblMsg->move(twipsToPixels(kMsgMargin), twipsToPixels(35 * r));

    place(txtPostNo, kPostNoBox);
    place(txtAdress, kAddressBox);

    const int checkHeight = twipsToPixels(kCheckBox.height * r);
    // Lines up the right edge of the check box with that of Label2; its own width is kept, while
    // its height scales.
    const double checkLeft = kLabel2.left * r + widthTwips(Label2) - widthTwips(chkNotComPany);
    // Centred on the button row: at 9 points that is 525 + (345 - 225) / 2 = 585 twips, apart from
    // pixel rounding.
    const double checkTop =
        kButtons[0].top * r + (kButtons[0].height * r - pixelsToTwips(checkHeight)) / 2;
    chkNotComPany->setGeometry(
        placeOf(checkLeft, checkTop, widthTwips(chkNotComPany), 0).adjusted(0, 0, 0, checkHeight));

    for (int i = 0; i < 4; ++i)
        place(cmdSer[i], kButtons[i]);
    placeDicLabel(r);
    // The grid is just moved here; its size comes from LayoutChildren at the end.
    moveTo(grdView, kGrid);

    // Bold characters are wider, so the columns get a fifth more room. This has to follow the
    // placing above, which must use the plain factor.
    if (grdView->font().bold())
        r *= 1.2;
    for (int c = 0; c < 5; ++c)
        grid_->setColWidth(c, int(std::lround(widths_[c] * r)));
    fitRowHeights(0, grid_->rows() - 1);

    chkNotComPany->setChecked(notCompany_ != 0);
    // Has to come last: it works out the sizes from the places the address box and the grid have
    // been given.
    LayoutChildren();
}

void Us6PostZip::LayoutChildren()
{
    const double w = pixelsToTwips(contentsRect().width());
    const double h = pixelsToTwips(contentsRect().height());
    const QPoint origin = contentsRect().topLeft();
    const double addressLeft = pixelsToTwips(txtAdress->x() - origin.x());
    const double gridLeft = pixelsToTwips(grdView->x() - origin.x());
    const double gridTop = pixelsToTwips(grdView->y() - origin.y());
    // Stretches the box to the right edge less 1.2 times the grid's left margin: with 5235 twips
    // inside, a left of 2145 and a margin of 60 the width is 3018. With 400 twips or less to the
    // right of its left edge the old width stays, so it cannot become negative.
    if (addressLeft + 400 < w)
        txtAdress->resize(twipsToPixels(w - addressLeft - 1.2 * gridLeft), txtAdress->height());
    // Ends the grid at the right edge of the address box, which is why the box is sized first.
    if (gridLeft + 400 < w)
        grdView->resize(txtAdress->x() + txtAdress->width() - grdView->x(), grdView->height());
    // Leaves 80 twips below the grid: a height of 2970 and a top of 960 give 1930. In a frame too
    // low for 800 twips of grid the height is left alone.
    if (gridTop + 800 < h)
        grdView->resize(grdView->width(), twipsToPixels(h - gridTop - 80));
}

void Us6PostZip::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    LayoutChildren();
}

} // namespace adrola
