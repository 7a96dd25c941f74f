// The era table dialog, opened from the date box and driven with keys and clicks.
#include "FitCheck.h"
#include "TestSupport.h"
#include "controls/wakoyo/Us6NenGow.h"
#include "controls/wakoyo/frmUs6NenList.h"

#include <QApplication>
#include <QInputMethodQueryEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace wakoyo;

namespace {

// The first line is the index of the default era row, counted from 0, so 2 selects 平成; the five
// lines after it are rows 0 to 4. An unused row is stored as the name －－ with a placeholder date
// ending in its row number, 9999/99/03 for row 3, so it sorts after every real date and still
// differs from the other empty row.
const QByteArray kStandardFile = testsupport::cp932("2\r\n\"大正\",\"1912/07/30\",\"T\"\r\n"
                                                    "\"昭和\",\"1926/12/25\",\"S\"\r\n"
                                                    "\"平成\",\"1989/01/08\",\"H\"\r\n"
                                                    "\"－－\",\"9999/99/03\",\"\"\r\n"
                                                    "\"－－\",\"9999/99/04\",\"\"\r\n");

// A dialog opened as the date box opens it, shown and active.
struct Dialog
{
    frmUs6NenList dlg;
    // The three fields are set before openList() because that call fills the boxes from them. With
    // loaded false the built-in eras are shown and rekiDefault picks the row; with loaded true the
    // file's own first line decides. The window has to be active before a test asks for
    // QApplication::focusWidget(), which follows the active window.
    Dialog(const QString &file, bool loaded, short rekiDefault = 2)
    {
        dlg.FileChek = loaded;
        dlg.RekiDefault = rekiDefault;
        dlg.m_NenFileName = file;
        dlg.openList();
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        [[maybe_unused]] bool active = QTest::qWaitForWindowActive(&dlg, testsupport::kWaitMs);
    }
    // Replaces a box's text by typing, as the operator does.
    void retype(QLineEdit *box, const QString &text)
    {
        // The text is selected and deleted before typing because the name and date boxes refuse
        // characters once they are full. An empty text types nothing, so the same helper also
        // clears a box.
        QTest::mouseClick(box, Qt::LeftButton);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        testsupport::typeText(box, text);
    }
    // The index picks the button: 0 applies and writes the file, 1 rereads it, 2 sorts the rows, 3
    // fills in the default eras and 4 cancels.
    void click(int command) { QTest::mouseClick(dlg.Command1[command], Qt::LeftButton); }
};

} // namespace

// Drives the era table dialog through real mouse, key and input method events and checks the
// boxes, the message shown, the file written and the process-wide state in ModUs6. Most tests open
// the dialog directly through the Dialog helper; those about reloading go through
// Us6NenGow::MainteNance(), which opens it modally. Rows 0 to 4 are eras, row 5 is the fixed
// Gregorian one. Start dates and the skip flag live outside any dialog, so init() and cleanup()
// reset them around every test.
class TestWakoyoDialog : public QObject
{
    Q_OBJECT
private slots:
    // Cancel and revert raise this flag, and only a later ReSet lowers it. Without clearing it
    // here, a test that ends with the flag up would make the next test's box skip a load.
    void init() { ModUs6::SkipReSetOnce() = false; }
    void cleanup() { ModUs6::EraStartDates() = StartDates{}; }
    void opensWithDefaultsWhenNoFileLoaded();
    void opensFromTheLoadedFile();
    void defaultAndApplyWriteTheStandardFile();
    void addingAFourthEraFromTheBox();
    void sortingMovesEmptyRowsDown();
    void validationOrder_data();
    void validationOrder();
    void keyBoxTakesOneLetter();
    void nameAndDateBoxesFilterCharacters();
    void dateAndKeyBoxesKeepTheInputMethodOff();
    void cancelKeepsStartDatesAndSkipsReSet();
    void revertRereadsTheFile();
    void gregorianDefaultWritesFive();
    void writeCreatesMissingFolder();
    void rowFiveNameMovesFocusToDefault();
};

void TestWakoyoDialog::opensWithDefaultsWhenNoFileLoaded()
{
    // With no file loaded there is nothing to go back to, so the revert button, Command1[1], must
    // be disabled. An unused row shows －－ as its name but an empty date box: the 9999 placeholder
    // is never shown to the operator.
    testsupport::TestEnv env;
    Dialog d(env.file("RaceNenFile.Ymd"), false);
    QCOMPARE(d.dlg.windowTitle(), QStringLiteral("　年号設定メンテナンス"));
    QCOMPARE(d.dlg.txtWareki[2]->text(), QStringLiteral("平成"));
    QCOMPARE(d.dlg.txtWareki[3]->text(), QStringLiteral("令和"));
    QCOMPARE(d.dlg.txtSeiReki[3]->text(), QStringLiteral("2019/05/01"));
    QCOMPARE(d.dlg.txtRekiKey[3]->text(), QStringLiteral("R"));
    QCOMPARE(d.dlg.txtWareki[4]->text(), QStringLiteral("－－"));
    QCOMPARE(d.dlg.txtSeiReki[4]->text(), QString());
    QVERIFY(d.dlg.Option1[2]->isChecked());
    QVERIFY(!d.dlg.Command1[1]->isEnabled());
    QCOMPARE(d.dlg.txtWareki[5]->text(), QStringLiteral("西暦"));
    QVERIFY(d.dlg.txtWareki[5]->isReadOnly());
    testsupport::saveGrab(&d.dlg, testsupport::onThisScreen(QStringLiteral("wakoyo-eras")));
    // The two frames' lines (black outline and the light or shaded line inside it) cross no
    // heading and no box.
    testsupport::FitOptions fit;
    const int W = d.dlg.width(), H = d.dlg.height();
    // The outer frame keeps a margin of 2% of the width and 3% of the height on each side. At 500
    // by 400 it would run from (10, 12) to (490, 388). These factors have to match the ones the
    // dialog paints with, or the fit check looks for the line in the wrong place.
    const QRect outer(QPoint(qRound(W * 0.02), qRound(H * 0.03)),
                      QPoint(W - qRound(W * 0.02), H - qRound(H * 0.03)));
    fit.paintedOutlines = {{QStringLiteral("frmUs6NenList"), outer, 3},
                           {QStringLiteral("frmUs6NenList"), d.dlg.innerFrame(), 2}};
    QVERIFY(outer.contains(d.dlg.innerFrame()));
    // The eras' names keep what the input method gives.
    for (int i = 0; i < 5; ++i)
        fit.roads.keepsWide << QStringLiteral("txtWareki%1").arg(i);
    TRIAL_VERIFY_FITS(&d.dlg, fit);
}

void TestWakoyoDialog::opensFromTheLoadedFile()
{
    testsupport::TestEnv env;
    // The default here is 1 while the helper passes 2 as RekiDefault, so a checked Option1[1]
    // proves that the file's value wins.
    env.writeFile("RaceNenFile.Ymd", testsupport::cp932("1\r\n\"大正\",\"1912/07/30\",\"T\"\r\n"
                                                        "\"昭和\",\"1926/12/25\",\"S\"\r\n"
                                                        "\"平成\",\"1989/01/08\",\"H\"\r\n"
                                                        "\"－－\",\"9999/99/03\",\"\"\r\n"
                                                        "\"－－\",\"9999/99/04\",\"\"\r\n"));
    Dialog d(env.file("RaceNenFile.Ymd"), true);
    QVERIFY(d.dlg.Option1[1]->isChecked());
    QCOMPARE(d.dlg.txtSeiReki[3]->text(), QString());
    QCOMPARE(d.dlg.txtWareki[3]->text(), QStringLiteral("－－"));
    QVERIFY(d.dlg.Command1[1]->isEnabled());
    QCOMPARE(QApplication::focusWidget(), d.dlg.txtWareki[0]);
    // The file has no line for slot 5. Its 9999/99/99 compares above every placeholder, such as
    // 9999/99/04, and so closes the table.
    QCOMPARE(ModUs6::EraStartDates()[5], QStringLiteral("9999/99/99"));
}

void TestWakoyoDialog::defaultAndApplyWriteTheStandardFile()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    env.writeFile("RaceNenFile.Ymd", kStandardFile);
    Dialog d(env.file("RaceNenFile.Ymd"), true);
    // The file on disk has only three eras. Default brings back 令和 in row 3, and apply then writes
    // four; row 4 stays unused and keeps its 9999/99/04.
    d.click(3); // Default
    d.click(0); // apply
    QCOMPARE(rec.count(), 0);
    QCOMPARE(d.dlg.result(), int(QDialog::Accepted));
    QCOMPARE(env.readFile("RaceNenFile.Ymd"),
             testsupport::cp932("2\r\n\"大正\",\"1912/07/30\",\"T\"\r\n"
                                "\"昭和\",\"1926/12/25\",\"S\"\r\n"
                                "\"平成\",\"1989/01/08\",\"H\"\r\n"
                                "\"令和\",\"2019/05/01\",\"R\"\r\n"
                                "\"－－\",\"9999/99/04\",\"\"\r\n"));
}

void TestWakoyoDialog::addingAFourthEraFromTheBox()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    env.writeFile("RaceNenFile.Ymd", kStandardFile);
    Us6NenGow box;
    box.setNenFileName(env.file("RaceNenFile.Ymd"));
    QVERIFY(box.eraFileLoaded());
    box.setText("2020/01/01");
    // Without 令和 in the table, 平成 simply runs on: 2020 - 1989 + 1 = 32.
    QCOMPARE(box.NenItemGet(0), QStringLiteral("平成32年 1月 1日"));
    bool sawDialog = false;
    // MainteNance() blocks in the dialog's own event loop, so the clicks are queued first and run
    // from inside that loop. A failed QVERIFY in the lambda leaves only the lambda, and sawDialog
    // shows afterwards that the steps really ran.
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<frmUs6NenList *>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        sawDialog = true;
        QTest::mouseClick(dlg->txtWareki[3], Qt::LeftButton);
        dlg->txtWareki[3]->selectAll();
        QTest::keyClick(dlg->txtWareki[3], Qt::Key_Delete);
        // The name arrives as an input method commit after a kana composition, while the date and
        // the key are typed. The lower-case r is stored as R in the file.
        testsupport::commitText(dlg->txtWareki[3], QStringLiteral("令和"),
                                QStringLiteral("れいわ"));
        QTest::mouseClick(dlg->txtSeiReki[3], Qt::LeftButton);
        testsupport::typeText(dlg->txtSeiReki[3], "2019/05/01");
        QTest::mouseClick(dlg->txtRekiKey[3], Qt::LeftButton);
        testsupport::typeText(dlg->txtRekiKey[3], "r");
        QTest::mouseClick(dlg->Command1[0], Qt::LeftButton);
    });
    box.MainteNance();
    QVERIFY(sawDialog);
    QCOMPARE(rec.count(), 0);
    QCOMPARE(env.readFile("RaceNenFile.Ymd"),
             testsupport::cp932("2\r\n\"大正\",\"1912/07/30\",\"T\"\r\n"
                                "\"昭和\",\"1926/12/25\",\"S\"\r\n"
                                "\"平成\",\"1989/01/08\",\"H\"\r\n"
                                "\"令和\",\"2019/05/01\",\"R\"\r\n"
                                "\"－－\",\"9999/99/04\",\"\"\r\n"));
    // The box reloaded its table: the new era counts up to the end of 2117.
    QCOMPARE(box.eraTable().lastEraIndex, short(3));
    // The same date now falls in the new era: 2020 - 2019 + 1 = 2.
    QCOMPARE(box.NenItemGet(0), QStringLiteral("令和 2年 1月 1日"));
    box.setText("2117/12/31");
    QCOMPARE(box.NenItemGet(6), QStringLiteral("R99/12/31"));
    // An era counts at most 99 years. 2117 - 2019 + 1 is 99 and still formats; 2118 would be year
    // 100, so the text is empty.
    box.setText("2118/01/01");
    QCOMPARE(box.NenItemGet(0), QString());
}

// Sorting goes by start date, with empty rows counted as their 9999 placeholders. 2030/01/01 is
// below 9999/99/03, so the era typed into row 4 moves up to row 3 with its name and key.
void TestWakoyoDialog::sortingMovesEmptyRowsDown()
{
    testsupport::TestEnv env;
    Dialog d(env.file("RaceNenFile.Ymd"), false);
    // Row 3 emptied, row 4 given an era.
    d.retype(d.dlg.txtSeiReki[3], QString());
    d.retype(d.dlg.txtWareki[3], QString());
    d.retype(d.dlg.txtRekiKey[3], QString());
    d.retype(d.dlg.txtWareki[4], QStringLiteral("新元"));
    d.retype(d.dlg.txtSeiReki[4], "2030/01/01");
    d.retype(d.dlg.txtRekiKey[4], "n");
    d.click(2);
    QCOMPARE(d.dlg.txtWareki[3]->text(), QStringLiteral("新元"));
    QCOMPARE(d.dlg.txtSeiReki[3]->text(), QStringLiteral("2030/01/01"));
    QCOMPARE(d.dlg.txtRekiKey[3]->text(), QStringLiteral("N"));
    QCOMPARE(d.dlg.txtSeiReki[4]->text(), QString());
    // The placeholder moves with its row: row 3 was the one emptied, so slot 4 now holds
    // 9999/99/03 and not 9999/99/04.
    QCOMPARE(ModUs6::EraStartDates()[4], QStringLiteral("9999/99/03"));
    QVERIFY(d.dlg.Option1[2]->isChecked());
}

// Each edit is three strings, and one case may hold several edits. The other rows keep the
// built-in eras, so a case changes only what it needs to trigger its message. An empty focus means
// the focused box is not checked.
void TestWakoyoDialog::validationOrder_data()
{
    QTest::addColumn<QStringList>("edits"); // box kind, row, text
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("pattern")
        << QStringList{"date", "1", "1926/1/25"}
        << "年月日の設定パターンが不適当です。\n『\?\?\?\?/\?\?/\?\?』 で設定して下さい。"
        << "txtSeiReki1";
    // 2004 is a leap year, so the limit quoted is 29 and the 30th is refused.
    QTest::newRow("february") << QStringList{"date", "3", "2004/02/30"}
                              << " 日数 の設定が不正です。\r\n 2004年 2月は、29日迄です。"
                              << "txtSeiReki3";
    QTest::newRow("month") << QStringList{"date", "0", "1912/13/30"} << " 月数 の設定が不正です。"
                           << "txtSeiReki0";
    // Row 0 has a bad month and row 1 a bad pattern, and the month message wins. Each row is
    // therefore checked completely before the next one; checking all patterns first would report
    // row 1.
    QTest::newRow("pattern before month")
        << QStringList{"date", "0", "1912/13/30", "date", "1", "19261225"}
        << " 月数 の設定が不正です。"
        << "txtSeiReki0";
    // Row 4 has no era, so it cannot be the default.
    QTest::newRow("default row without era")
        << QStringList{"option", "4", ""}
        << "元号又は西暦年数の未設定を、\n初期にする事は出来ません。"
        << "";
    // Rows 0 and 1 become neighbours 121 years apart, 1868 to 1989, and the focus goes to the
    // later one. Row 2 is emptied because its 平成 starts on the date now given to row 1, and the
    // default moves to row 0 so that it does not rest on the emptied row.
    QTest::newRow("99 years") << QStringList{"option",     "0",    "",     "date",       "0",
                                             "1868/01/25", "date", "1",    "1989/01/08", "date",
                                             "2",          "",     "name", "2",          ""}
                              << "西暦の年号間が 99年以上あります\n再設定してください。"
                              << "txtSeiReki1";
    QTest::newRow("unnamed era") << QStringList{"name", "3", ""} << "元号名が未設定です。"
                                 << "txtWareki3";
    // The dashes that mark an unused row count as no name when the row has a start date.
    QTest::newRow("unnamed era dashes")
        << QStringList{"name", "3", "－－"} << "元号名が未設定です。"
        << "txtWareki3";
    // The focus goes to the earlier row of the pair, row 2, although row 3 was edited. For a
    // duplicate key it goes to the later one.
    QTest::newRow("duplicate name")
        << QStringList{"name", "3", "平成"} << "元号名が重複しています。\n再設定してください。"
        << "txtWareki2";
    // The typed h becomes H before the comparison, so it collides with the key of 平成 in row 2.
    QTest::newRow("duplicate key")
        << QStringList{"key", "3", "h"} << "切替キーが重複しています。\n再設定してください。"
        << "txtRekiKey3";
}

void TestWakoyoDialog::validationOrder()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    Dialog d(env.file("RaceNenFile.Ymd"), false);
    // Steps through the list three strings at a time. For six strings i is 0 and 3 (5 < 7) and the
    // loop ends at 6 (8 < 7 fails), so a list's length has to be a multiple of three.
    for (int i = 0; i + 2 < edits.size() + 1; i += 3) {
        const int row = edits[i + 1].toInt();
        // The radio button is clicked near its left edge because only its indicator and label
        // react; the centre of a wide button may lie outside them.
        if (edits[i] == "option")
            QTest::mouseClick(d.dlg.Option1[row], Qt::LeftButton, {}, QPoint(5, 5));
        else if (edits[i] == "date")
            d.retype(d.dlg.txtSeiReki[row], edits[i + 2]);
        else if (edits[i] == "name")
            d.retype(d.dlg.txtWareki[row], edits[i + 2]);
        else
            d.retype(d.dlg.txtRekiKey[row], edits[i + 2]);
    }
    d.click(0);
    // Exactly one message means that checking stops at the first failure. The dialog must then
    // stay open and no file may appear.
    QCOMPARE(rec.count(), 1);
    QCOMPARE(rec.last().text, message);
    QCOMPARE(rec.last().title, QStringLiteral("年号設定"));
    QCOMPARE(rec.last().icon, platform::MsgIcon::Exclamation);
    if (!focus.isEmpty())
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QVERIFY(d.dlg.isVisible());
    QVERIFY(!QFileInfo::exists(env.file("RaceNenFile.Ymd")));
}

void TestWakoyoDialog::keyBoxTakesOneLetter()
{
    testsupport::TestEnv env;
    Dialog d(env.file("RaceNenFile.Ymd"), false);
    QLineEdit *key = d.dlg.txtRekiKey[4];
    QTest::mouseClick(key, Qt::LeftButton);
    testsupport::typeText(key, "h");
    QCOMPARE(key->text(), QStringLiteral("H"));
    // A second letter replaces the first, so the box never holds more than one and needs no
    // clearing before a new key.
    testsupport::typeText(key, "m");
    QCOMPARE(key->text(), QStringLiteral("M"));
    // The Gregorian row's key, signs, digits and Japanese are refused.
    for (const QString &bad : QStringList{"x", "X", "[", "_", "`", "5", "あ", "Ａ"}) {
        // The characters [, _ and ` lie between Z and a in ASCII, so they catch a letter test that
        // treats A to z as one range. A refused character leaves the old key in place.
        testsupport::typeText(key, bad);
        QCOMPARE(key->text(), QStringLiteral("M"));
    }
    // Committed text is folded to half width and upper case before it is judged, so ｘ is refused
    // as the Gregorian row's X.
    testsupport::commitText(key, QStringLiteral("ｘ"));
    QCOMPARE(key->text(), QStringLiteral("M"));
    testsupport::commitText(key, QStringLiteral("z"));
    QCOMPARE(key->text(), QStringLiteral("Z"));
    // Backspace leaves the letter alone. Delete does clear it, but it removes what follows the
    // cursor, hence the move to position 0.
    QTest::keyClick(key, Qt::Key_Backspace);
    QCOMPARE(key->text(), QStringLiteral("Z"));
    key->setCursorPosition(0);
    QTest::keyClick(key, Qt::Key_Delete);
    QCOMPARE(key->text(), QString());
}

void TestWakoyoDialog::nameAndDateBoxesFilterCharacters()
{
    testsupport::TestEnv env;
    Dialog d(env.file("RaceNenFile.Ymd"), false);
    QLineEdit *name = d.dlg.txtWareki[4];
    d.retype(name, QString());
    // A name holds two characters and the third is dropped.
    testsupport::typeText(name, QStringLiteral("新元号"));
    QCOMPARE(name->text(), QStringLiteral("新元"));
    QTest::keyClick(name, Qt::Key_Backspace);
    // One character is left after the Backspace, so only the first of the two committed ones still
    // fits.
    testsupport::commitText(name, QStringLiteral("号年"));
    QCOMPARE(name->text(), QStringLiteral("新号"));
    QLineEdit *date = d.dlg.txtSeiReki[4];
    QTest::mouseClick(date, Qt::LeftButton);
    // A full-width digit counts as its digit, as pasted or committed by the input method.
    testsupport::typeText(date, "20a30/-01/０1x");
    QCOMPARE(date->text(), QStringLiteral("2030/01/01"));
    // The date box is full at ten characters, so a further digit changes nothing.
    testsupport::typeText(date, "9");
    QCOMPARE(date->text(), QStringLiteral("2030/01/01"));
}

// The start dates and the keys tell the input method they take none (the names take it); what
// an input method sends them all the same goes in as the keys type it, into that box alone.
void TestWakoyoDialog::dateAndKeyBoxesKeepTheInputMethodOff()
{
    testsupport::TestEnv env;
    Dialog d(env.file("RaceNenFile.Ymd"), false);
    // Asks the widget directly, as the platform's input method would. sendEvent() delivers at
    // once, so the answer can be read from the same event object.
    const auto enabled = [](QWidget *w) {
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QCoreApplication::sendEvent(w, &query);
        return query.value(Qt::ImEnabled).toBool();
    };
    for (int i = 0; i < 5; ++i) {
        QVERIFY2(!enabled(d.dlg.txtSeiReki[i]), qPrintable(d.dlg.txtSeiReki[i]->objectName()));
        QVERIFY2(!enabled(d.dlg.txtRekiKey[i]), qPrintable(d.dlg.txtRekiKey[i]->objectName()));
        QVERIFY2(enabled(d.dlg.txtWareki[i]), qPrintable(d.dlg.txtWareki[i]->objectName()));
    }
    QLineEdit *date = d.dlg.txtSeiReki[4];
    d.retype(date, QString());
    // Created after the box is cleared, so the beep count covers the commit alone. Full-width
    // digits and slashes are converted, not refused, and must not beep.
    testsupport::MsgBoxRecorder rec;
    testsupport::commitText(date, QStringLiteral("２０３０／０１／０１"), QStringLiteral("２"));
    QCOMPARE(date->text(), QStringLiteral("2030/01/01"));
    QCOMPARE(rec.beeps(), 0);
    QLineEdit *key = d.dlg.txtRekiKey[4];
    QTest::mouseClick(key, Qt::LeftButton);
    testsupport::commitText(key, QStringLiteral("ｒ"));
    QCOMPARE(key->text(), QStringLiteral("R"));
    // A composition still open when the operator clicks the name box stays in the date box.
    d.retype(date, QString());
    // text() leaves out a composition that is still open, so the box reads as empty here.
    testsupport::sendIme(date, {QStringLiteral("２"), QStringLiteral("２０")});
    QCOMPARE(date->text(), QString());
    QLineEdit *name = d.dlg.txtWareki[4];
    const QString nameBefore = name->text();
    // The click moves the focus, which ends the composition. It has to be committed to the box
    // being left, as the half-width 20, and nothing may reach the name box.
    QTest::mouseClick(name, Qt::LeftButton);
    QCOMPARE(date->text(), QStringLiteral("20"));
    QCOMPARE(name->text(), nameBefore);
}

void TestWakoyoDialog::cancelKeepsStartDatesAndSkipsReSet()
{
    testsupport::TestEnv env;
    env.writeFile("RaceNenFile.Ymd", kStandardFile);
    Us6NenGow box;
    box.setNenFileName(env.file("RaceNenFile.Ymd"));
    // A copy taken before the dialog opens, because Default and sorting write straight to the
    // shared dates while it is still open.
    const StartDates before = ModUs6::EraStartDates();
    QTimer::singleShot(0, [] {
        auto *dlg = qobject_cast<frmUs6NenList *>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        QTest::mouseClick(dlg->Command1[3], Qt::LeftButton); // Default changes the dates
        QTest::mouseClick(dlg->txtSeiReki[0], Qt::LeftButton);
        dlg->txtSeiReki[0]->selectAll();
        testsupport::typeText(dlg->txtSeiReki[0], "1912/08/01");
        QTest::mouseClick(dlg->Command1[2], Qt::LeftButton); // sorting writes them
        QCOMPARE(ModUs6::EraStartDates()[0], QStringLiteral("1912/08/01"));
        // Cancel has to undo the date already written by sorting, not merely close the window.
        QTest::mouseClick(dlg->Command1[4], Qt::LeftButton);
    });
    box.MainteNance();
    QCOMPARE(ModUs6::EraStartDates(), before);
    QCOMPARE(env.readFile("RaceNenFile.Ymd"), kStandardFile);
    // The ReSet after the dialog was skipped once; the next one reloads.
    QVERIFY(!ModUs6::SkipReSetOnce());
    // This day lies between the real start, 1912/07/30, and the cancelled 1912/08/01. It gives 大正
    // 1 only if the old date is in use again.
    box.setText("1912/07/31");
    QCOMPARE(box.NenItemGet(0), QStringLiteral("大正 1年 7月31日"));
}

void TestWakoyoDialog::revertRereadsTheFile()
{
    testsupport::TestEnv env;
    env.writeFile("RaceNenFile.Ymd", kStandardFile);
    Dialog d(env.file("RaceNenFile.Ymd"), true);
    d.retype(d.dlg.txtWareki[0], QStringLiteral("明治"));
    QTest::mouseClick(d.dlg.Option1[0], Qt::LeftButton, {}, QPoint(5, 5));
    d.click(1);
    QCOMPARE(d.dlg.txtWareki[0]->text(), QStringLiteral("大正"));
    QVERIFY(d.dlg.Option1[2]->isChecked());
    // No box is attached to run a ReSet, so the flag raised by the revert is still up; init()
    // lowers it for the next test.
    QVERIFY(ModUs6::SkipReSetOnce());
}

void TestWakoyoDialog::gregorianDefaultWritesFive()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    Dialog d(env.file("RaceNenFile.Ymd"), false);
    // Option 5 is the Gregorian row. It may be the default although it has no start date, unlike
    // an empty era row.
    QTest::mouseClick(d.dlg.Option1[5], Qt::LeftButton, {}, QPoint(5, 5));
    d.click(0);
    QCOMPARE(rec.count(), 0);
    QVERIFY(env.readFile("RaceNenFile.Ymd").startsWith("5\r\n"));
    // A fresh box reads the file back, which shows that the 5 survives the round trip and switches
    // the box to Gregorian years.
    Us6NenGow box;
    box.setNenFileName(env.file("RaceNenFile.Ymd"));
    QCOMPARE(box.RekiDefault(), short(5));
    QVERIFY(box.UsYear());
}

void TestWakoyoDialog::writeCreatesMissingFolder()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    {
        // Only the last folder, sub, is missing, and it is created without a message. The inner
        // scope closes this dialog before the second one opens.
        Dialog d(env.home() + "/sub/RaceNenFile.Ymd", false);
        d.click(0);
        QCOMPARE(rec.count(), 0);
        QVERIFY(QFileInfo::exists(env.file("sub/RaceNenFile.Ymd")));
    }
    // Two missing levels: the operator is told and the dialog stays open.
    Dialog d(env.home() + "/a/b/RaceNenFile.Ymd", false);
    d.click(0);
    QCOMPARE(rec.count(), 1);
    QVERIFY(d.dlg.isVisible());
}

void TestWakoyoDialog::rowFiveNameMovesFocusToDefault()
{
    testsupport::TestEnv env;
    Dialog d(env.file("RaceNenFile.Ymd"), false);
    // The Gregorian row's name is read-only, so a click on it passes the focus on to the Default
    // button.
    QTest::mouseClick(d.dlg.txtWareki[5], Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), d.dlg.Command1[3]);
}

// Supplies main() with a QApplication and runs the private slots. The moc include below is needed
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestWakoyoDialog)
#include "tst_wakoyo_dialog.moc"
