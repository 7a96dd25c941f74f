/*
 * Builds the rider card's widgets in one frame and carries a rider record into them and back out.
 * The constructor makes the columns, the pop-up class list and the tab path, and textBox, comboBox
 * and dateBox hook up the signals of what they make or leave them to the column that asks.
 * Operator changes set CardEdited to -1 in the shared state and, while a card is held, turn the
 * field red; values set by the program normally do neither. To store a card, readDates has to
 * succeed before fillRecord is called, since its dates are passed on. The class and bib of the
 * entry lines are not moved here but by ClassEntries.
 */
#include "entry/card/EntryCard.h"

#include "entry/card/CardColors.h"
#include "entry/card/CardRegister.h"
#include "entry/shared/ByteLimitFilter.h"
#include "entry/shared/DesignLayout.h"
#include "entry/shared/VekManRules.h"
#include "entry/store/mdlVek98.h"

#include "common/EventFile.h"
#include "controls/wakoyo/Us6NenGow.h"
#include "platform/FieldValidator.h"
#include "platform/Grid.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <algorithm>

namespace entry {

using layout::cardFont;
using layout::fixedFont;
using layout::place;

namespace {

// The class pop-up list draws its items with one tab stop, given in dialog template units.
class TabStopDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Set by setClassListTabStop, which also asks for the repaint that makes a new value visible.
    std::int32_t stopUnits = 0;

    // Draws in two passes: the style paints the row's background and selection with the text
    // emptied, then the text is drawn here, because the style's own text drawing takes no tab
    // stop.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // The text has to be copied before the next line empties it, or the second pass would have
        // nothing to draw.
        const QString text = opt.text;
        opt.text.clear();
        QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        const QFontMetricsF fm(opt.font);
        QTextOption to(Qt::AlignLeft | Qt::AlignVCenter);
        // The stop is worked out from the average character width of the row's own font, so it
        // moves along when the list's font is scaled.
        to.setTabStopDistance(mdlVek98::tabStopPixels(stopUnits, fm.averageCharWidth()));
        // The view uses one painter for its rows; without save and restore this row's font and pen
        // would carry over to the next.
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(
            opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(QRectF(opt.rect).adjusted(2, 0, -2, 0), text, to);
        painter->restore();
    }
};

// The card's text fields and the record fields they are stored in; the name comes before its
// reading, since a new name trims the reading field.
struct CardTextField
{
    // Position in txtRiderDt, one of the field constants.
    int index;
    QString common::RiderRecord::*field;
};
// Read by both showRecord and fillRecord, so a row added here is shown and stored alike. The class
// and bib fields are left out because a rider can have several entry lines, which ClassEntries
// handles.
const CardTextField kCardTextFields[] = {
    {field::Licence, &common::RiderRecord::LicenceNo},
    {field::Prefecture, &common::RiderRecord::Prefecture},
    {field::RiderName, &common::RiderRecord::RiderName},
    {field::Reading, &common::RiderRecord::NameReading},
    {field::Address1, &common::RiderRecord::Address1},
    {field::Address2, &common::RiderRecord::Address2},
    {field::Phone, &common::RiderRecord::Phone},
    {field::Club, &common::RiderRecord::Club},
    {field::EmergencyPhone, &common::RiderRecord::EmergencyPhone},
    {field::EntryFee, &common::RiderRecord::EntryFee},
    {field::Remarks, &common::RiderRecord::Remarks},
    {field::Assistant, &common::RiderRecord::AssistantName},
};

// The part of the card that an era date box gives for a record date.
QString dateOfBox(wakoyo::Us6NenGow *box)
{
    return card::recordDate(box->YyMmDd(), rules::textValue(box->Months().toString()),
                            rules::textValue(box->Days().toString()));
}

// The postal box as stored: the code with its hyphen, or nothing while no digit was typed. A
// full-width digit (in a record another program wrote) is stored as its digit 0-9.
QString postalText(const QLineEdit *box)
{
    // displayText keeps the mask's blanks and hyphen, so an untouched box gives "   -    " and not
    // an empty string; that is why a digit is looked for. A code of three digits, 123, is returned
    // as "123-" followed by four blanks.
    const QString shown = platform::narrowDigits(box->displayText());
    for (const QChar c : shown)
        if (platform::isAsciiDigit(c))
            return shown;
    return QString();
}

// In a Qt mask 0 stands for a digit that may be missing, so an empty or half-typed code does not
// block the box. The character after the semicolon, a space, fills the open places.
const QString kPostalMask = QStringLiteral("000-0000; ");

// The width of a machine field of the rider record.
constexpr int kMachineBytes = 12;

// The left edge of the fields of the card's left column.
constexpr double kFieldsLeft = 1860;

} // namespace

// The state is held by reference and must outlive the card. The build order matters: the class
// list comes after both columns so that it is stacked above the label it overlaps when opened, and
// the tab path needs the widgets of both columns to exist.
EntryCard::EntryCard(QWidget *parent, VekState &state) : QObject(parent->window()), st(state)
{
    setObjectName(QStringLiteral("EntryCard"));
    Frame1 = new QFrame(parent);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    place(Frame1, 1420, 0, 11865, 7320);
    buildLeftColumn();
    buildRightColumn();
    buildFootnote();
    buildClassList();
    // Receives captured readings.
    txtDummy = new QLineEdit(parent->window());
    txtDummy->setObjectName(QStringLiteral("txtDummy"));
    txtDummy->setVisible(false);
    setCardTabOrder();
    ProgressBar1 = new QProgressBar(Frame1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    // Measured up from the frame's bottom edge, so the frame must have been placed before. The bar
    // starts 300 twips above the edge and is 230 high, which leaves 70 beneath it.
    ProgressBar1->setGeometry(platform::twipsToPixels(120),
                              Frame1->height() - platform::twipsToPixels(300),
                              platform::twipsToPixels(5000), platform::twipsToPixels(230));
    ProgressBar1->hide();
}

// Makes text field i and enters it in txtRiderDt and limitFilters_ under the same index, which
// fieldIndex and applyFieldLimits rely on. The caller gets the box back for settings of its own.
QLineEdit *EntryCard::textBox(int i, double left, double top, double width)
{
    auto *e = new QLineEdit(Frame1);
    e->setObjectName(QStringLiteral("txtRiderDt%1").arg(i));
    e->setFont(cardFont(9.75));
    layout::setDesignFont(e, 9.75, true);
    place(e, left, top, width, 285);
    txtRiderDt[std::size_t(i)] = e;
    auto *f = new ByteLimitFilter(e, kFieldByteLimits[std::size_t(i)], false);
    e->removeEventFilter(f); // the card keyboard calls it
    // Kept so that applyFieldLimits can replace the starting limit later.
    limitFilters_[std::size_t(i)] = f;
    // Whatever road text comes by, the field keeps the rule its typing keeps: digits in the
    // licence and the bib, none of the operator's own in the class (picked from its list), and
    // code page 932 elsewhere (the filter's own gate), all within the field's byte limit.
    if (i == field::Licence || i == field::Bib) {
        // A QLineEdit has one validator and does not delete the one it replaces, so the one
        // already there is deleted first. The byte limit is asked of the filter at each use, so a
        // limit set later holds here too.
        delete e->validator();
        (new platform::DigitsValidator(e, 0))->setByteLimit([f] { return int(f->limit()); });
    } else if (i == field::ClassName) {
        delete e->validator();
        new platform::ProgramOnlyValidator(e);
    } else if (i == field::EntryFee) {
        // The fee is read as the number it begins with (the entry list's fee and its sum).
        platform::FieldValidator::of(e)->setNumberCharacters(
            QLatin1String(platform::kNumberCharacters));
    } else if (i == field::Phone || i == field::EmergencyPhone) {
        // A phone number holds what its keys give, the input method's full-width form of them
        // too (its digits, "ー" for the minus key).
        platform::FieldValidator::of(e)->setNumberCharacters(QStringLiteral("0123456789+-() "));
    }
    // textChanged, unlike textEdited, is also sent for setText and clear, so the reading follows
    // the name when the program fills or empties the card as well.
    connect(e, &QLineEdit::textChanged, this, [this, i] { txtRiderDt_Change(i); });
    // Every change the operator makes, by any road, is an edit; the program's own is none.
    connect(e, &QLineEdit::textEdited, this, [this, e] { markEdited(e); });
    return e;
}

QComboBox *EntryCard::comboBox(const QString &name, double left, double top, double width,
                               bool editable)
{
    auto *c = new QComboBox(Frame1);
    c->setObjectName(name);
    c->setEditable(editable);
    c->setFont(cardFont(9.75));
    layout::setDesignFont(c, 9.75);
    place(c, left, top, width, 300);
    layout::setHeightFollowsFont(c);
    return c;
}

// Required items get a dark red ground and the others dark blue, both with grey text. In the right
// column a label from 6405 with its 915 twips ends exactly at 7320, where the fields begin.
QLabel *EntryCard::cardLabel(const QString &text, double left, double top, bool required,
                             double height, double pointSize)
{
    auto *l = new QLabel(text, Frame1);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, required ? QColor(0x80, 0, 0) : QColor(0, 0, 0x80));
    p.setColor(QPalette::WindowText, QColor(0xC0, 0xC0, 0xC0));
    l->setPalette(p);
    l->setFont(cardFont(pointSize));
    layout::setDesignFont(l, pointSize);
    // A label ends where the fields of its column begin (915 from 950 would reach 5 twips into
    // them).
    place(l, left, top, left < kFieldsLeft ? std::min(915.0, kFieldsLeft - left) : 915.0, height);
    // The label takes the first free slot, so the order of the slots is the order of the cardLabel
    // calls. With no slot free it is still shown, as a child of the frame, but not recorded.
    for (auto &slot : Label1)
        if (!slot) {
            slot = l;
            break;
        }
    return l;
}

// Makes date box i without placing it; buildLeftColumn does that. The box reports a change whoever
// made it, so DateEditKey is used to tell the operator's changes from the program's.
wakoyo::Us6NenGow *EntryCard::dateBox(int i)
{
    auto *box = new wakoyo::Us6NenGow(Frame1);
    box->setObjectName(QStringLiteral("txtNenGetu%1").arg(i));
    box->setFont(cardFont(9.75));
    layout::setDesignFont(box, 9.75);
    txtNenGetu[std::size_t(i)] = box;
    connect(box, &wakoyo::Us6NenGow::MouseDown, this,
            [this, box](short *, short *, float *, float *) {
                // A press on a filled box, unless it is in its UsYear state, lets the next Change
                // count as an edit. Releasing the button or a key without a change takes that
                // back.
                if (!box->YyMmDd().isEmpty() && !box->UsYear())
                    DateEditKey = 1;
            });
    connect(box, &wakoyo::Us6NenGow::KeyUp, this, [this](short *, short *) { DateEditKey = 0; });
    connect(box, &wakoyo::Us6NenGow::MouseUp, this,
            [this](short *, short *, float *, float *) { DateEditKey = 0; });
    connect(box, &wakoyo::Us6NenGow::Change, this, [this, i] { txtNenGetu_Change(i); });
    // A box changed by the operator by any road (a drop, the middle button) is an edit too.
    for (int k = 0; k < 3; ++k)
        connect(box->txtReki(k), &QLineEdit::textEdited, this, [this, box] {
            // Text typed or dropped into one of the three inner fields is surely the operator's,
            // so it is marked without looking at DateEditKey.
            st.CardEdited = -1;
            if (heldCard())
                box->setForeColor(colors::kRed);
        });
    return box;
}

QPushButton *EntryCard::calendarButton(int i, double left, double top)
{
    auto *b = new QPushButton(QStringLiteral("暦"), Frame1);
    b->setObjectName(QStringLiteral("cmdTSH%1").arg(i));
    b->setFont(cardFont(9));
    layout::setDesignFont(b, 9);
    place(b, left, top, 300, 285);
    // The box is looked up at the click, not when the button is made. In the UsYear state that
    // this toggles, a mouse press no longer sets DateEditKey.
    connect(b, &QPushButton::clicked, this,
            [this, i] { txtNenGetu[std::size_t(i)]->UsYearToggle(); });
    return b;
}

void EntryCard::buildLeftColumn()
{
    cardLabel(QStringLiteral("種　　目"), 950, 660, true);
    cmbSyumoku = comboBox(QStringLiteral("cmbSyumoku"), 1860, 645, 1920, false);

    cardLabel(QStringLiteral("更新年月"), 945, 990, false);
    // Both boxes are made here, though box 1, the birth date, is placed further down beside its
    // label.
    dateBox(0);
    dateBox(1);
    place(txtNenGetu[0], 1860, 990, 1920, 285);
    calendarButton(0, 3810, 990);

    cardLabel(QStringLiteral("ライセンス"), 950, 1335, true);
    textBox(field::Licence, 1860, 1320, 1215);
    cardLabel(QStringLiteral("ク ラ ス"), 950, 2175, true);
    // An arrow instead of the text cursor, since the class is picked from the list and not typed.
    textBox(field::ClassName, 1860, 2175, 1905)->setCursor(Qt::ArrowCursor);
    cardLabel(QStringLiteral("ゼッケン"), 950, 2520, true);
    textBox(field::Bib, 1860, 2505, 840);
    cardLabel(QStringLiteral("ライセンス\n区分"), 950, 2880, true, 390, 8.25);
    cmbLicenseClass = comboBox(QStringLiteral("cmbLicenseClass"), 1860, 2940, 2895, false);
    connect(cmbLicenseClass, &QComboBox::activated, this, [this] { cmbLicenseClass_Click(); });
    // activated also comes when the same item is chosen again, which marks the card edited; only a
    // real change of index counts as a pick. The flag keeps showLicenceClass's own changes out,
    // but an index set by other code is a pick, and fillRecord then stores it.
    connect(cmbLicenseClass, &QComboBox::currentIndexChanged, this, [this] {
        if (!showingLicenceClass_)
            licenceClassPicked_ = true;
    });
    cardLabel(QStringLiteral("氏　 　名"), 950, 3360, true);
    textBox(field::RiderName, 1860, 3345, 1725);
    cardLabel(QStringLiteral("ふりがな"), 945, 3690, true);
    textBox(field::Reading, 1860, 3675, 1725);
    cardLabel(QStringLiteral("生年月日"), 950, 4020, true);
    place(txtNenGetu[1], 1860, 4005, 1920, 285);
    calendarButton(1, 3825, 4005);
    // txtNenGetu_Change writes the age here for box 1, so that box must not be given a date before
    // this label exists.
    lblNenRei1 = new QLabel(Frame1);
    lblNenRei1->setObjectName(QStringLiteral("lblNenRei1"));
    lblNenRei1->setFont(cardFont(9.75));
    layout::setDesignFont(lblNenRei1, 9.75);
    place(lblNenRei1, 4155, 4005, 690, 255);

    cardLabel(QStringLiteral("郵便番号"), 950, 4900, false);
    mskEdUbin0 = new QLineEdit(Frame1);
    mskEdUbin0->setObjectName(QStringLiteral("mskEdUbin0"));
    mskEdUbin0->setInputMask(kPostalMask);
    mskEdUbin0->setFont(cardFont(9.75));
    layout::setDesignFont(mskEdUbin0, 9.75);
    place(mskEdUbin0, 1875, 4905, 975, 270);
    // The mask takes any number character: a full-width digit becomes its digit, others are
    // dropped. A code brought in by any road (a paste, the middle button, a drop) is an edit.
    // A digit goes in after the digits there, by every road.
    new platform::MaskedDigitsValidator(mskEdUbin0,
                                        platform::MaskedDigitsValidator::Caret::AfterDigits);
    connect(mskEdUbin0, &QLineEdit::textEdited, this, [this] { markEdited(mskEdUbin0); });

    auto *addrLabel = cardLabel(QString(), 945, 5220, false, 600);
    addrLabel->setText(QStringLiteral("住 　所"));
    textBox(field::Address1, 1860, 5220, 4050);
    textBox(field::Address2, 1860, 5535, 4050);
    cardLabel(QStringLiteral("所 属 県"), 945, 5880, true);
    textBox(field::Prefecture, 1860, 5865, 1005);
    cardLabel(QStringLiteral("電　 話"), 945, 6510, false);
    textBox(field::Phone, 1860, 6495, 1545);
    // Never shown, but they must exist: applyFieldLimits goes through the filters without a null
    // check. clearFields and SetCardForeColor pass over both.
    textBox(field::Hidden9, 0, 0, 0)->setVisible(false);
    textBox(field::Hidden10, 0, 0, 0)->setVisible(false);
}

void EntryCard::buildRightColumn()
{
    auto *heading = new QLabel(QStringLiteral("  種 目  　    　  クラス  　　  ゼッケン"), Frame1);
    heading->setObjectName(QStringLiteral("lblEntryHeading"));
    // The heading is one spaced string over List2, with the same fixed font, size and left edge,
    // so its words stand above the list's columns only while the two are changed together.
    heading->setFont(fixedFont(9));
    layout::setDesignFont(heading, 9.0);
    place(heading, 7320, 660, 4035, 225);
    auto *got = new QLabel(QStringLiteral("取得リスト"), Frame1);
    got->setObjectName(QStringLiteral("lblEntryCaption"));
    got->setFont(cardFont(9.75));
    layout::setDesignFont(got, 9.75);
    place(got, 6405, 1155, 915, 285);
    List2 = new QListWidget(Frame1);
    List2->setObjectName(QStringLiteral("List2"));
    List2->setFont(fixedFont(9));
    layout::setDesignFont(List2, 9.0);
    {
        QPalette p = List2->palette();
        p.setColor(QPalette::Base, platform::oleColor(0xC0FFC0));
        List2->setPalette(p);
    }
    place(List2, 7320, 855, 4035, 960);
    cmdList2Del = new QPushButton(QStringLiteral("リストから削除"), Frame1);
    cmdList2Del->setObjectName(QStringLiteral("cmdList2Del"));
    cmdList2Del->setFont(cardFont(9));
    layout::setDesignFont(cmdList2Del, 9);
    place(cmdList2Del, 7320, 1830, 1365, 270);

    cardLabel(QStringLiteral("マシン１"), 6405, 3105, true);
    cmbRiderDt[0] = comboBox(QStringLiteral("cmbRiderDt0"), 7320, 3090, 1935, true);
    cardLabel(QStringLiteral("マシン２"), 6405, 3435, false);
    cmbRiderDt[1] = comboBox(QStringLiteral("cmbRiderDt1"), 7320, 3420, 1935, true);
    for (int i = 0; i < 2; ++i) {
        // Both boxes must stay editable, because lineEdit() is null for a combo box that is not. A
        // pick from the list arrives through activated and typing through the line edit, so both
        // are connected.
        QComboBox *box = cmbRiderDt[std::size_t(i)];
        connect(box, &QComboBox::activated, this, [this, i] { cmbRiderDt_Click(i); });
        // The record's machine field holds 12 bytes of code page 932.
        new platform::Cp932Validator(box->lineEdit(), kMachineBytes);
        connect(box->lineEdit(), &QLineEdit::textEdited, this, [this, box] { markEdited(box); });
    }
    cardLabel(QStringLiteral("アシスタント\n氏名"), 6405, 3750, true, 375, 8.25);
    textBox(field::Assistant, 7320, 3780, 1725);
    cardLabel(QStringLiteral("クラブ名"), 6405, 4485, true);
    textBox(field::Club, 7320, 4470, 4020);
    cardLabel(QStringLiteral("緊急電話"), 6405, 5220, false);
    textBox(field::EmergencyPhone, 7320, 5205, 1710);
    cardLabel(QStringLiteral("ｴﾝﾄﾘ-料"), 6405, 5865, false);
    textBox(field::EntryFee, 7320, 5850, 1290);
    cardLabel(QStringLiteral("備　考"), 6405, 6525, false);
    textBox(field::Remarks, 7320, 6510, 1920);
}

void EntryCard::buildFootnote()
{
    auto *legend = new QLabel(QStringLiteral("（※注意）"), Frame1);
    legend->setObjectName(QStringLiteral("lblNoteLegend"));
    legend->setFont(cardFont(9));
    layout::setDesignFont(legend, 9);
    place(legend, 960, 6960, 915, 285);
    // Made with cardLabel so that the sample has the very colour of the required labels the note
    // speaks of. Starting at 1860 it does not count as a left column label and keeps the full 915
    // twips.
    cardLabel(QStringLiteral("○○○"), 1860, 6920, true)
        ->setObjectName(QStringLiteral("lblNoteSample"));
    auto *note =
        new QLabel(QStringLiteral("赤枠の項目はトライアル競技のリザルトおよび本部報告に必要な"
                                  "項目です。入力をお願いします。"),
                   Frame1);
    note->setObjectName(QStringLiteral("lblNoteText"));
    note->setFont(cardFont(9));
    layout::setDesignFont(note, 9);
    place(note, 2880, 6975, 7455, 270);
}

void EntryCard::buildClassList()
{
    // Hidden until opened.
    List1 = new QListWidget(Frame1);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFont(cardFont(9.75));
    layout::setDesignFont(List1, 9.75);
    // A view does not own its delegate; List1 as parent deletes it with the list.
    List1->setItemDelegate(new TabStopDelegate(List1));
    place(List1, 4845, 120, 2160, 1620);
    List1->setVisible(false);
}

void EntryCard::setCardTabOrder()
{
    // The card's path.
    QWidget *order[] = {cmbSyumoku,
                        txtNenGetu[0],
                        txtRiderDt[field::Licence],
                        txtRiderDt[field::ClassName],
                        txtRiderDt[field::Bib],
                        cmbLicenseClass,
                        txtRiderDt[field::RiderName],
                        txtRiderDt[field::Reading],
                        txtNenGetu[1],
                        mskEdUbin0,
                        txtRiderDt[field::Address1],
                        txtRiderDt[field::Address2],
                        txtRiderDt[field::Prefecture],
                        txtRiderDt[field::Phone],
                        cmbRiderDt[0],
                        cmbRiderDt[1],
                        txtRiderDt[field::Assistant],
                        txtRiderDt[field::Club],
                        txtRiderDt[field::EmergencyPhone],
                        txtRiderDt[field::EntryFee],
                        txtRiderDt[field::Remarks]};
    // Each call puts the second widget straight after the first, so the pairs have to be set from
    // front to back to form one chain. The calendar buttons, the delete button and both lists are
    // not on this path.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

// Units are dialog template units, turned into pixels at painting. The view is not told of a
// change inside its delegate, hence the explicit update; with another delegate in place only the
// repaint happens.
void EntryCard::setClassListTabStop(std::int32_t units)
{
    if (auto *d = dynamic_cast<TabStopDelegate *>(List1->itemDelegate()))
        d->stopUnits = units;
    List1->viewport()->update();
}

// Found by comparing pointers. The combo boxes, date boxes and the postal box are no text fields
// in this sense and give -1.
int EntryCard::fieldIndex(const QObject *o) const
{
    for (std::size_t i = 0; i < txtRiderDt.size(); ++i)
        if (txtRiderDt[i] == o)
            return int(i);
    return -1;
}

// Has to be called after st.FieldByteLimits changes, as the filters hold their own copy.
// trimReading reads the state directly and sees a new limit without this call. The state must hold
// a limit for each filter.
void EntryCard::applyFieldLimits()
{
    for (std::size_t i = 0; i < limitFilters_.size(); ++i)
        limitFilters_[i]->setLimit(st.FieldByteLimits[i]);
}

void EntryCard::fitEntryLinesHeight(double s)
{
    // Position and width are the design rectangle times s, but the height follows the font: at 9
    // points it is 108 × 9 = 972, near the 960 of the design. The font must be sized in points,
    // since pointSizeF gives -1 for a pixel size.
    const QRectF d = List2->property("designRect").toRectF();
    List2->setGeometry(layout::pixelRect(d.left() * s, d.top() * s, d.width() * s,
                                         108 * List2->font().pointSizeF()));
}

// ---------------------------------------------------------------------------------------------
// Edits

void EntryCard::markEdited(QWidget *w)
{
    // -1 stands for edited and clearFields puts back 0. The colour is a separate matter: on a card
    // that is not held the edit is noted but nothing turns red.
    st.CardEdited = -1;
    if (heldCard())
        colors::setFore(w, colors::kRed);
}

void EntryCard::txtRiderDt_Change(int Index)
{
    // Clearing or cutting the reading sends textChanged for the reading's index, which falls
    // through here, so there is no recursion.
    if (Index == field::RiderName) {
        if (txtRiderDt[field::RiderName]->text().isEmpty()) {
            // The reading goes with the name, and the last reading captured with it: the next
            // name typed starts a reading of its own, whatever it is converted from.
            txtRiderDt[field::Reading]->clear();
            txtDummy->clear();
        } else {
            trimReading();
        }
    }
}

void EntryCard::trimReading()
{
    QLineEdit *reading = txtRiderDt[field::Reading];
    const QString cut = mdlVek98::CutToBytes(reading->text(), st.FieldByteLimits[field::Reading]);
    // Written back only when something was cut, because setText would otherwise move the
    // operator's cursor for nothing. The limit is in bytes, not characters. setText sends no
    // textEdited, so a cut is not taken for an edit.
    if (cut != reading->text()) {
        reading->setText(cut);
        reading->setCursorPosition(int(cut.size()));
    }
}

void EntryCard::txtNenGetu_Change(int Index)
{
    wakoyo::Us6NenGow *box = txtNenGetu[std::size_t(Index)];
    // Box 1 holds the birth date. Without a date only the unit is shown, with no number before it.
    if (Index == 1) {
        const QString date = box->YyMmDd();
        lblNenRei1->setText(date.isEmpty() ? QStringLiteral("歳")
                                           : QString::number(box->NenRei()) + QStringLiteral("歳"));
    }
    if (DateEditKey != 0) {
        // Used up by the first change, so that later changes made by the program are not counted
        // as the operator's.
        DateEditKey = 0;
        st.CardEdited = -1;
        if (heldCard())
            box->setForeColor(colors::kRed);
    }
}

void EntryCard::cmbRiderDt_Click(int Index)
{
    markEdited(cmbRiderDt[std::size_t(Index)]);
}

void EntryCard::cmbRiderDt_KeyPress(int Index)
{
    // A key turns the box red whether or not a card is held, unlike a pick from the list, which
    // goes through markEdited.
    colors::setFore(cmbRiderDt[std::size_t(Index)], colors::kRed);
    st.CardEdited = -1;
}

void EntryCard::cmbLicenseClass_Click()
{
    markEdited(cmbLicenseClass);
}

void EntryCard::cmbLicenseClass_KeyPress()
{
    colors::setFore(cmbLicenseClass, colors::kRed);
    st.CardEdited = -1;
}

// ---------------------------------------------------------------------------------------------
// Contents

void EntryCard::SetCardForeColor(int Color)
{
    // Only the low 24 bits are kept, and the cast to unsigned comes first so that a negative value
    // is masked cleanly: -1 becomes 0xFFFFFF.
    const std::uint32_t c = std::uint32_t(Color) & 0xFFFFFFu;
    for (int i = 0; i < field::Count; ++i)
        if (i != field::Hidden9 && i != field::Hidden10)
            colors::setFore(txtRiderDt[std::size_t(i)], c);
    for (QComboBox *box : cmbRiderDt)
        colors::setFore(box, c);
    colors::setFore(cmbLicenseClass, c);
    for (auto *box : txtNenGetu)
        box->setForeColor(c);
    colors::setFore(mskEdUbin0, c);
}

void EntryCard::SetComboDropHeight(QComboBox *Box, int Items)
{
    Box->setMaxVisibleItems(Items);
}

// Empties the fields only. The entry lines in List2, the text colours and st.HeldLicence stay as
// they are, and are the caller's to reset.
void EntryCard::clearFields()
{
    for (int i = 0; i < field::Count; ++i)
        if (i != field::Hidden9 && i != field::Hidden10)
            txtRiderDt[std::size_t(i)]->clear();
    for (QComboBox *box : cmbRiderDt)
        box->setEditText(QString());
    showLicenceClass(QString());
    // The box is emptied as plain text and then masked anew, which leaves just blanks and the
    // hyphen; postalText stores that as nothing.
    mskEdUbin0->setInputMask(QString());
    mskEdUbin0->clear();
    mskEdUbin0->setInputMask(kPostalMask);
    for (auto *box : txtNenGetu)
        box->Clear();
    // Comes last, because a date box that changes while DateEditKey is set would mark the card
    // edited again.
    st.CardEdited = 0;
}

// Whatever was typed or shown in the boxes is lost, so the lists have to be loaded before a record
// is shown.
void EntryCard::loadMachines(const QStringList &machines)
{
    for (QComboBox *box : cmbRiderDt) {
        box->clear();
        box->addItem(QString());
        box->addItems(machines);
        SetComboDropHeight(box, 15);
        // Adding the first item to an empty combo box selects it. Index -1 with an empty text
        // leaves no machine chosen.
        box->setCurrentIndex(-1);
        box->setEditText(QString());
    }
}

void EntryCard::loadLicenceClasses(const QStringList &classes)
{
    // Refilling changes the index several times; blocked, none of these steps reaches the pick
    // flag or other listeners.
    const QSignalBlocker quiet(cmbLicenseClass);
    cmbLicenseClass->clear();
    cmbLicenseClass->addItem(QString());
    cmbLicenseClass->addItems(classes);
    cmbLicenseClass->setCurrentIndex(0);
    SetComboDropHeight(cmbLicenseClass, 20);
    // Matches the stored class against the new items. A pick not yet stored is dropped, as
    // showLicenceClass resets the flag. The argument is the member that method assigns, so the
    // assignment leaves it unchanged.
    showLicenceClass(storedLicenceClass_);
}

void EntryCard::showLicenceClass(const QString &stored)
{
    // A stored code that no item holds (or any code with no LicenseClass.txt) is shown as the
    // box's grey placeholder over no choice, and kept.
    showingLicenceClass_ = true;
    storedLicenceClass_ = stored;
    licenceClassPicked_ = false;
    QStringList items;
    for (int i = 0; i < cmbLicenseClass->count(); ++i)
        items << cmbLicenseClass->itemText(i);
    // An empty class selects item 0, the blank one loadLicenceClasses puts first, or -1 while the
    // box has no items at all.
    const int item =
        stored.isEmpty() ? (items.isEmpty() ? -1 : 0) : card::licenceClassItem(items, stored);
    cmbLicenseClass->setPlaceholderText(item < 0 ? stored : QString());
    cmbLicenseClass->setCurrentIndex(item);
    showingLicenceClass_ = false;
}

// Fills the fields from the record but leaves the entry lines to ClassEntries::showEntries, and
// resets neither CardEdited nor the colours.
void EntryCard::showRecord(const common::RiderRecord &rec)
{
    // A reading captured for another card is not this card's last one.
    txtDummy->clear();
    // The table's order counts here: a name that changes to empty clears the reading, so a reading
    // set before its name could be lost.
    for (const CardTextField &f : kCardTextFields)
        txtRiderDt[std::size_t(f.index)]->setText(rec.*f.field);
    cmbRiderDt[0]->setEditText(rec.Machine1);
    cmbRiderDt[1]->setEditText(rec.Machine2);
    mskEdUbin0->setInputMask(kPostalMask);
    mskEdUbin0->setText(rec.PostalCode);
    // Kept apart from the licence field, which the operator can still change while this card is
    // held.
    st.HeldLicence = rec.LicenceNo;
    txtNenGetu[0]->setText(card::dateBoxText(rec.RenewalDate));
    txtNenGetu[1]->setText(card::dateBoxText(rec.BirthDate));
    showLicenceClass(rec.LicenceClass);
}

bool EntryCard::readDates(std::array<QString, 2> &dates) const
{
    for (int i = 0; i < 2; ++i) {
        wakoyo::Us6NenGow *box = txtNenGetu[std::size_t(i)];
        // True means a bad date. The first bad box gets the focus and ends the check, so the
        // operator deals with one at a time. If box 1 fails, dates[0] has already been written, so
        // the array may be used only when the result is true.
        if (box->ErrCheck(true)) {
            box->setFocus();
            return false;
        }
        dates[std::size_t(i)] = dateOfBox(box);
    }
    return true;
}

// Overwrites only what the card shows, plus Spare10; other parts of rec keep what the caller put
// there. Entry codes and bibs are added by ClassEntries::fillEntries.
void EntryCard::fillRecord(common::RiderRecord &rec, const std::array<QString, 2> &dates) const
{
    for (const CardTextField &f : kCardTextFields)
        rec.*f.field = txtRiderDt[std::size_t(f.index)]->text();
    rec.Machine1 = cmbRiderDt[0]->currentText();
    rec.Machine2 = cmbRiderDt[1]->currentText();
    rec.PostalCode = postalText(mskEdUbin0);
    rec.RenewalDate = dates[0];
    rec.BirthDate = dates[1];
    rec.Spare10 = QString(10, QLatin1Char(' '));
    // Only a real pick is turned into a new class value, with the record's old one passed along.
    // Otherwise the stored text goes back unchanged, so a code that no item holds survives a save.
    if (licenceClassPicked_)
        rec.LicenceClass = card::licenceClassField(
            cmbLicenseClass->currentIndex(), cmbLicenseClass->currentText(), rec.LicenceClass);
    else
        rec.LicenceClass = storedLicenceClass_;
}

} // namespace entry
