// The postal lookup's logic without widgets: numerals, text forms, the dictionary cursor and
// checks, and the four searches on small dictionaries built in code.
#include "DicFixture.h"
#include "controls/adrola/Numerals.h"
#include "controls/adrola/PostDic.h"
#include "controls/adrola/PostSearch.h"
#include "platform/TextForms.h"

#include <QtTest>

using namespace adrola;
using adrolatest::DicFolderFixture;
using adrolatest::DicRow;

namespace {

// Runs a search and collects the listed rows.
struct SearchRun
{
    SearchOutcome outcome;
    QList<PostRow> rows;
};

// Each call opens its own database on the file, so no cursor state passes from one search to the
// next. A DicError from opening or searching is not caught here but goes on to the test, which
// either expects it or turns it into a failure.
SearchRun search(const QString &file, SearchMode mode, const QString &text, bool notCompany = false,
                 bool limit = false, const QString &addressBox = QString())
{
    SearchRun run;
    DicDatabase db(file);
    // Declared after db, so it is destroyed first: a table is built on the open database and must
    // not outlive it. It starts out empty and is handed to runSearch together with db.
    std::unique_ptr<PostZipTable> table;
    SearchInput in;
    in.mode = mode;
    in.text = text;
    in.limit = limit;
    in.notCompany = notCompany;
    in.addressBoxText = addressBox;
    // Rows are numbered from 1, so the first must arrive as 1 while the list is still empty. The
    // lambda holds a reference to run and therefore may only be called while this function is
    // running. A wrong number is logged, and the row is kept all the same.
    in.sink = [&run](int row, const PostRow &r) {
        if (row != run.rows.size() + 1)
            qWarning("rows out of order");
        run.rows << r;
    };
    run.outcome = runSearch(db, table, in);
    return run;
}

// Gives the codes in the order the rows were listed, duplicates included. These are the bare seven
// digits as stored, unlike outcome.result.postNo, which carries a hyphen.
QStringList postNos(const SearchRun &run)
{
    QStringList out;
    for (const PostRow &r : run.rows)
        out << r.postNo;
    return out;
}

// Prefecture and city are the same in all these rows, so tests that use them tell rows apart by
// code, district and company alone. Leaving out company passes a null string.
DicRow plainRow(const QString &postNo, const QString &banti, const QString &banti2 = {},
                const QString &company = {})
{
    return {postNo, QStringLiteral("北海道"), QStringLiteral("札幌市北区"), banti, banti2, 3,
            company};
}

// n rows whose districts begin with "テスト", postal codes from 1000000 on.
QList<DicRow> manyRows(int n)
{
    // Row 0 is 1000000 with テスト１００００, row 1 is 1000001 with テスト１０００１. Starting the district number
    // at 10000 keeps it five digits wide, so that text order and number order agree for the few
    // thousand rows used here.
    QList<DicRow> rows;
    for (int i = 0; i < n; ++i)
        rows << plainRow(QStringLiteral("1%1").arg(i, 6, 10, QLatin1Char('0')),
                         QStringLiteral("テスト") + platform::wideForm(QString::number(10000 + i)));
    // One extra row that matches neither テスト nor a code beginning with 1. It sorts after the
    // others by code and by district, so a search has to stop at it and not merely at the end of
    // the table.
    rows << plainRow(QStringLiteral("9990000"), QStringLiteral("ヨソ"));
    return rows;
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot whose name ends in _data fills the
// table for the slot of the same name, which then runs once for each row and reads it with QFETCH;
// column names and types must agree between the two.
class TestAdrolaLogic : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test, so the settings are redirected before
    // settingRoundTrip removes and writes them.
    void initTestCase() { adrolatest::isolateUserSettings(); }
    void numberToKanji_data();
    void numberToKanji();
    void kanjiToNumber_data();
    void kanjiToNumber();
    void textForms();
    void matchersRewriteNumerals();
    void numeralRunsTooLongAreMatchedAsText();
    void usableDictionaryTest_data();
    void usableDictionaryTest();
    void cursorSeeksAndMoves();
    void companyRows();
    void postalSearchListsOnlyCodesBeginningWithTheDigits();
    void rowLimit_data();
    void rowLimit();
    void patternCharactersFindOnlyThemselves_data();
    void patternCharactersFindOnlyThemselves();
    void addressSearchChoosesIndex_data();
    void addressSearchChoosesIndex();
    void addressSearchLeavesOutBusinessRows();
    void sampleDictionaryNumerals_data();
    void sampleDictionaryNumerals();
    void walkStopsAfterElevenMissesInARow();
    void limitCountsTwoAndListsNothing();
    void postalSearchTail();
    void dictionaryFaultsAreErrors();
    void settingRoundTrip();
};

// The accepted range is 1 to 99999; zero, negative numbers and 100000 give an empty string. A
// leading one is left out before ten, hundred and thousand, as in 15 to 十五 and 110 to 百十, but is
// written before 万, so 10000 becomes 一万.
void TestAdrolaLogic::numberToKanji_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("kanji");
    const struct
    {
        int n;
        const char16_t *k;
    } rows[] = {{0, u""},
                {-5, u""},
                {100000, u""},
                {7, u"七"},
                {10, u"十"},
                {15, u"十五"},
                {40, u"四十"},
                {58, u"五十八"},
                {100, u"百"},
                {110, u"百十"},
                {305, u"三百五"},
                {1000, u"千"},
                {2005, u"二千五"},
                {10000, u"一万"},
                {12345, u"一万二千三百四十五"},
                {99999, u"九万九千九百九十九"}};
    for (const auto &r : rows)
        QTest::addRow("%d", r.n) << r.n << QString::fromUtf16(r.k);
}

void TestAdrolaLogic::numberToKanji()
{
    QFETCH(int, number);
    QFETCH(QString, kanji);
    QCOMPARE(NumberToKanji(number), kanji);
}

// Two notations are read: with multipliers, where 千二 is 1000 + 2 = 1002, and digit by digit, where
// 二三 is 23. Each run is replaced on its own by half-width digits. When a text mixes both
// notations, as 二十三 and 四五 do, the whole text comes back unchanged. 〇 alone does not count as a
// numeral.
void TestAdrolaLogic::kanjiToNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("number");
    const struct
    {
        const char *name;
        const char16_t *text, *result;
    } rows[] = {
        {"empty", u"", u""},
        {"digit", u"三丁目", u"3丁目"},
        {"multipliers", u"二十三", u"23"},
        {"positional", u"二三", u"23"},
        {"ten", u"十", u"10"},
        {"hundred twenty", u"百二十", u"120"},
        {"thousand two", u"千二", u"1002"},
        {"fifty thousand", u"五万", u"50000"},
        {"big", u"一万二千三百四十五", u"12345"},
        {"two runs", u"西三条十二丁目", u"西3条12丁目"},
        {"mixed notations", u"二十三の四五", u"二十三の四五"},
        {"no numeral", u"〇丁目", u"〇丁目"},
        // Runs the reader cannot hold are matched as the text they are.
        {"six positional digits", u"一二三四五六", u"一二三四五六"},
        {"digit before the digit of man", u"一二万", u"一二万"},
    };
    for (const auto &r : rows)
        QTest::newRow(r.name) << QString::fromUtf16(r.text) << QString::fromUtf16(r.result);
}

void TestAdrolaLogic::kanjiToNumber()
{
    QFETCH(QString, text);
    QFETCH(QString, number);
    QCOMPARE(KanjiToNumber(text), number);
}

// Narrowing splits a voiced kana into base and mark, so the eight full-width characters here
// become eleven half-width ones, and widening joins them again. Positions and lengths therefore
// cannot be carried over from one form to the other.
void TestAdrolaLogic::textForms()
{
    QCOMPARE(platform::narrowForm(QStringLiteral("ＩＡ　１ガパヴ－")),
             QStringLiteral("IA 1ｶﾞﾊﾟｳﾞ-"));
    QCOMPARE(platform::wideForm(QStringLiteral("IA 1ｶﾞﾊﾟｳﾞ-")), QStringLiteral("ＩＡ　１ガパヴ－"));
    // Kanji pass through both kana conversions untouched, and ヴ has a hiragana counterpart.
    QCOMPARE(platform::hiraganaForm(QStringLiteral("トウキョウト東京ヴ")),
             QStringLiteral("とうきょうと東京ゔ"));
    QCOMPARE(platform::katakanaForm(QStringLiteral("とうきょう東京")),
             QStringLiteral("トウキョウ東京"));
    // The form that address searches compare: outer blanks are dropped, an inner blank and digits
    // become full-width, and katakana becomes hiragana.
    QCOMPARE(addressSearchText(QStringLiteral("  サッポロ 1 ")), QStringLiteral("さっぽろ　１"));
}

void TestAdrolaLogic::matchersRewriteNumerals()
{
    // A typed kanji numeral against a stored full-width digit.
    DicFolderFixture dic;
    QVERIFY(dic.write({plainRow("0010301", "３丁目"), plainRow("0010302", "４丁目")}));
    const SearchRun run = search(dic.file(), SearchMode::Address, QStringLiteral("三丁目"));
    QCOMPARE(run.outcome.hitCount, 1);
    // The result carries the district as stored, and outcome.text below shows the typed text after
    // its numeral was rewritten: 三丁目 has become ３丁目.
    QCOMPARE(run.outcome.result.bantiName, QStringLiteral("３丁目"));
    QCOMPARE(run.outcome.result.modAddress, QString());
    QCOMPARE(run.outcome.text, QStringLiteral("３丁目"));

    // A typed digit after a whole key goes into the tail.
    NumeralMatch m{QStringLiteral("三丁目5"), QStringLiteral("三丁目５"), {}};
    // The match begins with one text in two widths. The key is three characters long, so the
    // fourth, the digit 5, moves to the tail and stays half-width there.
    AlignTypedNumerals(m, QStringLiteral("三丁目"));
    QCOMPARE(m.search, QStringLiteral("三丁目"));
    QCOMPARE(m.tail, QStringLiteral("5"));

    // Digits inside the key's length are written as kanji; 05 gives 五.
    NumeralMatch z{QStringLiteral("05丁目1"), QStringLiteral("０５丁目１"), {}};
    // Length is counted after the rewriting: 05 shrinks to the single character 五, which makes 五丁目
    // fill the three characters of the key, and the 1 behind it is left for the tail.
    AlignTypedNumerals(z, QStringLiteral("五丁目"));
    QCOMPARE(z.search, QStringLiteral("五丁目"));
    QCOMPARE(z.tail, QStringLiteral("1"));
}

void TestAdrolaLogic::numeralRunsTooLongAreMatchedAsText()
{
    DicFolderFixture dic;
    QVERIFY(dic.write({plainRow("0010301", "３丁目"), plainRow("0010302", "Ａ丁目")}));
    // Six kanji digits against a stored digit, and an Arabic run beyond 32 bits inside a key:
    // both searches end normally with nothing found.
    for (const QString &typed :
         {QStringLiteral("一二三四五六丁目"), QStringLiteral("99999999999A丁目")}) {
        // Declared outside the try block so that the hit count can still be checked after it.
        SearchRun run;
        // An exception that left the test function would end the whole run; caught here, it
        // becomes a failure that names the typed text.
        try {
            run = search(dic.file(), SearchMode::Address, typed);
        } catch (const DicError &e) {
            QFAIL(qPrintable(typed + QStringLiteral(": ") + QString::fromStdString(e.what())));
        }
        QCOMPARE(run.outcome.hitCount, 0);
    }
    // Eleven nines are far above 4294967295, the largest unsigned 32-bit value. The run cannot be
    // converted, so no part of it may end up in the tail.
    NumeralMatch m{
        QStringLiteral("99999999999A丁目"), QStringLiteral("９９９９９９９９９９９Ａ丁目"), {}};
    AlignTypedNumerals(m, QStringLiteral("Ａ丁目"));
    QCOMPARE(m.tail, QString());
}

// A dictionary is usable when PostZip has exactly the ten expected columns. Their order does not
// matter and full-width letters count as their half-width forms, but letter case must agree.
void TestAdrolaLogic::usableDictionaryTest_data()
{
    QTest::addColumn<QString>("createTable");
    QTest::addColumn<bool>("usable");
    // The accepted table, from which most other cases are made by one replacement. QString(ten)
    // takes a copy first, because replace changes the string it is called on.
    const QString ten = QStringLiteral(
        "CREATE TABLE PostZip (ID INTEGER PRIMARY KEY, PostNo TEXT, Address TEXT, CityBanti TEXT, "
        "KenName TEXT, CityName TEXT, BantiName TEXT, BantiName2 TEXT, CityLeng INTEGER, "
        "ComPanyName TEXT)");
    QTest::newRow("ten fields") << ten << true;
    QTest::newRow("other order")
        << QStringLiteral("CREATE TABLE PostZip (ComPanyName TEXT, ID INTEGER PRIMARY KEY, PostNo "
                          "TEXT, Address TEXT, CityBanti TEXT, KenName TEXT, CityName TEXT, "
                          "BantiName TEXT, BantiName2 TEXT, CityLeng INTEGER)")
        << true;
    QTest::newRow("full-width name")
        << QString(ten).replace(QStringLiteral("PostNo TEXT"), QStringLiteral("ＰｏｓｔＮｏ TEXT"))
        << true;
    QTest::newRow("nine fields") << QString(ten).replace(QStringLiteral(", ComPanyName TEXT"),
                                                         QString())
                                 << false;
    // All ten expected columns are present here; the extra one alone makes the table unusable.
    QTest::newRow("eleven fields")
        << QString(ten).replace(QStringLiteral("ComPanyName TEXT"),
                                QStringLiteral("ComPanyName TEXT, Extra TEXT"))
        << false;
    QTest::newRow("letter case") << QString(ten).replace(QStringLiteral("KenName TEXT"),
                                                         QStringLiteral("kenName TEXT"))
                                 << false;
    // The number of columns is still ten and Name2 is contained in BantiName2, so the table is
    // turned down only if whole names are compared.
    QTest::newRow("part of a name")
        << QString(ten).replace(QStringLiteral("BantiName2 TEXT"), QStringLiteral("Name2 TEXT"))
        << false;
}

void TestAdrolaLogic::usableDictionaryTest()
{
    QFETCH(QString, createTable);
    QFETCH(bool, usable);
    DicFolderFixture dic;
    adrolatest::DicShape shape;
    shape.createTable = createTable;
    // The dictionary has neither rows nor indexes, so the answer rests on the table's columns. A
    // missing index shows up later, as a DicError when a search needs it.
    shape.indexes.clear();
    QVERIFY(dic.write({}, shape));
    QCOMPARE(isUsableDictionary(dic.file()), usable);
}

void TestAdrolaLogic::cursorSeeksAndMoves()
{
    DicFolderFixture dic;
    // Written out of order on purpose. By idxPostNo the cursor meets イ (001), ロ and ハ (both 002),
    // then シ (003).
    QVERIFY(dic.write({plainRow("0030000", "シ"), plainRow("0010000", "イ"),
                       plainRow("0020000", "ロ"), plainRow("0020000", "ハ")}));
    DicDatabase db(dic.file());
    PostZipTable t(db);
    t.setIndex(QStringLiteral("idxPostNo"));
    // Part of a code is enough: 002 lands on the first record whose code begins with it.
    QVERIFY(t.seek(QStringLiteral("002")));
    QCOMPARE(t.text("BantiName"), QStringLiteral("ロ")); // equal keys in the order written
    t.moveNext();
    // Field names are looked up without regard to letter case, unlike the column check in
    // isUsableDictionary.
    QCOMPARE(t.text("banTiname"), QStringLiteral("ハ"));
    // With true as second argument the seek goes past all records equal to the key, so both
    // 0020000 rows are skipped and 0030000 is current.
    QVERIFY(t.seek(QStringLiteral("0020000"), true));
    QCOMPARE(t.text("PostNo"), QStringLiteral("0030000"));
    // Moving on from the last record leaves the cursor at the end with no record, and reading a
    // field there throws. Callers have to test eof or hasRecord before they call text.
    t.moveNext();
    QVERIFY(t.eof());
    QVERIFY(!t.hasRecord());
    QVERIFY_THROWS_EXCEPTION(DicError, t.text("PostNo"));
    // The end is not final: moveLast makes the last record current again.
    t.moveLast();
    QCOMPARE(t.text("PostNo"), QStringLiteral("0030000"));
    t.moveNext();
    QVERIFY(t.eof());
    // A seek that finds nothing also drops the current record, so its return value must be checked
    // before a field is read.
    QVERIFY(!t.seek(QStringLiteral("9")));
    QVERIFY(!t.hasRecord());
}

// Neither a company left out nor an empty string makes a business row; one row with a real name is
// enough for the whole dictionary to count as having them.
void TestAdrolaLogic::companyRows()
{
    DicFolderFixture plain, business;
    QVERIFY(plain.write({plainRow("0010000", "イ"), plainRow("0010001", "ロ", {}, QString(""))}));
    QVERIFY(business.write({plainRow("0010000", "イ"), plainRow("0010001", "ロ", {}, "会社")}));
    QVERIFY(!hasCompanyRows(DicDatabase(plain.file())));
    QVERIFY(hasCompanyRows(DicDatabase(business.file())));
}

void TestAdrolaLogic::postalSearchListsOnlyCodesBeginningWithTheDigits()
{
    DicFolderFixture dic;
    QVERIFY(dic.write({plainRow("0010000", "イ"), plainRow("0010010", "ロ"),
                       plainRow("0020001", "ハ"), plainRow("0030000", "ニ")}));
    const SearchRun run = search(dic.file(), SearchMode::PostNo, QStringLiteral("001"));
    QCOMPARE(postNos(run), (QStringList{"0010000", "0010010"}));
    QCOMPARE(run.outcome.hitCount, 2);
    // The result holds the first listed row, with a hyphen put in after the third digit.
    QCOMPARE(run.outcome.result.postNo, QStringLiteral("001-0000"));
    // The hyphen of a typed code is dropped.
    QCOMPARE(postNos(search(dic.file(), SearchMode::PostNo, QStringLiteral("002-0"))),
             QStringList{"0020001"});
    QCOMPARE(search(dic.file(), SearchMode::PostNo, QStringLiteral("004")).outcome.hitCount, 0);
}

// At most 2000 rows are listed, and overLimit is set only when a further match exists: 2000
// matches are not over the limit, 2001 are. The cases on either side of that border guard against
// an error by one.
void TestAdrolaLogic::rowLimit_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("matches");
    QTest::addColumn<int>("hitCount");
    QTest::addColumn<int>("listed");
    QTest::addColumn<bool>("overLimit");
    const int address = int(SearchMode::Address), post = int(SearchMode::PostNo),
              contains = int(SearchMode::Contains);
    QTest::newRow("address 2000") << address << "テスト" << 2000 << 2000 << 2000 << false;
    QTest::newRow("address 2001") << address << "テスト" << 2001 << 2000 << 2000 << true;
    QTest::newRow("postal 2000") << post << "1" << 2000 << 2000 << 2000 << false;
    QTest::newRow("postal 2001") << post << "1" << 2001 << 2000 << 2000 << true;
    // In this mode hitCount is not the number of rows found: one match gives 2 and 2000 give 2001.
    // With 2001 matches it stays at 2001 while 2000 rows are listed. Code that reads hitCount has
    // to take the mode into account.
    QTest::newRow("contains 1") << contains << "テスト" << 1 << 2 << 1 << false;
    QTest::newRow("contains 2000") << contains << "テスト" << 2000 << 2001 << 2000 << false;
    QTest::newRow("contains 2001") << contains << "テスト" << 2001 << 2001 << 2000 << true;
}

void TestAdrolaLogic::rowLimit()
{
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(int, matches);
    QFETCH(int, hitCount);
    QFETCH(int, listed);
    QFETCH(bool, overLimit);
    DicFolderFixture dic;
    QVERIFY(dic.write(manyRows(matches)));
    const SearchRun run = search(dic.file(), SearchMode(mode), text);
    QCOMPARE(run.outcome.hitCount, hitCount);
    QCOMPARE(run.rows.size(), listed);
    QCOMPARE(run.outcome.overLimit, overLimit);
    // One more than the number of the last row passed to the sink, in all three modes tested.
    QCOMPARE(run.outcome.gridRows, listed + 1);
}

void TestAdrolaLogic::patternCharactersFindOnlyThemselves_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    const int contains = int(SearchMode::Contains), company = int(SearchMode::Company);
    const struct
    {
        const char *c;
        const char *post;
    } signs[] = {{"'", "0010001"}, {"*", "0010002"}, {"?", "0010003"},
                 {"%", "0010004"}, {"_", "0010005"}, {"\\", "0010006"}};
    // The expected code follows from the sign's place in the list: % is fourth, so it belongs to
    // 0010004. The test function builds its rows from a second list, which must keep the same
    // order.
    for (const auto &s : signs) {
        QTest::addRow("contains %s", s.c)
            << contains << QStringLiteral("ア%1イ").arg(s.c) << QStringList{s.post};
        QTest::addRow("company %s", s.c)
            << company << QString::fromLatin1(s.c) << QStringList{s.post};
        QTest::addRow("alone %s", s.c)
            << contains << QString::fromLatin1(s.c) << QStringList{s.post};
    }
    // If the quote closed the string in the SQL statement, the condition after it would hold for
    // every row. Taken as plain text it occurs in none, so the list must be empty.
    QTest::newRow("quote in sql text")
        << contains << QStringLiteral("' OR '1'='1") << QStringList{};
}

void TestAdrolaLogic::patternCharactersFindOnlyThemselves()
{
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    DicFolderFixture dic;
    QList<DicRow> rows;
    const char *signs[] = {"'", "*", "?", "%", "_", "\\"};
    for (int i = 0; i < 6; ++i)
        rows << plainRow(QStringLiteral("001000%1").arg(i + 1), QStringLiteral("マチ"),
                         QStringLiteral(" (ア%1イ)").arg(QLatin1String(signs[i])),
                         QStringLiteral("社%1名").arg(QLatin1String(signs[i])));
    // The decoy: it has X where the other rows have a sign. A sign that acted as a wildcard would
    // find this row as well, and the comparison with a single code would fail.
    rows << plainRow("0010009", "マチ", " (アXイ)", "社X名");
    QVERIFY(dic.write(rows));
    const SearchRun run = search(dic.file(), SearchMode(mode), text);
    QCOMPARE(postNos(run), found);
}

void TestAdrolaLogic::addressSearchChoosesIndex_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QString>("tail");
    // Begins with a prefecture: the whole address index; the rest of the typed text stays over.
    QTest::newRow("prefecture") << QStringLiteral("東京都千代田区丸の内1-2-3")
                                << QStringList{"1000005"} << QStringLiteral("1-2-3");
    // Begins with a city whose first three characters must match.
    QTest::newRow("city") << QStringLiteral("札幌市中央区大通西") << QStringList{"0600042"}
                          << QString();
    // The city matches and has rows, as the case before shows, but the kana behind it matches no
    // district. The search must not fall back on the city alone, and nothing is left over as a
    // tail.
    QTest::newRow("city in kana") << QStringLiteral("札幌市中央区ミナミ") << QStringList{}
                                  << QString();
    // Anything else: the district index.
    QTest::newRow("district") << QStringLiteral("大手町") << QStringList{"1000004"} << QString();
    QTest::newRow("district with numeral")
        << QStringLiteral("南三条西") << QStringList{"0640803"} << QString();
    QTest::newRow("blanks around")
        << QStringLiteral("  丸の内 ") << QStringList{"1000005"} << QString();
    // The quote is neither dropped nor allowed to break the query, and the text is not cut back to
    // 丸の, which would find 1000005.
    QTest::newRow("quote") << QStringLiteral("丸の'内") << QStringList{} << QString();
}

void TestAdrolaLogic::addressSearchChoosesIndex()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    QFETCH(QString, tail);
    DicFolderFixture dic;
    QVERIFY(dic.write(adrolatest::smallDictionary()));
    const SearchRun run = search(dic.file(), SearchMode::Address, typed);
    QCOMPARE(postNos(run), found);
    QCOMPARE(run.outcome.result.modAddress, tail);
    // When nothing is found, the empty tail is all that is asked of the result.
    if (!found.isEmpty()) {
        // The entry card builds its address from city, district and tail.
        const ResultValues &r = run.outcome.result;
        QCOMPARE(r.postNo, formatPostNo(found.first()));
        QVERIFY(!r.kenName.isEmpty() && !r.cityName.isEmpty() && !r.bantiName.isEmpty());
    }
}

void TestAdrolaLogic::sampleDictionaryNumerals_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    // Kanji numerals typed where the dictionary writes digits are read as digits.
    QTest::newRow("kanji typed, digits stored")
        << QStringLiteral("帯広市西二条南") << QStringList{"0800012"};
    QTest::newRow("kanji as stored") << QStringLiteral("旭川市三条通") << QStringList{"0700033"};
    QTest::newRow("digits as stored") << QStringLiteral("帯広市西３条南") << QStringList{"0800013"};
    // Digits typed where the dictionary writes kanji numerals are not read as kanji.
    QTest::newRow("digits typed, kanji stored") << QStringLiteral("旭川市3条通") << QStringList{};
    QTest::newRow("digits typed, kanji stored, Sapporo")
        << QStringLiteral("札幌市中央区南12条西") << QStringList{};
    QTest::newRow("digits typed, kanji stored, district")
        << QStringLiteral("北1条西5丁目") << QStringList{};
}

// What README says of numerals in the address search, on the dictionary shipped in samples/.
void TestAdrolaLogic::sampleDictionaryNumerals()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    // The test needs TRIAL_SOURCE_DIR in the environment. Without it the path starts at /samples
    // and the check below fails, showing the path it tried.
    const QString shipped =
        qEnvironmentVariable("TRIAL_SOURCE_DIR") + QStringLiteral("/samples/PostZip1.Dic");
    QVERIFY2(QFile::exists(shipped), qPrintable(shipped));
    DicFolderFixture dic;
    // The search runs on a copy, which leaves the shipped file alone. QFile::copy does not
    // overwrite, so nothing may have been written to the fixture before this.
    QVERIFY(QFile::copy(shipped, dic.file()));
    const SearchRun run = search(dic.file(), SearchMode::Address, typed);
    QCOMPARE(postNos(run), found);
}

void TestAdrolaLogic::addressSearchLeavesOutBusinessRows()
{
    DicFolderFixture dic;
    QVERIFY(dic.write(adrolatest::smallDictionary()));
    const SearchRun all = search(dic.file(), SearchMode::Address, QStringLiteral("千代田"));
    QCOMPARE(postNos(all), (QStringList{"1000001", "1008111"}));
    QCOMPARE(all.rows.at(1).companyName, QStringLiteral("宮内庁"));
    // The same text as before, now with business rows left out: 1008111 disappears and the address
    // row stays.
    const SearchRun plain =
        search(dic.file(), SearchMode::Address, QStringLiteral("千代田"), /*notCompany*/ true);
    QCOMPARE(postNos(plain), QStringList{"1000001"});

    // A search text that only finds business rows loses characters into the tail until it
    // lands on an address row.
    DicFolderFixture only;
    // 千代田 and 千代 both lead only to the business row 1008111, which is skipped. Cut down to 千, the
    // text reaches 1000002, and the two characters removed, 代田, become the tail.
    QVERIFY(only.write({plainRow("1008111", "千代田", {}, "宮内庁"), plainRow("1000002", "千")}));
    const SearchRun cut = search(only.file(), SearchMode::Address, QStringLiteral("千代田"), true);
    QCOMPARE(postNos(cut), QStringList{"1000002"});
    QCOMPARE(cut.outcome.result.modAddress, QStringLiteral("代田"));
}

// Hiragana and katakana count as equal in the comparison but lie apart in the index, which orders
// them by character code. The search therefore has to walk on past rows that do not match, and the
// number of misses in a row decides when it gives up.
void TestAdrolaLogic::walkStopsAfterElevenMissesInARow()
{
    // Matching districts lie in three runs of the index, six non-matching ones between them.
    QList<DicRow> rows{plainRow("0010001", "てすと１")};
    for (int i = 1; i <= 6; ++i)
        rows << plainRow(QStringLiteral("002000%1").arg(i), QStringLiteral("てすな%1").arg(i));
    // A hit sets the count of misses back to zero. There are twelve misses in all, more than the
    // eleven that end a walk, yet no more than six in a row, so all three matches are found.
    rows << plainRow("0010002", "てすト１");
    for (int i = 1; i <= 6; ++i)
        rows << plainRow(QStringLiteral("003000%1").arg(i), QStringLiteral("てすヌ%1").arg(i));
    rows << plainRow("0010003", "てスと１");
    DicFolderFixture dic;
    QVERIFY(dic.write(rows));
    QCOMPARE(postNos(search(dic.file(), SearchMode::Address, QStringLiteral("てすと"))),
             (QStringList{"0010001", "0010002", "0010003"}));

    // Eleven misses in a row end the walk.
    QList<DicRow> far{plainRow("0010001", "てすと１")};
    // Steps of two from ア give eleven different kana, イ for 1 up to ジ for 11. All these districts
    // sort after てすと and before てすト, so the misses stand together.
    for (int i = 1; i <= 11; ++i)
        far << plainRow(QStringLiteral("002%1").arg(i, 4, 10, QLatin1Char('0')),
                        QStringLiteral("てすな%1").arg(QChar(u'ア' + 2 * i)));
    // This row matches too, but it lies behind the eleventh miss and is not reached.
    far << plainRow("0010002", "てすト１");
    DicFolderFixture dic2;
    QVERIFY(dic2.write(far));
    QCOMPARE(postNos(search(dic2.file(), SearchMode::Address, QStringLiteral("てすと"))),
             QStringList{"0010001"});
}

void TestAdrolaLogic::limitCountsTwoAndListsNothing()
{
    DicFolderFixture dic;
    // Three rows match, but with the limit on counting stops at 2, so a count of 2 means two or
    // more. Nothing goes to the sink, yet the result is still filled from the first match, and
    // gridRows follows the count: 2 + 1 = 3.
    QVERIFY(dic.write(manyRows(3)));
    for (SearchMode mode : {SearchMode::Address, SearchMode::PostNo}) {
        const SearchRun run =
            search(dic.file(), mode,
                   mode == SearchMode::Address ? QStringLiteral("テスト") : QStringLiteral("100"),
                   false, /*limit*/ true);
        QCOMPARE(run.outcome.hitCount, 2);
        QCOMPARE(run.rows.size(), 0);
        QCOMPARE(run.outcome.gridRows, 3);
        QCOMPARE(run.outcome.result.postNo, QStringLiteral("100-0000"));
    }
}

void TestAdrolaLogic::postalSearchTail()
{
    DicFolderFixture dic;
    QVERIFY(dic.write(adrolatest::smallDictionary()));
    // The address box already holds city and district of the row found. 千代田区丸の内 is taken off its
    // front, and the remaining 2-1 becomes the tail.
    const SearchRun run = search(dic.file(), SearchMode::PostNo, QStringLiteral("1000005"), false,
                                 false, QStringLiteral("千代田区丸の内2-1"));
    QCOMPARE(run.outcome.result.bantiName, QStringLiteral("丸の内"));
    QCOMPARE(run.outcome.result.modAddress, QStringLiteral("2-1"));
    // The box names a different city, so nothing can be taken off. The tail stays empty instead of
    // receiving the whole text.
    const SearchRun none = search(dic.file(), SearchMode::PostNo, QStringLiteral("1000005"), false,
                                  false, QStringLiteral("大阪市"));
    QCOMPARE(none.outcome.result.modAddress, QString());
}

void TestAdrolaLogic::dictionaryFaultsAreErrors()
{
    // A missing index, a missing required value, a file that is no database.
    DicFolderFixture noIndex;
    adrolatest::DicShape shape;
    // Takes away an index that the postal search needs. The file itself can still be written and
    // opened; the fault appears when the search runs.
    shape.indexes.removeAt(0);
    QVERIFY(noIndex.write(adrolatest::smallDictionary(), shape));
    QVERIFY_THROWS_EXCEPTION(DicError,
                             search(noIndex.file(), SearchMode::PostNo, QStringLiteral("100")));

    DicFolderFixture noValue;
    QVERIFY(noValue.write({{QStringLiteral("1000001"),
                            QStringLiteral("東京都"),
                            QString(),
                            QStringLiteral("千代田"),
                            {},
                            0,
                            {}}}));
    {
        // The handle lives in a block of its own because removeDatabase must not be called while a
        // QSqlDatabase for that connection still exists.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "nulls");
        db.setDatabaseName(noValue.file());
        QVERIFY(db.open());
        // Sets a true NULL in the file, so the case does not depend on how the fixture stores a
        // null string.
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("UPDATE PostZip SET CityName = NULL")));
        db.close();
    }
    QSqlDatabase::removeDatabase("nulls");
    QVERIFY_THROWS_EXCEPTION(DicError,
                             search(noValue.file(), SearchMode::PostNo, QStringLiteral("100")));

    QTemporaryDir dir;
    QFile junk(dir.filePath("PostZip1.Dic"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    QVERIFY(junk.write(QByteArray(4096, 'x')) == 4096);
    junk.close();
    // SQLite does not look at a file's content until the first access, so opening junk would seem
    // to succeed. The constructor has to throw already, before any table is used.
    QVERIFY_THROWS_EXCEPTION(DicError, DicDatabase(junk.fileName()));
    // The same file gives a plain false here, so a caller can test any path without catching
    // DicError.
    QVERIFY(!isUsableDictionary(junk.fileName()));

    // The dictionary is only read: the file is unchanged after searches.
    DicFolderFixture dic;
    QVERIFY(dic.write(adrolatest::smallDictionary()));
    QFile before(dic.file());
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    // Closed before the searches, so that the test itself holds no handle on the file while they
    // open it. The second read uses a new QFile and compares the full content.
    before.close();
    search(dic.file(), SearchMode::Address, QStringLiteral("東京都千代田区"));
    search(dic.file(), SearchMode::Contains, QStringLiteral("千代田"));
    QFile after(dic.file());
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), bytes);
}

void TestAdrolaLogic::settingRoundTrip()
{
    const QString config = adrolatest::isolateUserSettings();
    // Starts from a known state. A section that does not exist reads as an empty string and is no
    // error.
    DicSetting::removeSection();
    QCOMPARE(DicSetting::read(), QString());
    DicSetting::save(QStringLiteral("/srv/dic"));
    QCOMPARE(DicSetting::read(), QStringLiteral("/srv/dic"));
    // Shows that save wrote into the isolated folder and not into the user's own settings.
    QVERIFY(QFile::exists(config + QStringLiteral("/VevEzudIvi1Zuz.conf")));
    DicSetting::removeSection();
    QCOMPARE(DicSetting::read(), QString());
}

// The class with Q_OBJECT is defined in a .cpp file, so the code moc generates for it has to be
// included below, after the class definition; without that include the program does not link.
QTEST_MAIN(TestAdrolaLogic)
#include "tst_adrola_logic.moc"
