/*
 * Shows the panel on which a card that cannot be read waits for the operator, and takes the card
 * through its last step, from section marks to registration. The intake's steps call
 * CardErrMsgShow on a failure. PendingCorrection in the shared form state names what is awaited,
 * and cmdErrMsg_Click uses it to choose where reading resumes. CardGentenRead then reads the
 * marks, scores the lap, asks for confirmation and has registerLap write the records. Cancel and
 * finishCard both end a card by clearing its form state before intake_.cardFinished() lets the
 * next one in, so that order must stay.
 */
#include "CardErrPanel.h"

#include "CardDecode.h"
#include "CardGenten.h"
#include "CardIntake.h"
#include "TakenCards.h"
#include "scoring/EventFileError.h"
#include "scoring/EventFileRiderAccess.h"
#include "scoring/ranking/LapRanking.h"
#include "scoring/ranking/LapReplay.h"

#include "common/BibRules.h"
#include "common/mdlTryal.h"
#include "common/widgets/mdlResibu.h"
#include "platform/Grid.h"
#include "platform/LabelFit.h"
#include "platform/MsgBox.h"
#include "platform/OleColor.h"
#include "platform/UpDown.h"
#include "scoring/MainCommands.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

namespace scoring {

namespace {

// 16-colour palette entries of the marked cell: light red behind bright white.
constexpr qint64 kLightRed = 0x0000FF;
constexpr qint64 kBrightWhite = 0xFFFFFF;
// The values are in BGR order, with red in the lowest byte: 0x800000 is therefore a dark blue and
// 0x0000FF a full red.
constexpr qint64 kTitleGreen = 0x008000;
constexpr qint64 kShapeBlue = 0x800000;
constexpr qint64 kFlashRed = 0x0000FF;

const QString kMoveTitle = QStringLiteral("TrComMain.FileCopyMoveDel");
// A card of the panel parked under a free name (its name and the name it took follow).
const QString kParkedCard = QStringLiteral("カードの画像を ErrFiles に移しました: ");

// False for an image that stayed where it was as well as for one parked under its own name, so
// callers can read parkedImage as the new name once this is true.
bool parkedUnderFreeName(const common::ParkedCard &card)
{
    return card.imageParked() && card.parkedImage != card.image;
}

// The palette entry alone would not show: a child widget paints its own Window colour only with
// autoFillBackground set.
void setBackground(QWidget *w, qint64 bgr)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, platform::colorFromBgr(bgr));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// The cast makes no range check, so the text has to hold a number from -32768 to 32767.
qint16 number16(const QString &text)
{
    return qint16(leadingNumber(text));
}

} // namespace

// The controls passed in belong to the main window and are only pointed to, while those made here
// are children of picCardErrMsg and are deleted with it. The constructor uses the frame, lblErrMsg
// and the intake at once, so they must exist before it runs.
CardErrPanel::CardErrPanel(CompetitionState &mdl, MainFormState &form, WorkingGrids &grids,
                           Controls controls, MainCommands &commands, CardIntake &intake,
                           QObject *parent)
    : QObject(parent), mdl_(mdl), form_(form), grids_(grids), c_(controls), commands_(commands),
      intake_(intake)
{
    setObjectName(QStringLiteral("CardErrPanel"));
    QFrame *panel = c_.picCardErrMsg;
    setBackground(panel, 0xFFFFFF);
    panel->setFrameShape(QFrame::Box);

    Shape1 = new QFrame(panel);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    setBackground(Shape1, kShapeBlue);

    lblCardMsg = new QLabel(QStringLiteral("カード読み取りエラー"), panel);
    lblCardMsg->setObjectName(QStringLiteral("lblCardMsg"));
    lblCardMsg->setAlignment(Qt::AlignCenter);
    setBackground(lblCardMsg, kTitleGreen);
    {
        QPalette p = lblCardMsg->palette();
        p.setColor(QPalette::WindowText, platform::oleColor(platform::kSysWindow));
        lblCardMsg->setPalette(p);
    }
    // The title works as the drag handle of the panel; the event filter installed on it moves the
    // frame, since the label itself handles no dragging.
    lblCardMsg->setCursor(Qt::SizeAllCursor);
    lblCardMsg->installEventFilter(this);

    titleBand = new QFrame(panel);
    titleBand->setObjectName(QStringLiteral("titleBand"));
    setBackground(titleBand, kTitleGreen);

    titleLine = new QFrame(panel);
    titleLine->setObjectName(QStringLiteral("titleLine"));
    setBackground(titleLine, 255);

    // The message lies over Shape1, so its own background is left transparent and the flashing
    // colour shows through behind the text.
    QLabel *msg = c_.lblErrMsg;
    msg->setAttribute(Qt::WA_TranslucentBackground);
    msg->setAutoFillBackground(false);
    {
        QPalette p = msg->palette();
        p.setColor(QPalette::WindowText, platform::oleColor(platform::kSysHighlightText));
        msg->setPalette(p);
    }
    msg->installEventFilter(this);

    Image1 = new QLabel(panel);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setPixmap(panel->style()->standardPixmap(QStyle::SP_MessageBoxWarning));

    const char *captions[2] = {"ｷｬﾝｾﾙ", "ＯＫ"};
    for (int i = 0; i < 2; ++i) {
        cmdErrMsg[std::size_t(i)] = new QPushButton(QString::fromUtf8(captions[i]), panel);
        cmdErrMsg[std::size_t(i)]->setObjectName(QStringLiteral("cmdErrMsg%1").arg(i));
        // Return and keypad Enter press the button with the focus, as Space does: the operator
        // answers the panel from the keyboard.
        cmdErrMsg[std::size_t(i)]->setAutoDefault(true);
        // The index is captured by value, so each button keeps its own number after the loop: 0
        // reports Cancel and 1 reports OK.
        connect(cmdErrMsg[std::size_t(i)], &QPushButton::clicked, this,
                [this, i] { cmdErrMsg_Click(i); });
    }

    // From here on the intake reaches the panel through these functions. They hold a plain pointer
    // to this object, so the panel has to live as long as the intake may call them.
    CardStepHooks &s = intake.steps().hooks();
    s.CardErrMsgShow = [this](const QString &text) { CardErrMsgShow(text); };
    s.CardGentenRead = [this] { CardGentenRead(); };
    intake.hooks.flashErrorPanel = [this] { flash(); };
    // A default that does not use the lap number. Whether showLap is set is tested at each press
    // and not here, so it may be bound after the panel is built. The intake is held by reference
    // and must outlive the hook.
    hooks.pressLapButton = [&intake](int) {
        if (intake.steps().hooks().showLap)
            intake.steps().hooks().showLap();
    };
}

// A scale that is zero or negative counts as 1, which keeps the panel from shrinking to nothing
// before a scale is set. With a scale of 1.5, for example, 300 twips are converted as 450.
int CardErrPanel::scaled(double twips) const
{
    const double s = mdl_.ScreenScale > 0 ? mdl_.ScreenScale : 1.0;
    return platform::twipsToPixels(twips * s);
}

// ---------------------------------------------------------------------------------------------
// The panel.

void CardErrPanel::CardErrMsgShow(const QString &errMsg)
{
    // PendingCorrection has to be set before this call, because the buttons and locks below are
    // chosen by it. The method can run again while the panel is up, as relayout and a refused bib
    // do, so it sets positions and colours afresh instead of building on the last ones.
    platform::beep();
    const double s = mdl_.ScreenScale > 0 ? mdl_.ScreenScale : 1.0;
    QFont f = c_.lblErrMsg->font();
    f.setPointSizeF(9 * s);
    c_.lblErrMsg->setFont(f);
    lblCardMsg->setFont(f);
    // A CR LF pair is one line break, as is a lone CR or LF.
    QString shown = errMsg;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    c_.lblErrMsg->setText(shown);
    // The label must have its final size before the panel is measured, since width and height of
    // the panel are derived from it.
    c_.lblErrMsg->adjustSize();
    platform::growLabelToItsText(c_.lblErrMsg);
    // Marks the card as one that needed the panel. At its end, finishCard or Cancel moves the
    // image to the error folder when this is set and an image name is known.
    form_.CardImagePending = true;

    QFrame *panel = c_.picCardErrMsg;
    // In twips at scale 1, the message starts at (700, 500), which leaves 200 to its right. Below
    // it 700 remain: 200 of gap, 350 for the buttons, which start 500 above the lower edge, and
    // 150 of margin.
    const int W = scaled(900) + c_.lblErrMsg->width();
    const int H = scaled(1200) + c_.lblErrMsg->height();
    panel->resize(W, H);
    panel->raise();
    panel->show();
    bringWindowForward();

    // A count that is already running is kept, so showing the panel again does not restart it.
    if (form_.ErrorBlinkCount == 0)
        form_.ErrorBlinkCount = 1;
    c_.TimerSendMsg->setInterval(250);
    c_.TimerSendMsg->start();

    const int titleTop = scaled(46), titleLeft = scaled(16);
    const int titleWidth = W - 3 * scaled(16), titleHeight = scaled(225);
    lblCardMsg->setGeometry(titleLeft, titleTop, titleWidth, titleHeight);
    platform::growLabelToItsText(lblCardMsg);
    // Drawn on the panel: the title's green from (16, 16) and a red line under the title, both
    // reaching to x = the title's width.
    titleBand->setGeometry(titleLeft, scaled(16), std::max(1, titleWidth - titleLeft),
                           std::max(1, titleHeight - scaled(16)));
    titleBand->lower();
    titleLine->setGeometry(titleLeft, scaled(271), std::max(1, titleWidth - titleLeft),
                           std::max(1, scaled(16)));
    c_.lblErrMsg->move(scaled(700), scaled(500));
    // The message area starts below the title: at scale 1 that is 46 + 225 + 16 = 287 twips from
    // the top, and it ends 32 above the lower edge.
    const int shapeTop = titleTop + titleHeight + scaled(16);
    Shape1->setGeometry(titleLeft, shapeTop, titleWidth, H - shapeTop - scaled(32));
    // Flashing starts from blue each time, so that flashOn_ and the colour on the screen agree at
    // the first tick.
    flashOn_ = false;
    setBackground(Shape1, kShapeBlue);
    // Lowered last, so it lies beneath the title band as well as the buttons, the picture and the
    // text; raised, it would cover them.
    Shape1->lower();

    QPushButton *cancel = cmdErrMsg[0];
    QPushButton *ok = cmdErrMsg[1];
    const int bw = scaled(1185), bh = scaled(350), top = H - scaled(500);
    for (QPushButton *b : cmdErrMsg) {
        QFont bf = b->font();
        bf.setPointSizeF(9 * s);
        b->setFont(bf);
        b->resize(bw, bh);
    }
    cancel->move((W - bw) / 2, top);
    cancel->raise();
    Image1->setGeometry(scaled(150), scaled(700), scaled(375), scaled(375));
    c_.lblErrMsg->raise();

    if (hooks.disableScoreEntry)
        hooks.disableScoreEntry();
    commands_.action(Command::SyumokuClassSet)->setEnabled(false);
    // Cancel gets the focus first. The ordinary case below hands it to OK and an unreadable
    // section hands it to the score card, so Cancel keeps it only while a class is awaited.
    cancel->setFocus();

    const QString pending = QString::fromStdString(form_.PendingCorrection);
    if (pending == card::pending::Penalty || pending == card::pending::Class) {
        // Only Cancel is offered; the answer comes from the score card or a class button.
        ok->setEnabled(false);
        ok->move(cancel->pos());
        ok->setVisible(false);
        if (pending == card::pending::Penalty) {
            // While a section is corrected, the card must stay with its rider and class, so
            // everything that could change them is locked. The class buttons start at index 1.
            // restoreAfterPanel gives back the class buttons and the rider control and clears
            // CardChanged.
            for (int k = 1; k <= kClassSlots; ++k)
                c_.cmdClass[std::size_t(k)]->setEnabled(false);
            // The flag is up just for this one change, which marks the unticking as made by the
            // program and not by the operator.
            form_.SuppressDqClick = true;
            c_.chk9100->setChecked(false);
            form_.SuppressDqClick = false;
            c_.chk9100->setEnabled(false);
            c_.updRider->setEnabled(false);
            form_.CardChanged = true;
            c_.MSFlexGrid1->setEnabled(true);
            c_.MSFlexGrid1->setFocus();
        }
    } else {
        const int okLeft = (W - bw - bw - scaled(300)) / 2;
        ok->move(okLeft, top);
        cancel->move(okLeft + bw + scaled(300), top);
        ok->setVisible(true);
        ok->setEnabled(true);
        ok->raise();
        ok->setFocus();
    }
}

void CardErrPanel::bringWindowForward()
{
    // The panel is part of the window: the window comes to the front and takes the keys, as a
    // card's confirmation box does, also from another program the operator works in.
    QWidget *window = c_.picCardErrMsg->window();
    // A hidden window stays hidden, as showNormal would otherwise open it. A minimised one is
    // restored first, because raising it alone does not bring it back.
    if (!window->isVisible())
        return;
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

// Changes the buttons only: no beep, no new text and no change of focus, unlike a full
// CardErrMsgShow. In a panel 400 wide with buttons of 80 and a gap of 20, OK goes to (400 - 160 -
// 20) / 2 = 110 and Cancel to 210, leaving 110 on both sides.
void CardErrPanel::offerOkAgain()
{
    QPushButton *cancel = cmdErrMsg[0];
    QPushButton *ok = cmdErrMsg[1];
    const int W = c_.picCardErrMsg->width();
    const int okLeft = (W - ok->width() - cancel->width() - scaled(300)) / 2;
    ok->move(okLeft, cancel->y());
    cancel->move(okLeft + ok->width() + scaled(300), cancel->y());
    ok->setVisible(true);
    ok->setEnabled(true);
    ok->raise();
}

void CardErrPanel::relayout()
{
    // CardErrMsgShow enables OK whenever it offers the button, so a disabled state, such as after
    // a bib the settings refused, is remembered and put back. The condition can only take OK away:
    // it never enables it where the new layout has disabled it.
    const bool okEnabled = cmdErrMsg[1]->isEnabled();
    CardErrMsgShow(c_.lblErrMsg->text());
    cmdErrMsg[1]->setEnabled(cmdErrMsg[1]->isEnabled() && okEnabled);
}

void CardErrPanel::flash()
{
    flashOn_ = !flashOn_;
    setBackground(Shape1, flashOn_ ? kFlashRed : kShapeBlue);
}

// sectionIndex counts from 0 and the section columns start at 2, so section 3 comes in as 2 and is
// marked in column 4. CurrentSection remembers the cell, which LapRowClear needs to take the
// colours off again.
void CardErrPanel::GentenErrCellMark(int sectionIndex, int lap)
{
    platform::Grid &g = grids_.MSFlexGrid1;
    g.setRow(lap);
    g.setCol(sectionIndex + 2);
    g.setCellBackColor(lap, sectionIndex + 2, kLightRed);
    g.setCellForeColor(lap, sectionIndex + 2, kBrightWhite);
    g.setTextMatrix(lap, sectionIndex + 2, QStringLiteral("?"));
    form_.CurrentSection = sectionIndex;
    form_.PendingCorrection = card::pending::Penalty.toStdString();
}

// Takes the colours off the one cell that CurrentSection names, but the text off columns 2 to 23,
// which are the section marks and the two penalties in 22 and 23. The lap number is the grid row,
// and the column bound guards a narrower grid.
void CardErrPanel::LapRowClear(int lap)
{
    platform::Grid &g = grids_.MSFlexGrid1;
    const int col = form_.CurrentSection + 2;
    g.setRow(lap);
    g.setCol(col);
    g.setCellBackColor(lap, col, 0);
    g.setCellForeColor(lap, col, 0);
    for (int c = 2; c <= 23 && c < g.cols(); ++c)
        g.setTextMatrix(lap, c, QString());
}

// A click on the message leads back to the score card, but only while that is open for input.
void CardErrPanel::lblErrMsg_Click()
{
    if (c_.MSFlexGrid1->isEnabled())
        c_.MSFlexGrid1->setFocus();
}

// Undoes the locks of CardErrMsgShow. The class buttons return to the state kept in
// ClassButtonEnabled rather than all being enabled, as some may have been off before the panel
// came up.
void CardErrPanel::restoreAfterPanel()
{
    commands_.action(Command::SyumokuClassSet)->setEnabled(true);
    c_.updRider->setEnabled(true);
    form_.CardChanged = false;
    for (int k = 1; k <= kClassSlots; ++k)
        c_.cmdClass[std::size_t(k)]->setEnabled(form_.ClassButtonEnabled[std::size_t(k)]);
}

// OK is hidden for a pending class or penalty, so those branches are reached by calling this
// method with index 1 once the answer is there. With OK and any other pending value than those
// handled here, only the locks are released.
void CardErrPanel::cmdErrMsg_Click(int index)
{
    restoreAfterPanel();
    MainFormState &form = form_;
    // A copy, because the form's value is cleared below while the choice of branch still depends
    // on what it was.
    const QString pending = QString::fromStdString(form.PendingCorrection);
    CardSteps &steps = intake_.steps();

    if (index == 0) {
        cmdErrMsg[1]->setEnabled(true);
        c_.picCardErrMsg->hide();
        if (pending == card::pending::Penalty)
            LapRowClear(form.CurrentLap);
        form.PendingCorrection.clear();
        if (hooks.enableScoreEntry)
            hooks.enableScoreEntry();
        // Has to come before the name is cleared, since parkCardImage finds the files by it.
        if (!form.CardImageName.empty() && form.CardImagePending)
            ErrorImageMove();
        form.CardImagePending = false;
        form.CardImageName.clear();
        // The port reopens and a record held meanwhile is taken next.
        intake_.cardFinished();
        return;
    }

    // PendingCorrection serves as the stop signal between steps: a step that fails leaves its name
    // there, and the ones after it are skipped. If the class fails again, for example, neither
    // bib, lap nor sections are read.
    const auto lapAndSections = [&] {
        if (form.PendingCorrection.empty())
            steps.CardLapRead();
        if (form.PendingCorrection.empty())
            CardGentenRead();
    };

    if (pending == card::pending::Class) {
        form.PendingCorrection.clear();
        steps.CardClassRead();
        if (form.PendingCorrection.empty())
            steps.CardZnoRead();
        lapAndSections();
    } else if (pending == card::pending::Bib || pending == card::pending::Lap ||
               pending == card::pending::Retired) {
        const int slot = mdl_.CurrentClassSlot;
        const platform::Grid &list = grids_.flxTryShow[std::size_t(slot)];
        // Row 0 of the list is its heading, so selected rider 0 stands in grid row 1.
        const int row = form.SelectedRowPerClass[std::size_t(slot)] + 1;
        const int bib =
            common::ZnoSwap1099(int(list.value(row, trycol::BibKey)), mdl_.LowBibsFirst == 1);
        c_.bibBox->setText(common::ZnoCH099(bib));
        // The chosen rider's bib is put into the card record itself, so that CardZnoRead below can
        // read it as if it came from the card. On a refusal PendingCorrection is left as it was:
        // once offerOkAgain enables the button, OK runs this branch again.
        if (!card::encodeBib(form.TRDat, bib, mdl_.ReadAllBibs)) {
            CardErrMsgShow(card::text::bibLimit());
            cmdErrMsg[1]->setEnabled(false);
            return;
        }
        showCardRecord();
        form.PendingCorrection.clear();
        steps.CardZnoRead();
        lapAndSections();
    } else if (pending == card::pending::Penalty) {
        // The marks are read again from the whole record and not just from the corrected section,
        // so a second unreadable section stops the card once more with its own message.
        LapRowClear(form.CurrentLap);
        form.PendingCorrection.clear();
        CardGentenRead();
    }
}

bool CardErrPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblCardMsg) {
        QWidget *panel = c_.picCardErrMsg;
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *me = static_cast<QMouseEvent *>(event);
            if (me->button() == Qt::LeftButton) {
                dragging_ = true;
                // Keeps the grip point within the panel, so the panel does not jump under the
                // mouse. Gripped at (40, 10) with the mouse at (300, 200) in the parent, it moves
                // to (260, 190).
                dragOffset_ = panel->mapFromGlobal(me->globalPosition().toPoint());
            }
            break;
        }
        case QEvent::MouseMove:
            if (dragging_) {
                auto *me = static_cast<QMouseEvent *>(event);
                const QPoint p =
                    panel->parentWidget()->mapFromGlobal(me->globalPosition().toPoint());
                panel->move(p - dragOffset_);
            }
            break;
        case QEvent::MouseButtonRelease:
            if (dragging_) {
                dragging_ = false;
                clampPosition();
            }
            break;
        default:
            break;
        }
    } else if (watched == c_.lblErrMsg && event->type() == QEvent::MouseButtonRelease) {
        lblErrMsg_Click();
    }
    // The base class returns false, so the labels still receive the events watched here.
    return QObject::eventFilter(watched, event);
}

// At least half of the panel's width stays inside the parent: one 400 wide may go from x = -200 to
// 200 short of the right edge. In a parent too low for both vertical limits, the upper one wins,
// which keeps the title, and with it the drag handle, in view.
void CardErrPanel::clampPosition()
{
    QWidget *panel = c_.picCardErrMsg;
    const QWidget *area = panel->parentWidget();
    QPoint p = panel->pos();
    const int half = panel->width() / 2;
    if (p.x() < -half)
        p.setX(-half);
    if (p.x() > area->width() - half)
        p.setX(area->width() - half);
    const int minTop = platform::twipsToPixels(100);
    const int maxTop = area->height() - platform::twipsToPixels(1900);
    if (p.y() < minTop)
        p.setY(minTop);
    if (p.y() > maxTop)
        p.setY(std::max(minTop, maxTop));
    panel->move(p);
}

// ---------------------------------------------------------------------------------------------
// The section step.

void CardErrPanel::fillPenaltyFields()
{
    // Called before the lap is scored and again in registerLap, after the confirmation, so that
    // the record takes what the fields hold at that time.
    const int lap = form_.CurrentLap;
    const platform::Grid &g = grids_.MSFlexGrid1;
    score_.PenaltyOne = number16(c_.txtPG[0]->text());
    score_.PenaltyTwo = number16(c_.txtPG[1]->text());
    score_.TimePenalty = number16(g.textMatrix(lap, 22));
    score_.AddedPenalty = number16(g.textMatrix(lap, 23));
}

// Ends in one of two ways: an unreadable section leaves the card waiting on the panel, while a
// full reading goes through the confirmation to finishCard, whatever the answer was.
void CardErrPanel::CardGentenRead()
{
    MainFormState &form = form_;
    CompetitionState &mdl = mdl_;
    platform::Grid &sc = grids_.MSFlexGrid1;
    const int lap = form.CurrentLap;
    const int slot = mdl.CurrentClassSlot;
    const int sections = mdl.SlotSectionCount[std::size_t(slot)];

    form.WorkLapMarks.clear();
    // Painting is held back while the cells are filled and must be switched on again before the
    // early return below.
    c_.MSFlexGrid1->setUpdatesEnabled(false);
    const card::SectionReading read = card::readSections(form.TRDat, sections, mdl.PunchThreshold);
    for (int i = 0; i < read.marks.size(); ++i)
        sc.setTextMatrix(lap, i + 2, read.marks.mid(i, 1));
    form.WorkLapMarks = read.marks.toStdString();
    c_.MSFlexGrid1->setUpdatesEnabled(true);
    if (read.unreadable != 0) {
        // unreadable counts from 1, and 0 means that all sections were read. For section 3 the
        // correction column is 4, the same one that GentenErrCellMark reaches from index 2.
        // PendingCorrection is set first, because CardErrMsgShow picks the layout without OK by
        // it.
        form.CorrectionColumn = std::uint8_t(read.unreadable + 1);
        form.PendingCorrection = card::pending::Penalty.toStdString();
        CardErrMsgShow(card::text::sectionUnreadable(read.unreadable));
        GentenErrCellMark(read.unreadable - 1, lap);
        return;
    }
    c_.picCardErrMsg->hide();
    showCardRecord();

    EventFileRiderAccess riders(mdl);
    LapRanking ranking(mdl, form, rankingGridsOf(grids_), riders);
    // A retirement is not scored: its lap keeps the keys of the rider's lap before, never those
    // of the card read before it.
    score_ = ranking.scoreBeforeLap(lap);
    // Must follow the assignment above, which replaces the whole score and would wipe the
    // penalties.
    fillPenaltyFields();
    const QString marks = read.marks;
    ranking.ComputeLapScore(marks, score_, lap, false);
    form.PendingCorrection = card::pending::Confirm.toStdString();

    const bool retired = isRetiredLap(marks);
    // An R anywhere in the marks takes precedence; only without one does retirementMark choose the
    // letter that the later laps will carry.
    const char retireMark = marks.contains(QLatin1Char('R')) ? 'R' : retirementMark(marks);
    QString question;
    if (!retired) {
        question = card::text::confirmLap(lap, score_);
        // The lap's total with both penalties: 12 points, 3 for time and 5 added show as 20.
        sc.setTextMatrix(
            lap, 24,
            QString::number(score_.LapPoints + score_.TimePenalty + score_.AddedPenalty) +
                QLatin1Char(' '));
        sc.setTextMatrix(lap, 25, QString::number(score_.Cleans) + QLatin1Char(' '));
    } else {
        question = card::text::confirmRetirement(lap);
    }

    bool confirmed = false;
    // The hook is tested first, so without a record writer no question is asked and the card ends
    // as if declined.
    if (hooks.riderScorePut &&
        platform::msgBox(question, platform::MsgButtons::OkCancel, platform::MsgIcon::None,
                         card::text::ConfirmTitle, 1, c_.window) == platform::MsgResult::Ok) {
        confirmed = true;
        // Created before registerLap so that it covers the writes made there. A refusal can remain
        // even when registerLap returns true, because the results of putHandOrder are not passed
        // on.
        RecordWriteCheck writes(mdl, RecordWriteCheck::Tell::ByCommand);
        if (!registerLap(lap, retired, retireMark)) {
            cardNotRegistered(writes.firstError());
        } else if (writes.refused()) {
            // The card is in; another rider's hand order was refused.
            if (hooks.takeRankingsFromFile)
                hooks.takeRankingsFromFile();
            showEventFileError(c_.window, EventFileAccess::Write,
                               QString::fromStdString(mdl.CurrentEventPath), writes.firstError());
        }
    }
    if (!confirmed)
        LapRowClear(lap);
    finishCard();
}

// A record of the card could not be written: the lists and the card show what the file holds,
// the card's files wait in the error folder to be scanned again, and the operator is told which
// card it was.
void CardErrPanel::cardNotRegistered(const QString &error)
{
    if (hooks.takeRankingsFromFile)
        hooks.takeRankingsFromFile();
    const QString image = QString::fromStdString(form_.CardImageName);
    QString advice;
    if (image.isEmpty()) {
        advice = QStringLiteral("カードは登録されていません。");
    } else {
        const std::optional<common::ParkedCard> parked = parkCardImage();
        // Its files are moved (or were told not to be): the end of the card moves nothing more.
        form_.CardImagePending = false;
        advice = QStringLiteral("カード（画像 %1）は登録されていません。").arg(image);
        if (parked && parked->imageParked()) {
            const QString folder = QString::fromStdString(takencards::cardFolder(dovPath())) +
                                   QStringLiteral("/ErrFiles/");
            // Folder and file name go in with a single arg call, so a percent sign in the folder's
            // name cannot be taken for the place of the second value.
            advice += parkedUnderFreeName(*parked)
                          ? QStringLiteral("\r\n画像は %1 に移しました (同名のファイルがあるため "
                                           "%2 として)。")
                                .arg(folder, QString::fromStdString(parked->parkedImage))
                          : QStringLiteral("\r\n画像は %1 に移しました。").arg(folder);
        }
    }
    advice +=
        QStringLiteral("\r\n大会ファイルに書き込めるようにしてから、もう一度読み取って下さい。");
    if (!error.isEmpty())
        showEventFileError(c_.window, EventFileAccess::Write,
                           QString::fromStdString(mdl_.CurrentEventPath), error, advice);
    else // the record could not be read; that was told already
        platform::msgBox(advice, platform::MsgButtons::Ok, platform::MsgIcon::Critical,
                         QStringLiteral("PK98 エラー"), 1, c_.window);
}

bool CardErrPanel::registerLap(int lap, bool retired, char retireMark)
{
    MainFormState &form = form_;
    CompetitionState &mdl = mdl_;
    platform::Grid &sc = grids_.MSFlexGrid1;
    platform::Grid &total = grids_.flxTotal;
    const int slot = mdl.CurrentClassSlot;
    const int lapCount = mdl.SlotLapCount[std::size_t(slot)];
    const int sections = mdl.SlotSectionCount[std::size_t(slot)];
    const int classRow = form.SelectedRowPerClass[std::size_t(slot)] + 1;

    fillPenaltyFields();
    score_.Disqualified = c_.chk9100->isChecked() ? 1 : 0;
    EventFileRiderAccess riders(mdl);
    LapRanking ranking(mdl, form, rankingGridsOf(grids_), riders);
    // The lap is entered and ranked before the record is written, so that the write finds the new
    // standing. If that write fails, nothing further is done here and the caller fetches the lists
    // back from the file.
    ranking.LapJunUpdate(score_, lap, 0, 0);
    ranking.RankLap(slot, lap);
    if (!hooks.riderScorePut(lap, classRow, 0))
        return false;
    // Out in lap 2 of 4, the rider is entered in laps 3 and 4 as well. A disqualification in the
    // last lap has no later laps to fill.
    if (score_.Disqualified == 1 && !retired && lap < lapCount) {
        // As by hand: the disqualified rider stands so in every later lap, without marks, as a
        // fresh open reads them (his laps before hold no retired lap: a rider out of the
        // competition counts as through all laps, and his cards are refused as registered);
        // only their hand orders go into the file.
        LapScore later = score_;
        ranking.enterLapsAfterOut(
            later, lap + 1, QString(),
            [&](int m) {
                return LapRanking::LaterLap{number16(sc.textMatrix(m, 22)),
                                            number16(sc.textMatrix(m, 23)), 0};
            },
            [&](int m) {
                ranking.putHandOrder(m, classRow);
                return true;
            });
    }

    if (hooks.pressLapButton)
        hooks.pressLapButton(lap);
    // Counts this lap; a retirement counts again below, once the later laps have been entered too.
    ranking.recountProgress(slot);
    if (hooks.showLapCounters)
        hooks.showLapCounters(slot);

    if (retired) {
        total.setTextMatrix(0, 0, QString());
        total.setTextMatrix(0, 1, QString());
        sc.setTextMatrix(lap, 1, rankmark::Retired);
        // Every later lap holds the retirement's mark, on the card and in the file.
        const QString outMarks(sections, QLatin1Char(retireMark));
        const bool written = ranking.enterLapsAfterOut(
            score_, lap + 1, outMarks,
            [&](int) {
                return LapRanking::LaterLap{score_.TimePenalty, score_.AddedPenalty, 0};
            },
            [&](int m) {
                for (int s = 1; s <= sections; ++s) {
                    sc.setCol(s + 1);
                    sc.setTextMatrix(m, s + 1, QString(QLatin1Char(retireMark)));
                }
                return hooks.riderScorePut(m, classRow, 0);
            });
        if (!written)
            return false;
        ranking.recountProgress(slot);
        if (hooks.showLapCounters)
            hooks.showLapCounters(slot);
    } else {
        total.setTextMatrix(0, 0, score_.CumulativeKey.left(4) + QLatin1Char(' '));
        total.setTextMatrix(
            0, 1, QLatin1Char(' ') + QString::number(score_.CumulativeCleans) + QLatin1Char(' '));
        // The total turns red only at the last lap, and only if the two penalty fields add up to
        // more than zero.
        if (leadingNumber(c_.txtPG[0]->text()) + leadingNumber(c_.txtPG[1]->text()) > 0 &&
            lap == lapCount)
            total.setCellForeColor(total.row(), total.col(), 255);
    }
    return true;
}

// The common end for registered, declined and refused cards. The image is moved while its name is
// still known, and cardFinished stays last because the next card may start from there and needs
// the form state empty.
void CardErrPanel::finishCard()
{
    MainFormState &form = form_;
    if (!form.CardImageName.empty() && form.CardImagePending)
        ErrorImageMove();
    form.CardImagePending = false;
    form.CardImageName.clear();
    form.PendingCorrection.clear();
    // The card's edits end here: a later hand correction starts a new edited range.
    form.FirstEditedLap = 0;
    form.LastEditedLap = 0;
    if (hooks.enableScoreEntry)
        hooks.enableScoreEntry();
    for (int k = 1; k <= kClassSlots; ++k)
        c_.cmdClass[std::size_t(k)]->setEnabled(form.ClassButtonEnabled[std::size_t(k)]);
    commands_.action(Command::SyumokuClassSet)->setEnabled(true);
    c_.updRider->setEnabled(true);
    form.CardChanged = false;
    intake_.cardFinished();
}

// Called after the record may have been changed, so that the test view shows the text the steps
// really read; without that view it does nothing.
void CardErrPanel::showCardRecord()
{
    if (intake_.txtTest())
        intake_.txtTest()->setPlainText(QString::fromStdString(form_.TRDat));
}

void CardErrPanel::ErrorImageMove()
{
    // A card parked under its own name is not told of: the panel was the operator's.
    const std::optional<common::ParkedCard> parked = parkCardImage();
    if (parked && parkedUnderFreeName(*parked))
        platform::msgBox(kParkedCard + common::parkedName(*parked), platform::MsgButtons::Ok,
                         platform::MsgIcon::Information, kMoveTitle, 1, c_.window);
}

// The path is not kept in the panel: each use asks the settings again.
std::string CardErrPanel::dovPath()
{
    return common::mdlResibu::GetIniString("DovPrg", "DovPath",
                                           common::mdlTryal::settingsFilePath().toStdString());
}

std::optional<common::ParkedCard> CardErrPanel::parkCardImage()
{
    std::optional<common::ParkedCard> parked = takencards::parkCardInHand(
        takencards::cardFolder(dovPath()), intake_.heldCardMark(), form_.CardImageName);
    if (!parked)
        return parked;
    // Tested apart from imageParked, as one of the card's other files may fail although the image
    // itself was moved.
    if (!parked->failures.isEmpty())
        platform::msgBox(parked->failures.join(QStringLiteral("\r\n")), platform::MsgButtons::Ok,
                         platform::MsgIcon::Critical, kMoveTitle, 1, c_.window);
    // An image that could not be moved keeps the card's mark: the card is parked at this
    // program's close, never emptied away with the card folder.
    if (!parked->imageParked())
        intake_.keepCardForClose();
    return parked;
}

} // namespace scoring
