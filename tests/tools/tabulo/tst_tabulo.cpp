// The converter: cell texts of the grid, loading one event of an event file, the three exports
// read back (the database table, the text file's bytes, the workbook's sheet XML), and the
// window driven through its own controls and dialogs.
#include "EventFileBuilder.h"
#include "FileFailures.h"
#include "FitCheck.h"
#include "NotEventFiles.h"
#include "TestSupport.h"
#include "XlsxReader.h"

#include "common/EventFile.h"
#include "common/widgets/fomAnima.h"
#include "common/workbook/WorkbookFile.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/safesave.h"
#include "platform/sjis.h"
#include "tools/tabulo/EntryTable.h"
#include "tools/tabulo/ExcelSheets.h"
#include "tools/tabulo/fomCSVtoExl.h"
#include "tools/tabulo/mdlCSVtoExl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <QtTest>

#include <cerrno>
#include <optional>

using namespace tabulo;

namespace {

// Event 2 "トライアル" with classes 1 "IA", 3 "IB" and 25 "ビギナー"; event 1 another event.
void writeMasters(const testsupport::TestEnv &env)
{
    env.writeFile(QStringLiteral("OZR.FIL"),
                  testsupport::cp932(QStringLiteral("0,#TRUE#,\"(なし)\"\r\n"
                                                    "1,#TRUE#,\"モトクロス\"\r\n"
                                                    "2,#FALSE#,\"トライアル\"\r\n")));
    env.writeFile(QStringLiteral("OzrClass.F02"),
                  testsupport::cp932(QStringLiteral("0,#TRUE#,\"(なし)\"\r\n"
                                                    "1,#TRUE#,\"IA\"\r\n"
                                                    "3,#TRUE#,\"IB\"\r\n"
                                                    "25,#TRUE#,\"ビギナー\"\r\n")));
    env.writeFile(QStringLiteral("OzrClass.F01"),
                  testsupport::cp932(QStringLiteral("1,#TRUE#,\"MX\"\r\n")));
}

// Twelve riders of event 2 (and two that are not), met on 2004/5/3.
QString writeMeeting(const testsupport::TestEnv &env, const QString &name = QStringLiteral("meet"))
{
    testsupport::EventFileBuilder b;
    b.notSetUp();
    b.event(2).date(2004, 5, 3);
    const struct
    {
        const char16_t *name;
        int entry;
        int bib;
        const char16_t *birth;
    } riders[] = {
        {u"山田太郎", 201, 12, u"1990 5 3"},
        {u"佐藤", 203, 1005, u"1990 5 4"},
        {u"鈴木", 203, 7, u""},
        {u"高橋", 201, 3, u"1980 112"},
        {u"田中", 203, 1012, u""},
        {u"伊藤", 225, 1, u""},
        {u"渡辺", 201, 999, u""},
        {u"中村", 203, 2, u""},
        {u"小林", 201, 0, u""},
        {u"加藤", 203, 44, u""},
        {u"吉田", 201, 5, u""},
        {u"山本", 225, 2, u""},
    };
    for (const auto &r : riders) {
        testsupport::RiderRef ref = b.rider(QString::fromUtf16(r.name));
        ref.entry(r.entry, r.bib).record().BirthDate = QString::fromUtf16(r.birth);
        ref.licence(QStringLiteral("000123")).club(QStringLiteral("トライアル部"));
    }
    // Another event only, and an entry behind the first empty code: no row.
    b.rider(QStringLiteral("他種目")).entry(101, 4);
    b.rider(QStringLiteral("空き")).record().EntryCodes[1] = 201;
    // A second entry in the event does not give a second row.
    b.riderAt(0).entry(203, 30);
    b.riderAt(0).record().Machine1 = QStringLiteral("ホンダ");
    b.riderAt(1).record().Machine1 = QStringLiteral("ヤマハ");
    b.riderAt(1).record().Machine2 = QStringLiteral("ベータ");
    return b.write(env.file(QStringLiteral("VEKDATA/") + name + QStringLiteral(".vek")));
}

// Workbooks go to the folder "books" of the test's program folder, and what the window hands the
// desktop to open is collected in `opened`. False when the folder cannot be made.
bool routeWorkbooks(fomCSVtoExl &w, const testsupport::TestEnv &env, QStringList &opened)
{
    w.openWithDesktop = [&opened](const QString &file) {
        opened << file;
        return true;
    };
    const QString books = env.file(QStringLiteral("books"));
    w.workbookFolder = [books](QString *) { return books; };
    return QDir().mkpath(books);
}

ClassNames classNames(const testsupport::TestEnv &env)
{
    ClassNames names{};
    LoadClassNames(env.home(), 2, names);
    return names;
}

LoadOptions options(bool leadingZeroFirst = false)
{
    LoadOptions o;
    o.eventCode = 2;
    o.leadingZeroFirst = leadingZeroFirst;
    o.today = {2020, 1, 1};
    return o;
}

// The twelve riders loaded into a grid, in a program folder of their own.
struct LoadedMeeting
{
    testsupport::TestEnv env;
    platform::Grid grid;
    explicit LoadedMeeting(bool leadingZeroFirst = false)
    {
        writeMasters(env);
        LoadEntryFile(writeMeeting(env), classNames(env), options(leadingZeroFirst), grid);
    }
};

QStringList column(const platform::Grid &grid, int col)
{
    QStringList out;
    for (int r = 1; r < grid.rows(); ++r)
        out << grid.textMatrix(r, col);
    return out;
}

// Answers the next modal file dialog with a path (an empty path cancels it).
void answerFileDialog(const QString &path)
{
    QTimer::singleShot(0, [path] {
        auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dlg) {
            qWarning("no file dialog");
            return;
        }
        if (path.isEmpty()) {
            dlg->reject();
            return;
        }
        dlg->selectFile(path);
        QMetaObject::invokeMethod(dlg, "accept", Qt::DirectConnection);
    });
}

} // namespace

class TestTabulo : public QObject
{
    Q_OBJECT
private slots:
    void bibTextsAndKeys_data();
    void bibTextsAndKeys();
    void ages();
    void textHelpers();
    void loadOneEvent();
    void leadingZeroBibsFirst();
    void fileWithoutRidersEmptiesTheGrid();
    void meetingWithoutDayGivesNoInvalidDate();
    void databaseExport();
    void databaseExportKeepsTheOldFileOnFailure();
    void textExport();
    void workbookOneSheet();
    void workbookPerClass();
    void windowLoadsAndExports();
    void refusesWhatIsNoEventFile();
    void cutShortWarnedOncePerOpening();
    void listedFileNoLongerReadable();
    void failingWorkbookClosesTheBusyWindow();
    void workbookErrorReasons_data();
    void workbookErrorReasons();
    void workbookFolderGoesWhenNoProgramOpensIt();
    void folderSpaceErrors();
    void workbookInAFullTemporaryFolder_data();
    void workbookInAFullTemporaryFolder();
    void oneWorkFolder_data();
    void oneWorkFolder();
    void busyWindowWithProgress();
};

void TestTabulo::bibTextsAndKeys_data()
{
    QTest::addColumn<int>("bib");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("keyFirst");
    QTest::newRow("none") << 0 << ""
                          << "0"
                          << "0";
    QTest::newRow("1") << 1 << "1"
                       << "1"
                       << "1";
    QTest::newRow("999") << 999 << "999"
                         << "999"
                         << "999";
    QTest::newRow("05") << 1005 << "05"
                        << "1005"
                        << "0.05";
    QTest::newRow("09") << 1009 << "09"
                        << "1009"
                        << "0.09";
    QTest::newRow("012") << 1012 << "012"
                         << "1012"
                         << "0.12";
    QTest::newRow("099") << 1099 << "099"
                         << "1099"
                         << "0.99";
}

void TestTabulo::bibTextsAndKeys()
{
    QFETCH(int, bib);
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, keyFirst);
    QCOMPARE(bibText(bib), text);
    QCOMPARE(numberText(sortKey(bib, false)), key);
    QCOMPARE(numberText(sortKey(bib, true)), keyFirst);
    QCOMPARE(rekeyed(key, true), keyFirst);
    QCOMPARE(rekeyed(keyFirst, false), bib == 0 ? QStringLiteral("1000") : key);
}

void TestTabulo::ages()
{
    QCOMPARE(ComputeAge(QStringLiteral("1990 5 3"), {2004, 5, 2}), QStringLiteral(" 13"));
    QCOMPARE(ComputeAge(QStringLiteral("1990 5 3"), {2004, 5, 3}), QStringLiteral(" 14"));
    QCOMPARE(ComputeAge(QStringLiteral("1990 5 3"), {2004, 4, 30}), QStringLiteral(" 13"));
    QCOMPARE(ComputeAge(QStringLiteral("        "), {2004, 5, 3}), QString());
    QCOMPARE(ComputeAge(QStringLiteral("2010 1 1"), {2004, 5, 3}), QStringLiteral("-6"));
    // A day or month of 0 is a number like any other: no date is formed from it.
    QCOMPARE(ComputeAge(QStringLiteral("1990 5 3"), {2004, 0, 0}), QStringLiteral(" 13"));
    QCOMPARE(ComputeAge(QStringLiteral("1990 0 0"), {2004, 5, 3}), QStringLiteral(" 14"));
}

void TestTabulo::textHelpers()
{
    QCOMPARE(StripLineBreaks(QStringLiteral("a\r\nb\nc\rd")), QStringLiteral("abc\rd"));
    QCOMPARE(fieldText(QStringLiteral("山田"), 14), QStringLiteral("山田            "));
    QCOMPARE(fieldText(QString(QChar(0)) + QStringLiteral("A"), 3), QStringLiteral("A  "));
    QCOMPARE(databaseTableName(QStringLiteral("/data/vek/大会 \"A\".sqlite")),
             QStringLiteral("大会 \"A\""));
}

void TestTabulo::loadOneEvent()
{
    testsupport::TestEnv env;
    writeMasters(env);
    const QString path = writeMeeting(env);
    platform::Grid grid;
    const LoadResult r = LoadEntryFile(path, classNames(env), options(), grid);
    QVERIFY(r.loaded);
    QCOMPARE(r.rows, 12);
    QCOMPARE(grid.rows(), 13);
    QCOMPARE(grid.cols(), 22);
    QCOMPARE(grid.fixedCols(), 6);
    QCOMPARE(grid.textMatrix(0, ColName), QStringLiteral("氏名"));
    QCOMPARE(grid.textMatrix(0, ColZno), QStringLiteral("Zno"));
    QCOMPARE(r.meeting.month, 5);
    // Class IA (1) first, then IB (3), then ビギナー (25), each by bib.
    QCOMPARE(column(grid, ColClassCode),
             (QStringList{"1", "1", "1", "1", "1", "3", "3", "3", "3", "3", "25", "25"}));
    QCOMPARE(column(grid, ColZno),
             (QStringList{"", "3", "5", "12", "999", "2", "7", "44", "05", "012", "1", "2"}));
    QCOMPARE(grid.textMatrix(4, ColName), QStringLiteral(" 山田太郎") + QString(10, u' '));
    QCOMPARE(grid.textMatrix(4, ColClass), QStringLiteral("IA"));
    QCOMPARE(grid.textMatrix(4, ColAge), QStringLiteral(" 14")); // born 1990/5/3, met 2004/5/3
    QCOMPARE(grid.textMatrix(9, ColAge), QStringLiteral(" 13")); // born a day later
    QCOMPARE(grid.textMatrix(9, ColZno), QStringLiteral("05"));
    QCOMPARE(grid.textMatrix(9, ColMachine2), QStringLiteral(" ベータ") + QString(9, u' '));
    QCOMPARE(grid.textMatrix(1, ColAge), QString()); // no birth date
    QCOMPARE(grid.textMatrix(12, ColClass), QStringLiteral("ビギナー"));
    for (int r2 = 1; r2 < grid.rows(); ++r2)
        for (int c = 0; c < grid.cols(); ++c)
            QVERIFY(!grid.textMatrix(r2, c).contains(QChar(0)));
    // The ages follow the reference day.
    recomputeAges(grid, {2004, 5, 2});
    QCOMPARE(grid.textMatrix(4, ColAge), QStringLiteral(" 13"));
}

void TestTabulo::leadingZeroBibsFirst()
{
    LoadedMeeting m(true);
    platform::Grid &grid = m.grid;
    // In IB the bibs 05 and 012 come before bib 2.
    QCOMPARE(column(grid, ColZno).mid(5, 5), (QStringList{"05", "012", "2", "7", "44"}));
    QCOMPARE(grid.textMatrix(6, ColSortKey), QStringLiteral("0.05"));
    rekeyRows(grid, false);
    QCOMPARE(column(grid, ColZno).mid(5, 5), (QStringList{"2", "7", "44", "05", "012"}));
    QCOMPARE(grid.textMatrix(9, ColSortKey), QStringLiteral("1005"));
    // The rider without a bib: key 0 becomes 1000, after bib 999 of his class.
    QCOMPARE(column(grid, ColZno).mid(0, 5), (QStringList{"3", "5", "12", "999", ""}));
    QCOMPARE(grid.textMatrix(5, ColSortKey), QStringLiteral("1000"));
}

void TestTabulo::fileWithoutRidersEmptiesTheGrid()
{
    LoadedMeeting m;
    testsupport::TestEnv &env = m.env;
    platform::Grid &grid = m.grid;
    QCOMPARE(grid.rows(), 13);
    testsupport::EventFileBuilder empty;
    empty.notSetUp();
    const QString path = empty.write(env.file(QStringLiteral("VEKDATA/empty.vek")));
    const LoadResult r = LoadEntryFile(path, classNames(env), options(), grid);
    QVERIFY(!r.loaded);
    QCOMPARE(r.rows, 0);
    QCOMPARE(grid.rows(), 1); // the headings alone
    QCOMPARE(grid.textMatrix(0, ColClass), QStringLiteral("クラス"));
}

void TestTabulo::meetingWithoutDayGivesNoInvalidDate()
{
    testsupport::TestEnv env;
    writeMasters(env);
    testsupport::EventFileBuilder b;
    b.notSetUp();
    b.event(2).date(2004, 0, 0);
    b.rider(QStringLiteral("甲")).entry(201, 1).record().BirthDate = QStringLiteral("1990 5 3");
    platform::Grid grid;
    const LoadResult r = LoadEntryFile(b.write(env.file(QStringLiteral("m0.vek"))), classNames(env),
                                       options(), grid);
    QVERIFY(r.loaded);
    QCOMPARE(grid.textMatrix(1, ColAge), QStringLiteral(" 13"));
}

void TestTabulo::databaseExport()
{
    LoadedMeeting m(true);
    testsupport::TestEnv &env = m.env;
    platform::Grid &grid = m.grid;
    const QString path = env.file(QStringLiteral("out/大会 \"A\".sqlite"));
    QDir().mkpath(env.file(QStringLiteral("out")));
    env.writeFile(QStringLiteral("out/大会 \"A\".sqlite"), "old");
    const ExportOutcome done = ExportDatabase(path, grid, env.home());
    QVERIFY2(done.ok, qPrintable(done.message));
    QVERIFY(!QFileInfo::exists(env.file(QStringLiteral("Base/VekBase/大会 \"A\".sqlite"))));
    ScratchDatabase db(path);
    QString error;
    QVERIFY(db.open(&error));
    QSqlQuery q(db.db());
    QVERIFY(q.exec(QStringLiteral("SELECT * FROM \"大会 \"\"A\"\"\" ORDER BY rowid")));
    QSqlRecord rec = q.record();
    QStringList names;
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    QCOMPARE(names,
             (QStringList{"クラス",   "Zno",          "氏名",           "フリカナ",     "歳",
                          "ﾗｲｾﾝｽ",    "所属県",       "クラブ",         "マシン１",     "マシン２",
                          "郵便番号", "住所１",       "住所２",         "自宅Tel",      "緊急Tel",
                          "備考",     "エントリー料", "ライセンス区分", "アシスタント", "ClassCode",
                          "ZnoCode"}));
    int rows = 0;
    QVariantList first, sixth;
    while (q.next()) {
        ++rows;
        QVariantList values;
        for (int i = 0; i < 21; ++i)
            values << q.value(i);
        if (rows == 4)
            first = values;
        if (rows == 6)
            sixth = values;
    }
    QCOMPARE(rows, 12);
    QCOMPARE(first.at(0).toString(), QStringLiteral("IA"));
    QCOMPARE(first.at(2).toString(), QStringLiteral("山田太郎") + QString(10, u' '));
    QCOMPARE(first.at(4).toInt(), 14);
    QCOMPARE(first.at(19).toInt(), 1);
    QCOMPARE(sixth.at(1).toString(), QStringLiteral("05"));
    // The sort key is stored as the decimal its cell shows, not widened from a single.
    QCOMPARE(sixth.at(20).toDouble(), 0.05);
    QSqlQuery key(db.db());
    QVERIFY(key.exec(QStringLiteral("SELECT typeof(ZnoCode), ZnoCode = 0.05, CAST(ZnoCode AS TEXT) "
                                    "FROM \"大会 \"\"A\"\"\" WHERE Zno = '05'")));
    QVERIFY(key.next());
    QCOMPARE(key.value(0).toString(), QStringLiteral("real"));
    QCOMPARE(key.value(1).toInt(), 1);
    QCOMPARE(key.value(2).toString(), QStringLiteral("0.05"));
    // The postal cell holds blanks, longer than one character: stored from character SpaceMode on.
    QCOMPARE(first.at(10).toString(), QString(8, QLatin1Char(' ')));
}

void TestTabulo::databaseExportKeepsTheOldFileOnFailure()
{
    LoadedMeeting m;
    testsupport::TestEnv &env = m.env;
    platform::Grid &grid = m.grid;
    // The target's folder does not exist: nothing is written, the message says why.
    const ExportOutcome missing =
        ExportDatabase(env.file(QStringLiteral("nowhere/x.sqlite")), grid, env.home());
    QVERIFY(!missing.ok);
    QVERIFY(!missing.message.isEmpty());
    QVERIFY(!QFileInfo::exists(env.file(QStringLiteral("nowhere/x.sqlite"))));
    // A target that is a folder is refused and stays.
    QDir().mkpath(env.file(QStringLiteral("taken.sqlite")));
    QVERIFY(!ExportDatabase(env.file(QStringLiteral("taken.sqlite")), grid, env.home()).ok);
    QVERIFY(QFileInfo(env.file(QStringLiteral("taken.sqlite"))).isDir());
}

void TestTabulo::textExport()
{
    LoadedMeeting m;
    testsupport::TestEnv &env = m.env;
    platform::Grid &grid = m.grid;
    grid.setTextMatrix(1, ColRemarks, QStringLiteral("  二つ\"引用\""));
    const QByteArray bytes = textFileBytes(grid, 2);
    const QStringList lines = QString::fromStdString(platform::sjis::decode(bytes.toStdString()))
                                  .split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 14); // heading, 12 riders, and the end of the last line
    QCOMPARE(
        lines.first(),
        QStringLiteral("\"クラス\",\"Zno\",\"氏名\",\"フリカナ\",\"歳\",\"ﾗｲｾﾝｽ\",\"所属県\","
                       "\"クラブ\",\"マシン１\",\"マシン２\",\"郵便番号\",\"住所１\",\"住所２\","
                       "\"自宅Tel\",\"緊急Tel\",\"備考\",\"ｴﾝﾄﾘｰ料\",\"ﾗｲｾﾝｽ区分\","
                       "\"アシスタント\",\"ClassCode\",\"ZnoCode\""));
    const QString name = QStringLiteral("小林") + QString(12, u' ');
    QVERIFY(
        lines.at(1).startsWith(QStringLiteral("\"IA\",\"\",\"") + name + QStringLiteral("\",")));
    QVERIFY(lines.at(1).contains(QStringLiteral(",\" 二つ\"引用\"\",")));
    QVERIFY(lines.at(1).endsWith(QStringLiteral(",\"1\",\"0\"")));
    QVERIFY(lines.last().isEmpty());
    // SpaceMode 1: each rider item gets one blank in front; class, code and key do not.
    const QString kept =
        QString::fromStdString(platform::sjis::decode(textFileBytes(grid, 1).toStdString()));
    QVERIFY(kept.split(QStringLiteral("\r\n"))
                .at(1)
                .startsWith(QStringLiteral("\"IA\",\" \",\" ") + name + QStringLiteral("\",")));
    // Written through the safe save.
    const QString path = env.file(QStringLiteral("out.txt"));
    QVERIFY(ExportText(path, grid, 2).ok);
    QCOMPARE(env.readFile(QStringLiteral("out.txt")), bytes);
    QVERIFY(!ExportText(env.file(QStringLiteral("no/such/out.txt")), grid, 2).ok);
}

void TestTabulo::workbookOneSheet()
{
    LoadedMeeting m;
    testsupport::TestEnv &env = m.env;
    platform::Grid &grid = m.grid;
    WorkbookOptions o;
    o.fileName = QStringLiteral("meet");
    o.scratchPath = env.file(QStringLiteral("Damy$$$.mdb"));
    QVector<common::workbook::WorkbookSheet> sheets;
    QString error;
    QVERIFY2(buildWorkbookSheets(grid, o, sheets, &error), qPrintable(error));
    QVERIFY(!QFileInfo::exists(o.scratchPath));
    const QString path = env.file(QStringLiteral("meet.xlsx"));
    QVERIFY(common::workbook::writeWorkbook(path, sheets, 0, &error));
    const xlsx::Workbook wb = xlsx::read(path);
    QVERIFY(wb.ok);
    QCOMPARE(wb.sheetNames, QStringList{"meet"});
    const xlsx::Sheet &s = wb.sheets.first();
    QCOMPARE(s.cells.value("A1"), QStringLiteral("meet"));
    QVERIFY(s.merges.contains(QStringLiteral("A1:C1")));
    QCOMPARE(s.cells.value("A2"), QStringLiteral("クラス"));
    QCOMPARE(s.cells.value("B2"), QStringLiteral("Zno"));
    QCOMPARE(s.cells.value("S2"), QStringLiteral("アシスタント"));
    QCOMPARE(s.cells.value("T2"), QStringLiteral("ClassCode"));
    QCOMPARE(s.cells.value("U2"), QStringLiteral("ZnCode"));
    QCOMPARE(s.cells.value("A3"), QStringLiteral("IA"));
    QCOMPARE(s.cells.value("C6"), QStringLiteral("山田太郎") + QString(10, u' '));
    QCOMPARE(s.cells.value("E6"), QStringLiteral("14"));
    QCOMPARE(s.cells.value("A15"), QStringLiteral("合　計"));
    QCOMPARE(s.formulas.value("C15"), QStringLiteral("SUBTOTAL(3,C3:C14) & \"名\""));
    QCOMPARE(s.formulas.value("I15"), QStringLiteral("SUBTOTAL(3,I3:I14) & \"台\""));
    QCOMPARE(s.formulas.value("J15"), QStringLiteral("SUBTOTAL(3,J3:J14) & \"台\""));
    QCOMPARE(s.frozenTopLeft, QStringLiteral("D3"));
    QCOMPARE(sheets.first().sheet.columnWidths().value(2), 5.0);
    QCOMPARE(sheets.first().sheet.columnWidths().value(12), 30.0);
    QVERIFY(!sheets.first().sheet.columnWidths().contains(20));

    // Without totals: no totals row and no frozen panes.
    o.totals = false;
    sheets.clear();
    QVERIFY(buildWorkbookSheets(grid, o, sheets, &error));
    QVERIFY(common::workbook::writeWorkbook(path, sheets, 0, &error));
    const xlsx::Sheet plain = xlsx::read(path).sheets.first();
    QVERIFY(!plain.cells.contains("A15"));
    QVERIFY(plain.frozenTopLeft.isEmpty());
}

void TestTabulo::workbookPerClass()
{
    LoadedMeeting m;
    testsupport::TestEnv &env = m.env;
    platform::Grid &grid = m.grid;
    WorkbookOptions o;
    o.fileName = QStringLiteral("meet");
    o.perClass = true;
    o.spaceMode = 1;
    o.scratchPath = env.file(QStringLiteral("Damy$$$.mdb"));
    // A class name the query must take as a value, not as SQL.
    for (int r = 1; r < grid.rows(); ++r)
        if (grid.textMatrix(r, ColClass) == QStringLiteral("IB"))
            grid.setTextMatrix(r, ColClass, QStringLiteral("I'B\" OR 1=1 --"));
    QVector<common::workbook::WorkbookSheet> sheets;
    QString error;
    QVERIFY2(buildWorkbookSheets(grid, o, sheets, &error), qPrintable(error));
    const QString path = env.file(QStringLiteral("classes.xlsx"));
    QVERIFY(common::workbook::writeWorkbook(path, sheets, 0, &error));
    const xlsx::Workbook wb = xlsx::read(path);
    QCOMPARE(wb.sheetNames, (QStringList{"IA", "I'B\" OR 1=1 --", "ビギナー"}));
    QCOMPARE(wb.sheets.at(1).cells.value("A1"), QStringLiteral("I'B\" OR 1=1 --"));
    QCOMPARE(wb.sheets.at(1).cells.value("A3"), QStringLiteral(" I'B\" OR 1=1 --"));
    QCOMPARE(wb.sheets.at(1).cells.value("A8"), QStringLiteral("合　計"));
    QCOMPARE(wb.sheets.at(1).formulas.value("C8"), QStringLiteral("SUBTOTAL(3,C3:C7) & \"名\""));
    QCOMPARE(wb.sheets.at(2).cells.value("A5"), QStringLiteral("合　計"));
    QCOMPARE(wb.sheets.at(0).cells.value("C3"), QStringLiteral(" 小林") + QString(12, u' '));
}

void TestTabulo::windowLoadsAndExports()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    writeMasters(env);
    const QString path = writeMeeting(env);
    fomCSVtoExl w;
    QStringList opened;
    QVERIFY(routeWorkbooks(w, env, opened));
    const QString books = env.file(QStringLiteral("books"));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w, testsupport::kWaitMs));
    QCOMPARE(w.windowTitle(), QStringLiteral("Vek98データー変換"));
    QCOMPARE(w.cmbSyumoku->count(), 2); // code 0 skipped, the hidden event listed
    QCOMPARE(w.cmbSyumoku->itemText(1), QStringLiteral("トライアル"));
    QCOMPARE(w.lblRows->text(), QStringLiteral("0名"));
    QVERIFY(!w.Command2->isEnabled());
    w.cmbSyumoku->setCurrentIndex(1);
    w.cmbSyumoku_Click();
    answerFileDialog(path);
    QTest::mouseClick(w.cmdSansyo, Qt::LeftButton);
    QCOMPARE(w.lblFName->text(), QStringLiteral("meet"));
    QCOMPARE(w.lblRows->text(), QStringLiteral("12名"));
    QVERIFY(w.Command2->isEnabled());
    QVERIFY(w.cmdSansyo->isEnabled());
    testsupport::saveGrab(&w, testsupport::onThisScreen(QStringLiteral("fomCSVtoExl")));
    testsupport::FitOptions fit;
    fit.editTextWidth = false;
    TRIAL_VERIFY_FITS(&w, fit);

    // Output options follow the kind.
    QTest::mouseClick(w.optExltoTxt[2], Qt::LeftButton);
    QVERIFY(!w.chkSpaceAdd[0]->isEnabled());
    QVERIFY(!w.chkOpt->isEnabled());
    QTest::mouseClick(w.optExltoTxt[0], Qt::LeftButton);
    QVERIFY(w.chkSpaceAdd[0]->isEnabled());
    QVERIFY(!w.chkSpaceAdd[1]->isEnabled());

    // Text: the name typed without extension gets ".txt".
    answerFileDialog(env.file(QStringLiteral("VEKDATA/list")));
    QTest::mouseClick(w.Command2, Qt::LeftButton);
    QVERIFY(QFileInfo::exists(env.file(QStringLiteral("VEKDATA/list.txt"))));
    QCOMPARE(boxes.last().text, QStringLiteral("list.TXT ﾌｧｲﾙの作成が終了しました"));
    QVERIFY(w.Command2->isEnabled());
    // A cancelled dialog writes and says nothing.
    const int count = boxes.count();
    answerFileDialog(QString());
    QTest::mouseClick(w.Command2, Qt::LeftButton);
    QCOMPARE(boxes.count(), count);
    QVERIFY(w.Command2->isEnabled());

    // Database: ".sqlite" added; Yes opens it with the desktop.
    QTest::mouseClick(w.optExltoTxt[2], Qt::LeftButton);
    boxes.answer(platform::MsgResult::Yes);
    answerFileDialog(env.file(QStringLiteral("VEKDATA/db")));
    QTest::mouseClick(w.Command2, Qt::LeftButton);
    QVERIFY(QFileInfo::exists(env.file(QStringLiteral("VEKDATA/db.sqlite"))));
    QCOMPARE(boxes.last().buttons, platform::MsgButtons::YesNo);
    QCOMPARE(opened, QStringList{env.file(QStringLiteral("VEKDATA/db.sqlite"))});

    // Workbook: written and handed to the desktop; no busy window stays.
    QTest::mouseClick(w.optExltoTxt[1], Qt::LeftButton);
    QTest::mouseClick(w.Command2, Qt::LeftButton);
    QCOMPARE(opened.last(), books + QStringLiteral("/meet.xlsx"));
    QVERIFY(xlsx::read(opened.last()).ok);
    QVERIFY(w.busyWindow() == nullptr);
    QVERIFY(!QFileInfo::exists(env.file(QStringLiteral("BASE/Damy$$$.mdb"))));
}

// A file that is no event file is refused, naming it, and the file and grid shown stay; a file
// whose header counts more riders than it holds is warned about before its riders are listed.
void TestTabulo::refusesWhatIsNoEventFile()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes; // its end takes the responder below away
    writeMasters(env);
    const QString meet = writeMeeting(env);
    QFile file(meet);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString cut = env.writeFile(QStringLiteral("VEKDATA/cut.vek"),
                                      testsupport::withRecordCount(file.readAll(), 40));
    QCOMPARE(common::checkEventFile(cut).verdict, common::EventFileCheck::Verdict::Truncated);
    fomCSVtoExl w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.cmbSyumoku->setCurrentIndex(1);
    // What the window lists when each box comes up.
    QStringList rowsAtBox;
    QStringList texts;
    platform::setMsgBoxResponder([&](const platform::MsgBoxRequest &req) {
        rowsAtBox << w.lblFName->text() + QLatin1Char(' ') + w.lblRows->text();
        texts << req.text;
        return platform::MsgResult::Ok;
    });
    for (const testsupport::NotEventFile &bad : testsupport::notEventFiles()) {
        const QString path = env.writeFile(QStringLiteral("VEKDATA/bad.vek"), bad.bytes);
        QCOMPARE(common::checkEventFile(path).verdict,
                 common::EventFileCheck::Verdict::NotEventFile);
        rowsAtBox.clear();
        texts.clear();
        answerFileDialog(path);
        QTest::mouseClick(w.cmdSansyo, Qt::LeftButton);
        QCOMPARE(texts, QStringList{common::notEventFileText(path)});
        QCOMPARE(w.lblFName->text(), QString());
        QCOMPARE(w.lblRows->text(), QStringLiteral("0名"));
        QVERIFY(w.entryFilePath().isEmpty());
    }

    // Cut short: told first, then the riders present are listed.
    rowsAtBox.clear();
    texts.clear();
    answerFileDialog(cut);
    QTest::mouseClick(w.cmdSansyo, Qt::LeftButton);
    QCOMPARE(texts, QStringList{common::shortEventFileText(cut, common::checkEventFile(cut))});
    QVERIFY(texts.first().contains(QStringLiteral("ヘッダーは 40 件")));
    QVERIFY(texts.first().contains(QStringLiteral("ファイルには 15 件しかありません")));
    QCOMPARE(rowsAtBox, QStringList{QStringLiteral("cut 0名")});
    QCOMPARE(w.lblRows->text(), QStringLiteral("12名"));
    // Another event lists the same file again without a second warning.
    w.cmbSyumoku->setCurrentIndex(0);
    w.cmbSyumoku_Click();
    w.cmbSyumoku->setCurrentIndex(1);
    w.cmbSyumoku_Click();
    QCOMPARE(texts.size(), 1);
    QCOMPARE(w.lblRows->text(), QStringLiteral("12名"));

    // Chosen after a file is listed, random bytes leave that file and its rows.
    const QString noise = env.writeFile(QStringLiteral("VEKDATA/noise.vek"),
                                        testsupport::notEventFiles().first().bytes);
    texts.clear();
    answerFileDialog(noise);
    QTest::mouseClick(w.cmdSansyo, Qt::LeftButton);
    QCOMPARE(texts, QStringList{common::notEventFileText(noise)});
    QCOMPARE(w.lblFName->text(), QStringLiteral("cut"));
    QCOMPARE(w.lblRows->text(), QStringLiteral("12名"));
    QCOMPARE(w.entryFilePath(), cut);
}

// What the window shows of its file: name, count, 実行 and every grid cell.
static QStringList shown(fomCSVtoExl &w)
{
    QStringList out{w.entryFilePath(), w.lblFName->text(), w.lblRows->text(),
                    w.Command2->isEnabled() ? QStringLiteral("実行 on")
                                            : QStringLiteral("実行 off")};
    const platform::Grid &g = *w.grid();
    for (int r = 0; r < g.rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < g.cols(); ++c)
            cells << g.textMatrix(r, c);
        out << cells.join(u'|');
    }
    return out;
}

// A file cut short is warned about once for each opening of it that is taken; a choice refused
// in between (no event file, or a file that cannot be read) leaves the window as it was and
// brings no second warning when the kept file is read again for another event.
void TestTabulo::cutShortWarnedOncePerOpening()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    writeMasters(env);
    const QString meet = writeMeeting(env);
    QFile file(meet);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray sound = file.readAll();
    const QString cut =
        env.writeFile(QStringLiteral("VEKDATA/cut.vek"), testsupport::withRecordCount(sound, 40));
    const QString warning = common::shortEventFileText(cut, common::checkEventFile(cut));
    const auto warnings = [&boxes, &warning] {
        int n = 0;
        for (const platform::MsgBoxRequest &box : boxes.boxes())
            n += box.text == warning ? 1 : 0;
        return n;
    };
    fomCSVtoExl w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.cmbSyumoku->setCurrentIndex(1);
    w.cmbSyumoku_Click();
    // Another event, then this one again: the grid read anew from the kept file.
    const auto otherEventAndBack = [&w] {
        w.cmbSyumoku->setCurrentIndex(0);
        w.cmbSyumoku_Click();
        QCOMPARE(w.lblRows->text(), QStringLiteral("1名"));
        w.cmbSyumoku->setCurrentIndex(1);
        w.cmbSyumoku_Click();
    };

    answerFileDialog(cut);
    QTest::mouseClick(w.cmdSansyo, Qt::LeftButton);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(warnings(), 1);
    QCOMPARE(w.lblRows->text(), QStringLiteral("12名"));

    for (const testsupport::RefusedChoice &r :
         testsupport::writeRefusedChoices(env.file(QStringLiteral("VEKDATA")), sound)) {
        const QStringList before = shown(w);
        QVERIFY(before.contains(QStringLiteral("12名")));
        const int count = boxes.count();
        {
            std::optional<testsupport::UnreadableFile> closed;
            if (r.unreadable) {
                closed.emplace(r.path);
                QVERIFY(closed->ok());
            }
            answerFileDialog(r.path);
            QTest::mouseClick(w.cmdSansyo, Qt::LeftButton);
        }
        QCOMPARE(boxes.count(), count + 1);
        QCOMPARE(boxes.last().text, r.unreadable
                                        ? QStringLiteral("エントリーファイルを読み込めません。\r") +
                                              r.path + QStringLiteral("\rアクセスが拒否されました")
                                        : common::notEventFileText(r.path));
        QCOMPARE(boxes.last().icon, platform::MsgIcon::Critical);
        QCOMPARE(shown(w), before);
        QVERIFY(w.cmdSansyo->isEnabled());
        otherEventAndBack();
        QCOMPARE(shown(w), before);
        QCOMPARE(boxes.count(), count + 1);
        QCOMPARE(warnings(), 1);
    }
    testsupport::saveGrab(&w, testsupport::onThisScreen(QStringLiteral("fomCSVtoExl-refused")));

    // Chosen again, the file cut short is a new opening: one warning more, and one more after
    // another file was taken in between.
    answerFileDialog(cut);
    QTest::mouseClick(w.cmdSansyo, Qt::LeftButton);
    QCOMPARE(warnings(), 2);
    otherEventAndBack();
    QCOMPARE(warnings(), 2);
    answerFileDialog(meet);
    QTest::mouseClick(w.cmdSansyo, Qt::LeftButton);
    QCOMPARE(w.lblFName->text(), QStringLiteral("meet"));
    answerFileDialog(cut);
    QTest::mouseClick(w.cmdSansyo, Qt::LeftButton);
    QCOMPARE(warnings(), 3);
    QCOMPARE(boxes.count(), 3 + 3);
}

// The listed file made unreadable, replaced by a symbolic link that loops, or cut to 0 bytes
// afterwards: reading it again for another event tells why (in Japanese), and the grid, its count
// and 実行 agree with the event shown: empty, nothing to export. Sound again, the next read lists
// it.
void TestTabulo::listedFileNoLongerReadable()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    writeMasters(env);
    const QString meet = writeMeeting(env);
    QFile file(meet);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray sound = file.readAll();
    file.close();
    const QString cannotRead = QStringLiteral("エントリーファイルを読み込めません。\r") + meet;
    enum class Kind { Unreadable, LinkLoop, CutToZero };
    struct Change
    {
        Kind kind;
        const char *what;
        QString text; // of the box
    };
    const Change changes[] = {
        {Kind::Unreadable, "unreadable", cannotRead + QStringLiteral("\rアクセスが拒否されました")},
        {Kind::LinkLoop, "link loop",
         cannotRead +
             QStringLiteral("\rシンボリックリンクが循環しているか、たどる段数が多すぎます")},
        {Kind::CutToZero, "cut to 0 bytes", common::notEventFileText(meet)},
    };
    fomCSVtoExl w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.cmbSyumoku->setCurrentIndex(1);
    w.cmbSyumoku_Click();
    answerFileDialog(meet);
    QTest::mouseClick(w.cmdSansyo, Qt::LeftButton);
    for (const Change &c : changes) {
        QCOMPARE(w.lblRows->text(), QStringLiteral("12名"));
        const int count = boxes.count();
        {
            std::optional<testsupport::UnreadableFile> closed;
            if (c.kind == Kind::Unreadable) {
                closed.emplace(meet);
                QVERIFY(closed->ok());
            } else if (c.kind == Kind::LinkLoop) {
                QVERIFY(QFile::remove(meet));
                QVERIFY(QFile::link(QFileInfo(meet).fileName(), meet));
            } else {
                QVERIFY(QFile::resize(meet, 0));
            }
            w.cmbSyumoku->setCurrentIndex(0);
            w.cmbSyumoku_Click();
        }
        QVERIFY2(boxes.count() == count + 1, c.what);
        QCOMPARE(boxes.last().text, c.text);
        QCOMPARE(boxes.last().icon, platform::MsgIcon::Critical);
        QCOMPARE(w.cmbSyumoku->currentText(), QStringLiteral("モトクロス"));
        QCOMPARE(w.lblRows->text(), QStringLiteral("0名"));
        QVERIFY(!w.Command2->isEnabled());
        QCOMPARE(w.grid()->rows(), 1);
        QCOMPARE(w.lblFName->text(), QStringLiteral("meet"));
        QCOMPARE(w.entryFilePath(), meet);
        // Sound again, the next read lists it.
        QFile::remove(meet);
        QCOMPARE(env.writeFile(QStringLiteral("VEKDATA/meet.vek"), sound), meet);
        w.cmbSyumoku->setCurrentIndex(1);
        w.cmbSyumoku_Click();
        QVERIFY(w.Command2->isEnabled());
    }
}

void TestTabulo::failingWorkbookClosesTheBusyWindow()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    writeMasters(env);
    const QString path = writeMeeting(env);
    fomCSVtoExl w;
    w.openWithDesktop = [](const QString &) { return true; };
    w.workbookFolder = [&env](QString *) { return env.file(QStringLiteral("no/such/folder")); };
    w.show();
    w.cmbSyumoku->setCurrentIndex(1);
    w.cmbSyumoku_Click();
    w.LoadEntryFile(path);
    QTest::mouseClick(w.Command2, Qt::LeftButton);
    QCOMPARE(boxes.count(), 1);
    // The library's refusal to create the file reads by the system's reason, with the file.
    QCOMPARE(boxes.last().text,
             QStringLiteral("ワークブックを作成できません。\r一時ブック 「%1」 を書き込めませんでした。"
                            "(フォルダまたはファイルがありません)")
                 .arg(env.file(QStringLiteral("no/such/folder/Tabulo.xlsx"))));
    QVERIFY(w.busyWindow() == nullptr);
    QVERIFY(w.Command2->isEnabled());
    QVERIFY(!QFileInfo::exists(env.file(QStringLiteral("no/such/folder/Tabulo.xlsx"))));
}

void TestTabulo::workbookErrorReasons_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("systemError");
    QTest::addColumn<QString>("reason");
    QTest::newRow("memory") << 1 << 0 << QStringLiteral("メモリが不足しています");
    QTest::newRow("create, no folder")
        << 2 << int(ENOENT) << QStringLiteral("フォルダまたはファイルがありません");
    QTest::newRow("create, denied")
        << 2 << int(EACCES) << QStringLiteral("アクセスが拒否されました");
    QTest::newRow("create, no number") << 2 << 0 << QStringLiteral("ブックのファイルを作れません");
    QTest::newRow("temporary file") << 3 << 0 << QStringLiteral("一時ファイルを作れません");
    QTest::newRow("packing") << 5 << 0
                             << QStringLiteral(
                                    "ブックのファイルをまとめて書き込めません (エラー番号 5)");
    QTest::newRow("packing, close")
        << 10 << 0 << QStringLiteral("ブックのファイルをまとめて書き込めません (エラー番号 10)");
    // A file the system refused reads by the system's reason: the disk-full text for no space
    // (or no inode) left, whichever step of the library met it.
    QTest::newRow("temporary file, disk full")
        << 3 << int(ENOSPC) << QStringLiteral("ディスクの空き領域が不足しています");
    QTest::newRow("reading a temporary file, device")
        << 4 << int(EIO) << QString::fromStdString(platform::safesave::reasonText(EIO));
    QTest::newRow("packing, disk full")
        << 5 << int(ENOSPC) << QStringLiteral("ディスクの空き領域が不足しています");
    QTest::newRow("adding to the package, quota")
        << 9 << int(EDQUOT) << QStringLiteral("ディスクの空き領域が不足しています");
    QTest::newRow("closing the package, disk full")
        << 10 << int(ENOSPC) << QStringLiteral("ディスクの空き領域が不足しています");
    // A refusal of the library's own (no file involved) keeps its text.
    QTest::newRow("bad package, a number left over")
        << 7 << int(ENOSPC)
        << QStringLiteral("ブックのファイルをまとめて書き込めません (エラー番号 7)");
    QTest::newRow("sheet name used, a number left over")
        << 17 << int(ENOSPC) << QStringLiteral("同じ名前のシートがあります");
    QTest::newRow("sheet name used") << 17 << 0 << QStringLiteral("同じ名前のシートがあります");
    QTest::newRow("long string") << 20 << 0 << QStringLiteral("文字列が長すぎます");
    QTest::newRow("out of range") << 23 << 0
                                  << QStringLiteral("行または列の位置がシートの範囲を超えています");
    QTest::newRow("unknown") << 99 << 0
                             << QStringLiteral(
                                    "ブックの書き込みでエラーが起きました (エラー番号 99)");
}

// The workbook library's codes, each with its reason; a code without one is named by number.
void TestTabulo::workbookErrorReasons()
{
    QFETCH(int, code);
    QFETCH(int, systemError);
    QFETCH(QString, reason);
    QCOMPARE(common::workbook::workbookErrorReason(code, systemError), reason);
}

void TestTabulo::workbookFolderGoesWhenNoProgramOpensIt()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    writeMasters(env);
    const QString path = writeMeeting(env);
    // The system's temporary folder, where the workbook gets a folder of its own.
    const QString temp = env.file(QStringLiteral("tmp"));
    const testsupport::TempFolderAt tempFolder(temp);
    QCOMPARE(QDir::tempPath(), temp);
    fomCSVtoExl w;
    QStringList opened;
    bool opens = true;
    w.openWithDesktop = [&opened, &opens](const QString &file) {
        opened << file;
        return opens;
    };
    w.show();
    w.cmbSyumoku->setCurrentIndex(1);
    w.cmbSyumoku_Click();
    w.LoadEntryFile(path);
    QTest::mouseClick(w.optExltoTxt[1], Qt::LeftButton);
    // Opened: the folder stays for the spreadsheet program.
    QTest::mouseClick(w.Command2, Qt::LeftButton);
    QCOMPARE(opened.size(), 1);
    QVERIFY(opened.last().startsWith(temp + QStringLiteral("/Tabulo-")));
    QVERIFY(xlsx::read(opened.last()).ok);
    QVERIFY(QDir(QFileInfo(opened.last()).absolutePath()).removeRecursively());
    // No program opens it: the operator is told and nothing is left behind.
    opens = false;
    QTest::mouseClick(w.Command2, Qt::LeftButton);
    QCOMPARE(opened.size(), 2);
    QCOMPARE(boxes.last().text,
             QStringLiteral("エクセルを起動する事が出来ません 表計算ソフトが必要です"));
    QCOMPARE(testsupport::entriesIn(temp), QStringList());
}

// What a folder's free blocks and inodes tell of a refusal that left no error number, on real
// file systems filled up; and a workbook written into them gets that reason and number.
void TestTabulo::folderSpaceErrors()
{
    testsupport::TestEnv env;
    QCOMPARE(common::workbook::folderSpaceError(env.home()), 0);
    QCOMPARE(common::workbook::folderSpaceError(env.file(QStringLiteral("none/such"))), 0);
    testsupport::SmallFileSystem full(env.file(QStringLiteral("full")));
    if (!full.mounted())
        QSKIP(qPrintable(full.why()));
    testsupport::SmallFileSystem noInode(env.file(QStringLiteral("noinode")));
    QVERIFY(noInode.mounted());
    QCOMPARE(common::workbook::folderSpaceError(full.folder()), 0);
    QCOMPARE(common::workbook::folderSpaceError(noInode.folder()), 0);
    QVERIFY(full.fillSpace());
    QVERIFY(noInode.fillInodes());
    QCOMPARE(common::workbook::folderSpaceError(full.folder()), int(ENOSPC));
    QCOMPARE(common::workbook::folderSpaceError(noInode.folder()), int(ENOSPC));

    QVector<common::workbook::WorkbookSheet> sheets(1);
    sheets[0].name = QStringLiteral("IA");
    sheets[0].sheet.setText(1, 1, QStringLiteral("順位"));
    for (const QString &folder : {full.folder(), noInode.folder()}) {
        QString error;
        int systemError = 0;
        QVERIFY(!common::workbook::writeWorkbook(folder + QStringLiteral("/w.xlsx"), sheets, 0,
                                                 &error, &systemError));
        QCOMPARE(systemError, int(ENOSPC));
        QCOMPARE(error, QStringLiteral("ディスクの空き領域が不足しています"));
    }
    // A folder that cannot be made under a parent without inodes names the parent.
    common::workbook::ScratchFolder scratch(noInode.folder(), QStringLiteral("Book-XXXXXX"));
    QVERIFY(!scratch.isValid());
    QCOMPARE(scratch.systemError(), int(ENOSPC));
    QCOMPARE(scratch.failure(),
             QStringLiteral("一時フォルダを 「%1」 に作成できませんでした。"
                            "(ディスクの空き領域が不足しています)")
                 .arg(noInode.folder()));
}

void TestTabulo::workbookInAFullTemporaryFolder_data()
{
    QTest::addColumn<bool>("noInode"); // every inode used, else every block
    QTest::newRow("no space left") << false;
    QTest::newRow("no inode left") << true;
}

// ｴｸｾﾙに転送 with the system's temporary folder on a full file system: the box names what could
// not be made (the workbook in its new folder, or the temporary folder where no folder can be
// made) and says the disk is full; nothing is handed on or left behind.
void TestTabulo::workbookInAFullTemporaryFolder()
{
    QFETCH(bool, noInode);
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    writeMasters(env);
    const QString path = writeMeeting(env);
    testsupport::SmallFileSystem tmp(env.file(QStringLiteral("tmp")));
    if (!tmp.mounted())
        QSKIP(qPrintable(tmp.why()));
    const testsupport::TempFolderAt tempFolder(tmp.folder());
    QCOMPARE(QDir::tempPath(), tmp.folder());
    fomCSVtoExl w;
    QStringList opened;
    w.openWithDesktop = [&opened](const QString &file) {
        opened << file;
        return true;
    };
    w.show();
    w.cmbSyumoku->setCurrentIndex(1);
    w.cmbSyumoku_Click();
    w.LoadEntryFile(path);
    QTest::mouseClick(w.optExltoTxt[1], Qt::LeftButton);
    QVERIFY(noInode ? tmp.fillInodes() : tmp.fillSpace());
    const QStringList before = testsupport::entriesIn(tmp.folder());
    QTest::mouseClick(w.Command2, Qt::LeftButton);
    QCOMPARE(boxes.count(), 1);
    const QString text = boxes.last().text;
    QCOMPARE(boxes.last().icon, platform::MsgIcon::Critical);
    if (noInode) {
        QCOMPARE(text, QStringLiteral("ワークブックを作成できません。\r一時フォルダを 「%1」 に作成"
                                      "できませんでした。(ディスクの空き領域が不足しています)")
                           .arg(tmp.folder()));
    } else {
        const QRegularExpression shape(
            QStringLiteral("^ワークブックを作成できません。\r一時ブック 「%1/Tabulo-[^/]+/Tabulo\\.xlsx」 "
                           "を書き込めませんでした。\\(ディスクの空き領域が不足しています\\)$")
                .arg(QRegularExpression::escape(tmp.folder())));
        QVERIFY2(shape.match(text).hasMatch(), qPrintable(text));
    }
    QVERIFY(opened.isEmpty());
    QVERIFY(w.busyWindow() == nullptr);
    QVERIFY(w.Command2->isEnabled());
    QCOMPARE(testsupport::entriesIn(tmp.folder()), before);
}

void TestTabulo::oneWorkFolder_data()
{
    QTest::addColumn<QString>("existing"); // the work folder before the exports ("" for none)
    QTest::addColumn<bool>("isFile");      // a file of that name instead of a folder
    QTest::addColumn<QString>("used");     // the work folder after them
    QTest::newRow("the entry program's BASE")
        << QStringLiteral("BASE/VEKBASE") << false << QStringLiteral("BASE");
    QTest::newRow("Base of another case")
        << QStringLiteral("Base/VekBase") << false << QStringLiteral("Base");
    QTest::newRow("none: made as BASE") << QString() << false << QStringLiteral("BASE");
    QTest::newRow("a file named BASE") << QStringLiteral("BASE") << true << QStringLiteral("BASE");
}

// The database export over an existing file keeps its backup, and the workbook export its scratch
// database, in the program folder's work folder as the entry program names it, whatever the case
// of its name: never a second one beside it. The entry program's working copy stays alone in
// it. A work folder that cannot be made stops the workbook with the folder and the reason.
void TestTabulo::oneWorkFolder()
{
    QFETCH(QString, existing);
    QFETCH(bool, isFile);
    QFETCH(QString, used);
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    writeMasters(env);
    const QString path = writeMeeting(env);
    const QString copy = existing + QStringLiteral("/Rider.ve_");
    if (isFile) {
        env.writeFile(existing, "x");
    } else if (!existing.isEmpty()) {
        QVERIFY(QDir().mkpath(env.file(existing)));
        env.writeFile(copy, "working copy");
    }
    fomCSVtoExl w;
    QStringList opened;
    QVERIFY(routeWorkbooks(w, env, opened));
    const QString books = env.file(QStringLiteral("books"));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w, testsupport::kWaitMs));
    w.cmbSyumoku->setCurrentIndex(1);
    w.cmbSyumoku_Click();
    answerFileDialog(path);
    QTest::mouseClick(w.cmdSansyo, Qt::LeftButton);
    QVERIFY(w.Command2->isEnabled());

    // The database twice: the second replaces the first, by way of its backup.
    QTest::mouseClick(w.optExltoTxt[2], Qt::LeftButton);
    boxes.answer(platform::MsgResult::No);
    for (int i = 0; i < 2; ++i) {
        answerFileDialog(env.file(QStringLiteral("VEKDATA/db")));
        QTest::mouseClick(w.Command2, Qt::LeftButton);
    }
    QVERIFY(QFileInfo::exists(env.file(QStringLiteral("VEKDATA/db.sqlite"))));
    const int count = boxes.count();
    QTest::mouseClick(w.optExltoTxt[1], Qt::LeftButton);
    QTest::mouseClick(w.Command2, Qt::LeftButton);

    QCOMPARE(testsupport::entriesNamed(env.home(), QStringLiteral("base")), QStringList{used});
    if (isFile) {
        QCOMPARE(boxes.count(), count + 1);
        QCOMPARE(boxes.last().text,
                 QStringLiteral("ワークブックを作成できません。\r作業用のフォルダ 「%1」 を作成"
                                "できません。\r同じ名前のファイルがあります")
                     .arg(env.file(used)));
        QCOMPARE(env.readFile(used), QByteArray("x"));
        QCOMPARE(testsupport::entriesIn(books), QStringList());
        return;
    }
    QCOMPARE(boxes.count(), count);
    QCOMPARE(opened, QStringList{books + QStringLiteral("/meet.xlsx")}); // not the databases (No)
    QVERIFY(xlsx::read(opened.last()).ok);
    // Only the entry program's folder in the work folder, holding only its working copy.
    const QString vekbase =
        existing.isEmpty() ? QStringLiteral("VEKBASE") : existing.section('/', 1);
    QCOMPARE(testsupport::entriesIn(env.file(used)), QStringList{vekbase});
    QCOMPARE(testsupport::entriesIn(env.file(used + u'/' + vekbase)),
             existing.isEmpty() ? QStringList() : QStringList{QStringLiteral("Rider.ve_")});
    if (!existing.isEmpty())
        QCOMPARE(env.readFile(copy), QByteArray("working copy"));
}

void TestTabulo::busyWindowWithProgress()
{
    testsupport::TestEnv env;
    common::fomAnima busy(nullptr, common::fomAnima::Layout::WithProgress);
    busy.show();
    QVERIFY(QTest::qWaitForWindowExposed(&busy, testsupport::kWaitMs));
    QCOMPARE(busy.windowTitle(), QStringLiteral("準備中"));
    // "Findcomp" hides the progress bar, "Filecopy" shows it; the clip follows the name.
    busy.xPray = QStringLiteral("Findcomp");
    busy.setMessage(QStringLiteral(" エクセルを検索中です。（暫くお待ち下さい）"));
    QVERIFY(!busy.ProgressBar1->isVisible());
    busy.xPray = QStringLiteral("Filecopy");
    busy.setMessage(QStringLiteral("meet を転送中です。"));
    QVERIFY(busy.ProgressBar1->isVisible());
    QVERIFY(busy.openedClip().endsWith(QStringLiteral("/PicBmp/Filecopy.avi")));
    busy.ProgressBar1->setValue(40);
    // Another name leaves the bar as it is.
    busy.xPray = QStringLiteral("Other");
    busy.setMessage(QStringLiteral(" アプリケーションを起動中です。（暫くお待ち下さい）"));
    QVERIFY(busy.ProgressBar1->isVisible());
    testsupport::saveGrab(&busy, testsupport::onThisScreen(QStringLiteral("fomAnima")));
    TRIAL_VERIFY_FITS(&busy);
}

QTEST_MAIN(TestTabulo)
#include "tst_tabulo.moc"
