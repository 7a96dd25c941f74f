// The shared text rules: the number readings (each variant with its own table), blank trimming
// and the age in whole years.
#include "platform/AgeInYears.h"
#include "platform/NumberText.h"
#include "platform/QtText.h"

#include <QtTest>
#include <cmath>

using namespace platform;
using numtext::Blanks;

// Checks the number readers, the blank trimming and the age calculation against tables of inputs
// and expected results. Qt Test first calls a slot's _data partner to fill a table, then runs the
// slot once per row, where QFETCH takes the values out by column name. Rows share no state, so a
// new case is normally just a new row. The set of characters that counts as blank is a column in
// several tables, and this declaration lets Qt Test store that type.
Q_DECLARE_METATYPE(Blanks)

class TestTextRules : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test finds a _data slot through the meta-object by its exact name, so both halves of a
    // pair must stay in this section and be renamed together.
    void leadingInteger_data();
    void leadingInteger();
    void leadingIntegerOfBytesReadsAsText();
    void leadingDecimal_data();
    void leadingDecimal();
    void leadingDecimalKeepsTheSignOfZero();
    void numberIgnoringBlanks_data();
    void numberIgnoringBlanks();
    void integerIgnoringBlanks_data();
    void integerIgnoringBlanks();
    void trimming_data();
    void trimming();
    void ageInYears_data();
    void ageInYears();
};

// Each value must have exactly its column's type, since Qt Test aborts on a mismatch. That is why
// the numbers carry LL: a plain 26 would be an int, not a qlonglong.
void TestTextRules::leadingInteger_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Blanks>("blanks");
    QTest::addColumn<qlonglong>("limit");
    QTest::addColumn<qlonglong>("value");
    // This means no limit chosen by the caller, not an unlimited reading: the last row shows where
    // the default stops.
    const qlonglong none = numtext::kIntegerLimit;
    QTest::newRow("plain") << "26" << Blanks::Spaces << none << 26LL;
    QTest::newRow("leading blanks") << "   26z}}" << Blanks::Spaces << none << 26LL;
    QTest::newRow("minus") << "  -3" << Blanks::Spaces << none << -3LL;
    QTest::newRow("plus") << "+7x" << Blanks::Spaces << none << 7LL;
    // Blanks are skipped only before the sign. After it a digit must follow at once, otherwise the
    // result is 0.
    QTest::newRow("blank after sign stops") << "- 3" << Blanks::Spaces << none << 0LL;
    QTest::newRow("blank inside stops") << "1 2" << Blanks::Spaces << none << 1LL;
    QTest::newRow("point stops") << "12.9" << Blanks::Spaces << none << 12LL;
    QTest::newRow("two signs") << "--5" << Blanks::Spaces << none << 0LL;
    QTest::newRow("empty") << "" << Blanks::Spaces << none << 0LL;
    QTest::newRow("letters") << "ﾘﾀｲｱ" << Blanks::Spaces << none << 0LL;
    // Only ASCII digits count. A reader built on QChar::isDigit would accept these full-width ones
    // and break this row.
    QTest::newRow("wide digits") << "１２" << Blanks::Spaces << none << 0LL;
    QTest::newRow("tab not a blank") << "\t12" << Blanks::Spaces << none << 0LL;
    QTest::newRow("tab a blank") << "\t 12" << Blanks::SpacesAndTabs << none << 12LL;
    QTest::newRow("line break a blank") << "\n12" << Blanks::WhiteSpace << none << 12LL;
    // Digits stop being added once the value reaches the limit.
    QTest::newRow("limit 1000") << "123456" << Blanks::Spaces << 1000LL << 1234LL;
    // The limit applies to the size of the number without its sign: 999 is below 1000, so one more
    // digit is taken, and 9999 ends the reading.
    QTest::newRow("limit 1000 negative") << "-999999" << Blanks::Spaces << 1000LL << -9999LL;
    // The limit is tested before a digit is added, so a result can exceed it: 123456789 is still
    // below, the next digit gives 1234567890, and there it stops.
    QTest::newRow("limit just past 10^9")
        << "12345678901234" << Blanks::Spaces << 1000000001LL << 1234567890LL;
    QTest::newRow("era date limit 10^11")
        << "12345678901234" << Blanks::SpacesAndTabs << 100000000000LL << 123456789012LL;
    QTest::newRow("entry card limit 10^12")
        << "12345678901234" << Blanks::SpacesAndTabs << 1000000000000LL << 1234567890123LL;
    // Seventeen nines are below 10^17, so an eighteenth is added. Results thus stay under 10^18,
    // which fits a qlonglong however long the digit run is.
    QTest::newRow("default limit 10^17")
        << "99999999999999999999" << Blanks::Spaces << none << 999999999999999999LL;
}

// Rows with other than ASCII text skip the byte comparison: full-width digits become question
// marks in Latin-1 but several bytes each in UTF-8, so the two encodings differ.
void TestTextRules::leadingInteger()
{
    QFETCH(QString, text);
    QFETCH(Blanks, blanks);
    QFETCH(qlonglong, limit);
    QFETCH(qlonglong, value);
    QCOMPARE(numtext::leadingInteger(utf16View(text), blanks, limit), value);
    // The same text as bytes reads the same where it is ASCII.
    if (text.toLatin1() == text.toUtf8())
        QCOMPARE(numtext::leadingInteger(text.toStdString(), blanks, limit), value);
}

// The literal is split because a hex escape takes every hex digit that follows it; joined, the 12
// would become part of the escape.
void TestTextRules::leadingIntegerOfBytesReadsAsText()
{
    // CP932 bytes: a double-byte character is never read as digits or a sign.
    const std::string bytes = "\x82\x50"
                              "12";
    // The first byte is neither blank, sign nor digit, so reading ends there with 0 and never
    // reaches the 12.
    QCOMPARE(numtext::leadingInteger(bytes, Blanks::SpacesAndTabs), 0LL);
    QCOMPARE(numtext::leadingInteger(std::string_view("\t-42abc"), Blanks::SpacesAndTabs), -42LL);
    // A byte outside ASCII after the number ends it just as a letter does.
    QCOMPARE(numtext::leadingDecimal(std::string_view(" 2.5\xff"), Blanks::Spaces), 2.5);
}

// At least one digit is needed on either side of the point; with none the value is 0. An exponent
// is not read, so 1e5 gives 1, unlike strtod.
void TestTextRules::leadingDecimal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Blanks>("blanks");
    QTest::addColumn<double>("value");
    QTest::newRow("integer") << " 12abc" << Blanks::SpacesAndTabs << 12.0;
    QTest::newRow("decimals") << "-3.5x" << Blanks::SpacesAndTabs << -3.5;
    QTest::newRow("point first") << ".5" << Blanks::SpacesAndTabs << 0.5;
    QTest::newRow("signed point first") << "+.25" << Blanks::SpacesAndTabs << 0.25;
    QTest::newRow("point last") << "3." << Blanks::SpacesAndTabs << 3.0;
    QTest::newRow("point alone") << "." << Blanks::SpacesAndTabs << 0.0;
    QTest::newRow("sign alone") << "-" << Blanks::SpacesAndTabs << 0.0;
    QTest::newRow("second point stops") << "1.2.3" << Blanks::SpacesAndTabs << 1.2;
    QTest::newRow("no exponent") << "1e5" << Blanks::SpacesAndTabs << 1.0;
    QTest::newRow("no letters") << "x12" << Blanks::SpacesAndTabs << 0.0;
    QTest::newRow("tab skipped") << "\t2.25" << Blanks::SpacesAndTabs << 2.25;
    QTest::newRow("tab stops") << "\t2.25" << Blanks::Spaces << 0.0;
    QTest::newRow("half") << "  2.5 km" << Blanks::SpacesAndTabs << 2.5;
}

// Every row is ASCII, so the text and byte readings are compared without a condition.
void TestTextRules::leadingDecimal()
{
    QFETCH(QString, text);
    QFETCH(Blanks, blanks);
    QFETCH(double, value);
    QCOMPARE(numtext::leadingDecimal(utf16View(text), blanks), value);
    QCOMPARE(numtext::leadingDecimal(text.toStdString(), blanks), value);
}

// A separate test is needed because minus zero equals plain zero in a comparison, so the tables
// cannot tell them apart; only signbit can.
void TestTextRules::leadingDecimalKeepsTheSignOfZero()
{
    // "-0" reads as minus zero; no digit at all is plain zero.
    QVERIFY(std::signbit(numtext::leadingDecimal(u"-0", Blanks::Spaces)));
    QVERIFY(std::signbit(numtext::numberIgnoringBlanks(u"- 0", Blanks::WhiteSpace)));
    QVERIFY(!std::signbit(numtext::leadingDecimal(u"-", Blanks::Spaces)));
}

// The first row shows the difference from the leading readers: 12.5 here, where those would stop
// at the blank after the 1.
void TestTextRules::numberIgnoringBlanks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    // Blanks, tabs and line breaks are passed over wherever they stand.
    QTest::newRow("blanks inside") << " 1 2 . 5" << 12.5;
    QTest::newRow("blank after sign") << "- 5" << -5.0;
    QTest::newRow("line breaks and tabs") << "\r\n7\t" << 7.0;
    QTest::newRow("sign after digit stops") << "5-" << 5.0;
    QTest::newRow("two signs") << "+-5" << 0.0;
    // A sign counts only before the first digit or point. Here it ends the reading before any
    // digit was seen, hence 0.
    QTest::newRow("sign after point") << ".-5" << 0.0;
    QTest::newRow("comma stops") << "1,5" << 1.0;
    QTest::newRow("second point stops") << "1.5.5" << 1.5;
    QTest::newRow("letter first") << "x5" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("half") << " 2 .5" << 2.5;
}

void TestTextRules::numberIgnoringBlanks()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(numtext::numberIgnoringBlanks(utf16View(text), Blanks::WhiteSpace), value);
}

void TestTextRules::integerIgnoringBlanks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Blanks>("blanks");
    QTest::addColumn<qlonglong>("value");
    QTest::newRow("blank inside") << "1 0" << Blanks::Spaces << 10LL;
    QTest::newRow("signed") << " - 1 2" << Blanks::Spaces << -12LL;
    // A tab outside the chosen blanks ends the number, giving 1; in the next row it is passed over
    // and the digits join to 12.
    QTest::newRow("tab stops") << "1\t2" << Blanks::Spaces << 1LL;
    QTest::newRow("tab passed over") << "1\t2" << Blanks::SpacesAndTabs << 12LL;
    QTest::newRow("point stops") << "1.5" << Blanks::Spaces << 1LL;
    QTest::newRow("two signs") << "++1" << Blanks::Spaces << 0LL;
    QTest::newRow("wide digit stops") << "1２" << Blanks::Spaces << 1LL;
    // The blank does not restart the count: the digits on both sides form one run, cut after
    // eighteen nines.
    QTest::newRow("long run stops adding")
        << "9 9999999999999999999" << Blanks::Spaces << 999999999999999999LL;
}

void TestTextRules::integerIgnoringBlanks()
{
    QFETCH(QString, text);
    QFETCH(Blanks, blanks);
    QFETCH(qlonglong, value);
    QCOMPARE(numtext::integerIgnoringBlanks(utf16View(text), blanks), value);
}

void TestTextRules::trimming_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("both");
    QTest::addColumn<QString>("trailing");
    QTest::newRow("both ends") << "  a b  "
                               << "a b"
                               << "  a b";
    // Only the final space goes. The tab before it is not a blank here, so it stays and ends the
    // trimming.
    QTest::newRow("tabs stay") << "\ta\t "
                               << "\ta\t"
                               << "\ta\t";
    QTest::newRow("wide blanks stay") << "　a　"
                                      << "　a　"
                                      << "　a　";
    QTest::newRow("only blanks") << "   "
                                 << ""
                                 << "";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void TestTextRules::trimming()
{
    QFETCH(QString, text);
    QFETCH(QString, both);
    QFETCH(QString, trailing);
    QCOMPARE(trimBlanks(text), both);
    QCOMPARE(trimTrailingBlanks(text), trailing);
}

// The age is the difference in years, less one while the reference month and day come before the
// birthday: 1990-5-11 to 2020-5-10 gives 30 - 1 = 29.
void TestTextRules::ageInYears_data()
{
    QTest::addColumn<QList<int>>("birth");
    QTest::addColumn<QList<int>>("reference");
    QTest::addColumn<int>("age");
    QTest::newRow("birthday today") << QList{1990, 5, 10} << QList{2020, 5, 10} << 30;
    QTest::newRow("birthday tomorrow") << QList{1990, 5, 11} << QList{2020, 5, 10} << 29;
    // The month decides before the day: 31 is past 1, but May is before June, so the year is not
    // complete.
    QTest::newRow("next month") << QList{1990, 6, 1} << QList{2020, 5, 31} << 29;
    QTest::newRow("last month") << QList{1990, 4, 30} << QList{2020, 5, 1} << 30;
    // In a year without 29 February the birthday counts from 1 March: on the 28th the age is 21 -
    // 1 = 20.
    QTest::newRow("29 February, 28th") << QList{2000, 2, 29} << QList{2021, 2, 28} << 20;
    QTest::newRow("29 February, 1 March") << QList{2000, 2, 29} << QList{2021, 3, 1} << 21;
    QTest::newRow("born that day") << QList{2020, 1, 1} << QList{2020, 1, 1} << 0;
    // A birth after the reference date gives a negative age; it is not raised to 0.
    QTest::newRow("born later") << QList{2021, 1, 1} << QList{2020, 12, 31} << -1;
    // Zeros sort before every real month and day, so the birthday counts as passed and the plain
    // year difference remains.
    QTest::newRow("month and day unset") << QList{1990, 0, 0} << QList{2020, 1, 1} << 30;
}

// Both lists hold year, month and day in that order, and a row must supply all three because they
// are read by index.
void TestTextRules::ageInYears()
{
    QFETCH(QList<int>, birth);
    QFETCH(QList<int>, reference);
    QFETCH(int, age);
    QCOMPARE(platform::ageInYears(birth[0], birth[1], birth[2], reference[0], reference[1],
                                  reference[2]),
             age);
}

// The guiless main creates a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestTextRules)
#include "tst_text_rules.moc"
