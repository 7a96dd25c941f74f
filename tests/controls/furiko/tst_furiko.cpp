// The kana-reading box as a host uses it: readings captured from the input method into the kana
// control, direct transfer, the byte limit of typed keys, cutting a text to a byte length, the
// flat frame, stored properties and events, and the picture of the box.
#include "FitCheck.h"
#include "TestSupport.h"
#include "controls/furiko/mdlTextKana.h"
#include "controls/furiko/usTextKana.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QtTest>

using furiko::usTextKana;

namespace {

// A host window with the box and a plain text box as its kana control, shown and active.
struct Host
{
    QWidget window;
    usTextKana *box = nullptr;
    QLineEdit *kana = nullptr;
    Host()
    {
        window.setObjectName(QStringLiteral("host"));
        window.resize(260, 90);
        box = new usTextKana(&window);
        box->initProperties(QStringLiteral("usTextKana1"));
        box->move(8, 8);
        box->setText(QString());
        kana = new QLineEdit(&window);
        kana->setObjectName(QStringLiteral("kana"));
        kana->setGeometry(8, 50, 200, 26);
        box->setKanaControl(kana);
        window.show();
        QApplication::setActiveWindow(&window);
        [[maybe_unused]] bool active = QTest::qWaitForWindowActive(&window, testsupport::kWaitMs);
        box->Text1->setFocus();
    }
    // The input method converts preedit into text and commits it.
    void convert(const QString &text, const QString &preedit)
    {
        testsupport::commitText(box->Text1, text, preedit);
    }
};

QString repeated(const QString &unit, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += unit;
    return s;
}

} // namespace

class TestFuriko : public QObject
{
    Q_OBJECT
private slots:
    void stringCutPos_data();
    void stringCutPos();
    void readingGoesToTheKanaControl();
    void readingFormsAndApostrophes();
    void readingOfRomajiConversions_data();
    void readingOfRomajiConversions();
    void segmentReadingAfterTheBoxWasEmptied_data();
    void segmentReadingAfterTheBoxWasEmptied();
    void directTransferAndBlanks();
    void byteLimitOfTypedKeys();
    void emptyBoxEmptiesTheKanaControl();
    void withoutKanaControl();
    void anotherKanaBoxAsKanaControl();
    void eventsReachTheHost();
    void flatFrameLayout();
    void propertyWritesAndTheirChecks();
    void storedPropertiesRoundTrip();
    void pictures();
};

void TestFuriko::stringCutPos_data()
{
    QTest::addColumn<QString>("dat");
    QTest::addColumn<int>("leng");
    QTest::addColumn<QString>("result");
    QTest::newRow("ABC 2") << "ABC" << 2 << "AB";
    QTest::newRow("ABC 3") << "ABC" << 3 << "ABC";
    QTest::newRow("ABC 10") << "ABC" << 10 << "ABC";
    QTest::newRow("ABC 0") << "ABC" << 0 << "";
    QTest::newRow("あいう 3") << "あいう" << 3 << "あ";
    QTest::newRow("あいう 4") << "あいう" << 4 << "あい";
    QTest::newRow("aあb 2") << "aあb" << 2 << "a";
    QTest::newRow("aあb 3") << "aあb" << 3 << "aあ";
    QTest::newRow("ｱｲｳ 2") << "ｱｲｳ" << 2 << "ｱｲ";
    // Extension kanji at lead bytes FA-FC: cut just before, inside and just after one.
    QTest::newRow("髙橋 1") << "髙橋" << 1 << "";
    QTest::newRow("髙橋 2") << "髙橋" << 2 << "髙";
    QTest::newRow("髙橋 3") << "髙橋" << 3 << "髙";
    QTest::newRow("山﨑 2") << "山﨑" << 2 << "山";
    QTest::newRow("山﨑 3") << "山﨑" << 3 << "山";
    QTest::newRow("a德田 2") << "a德田" << 2 << "a";
    QTest::newRow("a德田 3") << "a德田" << 3 << "a德";
}

void TestFuriko::stringCutPos()
{
    QFETCH(QString, dat);
    QFETCH(int, leng);
    QFETCH(QString, result);
    usTextKana box;
    short l = short(leng);
    QCOMPARE(box.StringCutPos(dat, l), result);
    QCOMPARE(l, short(leng)); // left unchanged
    short negative = -1;
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, box.StringCutPos(dat, negative));
}

void TestFuriko::readingGoesToTheKanaControl()
{
    Host h;
    h.convert(QStringLiteral("田中"), QStringLiteral("たなか"));
    QCOMPARE(h.box->Text(), QStringLiteral("田中"));
    QCOMPARE(h.kana->text(), QStringLiteral("ﾀﾅｶ"));
    // The same reading again is handed on once; another one in between lets it through again.
    h.convert(QStringLiteral("田中"), QStringLiteral("たなか"));
    QCOMPARE(h.kana->text(), QStringLiteral("ﾀﾅｶ"));
    h.convert(QStringLiteral("一"), QStringLiteral("いち"));
    h.convert(QStringLiteral("田中"), QStringLiteral("たなか"));
    QCOMPARE(h.box->Text(), QStringLiteral("田中田中一田中"));
    QCOMPARE(h.kana->text(), QStringLiteral("ﾀﾅｶｲﾁﾀﾅｶ"));
    // A reading of one blank is ignored and the next is compared with the one before it.
    h.convert(QStringLiteral("　"), QString());
    QCOMPARE(h.box->lastReading(), QStringLiteral("ﾀﾅｶ"));
    h.convert(QStringLiteral("田中"), QStringLiteral("たなか"));
    QCOMPARE(h.kana->text(), QStringLiteral("ﾀﾅｶｲﾁﾀﾅｶ  "));
    // Keys typed without the input method hand nothing on.
    QTest::keyClicks(h.box->Text1, QStringLiteral("ab"));
    QCOMPARE(h.kana->text(), QStringLiteral("ﾀﾅｶｲﾁﾀﾅｶ  "));
    QCOMPARE(h.box->Text(), QStringLiteral("田中田中一田中　田中ab"));
}

void TestFuriko::readingFormsAndApostrophes()
{
    QCOMPARE(furiko::readingForm(QStringLiteral("ｺﾝ'ﾔ"), false), QStringLiteral("ｺﾝﾔ"));
    QCOMPARE(furiko::readingForm(QStringLiteral("'ｺ'ﾝﾔ"), false), QStringLiteral("ｺﾝﾔ"));
    QCOMPARE(furiko::readingForm(QStringLiteral("ｶﾞｯｺｳ"), true), QStringLiteral("がっこう"));
    QCOMPARE(furiko::readingForm(QStringLiteral("ｶﾞｯｺｳ"), false), QStringLiteral("ｶﾞｯｺｳ"));
    QCOMPARE(furiko::readingForm(QStringLiteral("がっこう"), false), QStringLiteral("ｶﾞｯｺｳ"));

    Host h;
    h.convert(QStringLiteral("今夜"), QStringLiteral("こん'や"));
    QCOMPARE(h.kana->text(), QStringLiteral("ｺﾝﾔ"));
    h.box->setKanaHMode(true);
    h.convert(QStringLiteral("学校"), QStringLiteral("ｶﾞｯ'ｺｳ"));
    QCOMPARE(h.kana->text(), QStringLiteral("ｺﾝﾔがっこう"));
    QVERIFY(!h.kana->text().contains(QLatin1Char('\'')));
    // A final ん still pending as "n" when the name is converted, in hiragana too.
    testsupport::sendIme(h.box->Text1, testsupport::imeSteps(QStringLiteral("k け けn 件 =件 _")));
    QCOMPARE(h.kana->text(), QStringLiteral("ｺﾝﾔがっこうけん"));
}

void TestFuriko::readingOfRomajiConversions_data()
{
    testsupport::addRomajiConversionRows();
}

// Names typed through a romaji input method key by key: the text the box takes and the reading
// handed on to the kana control.
void TestFuriko::readingOfRomajiConversions()
{
    QFETCH(QString, steps);
    QFETCH(QString, text);
    QFETCH(QString, reading);
    Host h;
    testsupport::sendIme(h.box->Text1, testsupport::imeSteps(steps));
    QCOMPARE(h.box->Text(), text);
    QCOMPARE(h.kana->text(), reading);
}

void TestFuriko::segmentReadingAfterTheBoxWasEmptied_data()
{
    QTest::addColumn<QString>("rest");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reading");
    QTest::addColumn<QStringList>("atKeyDown");
    // Shift+Down commits 山田 and shows はなこ again, converted; Enter commits it.
    QTest::newRow("rest converted")
        << QStringLiteral("はなこ 花子 =花子 _") << QStringLiteral("山田花子")
        << QStringLiteral("ﾔﾏﾀﾞﾊﾅｺ") << QStringList{QString(), "ﾔﾏﾀﾞ", "ﾔﾏﾀﾞﾊﾅｺ"};
    // Escape twice: the rest back to kana, then cancelled.
    QTest::newRow("rest cancelled")
        << QStringLiteral("はなこ 花子 はなこ _") << QStringLiteral("山田")
        << QStringLiteral("ﾔﾏﾀﾞ") << QStringList{QString(), "ﾔﾏﾀﾞ"};
}

// kenn Space Enter; the box emptied with Ctrl+A and Backspace, as a host does for its next
// record; then yamadahanako Space and Shift+Down, as ibus with Anthy sends them. The first
// segment's reading is its own, not the one converted before the box was emptied, and the host
// hears of every key the input method processed, the first segment's commit included (the kana
// control as it stood at each KeyDown of code 229).
void TestFuriko::segmentReadingAfterTheBoxWasEmptied()
{
    QFETCH(QString, rest);
    QFETCH(QString, text);
    QFETCH(QString, reading);
    QFETCH(QStringList, atKeyDown);
    Host h;
    QStringList downs;
    connect(h.box, &usTextKana::KeyDown, this, [&downs, &h](short *code, short *) {
        if (*code == 229)
            downs << h.kana->text();
    });
    testsupport::sendIme(h.box->Text1,
                         testsupport::imeSteps(QStringLiteral("k け けn けん 件 =件 _")));
    QCOMPARE(h.kana->text(), QStringLiteral("ｹﾝ"));
    QCOMPARE(downs, QStringList{QStringLiteral("ｹﾝ")});
    QTest::keyClick(h.box->Text1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(h.box->Text1, Qt::Key_Backspace);
    QCOMPARE(h.box->Text(), QString());
    QCOMPARE(h.kana->text(), QString());
    downs.clear();
    const QString yamadahanako = QStringLiteral(
        "y や やm やま やまd やまだ やまだh やまだは やまだはn やまだはな やまだはなk やまだはなこ "
        "山田花子 =山田 ");
    testsupport::sendIme(h.box->Text1, testsupport::imeSteps(yamadahanako + rest));
    QCOMPARE(h.box->Text(), text);
    QCOMPARE(h.kana->text(), reading);
    QCOMPARE(downs, atKeyDown);
    // A character typed without the input method hands on no reading, nor one left from before,
    // once the box was emptied again.
    h.box->Text1->selectAll();
    QTest::keyClick(h.box->Text1, Qt::Key_Backspace);
    testsupport::typeText(h.box->Text1, QStringLiteral("あ"));
    QCOMPARE(h.box->Text(), QStringLiteral("あ"));
    QCOMPARE(h.kana->text(), QString());
}

void TestFuriko::directTransferAndBlanks()
{
    Host h;
    // Without direct transfer a letter hands nothing on, a space one blank, a full-width space
    // two.
    QTest::keyClicks(h.box->Text1, QStringLiteral("A"));
    QCOMPARE(h.kana->text(), QString());
    QTest::keyClick(h.box->Text1, Qt::Key_Space);
    QCOMPARE(h.kana->text(), QStringLiteral(" "));
    testsupport::typeText(h.box->Text1, QStringLiteral("　"));
    QCOMPARE(h.kana->text(), QStringLiteral("   "));
    QCOMPARE(h.box->Text(), QStringLiteral("A 　"));

    // With it, printable ASCII and half-width kana go on as typed; other characters do not.
    h.kana->clear();
    h.box->setBKanaFlag(true);
    testsupport::typeText(h.box->Text1, QStringLiteral("Aｱ~"));
    QCOMPARE(h.kana->text(), QStringLiteral("Aｱ~"));
    testsupport::typeText(h.box->Text1, QStringLiteral("あ漢"));
    QCOMPARE(h.kana->text(), QStringLiteral("Aｱ~"));
    QCOMPARE(furiko::directTransfer(127, true), QString());
    QCOMPARE(furiko::directTransfer(160, true), QString());
    QCOMPARE(furiko::directTransfer(9, true), QString());
    QCOMPARE(furiko::directTransfer(223, true), QStringLiteral("ﾟ"));
    QCOMPARE(furiko::directTransfer(furiko::kWideSpace, false), QStringLiteral("  "));
}

void TestFuriko::byteLimitOfTypedKeys()
{
    testsupport::MsgBoxRecorder rec;
    Host h;
    QCOMPARE(h.box->BMaxLength(), short(0)); // a new instance: 256 bytes
    // 255 bytes: a half-width key fits (256 is not more than 256), a double-byte key does not.
    h.box->setText(repeated(QStringLiteral("a"), 255));
    h.box->Text1->end(false);
    testsupport::typeText(h.box->Text1, QStringLiteral("あ"));
    QCOMPARE(rec.beeps(), 1);
    QCOMPARE(furiko::byteLength(h.box->Text()), 255);
    QTest::keyClicks(h.box->Text1, QStringLiteral("b"));
    QCOMPARE(furiko::byteLength(h.box->Text()), 256);
    // At 256 even a half-width key is refused; Backspace and Enter pass.
    QTest::keyClicks(h.box->Text1, QStringLiteral("c"));
    QCOMPARE(rec.beeps(), 2);
    QVERIFY(h.box->Text().endsWith(QStringLiteral("ab")));
    QTest::keyClick(h.box->Text1, Qt::Key_Return);
    QCOMPARE(rec.beeps(), 2);
    QTest::keyClick(h.box->Text1, Qt::Key_Backspace);
    QCOMPARE(furiko::byteLength(h.box->Text()), 255);

    // A limit of 6 with 5 bytes typed: a half-width key is taken, a committed kanji refused, and
    // the whole text counts even over a selection.
    h.box->setBMaxLength(6);
    h.box->setText(QStringLiteral("あいa"));
    h.box->Text1->end(false);
    h.convert(QStringLiteral("漢"), QStringLiteral("かん"));
    QCOMPARE(h.box->Text(), QStringLiteral("あいa"));
    QCOMPARE(rec.beeps(), 3);
    QTest::keyClicks(h.box->Text1, QStringLiteral("b"));
    QCOMPARE(h.box->Text(), QStringLiteral("あいab"));
    h.box->Text1->selectAll();
    QTest::keyClicks(h.box->Text1, QStringLiteral("c"));
    QCOMPARE(h.box->Text(), QStringLiteral("あいab"));
    QCOMPARE(rec.beeps(), 4);

    // An extension kanji at lead bytes FA-FC is two bytes, typed or committed.
    h.box->setBMaxLength(4);
    h.box->setText(QStringLiteral("山a"));
    h.box->Text1->end(false);
    testsupport::typeText(h.box->Text1, QStringLiteral("髙"));
    QCOMPARE(h.box->Text(), QStringLiteral("山a"));
    QCOMPARE(rec.beeps(), 5);
    h.convert(QStringLiteral("﨑"), QStringLiteral("さき"));
    QCOMPARE(h.box->Text(), QStringLiteral("山a"));
    QCOMPARE(rec.beeps(), 6);
    h.box->setText(QStringLiteral("山"));
    h.box->Text1->end(false);
    testsupport::typeText(h.box->Text1, QStringLiteral("髙"));
    QCOMPARE(h.box->Text(), QStringLiteral("山髙"));
    QCOMPARE(rec.beeps(), 6);

    QVERIFY(!furiko::exceedsLimit(256, 0, 256));
    QVERIFY(!furiko::exceedsLimit(300, furiko::kBackspace, 256));
    QVERIFY(furiko::exceedsLimit(255, -32448, 256));
}

void TestFuriko::emptyBoxEmptiesTheKanaControl()
{
    Host h;
    h.kana->setText(QStringLiteral("ﾏｴｶﾗ"));
    h.convert(QStringLiteral("田"), QStringLiteral("た"));
    QCOMPARE(h.kana->text(), QStringLiteral("ﾏｴｶﾗﾀ"));
    h.box->Text1->selectAll();
    QTest::keyClick(h.box->Text1, Qt::Key_Delete);
    QCOMPARE(h.box->Text(), QString());
    QCOMPARE(h.kana->text(), QString()); // all of it, not only the box's part
    // The same word typed again into the empty box brings its reading again.
    h.convert(QStringLiteral("田"), QStringLiteral("た"));
    QCOMPARE(h.kana->text(), QStringLiteral("ﾀ"));
}

void TestFuriko::withoutKanaControl()
{
    Host h;
    h.box->setKanaControl(nullptr);
    int changes = 0;
    connect(h.box, &usTextKana::Change, this, [&changes] { ++changes; });
    h.convert(QStringLiteral("田中"), QStringLiteral("たなか"));
    QCOMPARE(h.box->Text(), QStringLiteral("田中"));
    QCOMPARE(h.kana->text(), QString());
    QVERIFY(changes > 0);
    h.box->setText(QString());
    QCOMPARE(h.box->Text(), QString());
}

void TestFuriko::anotherKanaBoxAsKanaControl()
{
    Host h;
    auto *second = new usTextKana(&h.window);
    second->setText(QString());
    h.box->setKanaControl(second);
    h.convert(QStringLiteral("山"), QStringLiteral("やま"));
    QCOMPARE(second->Text(), QStringLiteral("ﾔﾏ"));
    // A kana control that offers none of the properties: the write fails silently.
    QObject plain;
    h.box->setKanaControl(&plain);
    h.convert(QStringLiteral("川"), QStringLiteral("かわ"));
    QCOMPARE(h.box->Text(), QStringLiteral("山川"));
}

void TestFuriko::eventsReachTheHost()
{
    Host h;
    QStringList log;
    connect(h.box, &usTextKana::KeyDown, this,
            [&log](short *code, short *) { log << QStringLiteral("down %1").arg(*code); });
    connect(h.box, &usTextKana::KeyPress, this, [&log](short *k) {
        log << QStringLiteral("press %1").arg(*k);
        if (*k == 'x')
            *k = 0; // the host drops x
        else if (*k == 'y')
            *k = 'Y';
    });
    connect(h.box, &usTextKana::KeyUp, this,
            [&log](short *code, short *) { log << QStringLiteral("up %1").arg(*code); });
    connect(h.box, &usTextKana::Click, this, [&log] { log << QStringLiteral("click"); });
    connect(h.box, &usTextKana::DblClick, this, [&log] { log << QStringLiteral("dblclick"); });
    QTest::keyClicks(h.box->Text1, QStringLiteral("xy"));
    QCOMPARE(h.box->Text(), QStringLiteral("Y"));
    QCOMPARE(log, (QStringList{"down 88", "press 120", "up 88", "down 89", "press 121", "up 89"}));
    log.clear();
    QTest::mouseClick(h.box->Text1, Qt::LeftButton);
    QTest::mouseDClick(h.box->Text1, Qt::LeftButton);
    QVERIFY(log.contains(QStringLiteral("click")));
    QVERIFY(log.contains(QStringLiteral("dblclick")));
    // The reading is captured before the host hears of the key the input method processed.
    log.clear();
    connect(h.box, &usTextKana::KeyDown, this, [&log, &h](short *code, short *) {
        if (*code == 229)
            log << QStringLiteral("kana ") + h.kana->text();
    });
    h.convert(QStringLiteral("森"), QStringLiteral("もり"));
    QVERIFY(log.contains(QStringLiteral("kana ﾓﾘ")));
}

void TestFuriko::flatFrameLayout()
{
    QCOMPARE(furiko::innerBoxTwips(true, 1215, 495), QRect(30, 30, 1175, 455));
    QCOMPARE(furiko::flatFrameTwips(1215, 495).bottomRight(), QPoint(1195, 475));
    QCOMPARE(furiko::innerBoxTwips(false, 1215, 495), QRect(0, 0, 1215, 495));

    Host h;
    usTextKana *b = h.box;
    QCOMPARE(b->size(), QSize(81, 33)); // 1215 × 495 twips
    QCOMPARE(b->Text1->geometry(), QRect(0, 0, 81, 33));
    b->setBorderStyle(1);
    QCOMPARE(b->BorderStyle(), short(1));
    b->setBorderStyle2(true);
    QCOMPARE(b->Text1->geometry(), QRect(2, 2, 78, 30));
    QCOMPARE(b->BorderStyle(), short(0));
    b->setBorderStyle(1); // kept while the flat frame is on
    QCOMPARE(b->BorderStyle(), short(0));
    b->setBackColor(0x00FFFF);
    QCOMPARE(b->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0));
    QCOMPARE(b->Text1->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0));
    QImage picture = b->grab().toImage();
    QCOMPARE(picture.pixelColor(0, 10), QColor(137, 158, 203));
    b->setBorderStyle2(false);
    QCOMPARE(b->Text1->geometry(), QRect(0, 0, 81, 33));
    QCOMPARE(b->BorderStyle(), short(0)); // the border is not restored
    b->setBorderStyle(1);
    QCOMPARE(b->BorderStyle(), short(1));
}

void TestFuriko::propertyWritesAndTheirChecks()
{
    Host h;
    usTextKana *b = h.box;
    QStringList reported;
    connect(b, &usTextKana::propertyChanged, this,
            [&reported](const QString &name) { reported << name; });
    b->setAppearance(2);
    b->setAppearance(-1);
    QCOMPARE(b->Appearance(), short(1));
    b->setAppearance(0);
    QCOMPARE(b->Appearance(), short(0));
    b->setBorderStyle(3);
    b->setBMaxLength(-5); // any value is taken
    QCOMPARE(b->BMaxLength(), short(-5));
    b->setAlignment(1);
    QCOMPARE(b->Alignment(), short(1));
    b->setLocked(true);
    QVERIFY(b->Text1->isReadOnly());
    b->setEnabled(false);
    QVERIFY(!b->Enabled());
    QVERIFY(!b->Text1->isEnabled());
    QCOMPARE(reported, (QStringList{"Appearance", "BMaxLength", "Alignment", "Locked", "Enabled"}));
    // Selection properties act on the inner box; SelText replaces the selection.
    b->setEnabled(true);
    b->setLocked(false);
    b->setText(QStringLiteral("山田太郎"));
    b->setSelStart(2);
    b->setSelLength(1);
    QCOMPARE(b->SelText(), QStringLiteral("太"));
    b->setSelText(QStringLiteral("次"));
    QCOMPARE(b->Text(), QStringLiteral("山田次郎"));
    QVERIFY(b->hWnd() != 0);
    QCOMPARE(usTextKana::description(QStringLiteral("BMaxLength")),
             QStringLiteral("ｺﾝﾄﾛｰﾙに入力できる最大文字数を制限します。\r\n"
                            "文字数は半角Byteで設定します。\r\n"
                            "0を設定すると256文字になります。"));
    QCOMPARE(usTextKana::description(QStringLiteral("kanahmode")),
             QStringLiteral("ふりがなを半角ｶﾀｶﾅ又は、全角ひらがな、にするかを設定します。"
                            "Trueにすると全角ひらがなになります。"));
}

void TestFuriko::storedPropertiesRoundTrip()
{
    // A new instance keeps BMaxLength 0 (256 bytes) through saving and loading.
    usTextKana first;
    first.initProperties(QStringLiteral("usTextKana1"));
    QCOMPARE(first.Text(), QStringLiteral("usTextKana1"));
    platform::PropertyBag bag;
    first.writeProperties(bag);
    QCOMPARE(bag.read(QStringLiteral("bmaxlength")), QVariant(short(0)));
    QVERIFY(!bag.contains(QStringLiteral("KanaHMode")));
    usTextKana loaded;
    loaded.readProperties(bag);
    QCOMPARE(loaded.BMaxLength(), short(0));
    QCOMPARE(loaded.Text(), QStringLiteral("usTextKana1"));

    // Changed values come back; a store without BMaxLength loads 255.
    usTextKana second;
    second.setText(QStringLiteral("かな"));
    second.setKanaHMode(true);
    second.setBKanaFlag(true);
    second.setBorderStyle2(true);
    second.setForeColor(0x0000FF);
    platform::PropertyBag changed;
    second.writeProperties(changed);
    changed.remove(QStringLiteral("BMaxLength"));
    usTextKana third;
    third.readProperties(changed);
    QCOMPARE(third.BMaxLength(), short(255));
    QVERIFY(third.KanaHMode());
    QVERIFY(third.BKanaFlag());
    QVERIFY(third.BorderStyle2());
    QCOMPARE(third.ForeColor(), 0x0000FFu);
    QCOMPARE(third.Text(), QStringLiteral("かな"));
    // An empty store gives the defaults, the text "Text1" among them.
    usTextKana fourth;
    fourth.readProperties(platform::PropertyBag());
    QCOMPARE(fourth.Text(), QStringLiteral("Text1"));
    QCOMPARE(fourth.Appearance(), short(1));
}

void TestFuriko::pictures()
{
    Host h;
    h.box->setText(QStringLiteral("山田太郎"));
    h.convert(QStringLiteral("山田"), QStringLiteral("やまだ"));
    auto *flat = new usTextKana(&h.window);
    flat->setObjectName(QStringLiteral("flat"));
    flat->initProperties(QStringLiteral("ﾌﾗｯﾄ"));
    flat->setBorderStyle2(true);
    flat->move(120, 8);
    flat->show();
    testsupport::saveGrab(&h.window, QStringLiteral("furiko-host"));
    testsupport::FitOptions fit;
    fit.roads.differs.insert(QStringLiteral("kana"), QStringLiteral("the host's plain box"));
    // The box keeps what the input method gives, and hands the reading of its composition to the
    // host's kana box.
    fit.roads.keepsWide = {QStringLiteral("Text1")};
    fit.roads.compositionReaders.insert(QStringLiteral("Text1"), {QStringLiteral("kana")});
    TRIAL_VERIFY_FITS(&h.window, fit);
    // The box takes every road as typing: its byte limit, a pasted line end dropped.
    TRIAL_VERIFY_ROADS(&h.window, QStringLiteral("furiko-host"), fit.roads);
}

QTEST_MAIN(TestFuriko)
#include "tst_furiko.moc"
