// The headquarters result form: the setup dialog's rows, checks and settings driven with keys
// and clicks, the form printed to PDF and read back, the preview paging through the same pages,
// six class slots on the form, the tie check over the valid ranks, and a missing event file.
#include "EventFileBuilder.h"
#include "FitCheck.h"
#include "LoadedMeeting.h"
#include "PdfProbe.h"
#include "PreviewPagingDrive.h"
#include "TestSupport.h"
#include "TextRoads.h"
#include "platform/print/PrinterChoice.h"
#include "platform/profile.h"
#include "scoring/print/HonbSheet.h"
#include "scoring/print/fomHonb.h"
#include "scoring/print/fomHprev.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using loadedmeeting::Meeting;
using scoring::fomHonb;
using scoring::fomHprev;
using testsupport::EventFileBuilder;
using testsupport::MsgBoxRecorder;
using testsupport::TestEnv;

namespace {

// Both name lists have six entries because the dialog has six rows. The two empty names here go
// with slots that writeMeeting never creates, and fourClassesOnTwoPages expects those rows to read
// 選択不可 and stay unchecked.
const std::array<QString, 6> kFour{"国際Ａ級", "国際Ｂ級", "国内Ａ級", "国内Ｂ級", "", ""};
const std::array<QString, 6> kSix{"国際Ａ級", "国際Ｂ級", "国内Ａ級",
                                  "国内Ｂ級", "ジュニア", "レディース"};
const QString kTitle = QStringLiteral("第１０回 全日本トライアル選手権");

// Riders per slot; every rider rides every lap, rider k of a class scores k - 1 points a lap.
// Slot 0 riders get a prefecture and a licence number.
QString writeMeeting(const TestEnv &env, const std::vector<int> &riders, bool tie = false)
{
    // The vector's length decides how many slots exist: slot s holds class number s + 1. The
    // meeting is written to disk and the path returned, so the tests go through the real loading
    // code instead of building a state by hand.
    EventFileBuilder b;
    b.event(3).date(2003, 5, 3, 5, 4).venue(QStringLiteral("もてぎ"));
    for (int s = 0; s < int(riders.size()); ++s)
        b.slot(s, s + 1, 3, 10);
    for (int s = 0; s < int(riders.size()); ++s) {
        for (int k = 1; k <= riders[std::size_t(s)]; ++k) {
            // The rider number is padded to two digits so that a text search is exact. 選手1の01
            // cannot match inside 選手1の12, whereas an unpadded 選手1の1 would.
            auto r =
                b.rider(QStringLiteral("選手%1の%2").arg(s + 1).arg(k, 2, 10, QLatin1Char('0')));
            // Start numbers stay unique across classes while a class has fewer than 100 riders:
            // rider 2 of slot 1 gets 202.
            r.inClass(s + 1, 100 * (s + 1) + k);
            if (s == 0) {
                r.licence(QStringLiteral("A%1").arg(k, 5, 10, QLatin1Char('0')));
                // Odd riders get a three-character prefecture with the 県 ending, even riders
                // another three-character name, so both stand on the form beside the licence
                // number.
                r.record().Prefecture = k % 2 ? QStringLiteral("栃木県") : QStringLiteral("北海道");
            }
            // With tie set, rider 2 of slot 1 drops from 1 point a lap to 0 and so equals rider 1
            // on all three laps. Rider 3 keeps 2 a lap, 6 in total, which leaves the tie to the
            // first two ranks.
            const int points = tie && s == 1 && k == 2 ? 0 : k - 1;
            for (int lap = 1; lap <= 3; ++lap)
                r.lap(lap, testsupport::marksWorth(points));
        }
    }
    return b.write(env.file(QStringLiteral("VekData/Honb.vek")));
}

std::string ini(const TestEnv &env, const char *key)
{
    // The fallback "(none)" lets a test tell a key that was never written from one written with a
    // value. marginsZoomAndClosing relies on this to show that a refused close stores nothing.
    return platform::profile::getString(env.file("Pk98setUp.ini").toStdString(), "HnbPrinter", key,
                                        "(none)");
}

void shoot(QWidget *w, const QString &name)
{
    testsupport::saveGrab(w, name);
}

void typeAndLeave(QLineEdit *box, const QString &text)
{
    // Selecting everything first makes the typed text replace the old value instead of extending
    // it. The closing Tab moves the focus away, which is what sets off the dialog's checks for the
    // box.
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
}

// One meeting on disk plus the recorders around its dialog. The hooks set in open() capture this
// object, so it must outlive the dialog; tests declare it before the dialog pointer, which is then
// destroyed first.
struct HonbCase
{
    HonbCase(const std::vector<int> &riders, const std::array<QString, 6> &names, bool tie = false)
        : meeting(writeMeeting(env, riders, tie)), captions(names)
    {
        // An empty printer list keeps the run independent of the printers on the machine. The form
        // then goes to the PDF entry, the name fourClassesOnTwoPages reads back from the settings.
        platform::print::installedPrinterSource() = [] { return QStringList(); };
    }

    std::unique_ptr<fomHonb> open()
    {
        // The hooks are set before show() so that no question can reach a real file or tie dialog,
        // where an unattended run would wait for an answer.
        auto d = std::make_unique<fomHonb>(meeting.state, *meeting.grids, captions, kTitle);
        d->choosePdfFile = [this] { return pdf(); };
        // The call is recorded first and onTie run afterwards. With onTie empty nothing in the
        // meeting changes, which stands for an operator who leaves the tie unresolved.
        d->showTieDialog = [this](int slot, const QString &message) {
            ties << slot;
            tieMessages << message;
            if (onTie)
                onTie(slot);
        };
        d->show();
        d->activateWindow();
        // Key and focus events need an active window. A timeout is logged and the test goes on, so
        // this warning is the first thing to look for when a later focus check fails.
        if (!QTest::qWaitForWindowActive(d.get(), testsupport::kWaitMs))
            qWarning("setup dialog not active");
        return d;
    }
    QString pdf() const { return env.file(QStringLiteral("honb.pdf")); }

    // Declaration order matters: members are initialized in this order, and the initializer of
    // meeting passes env to writeMeeting. Moving env below meeting would use it before it is
    // constructed.
    TestEnv env;
    MsgBoxRecorder boxes;
    Meeting meeting;
    std::array<QString, 6> captions;
    QList<int> ties;
    QStringList tieMessages;
    std::function<void(int)> onTie;
};

} // namespace

// Tests that open the dialog build their own HonbCase, so margins, zoom and tie state do not carry
// over from one to the next. Qt Test calls the private slots itself and runs a slot ending in
// _data before its namesake.
class TestHonbPrint : public QObject
{
    Q_OBJECT

private slots:
    void formTexts()
    {
        // The starters text is four full-width places, filled from the left with ideographic
        // blanks: 12 gives two blanks and two digits, 5 gives three blanks and one. Zero is still
        // drawn as a digit.
        QCOMPARE(scoring::honbStartersText(12), QStringLiteral("　　１２"));
        QCOMPARE(scoring::honbStartersText(5), QStringLiteral("　　　５"));
        QCOMPARE(scoring::honbStartersText(0), QStringLiteral("　　　０"));
        QCOMPARE(scoring::honbFirstDay(2003, 5, 3), QStringLiteral(" 2003年 5月 3日～"));
        QCOMPARE(scoring::honbLastDay(5, 4), QStringLiteral(" 5月 4日"));
        // Zero dates keep the year, month and day signs and leave blanks for the numbers, so the
        // form can be completed by hand.
        QCOMPARE(scoring::honbFirstDay(0, 0, 0), QStringLiteral("     年   月   日～"));
        QCOMPARE(scoring::honbLastDay(0, 0), QStringLiteral("   月   日"));
        // Names of two and three characters get a blank after every character; the four-character
        // name is returned unchanged.
        QCOMPARE(scoring::honbPrefectureText(QStringLiteral("栃木県"), true),
                 QStringLiteral("栃 木 県 "));
        QCOMPARE(scoring::honbPrefectureText(QStringLiteral("東京"), true),
                 QStringLiteral("東 京 "));
        QCOMPARE(scoring::honbPrefectureText(QStringLiteral("神奈川県"), true),
                 QStringLiteral("神奈川県"));
    }

    void fourClassesOnTwoPages()
    {
        // The form holds three classes a page, so four checked rows need two pages: slots 0 to 2
        // on the first, slot 3 alone on the second.
        HonbCase t({12, 6, 5, 8}, kFour);
        auto d = t.open();
        QCOMPARE(d->windowTitle(), QStringLiteral("本部報告成績表"));
        QCOMPARE(d->Label1->text(), QStringLiteral("印刷ページ数２枚"));
        const char *captions[] = {"完了 最終 12台", "完了 最終 6台", "完了 最終 5台",
                                  "完了 最終 8台",  "選択不可",      "選択不可"};
        // The valid ranks start out equal to the finishers. Every rider rides all laps, so these
        // are the rider counts given to HonbCase, and 0 for the two unused slots.
        const char *valid[] = {"12", "6", "5", "8", "0", "0"};
        for (int k = 0; k < 6; ++k) {
            QCOMPARE(d->chkPrint[std::size_t(k)]->text(), QString::fromUtf8(captions[k]));
            QCOMPARE(d->txtGetJun[std::size_t(k)]->text(), QString::fromLatin1(valid[k]));
            QCOMPARE(d->chkPrint[std::size_t(k)]->isChecked(), k < 4);
        }
        QCOMPARE(d->lblClass[0]->text(), QStringLiteral(" 国際Ａ級"));
        QCOMPARE(d->txtSetUp[0]->text(), QStringLiteral("350"));
        QCOMPARE(d->txtSetUp[1]->text(), QStringLiteral("500"));
        QCOMPARE(d->cmbPapaer->currentIndex(), 2);
        shoot(d.get(), QStringLiteral("fomHonb"));
        testsupport::FitOptions fit{{{"frmClass", "*"}}, {}, {}};
        TRIAL_VERIFY_FITS(d.get(), fit);

        // Printing accepts and closes the dialog, and the closing is what writes the settings
        // checked at the end. The PDF has to be read after this click.
        QTest::mouseClick(d->Command1[0], Qt::LeftButton);
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(t.boxes.count(), 0);
        QCOMPARE(testsupport::pdfPageCount(t.pdf()), 2);
        const QString p1 = testsupport::pdfText(t.pdf(), 1);
        const QString p2 = testsupport::pdfText(t.pdf(), 2);
        QVERIFY2(p1.contains(QStringLiteral("ＯＺＲ公認・承認競技会成績結果表")), qPrintable(p1));
        QVERIFY(p1.contains(kTitle));
        QVERIFY(p1.contains(QStringLiteral("もてぎ")));
        for (const auto &[slot, riders] : {std::pair{0, 12}, std::pair{1, 6}, std::pair{2, 5}})
            for (int k = 1; k <= riders; ++k)
                QVERIFY2(
                    p1.contains(
                        QStringLiteral("選手%1の%2").arg(slot + 1).arg(k, 2, 10, QLatin1Char('0'))),
                    qPrintable(p1));
        // Starters 12 in full-width digits behind two ideographic blanks.
        // (pdftotext -layout gives the drawn ideographic blanks as spacing.)
        QVERIFY2(p1.contains(QStringLiteral("  １２")), qPrintable(p1.left(3000)));
        QVERIFY(p1.contains(QStringLiteral("A00001")));
        QVERIFY(!p1.contains(QStringLiteral("選手4の01")));
        for (int k = 1; k <= 8; ++k)
            QVERIFY(p2.contains(QStringLiteral("選手4の%1").arg(k, 2, 10, QLatin1Char('0'))));
        QVERIFY(p2.contains(QStringLiteral("国内Ｂ級")));
        // The fourth class stands in block 1: its riders left of the second block's edge.
        const auto words = testsupport::pdfWords(t.pdf());
        const auto first = testsupport::pdfWordsNamed(words, QStringLiteral("選手4の01"), 2);
        QCOMPARE(first.size(), 1);
        // The 500 is the default left margin checked above and 5244 the distance to the second
        // block. Divided by 20 this gives 287.2 in the units of the PDF word boxes; a class left
        // in its page 1 column position would lie further right.
        QVERIFY(first.first().box.left() < (500 + 5244) / 20.0);
        // The settings were written as the dialog closed.
        QCOMPARE(ini(t.env, "Top"), std::string("350"));
        // Zoom and paper number are stored with a leading blank, while the margin is stored
        // exactly as its box shows it. The comparisons are on text, so the blank counts.
        QCOMPARE(ini(t.env, "Zoom"), std::string(" 100"));
        QCOMPARE(ini(t.env, "PaperNum"), std::string(" 2"));
        QCOMPARE(ini(t.env, "PrinterNM"), std::string("PDFファイル"));
    }

    void sixClassesOnTheForm()
    {
        // The last class has one rider more than the others, so 選手6の06 can come from no other
        // slot's count.
        HonbCase t({5, 5, 5, 5, 5, 6}, kSix);
        auto d = t.open();
        QCOMPARE(d->Label1->text(), QStringLiteral("印刷ページ数２枚"));
        for (int k = 0; k < 6; ++k)
            QVERIFY(d->chkPrint[std::size_t(k)]->isChecked());
        // The preview hook runs while the click on Command2 is still being handled, so pages is
        // already filled when the line after the click compares it.
        int pages = 0;
        auto drive = [&](fomHprev &p) {
            pages = p.pageCount();
            shoot(&p, QStringLiteral("fomHprev_page1"));
            p.buttons[6]->trigger();
            shoot(&p, QStringLiteral("fomHprev_page2"));
            testsupport::FitOptions fit;
            fit.allowOutside = {QStringLiteral("picPrevue")};
            TRIAL_VERIFY_FITS(&p, fit);
            // The page must be turned before this. Button 8 prints a single page, so the PDF ends
            // up with one page carrying classes 4 to 6; without the turn it would carry classes 1
            // to 3.
            p.buttons[8]->trigger(); // print the page on show
            p.buttons[9]->trigger();
        };
        d->previewShown = [&](fomHprev &p) {
            drive(p);
            if (p.isVisible())
                p.reject();
        };
        QTest::mouseClick(d->Command2, Qt::LeftButton);
        QCOMPARE(pages, 2);
        QCOMPARE(testsupport::pdfPageCount(t.pdf()), 1);
        const QString page2 = testsupport::pdfText(t.pdf(), 1);
        for (const char *name : {"選手4の05", "選手5の05", "選手6の06"})
            QVERIFY2(page2.contains(QString::fromUtf8(name)), qPrintable(page2));
        QVERIFY(page2.contains(QStringLiteral("レディース")));
        // Unlike printing from the setup dialog, closing the preview leaves the setup dialog open.
        QVERIFY(d->isVisible());
    }

    void previewZoomAndPagesStopAtTheirEnds()
    {
        HonbCase t({12, 6, 5, 8}, kFour);
        auto d = t.open();
        // The form on 2 pages; zoom steps 0..4, 2 steps to a smaller page, 3 to a larger one,
        // 5 and 6 page back and on.
        d->previewShown = [&](fomHprev &p) {
            QVERIFY(QTest::qWaitForWindowExposed(&p, testsupport::kWaitMs));
            QCOMPARE(p.pageCount(), 2);
            // A row gives the button pressed, then the zoom step, the page counted from 0 and the
            // buttons still enabled. After {2, 4, 0, "36"} button 2 is off because step 4 is the
            // last; the repeated row presses it again and nothing may move. At step 0 button 3
            // drops out in the same way.
            previewpaging::drive(p, {2, 3, 5, 6},
                                 {{0, 2, 0, "236"},
                                  {2, 3, 0, "236"},
                                  {2, 4, 0, "36"},
                                  {2, 4, 0, "36"},
                                  {6, 4, 1, "35"},
                                  {6, 4, 1, "35"},
                                  {5, 4, 0, "36"},
                                  {5, 4, 0, "36"},
                                  {3, 3, 0, "236"},
                                  {3, 2, 0, "236"},
                                  {3, 1, 0, "236"},
                                  {3, 0, 0, "26"},
                                  {3, 0, 0, "26"},
                                  {6, 0, 1, "25"},
                                  {2, 1, 1, "235"}});
            p.buttons[9]->trigger();
            if (p.isVisible())
                p.reject();
        };
        QTest::mouseClick(d->Command2, Qt::LeftButton);
        // The last row ended on step 1, and the setup dialog has taken that step over from the
        // closed preview. Its untouched value is 2, as previewWithoutTheEventFile shows.
        QCOMPARE(d->previewZoomStep(), 1);
    }

    // A zoom out of 50..100 typed into the preview's zoom box and entered with Enter: told once,
    // the box corrected and mirrored into the setup dialog, the page drawn again.
    void previewZoomOutOfRangeToldOnce_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("after");
        QTest::newRow("above") << "120"
                               << "倍率の最大値は１００％までです。"
                               << "100";
        QTest::newRow("below") << "30"
                               << "倍率の最小値は５０％までです。"
                               << "50";
    }
    void previewZoomOutOfRangeToldOnce()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, after);
        HonbCase t({12, 6, 5, 8}, kFour);
        auto d = t.open();
        QStringList told;
        QString corrected, mirrored;
        d->previewShown = [&](fomHprev &p) {
            previewpaging::enterZoom(p, t.boxes, typed, &corrected);
            // Read while the preview is still open, so the test fails if the setup dialog were
            // updated only when the preview closes.
            mirrored = d->txtZoom->text();
            // Leaving the corrected box tells nothing more.
            QTest::keyClick(p.txtZoom, Qt::Key_Tab);
            t.boxes.takeFocus(false);
            for (const auto &box : t.boxes.boxes())
                told << box.text;
            p.buttons[9]->trigger();
            if (p.isVisible())
                p.reject();
        };
        QTest::mouseClick(d->Command2, Qt::LeftButton);
        // Comparing the whole list checks the number of messages as well as the wording: a second
        // message on leaving the box would make it two entries long.
        QCOMPARE(told, QStringList{message});
        QCOMPARE(corrected, after);
        QCOMPARE(mirrored, after);
    }

    void rowChecks()
    {
        HonbCase t({12, 6, 5, 8}, kFour);
        auto d = t.open();
        const QString prefix = QStringLiteral("国際Ｂ級 の設定が不適当です。\r");
        struct Case
        {
            const char *typed;
            const char *message;
            const char *after;
        };
        // Slot 1 has 6 finishers. 20 breaks both limits, yet the 15 limit is the one reported; 9
        // passes that and fails against the finishers. Both fall back to 6, while 4 is accepted
        // silently and stays for the next step.
        const Case cases[] = {
            {"20", "15台を超える設定は出来ません。", "6"},
            {"9", "有効順位が、完了台数の  6台 を超えています。", "6"},
            {"4", "", "4"},
        };
        for (const Case &c : cases) {
            // Cleared for each case so that the count of 1 or 0 belongs to this entry alone.
            t.boxes.clear();
            typeAndLeave(d->txtGetJun[1], QString::fromLatin1(c.typed));
            if (*c.message) {
                QCOMPARE(t.boxes.count(), 1);
                QCOMPARE(t.boxes.last().text, prefix + QString::fromUtf8(c.message));
                QCOMPARE(t.boxes.last().title, QStringLiteral("PK98"));
            } else {
                QCOMPARE(t.boxes.count(), 0);
            }
            QCOMPARE(d->txtGetJun[1]->text(), QString::fromLatin1(c.after));
        }
        // Starters below the valid ranks: the valid ranks follow the starters.
        t.boxes.clear();
        // The last case left 4 valid ranks in this row, so 3 starters are too few and the ranks
        // are lowered to 3. Had that case left 3 or less, no message would be due.
        typeAndLeave(d->txtEntry[1], QStringLiteral("3"));
        QCOMPARE(t.boxes.count(), 1);
        QCOMPARE(t.boxes.last().text,
                 prefix + QStringLiteral("有効順位が、ｽﾀｰﾄ台数より多くなります。 \r"
                                         "有効順位を、ｽﾀｰﾄ台数に変更します。"));
        QCOMPARE(d->txtGetJun[1]->text(), QStringLiteral("3"));
        // Unchecking rows changes the page label.
        for (int k : {3, 2, 1, 0})
            QTest::mouseClick(d->chkPrint[std::size_t(k)], Qt::LeftButton, {},
                              QPoint(8, d->chkPrint[std::size_t(k)]->height() / 2));
        QCOMPARE(d->Label1->text(), QStringLiteral("印刷の選択なし"));
        // The click is aimed near the left edge, at the check mark. QCheckBox ignores clicks
        // outside its mark and caption, so the middle of a wide row could miss.
        QTest::mouseClick(d->chkPrint[0], Qt::LeftButton, {},
                          QPoint(8, d->chkPrint[0]->height() / 2));
        QCOMPARE(d->Label1->text(), QStringLiteral("印刷ページ数１枚"));
    }

    // The rank box's check runs when the operator leaves the box, not when its context menu
    // takes the focus for a paste; a middle click pastes into a margin box (the left click
    // selects its number).
    void boxChecksWaitForLeavingAndTheMiddleButtonPastes()
    {
        HonbCase t({12, 6, 5, 8}, kFour);
        auto d = t.open();
        QLineEdit *rank = d->txtGetJun[1];
        rank->clear();
        // The pasted 20 is over the limit but must stand without a message while the focus is
        // merely lent to the menu. The Tab below is the real leaving, and brings the message and
        // the correction to 6.
        QVERIFY(textroads::enter(rank, textroads::Road::ContextMenu, QStringLiteral("20")));
        QCOMPARE(rank->text(), QStringLiteral("20"));
        QCOMPARE(t.boxes.count(), 0);
        QTest::keyClick(rank, Qt::Key_Tab);
        QCOMPARE(t.boxes.count(), 1);
        QCOMPARE(rank->text(), QStringLiteral("6"));

        QLineEdit *margin = d->txtSetUp[0];
        margin->setText(QStringLiteral("50"));
        QVERIFY(textroads::enter(margin, textroads::Road::MiddleClick, QStringLiteral("0")));
        if (!textroads::middleClickPastes())
            QCOMPARE(margin->text(), QStringLiteral("500"));
        // A middle click must not select the number, or a paste would replace it instead of adding
        // to it. The left click below does select the whole text.
        QCOMPARE(margin->selectedText(), QString());
        QTest::mouseClick(margin, Qt::LeftButton, {}, textroads::endOf(margin));
        QCOMPARE(margin->selectedText(), margin->text());
    }

    void marginsZoomAndClosing()
    {
        HonbCase t({12, 6, 5, 8}, kFour);
        auto d = t.open();
        // The two margins have different upper limits: the same 9500 becomes 5000 in the left box
        // and 9000 in the top box. Margins are corrected silently, whereas the zoom box also shows
        // a message.
        typeAndLeave(d->txtSetUp[1], QStringLiteral("9500"));
        QCOMPARE(d->txtSetUp[1]->text(), QStringLiteral("5000"));
        typeAndLeave(d->txtSetUp[0], QStringLiteral("9500"));
        QCOMPARE(d->txtSetUp[0]->text(), QStringLiteral("9000"));
        QCOMPARE(t.boxes.count(), 0);
        typeAndLeave(d->txtZoom, QStringLiteral("30"));
        QCOMPARE(t.boxes.count(), 1);
        QCOMPARE(t.boxes.last().text, QStringLiteral("倍率の最小値は５０％までです。"));
        QCOMPARE(d->txtZoom->text(), QStringLiteral("50"));
        // A box still out of range when closing keeps the dialog open, corrected.
        d->txtSetUp[0]->setText(QStringLiteral("-20"));
        QTest::mouseClick(d->Command1[1], Qt::LeftButton);
        QVERIFY(d->isVisible());
        QCOMPARE(d->txtSetUp[0]->text(), QStringLiteral("0"));
        // A refused close must write nothing at all. The second click finds the corrected 0 in
        // range, closes the dialog and stores the settings.
        QCOMPARE(ini(t.env, "Top"), std::string("(none)"));
        QTest::mouseClick(d->Command1[1], Qt::LeftButton);
        QVERIFY(!d->isVisible());
        QCOMPARE(ini(t.env, "Top"), std::string("0"));
        QCOMPARE(ini(t.env, "Left"), std::string("5000"));
        QCOMPARE(ini(t.env, "Zoom"), std::string(" 50"));
        // Reopened with the stored values.
        d = t.open();
        QCOMPARE(d->txtSetUp[1]->text(), QStringLiteral("5000"));
        QCOMPARE(d->txtZoom->text(), QStringLiteral(" 50"));
    }

    void tieInsideTheValidRanks()
    {
        HonbCase t({12, 6, 5, 8}, kFour, true);
        auto d = t.open();
        QTest::mouseClick(d->Command1[0], Qt::LeftButton);
        // The tie covers the first two ranks of slot 1, inside its 6 valid ranks, so printing
        // stops to ask. With no answer given, no PDF is written and the dialog stays open for
        // another try.
        QCOMPARE(t.ties, QList<int>{1});
        QCOMPARE(t.tieMessages.value(0),
                 QStringLiteral("( 国際Ｂ級) 3ラップ目\r\r同順位が未確定です。\r順位の移動は選手を"
                                "該当順位\rにドラックして下さい。"));
        QVERIFY(!QFile::exists(t.pdf()));
        QVERIFY(d->isVisible());
        // "不定のまま": printed, the tied rows without a rider.
        t.onTie = [&t](int) { t.meeting.state.TieOrderConfirmed = true; };
        QTest::mouseClick(d->Command1[0], Qt::LeftButton);
        QCOMPARE(testsupport::pdfPageCount(t.pdf()), 2);
        const QString p1 = testsupport::pdfText(t.pdf(), 1);
        QVERIFY(!p1.contains(QStringLiteral("選手2の01")));
        QVERIFY(!p1.contains(QStringLiteral("選手2の02")));
        QVERIFY(p1.contains(QStringLiteral("選手2の03")));
    }

    void previewWithoutTheEventFile()
    {
        HonbCase t({12, 6, 5, 8}, kFour);
        // The file is removed after HonbCase has loaded the meeting and before the dialog opens,
        // so the preview has to draw from what is in memory.
        QVERIFY(QFile::remove(QString::fromStdString(t.meeting.state.CurrentEventPath)));
        auto d = t.open();
        int pages = 0;
        QImage picture;
        d->previewShown = [&](fomHprev &p) {
            pages = p.pageCount();
            // The picture is taken while the preview still exists; the reference p must not be
            // used after the hook returns.
            picture = p.picture();
            p.buttons[9]->trigger();
            if (p.isVisible())
                p.reject();
        };
        QTest::mouseClick(d->Command2, Qt::LeftButton);
        QCOMPARE(pages, 2);
        QVERIFY(!picture.isNull());
        QCOMPARE(d->previewZoomStep(), 2);
    }
};

// QTEST_MAIN supplies the application object the widgets need and runs the slots. The moc file is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestHonbPrint)
#include "tst_honb_print.moc"
