// Rules of the entry window without widgets: user lists, licence-class choice, entry lines,
// settings values, window place and default file names.
#include "entry/shared/VekManRules.h"

#include "TestSupport.h"
#include "platform/sjis.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace entry::rules;

// Exercises the entry window's rule functions with fixed inputs and exact expected results, so it
// needs no widgets. Tests that read or look for files first write them through a local TestEnv,
// while the rest pass values straight in. Two tests are table driven, and the bib test also sends
// each text through a built list line and back. Qt Test runs the private slots, and each one sets
// up its own data, so none depends on another having run.
class TestVekRules : public QObject
{
    Q_OBJECT
private slots:
    void licenceClassCommentRule();
    // Qt Test pairs a table with its test by the _data suffix, so rename both together.
    void licenceClassChoice_data();
    void licenceClassChoice();
    void entryLines();
    void bibTexts_data();
    void bibTexts();
    void settingsValues();
    void windowPlacementEdges();
    void defaultFileNames();
    void licencePaddingAndReadingText();
};

void TestVekRules::licenceClassCommentRule()
{
    testsupport::TestEnv env;
    // Eight lines go in and four come out: quote comments, indented or not, and empty or blank
    // lines are dropped. A quote at the end of a line is kept, and so is the last line without a
    // line break.
    const QString text = QStringLiteral("'ライセンス区分の一覧\r\n"
                                        "   'インデントしたコメント\r\n"
                                        "\r\n"
                                        "    \r\n"
                                        "IA:IA\r\n"
                                        "  NA : 国内Ａ級  \r\n"
                                        "IB:国際Ｂ級'\r\n"
                                        "X");
    const QString path =
        env.writeFile(QStringLiteral("LicenseClass.txt"), testsupport::cp932(text));
    bool found = false;
    const QStringList lines = readLicenseClassFile(path, &found);
    QVERIFY(found);
    QCOMPARE(lines, (QStringList{QStringLiteral("IA:IA"), QStringLiteral("  NA : 国内Ａ級  "),
                                 QStringLiteral("IB:国際Ｂ級'"), QStringLiteral("X")}));
    QCOMPARE(licenceClassCode(lines.at(0)), QStringLiteral("IA"));
    // The code is everything before the colon, with its spaces untouched.
    QCOMPARE(licenceClassCode(lines.at(1)), QStringLiteral("  NA "));

    // Machine.txt keeps every line, empty ones included.
    const QString machines =
        env.writeFile(QStringLiteral("Machine.txt"),
                      testsupport::cp932(QStringLiteral("ホンダ\r\n\r\n 'ヤマハ \r\n")));
    // The final line break adds no extra empty entry, and an indented quote is plain text here,
    // unlike in the licence class file.
    QCOMPARE(readMachineFile(machines),
             (QStringList{QStringLiteral("ホンダ"), QString(), QStringLiteral(" 'ヤマハ ")}));
    // found is still true from the first read, so this shows that a missing file clears it.
    readMachineFile(env.file(QStringLiteral("none.txt")), &found);
    QVERIFY(!found);
}

void TestVekRules::licenceClassChoice_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("chosen");
    // Index 0 is the empty entry and also the answer when nothing matches.
    const QStringList items{QString(), QStringLiteral("NB:国内B級"), QStringLiteral("IA:ia"),
                            QStringLiteral("IB:国際Ｂ級")};
    // Letters are compared wide and without case: "ia" counts as "ＩＡ", which occurs in the class
    // name, so index 2 is chosen.
    QTest::newRow("narrow lower-case description")
        << QStringLiteral("国際Ａ級（ＩＡ）") << items << 2;
    QTest::newRow("narrow letters in the line") << QStringLiteral("国内Ｂ級") << items << 1;
    QTest::newRow("no match") << QStringLiteral("ジュニア") << items << 0;
    // An empty string is contained in any name, so without this rule "X:" would win at index 1.
    QTest::newRow("empty description matches nothing")
        << QStringLiteral("国際Ａ級（ＩＡ）")
        << QStringList{QString(), QStringLiteral("X:"), QStringLiteral("IA:IA")} << 2;
    QTest::newRow("blank description matches nothing")
        << QStringLiteral("国際 Ａ級") << QStringList{QString(), QStringLiteral("X: ")} << 0;
    // The text "国際" does occur in the class name, but a line with no code before its colon is
    // ignored.
    QTest::newRow("colon first is no line")
        << QStringLiteral("国際Ａ級") << QStringList{QString(), QStringLiteral(":国際")} << 0;
    QTest::newRow("half-width kana widened")
        << QStringLiteral("ジュニアクラス") << QStringList{QString(), QStringLiteral("J:ｼﾞｭﾆｱ")}
        << 1;
}

void TestVekRules::licenceClassChoice()
{
    QFETCH(QString, className);
    QFETCH(QStringList, items);
    QFETCH(int, chosen);
    QCOMPARE(chooseLicenceClass(className, items), chosen);
}

void TestVekRules::entryLines()
{
    // Columns are measured in Shift-JIS bytes: 10 bytes plus 9 spaces make 19, 16 plus 2 make 18,
    // and an empty bib takes 3.
    const QString line =
        entryListLine(QStringLiteral("モトクロス"), QStringLiteral("国際Ａ級（ＩＡ）"), QString());
    QCOMPARE(line, QStringLiteral("モトクロス") + QString(9, QLatin1Char(' ')) +
                       QStringLiteral("国際Ａ級（ＩＡ）") + QString(2, QLatin1Char(' ')) +
                       QStringLiteral("   "));
    // A double-byte character that would straddle the column end is left out whole.
    const QString longName = QStringLiteral("あいうえおかきくけこ"); // 20 bytes
    // The name stops at 18 of 19 bytes, because a tenth kana would need 20. The half-width kana
    // makes the class odd, so 1 + 8 * 2 = 17 of 18 bytes fit. Neither gap is padded, which gives
    // 38 bytes instead of 40.
    const QString cut =
        entryListLine(longName, QStringLiteral("ｱ") + longName, QStringLiteral("12"));
    QCOMPARE(cut.left(9), longName.left(9));
    QCOMPARE(cut.mid(9, 1), QStringLiteral("ｱ"));
    QCOMPARE(int(platform::sjis::byteLength(cut.toStdString())), 18 + 17 + 3);
    QVERIFY(cut.endsWith(QStringLiteral(" 12")));
    QCOMPARE(bibColumn(QStringLiteral("0")), QStringLiteral("  0"));
    QCOMPARE(classItemText(3, QStringLiteral("国際Ａ級")), QStringLiteral("3:\t国際Ａ級"));
    // Only one character is available for the number, so 10 shows as a dash.
    QCOMPARE(classItemText(10, QStringLiteral("B")), QStringLiteral("-:\tB"));
    QCOMPARE(classNameOfItem(QStringLiteral("0:\t(なし)")), QStringLiteral("(なし)"));
    // The name after the tab is cut to 14 characters.
    QCOMPARE(classNameOfItem(QStringLiteral("1:\t") + QString(20, QChar(0x3042))).size(), 14);
}

void TestVekRules::bibTexts_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << 12 << QStringLiteral("12");
    // Adding 1000 marks one leading zero: 1005 is 5 with a zero in front, "05", and 1050 gives
    // "050". A stored 0 means no bib and gives empty text.
    QTest::newRow("leading zero") << 1005 << QStringLiteral("05");
    QTest::newRow("leading zero, two digits") << 1050 << QStringLiteral("050");
    QTest::newRow("three digits") << 123 << QStringLiteral("123");
    QTest::newRow("none") << 0 << QString();
}

void TestVekRules::bibTexts()
{
    QFETCH(int, stored);
    QFETCH(QString, text);
    QCOMPARE(storedBibText(stored), text);
    // The text taken back from the line's bib column is the same.
    const QString line = entryListLine(QStringLiteral("E"), QStringLiteral("C"), text);
    // For the empty bib the column holds only blanks, which must come back as empty text.
    QCOMPARE(bibTextOfLine(line), text);
}

void TestVekRules::settingsValues()
{
    bool valid = false;
    QCOMPARE(vekSizeIndex(QString(), &valid), 0);
    QVERIFY(valid);
    QCOMPARE(vekSizeIndex(QStringLiteral(" 3"), &valid), 3);
    // Out-of-range values fall back to index 0 like an empty setting does, so only the valid flag
    // tells them apart.
    QCOMPARE(vekSizeIndex(QStringLiteral("9"), &valid), 0);
    QVERIFY(!valid);
    QCOMPARE(vekSizeIndex(QStringLiteral("-1"), &valid), 0);
    QVERIFY(!valid);
    QCOMPARE(vekSizeText(5), QStringLiteral(" 5"));
    QCOMPARE(screenFactor(2, 0), 1.28f);
    QCOMPARE(screenFactor(0, 12900), 1.5f);
    // With 12900 given, the size index no longer matters: 0 and 5 yield the same factor.
    QCOMPARE(screenFactor(5, 12900), 1.5f);
    QCOMPARE(truthValue(QStringLiteral("True")), std::optional<bool>(true));
    QCOMPARE(truthValue(QStringLiteral("false")), std::optional<bool>(false));
    QCOMPARE(truthValue(QStringLiteral("0")), std::optional<bool>(false));
    QCOMPARE(truthValue(QStringLiteral("-1")), std::optional<bool>(true));
    // Negating the optional tests for a missing value, not for false, which is why the false cases
    // above compare against a filled optional.
    QVERIFY(!truthValue(QStringLiteral("maybe")));
    QVERIFY(!truthValue(QString()));
}

void TestVekRules::windowPlacementEdges()
{
    // A width of 12300 does not fit into 12000, so the window is maximized.
    WindowPlacement p = windowPlacement(1.0, 12000, 9000, 12000);
    QCOMPARE(p.width, 11990.0);
    QVERIFY(p.maximized);
    p = windowPlacement(1.0, 15360, 11000, 15360);
    QCOMPARE(p.width, 12300.0);
    QVERIFY(!p.maximized);
    // The window is centred: left is 1530 and top is 1005.
    QCOMPARE(p.left, (15360 - 12300) / 2.0);
    QCOMPARE(p.top, (11000 - 8990) / 2.0);
    // 8990 exceeds the 8000 available, so the height is clipped and top stays at 0 instead of
    // going negative.
    p = windowPlacement(1.0, 15360, 8000, 15360);
    QCOMPARE(p.height, 8000.0);
    QCOMPARE(p.top, 0.0);
}

void TestVekRules::defaultFileNames()
{
    testsupport::TestEnv env;
    QDir().mkpath(env.file(QStringLiteral("VEKDATA")));
    const QString base = env.file(QStringLiteral("VEKDATA/Users1.vek"));
    // This must run before the files below exist, since a free name is returned unchanged.
    QCOMPARE(UserNewFile(base), env.file(QStringLiteral("VEKDATA/Users1.vek")));
    env.writeFile(QStringLiteral("VEKDATA/users1.vek"), "x");
    env.writeFile(QStringLiteral("VEKDATA/USERS3.VEK"), "x");
    env.writeFile(QStringLiteral("VEKDATA/Users.vek"), "x");
    // users1.vek blocks Users1.vek despite its case, even on a case-sensitive file system. The
    // first gap, 2, is taken rather than the number after 3.
    QCOMPARE(UserNewFile(base), env.file(QStringLiteral("VEKDATA/Users2.vek")));
    QCOMPARE(cutAfterVek(QStringLiteral("/a/b/meet.VEK   x")), QStringLiteral("/a/b/meet.VEK"));
    QCOMPARE(cutAfterVek(QStringLiteral("/a/b/meet.dat")), QStringLiteral("/a/b/meet.dat"));
}

void TestVekRules::licencePaddingAndReadingText()
{
    QCOMPARE(padLicence(QStringLiteral("123")), QStringLiteral("000123"));
    // A lone zero and empty text are not padded, while more than six digits keep only the last
    // six.
    QCOMPARE(padLicence(QStringLiteral("0")), QStringLiteral("0"));
    QCOMPARE(padLicence(QString()), QString());
    QCOMPARE(padLicence(QStringLiteral("1234567")), QStringLiteral("234567"));
    QVERIFY(isReadingText(QStringLiteral("やまだ")));
    QVERIFY(isReadingText(QStringLiteral("ヤマダー")));
    QVERIFY(isReadingText(QStringLiteral("ﾔﾏﾀﾞ")));
    QVERIFY(!isReadingText(QStringLiteral("山田")));
    QVERIFY(!isReadingText(QStringLiteral("yamada")));
    QVERIFY(!isReadingText(QString()));
    // A half-width kana and its voicing mark merge into one character, so ten characters become
    // seven.
    QCOMPARE(wideForm(QStringLiteral("IA 1ｶﾞﾊﾟｳﾞ")), QStringLiteral("ＩＡ　１ガパヴ"));
}

// Starts a QCoreApplication only, so no display is needed. The moc include below is required
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestVekRules)
#include "tst_entry_vekrules.moc"
