#include "ScreenSize.h"

#include "MainCommands.h"
#include "ScreenLayout.h"

#include "common/mdlTryal.h"
#include "platform/ButtonPicture.h"
#include "platform/Grid.h"
#include "platform/LabelFit.h"
#include "platform/MsgBox.h"
#include "platform/UpDown.h"
#include "platform/WindowFrame.h"
#include "platform/paths.h"

#include <QAction>
#include <QDir>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMap>
#include <QScreen>
#include <QToolBar>
#include <cmath>
#include <string_view>

namespace scoring {

using platform::Grid;
using platform::GridView;
using platform::twipsToPixels;

namespace {

// Edges converted to pixels, so controls that meet in twips meet on screen.
void placeTwips(QWidget *w, double left, double top, double width, double height)
{
    const int x = twipsToPixels(left), y = twipsToPixels(top);
    w->setGeometry(x, y, twipsToPixels(left + width) - x, twipsToPixels(top + height) - y);
}

int twips(int pixels)
{
    return platform::pixelsToTwips(pixels);
}

// A list's view takes the list font of the scale, rows that hold it, and the width of its columns.
void fitListView(GridView *v, Grid &g, int widthTwips, float scale)
{
    QFont f = v->font();
    f.setPointSizeF(listFontSize(scale));
    f.setStretch(QFont::Unstretched);
    g.setRowHeightMin(platform::pixelsToTwips(QFontMetrics(f).height() + 2));
    v->resize(twipsToPixels(widthTwips), v->height());
    // The list's font narrows where a heading or name is wider than its column.
    v->setFittedFont(f);
}

} // namespace

ScreenSize::ScreenSize(CompetitionState &mdl, WorkingGrids &grids, Controls controls,
                       MainCommands &commands, Hooks hooks, QObject *parent)
    : QObject(parent), mdl_(mdl), grids_(grids), c_(controls), commands_(commands),
      hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("ScreenSize"));
    for (int k = 0; k < int(c_.ScreenSet.size()); ++k) {
        QAction *a = c_.ScreenSet[std::size_t(k)];
        connect(a, &QAction::triggered, this, [this, a, k] {
            // The tick follows ScreenScale, not the click.
            a->setChecked(!a->isChecked());
            ScreenSet_Click(k);
        });
    }
}

void ScreenSize::SetupRiderShowGrid(int index, float scale)
{
    Grid &g = grids_.flxRiderShow[std::size_t(index)];
    GridView *v = c_.flxRiderShow[std::size_t(index)];
    fitListView(v, g, setupRiderShowGrid(g, scale), scale);
    // Points of four and five digits (from a file, up to the penalties' range) show whole in a
    // smaller size, in the columns' widths.
    v->setShrinkingColumns({ridercol::LapPoints, ridercol::TotalPoints});
}

void ScreenSize::SetupTryShowGrid(int index, float scale)
{
    Grid &g = grids_.flxTryShow[std::size_t(index)];
    fitListView(c_.flxTryShow[std::size_t(index)], g, setupTryShowGrid(g, scale), scale);
}

void ScreenSize::SetupLapColumns()
{
    for (int s = 0; s < kClassSlots; ++s)
        setupLapColumns(grids_.flxTryShow[std::size_t(s)], mdl_.SlotLapCount[std::size_t(s)],
                        mdl_.ScreenScale);
    PlaceLapCountLabels();
}

void ScreenSize::PlaceLapCountLabels()
{
    const int slot = mdl_.CurrentClassSlot;
    const int n = mdl_.SlotLapCount[std::size_t(slot)];
    const Grid &g = grids_.flxTryShow[std::size_t(slot)];
    const GridView *v = c_.flxTryShow[std::size_t(slot)];
    for (int i = n; i < kMaxLaps; ++i)
        c_.lblTryCunt[std::size_t(i)]->setVisible(false);
    const int gLeft = twips(v->x()), gTop = twips(v->y()), gHeight = twips(v->height());
    const int top = gTop + gHeight + 10;
    const double f = mdl_.ScreenScale;
    const int width = layout::scaled(n <= 3 ? 600 : 450, float(f));
    for (int i = 0; i < kMaxLaps; ++i) {
        QLabel *counter = c_.lblTryCunt[std::size_t(i)];
        const int left = gLeft + 40 + g.widthOfCols(0, i + 1);
        if (i < n) {
            placeTwips(counter, left, top, width, layout::scaled(240, float(f)));
            QFont font = counter->font();
            font.setPointSize(std::max(1, layout::scaledFontSize(9, float(f))));
            counter->setFont(font);
            counter->setVisible(true);
        } else {
            counter->move(twipsToPixels(left), counter->y());
        }
    }
    c_.lblTryAll->move(twipsToPixels(gLeft + 20), twipsToPixels(top));
}

bool ScreenSize::ChooseScreenScale(int size, QString *storeFailure)
{
    const QScreen *screen =
        c_.window->screen() ? c_.window->screen() : QGuiApplication::primaryScreen();
    const QRect geo = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QRect work = screen ? screen->availableGeometry() : geo;
    int n = layout::effectiveSize(size, twips(geo.width()));
    // With no size stored, a window fitted to the screen's height that would be wider than the
    // work area takes the largest fixed size that fits instead.
    if (n != size && n == 5)
        n = common::sizeForFirstStart(twips(work.width()), twips(work.height()));
    const float factor = layout::sizeFactor(n, twips(work.height()));
    if (mdl_.ScreenScale == factor)
        return false;
    QString why;
    if (!common::mdlTryal::PutIniString(QStringLiteral("OtherSet"), QStringLiteral("TrSize"),
                                        QStringLiteral(" %1").arg(n), &why) &&
        storeFailure) {
        *storeFailure = common::mdlTryal::cannotWriteText(
            QDir::toNativeSeparators(common::mdlTryal::settingsFilePath()), why);
        return false;
    }
    mdl_.ScreenScale = factor;
    for (QAction *a : c_.ScreenSet)
        a->setChecked(false);
    c_.ScreenSet[std::size_t(n - 1)]->setChecked(true);
    return true;
}

bool ScreenSize::mainButtonsFixTheScale() const
{
    if (!c_.Toolbar1 || c_.Toolbar1->actions().isEmpty())
        return false;
    const QWidget *button = c_.Toolbar1->widgetForAction(c_.Toolbar1->actions().constFirst());
    return button && layout::keepsFactorOne(button->width());
}

// One row of the layout table: scaled place and size, a blank width keeping the control's
// designed width, and the scaled font.
void ScreenSize::placeControl(QWidget *w, const layout::ControlPlace &p, float f)
{
    const int top = p.top >= 0 ? layout::scaled(p.top, f) : twips(w->y());
    int left = p.left >= 0 ? layout::scaled(p.left, f) : twips(w->x());
    if (std::string_view(p.name) == "updRider")
        left = layout::riderSpinnerLeft(f);
    int width = p.width >= 0 ? layout::scaled(p.width, f) : layout::designedWidth(p.name, f);
    if (width < 0)
        width = twips(w->width());
    const int height = p.height >= 0 ? layout::scaled(p.height, f) : twips(w->height());
    if (p.font > 0) {
        QFont font = w->font();
        font.setPointSize(std::max(1, layout::scaledFontSize(p.font, f)));
        w->setFont(font);
    }
    placeTwips(w, left, top, width, height);
    // A label shows its whole line: the Japanese face here is taller than the table allows for.
    if (auto *label = qobject_cast<QLabel *>(w))
        platform::growLabelToItsText(label);
}

void ScreenSize::ScaleMainControls(float &factor)
{
    const bool fixedScale = mainButtonsFixTheScale();
    if (fixedScale) {
        factor = 1.0f;
        mdl_.ScreenScale = 1.0f;
        for (int k = 0; k < 4; ++k)
            c_.ScreenSet[std::size_t(k)]->setEnabled(false);
    }
    const float f = factor;
    for (const layout::ControlPlace &p : layout::controlPlaces()) {
        const std::string_view name(p.name);
        if (name == "flxRiderShow") {
            for (int i = 0; i < kLapLists; ++i) {
                placeControl(c_.flxRiderShow[std::size_t(i)], p, f);
                SetupRiderShowGrid(i, f);
            }
            continue;
        }
        if (name == "flxTryShow") {
            for (int i = 0; i < kClassSlots; ++i) {
                placeControl(c_.flxTryShow[std::size_t(i)], p, f);
                SetupTryShowGrid(i, f);
            }
            continue;
        }
        const QString key =
            QString::fromLatin1(p.name) + (p.index >= 0 ? QString::number(p.index) : QString());
        if (QWidget *w = c_.central->findChild<QWidget *>(key)) {
            placeControl(w, p, f);
            if (auto *bar = qobject_cast<QToolBar *>(w); bar && p.width < 0)
                bar->resize(bar->sizeHint().width(), bar->height());
        }
    }
    c_.txtRecept->move(c_.Frame2->x() + twipsToPixels(16), c_.Frame2->y() + twipsToPixels(16));
    c_.txtRecept->lower();
    placeScoringToolbar(f, fixedScale);
    placeTwips(c_.flxTotal, twips(c_.MSFlexGrid1->x()),
               twips(c_.MSFlexGrid1->y() + c_.MSFlexGrid1->height()), 1216 * f, 420 * f);
}

// The scoring toolbar's pictures, sized for the factor; without its bitmaps in the program folder
// a button shows a drawn mark. The bar is as wide as its four buttons, so none of them goes into
// an overflow menu, and as high as a button.
void ScreenSize::placeScoringToolbar(float f, bool fixedScale)
{
    const layout::ImageSize image = layout::toolbarImageSize(fixedScale, f);
    const QSize imageSize(image.width, image.height);
    const std::string pictures =
        platform::paths::findNoCase(platform::paths::programFolder(), "PICBMP");
    const struct
    {
        Command command;
        const char *bitmap;
        const char *mark;
    } scorPictures[] = {{Command::KeyLock, "Rock.bmp", "錠"},
                        {Command::KeyUnLock, "Key.bmp", "鍵"},
                        {Command::NotSave, "Return.bmp", "戻"},
                        {Command::SaveGen, "Save.bmp", "保"}};
    for (const auto &pic : scorPictures) {
        if (QAction *a = commands_.action(pic.command)) {
            a->setIcon(platform::bitmapOrMark(
                QString::fromStdString(platform::paths::join(pictures, pic.bitmap)),
                QString::fromUtf8(pic.mark), imageSize));
        }
    }
    QToolBar *bar = c_.tolBarScor;
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setIconSize(imageSize);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setContentsMargins(0, 0, 0, 0);
    if (bar->layout()) {
        bar->layout()->setContentsMargins(0, 0, 0, 0);
        bar->layout()->setSpacing(0);
    }
    int buttonWidth = 0, buttonHeight = 0;
    for (QAction *a : bar->actions()) {
        if (const QWidget *button = bar->widgetForAction(a)) {
            buttonWidth = std::max(buttonWidth, button->sizeHint().width());
            buttonHeight = std::max(buttonHeight, button->sizeHint().height());
        }
    }
    const int width = std::max(4 * buttonWidth, bar->sizeHint().width());
    bar->setGeometry(twipsToPixels(layout::scaled(576, f)), twipsToPixels(layout::scaled(5148, f)),
                     width, std::max(buttonHeight, bar->sizeHint().height()));
}

void ScreenSize::ScreenSet_Click(int index)
{
    QString storeFailure;
    if (!ChooseScreenScale(index + 1, &storeFailure)) {
        // The size in force keeps its tick.
        if (!storeFailure.isEmpty())
            platform::msgBox(storeFailure, platform::MsgButtons::Ok, platform::MsgIcon::Exclamation,
                             QStringLiteral("PK98 エラー"), 1, c_.window);
        return;
    }
    float factor = mdl_.ScreenScale;
    ScaleMainControls(factor);
    ScoreCardSettings settings;
    const ScoreCardGrids card = hooks_.cardGrids();
    if (commands_.isEnabled(Command::ScorButton))
        FlxSetLoad(settings, std::string(), mdl_, card);
    FlxLayout(settings, 0, mdl_, card);
    if (hooks_.relayoutErrorPanel)
        hooks_.relayoutErrorPanel();
    SetupLapColumns();
    FitMainWindow();
    MeWidthRset();
}

namespace {

// Centres the window vertically in the work area at the left edge given, measured by the size the
// window really took (its minimum size may have overruled the size asked for), and keeps its top
// inside the work area.
void placeInside(QMainWindow *w, const QRect &work, int left)
{
    const int top = std::max(0, (work.height() - platform::windowFrameRect(w).height()) / 2);
    platform::moveFrameTo(w, QPoint(left, work.y() + top));
}

} // namespace

void ScreenSize::FitMainWindow()
{
    QMainWindow *w = c_.window;
    const float f = mdl_.ScreenScale;
    const QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    const QRect geo = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QRect work = screen ? screen->availableGeometry() : geo;
    w->setWindowState(w->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    const int width = twipsToPixels(layout::kWindowWidth * f);
    const int wanted = twipsToPixels(layout::kWindowHeight * f);
    // The work area's height holds the window frame and all.
    const int height = std::min(wanted, work.height() - platform::windowFrameExtra(w).height());
    w->resize(width, height);
    placeInside(w, work, geo.x() + (geo.width() - platform::windowFrameRect(w).width()) / 2);
    if (mustBeMaximised())
        w->setWindowState(w->windowState() | Qt::WindowMaximized);
    platform::fitAgainWhenFramed(w, [this] { FitMainWindow(); });
}

bool ScreenSize::mustBeMaximised() const
{
    const QScreen *screen =
        c_.window->screen() ? c_.window->screen() : QGuiApplication::primaryScreen();
    const QRect geo = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const int width = twipsToPixels(layout::kWindowWidth * mdl_.ScreenScale);
    return twips(geo.width()) - 1000 < twips(width);
}

void ScreenSize::MeWidthRset()
{
    QMainWindow *w = c_.window;
    const float f = mdl_.ScreenScale;
    const QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    w->setWindowState(w->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    const int frameRight = c_.Frame2->geometry().right() + 1;
    const int gridRight = c_.MSFlexGrid1->geometry().right() + 1;
    const int width = std::max(frameRight, gridRight) + twipsToPixels(600 * f);
    int height;
    if (c_.updRider->height() >= c_.MSFlexGrid1->height())
        height = c_.updRider->geometry().bottom() + 1 + twipsToPixels(570 + 930 * f);
    else
        height = c_.flxTotal->geometry().bottom() + 1 + twipsToPixels(570 + 530 * f);
    height += c_.central ? c_.central->y() : 0;
    // The window, its frame included, never grows beyond the work area.
    const QSize frame = platform::windowFrameExtra(w);
    height = std::min(height, work.height() - frame.height());
    w->resize(std::min(width, work.width() - frame.width()), height);
    const int left = std::max(0, (work.width() - platform::windowFrameRect(w).width()) / 2);
    placeInside(w, work, work.x() + left);
    // A window too wide for the screen stays maximised, as FitMainWindow opened it.
    if (mustBeMaximised())
        w->setWindowState(w->windowState() | Qt::WindowMaximized);
    platform::fitAgainWhenFramed(w, [this] { MeWidthRset(); });
}

} // namespace scoring
