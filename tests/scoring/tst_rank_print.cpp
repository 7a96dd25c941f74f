// The ranking print dialog and its preview, driven with keys and clicks on real windows: the
// settings it opens with and stores, the margin and zoom checks, the printer choice, the page
// range, printing one class and every class to PDF, the tie check before a final ranking, and
// paging through the preview.
#include "EventFileBuilder.h"
#include "FileDialogDriver.h"
#include "FitCheck.h"
#include "LoadedMeeting.h"
#include "LongJobWatch.h"
#include "MainWindowFixture.h"
#include "MainWindowUi.h"
#include "ModalWindow.h"
#include "PdfProbe.h"
#include "PreviewPagingDrive.h"
#include "RetirementMarks.h"
#include "TestSupport.h"
#include "TextRoads.h"
#include "common/widgets/fomAnima.h"
#include "platform/UpDown.h"
#include "platform/print/PrintSetupDialog.h"
#include "platform/print/PrinterChoice.h"
#include "platform/print/PrinterDetails.h"
#include "platform/print/PreviewRules.h"
#include "platform/profile.h"
#include "scoring/print/PrintCommands.h"
#include "scoring/print/fomHonb.h"
#include "scoring/print/fomPrevue.h"
#include "scoring/print/fomPrint.h"
#include "scoring/results/ResultTextFile.h"
#include "scoring/tiebreak/fomJUNSET.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using loadedmeeting::Meeting;
using scoring::fomPrevue;
using scoring::fomPrint;
using testsupport::EventFileBuilder;
using testsupport::MsgBoxRecorder;
using testsupport::TestEnv;

namespace {

const std::array<QString, 6> kCaptions{"国際Ａ級", "国内Ｂ級", "同点級", "三組級", "", ""};

// Slot 0 "国際Ａ級": 25 riders, 3 laps, all ridden (final); rider k has k - 1 points a lap.
// Slot 1 "国内Ｂ級": 20 riders, 4 laps, 2 ridden (provisional).
// Slot 2 "同点級": 3 laps, all ridden; the first two riders tie on every lap.
QString writeMeeting(const TestEnv &env)
{
    EventFileBuilder b;
    b.event(3).slot(0, 1, 3, 10).slot(1, 2, 4, 10).slot(2, 3, 3, 10);
    for (int k = 1; k <= 25; ++k) {
        auto r = b.rider(QStringLiteral("Ａ選手%1").arg(k, 2, 10, QLatin1Char('0')));
        r.inClass(1, k);
        for (int lap = 1; lap <= 3; ++lap)
            r.lap(lap, testsupport::marksWorth(k - 1));
    }
    for (int k = 1; k <= 20; ++k) {
        auto r = b.rider(QStringLiteral("Ｂ選手%1").arg(k, 2, 10, QLatin1Char('0')));
        r.inClass(2, 100 + k);
        for (int lap = 1; lap <= 2; ++lap)
            r.lap(lap, testsupport::marksWorth(k));
    }
    const int tiePoints[] = {3, 3, 8};
    for (int k = 0; k < 3; ++k) {
        auto r = b.rider(QStringLiteral("同点%1").arg(k + 1));
        r.inClass(3, 200 + k);
        for (int lap = 1; lap <= 3; ++lap)
            r.lap(lap, testsupport::marksWorth(tiePoints[k]));
    }
    return b.write(env.file(QStringLiteral("VekData/Print.vek")));
}

// Slot 3 "三組級", 3 laps, all ridden: three tie groups of two (1, 4 and 7 points a lap) and one
// rider alone behind them; slot 0 as above with a tie of two added in its last lap.
QString writeThreeGroups(const TestEnv &env)
{
    EventFileBuilder b;
    b.event(3).slot(0, 1, 3, 10).slot(3, 4, 3, 10);
    const int aPoints[] = {0, 2, 2, 5};
    for (int k = 0; k < 4; ++k) {
        auto r = b.rider(QStringLiteral("Ａ選手%1").arg(k + 1, 2, 10, QLatin1Char('0')));
        r.inClass(1, 101 + k);
        for (int lap = 1; lap <= 3; ++lap)
            r.lap(lap, testsupport::marksWorth(aPoints[k]));
    }
    const int points[] = {1, 1, 4, 4, 7, 7, 9};
    for (int k = 0; k < 7; ++k) {
        auto r = b.rider(QStringLiteral("三組%1").arg(k + 1));
        r.inClass(4, 300 + k);
        for (int lap = 1; lap <= 3; ++lap)
            r.lap(lap, testsupport::marksWorth(points[k]));
    }
    return b.write(env.file(QStringLiteral("VekData/Groups.vek")));
}

// A meeting under way, each class at its own lap:
// slot 0 "国際Ａ級", 4 laps (bibs 51 to 54): Ａ退1 retired in lap 1 (with the mark given); Ａ選手2
//   and Ａ選手3 have ridden 2 laps (1 + 2 and 2 + 4 points), Ａ選手4 only lap 1. The result files'
//   lap is 2.
// slot 1 "国内Ｂ級", 3 laps: Ｂ失格 rode lap 1 and is disqualified; Ｂ選手2 and Ｂ選手3 have ridden
//   lap 1. The result files' lap is 1.
// slot 2 "同点級", 3 laps: 同点1 and 同点2 have ridden every lap level (a tie in the final lap);
//   同点退 retired in lap 2. The result files' lap is 3, the final one.
// A rider who went out stands in every later lap's ranking: the newest ranking holding a rider
// is lap 4, 3 and 3.
template <char mark = '-'> QString writeUnderWay(const TestEnv &env)
{
    EventFileBuilder b;
    b.event(3).slot(0, 1, 4, 10).slot(1, 2, 3, 10).slot(2, 3, 3, 10);
    b.rider(QStringLiteral("Ａ退1")).inClass(1, 51).lap(1, "00" + QByteArray(8, mark));
    b.rider(QStringLiteral("Ａ選手2"))
        .inClass(1, 52)
        .lap(1, testsupport::marksWorth(1))
        .lap(2, testsupport::marksWorth(2));
    b.rider(QStringLiteral("Ａ選手3"))
        .inClass(1, 53)
        .lap(1, testsupport::marksWorth(2))
        .lap(2, testsupport::marksWorth(4));
    b.rider(QStringLiteral("Ａ選手4")).inClass(1, 54).lap(1, testsupport::marksWorth(0));
    b.rider(QStringLiteral("Ｂ失格"))
        .inClass(2, 101)
        .lap(1, testsupport::marksWorth(3))
        .disqualified();
    b.rider(QStringLiteral("Ｂ選手2")).inClass(2, 102).lap(1, testsupport::marksWorth(1));
    b.rider(QStringLiteral("Ｂ選手3")).inClass(2, 103).lap(1, testsupport::marksWorth(2));
    for (int k = 1; k <= 2; ++k) {
        auto r = b.rider(QStringLiteral("同点%1").arg(k));
        r.inClass(3, 199 + k);
        for (int lap = 1; lap <= 3; ++lap)
            r.lap(lap, testsupport::marksWorth(3));
    }
    b.rider(QStringLiteral("同点退"))
        .inClass(3, 202)
        .lap(1, testsupport::marksWorth(5))
        .lap(2, "00--------");
    return b.write(env.file(QStringLiteral("VekData/UnderWay.vek")));
}

// Slot 0 "国際Ａ級": kLongRiders riders, 4 laps, 3 ridden (no tie to settle): a print of many
// pages.
constexpr int kLongRiders = 600;
QString writeLongMeeting(const TestEnv &env)
{
    EventFileBuilder b;
    b.event(3).slot(0, 1, 4, 10);
    for (int k = 1; k <= kLongRiders; ++k) {
        auto r = b.rider(QStringLiteral("長選手%1").arg(k, 3, 10, QLatin1Char('0')));
        r.inClass(1, k);
        for (int lap = 1; lap <= 3; ++lap)
            r.lap(lap, testsupport::marksWorth((k - 1) % 50));
    }
    return b.write(env.file(QStringLiteral("VekData/Long.vek")));
}

// The busy window shown, if any.
common::fomAnima *shownBusyWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *busy = qobject_cast<common::fomAnima *>(w); busy && busy->isVisible())
            return busy;
    }
    return nullptr;
}

// The texts of a combo box's entries.
QStringList entriesOf(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Set in the copy of this program that runs a function alone (automaticRunBeforeAnyPreview...).
constexpr const char *kFreshRunVariable = "TRIAL_RANK_PRINT_FRESH_RUN";

std::string ini(const TestEnv &env, const char *key)
{
    return platform::profile::getString(env.file("Pk98setUp.ini").toStdString(), "Pk98RacePrinter",
                                        key, "(none)");
}

void shoot(QWidget *w, const QString &name)
{
    testsupport::saveGrab(w, name);
}

// Types into a box over its selected text and leaves it with Tab.
void typeAndLeave(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
}

struct PrintCase
{
    PrintCase() : meeting(writeMeeting(env))
    {
        platform::print::installedPrinterSource() = [] { return QStringList(); };
    }
    explicit PrintCase(QString (*write)(const TestEnv &)) : meeting(write(env))
    {
        platform::print::installedPrinterSource() = [] { return QStringList(); };
    }
    ~PrintCase()
    {
        platform::print::installedPrinterSource() = [] { return QStringList(); };
        platform::print::setProgramPrinter(QString(), 0);
    }

    // A dialog opened over the meeting, shown, with its PDF file and tie dialog answered (by
    // onTie, or by the real tie-break dialog when realTies is set).
    std::unique_ptr<fomPrint> open(bool realTies = false)
    {
        auto d = std::make_unique<fomPrint>(meeting.state, *meeting.grids, kCaptions);
        d->choosePdfFile = [this] { return pdf(); };
        if (!realTies)
            d->showTieDialog = [this](int slot, const QString &message) {
                ties << slot;
                tieMessages << message;
                if (onTie)
                    onTie(slot);
            };
        d->show();
        d->activateWindow();
        if (!QTest::qWaitForWindowActive(d.get(), testsupport::kWaitMs))
            qWarning("print dialog not active");
        return d;
    }
    QString pdf() const { return env.file(QStringLiteral("rank.pdf")); }

    TestEnv env;
    MsgBoxRecorder boxes;
    Meeting meeting;
    QList<int> ties;
    QStringList tieMessages;
    std::function<void(int)> onTie;
};

// Answers the real tie-break dialogs as they open, one button of fomJUNSET::Command1 each (0
// ｷｬﾝｾﾙ, 1 順位確定, 2 不定のまま, 3 同着とする), and keeps what each of them listed. A dialog
// beyond the answers given is listed too and cancelled.
struct TieDialogAnswers
{
    explicit TieDialogAnswers(QList<int> buttons) : answers(std::move(buttons))
    {
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, [this] {
            auto *dlg = qobject_cast<scoring::fomJUNSET *>(QApplication::activeModalWidget());
            if (!dlg || !dlg->isVisible())
                return;
            QStringList names;
            for (int i = 0; i < dlg->lstJun->count(); ++i)
                names << dlg->lstJun->item(i)->text().simplified();
            listed << names.join(u'/');
            messages << dlg->lblMsg->text();
            const int button = answers.isEmpty() ? 0 : answers.takeFirst();
            QTest::mouseClick(dlg->Command1[std::size_t(button)], Qt::LeftButton);
        });
        poll.start();
    }
    QList<int> answers;
    QStringList listed;
    QStringList messages;
    QTimer poll;
};

// The rank cell printed in front of a rider's bib on a page ("" for an empty rank cell): the bib
// line of a rider block starts with the rank, then the bib.
QString printedRankOfBib(const QString &page, int bib)
{
    const QString b = QString::number(bib);
    for (const QString &line : page.split(u'\n')) {
        const QStringList tokens = line.split(u' ', Qt::SkipEmptyParts);
        if (tokens.size() >= 2 && tokens[1] == b)
            return tokens[0];
        if (!tokens.isEmpty() && tokens[0] == b)
            return QString();
    }
    return QStringLiteral("(missing)");
}

// The printed line that starts with the rank and the bib, its words joined by one blank.
QString printedLineOfBib(const QString &page, int bib)
{
    for (const QString &line : page.split(u'\n')) {
        const QStringList tokens = line.split(u' ', Qt::SkipEmptyParts);
        if (tokens.size() >= 2 && tokens[1] == QString::number(bib))
            return tokens.join(u' ');
    }
    return QStringLiteral("(missing)");
}

// Chooses a printer and a paper in the printer setup once it is up, then presses OK (or
// キャンセル); what the setup listed is kept.
struct SetupAnswer
{
    SetupAnswer(QString printer, QString paper, bool ok)
    {
        modalwindow::whenShown<platform::print::PrintSetupDialog>(
            [this, printer, paper, ok](platform::print::PrintSetupDialog *s) {
                for (int i = 0; i < s->cmbPrinter->count(); ++i)
                    listed << s->cmbPrinter->itemText(i);
                s->cmbPrinter->setCurrentIndex(s->cmbPrinter->findText(printer));
                if (!paper.isEmpty())
                    s->cmbPaper->setCurrentIndex(s->cmbPaper->findText(paper));
                QTest::mouseClick(ok ? s->cmdOk : s->cmdCancel, Qt::LeftButton);
            },
            &shown);
    }
    QStringList listed;
    int shown = 0;
};

// Gives the installed printers details of their own for the length of a test.
struct PrinterDetailsGuard
{
    explicit PrinterDetailsGuard(
        std::function<platform::print::PrinterDetails(const QString &)> source)
        : saved(platform::print::printerDetailsSource())
    {
        platform::print::printerDetailsSource() = std::move(source);
    }
    ~PrinterDetailsGuard() { platform::print::printerDetailsSource() = saved; }
    std::function<platform::print::PrinterDetails(const QString &)> saved;
};

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Selects a class entry of the dialog as a click would.
void chooseClass(fomPrint &d, int entry)
{
    d.cmbClassLap[0]->setCurrentIndex(entry);
    emit d.cmbClassLap[0]->activated(entry);
}

} // namespace

class TestRankPrint : public QObject
{
    Q_OBJECT

private slots:
    // A print of many pages: the busy window says how many pages are printed as they are, and
    // the dialog is redrawn meanwhile, under the busy pointer; the print button pressed again and
    // the dialog closed meanwhile are not taken; the PDF holds every page.
    void longPrintShowsHowFarItIs()
    {
        PrintCase t(writeLongMeeting);
        auto d = t.open();
        QTest::mouseClick(d->Command1[0], Qt::LeftButton); // apply
        const int pages = d->Text1[1]->text().toInt();
        QVERIFY2(pages >= 20, qPrintable(d->Text1[1]->text()));
        QStringList told;
        QList<int> bar;
        // The dialog asked to redraw while the busy window is up, as after a dialog over it.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (common::fomAnima *busy = shownBusyWindow()) {
                if (told.isEmpty() || told.last() != busy->Label1->text()) {
                    told << busy->Label1->text();
                    bar << busy->ProgressBar1->value();
                }
                d->update();
            }
        });
        poll.start(0);
        testsupport::LongJobWatch watch(
            d.get(), [] { return shownBusyWindow() != nullptr; }, [] {});
        watch.tryAgainAndClose(d->Command1[0], d.get());
        QTest::mouseClick(d->Command1[0], Qt::LeftButton);
        poll.stop();
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QVERIFY(!shownBusyWindow());
        QVERIFY2(told.size() >= 3, qPrintable(told.join(u'\n')));
        QCOMPARE(told.first(), QStringLiteral("順位表を印刷中です。（0 / %1 ﾍﾟｰｼﾞ）").arg(pages));
        const QRegularExpression counted(
            QStringLiteral("^順位表を印刷中です。（(\\d+) / %1 ﾍﾟｰｼﾞ）$").arg(pages));
        int last = -1;
        for (const QString &text : told) {
            const QRegularExpressionMatch m = counted.match(text);
            QVERIFY2(m.hasMatch(), qPrintable(text));
            QVERIFY(m.captured(1).toInt() > last);
            last = m.captured(1).toInt();
        }
        QVERIFY(std::any_of(bar.begin(), bar.end(), [](int v) { return v > 0 && v < 100; }));
        QVERIFY(watch.paints >= 1);
        QVERIFY(watch.waitPointer);
        QVERIFY(watch.tried);
        QVERIFY(!watch.closedUnderTheJob);
        QCOMPARE(watch.extraDialogs, 0);
        QCOMPARE(t.boxes.count(), 0);
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(testsupport::pdfPageCount(t.pdf()), pages);
        QCOMPARE(testsupport::pdfText(t.pdf()).count(QStringLiteral("長選手")), kLongRiders);
    }

    void opensWithDefaultsAndStoresTheApplyStep()
    {
        PrintCase t;
        auto d = t.open();
        QCOMPARE(d->windowTitle(), QStringLiteral("順位印刷"));
        QCOMPARE(d->Label2->text(), QStringLiteral("プリンター： PDFファイル"));
        QCOMPARE(d->txtTLHight[0]->text(), QStringLiteral("350"));
        QCOMPARE(d->txtTLHight[1]->text(), QStringLiteral("500"));
        QCOMPARE(d->txtTLHight[2]->text(), QStringLiteral("500"));
        QCOMPARE(d->cmbPapaer->currentText(), QStringLiteral("Ａ４ 210×297㎜"));
        QCOMPARE(d->txtZoom->text(), QStringLiteral("100"));
        QCOMPARE(d->prevueZoom(), 5);
        // The officials' captions and the time are switched on at opening: an edit to apply.
        QCOMPARE(d->Command1[0]->text(), QStringLiteral("設定を適用"));
        QCOMPARE(d->pageHeight(), 14430);
        QCOMPARE(d->cmbClassLap[0]->count(), 3);
        QCOMPARE(d->cmbClassLap[0]->itemText(1), QStringLiteral("国内Ｂ級"));
        QCOMPARE(d->cmbClassLap[1]->itemText(0), QStringLiteral(" 1 ～ 3Lap"));
        QCOMPARE(d->cmbClassLap[1]->count(), 3);
        // 25 riders, 3 laps: (14430 - 100 - 850) \ 666 = 20 a page, 2 pages.
        QCOMPARE(d->lblPageMax->text(), QStringLiteral(" ﾍﾟｰｼﾞ数 2 枚 "));
        QCOMPARE(d->Text1[1]->text(), QStringLiteral("2"));
        QCOMPARE(d->Label1[4]->text(), QStringLiteral(" ＜競技完了＞　最終順位を印刷 "));
        QCOMPARE(d->Label1[4]->palette().color(QPalette::Window), QColor(0, 255, 255));
        shoot(d.get(), QStringLiteral("fomPrint"));
        // The roads check (on every tab) compares what the dialog reads from its margin and zoom
        // boxes, the numbers it applies and prints with.
        testsupport::FitOptions fit;
        fit.roads.keepsWide = {QStringLiteral("txtSupplier")}; // the sponsors' names
        // The zoom's up-down, and what the dialog reckons from it (the zoom applied, the pages),
        // go back with the boxes: the up-down moved away and back applies the zoom again.
        const int zoom = d->updZoom->value();
        fit.roads.reset = [&d, zoom] {
            d->updZoom->setValue(zoom == 50 ? 51 : 50);
            d->updZoom->setValue(zoom);
        };
        fit.roads.reads = [&d] {
            QStringList r;
            for (const QLineEdit *box : d->txtTLHight)
                r << QString::number(platform::print::boxNumber(box->text()));
            r << QString::number(platform::print::boxNumber(d->txtZoom->text()));
            return r.join(QLatin1Char(' '));
        };
        TRIAL_VERIFY_FITS(d.get(), fit);
        for (int tab = 1; tab < 4; ++tab) {
            d->TabStrip1->setCurrentIndex(tab);
            shoot(d.get(), QStringLiteral("fomPrint_tab%1").arg(tab));
            TRIAL_VERIFY_FITS(d.get(), fit);
        }

        QTest::mouseClick(d->Command1[0], Qt::LeftButton);
        QCOMPARE(d->Command1[0]->text(), QStringLiteral("印刷"));
        QVERIFY(d->isVisible()); // the apply step prints nothing
        QVERIFY(!QFile::exists(t.pdf()));
        const std::pair<const char *, const char *> written[] = {
            {"Top", "350"},    {"Left", "500"},       {"Under", "500"},       {"Zoom", "100"},
            {"PaperNum", "9"}, {"審査委員長", "1"},   {"競技総監督", "1"},    {"記録長", "1"},
            {"時間", "1"},     {"時間自動", "False"}, {"PrinterNM", "(none)"}};
        for (const auto &[key, value] : written)
            QCOMPARE(ini(t.env, key), std::string(value));

        // Reopened, it shows the stored settings and nothing waits to be applied.
        d.reset();
        d = t.open();
        QCOMPARE(d->Command1[0]->text(), QStringLiteral("印刷"));
        QVERIFY(d->opsTime[1]->isChecked());
    }

    void storedSettingsComeBackAndPrinterOkStoresOnlyThePrinter()
    {
        PrintCase t;
        platform::print::installedPrinterSource() = [] {
            return QStringList{QStringLiteral("事務所"), QStringLiteral("本部")};
        };
        {
            auto d = t.open();
            QCOMPARE(d->lstPrinterName->count(), 3);
            d->TabStrip1->setCurrentIndex(1);
            typeAndLeave(d->txtTLHight[0], QStringLiteral("600"));
            typeAndLeave(d->txtTLHight[1], QStringLiteral("800"));
            d->cmbPapaer->setCurrentIndex(3);
            emit d->cmbPapaer->activated(3);
            typeAndLeave(d->txtZoom, QStringLiteral("90"));
            d->TabStrip1->setCurrentIndex(2);
            QTest::mouseClick(d->opsTime[0], Qt::LeftButton);
            QCOMPARE(d->Command1[0]->text(), QStringLiteral("設定を適用"));
            QTest::mouseClick(d->Command1[0], Qt::LeftButton);
            QVERIFY2(t.boxes.count() == 0, qPrintable(t.boxes.boxes().value(0).text));
        }
        QCOMPARE(ini(t.env, "Top"), std::string("600"));
        QCOMPARE(ini(t.env, "Left"), std::string("800"));
        QCOMPARE(ini(t.env, "PaperNum"), std::string("13"));
        QCOMPARE(ini(t.env, "Zoom"), std::string("90"));
        QCOMPARE(ini(t.env, "時間自動"), std::string("True"));

        auto d = t.open();
        QCOMPARE(d->txtTLHight[0]->text(), QStringLiteral("600"));
        QCOMPARE(d->txtTLHight[1]->text(), QStringLiteral("800"));
        QCOMPARE(d->cmbPapaer->currentText(), QStringLiteral("Ｂ５ 182×257㎜"));
        QCOMPARE(d->txtZoom->text(), QStringLiteral("90"));
        QCOMPARE(d->updZoom->value(), 90);
        QVERIFY(d->opsTime[0]->isChecked());
        QCOMPARE(d->Command1[0]->text(), QStringLiteral("印刷"));

        // A margin edit, then another printer with OK: only the printer is written, and the
        // button reads "印刷" again.
        d->TabStrip1->setCurrentIndex(1);
        typeAndLeave(d->txtTLHight[2], QStringLiteral("700"));
        QCOMPARE(d->Command1[0]->text(), QStringLiteral("設定を適用"));
        d->TabStrip1->setCurrentIndex(3);
        QListWidgetItem *office = d->lstPrinterName->item(1);
        QCOMPARE(office->text(), QStringLiteral("本部"));
        QTest::mouseClick(d->lstPrinterName->viewport(), Qt::LeftButton, {},
                          d->lstPrinterName->visualItemRect(office).center());
        QVERIFY(d->cmdPrinterName->isEnabled());
        QTest::mouseClick(d->cmdPrinterName, Qt::LeftButton);
        QCOMPARE(ini(t.env, "PrinterNM"), std::string("本部"));
        QCOMPARE(ini(t.env, "Under"), std::string("500"));
        QCOMPARE(d->Label2->text(), QStringLiteral("プリンター： 本部"));
        QCOMPARE(d->lblPrinterName->text(), QStringLiteral("本部"));
        QCOMPARE(d->Command1[0]->text(), QStringLiteral("印刷"));
        QVERIFY(!d->cmdPrinterName->isEnabled());
        d.reset();
        d = t.open();
        QCOMPARE(d->currentPrinter(), QStringLiteral("本部"));
        QCOMPARE(d->txtTLHight[2]->text(), QStringLiteral("500"));
    }

    void printerButtonSetsUpThePrinterAndItsPaper()
    {
        PrintCase t;
        platform::print::installedPrinterSource() = [] {
            return QStringList{QStringLiteral("事務所"), QStringLiteral("本部")};
        };
        const PrinterDetailsGuard details([](const QString &name) {
            platform::print::PrinterDetails d;
            d.found = true;
            d.name = name;
            d.state = QStringLiteral("待機中");
            d.defaultPageSize =
                QPageSize(name == QStringLiteral("本部") ? QPageSize::JisB4 : QPageSize::A4);
            return d;
        });
        auto d = t.open();
        QTest::mouseClick(d->Command1[0], Qt::LeftButton); // apply the opening's edits
        QCOMPARE(d->Command1[0]->text(), QStringLiteral("印刷"));
        const QString iniPath = t.env.file(QStringLiteral("Pk98setUp.ini"));
        const QByteArray stored = fileBytes(iniPath);

        // キャンセル: the dialog, the settings and the program's printer stay as they were.
        {
            SetupAnswer cancel(QStringLiteral("本部"), QStringLiteral("Ｂ５ 182×257㎜"), false);
            QTest::mouseClick(d->Command1[2], Qt::LeftButton);
            QCOMPARE(cancel.shown, 1);
            QCOMPARE(cancel.listed, (QStringList{"事務所", "本部", "PDFファイル"}));
        }
        QCOMPARE(d->Label2->text(), QStringLiteral("プリンター： PDFファイル"));
        QCOMPARE(d->cmbPapaer->currentText(), QStringLiteral("Ａ４ 210×297㎜"));
        QCOMPARE(d->Command1[0]->text(), QStringLiteral("印刷"));
        QCOMPARE(fileBytes(iniPath), stored);
        QCOMPARE(platform::print::programPrinter(), QStringLiteral("PDFファイル"));

        // OK: the dialog follows the printer and takes its paper as a paper change to apply;
        // the printer is not stored, it is the program's printer.
        {
            SetupAnswer ok(QStringLiteral("本部"), QStringLiteral("Ｂ５ 182×257㎜"), true);
            QTest::mouseClick(d->Command1[2], Qt::LeftButton);
            QCOMPARE(ok.shown, 1);
        }
        QCOMPARE(d->Label2->text(), QStringLiteral("プリンター： 本部"));
        QCOMPARE(d->lblPrinterName->text(), QStringLiteral("本部"));
        QCOMPARE(d->currentPrinter(), QStringLiteral("本部"));
        QCOMPARE(d->cmbPapaer->currentText(), QStringLiteral("Ｂ５ 182×257㎜"));
        QCOMPARE(d->Command1[0]->text(), QStringLiteral("設定を適用"));
        QVERIFY(d->cmdPapaer[0]->isEnabled());
        QCOMPARE(fileBytes(iniPath), stored);
        QCOMPARE(platform::print::programPrinter(), QStringLiteral("本部"));
        QTest::mouseClick(d->Command1[0], Qt::LeftButton);
        QCOMPARE(ini(t.env, "PaperNum"), std::string("13"));
        QCOMPARE(ini(t.env, "PrinterNM"), std::string("(none)"));

        // A printer still selected in the printer tab's list is stored as its "OK" stores it.
        d->TabStrip1->setCurrentIndex(3);
        QListWidgetItem *office = d->lstPrinterName->item(0);
        QTest::mouseClick(d->lstPrinterName->viewport(), Qt::LeftButton, {},
                          d->lstPrinterName->visualItemRect(office).center());
        {
            SetupAnswer ok(QStringLiteral("本部"), QString(), true);
            QTest::mouseClick(d->Command1[2], Qt::LeftButton);
            QCOMPARE(ok.shown, 1);
        }
        QCOMPARE(d->Label2->text(), QStringLiteral("プリンター： 事務所"));
        QCOMPARE(ini(t.env, "PrinterNM"), std::string("事務所"));
        QVERIFY(!d->cmdPrinterName->isEnabled());

        // A dialog with no printer stored opens on the program's printer.
        d.reset();
        platform::profile::putString(iniPath.toStdString(), "Pk98RacePrinter", "PrinterNM", "");
        d = t.open();
        QCOMPARE(d->Label2->text(), QStringLiteral("プリンター： 本部"));
    }

    void pdfChosenInTheSetupPrintsToTheFileAskedFor()
    {
        PrintCase t;
        platform::print::installedPrinterSource() = [] { return QStringList{"事務所"}; };
        platform::print::setProgramPrinter(QStringLiteral("事務所"), 0);
        auto d = t.open();
        QCOMPARE(d->Label2->text(), QStringLiteral("プリンター： 事務所"));
        QTest::mouseClick(d->Command1[0], Qt::LeftButton); // apply
        {
            SetupAnswer ok(QStringLiteral("PDFファイル"), QString(), true);
            QTest::mouseClick(d->Command1[2], Qt::LeftButton);
            QCOMPARE(ok.shown, 1);
        }
        QCOMPARE(d->Label2->text(), QStringLiteral("プリンター： PDFファイル"));
        QCOMPARE(d->cmbPapaer->currentText(), QStringLiteral("Ａ４ 210×297㎜"));
        QCOMPARE(d->Command1[0]->text(), QStringLiteral("印刷"));

        // 印刷 asks for the file in the save dialog and writes the ranking there.
        d->choosePdfFile = [&d] { return platform::print::choosePdfFileDialog(d.get()); };
        const QString path = t.env.file(QStringLiteral("本部提出"));
        QString asked;
        testsupport::onFileDialog([&](QFileDialog *fd) {
            asked = fd->windowTitle();
            testsupport::typeIntoFileDialog(fd, path);
        });
        QTest::mouseClick(d->Command1[0], Qt::LeftButton);
        QCOMPARE(asked, QStringLiteral("PDFファイルに印刷"));
        QCOMPARE(d->result(), int(QDialog::Accepted));
        const QString pdf = path + QStringLiteral(".pdf");
        QCOMPARE(testsupport::pdfPageCount(pdf), 2);
        const QString text = testsupport::pdfText(pdf, 1);
        QVERIFY2(text.contains(QStringLiteral("Ａ選手01")), qPrintable(text));
        testsupport::keepFile(pdf, QStringLiteral("rank-print-setup-pdf"));
    }

    void marginAndZoomChecks()
    {
        PrintCase t;
        auto d = t.open();
        d->TabStrip1->setCurrentIndex(1);
        const QString tail =
            QStringLiteral("の値が適正な範囲内にありません。\r適正値に自動修正しました。"
                           "\r\r適正範囲(上下は 6379～7215) (左は 5000) まで。");
        struct Case
        {
            int box;
            const char *typed;
            const char *names;
            std::array<const char *, 3> after;
        };
        const Case cases[] = {
            {0, "9000", "余白上 ", {"7215", "500", "500"}},
            {0, "7000", "", {"7000", "500", "500"}},
            {2, "7000", "余白上下関係 ", {"7000", "500", "6494"}},
            {1, "7000", "余白左 ", {"7000", "5000", "6494"}},
        };
        for (const Case &c : cases) {
            t.boxes.clear();
            typeAndLeave(d->txtTLHight[std::size_t(c.box)], QString::fromLatin1(c.typed));
            if (*c.names) {
                QCOMPARE(t.boxes.count(), 1);
                QCOMPARE(t.boxes.last().text, QString::fromUtf8(c.names) + tail);
                QCOMPARE(t.boxes.last().title, QStringLiteral("PK98"));
                QCOMPARE(t.boxes.last().icon, platform::MsgIcon::Critical);
            } else {
                QCOMPARE(t.boxes.count(), 0);
            }
            for (int i = 0; i < 3; ++i)
                QCOMPARE(d->txtTLHight[std::size_t(i)]->text(), QString::fromLatin1(c.after[i]));
        }
        // A rider block always fits between the margins now: 14430 - 100 - 6494 - 0 >= 836.
        // Clearing a margin box puts "0" at once; a minus sign too.
        t.boxes.clear();
        d->txtTLHight[1]->setFocus();
        d->txtTLHight[1]->selectAll();
        QTest::keyClick(d->txtTLHight[1], Qt::Key_Backspace);
        QCOMPARE(d->txtTLHight[1]->text(), QStringLiteral("0"));
        d->txtTLHight[1]->selectAll();
        QTest::keyClick(d->txtTLHight[1], Qt::Key_Minus);
        QCOMPARE(d->txtTLHight[1]->text(), QStringLiteral("0"));
        // Zoom 120 or 30: the zoom message, and the box shows the up-down's value again.
        for (const char *typed : {"120", "30"}) {
            t.boxes.clear();
            typeAndLeave(d->txtZoom, QString::fromLatin1(typed));
            QCOMPARE(t.boxes.count(), 1);
            QCOMPARE(
                t.boxes.last().text,
                QStringLiteral(
                    "用紙倍率の値が正しい範囲内にありません。\r有効範囲は( 50 ～ 100％ )です。"));
            QCOMPARE(d->txtZoom->text(), QStringLiteral("100"));
        }
        // Clearing the zoom box puts 50.
        d->txtZoom->setFocus();
        d->txtZoom->selectAll();
        QTest::keyClick(d->txtZoom, Qt::Key_Backspace);
        QCOMPARE(d->txtZoom->text(), QStringLiteral("50"));
        QCOMPARE(d->updZoom->value(), 50);
    }

    void marginsFromTheSettingsLeavingNoRowAreRefused()
    {
        PrintCase t;
        const std::string path = t.env.file("Pk98setUp.ini").toStdString();
        platform::profile::putString(path, "Pk98RacePrinter", "Top", "7000");
        platform::profile::putString(path, "Pk98RacePrinter", "Under", "6494");
        auto d = t.open();
        QTest::mouseClick(d->Command1[0], Qt::LeftButton); // apply: counted with 14430
        // (14430 - 100 - 7000 - 6494) = 836 >= 836: one block fits.
        QCOMPARE(d->pageCount(), 25);
        // 14430 - 100 - 7000 - 6700 = 630: not even a three-lap block (666) fits.
        platform::profile::putString(path, "Pk98RacePrinter", "Under", "6700");
        d.reset();
        d = t.open();
        QCOMPARE(d->Command1[0]->text(), QStringLiteral("印刷"));
        QCOMPARE(d->pageCount(), 0);
        QTest::mouseClick(d->Command1[0], Qt::LeftButton);
        QCOMPARE(t.boxes.count(), 1);
        QVERIFY(t.boxes.last().text.startsWith(QStringLiteral("余白上下関係 の値が")));
        QCOMPARE(d->txtTLHight[2]->text(), QStringLiteral("6494"));
        QVERIFY(!QFile::exists(t.pdf()));
        QVERIFY(d->isVisible());
    }

    void pageRangeAndOneClassPrint()
    {
        PrintCase t;
        auto d = t.open();
        QTest::mouseClick(d->Command1[0], Qt::LeftButton); // apply
        typeAndLeave(d->Text1[0], QStringLiteral("0"));
        QTest::mouseClick(d->Command1[0], Qt::LeftButton);
        QCOMPARE(t.boxes.count(), 1);
        QCOMPARE(
            t.boxes.last().text,
            QStringLiteral("印刷ﾍﾟｰｼﾞの設定範囲が不適当です。\r１P～2P の範囲で設定して下さい。"));
        QVERIFY(!QFile::exists(t.pdf()));
        typeAndLeave(d->Text1[0], QStringLiteral("2"));
        typeAndLeave(d->Text1[1], QStringLiteral("3"));
        QTest::mouseClick(d->Command1[0], Qt::LeftButton);
        QCOMPARE(t.boxes.count(), 2);
        QVERIFY(!QFile::exists(t.pdf()));
        // The final class has no open tie: pages 2 to 2 print, and the dialog closes.
        typeAndLeave(d->Text1[1], QStringLiteral("2"));
        QTest::mouseClick(d->Command1[0], Qt::LeftButton);
        QCOMPARE(t.boxes.count(), 2);
        QVERIFY(t.ties.isEmpty());
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(testsupport::pdfPageCount(t.pdf()), 1);
        const QString text = testsupport::pdfText(t.pdf(), 1);
        for (int k = 21; k <= 25; ++k)
            QVERIFY2(text.contains(QStringLiteral("Ａ選手%1").arg(k)), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("Ａ選手20")));
    }

    // A sponsor line Shift-JIS cannot hold (set as a middle-click or a drop sets it) stops the
    // print with a box naming the field and the character: the settings file keeps its bytes and
    // nothing is printed; mended, the line prints and is stored.
    void supplierOutsideShiftJisRefused()
    {
        PrintCase t;
        auto d = t.open();
        QTest::mouseClick(d->Command1[0], Qt::LeftButton); // apply
        const QByteArray settings = t.env.readFile(QStringLiteral("Pk98setUp.ini"));
        const QString yoshi = QString::fromUcs4(U"\U00020BB7");
        d->txtSupplier->setText(QStringLiteral("協賛 ") + yoshi);
        QTest::mouseClick(d->Command1[0], Qt::LeftButton);
        QCOMPARE(t.boxes.count(), 1);
        QVERIFY(t.boxes.last().text.contains(QStringLiteral("「協賛名など」の「") + yoshi));
        QCOMPARE(t.env.readFile(QStringLiteral("Pk98setUp.ini")), settings);
        QVERIFY(!QFile::exists(t.pdf()));
        QVERIFY(d->isVisible());
        d->txtSupplier->setText(QStringLiteral("協賛 山の店"));
        QTest::mouseClick(d->Command1[0], Qt::LeftButton);
        QCOMPARE(t.boxes.count(), 1);
        QCOMPARE(ini(t.env, "Supplier"), std::string("協賛 山の店"));
        QVERIFY(testsupport::pdfText(t.pdf(), 1).contains(QStringLiteral("協賛 山の店")));
    }

    // The preview's zoom step lives for the program run: the unseen preview a print goes through
    // hands back the step the run's last shown preview closed at. So that this holds whatever
    // the functions run before this one showed, it first shows a preview of its own over another
    // folder and closes it at step 3.
    void automaticRunPrintsEveryClass()
    {
        {
            PrintCase shown;
            auto d = shown.open();
            QTest::mouseClick(d->Command1[0], Qt::LeftButton); // apply
            d->previewShown = [](fomPrevue &p) {
                QVERIFY(QTest::qWaitForWindowExposed(&p, testsupport::kWaitMs));
                QCOMPARE(p.zoomIndex(), 5);
                p.buttons[2]->trigger(); // larger
                p.buttons[2]->trigger();
                QCOMPARE(p.zoomIndex(), 3);
                p.buttons[9]->trigger();
            };
            QTest::mouseClick(d->Command2, Qt::LeftButton);
            QCOMPARE(d->prevueZoom(), 3);
        }
        PrintCase t;
        t.meeting.state.CurrentClassSlot = 1;
        auto d = t.open();
        QCOMPARE(d->cmbClassLap[0]->currentText(), QStringLiteral("国内Ｂ級"));
        QCOMPARE(d->Label1[4]->text(), QStringLiteral(" 途中迄の暫定順位を印刷します "));
        QTest::mouseClick(d->Command1[0], Qt::LeftButton); // apply
        QTest::mouseClick(d->Check1, Qt::LeftButton);
        QVERIFY(d->Label1[5]->isVisible());
        QVERIFY(!d->lblPageMax->isVisible());
        // The selected class is provisional: no tie is offered, the open tie of 同点級 prints
        // with empty rank cells.
        QTest::mouseClick(d->Command1[0], Qt::LeftButton);
        QVERIFY(t.ties.isEmpty());
        QCOMPARE(d->result(), int(QDialog::Accepted));
        // 25 riders on 2 pages, 20 on 1 (three-lap rows for two laps ridden), 3 on 1.
        QCOMPARE(testsupport::pdfPageCount(t.pdf()), 4);
        const QString p2 = testsupport::pdfText(t.pdf(), 2);
        QVERIFY(p2.contains(QStringLiteral("Ａ選手25")));
        const QString p3 = testsupport::pdfText(t.pdf(), 3);
        QVERIFY(p3.contains(QStringLiteral("国内Ｂ級")));
        for (int k = 1; k <= 20; ++k)
            QVERIFY(p3.contains(QStringLiteral("Ｂ選手%1").arg(k, 2, 10, QLatin1Char('0'))));
        const QString p4 = testsupport::pdfText(t.pdf(), 4);
        QCOMPARE(printedRankOfBib(p4, 200), QString());
        QCOMPARE(printedRankOfBib(p4, 201), QString());
        QCOMPARE(printedRankOfBib(p4, 202), QStringLiteral("3"));
        QCOMPARE(ini(t.env, "Supplier"), std::string(""));
        // This dialog opened on the stored step 5 and showed no preview; the unseen preview the
        // print went through handed back the run's step.
        QCOMPARE(d->prevueZoom(), 3);
        QCOMPARE(ini(t.env, "PrevueZoom"), std::string("3"));
    }

    // Before any preview of the program run, the unseen preview of a print hands no zoom step
    // back. Whether this process showed a preview already depends on the functions run before
    // this one, so the print is made by a fresh copy of this test program running this function
    // alone.
    void automaticRunBeforeAnyPreviewHandsNoZoomBack()
    {
        if (!qEnvironmentVariableIsSet(kFreshRunVariable)) {
            QProcess copy;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(kFreshRunVariable), QStringLiteral("1"));
            copy.setProcessEnvironment(env);
            copy.setProcessChannelMode(QProcess::MergedChannels);
            copy.start(QCoreApplication::applicationFilePath(),
                       {QString::fromLatin1(QTest::currentTestFunction())});
            QVERIFY(copy.waitForFinished(3 * testsupport::kWaitMs));
            const QByteArray out = copy.readAll();
            QVERIFY2(copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0,
                     out.constData());
            QVERIFY2(
                out.contains("PASS   : TestRankPrint::automaticRunBeforeAnyPreviewHandsNoZoomBack"),
                out.constData());
            return;
        }
        PrintCase t;
        auto d = t.open();
        QTest::mouseClick(d->Command1[0], Qt::LeftButton); // apply
        QTest::mouseClick(d->Check1, Qt::LeftButton);
        QTest::mouseClick(d->Command1[0], Qt::LeftButton);
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(testsupport::pdfPageCount(t.pdf()), 4);
        QCOMPARE(d->prevueZoom(), 5);
        QCOMPARE(ini(t.env, "PrevueZoom"), std::string("(none)"));
    }

    void tieCheckBeforeOneFinalClass()
    {
        PrintCase t;
        auto d = t.open();
        QTest::mouseClick(d->Command1[0], Qt::LeftButton); // apply
        chooseClass(*d, 2);
        QCOMPARE(d->Label1[4]->text(), QStringLiteral(" ＜競技完了＞　最終順位を印刷 "));
        QTest::mouseClick(d->Command1[0], Qt::LeftButton);
        QCOMPARE(t.ties, QList<int>{2});
        QVERIFY(!QFile::exists(t.pdf()));
        QVERIFY(d->isVisible());
        // The preview asks too.
        QTest::mouseClick(d->Command2, Qt::LeftButton);
        QCOMPARE(t.ties, (QList<int>{2, 2}));
        // A provisional ranking is not checked: lap 2 of the same class prints at once.
        d->cmbClassLap[1]->setCurrentIndex(1);
        emit d->cmbClassLap[1]->activated(1);
        QCOMPARE(d->Label1[4]->text(), QStringLiteral(" 途中迄の暫定順位を印刷します "));
        QTest::mouseClick(d->Command1[0], Qt::LeftButton);
        QCOMPARE(t.ties.size(), 2);
        QCOMPARE(testsupport::pdfPageCount(t.pdf()), 1);
    }

    void tieCheckOffersEveryOpenGroupInTurn()
    {
        // Three groups of two after the last lap: one tie-break dialog per group, top to bottom;
        // each answer holds for its own group and the ranking prints with them.
        {
            PrintCase t(writeThreeGroups);
            auto d = t.open(true);
            QTest::mouseClick(d->Command1[0], Qt::LeftButton); // apply
            chooseClass(*d, 1);
            QCOMPARE(d->cmbClassLap[0]->currentText(), QStringLiteral("三組級"));
            TieDialogAnswers answers({3, 2, 3});
            QTest::mouseClick(d->Command1[0], Qt::LeftButton);
            QCOMPARE(answers.listed, (QStringList{"300 三組1/301 三組2", "302 三組3/303 三組4",
                                                  "304 三組5/305 三組6"}));
            QCOMPARE(answers.messages.size(), 3);
            QVERIFY(answers.messages[0].startsWith(QStringLiteral("(三組級) 3ラップ目")));
            QCOMPARE(d->result(), int(QDialog::Accepted));
            QCOMPARE(int(t.meeting.state.CurrentClassSlot), 0);
            const QString page = testsupport::pdfText(t.pdf(), 1);
            QCOMPARE(printedRankOfBib(page, 300), QStringLiteral("1"));
            QCOMPARE(printedRankOfBib(page, 301), QStringLiteral("1"));
            QCOMPARE(printedRankOfBib(page, 302), QString());
            QCOMPARE(printedRankOfBib(page, 303), QString());
            QCOMPARE(printedRankOfBib(page, 304), QStringLiteral("5"));
            QCOMPARE(printedRankOfBib(page, 305), QStringLiteral("5"));
            QCOMPARE(printedRankOfBib(page, 306), QStringLiteral("7"));
        }
        // Cancelled at the second group: the third is not offered, nothing prints, the print
        // dialog stays open; the preview asks the same way.
        {
            PrintCase t(writeThreeGroups);
            auto d = t.open(true);
            QTest::mouseClick(d->Command1[0], Qt::LeftButton); // apply
            chooseClass(*d, 1);
            TieDialogAnswers answers({3, 0});
            QTest::mouseClick(d->Command1[0], Qt::LeftButton);
            QCOMPARE(answers.listed, (QStringList{"300 三組1/301 三組2", "302 三組3/303 三組4"}));
            QVERIFY(!QFile::exists(t.pdf()));
            QVERIFY(d->isVisible());
            QCOMPARE(int(t.meeting.state.CurrentClassSlot), 0);
            answers.answers = {0};
            QTest::mouseClick(d->Command2, Qt::LeftButton);
            QCOMPARE(answers.listed.size(), 3);
            QCOMPARE(answers.listed.last(), QStringLiteral("302 三組3/303 三組4"));
            QVERIFY(d->isVisible());
        }
    }

    void automaticRunChecksTheSelectedClassOnly()
    {
        // The selected class 国際Ａ級 is final: its tie is offered; the three groups of 三組級
        // are not, and print with empty rank cells.
        PrintCase t(writeThreeGroups);
        auto d = t.open(true);
        QTest::mouseClick(d->Command1[0], Qt::LeftButton); // apply
        QCOMPARE(d->cmbClassLap[0]->currentText(), QStringLiteral("国際Ａ級"));
        QTest::mouseClick(d->Check1, Qt::LeftButton);
        TieDialogAnswers answers({1});
        QTest::mouseClick(d->Command1[0], Qt::LeftButton);
        QCOMPARE(answers.listed, QStringList{"102 Ａ選手02/103 Ａ選手03"});
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(testsupport::pdfPageCount(t.pdf()), 2);
        const QString first = testsupport::pdfText(t.pdf(), 1);
        QCOMPARE(printedRankOfBib(first, 102), QStringLiteral("2"));
        QCOMPARE(printedRankOfBib(first, 103), QStringLiteral("3"));
        const QString second = testsupport::pdfText(t.pdf(), 2);
        for (int k = 1; k <= 6; ++k)
            QCOMPARE(printedRankOfBib(second, 299 + k), QString());
        QCOMPARE(printedRankOfBib(second, 306), QStringLiteral("7"));
    }

    // In a meeting under way the lap list, the automatic run, its tie check and the preview take
    // the lap the result files show, not the newest ranking holding a rider who went out.
    // Ａ退1's retirement stored as "-", or as "/" (older files), read as a "-".
    void meetingUnderWayPrintsTheResultFilesLap_data() { retirementmarks::rows(); }
    void meetingUnderWayPrintsTheResultFilesLap()
    {
        QFETCH(char, mark);
        PrintCase t(mark == '/' ? writeUnderWay<'/'> : writeUnderWay<'-'>);
        // The result text file of the same moment: lap 2, lap 1 and the final lap 3.
        QByteArray resultText;
        const scoring::results::ResultSource src{
            t.meeting.state,
            *t.meeting.grids,
            {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QString(), QString(),
             QString()},
            QString::fromStdString(t.meeting.state.CurrentEventPath),
            QStringLiteral("2024年5月15日")};
        QVERIFY(scoring::results::resultFileBytes(src, u'\t', resultText));
        QVERIFY(
            resultText.contains(testsupport::cp932(QStringLiteral("RESULT／A（2ﾗｯﾌﾟ競技中）"))));
        QVERIFY(
            resultText.contains(testsupport::cp932(QStringLiteral("RESULT／B（1ﾗｯﾌﾟ競技中）"))));
        QVERIFY(resultText.contains(testsupport::cp932(QStringLiteral("RESULT／C\t"))));

        auto d = t.open();
        QTest::mouseClick(d->Command1[0], Qt::LeftButton); // apply
        QCOMPARE(d->cmbClassLap[0]->currentText(), QStringLiteral("国際Ａ級"));
        QCOMPARE(entriesOf(d->cmbClassLap[1]), (QStringList{" 1 ～ 2Lap", " 1 ～ 1Lap"}));
        QCOMPARE(d->cmbClassLap[1]->currentIndex(), 0);
        QCOMPARE(d->Label1[4]->text(), QStringLiteral(" 途中迄の暫定順位を印刷します "));
        chooseClass(*d, 1);
        QCOMPARE(entriesOf(d->cmbClassLap[1]), QStringList{" 1 ～ 1Lap"});
        chooseClass(*d, 2);
        QCOMPARE(entriesOf(d->cmbClassLap[1]),
                 (QStringList{" 1 ～ 3Lap", " 1 ～ 2Lap", " 1 ～ 1Lap"}));
        QCOMPARE(d->Label1[4]->text(), QStringLiteral(" ＜競技完了＞　最終順位を印刷 "));

        // The automatic run settles the final ranking of the selected class it prints, whatever
        // lap entry is chosen: 同点級 after lap 3, with its tie left open here (nothing prints).
        d->cmbClassLap[1]->setCurrentIndex(2);
        emit d->cmbClassLap[1]->activated(2);
        QTest::mouseClick(d->Check1, Qt::LeftButton);
        QTest::mouseClick(d->Command1[0], Qt::LeftButton);
        QCOMPARE(t.ties, QList<int>{2});
        QVERIFY(!QFile::exists(t.pdf()));
        QVERIFY(d->isVisible());

        // From 国際Ａ級 (provisional: no tie check) every class prints at its result files' lap,
        // one page each.
        chooseClass(*d, 0);
        QTest::mouseClick(d->Command1[0], Qt::LeftButton);
        QCOMPARE(t.ties, QList<int>{2});
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(testsupport::pdfPageCount(t.pdf()), 3);
        const QString a = testsupport::pdfText(t.pdf(), 1);
        QVERIFY2(a.contains(QStringLiteral("リザルト（暫定）／国際Ａ級")), qPrintable(a));
        QCOMPARE(printedRankOfBib(a, 52), QStringLiteral("1"));
        QCOMPARE(printedRankOfBib(a, 53), QStringLiteral("2"));
        QVERIFY2(a.contains(QStringLiteral("Ａ退1")) && a.contains(QStringLiteral("ﾘﾀｲｱ")),
                 qPrintable(a));
        // His line: the rank, the bib and the marks of his last lap, no points.
        QCOMPARE(printedLineOfBib(a, 51),
                 QStringLiteral("ﾘﾀｲｱ 51 ") +
                     QStringList(10, QString(QLatin1Char(mark))).join(u' '));
        QVERIFY2(!a.contains(QStringLiteral("Ａ選手4")), qPrintable(a)); // riding lap 2
        const QString b = testsupport::pdfText(t.pdf(), 2);
        QVERIFY2(b.contains(QStringLiteral("リザルト（暫定）／国内Ｂ級")), qPrintable(b));
        QCOMPARE(printedRankOfBib(b, 102), QStringLiteral("1"));
        QCOMPARE(printedRankOfBib(b, 103), QStringLiteral("2"));
        QVERIFY2(b.contains(QStringLiteral("Ｂ失格")) && b.contains(QStringLiteral("失格")),
                 qPrintable(b));
        const QString c = testsupport::pdfText(t.pdf(), 3);
        QVERIFY2(c.contains(QStringLiteral("リザルト／同点級")), qPrintable(c));
        QCOMPARE(printedRankOfBib(c, 200), QString()); // the open tie
        QCOMPARE(printedRankOfBib(c, 201), QString());
        QVERIFY2(c.contains(QStringLiteral("同点退")), qPrintable(c));

        // The preview takes the same list, and prints the page it shows.
        QFile::remove(t.pdf());
        auto p = t.open();
        QTest::mouseClick(p->Command1[0], Qt::LeftButton); // apply
        QStringList previewLaps;
        p->previewShown = [&](fomPrevue &v) {
            QVERIFY(QTest::qWaitForWindowExposed(&v, testsupport::kWaitMs));
            previewLaps = entriesOf(v.cmbClassLap[1]);
            v.buttons[8]->trigger();
            v.buttons[9]->trigger();
        };
        QTest::mouseClick(p->Command2, Qt::LeftButton);
        QCOMPARE(previewLaps, (QStringList{" 1 ～ 2Lap", " 1 ～ 1Lap"}));
        QCOMPARE(testsupport::pdfPageCount(t.pdf()), 1);
        const QString shown = testsupport::pdfText(t.pdf(), 1);
        QCOMPARE(printedRankOfBib(shown, 52), QStringLiteral("1"));
        QCOMPARE(printedRankOfBib(shown, 53), QStringLiteral("2"));
    }

    // "協賛名など" takes what code page 932 holds by every road into it, in the dialog and in
    // the preview's settings panel; the settings file gets the name without "?".
    void supplierKeepsCodePage932ByEveryRoad()
    {
        for (textroads::Road road : textroads::kRoads) {
            if (road == textroads::Road::MiddleClick && !textroads::middleClickPastes())
                continue; // the X desktop tests drive the selection
            const char *name = textroads::roadName(road);
            PrintCase t;
            auto d = t.open();
            d->txtSupplier->clear();
            QVERIFY2(textroads::enter(d->txtSupplier, road, QStringLiteral("協賛\U0001F600店")),
                     name);
            QVERIFY2(d->txtSupplier->text() == QStringLiteral("協賛店"), name);
            QVERIFY2(t.boxes.beeps() == 1, name);
            int previews = 0;
            d->previewShown = [&](fomPrevue &p) {
                ++previews;
                p.buttons[7]->trigger(); // the settings panel
                p.txtSupplier->clear();
                QVERIFY2(textroads::enter(p.txtSupplier, road, QStringLiteral("\u20AC後援")), name);
                QVERIFY2(p.txtSupplier->text() == QStringLiteral("後援"), name);
                p.buttons[9]->trigger();
            };
            QTest::mouseClick(d->Command2, Qt::LeftButton);
            QCOMPARE(previews, 1);
            QVERIFY2(t.boxes.beeps() == 2, name);
            QVERIFY(t.env.readFile(QStringLiteral("Pk98setUp.ini"))
                        .contains(testsupport::cp932(QStringLiteral("Supplier=協賛店"))));
        }
    }

    // A margin box holds four characters, whatever they are: by every road an extension kanji
    // goes in whole where two places are left and is refused with a beep where one is, never
    // leaving half of it; so in the dialog and in the preview's settings panel. (The middle
    // button pastes as the other roads do: only the left click selects the margin.)
    void marginsTakeWholeCharactersByEveryRoad()
    {
        const QString kanji = QStringLiteral("\U00020BB7");
        for (textroads::Road road : textroads::kRoads) {
            const QByteArray name(textroads::roadName(road));
            PrintCase t;
            auto d = t.open();
            d->TabStrip1->setCurrentIndex(1);
            const auto check = [&](std::array<QLineEdit *, 3> &boxes, int beeps) {
                boxes[0]->setText(QStringLiteral("035"));
                QVERIFY2(textroads::enter(boxes[0], road, kanji), name.constData());
                QVERIFY2(boxes[0]->text() == QStringLiteral("035"), name.constData());
                QVERIFY2(t.boxes.beeps() == beeps + 1, name.constData());
                boxes[1]->setText(QStringLiteral("03"));
                QVERIFY2(textroads::enter(boxes[1], road, kanji), name.constData());
                QVERIFY2(boxes[1]->text() == QStringLiteral("03") + kanji, name.constData());
                boxes[2]->setText(QString());
                QVERIFY2(textroads::enter(boxes[2], road, QStringLiteral("12345")),
                         name.constData());
                QVERIFY2(boxes[2]->text() == QStringLiteral("1234"), name.constData());
                QVERIFY2(t.boxes.beeps() == beeps + 2, name.constData());
            };
            check(d->txtTLHight, 0);
            int previews = 0;
            d->previewShown = [&](fomPrevue &p) {
                ++previews;
                p.buttons[7]->trigger(); // the settings panel
                check(p.txtTLHight, 2);
                p.buttons[9]->trigger();
            };
            QTest::mouseClick(d->Command2, Qt::LeftButton);
            QCOMPARE(previews, 1);
            QCOMPARE(t.boxes.count(), 0);
        }
    }

    // The margin's and the zoom's rules are the boxes', whatever road changed the text: letters
    // and a minus brought into a margin holding 0 leave what typing them leaves, a 0 into an
    // empty zoom box leaves 50 (and the up-down follows), and the apply step stores what the
    // boxes show.
    void boxRulesHoldByEveryRoad()
    {
        for (textroads::Road road : textroads::kEveryRoad) {
            const QByteArray name(textroads::roadName(road));
            PrintCase t;
            auto d = t.open();
            d->TabStrip1->setCurrentIndex(1);
            d->txtTLHight[0]->setText(QStringLiteral("0"));
            QVERIFY2(textroads::enter(d->txtTLHight[0], road, QStringLiteral("ab-6")),
                     name.constData());
            QVERIFY2(d->txtTLHight[0]->text() == QStringLiteral("06"),
                     qPrintable(name + ": " + d->txtTLHight[0]->text()));
            d->txtZoom->setFocus(); // leaving the margin puts the zoom applied back in
            d->txtZoom->setText(QString());
            QVERIFY2(textroads::enter(d->txtZoom, road, QStringLiteral("0")), name.constData());
            QVERIFY2(d->txtZoom->text() == QStringLiteral("50"),
                     qPrintable(name + ": " + d->txtZoom->text()));
            QVERIFY2(d->updZoom->value() == 50, name.constData());
            d->txtTLHight[1]->setFocus();
            QTest::mouseClick(d->Command1[0], Qt::LeftButton); // 設定を適用
            QVERIFY2(ini(t.env, "Top") == "6", name.constData());
            QVERIFY2(ini(t.env, "Zoom") == "50", name.constData());
            QVERIFY2(t.boxes.count() == 0, name.constData());
        }
    }

    // Numbers typed with the input method composing (full-width digits, key releases reaching
    // the box while it composes, then the commit) go into the margin and zoom boxes as the same
    // keys typed with it off, in the dialog and in the preview's settings panel.
    void composedNumbersGoInAsTyped()
    {
        PrintCase t;
        auto d = t.open();
        d->TabStrip1->setCurrentIndex(1);
        const auto compose = [](QLineEdit *box, const QString &keys) {
            box->setFocus();
            QTest::mouseClick(box, Qt::LeftButton); // selects the number
            QVERIFY(textroads::composeDigits(box, keys));
            QCOMPARE(box->text(), keys);
        };
        compose(d->txtTLHight[0], QStringLiteral("1000"));
        compose(d->txtZoom, QStringLiteral("80"));
        compose(d->txtTLHight[2], QStringLiteral("800"));
        QCOMPARE(d->updZoom->value(), 80);
        QTest::mouseClick(d->Command1[0], Qt::LeftButton); // 設定を適用
        QCOMPARE(ini(t.env, "Top"), std::string("1000"));
        QCOMPARE(ini(t.env, "Zoom"), std::string("80"));
        QCOMPARE(ini(t.env, "Under"), std::string("800"));
        int previews = 0;
        d->previewShown = [&](fomPrevue &p) {
            ++previews;
            p.buttons[7]->trigger(); // the settings panel
            compose(p.txtTLHight[0], QStringLiteral("1200"));
            compose(p.txtZoom, QStringLiteral("90"));
            QTest::keyClick(p.txtZoom, Qt::Key_Tab);
            p.buttons[9]->trigger();
        };
        QTest::mouseClick(d->Command2, Qt::LeftButton);
        QCOMPARE(previews, 1);
        QCOMPARE(d->txtTLHight[0]->text(), QStringLiteral("1200"));
        QCOMPARE(d->txtZoom->text(), QStringLiteral("90"));
        QCOMPARE(t.boxes.count(), 0);
    }

    void previewPagesThroughTheSamePages()
    {
        PrintCase t;
        auto d = t.open();
        QTest::mouseClick(d->Command1[0], Qt::LeftButton); // apply
        d->txtSupplier->setText(QStringLiteral("協賛 山の店"));
        QStringList seen;
        int pages = -1;
        int zoomedWidth = 0, firstWidth = 0;
        auto drive = [&](fomPrevue &p) {
            QVERIFY(QTest::qWaitForWindowExposed(&p, testsupport::kWaitMs));
            pages = p.pageCount();
            QCOMPARE(p.zoomIndex(), 5);
            QCOMPARE(p.lblPaper->text(), QStringLiteral("用紙： Ａ４ 210×297㎜"));
            QVERIFY(!p.buttons[4]->isEnabled());
            QVERIFY(p.buttons[5]->isEnabled());
            shoot(&p, QStringLiteral("fomPrevue_page1"));
            testsupport::FitOptions fit;
            fit.allowOutside = {QStringLiteral("picPrevue")};
            TRIAL_VERIFY_FITS(&p, fit);
            firstWidth = p.picture().width();
            p.buttons[5]->trigger();
            QCOMPARE(p.currentPage(), 1);
            QVERIFY(!p.buttons[5]->isEnabled());
            p.buttons[2]->trigger(); // larger
            QCOMPARE(p.zoomIndex(), 4);
            zoomedWidth = p.picture().width();
            shoot(&p, QStringLiteral("fomPrevue_page2"));
            // The settings panel: margins typed there go back into the print dialog.
            p.buttons[7]->trigger();
            QVERIFY(p.panelOpen());
            shoot(&p, QStringLiteral("fomPrevue_panel"));
            TRIAL_VERIFY_FITS(p.Picture3);
            typeAndLeave(p.txtTLHight[0], QStringLiteral("1000"));
            QCOMPARE(d->txtTLHight[0]->text(), QStringLiteral("1000"));
            QTest::mouseClick(p.Command1, Qt::LeftButton);
            QVERIFY(!p.panelOpen());
            seen << QString::number(p.pageCount());
            // The margin edit took the preview back to the first page; it prints alone.
            QCOMPARE(p.currentPage(), 0);
            p.buttons[8]->trigger();
            QCOMPARE(testsupport::pdfPageCount(t.pdf()), 1);
            const QString text = testsupport::pdfText(t.pdf(), 1);
            QVERIFY(text.contains(QStringLiteral("Ａ選手01")));
            QVERIFY(text.contains(QStringLiteral("協賛 山の店")));
        };
        d->previewShown = [&](fomPrevue &p) {
            drive(p);
            p.buttons[9]->trigger();
        };
        QTest::mouseClick(d->Command2, Qt::LeftButton);
        QCOMPARE(pages, 2);
        QVERIFY(zoomedWidth > firstWidth);
        // Top 1000: (14430 - 100 - 1500) \ 666 = 19 a page, still 2 pages.
        QCOMPARE(seen, QStringList{"2"});
        QVERIFY(d->isVisible());
        QCOMPARE(d->prevueZoom(), 4);
        QCOMPARE(ini(t.env, "PrevueZoom"), std::string("4"));
        QCOMPARE(ini(t.env, "Supplier"), std::string("協賛 山の店"));
        QCOMPARE(d->Command1[0]->text(), QStringLiteral("設定を適用"));
    }

    void previewZoomAndPagesStopAtTheirEnds()
    {
        PrintCase t;
        auto d = t.open();
        QTest::mouseClick(d->Command1[0], Qt::LeftButton); // apply
        // Class 1 on 2 pages; zoom steps 0..6, 1 steps to a smaller page, 2 to a larger one,
        // 4 and 5 page back and on.
        d->previewShown = [&](fomPrevue &p) {
            QVERIFY(QTest::qWaitForWindowExposed(&p, testsupport::kWaitMs));
            QCOMPARE(p.pageCount(), 2);
            previewpaging::drive(p, {1, 2, 4, 5},
                                 {{0, 5, 0, "125"},
                                  {1, 6, 0, "25"},
                                  {1, 6, 0, "25"},
                                  {5, 6, 1, "24"},
                                  {5, 6, 1, "24"},
                                  {4, 6, 0, "25"},
                                  {4, 6, 0, "25"},
                                  {2, 5, 0, "125"},
                                  {2, 4, 0, "125"},
                                  {2, 3, 0, "125"},
                                  {2, 2, 0, "125"},
                                  {2, 1, 0, "125"},
                                  {2, 0, 0, "15"},
                                  {2, 0, 0, "15"},
                                  {5, 0, 1, "14"},
                                  {1, 1, 1, "124"}});
            p.buttons[9]->trigger();
        };
        QTest::mouseClick(d->Command2, Qt::LeftButton);
        QCOMPARE(d->prevueZoom(), 1);
    }

    // A zoom out of 50..100 typed into the preview's zoom box: Enter does nothing, leaving the
    // box names the zoom once and corrects the box.
    void previewZoomOutOfRangeToldOnce_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::newRow("above") << "120"
                               << "100";
        QTest::newRow("below") << "30"
                               << "50";
    }
    void previewZoomOutOfRangeToldOnce()
    {
        QFETCH(QString, typed);
        QFETCH(QString, after);
        PrintCase t;
        auto d = t.open();
        QTest::mouseClick(d->Command1[0], Qt::LeftButton); // apply
        QStringList told;
        QString afterEnter, corrected;
        d->previewShown = [&](fomPrevue &p) {
            QVERIFY(QTest::qWaitForWindowExposed(&p, testsupport::kWaitMs));
            p.buttons[7]->trigger(); // the settings panel holds the zoom box
            previewpaging::enterZoom(p, t.boxes, typed, &afterEnter);
            QTest::keyClick(p.txtZoom, Qt::Key_Tab);
            corrected = p.txtZoom->text();
            t.boxes.takeFocus(false);
            for (const auto &box : t.boxes.boxes())
                told << box.text.section(QLatin1Char('\r'), 0, 0);
            p.buttons[9]->trigger();
        };
        QTest::mouseClick(d->Command2, Qt::LeftButton);
        QCOMPARE(afterEnter, typed);
        QCOMPARE(corrected, after);
        QCOMPARE(told, QStringList{QStringLiteral("倍率％ の値が適正な範囲内にありません。")});
    }

    void mainWindowOpensTheDialogInTheBracket()
    {
        mainwindowfixture::MainWindowTest t;
        QVERIFY(t.start());
        scoring::fomTrComMain &w = t.window();
        QVERIFY(scoringtest::ui(w).JunPrint->isEnabled());
        auto *part = w.findChild<scoring::PrintCommands *>();
        QVERIFY(part);
        QString classText;
        bool buttonsLocked = false;
        part->printDialogShown = [&](fomPrint &d) {
            classText = d.cmbClassLap[0]->currentText();
            buttonsLocked = !scoringtest::ui(w).cmdClass[1]->isEnabled();
            QTest::mouseClick(d.Command1[1], Qt::LeftButton);
        };
        scoringtest::ui(w).JunPrint->trigger();
        QCOMPARE(classText, QStringLiteral("　　クラス設定なし"));
        QVERIFY(buttonsLocked);
    }

    void menuPrinterSetupIsWhatThePrintWindowsFollow()
    {
        struct Reset
        {
            ~Reset()
            {
                platform::print::installedPrinterSource() = [] { return QStringList(); };
                platform::print::setProgramPrinter(QString(), 0);
            }
        } reset;
        mainwindowfixture::MainWindowTest t;
        platform::print::installedPrinterSource() = [] {
            return QStringList{QStringLiteral("事務所"), QStringLiteral("本部")};
        };
        QVERIFY(t.start(mainwindowfixture::writeFinishedMeeting(t.env)));
        scoring::fomTrComMain &w = t.window();
        auto *part = w.findChild<scoring::PrintCommands *>();
        QVERIFY(part);
        QString rankPrinter;
        QString honbPrinter;
        part->printDialogShown = [&](fomPrint &d) {
            rankPrinter = d.Label2->text();
            QTest::mouseClick(d.Command1[1], Qt::LeftButton);
        };
        part->honbDialogShown = [&](scoring::fomHonb &d) {
            honbPrinter = d.cmbPrinter->currentText();
            d.reject();
        };

        // キャンセル: the print windows stay on the system's choice.
        bool locked = false;
        modalwindow::whenShown<platform::print::PrintSetupDialog>(
            [&](platform::print::PrintSetupDialog *s) {
                locked = !scoringtest::ui(w).cmdClass[1]->isEnabled();
                s->cmbPrinter->setCurrentIndex(s->cmbPrinter->findText(QStringLiteral("本部")));
                QTest::mouseClick(s->cmdCancel, Qt::LeftButton);
            });
        QVERIFY(scoringtest::ui(w).cmdClass[1]->isEnabled());
        scoringtest::ui(w).PrinterSet->trigger();
        QVERIFY(locked);
        QVERIFY(scoringtest::ui(w).cmdClass[1]->isEnabled());
        scoringtest::ui(w).JunPrint->trigger();
        QCOMPARE(rankPrinter, QStringLiteral("プリンター： PDFファイル"));

        // OK with 本部: both print windows, which store no printer here yet, print there (the
        // headquarters form stores its printer when it closes).
        modalwindow::whenShown<platform::print::PrintSetupDialog>(
            [](platform::print::PrintSetupDialog *s) {
                s->cmbPrinter->setCurrentIndex(s->cmbPrinter->findText(QStringLiteral("本部")));
                QTest::mouseClick(s->cmdOk, Qt::LeftButton);
            });
        scoringtest::ui(w).PrinterSet->trigger();
        scoringtest::ui(w).JunPrint->trigger();
        scoringtest::ui(w).HonbRezult->trigger();
        QCOMPARE(rankPrinter, QStringLiteral("プリンター： 本部"));
        QCOMPARE(honbPrinter, QStringLiteral("本部"));
    }
};

QTEST_MAIN(TestRankPrint)
#include "tst_rank_print.moc"
