// The era date box's layout and look: border and colours, the places and sizes of the era
// label, the boxes and their labels, and their fonts.
#include "Us6NenGow.h"

#include "Us6Raise.h"
#include "platform/Grid.h"
#include "platform/OleColor.h"

#include <QApplication>
#include <QFontMetrics>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cmath>

namespace wakoyo {

// ---------------------------------------------------------------------------------------------
// Layout and look

void Us6NenGow::ApplyAppearance()
{
    const bool border = borderStyle_ == 1;
    // In looks 0 and 1 the border belongs to the control and the boxes have none; in 2 and 3 each
    // box draws its own. Other values leave the frames as they are.
    switch (appearance_) {
    case 0:
        setFrameStyle(border ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
        setLineWidth(1);
        for (auto *b : boxes_)
            b->setFrame(false);
        break;
    case 1:
        setFrameStyle(border ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
        setLineWidth(border ? 2 : 0);
        for (auto *b : boxes_)
            b->setFrame(false);
        break;
    case 2:
    case 3:
        setFrameStyle(QFrame::NoFrame);
        for (auto *b : boxes_)
            b->setFrame(border);
        break;
    default:
        break;
    }
}

void Us6NenGow::ApplyBoxColours()
{
    QPalette p = palette();
    p.setColor(QPalette::Window, platform::oleColor(backColor_));
    QFrame::setPalette(p);
    uint boxColour;
    if (appearance_ == 0 || appearance_ == 1)
        boxColour = backColor_;
    else if (appearance_ == 2 || appearance_ == 3)
        boxColour = backColorYMD_;
    else
        return;
    for (auto *b : boxes_) {
        QPalette bp = b->palette();
        // A box that has the focus keeps the selection colour, in agreement with boxFocusIn, when
        // the colours change during an entry.
        bp.setColor(
            QPalette::Base,
            platform::oleColor(b->hasFocus() && appearance_ >= 2 ? backColorSel_ : boxColour));
        b->setPalette(bp);
    }
}

// Sets the vertical places alone and keeps each x, which LayoutBoxes works out. The labels sit 3
// pixels below the top of framed boxes and 1 pixel below that of frameless ones.
void Us6NenGow::PlaceBoxes()
{
    int labelTop, boxTop;
    if ((appearance_ == 2 || appearance_ == 3) && borderStyle_ == 1) {
        labelTop = 3;
        boxTop = 0;
    } else if (borderStyle_ == 1) {
        labelTop = 2;
        boxTop = 1;
    } else {
        labelTop = 3;
        boxTop = 2;
    }
    for (auto *l : labels_)
        l->move(l->x(), labelTop);
    for (auto *b : boxes_)
        b->move(b->x(), boxTop);
}

// Measures the text the label holds now, so the result changes with the era name.
int Us6NenGow::labelWidth(int i) const
{
    return QFontMetrics(labels_[i]->font()).horizontalAdvance(labels_[i]->text());
}

// Label 3 carries the control's font. Giving it to the boxes again also undoes an earlier
// reduction by FitBoxFonts.
void Us6NenGow::EraLabelLook()
{
    const QFont f = labels_[3]->font();
    for (int i = 0; i < 3; ++i) {
        labels_[i]->setFont(f);
        boxes_[i]->setFont(f);
    }
}

void Us6NenGow::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    UserControl_Resize();
}

void Us6NenGow::UserControl_Resize()
{
    // LayoutBoxes and the code below resize the control under dataBusy_; without this test their
    // resize events would lead back here again and again.
    if (dataBusy_ || style_ == 0)
        return;
    EraLabelLook();
    // The number of visible boxes, 1 to 3. One label more than that is shown, as the era name
    // stands in front, so the loops over labels run up to and including style.
    const int style = lastVisibleBox() + 1;
    boxes_[1]->setVisible(style >= 2);
    boxes_[2]->setVisible(style >= 3);

    // Measure with a two-character era name.
    const bool pending = changePending_;
    const QString name = labels_[0]->text();
    labels_[0]->setText(QStringLiteral("漢字"));
    int sum = 0;
    for (int i = 0; i <= style; ++i)
        sum += labelWidth(i);
    labels_[0]->setText(name);
    changePending_ = pending;
    changePending_ = false;

    // What the labels and edges leave for the boxes: a width of 200 with 80 for the labels and
    // three boxes gives 200 - 80 - 4 - 1 = 115, so 38 for each box.
    const double free = width() - sum - 4 - 3.0 / style;
    // In a control too small for any box, boxWidth_ keeps its last usable value.
    if (free > 0 && height() > 0) {
        boxWidth_ = int(free) / style;
        for (auto *b : boxes_)
            b->resize(b->width(), height());
        // Boxes with their own frames take their natural height, and the control follows them
        // instead of the other way round.
        if ((appearance_ == 2 || appearance_ == 3) && borderStyle_ == 1 && !autoSize_) {
            Raise busy(dataBusy_);
            const int h = boxes_[0]->sizeHint().height();
            for (auto *b : boxes_)
                b->resize(b->width(), h);
            if (height() != h)
                resize(width(), h);
        }
    }
    PlaceBoxes();
    // No era has this number, so LayoutBoxes places the parts anew even if the era is the same.
    laidOutEra_ = -1;
    LayoutBoxes();
}

// Works first on the widths, a for the year box and b for the others, then sets labels and boxes
// from left to right. With autoSize_ the text decides the width of the control; otherwise
// boxWidth_ divides up the given one.
void Us6NenGow::LayoutBoxes()
{
    const int style = lastVisibleBox() + 1;
    const bool gregorian = currentEra_ == kGregorianRow;
    int a, b;
    if (autoSize_) {
        Raise busy(dataBusy_);
        int sum = 0;
        for (int i = 0; i <= style; ++i)
            sum += labelWidth(i);
        const QFontMetrics fm(boxes_[0]->font());
        // Room beside the digits, larger where the box draws a frame.
        int f = 2;
        if (appearance_ == 3 && borderStyle_ == 1)
            f = 9;
        else if (appearance_ == 2 && borderStyle_ == 1)
            f = 6;
        b = fm.horizontalAdvance(QStringLiteral("99")) + f;
        a = gregorian ? fm.horizontalAdvance(QStringLiteral("9999")) + 1 + f : b;
        // With 60 for the labels, boxes of 16 each and style 3 this gives 60 + 16 + 32 + 4 + 1 =
        // 113.
        const int w = int(sum + a + b * (style - 1) + 4 + 3.0 / style);
        const int h = fm.height() + 6;
        for (auto *box : boxes_)
            box->resize(box->width(), h);
        if (width() != w || height() != h)
            resize(w, h);
    } else {
        const int d = (appearance_ == 2 || appearance_ == 3) && borderStyle_ == 1 ? 1 : 0;
        a = b = boxWidth_ + d;
        // Four digits need more room than two, so the year box grows at the others' expense while
        // the total stays. From a boxWidth_ of 100, two boxes get 130 and 70, three get 142, 79
        // and 79.
        if (gregorian && style == 2) {
            a = int(boxWidth_ * 1.3 + d);
            b = int(boxWidth_ * 0.7 + d);
        } else if (gregorian && style == 3) {
            a = int(boxWidth_ * 1.42 + d);
            b = int(boxWidth_ * 0.79 + d);
        }
    }
    // The places depend on the era, so an unchanged one needs no new placing. UserControl_Resize
    // resets laidOutEra_ when the size has changed.
    if (currentEra_ == laidOutEra_)
        return;
    laidOutEra_ = currentEra_;
    int x = 2;
    auto placeLabel = [&](int i, bool shown) {
        const int w = labelWidth(i);
        // A Japanese glyph may reach a pixel beyond the font's line.
        const QFontMetrics fm(labels_[i]->font());
        const QRect line = fm.boundingRect(QRect(0, 0, 1 << 20, 1 << 20),
                                           int(labels_[i]->alignment()), QStringLiteral("漢字"));
        labels_[i]->resize(w, std::max(fm.height(), line.height()));
        // A label not in use is not hidden but moved beyond the right edge, and x does not advance
        // for it.
        labels_[i]->move(shown ? x : width() + 10, labels_[i]->y());
        if (shown)
            x += w;
    };
    auto placeBox = [&](int i, int w) {
        boxes_[i]->resize(w, boxes_[i]->height());
        boxes_[i]->move(x, boxes_[i]->y());
        x += w;
    };
    placeLabel(0, true);
    placeBox(0, a);
    placeLabel(1, true);
    if (style >= 2)
        placeBox(1, b);
    placeLabel(2, style >= 2);
    if (style >= 3)
        placeBox(2, b);
    placeLabel(3, style >= 3);
    // Comes last, since the room for the digits depends on the widths just set.
    FitBoxFonts();
}

// Asks the style for the area inside the frame, so the result follows the box's present width and
// look. A content area of 21 without margins leaves 21 - 4 - 1 = 16 for digits.
int Us6Box::textRoom() const
{
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this);
    const QMargins margins = textMargins();
    // The edit keeps 2 pixels on either side of its text and 1 for the caret.
    return contents.width() - margins.left() - margins.right() - 2 * 2 - 1;
}

// The boxes show the control's font, made smaller where a box of a fixed width is too narrow for
// its widest digits: four in the year box of the Gregorian calendar, two elsewhere. All three
// boxes take the same size, so the digits stay alike. A box sized to its content keeps the
// control's font (its width comes from that font).
void Us6NenGow::FitBoxFonts()
{
    // Starts from the control's font, not from the boxes' present one, so the digits grow again
    // when there is more room.
    const QFont base = labels_[3]->font();
    const int style = lastVisibleBox() + 1;
    const bool gregorian = currentEra_ == kGregorianRow;
    auto widestDigit = [](const QFont &f) {
        const QFontMetrics fm(f);
        int w = 0;
        for (char16_t c = u'0'; c <= u'9'; ++c)
            w = std::max(w, fm.horizontalAdvance(QChar(c)));
        return w;
    };
    auto fits = [&](const QFont &f) {
        const int digit = widestDigit(f);
        for (int i = 0; i < style; ++i)
            if ((i == 0 && gregorian ? 4 : 2) * digit > boxes_[i]->textRoom())
                return false;
        return true;
    };
    QFont f = base;
    // A font set in pixels reports no positive point size and is then reduced in pixels.
    const bool points = base.pointSizeF() > 0;
    double size = points ? base.pointSizeF() : base.pixelSize();
    const double step = points ? 0.25 : 1, smallest = points ? 4 : 5;
    // Stops at the smallest size even if the digits still do not fit: from 4 points, another step
    // would give 3.75.
    while (!autoSize_ && !fits(f) && size - step >= smallest) {
        size -= step;
        if (points)
            f.setPointSizeF(size);
        else
            f.setPixelSize(int(size));
    }
    for (auto *b : boxes_)
        if (b->font() != f)
            b->setFont(f);
}

void Us6NenGow::SetBoxesEnabled(bool enabled)
{
    // A disabled control takes no input; with CleanEnbL its parts keep their normal look.
    const bool look = cleanEnbL_ ? true : enabled;
    // With cleanEnbL_ the widget itself stays enabled, so Qt does not block the input. The
    // read-only state, the focus policy and the mouse attribute below have to do it.
    QWidget::setEnabled(enabled || cleanEnbL_);
    for (auto *b : boxes_) {
        b->setEnabled(look);
        b->setReadOnly(!enabled);
        b->setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
        // Mouse events then pass through the box, so neither the caret nor the box's mouse signals
        // react to a click.
        b->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
    }
    for (auto *l : labels_) {
        l->setEnabled(look);
        l->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
    }
}

} // namespace wakoyo
