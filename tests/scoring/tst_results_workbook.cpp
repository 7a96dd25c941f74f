// The result table and the result workbook: the rows the table keeps, the two sheet layouts as
// formatting operations, and whole workbooks read back from the .xlsx files written.
#include "EventFileBuilder.h"
#include "FileFailures.h"
#include "LongJobWatch.h"
#include "ResultFixture.h"
#include "RetirementMarks.h"
#include "TestSupport.h"
#include "XlsxReader.h"

#include "common/EventFile.h"
#include "common/widgets/fomAnima.h"
#include "scoring/results/ResultTable.h"
#include "scoring/results/ResultWorkbook.h"
#include "scoring/results/SheetLayouts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace scoring::results;

namespace {

const QString kNoProgram = QStringLiteral("ブックを表示するプログラムが見つかりません。");
const QString kNotShownTransfer = kNoProgram + QStringLiteral("\rリザルトは転送されていません。");

// A folder standing for the desktop's programs, put first in PATH for its lifetime: xdg-mime
// answers a query for the default program with `program` (nothing: no program for the type) and
// xdg-open records its arguments, as do both in log; without tools the folder is empty.
class DesktopTools
{
public:
    DesktopTools(const QString &folder, bool tools, const QString &program)
        : folder_(folder), old_(qgetenv("PATH"))
    {
        QDir().mkpath(folder);
        if (tools) {
            write("xdg-mime", "#!/bin/sh\necho \"xdg-mime $*\" >>'" + log().toUtf8() +
                                  "'\nprintf '%s' '" + program.toUtf8() + "'\n");
            write("xdg-open", "#!/bin/sh\necho \"xdg-open $*\" >>'" + log().toUtf8() + "'\n");
        }
        // Only the shell the tools need besides them.
        qputenv("PATH", (folder + QStringLiteral(":/bin")).toUtf8());
    }
    ~DesktopTools() { qputenv("PATH", old_); }
    QString log() const { return folder_ + QStringLiteral("/calls.log"); }
    QStringList calls() const
    {
        QFile f(log());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    void write(const QString &name, const QByteArray &script)
    {
        QFile f(folder_ + u'/' + name);
        if (!f.open(QIODevice::WriteOnly) || f.write(script) != script.size())
            qFatal("cannot write %s", qPrintable(f.fileName()));
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    QString folder_;
    QByteArray old_;
};

struct BusyStep
{
    QString clip, text, caption;
};

// Hooks that record the busy window, the main window's state and the opened workbooks.
struct Recorder
{
    QList<BusyStep> busy;
    int busyClosed = 0;
    QList<bool> mainEnabled;
    QStringList opened;
    bool openResult = true;
    QList<QPair<int, int>> steps; // how far the build was: done, all

    WorkbookHooks hooks(const testsupport::TestEnv &env)
    {
        WorkbookHooks h;
        h.busy = [this](const QString &clip, const QString &text, const QString &caption) {
            busy.append({clip, text, caption});
        };
        h.busyDone = [this] { ++busyClosed; };
        h.busyProgress = [this](int done, int all) { steps.append({done, all}); };
        h.enableMainWindow = [this](bool on) { mainEnabled << on; };
        h.openWorkbook = [this](const QString &path) {
            opened << path;
            return openResult;
        };
        h.programFolder = env.home();
        h.transferFolder = env.file("transfer");
        QDir().mkpath(env.file("Base"));
        QDir().mkpath(env.file("transfer"));
        return h;
    }
};

QStringList cellTexts(const xlsx::Sheet &s, const QStringList &refs)
{
    QStringList out;
    for (const QString &r : refs)
        out << s.cells.value(r);
    return out;
}

// The cells of one row from column A to column `last` (1-based), "" for an empty cell.
QStringList row(const xlsx::Sheet &s, int r, int last)
{
    QStringList refs;
    for (int c = 0; c < last; ++c)
        refs << QString(QChar(u'A' + c)) + QString::number(r);
    return cellTexts(s, refs);
}

} // namespace

class TestResultWorkbook : public QObject
{
    Q_OBJECT
private slots:
    void tableRowsOfOneRider();
    void compactLayoutOperations_data();
    void compactLayoutOperations();
    void sectionLayoutOperations();
    void redLapSuffix();
    void sheetNamesAreValidAndUnique_data();
    void sheetNamesAreValidAndUnique();
    void savedWorkbookOfTwoClasses();
    void transferWorkbookOfTwoClasses_data();
    void transferWorkbookOfTwoClasses();
    void oneWorkFolder_data();
    void oneWorkFolder();
    void failuresAreReported();
    void workbookInAFullTemporaryFolder_data();
    void workbookInAFullTemporaryFolder();
    void transferFolderGoesWhenNoProgramOpensIt();
    void workbookShownByTheDesktop_data();
    void longBuildShowsHowFarItIs();
    void workbookShownByTheDesktop();
};

void TestResultWorkbook::tableRowsOfOneRider()
{
    testsupport::TestEnv env;
    testsupport::EventFileBuilder b;
    b.event(5).slot(0, 1, 2, 4);
    auto r = b.rider(QStringLiteral("ﾔﾏﾀﾞ\r\n太郎"));
    r.inClass(1, 1005).club(QStringLiteral("ＡＢ\nC")).lap(1, "0EX5").lapPenalties(1, 2, 0);
    r.lap(2, "0 1*").lapPenalties(2, 0, 3);
    r.record().Machine1 = QStringLiteral("ｈｏｎｄａ");
    resultfixture::Meeting m(b.write(env.file("m.vek")));
    QVERIFY(QDir().mkpath(env.file("Base")));
    const QString db = resultDatabasePath(env.home());
    QCOMPARE(db, env.file("Base/Result$$$.mdb"));
    common::RecordReader records(m.source().eventPath);

    ResultTable perSection;
    QVERIFY(perSection.create(db, TableLayout::PerSection));
    QVERIFY(perSection.addAllRows(m.source(), records));
    QVector<QVector<QVariant>> rows;
    QVERIFY(perSection.classRows(0, 4, rows));
    auto text = [](const QVector<QVariant> &v) {
        QStringList out;
        for (const QVariant &x : v)
            out << (x.isNull() ? QStringLiteral("-") : x.toString());
        return out.join(u'|');
    };
    QCOMPARE(rows.size(), 2);
    // 順位 Zno ﾗｲﾀﾞｰ ﾏｼﾝ LJun Sec01..04 TP AP 減点 減点計 ｸﾘｰﾝ計
    QCOMPARE(text(rows[0]), QStringLiteral("1|05|ﾔﾏﾀﾞ太郎|HONDA|1|0|5|10|5|2|-|22|26|2"));
    // The special-section lap: no section points, no lap points, no lap rank; the club as read.
    QCOMPARE(text(rows[1]), QStringLiteral("-|-|ＡＢC|-|-|-|-|-|-|-|3|-|-|-"));
    perSection.drop();
    QVERIFY(!QFile::exists(db));

    ResultTable compact;
    QVERIFY(compact.create(db, TableLayout::Compact));
    QVERIFY(compact.addAllRows(m.source(), records));
    QVERIFY(compact.classRows(0, 4, rows));
    QCOMPARE(text(rows[0]), QStringLiteral("1|05|ﾔﾏﾀﾞ太郎|HONDA|1|0 E X 5|2|-|22|26|2"));
    QCOMPARE(text(rows[1]), QStringLiteral("-|-|ＡＢC|-|-|ＳＳ不出場|-|3|-|-|-"));
    QCOMPARE(sheetFieldList(TableLayout::PerSection, 2),
             QStringLiteral("\"順位\",\"Zno\",\"ﾗｲﾀﾞｰ\",\"ﾏｼﾝ\",\"LJun\",\"Sec01\",\"Sec02\","
                            "\"TP\",\"AP\",\"減点\",\"減点計\",\"ｸﾘｰﾝ計\""));
}

void TestResultWorkbook::compactLayoutOperations_data()
{
    QTest::addColumn<int>("sections");
    QTest::addColumn<double>("widthA");
    QTest::addColumn<double>("widthF");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("fontSize");
    QTest::newRow("S=4") << 4 << 4.0 << 12.0 << 13.5 << 11.0;
    QTest::newRow("S=15") << 15 << 4.0 << 30.0 << 13.5 << 11.0;
    QTest::newRow("S=16") << 16 << 3.56 << 28.48 << 12.015 << 10.0;
}

void TestResultWorkbook::compactLayoutOperations()
{
    QFETCH(int, sections);
    QFETCH(double, widthA);
    QFETCH(double, widthF);
    QFETCH(double, height);
    QFETCH(double, fontSize);
    for (int laps : {1, 3}) {
        SheetModel s;
        FormatCompactSheet(s, sections, 2, laps);
        QCOMPARE(s.columnWidths().value(1), widthA);
        QCOMPARE(s.columnWidths().value(6), widthF);
        QCOMPARE(s.rowHeights().value(3), height);
        QCOMPARE(s.style(5, 10).fontSize, fontSize);
        QCOMPARE(s.style(5, 11).fontSize, 0.0); // column K keeps the default size
        QCOMPARE(s.style(5, 1).fontName, QStringLiteral("ＭＳ ゴシック"));
        QCOMPARE(s.style(3, 2).fontName, QStringLiteral("ＭＳＰ ゴシック"));
        QCOMPARE(s.style(1, 1).fill, kFillPaleYellow);
        QCOMPARE(s.style(3, 5).fill, kFillPaleViolet);
        QCOMPARE(s.style(6, 1).fill, kFillPaleViolet);
        QCOMPARE(s.style(6, 2).fill, kFillWhite);
        QCOMPARE(s.style(5, 6).numberFormat, QStringLiteral("@"));
        QCOMPARE(s.style(5, 5).numberFormat, QString());
        QCOMPARE(s.style(5, 5).hAlign, HAlign::Right);
        QCOMPARE(s.style(5, 6).hAlign, HAlign::Center);
        QCOMPARE(s.frozenAt(), qMakePair(5, 1));
        // Under the heading row 3 no line in E to K; A to D keep theirs.
        QVERIFY(!s.borders(3, 5).bottom);
        QVERIFY(s.borders(3, 1).bottom);
        QStringList merges;
        for (const CellRange &r : s.merges())
            merges
                << QStringLiteral("%1,%2:%3,%4").arg(r.top).arg(r.left).arg(r.bottom).arg(r.right);
        if (laps == 1) {
            // Single-cell areas are no merges; no C/D merges and no grey club cell.
            QCOMPARE(merges, QStringList({"1,1:1,6", "1,7:1,11", "2,1:2,5"}));
            QCOMPARE(s.style(5, 3).fill, kFillWhite);
            QVERIFY(s.borders(5, 1).bottom);
        } else {
            QCOMPARE(merges.mid(3, 7), QStringList({"5,1:7,1", "5,2:7,2", "5,3:6,3", "5,4:6,4",
                                                    "7,3:7,4", "5,10:7,10", "5,11:7,11"}));
            QCOMPARE(s.style(7, 3).fill, kFillGrey);
            QCOMPARE(s.style(7, 4).fill, kFillGrey);
            // Inside a block the rows have no line between them, except in column K.
            QVERIFY(!s.borders(5, 1).bottom);
            QVERIFY(!s.borders(6, 10).bottom);
            QVERIFY(s.borders(5, 11).bottom);
            QVERIFY(s.borders(7, 1).bottom);
            // No line between the name and the machine.
            QVERIFY(!s.borders(5, 3).right && !s.borders(5, 4).left);
        }
    }
}

void TestResultWorkbook::sectionLayoutOperations()
{
    SheetModel s;
    FormatSectionSheet(s, 10, 2, 3);
    // Last column T (20): lines under the heading and each rider block (rows 3, 6 and 9).
    for (int r : {2, 3, 6, 9})
        QVERIFY2(s.borders(r, 20).bottom, qPrintable(QString::number(r)));
    QVERIFY(!s.borders(4, 20).bottom);
    QVERIFY(!s.borders(10, 20).bottom);
    // The section columns have no vertical lines; the others have them.
    QVERIFY(!s.borders(4, 8).left);
    QVERIFY(s.borders(4, 17).left && s.borders(4, 20).right);
    QVERIFY(s.borders(4, 2).left);
    QCOMPARE(s.columnWidths().value(4), 18.0);
    QCOMPARE(s.columnWidths().value(5), 3.5);
    QCOMPARE(s.columnWidths().value(15), 3.5);
    QCOMPARE(s.columnWidths().value(16), 6.0);
    QCOMPARE(s.columnWidths().value(20), 6.0);
    QCOMPARE(s.frozenAt(), qMakePair(0, 0));
    QCOMPARE(s.style(4, 1).fill, 0);
    QCOMPARE(s.style(4, 1).fontName, QString());
    QCOMPARE(s.style(5, 3).numberFormat, QStringLiteral("@"));
    QCOMPARE(s.style(5, 1).numberFormat, QString());
    QCOMPARE(s.rowHeights().size(), 0);
    QStringList merges;
    for (const CellRange &r : s.merges())
        merges << QStringLiteral("%1,%2:%3,%4").arg(r.top).arg(r.left).arg(r.bottom).arg(r.right);
    QCOMPARE(merges.mid(0, 7), QStringList({"4,1:6,1", "4,2:6,2", "4,3:5,3", "4,4:5,4", "6,3:6,4",
                                            "4,19:6,19", "4,20:6,20"}));
    QCOMPARE(merges.size(), 14);
}

void TestResultWorkbook::redLapSuffix()
{
    SheetModel s;
    s.setText(2, 1, QStringLiteral("RESULT／IA（2ﾗｯﾌﾟ競技中）"));
    markLapInProgress(s);
    const CellValue &v = s.value(2, 1);
    QCOMPARE(v.text.mid(v.redFrom, v.redLength), QStringLiteral("2ﾗｯﾌﾟ競技中"));
    SheetModel plain;
    plain.setText(2, 1, QStringLiteral("RESULT／IA"));
    markLapInProgress(plain);
    QCOMPARE(plain.value(2, 1).redLength, 0);
}

void TestResultWorkbook::sheetNamesAreValidAndUnique_data()
{
    QTest::addColumn<QStringList>("wanted");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("plain") << QStringList{"IA", "IB"} << QStringList{"IA", "IB"};
    QTest::newRow("path characters")
        << QStringList{"A/B", "C:\\D", "[E]*?"} << QStringList{"A_B", "C__D", "_E___"};
    QTest::newRow("same caption twice")
        << QStringList{"IA", "ia", "IA"} << QStringList{"IA", "ia(2)", "IA(3)"};
    QTest::newRow("cut to 31") << QStringList{QString(40, u'ｱ'), QString(40, u'ｱ')}
                               << QStringList{QString(31, u'ｱ'), QString(28, u'ｱ') + "(2)"};
    QTest::newRow("empty and apostrophes")
        << QStringList{"", "'x'", "History"} << QStringList{"Sheet1", "_x_", "History(2)"};
}

void TestResultWorkbook::sheetNamesAreValidAndUnique()
{
    QFETCH(QStringList, wanted);
    QFETCH(QStringList, names);
    QCOMPARE(validSheetNames(wanted), names);
}

void TestResultWorkbook::savedWorkbookOfTwoClasses()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    resultfixture::Meeting m(resultfixture::writeMeeting(env));
    Recorder rec;
    const WorkbookHooks hooks = rec.hooks(env);
    const QString path = env.file("out/結果.xlsx");
    QDir().mkpath(env.file("out"));
    boxes.answer(platform::MsgResult::No);
    QCOMPARE(ResultExcelMake(m.source(), path, hooks), path);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text,
             "作成先 : " + path + "\r\r順位成績ﾌｧｲﾙの作成が終了しました。\rｴｸｾﾙを起動しますか？");
    QCOMPARE(boxes.last().title, QStringLiteral("PK98 作成完了"));
    QCOMPARE(boxes.last().buttons, platform::MsgButtons::YesNo);
    QCOMPARE(boxes.last().icon, platform::MsgIcon::Information);
    QVERIFY(rec.opened.isEmpty());
    QCOMPARE(rec.busy.size(), 2);
    QCOMPARE(rec.busy[0].clip, QStringLiteral("Findcomp"));
    QCOMPARE(rec.busy[0].text, QStringLiteral(" エクセルを検索中です。（暫くお待ち下さい）"));
    QCOMPARE(rec.busy[1].clip, QStringLiteral("Filecopy"));
    QCOMPARE(rec.busy[1].text, QStringLiteral("XLS形式リザルトを作成中です。"));
    QCOMPARE(rec.busy[1].caption, QStringLiteral("ﾌｧｲﾙの保存"));
    QCOMPARE(rec.busyClosed, 1);
    QCOMPARE(rec.mainEnabled, QList<bool>({false, true}));
    // Every ranked rider's rows and every sheet are a step, told one by one.
    QVERIFY(rec.steps.size() >= 6);
    for (int k = 0; k < rec.steps.size(); ++k)
        QCOMPARE(rec.steps[k], qMakePair(k + 1, int(rec.steps.size())));
    QVERIFY(!QFile::exists(env.file("Base/Result$$$.mdb")));
    QCOMPARE(testsupport::entriesIn(env.file("out")), QStringList{"結果.xlsx"});

    const xlsx::Workbook wb = xlsx::read(path);
    QVERIFY(wb.ok);
    QCOMPARE(wb.sheetNames, QStringList({"IA", "IB"}));
    const xlsx::Sheet &ia = wb.sheets[0];
    QCOMPARE(ia.frozenTopLeft, QString());
    QCOMPARE(cellTexts(ia, {"A1", "J1", "A2", "F2"}),
             QStringList({"全日本,大会", "2024年5月15日", "RESULT／IA", "4ｾｸｼｮﾝ2ﾗｯﾌﾟ"}));
    QCOMPARE(row(ia, 3, 14), QStringList({"順位", "No.", "ライダー", "マシン", "L別", "1s", "2s",
                                          "3s", "4s", "ﾀｲﾑP", "追加P", "減点", "減計", "ｸﾘ-ﾝ計"}));
    QCOMPARE(row(ia, 4, 14), QStringList({"1", "5", "山田太郎", "TY250Z", "3", "0", "1", "2", "3",
                                          "5", "", "11", "16", "4"}));
    QCOMPARE(row(ia, 5, 14),
             QStringList({"", "", "東京ＭＣ", "", "1", "0", "0", "5", "0", "", "", "5", "", ""}));
    QCOMPARE(row(ia, 7, 14),
             QStringList({"", "", " ", "", "", "", "", "", "", "", "", "", "", ""}));
    QCOMPARE(row(ia, 8, 14), QStringList({"ﾘﾀｲｱ", "012", "佐藤,一", " ", "2", "0", "10", "0", "0",
                                          "", "", "10", "", ""}));
    QCOMPARE(row(ia, 9, 14),
             QStringList({"", "", "チームB", "", "", "", "", "", "", "", "", "", "", ""}));
    QCOMPARE(row(ia, 10, 14), QStringList({"失格", "7", "鈴木", " ", "", "1", "1", "1", "1", "", "",
                                           "4", "7", "1"}));
    QCOMPARE(ia.cells.value("A12"), QString()); // no note in this layout
    QCOMPARE(ia.merges.mid(0, 5), QStringList({"A4:A5", "B4:B5", "C5:D5", "M4:M5", "N4:N5"}));
    QCOMPARE(ia.merges.size(), 20);

    const xlsx::Sheet &ib = wb.sheets[1];
    QCOMPARE(cellTexts(ib, {"A2", "F2", "I1", "I3", "M3"}),
             QStringList(
                 {"RESULT／IB（2ﾗｯﾌﾟ競技中）", "3ｾｸｼｮﾝ3ﾗｯﾌﾟ", "2024年5月15日", "ﾀｲﾑP", "ｸﾘ-ﾝ計"}));
    const QList<xlsx::Run> runs = ib.runs.value("A2");
    QCOMPARE(runs.size(), 3);
    QCOMPARE(runs[1].text, QStringLiteral("2ﾗｯﾌﾟ競技中"));
    QCOMPARE(runs[1].colour, QStringLiteral("FFFF0000"));
    QCOMPARE(runs[2].text, QStringLiteral("）"));
    QVERIFY(runs[2].colour != runs[1].colour);
    QCOMPARE(row(ib, 4, 13),
             QStringList({"1", "1", "伊藤", " ", "1", "0", "0", "0", "", "", "0", "1", "5"}));

    // Yes opens the workbook.
    boxes.answer(platform::MsgResult::Yes);
    QCOMPARE(ResultExcelMake(m.source(), path, hooks), path);
    QCOMPARE(rec.opened, QStringList{path});
}

// The retired rider's lap 2 stored as "----", or as "////" (read as "-" and shown as stored).
void TestResultWorkbook::transferWorkbookOfTwoClasses_data()
{
    retirementmarks::rows();
}

void TestResultWorkbook::transferWorkbookOfTwoClasses()
{
    QFETCH(char, mark);
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    resultfixture::Meeting m(
        resultfixture::writeMeeting(env, QStringLiteral("VekData/全日本,大会.vek"), mark));
    Recorder rec;
    const QString written = ResultExcelMake(m.source(), QString(), rec.hooks(env));
    QCOMPARE(written, env.file("transfer/全日本,大会.xlsx"));
    QCOMPARE(rec.opened, QStringList{written});
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(rec.busy.size(), 2);
    QCOMPARE(rec.busy[1].text, QStringLiteral("リザルトを転送中です。"));
    QCOMPARE(rec.busy[1].caption, QString());

    const xlsx::Workbook wb = xlsx::read(written);
    QVERIFY(wb.ok);
    QCOMPARE(wb.sheetNames, QStringList({"IA", "IB"}));
    QCOMPARE(wb.activeSheet, 1);
    const xlsx::Sheet &ia = wb.sheets[0];
    QCOMPARE(ia.frozenTopLeft, QStringLiteral("A5"));
    QCOMPARE(wb.sheets[1].frozenTopLeft, QStringLiteral("A5"));
    QCOMPARE(cellTexts(ia, {"A1", "G1", "A2", "F2"}),
             QStringList({"全日本,大会", "2024年5月15日", "RESULT／IA", "4ｾｸｼｮﾝ2ﾗｯﾌﾟ"}));
    QCOMPARE(row(ia, 3, 11), QStringList({"順位", "ｾﾞｯｹﾝ", "ライダー", "マシン", "ﾗｯﾌﾟ別", "ｾｸｼｮﾝ",
                                          "ﾀｲﾑ", "追加", "減点数", "減点数", "ｸﾘｰﾝ"}));
    QCOMPARE(row(ia, 4, 11), QStringList({"", "", "チーム", "", "順位", "1 2 3 4", "ﾍﾟﾅﾙﾃｨ",
                                          "ﾍﾟﾅﾙﾃｨ", "", "計", "計"}));
    QCOMPARE(row(ia, 5, 11), QStringList({"1", "5", "山田太郎", "TY250Z", "3", "0 1 2 3", "5", "",
                                          "11", "16", "4"}));
    QCOMPARE(row(ia, 6, 11),
             QStringList({"", "", "東京ＭＣ", "", "1", "0 0 E 0", "", "", "5", "", ""}));
    QCOMPARE(ia.cells.value("F8"), QStringLiteral("ＳＳ不出場"));
    QCOMPARE(row(ia, 9, 11),
             QStringList({"ﾘﾀｲｱ", "012", "佐藤,一", " ", "2", "0 X 0 0", "", "", "10", "", ""}));
    const QString lap2 = QStringList(4, QString(QLatin1Char(mark))).join(u' ');
    QCOMPARE(row(ia, 10, 11), QStringList({"", "", "チームB", "", "", lap2, "", "", "", "", ""}));
    QCOMPARE(ia.cells.value("A11"), QStringLiteral("失格"));
    QCOMPARE(ia.cells.value("A13"),
             QStringLiteral("※通常ラップのゴール後、10位まではスペシャルセクション(SS)に出場しま"
                            "す。11位以下はSSには出場せず順位は確定します。"));
    QCOMPARE(ia.merges.mid(0, 12),
             QStringList({"A3:A4", "B3:B4", "C4:D4", "I3:I4", "A1:F1", "G1:K1", "A2:E2", "A5:A6",
                          "B5:B6", "C6:D6", "J5:J6", "K5:K6"}));
    // The class in progress has no note and shows its lap in red.
    const xlsx::Sheet &ib = wb.sheets[1];
    QCOMPARE(ib.cells.value("F4"), QStringLiteral("1 2 3"));
    QCOMPARE(ib.cells.value("A7"), QString());
    QCOMPARE(ib.runs.value("A2").value(1).colour, QStringLiteral("FFFF0000"));

    // With the program's own busy window: it is gone when the build ends.
    WorkbookHooks own = rec.hooks(env);
    own.busy = nullptr;
    own.busyDone = nullptr;
    QVERIFY(!ResultExcelMake(m.source(), QString(), own).isEmpty());
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(w->objectName() != QStringLiteral("fomAnima"));

    // Nothing on the desktop shows it: the operator is told so, once.
    rec.openResult = false;
    QVERIFY(!ResultExcelMake(m.source(), QString(), rec.hooks(env)).isEmpty());
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, kNotShownTransfer);
    QCOMPARE(boxes.last().buttons, platform::MsgButtons::Ok);
    QCOMPARE(boxes.last().title, QStringLiteral("PK98 順位成績を作成"));
}

void TestResultWorkbook::oneWorkFolder_data()
{
    QTest::addColumn<QString>("existing"); // the work folder before the build ("" for none)
    QTest::addColumn<bool>("isFile");      // a file of that name instead of a folder
    QTest::addColumn<QString>("used");     // the work folder after it
    QTest::newRow("none: made as BASE") << QString() << false << QStringLiteral("BASE");
    QTest::newRow("the entry program's BASE")
        << QStringLiteral("BASE") << false << QStringLiteral("BASE");
    QTest::newRow("Base of another case")
        << QStringLiteral("Base") << false << QStringLiteral("Base");
    QTest::newRow("a file named BASE") << QStringLiteral("BASE") << true << QStringLiteral("BASE");
}

// The result workbook's work file goes into the program folder's work folder, whatever the case
// of its name; a missing one is made as the entry program makes it, BASE, and never a second one
// beside it. A work folder that cannot be made is named in the box with the reason, and nothing
// is written.
void TestResultWorkbook::oneWorkFolder()
{
    QFETCH(QString, existing);
    QFETCH(bool, isFile);
    QFETCH(QString, used);
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    resultfixture::Meeting m(resultfixture::writeMeeting(env));
    Recorder rec;
    const WorkbookHooks hooks = rec.hooks(env);
    QVERIFY(QDir(env.file("Base")).removeRecursively());
    if (isFile)
        env.writeFile(existing, "x");
    else if (!existing.isEmpty())
        QVERIFY(QDir().mkpath(env.file(existing)));
    const QString path = env.file("r.xlsx");
    boxes.answer(platform::MsgResult::No);
    const QString written = ResultExcelMake(m.source(), path, hooks);
    QCOMPARE(testsupport::entriesNamed(env.home(), QStringLiteral("base")), QStringList{used});
    if (isFile) {
        QCOMPARE(written, QString());
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text,
                 QStringLiteral("ERR=76\r作業用のフォルダ 「%1」 を作成できません。\r"
                                "同じ名前のファイルがあります")
                     .arg(env.file(used)));
        QCOMPARE(boxes.last().icon, platform::MsgIcon::Critical);
        QCOMPARE(env.readFile(used), QByteArray("x"));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(rec.mainEnabled, QList<bool>({false, true}));
        QCOMPARE(rec.busyClosed, 1);
        return;
    }
    QCOMPARE(written, path);
    QVERIFY(xlsx::read(path).ok);
    QCOMPARE(testsupport::entriesIn(env.file(used)), QStringList());
}

void TestResultWorkbook::failuresAreReported()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    resultfixture::Meeting m(resultfixture::writeMeeting(env));
    Recorder rec;
    WorkbookHooks hooks = rec.hooks(env);
    // The target cannot be replaced (a folder of that name): the old entry stays.
    QVERIFY(QDir().mkpath(env.file("taken.xlsx")));
    QCOMPARE(ResultExcelMake(m.source(), env.file("taken.xlsx"), hooks), QString());
    QCOMPARE(boxes.count(), 1);
    QVERIFY(boxes.last().text.startsWith("ERR=75\r" + env.file("taken.xlsx") + "\r"));
    QVERIFY(QFileInfo(env.file("taken.xlsx")).isDir());
    QVERIFY(!QFile::exists(env.file("Base/Result$$$.mdb")));

    // Nothing registered: only the message, no busy window.
    testsupport::EventFileBuilder b;
    b.event(5).slot(0, 1, 2, 4);
    b.rider("A").inClass(1, 1);
    resultfixture::Meeting empty(b.write(env.file("e.vek")));
    Recorder quiet;
    boxes.clear();
    QCOMPARE(ResultExcelMake(empty.source(), QString(), quiet.hooks(env)), QString());
    QCOMPARE(boxes.last().text, QStringLiteral("順位データが未登録です。"));
    QVERIFY(quiet.busy.isEmpty());
    QVERIFY(quiet.mainEnabled.isEmpty());
}

void TestResultWorkbook::workbookInAFullTemporaryFolder_data()
{
    QTest::addColumn<bool>("noInode"); // every inode of the temporary folder used, else every block
    QTest::addColumn<bool>("transfer"); // 順位成績をエクセルに転送, else a workbook file asked for
    QTest::newRow("file, no space left") << false << false;
    QTest::newRow("file, no inode left") << true << false;
    QTest::newRow("transfer, no space left") << false << true;
    QTest::newRow("transfer, no inode left") << true << true;
}

// The workbook is built in the system's temporary folder: on a full file system the box names
// what could not be made there (the temporary workbook, or the temporary folder where no folder
// can be made), says the disk is full, and names the workbook asked for, which is not written;
// nothing is left behind and the main window comes back.
void TestResultWorkbook::workbookInAFullTemporaryFolder()
{
    QFETCH(bool, noInode);
    QFETCH(bool, transfer);
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    resultfixture::Meeting m(resultfixture::writeMeeting(env));
    testsupport::SmallFileSystem tmp(env.file("tmp"));
    if (!tmp.mounted())
        QSKIP(qPrintable(tmp.why()));
    const testsupport::TempFolderAt tempFolder(tmp.folder());
    Recorder rec;
    WorkbookHooks hooks = rec.hooks(env);
    hooks.transferFolder.clear(); // the transfer's own folder in the temporary folder too
    QVERIFY(noInode ? tmp.fillInodes() : tmp.fillSpace());
    const QStringList before = testsupport::entriesIn(tmp.folder());
    const QString asked = env.file(QStringLiteral("結果.xlsx"));
    QCOMPARE(ResultExcelMake(m.source(), transfer ? QString() : asked, hooks), QString());
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("PK98 順位成績を作成"));
    QCOMPARE(boxes.last().icon, platform::MsgIcon::Critical);
    const QString made =
        noInode ? QStringLiteral("一時フォルダを 「%1」 に作成できませんでした。")
                      .arg(QRegularExpression::escape(tmp.folder()))
                : QStringLiteral(
                      "一時ブック 「%1/Pk98Book-[^/]+/result\\.xlsx」 を書き込めませんでした。")
                      .arg(QRegularExpression::escape(tmp.folder()));
    const QString unmade =
        transfer ? QStringLiteral("転送するブック 「全日本,大会\\.xlsx」 は作成されていません。")
                 : QStringLiteral("作成先 「%1」 のブックは作成されていません。")
                       .arg(QRegularExpression::escape(asked));
    const QRegularExpression shape(QStringLiteral("^ERR=61\r") + made +
                                   QStringLiteral("\\(ディスクの空き領域が不足しています\\)\r") +
                                   unmade + QStringLiteral("$"));
    QVERIFY2(shape.match(boxes.last().text).hasMatch(), qPrintable(boxes.last().text));
    QVERIFY(!QFile::exists(asked));
    QVERIFY(rec.opened.isEmpty());
    QCOMPARE(testsupport::entriesIn(tmp.folder()), before);
    QCOMPARE(rec.mainEnabled, QList<bool>({false, true}));
    QCOMPARE(rec.busyClosed, 1);
    QVERIFY(!QFile::exists(env.file("Base/Result$$$.mdb")));
}

void TestResultWorkbook::workbookShownByTheDesktop_data()
{
    QTest::addColumn<bool>("tools");      // the desktop's tools are there
    QTest::addColumn<QString>("program"); // the program they keep for a workbook
    QTest::newRow("no desktop tools") << false << QString();
    QTest::newRow("no program for a workbook") << true << QString();
    QTest::newRow("a program for a workbook") << true << QStringLiteral("calc.desktop");
}

// The workbook goes to the desktop's program for its type. When there is none, a saved workbook
// is told as written where it was asked for (one box, no retry) and a transfer's is told as not
// shown and leaves nothing behind; the launcher is not started for nothing.
void TestResultWorkbook::workbookShownByTheDesktop()
{
    QFETCH(bool, tools);
    QFETCH(QString, program);
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    resultfixture::Meeting m(resultfixture::writeMeeting(env));
    const QString temp = env.file("tmp");
    const testsupport::TempFolderAt tempFolder(temp);
    Recorder rec;
    WorkbookHooks hooks = rec.hooks(env);
    hooks.openWorkbook = nullptr;
    hooks.transferFolder.clear();
    const DesktopTools desktop(env.file("desktop"), tools, program);
    const QString path = env.file("out/結果.xlsx");
    QDir().mkpath(env.file("out"));
    const QString type =
        QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");

    boxes.answer(platform::MsgResult::Yes);
    QCOMPARE(ResultExcelMake(m.source(), path, hooks), path);
    QVERIFY(xlsx::read(path).ok);
    const QString transfer = ResultExcelMake(m.source(), QString(), hooks);
    if (!program.isEmpty()) {
        QCOMPARE(boxes.count(), 1); // the question alone
        QVERIFY(QFile::exists(transfer));
        const QStringList opened = {QStringLiteral("xdg-open ") + path,
                                    QStringLiteral("xdg-open ") + transfer};
        QTRY_COMPARE_WITH_TIMEOUT(desktop.calls().filter(QStringLiteral("xdg-open")), opened,
                                  testsupport::kWaitMs);
        QCOMPARE(desktop.calls().filter(QStringLiteral("xdg-mime")),
                 QStringList(2, QStringLiteral("xdg-mime query default ") + type));
        return;
    }
    QCOMPARE(transfer, QString());
    QCOMPARE(boxes.count(), 3);
    QCOMPARE(boxes.boxes().at(1).text, "作成先 : " + path +
                                           QStringLiteral("\r\r順位成績ﾌｧｲﾙは作成されました。\r") +
                                           kNoProgram);
    QCOMPARE(boxes.boxes().at(1).buttons, platform::MsgButtons::Ok);
    QCOMPARE(boxes.boxes().at(1).title, QStringLiteral("PK98 作成完了"));
    QCOMPARE(boxes.boxes().at(2).text, kNotShownTransfer);
    QCOMPARE(boxes.boxes().at(2).buttons, platform::MsgButtons::Ok);
    QCOMPARE(testsupport::entriesIn(env.file("out")), QStringList{"結果.xlsx"});
    QVERIFY(xlsx::read(path).ok);
    QCOMPARE(testsupport::entriesIn(temp), QStringList());
    QCOMPARE(desktop.calls(), tools
                                  ? QStringList(2, QStringLiteral("xdg-mime query default ") + type)
                                  : QStringList());
}

// A workbook of many riders with the program's own busy window: its bar is seen partly filled
// while the rows go in, the window under it is redrawn meanwhile under the busy pointer and is
// not closed under the build; the workbook holds every rider.
void TestResultWorkbook::longBuildShowsHowFarItIs()
{
    constexpr int kRiders = 1500;
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    testsupport::EventFileBuilder b;
    b.event(5).slot(0, 1, 2, 4).date(2024, 5, 15);
    for (int k = 1; k <= kRiders; ++k)
        b.rider(QStringLiteral("選手%1").arg(k)).inClass(1, k).lap(1, "0123").lap(2, "1000");
    resultfixture::Meeting m(b.write(env.file("VekData/Long.vek")));
    Recorder rec;
    WorkbookHooks hooks = rec.hooks(env);
    hooks.busy = nullptr;
    hooks.busyDone = nullptr;
    hooks.busyProgress = nullptr;
    QWidget main;
    main.resize(400, 300);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main, testsupport::kWaitMs));
    const auto busyWindow = [] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *busy = qobject_cast<common::fomAnima *>(w); busy && busy->isVisible())
                return busy;
        }
        return static_cast<common::fomAnima *>(nullptr);
    };
    QList<int> bar;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (common::fomAnima *busy = busyWindow()) {
            if (busy->ProgressBar1->isVisible())
                bar << busy->ProgressBar1->value();
            main.update();
        }
    });
    poll.start(0);
    testsupport::LongJobWatch watch(
        &main, [&] { return busyWindow() != nullptr; }, [] {});
    watch.tryAgainAndClose(nullptr, &main);
    const QString path = env.file("out/long.xlsx");
    QDir().mkpath(env.file("out"));
    boxes.answer(platform::MsgResult::No);
    QCOMPARE(ResultExcelMake(m.source(), path, hooks, &main), path);
    poll.stop();
    QVERIFY(!busyWindow());
    QVERIFY(std::count_if(bar.begin(), bar.end(), [](int v) { return v > 0 && v < 100; }) >= 2);
    QVERIFY(std::is_sorted(bar.begin(), bar.end()));
    QVERIFY(watch.paints >= 1);
    QVERIFY(watch.waitPointer);
    QVERIFY(watch.tried);
    QVERIFY(!watch.closedUnderTheJob);
    QVERIFY(main.isVisible());
    QCOMPARE(boxes.count(), 1); // the question
    QVERIFY(!QApplication::overrideCursor());
    const xlsx::Workbook wb = xlsx::read(path);
    QVERIFY(wb.ok);
    QCOMPARE(wb.sheetNames, QStringList{"IA"});
    QStringList bibs;
    for (int k = 0; k < kRiders; ++k)
        bibs << wb.sheets[0].cells.value(QStringLiteral("B%1").arg(4 + 2 * k));
    QCOMPARE(bibs.size(), kRiders);
    QVERIFY(!bibs.contains(QString()));
}

QTEST_MAIN(TestResultWorkbook)
#include "tst_results_workbook.moc"

void TestResultWorkbook::transferFolderGoesWhenNoProgramOpensIt()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    resultfixture::Meeting m(resultfixture::writeMeeting(env));
    // The system's temporary folder, where the transfer makes a folder of its own.
    const QString temp = env.file("tmp");
    const testsupport::TempFolderAt tempFolder(temp);
    QCOMPARE(QDir::tempPath(), temp);
    Recorder rec;
    WorkbookHooks hooks = rec.hooks(env);
    hooks.transferFolder.clear();

    // Opened: the folder stays for the spreadsheet program.
    const QString written = ResultExcelMake(m.source(), QString(), hooks);
    QVERIFY(written.startsWith(temp + QStringLiteral("/Pk98Result-")));
    QVERIFY(QFile::exists(written));
    QCOMPARE(testsupport::entriesIn(temp).size(), 1);
    QVERIFY(QDir(QFileInfo(written).absolutePath()).removeRecursively());

    // No program opens it: the operator is told and nothing is left behind.
    rec.openResult = false;
    QCOMPARE(ResultExcelMake(m.source(), QString(), hooks), QString());
    QCOMPARE(rec.opened.size(), 2);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(testsupport::entriesIn(temp), QStringList());
}
