/*
 * Shows the table of penalty marks and their meanings in a fixed-size topmost window. The
 * constructor builds the labels from kRows, puts the window back at its last place and sets its
 * bit in OpenSideForms; closing it clears the bit and remembers the place. The competition state
 * must therefore still exist when the window is closed, whereas plain destruction does not touch
 * it.
 */
#include "scoring/menus/fomGenKigou.h"

#include "common/widgets/mdlMove.h"
#include "platform/Grid.h"
#include "platform/LabelFit.h"
#include "platform/RememberedPlace.h"
#include "scoring/CompetitionState.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <cstdint>

namespace scoring {

using platform::twipsToPixels;

namespace {

// Shared by every instance, so a newly created legend finds the place left by the one before.
platform::RememberedPlace g_place;

struct LegendRow
{
    const char *symbol, *meaning;
};
const LegendRow kRows[] = {
    {"0", "クリーン"},
    {"1, 2, 3, 5", "減点"},
    {"E", "エスケープ"},
    {"-", "リタイア（競技途中）"},
    {"R", "リタイア（出走前）"},
    {"X", "セクション見落とし、パンチなし"},
    {"スペース", "セクション閉鎖"},
    {"＊", "ＳＳ不出場"},
};
// All in twips. Row i starts at 240 + i * 315, so the third row (i = 2) is at 870; paintEvent()
// uses the same values to set its rules.
constexpr int kRowTop = 240, kRowStep = 315, kSymbolLeft = 240, kMeaningLeft = 1725;

} // namespace

fomGenKigou::fomGenKigou(CompetitionState &state, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      state_(state)
{
    setObjectName(QStringLiteral("fomGenKigou"));
    setWindowTitle(QStringLiteral("トライアル減点の記号"));
    // The window deletes itself after closing, so a plain pointer kept by the owner dangles from
    // then on.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twipsToPixels(5715), twipsToPixels(3390));
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSize(12);
    f.setBold(true);
    int top = kRowTop;
    for (const LegendRow &r : kRows) {
        auto *symbol = new QLabel(QString::fromUtf8(r.symbol), this);
        auto *meaning = new QLabel(QString::fromUtf8(r.meaning), this);
        for (QLabel *l : {symbol, meaning}) {
            l->setFont(f);
            l->adjustSize();
        }
        symbol->move(twipsToPixels(kSymbolLeft), twipsToPixels(top));
        meaning->move(twipsToPixels(kMeaningLeft), twipsToPixels(top));
        lblKigou << symbol;
        lblImi << meaning;
        top += kRowStep;
    }
    platform::growLabelsToTheirText(this);
    cmdClose = new QPushButton(QStringLiteral("閉じる"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->adjustSize();
    // Placed from the bottom right corner, so adjustSize() has to come first to give the final
    // button size.
    cmdClose->move(width() - cmdClose->width() - twipsToPixels(120),
                   height() - cmdClose->height() - twipsToPixels(90));
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);

    // Form_Load.
    common::mdlMove::FormTopMost(this, true);
    state_.OpenSideForms |= kSideMarkLegend;
    // A left of 0 stands for no remembered place; the window then stays where it would open by
    // default.
    if (g_place.left() > 0)
        g_place.restore(this);
    // Hidden rather than left out, so both lists keep one entry for each row of kRows.
    lblKigou.last()->setVisible(false);
    lblImi.last()->setVisible(false);
}

fomGenKigou::~fomGenKigou()
{
    // Destroyed with its owner without being closed: the owner's state may already be gone, so
    // only the place is remembered.
    if (!unloaded_)
        g_place.remember(this);
}

int fomGenKigou::rememberedLeft()
{
    return g_place.left();
}

int fomGenKigou::rememberedTop()
{
    return g_place.top();
}

void fomGenKigou::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    event->accept();
}

void fomGenKigou::Form_Unload()
{
    // Runs its work once even if the window is closed again before its deletion. The flag also
    // tells the destructor that the place is already stored.
    if (unloaded_)
        return;
    unloaded_ = true;
    g_place.remember(this);
    // Clears the legend's bit alone and leaves the marks of the other side windows. The cast is
    // needed because ~ yields an int.
    state_.OpenSideForms &= std::uint8_t(~kSideMarkLegend);
}

void fomGenKigou::paintEvent(QPaintEvent *)
{
    // Dark blue rules between the rows.
    QPainter p(this);
    p.setPen(QPen(QColor(0, 0, 128), 1));
    const int right = width() - twipsToPixels(120);
    // Starts at 1 because a rule belongs above each row but the first. For i = 1 it lies at 240 +
    // 315 - 30 = 525 twips; the last one closes the table below the last visible row.
    for (int i = 1; i < int(std::size(kRows)); ++i) {
        const int y = twipsToPixels(kRowTop + i * kRowStep - 30);
        p.drawLine(twipsToPixels(120), y, right, y);
    }
}

} // namespace scoring
