// The entry list without windows: the offered events and classes, the scan of the class index
// with its page counts, the page-range boxes, the text routines of the page, the page drawn on
// real PDF output (pages, rows, totals, ages, fees, readings, the empty class), a printer failure
// inside the page loop, the Web entry CSV bytes and the [VekPrinter] settings.
#include "EntryListFixture.h"
#include "FailingPrinter.h"
#include "FitCheck.h"
#include "PdfProbe.h"
#include "TestSupport.h"
#include "common/EventFile.h"
#include "common/mdlTryal.h"
#include "entry/print/EntryCsv.h"
#include "entry/print/EntryListPage.h"
#include "entry/print/EntrySelection.h"
#include "entry/print/VekPrintSettings.h"
#include "entry/store/WorkStore.h"
#include "platform/print/PrintJob.h"
#include "platform/print/PrintTarget.h"

#include <QFile>
#include <QtTest>

using namespace entry::print;
using entrylist::Rider;
using platform::print::DrawSurface;
using platform::print::JobOutcome;
using platform::print::PdfTarget;
using platform::print::PrintJob;
using testsupport::TestEnv;

namespace {

// Checks the path from the stored working copy to finished output: a test writes masters and
// riders into a temporary home, counts the chosen classes into a selection, and hands that
// selection to the page drawing or the CSV writer. The helpers carry that order. classesOf picks
// classes of event 3, Meeting holds selection and store together, and printToPdf runs the page
// loop through a print job. What was drawn is then read back from the PDF as text or word boxes.
// The remaining tests feed values straight to the small routines for boxes, ages, settings and
// file names.
QList<OfferedClass> classesOf(const TestEnv &env, const QList<int> &codes)
{
    QList<OfferedClass> chosen;
    for (const OfferedClass &c : offeredClasses(env.home(), 3)) {
        if (codes.contains(c.entryCode % 100))
            chosen << c;
    }
    return chosen;
}

// Keeps the selection and the store that fed it side by side. The tests write the working copy
// first, then call count, then page, because the page is built from the counted selection. A
// second count on the same object replaces the results of the first.
struct Meeting
{
    PrnSelection sel;
    entry::WorkStore store;
    int total = 0;
    explicit Meeting(const TestEnv &env) : store(env.home()) {}
    void count(const TestEnv &env, const QList<int> &codes, bool leadingZeroFirst = false)
    {
        total = countEntries(sel, store.classIndexFile(), classesOf(env, codes), leadingZeroFirst);
    }
    // The day is fixed at 10 January 2026, so ages that fall back on today give the same result
    // whenever the tests run.
    EntryListPage page() const
    {
        EntryListPage p(sel, {store.riderFile(), store.classIndexFile()});
        p.meetingName = QStringLiteral("Users1");
        p.today = QDate(2026, 1, 10);
        return p;
    }
};

// Prints the pages through a print job onto a PDF file, as the print run does.
JobOutcome printToPdf(const QString &pdf, const EntryListPage &page, const PrnSelection &sel,
                      const std::vector<ClassPages> &pages)
{
    auto target = PdfTarget::open(pdf);
    PrintJob job(*target);
    // A paper that can't be applied ends here as Failed, before any document is started.
    if (!job.applyPaper(platform::print::kPaperA4, QString()))
        return JobOutcome::Failed;
    job.setOrientation(platform::print::Orientation::Portrait);
    return job.print(QString(), [&](DrawSurface &s) {
        drawChosenPages(s, page, sel, pages, 1.0f, 500, 200, 1.0f);
    });
}

// PrnClassLast is the last index and not a count, hence the <=; with no class chosen it is -1 and
// the list stays empty. A class without entries gets the range 1 to 0, which prints no page.
std::vector<ClassPages> allPages(const PrnSelection &sel)
{
    std::vector<ClassPages> pages;
    for (int n = 0; n <= sel.PrnClassLast; ++n)
        pages.push_back({1, pageCount(sel.PrnEntryCount[std::size_t(n)])});
    return pages;
}

// The text of one page without its blanks and line breaks (the tool splits words where the font
// changes), its wave dashes read as the full-width tilde the page draws.
QString pageWords(const QString &pdf, int page)
{
    QString text = testsupport::pdfText(pdf, page);
    // With the blanks gone the columns of a row run together, so one search string can check a
    // whole row: bib, name, entry number, club, age and so on, in drawing order.
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    text.replace(QChar(0x301C), QChar(0xFF5E));
    return text;
}

} // namespace

// Qt Test runs each private slot as a test; a slot whose name ends in _data supplies the rows for
// the slot of the same name. Tests that need files build their own TestEnv, so none relies on what
// another left behind.
class TestEntryList : public QObject
{
    Q_OBJECT

private slots:
    void offeredListsSkipHiddenAndCodeZero()
    {
        TestEnv env;
        entrylist::writeMasters(env);
        QStringList events;
        for (const common::MasterEntry &e : offeredEvents(env.home()))
            events << QStringLiteral("%1:%2").arg(e.code).arg(e.name);
        QCOMPARE(events, (QStringList{"1:モトクロス", "3:トライアル"}));
        QCOMPARE(eventRowOfCode(offeredEvents(env.home()), 3), 1);
        // Event 2 isn't among the offered ones, and a code that isn't found falls back to row 0.
        // Row 0 therefore doesn't prove that the code exists.
        QCOMPARE(eventRowOfCode(offeredEvents(env.home()), 2), 0);
        QStringList classes;
        // An entry code is the event code times 100 plus the class code, so 304 is class 4 of
        // event 3. Class 303 isn't offered, which means list rows and class codes don't run in
        // step.
        for (const OfferedClass &c : offeredClasses(env.home(), 3))
            classes << QStringLiteral("%1:%2").arg(c.entryCode).arg(c.name);
        QCOMPARE(classes,
                 (QStringList{"301:国際Ａ級", "302:国際Ｂ級", "304:国内Ｂ級", "305:空き/クラス"}));
        QVERIFY(offeredClasses(env.home(), 9).isEmpty());
    }

    // The expected positions fit 55000 * (event - 1) + 2200 * (class - 1) + 2 * (bib - 1) + 25.
    // For event 25, class 25, bib 999 that is 1320000 + 52800 + 1996 + 25 = 1374821. An event thus
    // spans 25 classes of 2200, and each bib takes 2.
    void slotPositions()
    {
        QCOMPARE(slotPosition(1, 1, 1), 25);
        QCOMPARE(slotPosition(16, 1, 1), 825025);
        QCOMPARE(slotPosition(25, 25, 999), 1374821);
        // The way back: the position is 118647; less the event base 110025 and the class offset
        // 6600 it leaves 2022, and 2022 / 2 + 1 is bib 1012.
        QCOMPARE(storedBibAt(slotPosition(3, 4, 1012), eventBase(3), 2200 * 3), 1012);
        // Stored bibs above 1000 stand for bibs written with a leading zero: 1000 is taken off and
        // a "0" put in front, so 1005 becomes "05" and 1099 becomes "099". This keeps "05" and "5"
        // apart as two different bibs.
        QCOMPARE(bibText(1005), QStringLiteral("05"));
        QCOMPARE(bibText(1099), QStringLiteral("099"));
        QCOMPARE(bibText(7), QStringLiteral("7"));
    }

    void countsAndPages()
    {
        TestEnv env;
        entrylist::writeMasters(env);
        // 31 and 30 entries lie on either side of the limit of 30 rows a page, so the first class
        // needs a second page and the second class just fills one.
        entrylist::makeWorkCopy(env, entrylist::riders(31, 1, 1, "A") +
                                         entrylist::riders(30, 2, 101, "B"));
        Meeting m(env);
        // Left-over values of an earlier choice; the count must put them back to class 0 and page
        // 1, or the preview would open on a page the new choice may not have.
        m.sel.PrnShowClass = 2;
        m.sel.PrnShowPage = 3;
        m.count(env, {1, 2, 5});
        QCOMPARE(m.total, 61);
        // Three classes were chosen, so the last index is 2. The empty class keeps its place in
        // the arrays and in classNames, which must stay parallel.
        QCOMPARE(m.sel.PrnClassLast, std::int16_t(2));
        QCOMPARE(m.sel.PrnEntryCount[0], std::int16_t(31));
        QCOMPARE(m.sel.PrnEntryCount[1], std::int16_t(30));
        QCOMPARE(m.sel.PrnEntryCount[2], std::int16_t(0));
        QCOMPARE(m.sel.classNames, (QStringList{"国際Ａ級", "国際Ｂ級", "空き/クラス"}));
        QCOMPARE(m.sel.PrnShowClass, std::int16_t(0));
        QCOMPARE(m.sel.PrnShowPage, std::int16_t(1));
        // The start of event 3, 110025, which is the position of bib 1 in its class 1. The class
        // offsets count from there, so class 2 lies 2200 further on.
        QCOMPARE(m.sel.PrnEventBase, 25 * (2200 * 2 + 1));
        QCOMPARE(m.sel.PrnClassOffset[1], 2200);
        QCOMPARE(m.sel.storedBib(1, 0), 101);
        EntryListPage page = m.page();
        // CopyClassN works out the pages from the entry counts: 31 gives 2, 30 gives 1 and 0 gives
        // 0. The current page starts at 1 even for the class that has none.
        page.CopyClassN();
        QCOMPARE(page.ClassPageCount, (std::vector<std::int16_t>{2, 1, 0}));
        QCOMPARE(page.ClassPage, (std::vector<std::int16_t>{1, 1, 1}));

        // Counting again with no classes must clear the earlier result; the last index drops to
        // -1, so loops up to and including it don't run.
        m.count(env, {});
        QCOMPARE(m.total, 0);
        QCOMPARE(m.sel.PrnClassLast, std::int16_t(-1));
    }

    // Riders are written out of order to show that the list follows the bibs and not the order of
    // entry. By stored number the order is 5, 999, 1001, 1099, which puts leading-zero bibs last;
    // with the flag set they move to the front, and each group stays ascending.
    void bibOrder()
    {
        TestEnv env;
        entrylist::writeMasters(env);
        QList<Rider> list;
        for (int bib : {999, 1099, 5, 1001}) {
            Rider r;
            r.name = QString::number(bib);
            r.bib = bib;
            list << r;
        }
        entrylist::makeWorkCopy(env, list);
        Meeting m(env);
        for (bool zeroFirst : {false, true}) {
            m.count(env, {1}, zeroFirst);
            QStringList bibs;
            for (int k = 0; k < m.sel.PrnEntryCount[0]; ++k)
                bibs << bibText(m.sel.storedBib(0, k));
            const QStringList expected = zeroFirst ? QStringList{"01", "099", "5", "999"}
                                                   : QStringList{"5", "999", "01", "099"};
            QCOMPARE(bibs, expected);
        }
    }

    // An index file that isn't there counts as no entries and not as an error. The chosen classes
    // are still recorded, so the last index is 1 for two classes.
    void missingIndexHoldsNoEntries()
    {
        TestEnv env;
        entrylist::writeMasters(env);
        PrnSelection sel;
        QCOMPARE(countEntries(sel, env.file("nothing.dbs"), classesOf(env, {1, 2}), false), 0);
        QCOMPARE(sel.PrnClassLast, std::int16_t(1));
    }

    // Each row gives the two box texts, the number of pages and the texts expected after one box
    // is left. fromBox tells which box that was.
    void pageBoxes_data()
    {
        QTest::addColumn<bool>("fromBox");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("fromAfter");
        QTest::addColumn<QString>("toAfter");
        // The box being left is first brought into 1 to pages: 3 of 2 becomes 2, and zero, empty
        // or negative text becomes 1. The result is written back as a plain number, so " 02" turns
        // into "2".
        QTest::newRow("from 3 of 2") << true << "3"
                                     << "2" << 2 << "2"
                                     << "2";
        // The box just left wins and the other one gives way: from 2 with to 1 raises to to 2, so
        // the range is never upside down.
        QTest::newRow("from above to") << true << "2"
                                       << "1" << 3 << "2"
                                       << "2";
        QTest::newRow("from 0") << true << "0"
                                << "2" << 2 << "1"
                                << "2";
        QTest::newRow("from empty") << true << ""
                                    << "2" << 2 << "1"
                                    << "2";
        QTest::newRow("from -4") << true << "-4"
                                 << "2" << 2 << "1"
                                 << "2";
        QTest::newRow("from padded") << true << " 02"
                                     << "3" << 3 << "2"
                                     << "3";
        // The same rule from the other side: to 2 with from 3 lowers from to 2.
        QTest::newRow("to below from") << false << "3"
                                       << "2" << 4 << "2"
                                       << "2";
        QTest::newRow("to 9 of 3") << false << "1"
                                   << "9" << 3 << "1"
                                   << "3";
        QTest::newRow("to 0") << false << "1"
                              << "0" << 3 << "1"
                              << "1";
    }
    void pageBoxes()
    {
        QFETCH(bool, fromBox);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, pages);
        const PageRange r =
            fromBox ? fromPageLeft({from, to}, pages) : toPageLeft({from, to}, pages);
        QTEST(r.from, "fromAfter");
        QTEST(r.to, "toAfter");
    }

    void textRoutines()
    {
        // The limit is in bytes, with an ASCII letter as 1 and a kana as 2, while the result is a
        // number of characters: 11 kana are 22 bytes and are cut after 10.
        QCOMPARE(StringCutPos(QString(22, QLatin1Char('a')), 20), 20);
        QCOMPARE(StringCutPos(QString(11, QChar(u'あ')), 20), 10);
        // 21 bytes in all. Ten characters make 1 + 9 * 2 = 19 bytes and an eleventh would make 21,
        // so the cut falls below the limit instead of splitting a character.
        QCOMPARE(StringCutPos(QStringLiteral("a") + QString(10, QChar(u'あ')), 20), 10);
        // 0 means that the text fits and needs no cut, not that nothing of it is kept.
        QCOMPARE(StringCutPos(QStringLiteral("短い"), 20), 0);
        // The text ends at the first NUL; the blank before it is kept, so this is no trim.
        QCOMPARE(CATNATING(QStringLiteral("ab ") + QChar(0) + QStringLiteral("cd")),
                 QStringLiteral("ab "));
        QCOMPARE(feeText(1500), QStringLiteral("1,500"));
        // A fee of zero gives an empty cell rather than "0".
        QCOMPARE(feeText(0), QString());
        QCOMPARE(feeText(1234567), QStringLiteral("1,234,567"));
        QCOMPARE(rightAligned(feeText(1500), 9), QStringLiteral("    1,500"));

        common::EventHeader h;
        // Zero parts are drawn as blanks of the same width as digits, so the characters 年, 月 and 日
        // keep their places. The age calculation takes its meeting date from this text, so the
        // layout matters beyond looks.
        QCOMPARE(meetingFromText(h), QStringLiteral("     年    月    日～"));
        QCOMPARE(meetingToText(h), QStringLiteral("   月    日"));
        h.MeetingYear = 2024;
        h.MeetingFromMonth = 5;
        h.MeetingFromDay = 12;
        h.MeetingToMonth = 5;
        h.MeetingToDay = 13;
        QCOMPARE(meetingFromText(h), QStringLiteral("2024 年  5 月 12 日～"));
        QCOMPARE(meetingToText(h), QStringLiteral(" 5 月 13 日"));
    }

    void ages_data()
    {
        QTest::addColumn<QString>("birth");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("age");
        const QString may12 = QStringLiteral("2024 年  5 月 12 日～");
        // The age counts completed years on the first meeting day: 2024 - 1990 is 34, less 1
        // because the birthday is still a day away.
        QTest::newRow("day before birthday") << "19900513" << may12 << "33";
        QTest::newRow("on the birthday") << "19900512" << may12 << "34";
        QTest::newRow("month before") << "19900612" << may12 << "33";
        // Month and day may be padded with blanks instead of zeros; this reads as 1 May 1990, so
        // the birthday has passed and the age is 34.
        QTest::newRow("blank-padded parts") << "1990 5 1" << may12 << "34";
        // Ages below 10 are padded to two characters, and an unknown one is two blanks; 100 takes
        // three characters and isn't cut.
        QTest::newRow("single digit") << "20150512" << may12 << " 9";
        QTest::newRow("100 in full") << "19240101" << may12 << "100";
        QTest::newRow("no birth year") << "        " << may12 << "  ";
        // Without a meeting date the given day, 10 January 2026, is used. The birthday is 11
        // January, so the 26th year isn't complete and the age is 25.
        QTest::newRow("no meeting day: today") << "20000111"
                                               << "     年    月    日～"
                                               << "25";
        // A day of 0 makes the whole meeting date unusable, even with year and month present. May
        // 2024 would give 24; today gives 26.
        QTest::newRow("no first day: today") << "20000110"
                                             << "2024 年  5 月  0 日～"
                                             << "26";
    }
    void ages()
    {
        QFETCH(QString, birth);
        QFETCH(QString, from);
        QTEST(ageCell(birth, from, QDate(2026, 1, 10)), "age");
    }

    // 61 entries of one class give 3 pages, 31 give 2 (page 2 one row, totals " 1"), an empty
    // class none; fees, ages, bibs, the meeting date and the totals are on the pages.
    void printedPages()
    {
        TestEnv env;
        entrylist::writeMasters(env);
        QList<Rider> list = entrylist::riders(61, 1, 1, "甲") + entrylist::riders(31, 2, 1, "乙");
        list[0].fee = QStringLiteral("1500");
        list[0].machine1 = QStringLiteral("ホンダ");
        list[1].fee = QStringLiteral("2500");
        list[1].birth = QStringLiteral("19900513");
        list[1].machine2 = QStringLiteral("ヤマハ");
        // Bibs 3 and 4 become "05" and "099". Sorted by stored number these two riders move behind
        // bib 61, which shifts the page breaks.
        list[2].bib = 1005;
        list[3].bib = 1099;
        entrylist::makeWorkCopy(env, list);
        Meeting m(env);
        m.count(env, {1, 2, 5});
        EntryListPage page = m.page();
        // MonthGet fills the meeting date texts. The age of 33 expected below depends on them,
        // since the fixed today would give 35.
        QVERIFY(page.MonthGet());
        QCOMPARE(page.MeetingFromText, QStringLiteral("2024 年  5 月 12 日～"));

        const QString pdf = env.file("list.pdf");
        testsupport::MsgBoxRecorder boxes;
        QCOMPARE(printToPdf(pdf, page, m.sel, allPages(m.sel)), JobOutcome::Printed);
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(testsupport::pdfPageCount(pdf), 5);

        // Bibs 1, 2, 5..32 on page 1, 33..61 and "05" on page 2, "099" alone on page 3.
        const QString first = pageWords(pdf, 1);
        // The totals belong to the page: 30 people, fees of 1,500 + 2,500 = 4,000, and one machine
        // in each of the two machine columns.
        for (const char *t :
             {"ＯＺＲ", "公認・承認競技会", "エントリ－者名簿（部門別）", "Users1", "国際Ａ級",
              "2024年5月12日～5月13日", "開催月日", "1甲1000101チームA34ホンダ備考1,500",
              "2甲2000102チームA33ヤマハ備考2,500", "32甲32000132", "4,000", "合計",
              "部門別エントリ－人数30名", "クラス別エントリ－台数1台1台"})
            QVERIFY2(first.contains(QString::fromUtf8(t)), t);
        QVERIFY(!first.contains(QStringLiteral("甲33")));
        const QString second = pageWords(pdf, 2);
        QVERIFY(second.contains(QStringLiteral("33甲33000133")));
        QVERIFY(second.contains(QStringLiteral("05甲3000103")));
        QVERIFY(second.contains(QStringLiteral("人数30名")));
        const QString third = pageWords(pdf, 3);
        QVERIFY(third.contains(QStringLiteral("099甲4000104")));
        QVERIFY(third.contains(QStringLiteral("人数1名")));
        QVERIFY(!third.contains(QStringLiteral("甲5")));

        // Page 2 of the 31 entries of 国際Ｂ級: one row and the entries counted as 1.
        const QString last = pageWords(pdf, 5);
        QVERIFY(last.contains(QStringLiteral("国際Ｂ級")));
        QVERIFY(last.contains(QStringLiteral("乙31")));
        QVERIFY(!last.contains(QStringLiteral("乙30")));
        // The text with its blanks is used here, so the check also shows that the 1 stands alone
        // and isn't the end of 31.
        const QString lastText = testsupport::pdfText(pdf, 5);
        QVERIFY(lastText.contains(QStringLiteral("部門別エントリ－人数")));
        QVERIFY2(QRegularExpression(QStringLiteral("部門別エントリ－人数\\s+1\\s+名"))
                     .match(lastText)
                     .hasMatch(),
                 qPrintable(lastText));
        QVERIFY(!pageWords(pdf, 4).contains(QStringLiteral("空き/クラス")));
    }

    void readingsAndEmptyClassOnPreview()
    {
        TestEnv env;
        entrylist::writeMasters(env);
        QList<Rider> list = entrylist::riders(2, 1, 1, "丙");
        list[0].reading = QStringLiteral("ﾍｲ");
        // The last argument leaves the meeting date out; MonthGet still succeeds and gives the
        // blank form of the text.
        entrylist::makeWorkCopy(env, list, false);
        Meeting m(env);
        m.count(env, {1, 5});
        EntryListPage page = m.page();
        QVERIFY(page.MonthGet());
        QCOMPARE(page.MeetingFromText, QStringLiteral("     年    月    日～"));
        page.kana = true;
        const QString pdf = env.file("kana.pdf");
        auto target = PdfTarget::open(pdf);
        PrintJob job(*target);
        QCOMPARE(job.print(QString(),
                           [&](DrawSurface &s) {
                               page.Prevew(s, 1.0f, 500, 200, 1.0f, 0, 1);
                               // newPage follows each page, the last one too, yet the file has 2
                               // pages: the closing call adds no blank sheet.
                               s.newPage();
                               // Class position 1 is the empty class. Asked for directly its page
                               // 1 is drawn, whereas the loop over chosen pages leaves such a
                               // class out.
                               page.Prevew(s, 1.0f, 500, 200, 1.0f, 1, 1);
                               s.newPage();
                           }),
                 JobOutcome::Printed);
        QCOMPARE(testsupport::pdfPageCount(pdf), 2);
        const auto words = testsupport::pdfWords(pdf);
        const auto reading = testsupport::pdfWordsNamed(words, QStringLiteral("ﾍｲ"), 1);
        const auto name = testsupport::pdfWordsNamed(words, QStringLiteral("丙1"), 1);
        QCOMPARE(reading.size(), 1);
        QCOMPARE(name.size(), 1);
        // The reading 102 twips above the row line, the name 78 below: 180 twips = 9 points.
        QVERIFY(qAbs(name.first().box.top() - reading.first().box.top() - 9.0) < 1.0);
        // The empty class: its heading and captions, no rows and no totals.
        const QString empty = pageWords(pdf, 2);
        QVERIFY(empty.contains(QStringLiteral("空き/クラス")));
        QVERIFY(empty.contains(QStringLiteral("合計")));
        QVERIFY(!empty.contains(QStringLiteral("丙1")));
        QVERIFY(!QRegularExpression(QStringLiteral("人数\\s+\\d"))
                     .match(testsupport::pdfText(pdf, 2))
                     .hasMatch());

        // The same page on a preview picture: drawn, sized by the page scale.
        const QSizeF size = EntryListPage::pictureSize(0.93f);
        // The scale is a float widened to double, so the expected size is worked out the same way;
        // a plain 0.93 would give slightly different numbers.
        QCOMPARE(size, QSizeF(0.93f * 11970.0, 0.93f * 16644.0));
        QImage picture = platform::print::newPreviewPicture(size.width(), size.height());
        {
            DrawSurface surface(picture);
            page.Prevew(surface, 0.93f, 500, 300, 1.0f, 0, 1);
        }
        // Looks at every third pixel in both directions, about a ninth of the picture. More than
        // 1000 dark ones show that text and lines were drawn.
        int dark = 0;
        for (int y = 0; y < picture.height(); y += 3)
            for (int x = 0; x < picture.width(); x += 3)
                dark += qGray(picture.pixel(x, y)) < 128 ? 1 : 0;
        QVERIFY(dark > 1000);
        testsupport::savePicture(picture, QStringLiteral("entry_list_page"));
    }

    // Club names: one that fits stays on its line at 8 points; a long one is split after 20 bytes
    // into two lines 140 twips (7 points) apart. A meeting name too wide for its box is shrunk
    // until it fits the box's 4542 twips (227 points) and stays centred in it.
    void fittedClubsAndMeetingName()
    {
        TestEnv env;
        entrylist::writeMasters(env);
        QList<Rider> list = entrylist::riders(2, 1, 1, "辛");
        list[0].club = QStringLiteral("短いクラブ");
        // 16 double-byte characters are 32 bytes; the cut after 20 bytes leaves the first 10
        // characters on the upper line and 6 on the lower.
        list[1].club = QStringLiteral("ながいながいクラブ名前北海道支部");
        entrylist::makeWorkCopy(env, list);
        Meeting m(env);
        m.count(env, {1});
        EntryListPage page = m.page();
        page.meetingName = QStringLiteral("第ＸＸ回全日本トライアル選手権シリーズ第３戦中部大会");
        const QString pdf = env.file("clubs.pdf");
        auto target = PdfTarget::open(pdf);
        PrintJob job(*target);
        QCOMPARE(
            job.print(QString(), [&](DrawSurface &s) { page.Prevew(s, 1.0f, 0, 0, 1.0f, 0, 1); }),
            JobOutcome::Printed);
        const auto words = testsupport::pdfWords(pdf);
        const auto shortClub = testsupport::pdfWordsNamed(words, QStringLiteral("短いクラブ"));
        const auto name1 = testsupport::pdfWordsNamed(words, QStringLiteral("辛1"));
        QCOMPARE(shortClub.size(), 1);
        QVERIFY(qAbs(shortClub.first().box.top() - name1.first().box.top()) < 2.0);
        const auto first =
            testsupport::pdfWordsNamed(words, QStringLiteral("ながいながいクラブ名"));
        const auto rest = testsupport::pdfWordsNamed(words, QStringLiteral("前北海道支部"));
        QCOMPARE(first.size(), 1);
        QCOMPARE(rest.size(), 1);
        QVERIFY(qAbs(rest.first().box.top() - first.first().box.top() - 7.0) < 1.0);
        QVERIFY(qAbs(first.first().box.left() - rest.first().box.left()) < 1.0);
        QVERIFY(!testsupport::pdfText(pdf).contains(QStringLiteral("ながいながいクラブ名前北")));

        QString meeting;
        QRectF box;
        for (const testsupport::PdfWord &w : words) {
            // The name may come back as several words, so the words inside a window around the box
            // are joined. The box runs from 2582 to 7124 twips, about 129 to 356 points, and the
            // window is a few points wider.
            if (w.box.top() > 45 && w.box.bottom() < 85 && w.box.left() > 125 &&
                w.box.right() < 360) {
                meeting += w.text;
                box = box.isNull() ? w.box : box.united(w.box);
            }
        }
        QCOMPARE(meeting, page.meetingName);
        QVERIFY2(box.width() <= 4542 / 20.0, qPrintable(QString::number(box.width())));
        // The lower limit of 200 points makes sure the name is shrunk only as far as needed and
        // not to some much smaller size.
        QVERIFY(box.width() > 4000 / 20.0);
        // Left edge plus half the width, in points: (2582 + 2271) / 20 = 242.65.
        const double centre = (2582 + 4542 / 2.0) / 20.0;
        QVERIFY(qAbs(box.center().x() - centre) < 3.0);
    }

    // A class position outside the chosen classes and a working copy that went away fail the page.
    void pageFailures()
    {
        TestEnv env;
        entrylist::writeMasters(env);
        entrylist::makeWorkCopy(env, entrylist::riders(3, 1, 1, "丁"));
        Meeting m(env);
        m.count(env, {1});
        EntryListPage page = m.page();
        QImage picture = platform::print::newPreviewPicture(11970, 16644);
        DrawSurface surface(picture);
        // Only one class was counted, so position 1 is past the end and must throw instead of
        // reading another class's slots.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, page.Prevew(surface, 1, 0, 0, 1, 1, 1));
        // The page was built while the file existed. That drawing now fails shows that riders are
        // read when a page is drawn and not when the page object is made.
        QVERIFY(QFile::remove(m.store.riderFile()));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, page.Prevew(surface, 1, 0, 0, 1, 0, 1));
    }

    // A printer that fails when it starts page 2: the job ends, the operator is told once, and
    // the document is ended.
    void printerFailureInsidePageLoop()
    {
        TestEnv env;
        entrylist::writeMasters(env);
        // 40 entries make 30 + 10 rows, so the failing start of page 2 happens in the middle of
        // the drawing loop.
        entrylist::makeWorkCopy(env, entrylist::riders(40, 1, 1, "戊"));
        Meeting m(env);
        m.count(env, {1});
        EntryListPage page = m.page();
        testsupport::FailingPrinter printer(env.file("fail.pdf"), 2);
        testsupport::MsgBoxRecorder boxes;
        PrintJob job(printer);
        QVERIFY(job.applyPaper(platform::print::kPaperA4, QString()));
        QCOMPARE(job.print(QString(),
                           [&](DrawSurface &s) {
                               drawChosenPages(s, page, m.sel, allPages(m.sel), 1, 500, 200, 1);
                           }),
                 JobOutcome::Failed);
        QCOMPARE(boxes.count(), 1);
        QVERIFY(boxes.last().text.startsWith(
            QStringLiteral("プリンターでエラーが発生したため、印刷を中止しました。")));
        QVERIFY(printer.finished);
        // The document is closed but not as a complete one; both flags are needed to tell an
        // aborted job from a finished one.
        QVERIFY(!printer.finishedComplete);
    }

    void webEntryCsvBytes()
    {
        TestEnv env;
        entrylist::writeMasters(env);
        // The three riders get bibs 012, 7 and 30, so the lines come out as entries 000102,
        // 000103, 000101: sorted by stored bib, with 1012 last.
        QList<Rider> list = entrylist::riders(3, 1, 1, "己");
        list[0].bib = 1012;
        list[0].name = QStringLiteral("山田 太郎");
        list[1].bib = 7;
        list[1].birth = QStringLiteral("20080511");
        list[2].bib = 30;
        list[2].birth = QStringLiteral("        ");
        list[2].club = QStringLiteral("A,B");
        entrylist::makeWorkCopy(env, list);
        Meeting m(env);
        const int total =
            countEntries(m.sel, m.store.classIndexFile(), classesOf(env, {1, 2}), false);
        QCOMPARE(total, 3);
        common::webcsv::Day reference;
        // The day comes from the stored meeting date, 12 May 2024; the date passed in isn't used
        // when there is one. The rider born on 11 May 2008 is therefore 16 and not 17.
        QVERIFY(entryCsvReferenceDay(m.store.riderFile(), QDate(2026, 1, 10), reference));
        QCOMPARE(reference.day, 12);
        SelectedRiders riders(m.store.riderFile(), m.store.classIndexFile());
        EntryCsvFile file;
        QVERIFY(entryCsvFile(m.sel, 0, riders, reference, file));
        QCOMPARE(file.lines, 3);
        // The file is compared as CP932 bytes with CR LF after each line, the last included. A
        // missing birth date leaves the age field empty, and a club containing a comma is put in
        // quotes.
        const QByteArray expected = testsupport::cp932(
            QStringLiteral("000102,己2,7,IA,16,東京,チームA,助手,備考\r\n"
                           "000103,己3,30,IA,,東京,\"A,B\",助手,備考\r\n"
                           "000101,山田 太郎,012,IA,34,東京,チームA,助手,備考\r\n"));
        QCOMPARE(file.bytes, expected);
        EntryCsvFile empty;
        // A class without entries is a success with no lines and no bytes, not a failure.
        QVERIFY(entryCsvFile(m.sel, 1, riders, reference, empty));
        QCOMPARE(empty.lines, 0);
        QVERIFY(empty.bytes.isEmpty());
    }

    void settingsRoundTrip()
    {
        TestEnv env;
        // Nothing has been saved yet, so these are the defaults; the printer name passed in is
        // used only while none is stored.
        const VekPrintSettings first = LoadPrintSettings(QStringLiteral("既定のプリンター"));
        QCOMPARE(first.PrinterNM, QStringLiteral("既定のプリンター"));
        QCOMPARE(first.Top, 500);
        QCOMPARE(first.Left, 200);
        QCOMPARE(first.Zoom, 100);
        QCOMPARE(first.PaperNum, 2);
        QCOMPARE(first.Kana, 0);
        QCOMPARE(first.Z499over, 0);
        QCOMPARE(first.PreviewSiz, 3);
        VekPrintSettings s = first;
        s.PrinterNM = QStringLiteral("事務所");
        s.Top = 650;
        s.PaperNum = 4;
        // Zero differs from the default of 3, so this shows that a stored 0 is read back as a
        // value and not taken as missing.
        s.PreviewSiz = 0;
        s.Kana = 1;
        SavePrintSettings(s);
        const QByteArray ini = QFile(common::mdlTryal::settingsFilePath()).exists()
                                   ? env.readFile(QStringLiteral("Pk98setUp.ini"))
                                   : QByteArray();
        // Numbers are written with a blank in front, and reading has to cope with it.
        QVERIFY(ini.contains("PaperNum= 4"));
        QVERIFY(ini.contains("PreviewSiz= 0"));
        const VekPrintSettings back = LoadPrintSettings(QString());
        QCOMPARE(back.PrinterNM, QStringLiteral("事務所"));
        QCOMPARE(back.Top, 650);
        QCOMPARE(back.PaperNum, 4);
        QCOMPARE(back.PreviewSiz, 0);
        QCOMPARE(back.Kana, 1);
        // 9 isn't an accepted paper number, so loading returns the default 2 rather than the
        // stored value.
        common::mdlTryal::PutIniString("VekPrinter", "PaperNum", "9");
        QCOMPARE(LoadPrintSettings(QString()).PaperNum, 2);
    }

    // Index 0 is the top box, 1 the left box and 2 the zoom box. On leaving, the value is brought
    // to the nearest limit: zoom 75 to 100, top up to 6500, left 0 to 4000. An empty top box
    // becomes 0.
    void setUpBoxes_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("left");
        QTest::newRow("zoom 74") << 2 << "74"
                                 << "75";
        QTest::newRow("zoom 101") << 2 << "101"
                                  << "100";
        QTest::newRow("zoom 90") << 2 << "90"
                                 << "90";
        QTest::newRow("top 7000") << 0 << "7000"
                                  << "6500";
        QTest::newRow("left -5") << 1 << "-5"
                                 << "0";
        QTest::newRow("left 4500") << 1 << "4500"
                                   << "4000";
        QTest::newRow("top empty") << 0 << ""
                                   << "0";
    }
    void setUpBoxes()
    {
        QFETCH(int, index);
        QFETCH(QString, typed);
        QTEST(setUpBoxLeft(index, typed), "left");
    }

    void safeFileNames()
    {
        QCOMPARE(common::webcsv::offeredFileName(QStringLiteral("Users1"), QStringLiteral("ＩＢ"),
                                                 common::webcsv::Kind::Entry),
                 QStringLiteral("Users1_ＩＢ_ENTRY.csv"));
        // Each of / : * ? becomes one underscore, because Windows doesn't allow them in file
        // names. The * and ? plus the joining underscore make the three before ENTRY.
        QCOMPARE(common::webcsv::offeredFileName(QStringLiteral("Users1"),
                                                 QStringLiteral("空き/クラス:A*?"),
                                                 common::webcsv::Kind::Entry),
                 QStringLiteral("Users1_空き_クラス_A___ENTRY.csv"));
    }
};

// Supplies main and the application object. The moc file has to be included below because the
// Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestEntryList)
#include "tst_entry_list.moc"
