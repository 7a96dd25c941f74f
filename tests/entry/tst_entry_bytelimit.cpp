// The byte limit on a real line edit: typed keys, input-method commits and pasted text, and
// characters CP932 cannot hold, refused on a line edit and on the entry card.
#include "FileFixture.h"
#include "TestSupport.h"
#include "TextRoads.h"
#include "VekManParts.h"
#include "common/EventFile.h"
#include "entry/shared/ByteLimitFilter.h"
#include "entry/store/mdlVek98.h"
#include "entry/window/fomVekMan.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

using namespace entry;

namespace {

// The two typing modes of the card's fields, as a data column "insertMode".
void addTypingModeRows()
{
    QTest::addColumn<bool>("insertMode");
    QTest::newRow("insert mode") << true;
    QTest::newRow("overwrite mode") << false;
}

// The entry window on a meeting of one rider, shown and active, with a new card.
bool startActive(const testsupport::TestEnv &env, fomVekMan &w)
{
    if (filefixture::startOn(env, w, {QStringLiteral("山田")}).isEmpty())
        return false;
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w, testsupport::kWaitMs);
}

} // namespace

class TestEntryByteLimit : public QObject
{
    Q_OBJECT
private slots:
    void typedKeysStopAtTheLimit();
    void selectionCountsAsRemoved();
    void inputMethodCommitIsLimited_data();
    void inputMethodCommitIsLimited();
    void pasteIsLimited();
    void editingKeysPassAtTheLimit();
    void overwriteModeUsesTheOverwriteFilter();
    void charactersCp932CannotHoldAreRefused_data();
    void charactersCp932CannotHoldAreRefused();
    void contextMenuPasteIsLimited();
    void cardNameNeverStoresQuestionMarks();
    void cardFieldsWithExtensionKanji_data();
    void cardFieldsWithExtensionKanji();
};

void TestEntryByteLimit::typedKeysStopAtTheLimit()
{
    testsupport::MsgBoxRecorder rec;
    QLineEdit edit;
    new ByteLimitFilter(&edit, 6);
    edit.show();
    testsupport::typeText(&edit, QStringLiteral("山田A"));
    QCOMPARE(edit.text(), QStringLiteral("山田A"));
    QCOMPARE(rec.beeps(), 0);
    testsupport::typeText(&edit, QStringLiteral("太")); // 5 + 2 > 6
    QCOMPARE(edit.text(), QStringLiteral("山田A"));
    QCOMPARE(rec.beeps(), 1);
    testsupport::typeText(&edit, QStringLiteral("ｱ")); // 5 + 1 = 6 passes
    QCOMPARE(edit.text(), QStringLiteral("山田Aｱ"));
    testsupport::typeText(&edit, QStringLiteral("B"));
    QCOMPARE(edit.text(), QStringLiteral("山田Aｱ"));
    QCOMPARE(rec.beeps(), 2);
}

void TestEntryByteLimit::selectionCountsAsRemoved()
{
    testsupport::MsgBoxRecorder rec;
    QLineEdit edit(QStringLiteral("山田太郎"));
    new ByteLimitFilter(&edit, 8);
    edit.show();
    edit.setSelection(1, 1); // 田
    testsupport::typeText(&edit, QStringLiteral("中"));
    QCOMPARE(edit.text(), QStringLiteral("山中太郎"));
    QCOMPARE(rec.beeps(), 0);
}

void TestEntryByteLimit::inputMethodCommitIsLimited_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("commit");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("beeps");
    QTest::newRow("fits") << "" << QStringLiteral("山田") << 4 << QStringLiteral("山田") << 0;
    QTest::newRow("cut between characters")
        << "" << QStringLiteral("山田太郎") << 5 << QStringLiteral("山田") << 2;
    QTest::newRow("one byte left takes ascii after a refused kanji")
        << QStringLiteral("AAA") << QStringLiteral("山b") << 4 << QStringLiteral("AAAb") << 1;
    QTest::newRow("full box") << QStringLiteral("ABCD") << QStringLiteral("あ") << 4
                              << QStringLiteral("ABCD") << 1;
}

void TestEntryByteLimit::inputMethodCommitIsLimited()
{
    QFETCH(QString, start);
    QFETCH(QString, commit);
    QFETCH(int, limit);
    QFETCH(QString, result);
    QFETCH(int, beeps);
    testsupport::MsgBoxRecorder rec;
    QLineEdit edit(start);
    new ByteLimitFilter(&edit, std::int16_t(limit));
    edit.show();
    edit.setCursorPosition(int(start.size()));
    testsupport::commitText(&edit, commit, QStringLiteral("やまだ"));
    QCOMPARE(edit.text(), result);
    QCOMPARE(rec.beeps(), beeps);
    QVERIFY(mdlVek98::byteLength(edit.text()) <= limit);
}

void TestEntryByteLimit::pasteIsLimited()
{
    testsupport::MsgBoxRecorder rec;
    QLineEdit edit(QStringLiteral("AB"));
    new ByteLimitFilter(&edit, 7);
    edit.show();
    edit.setCursorPosition(1);
    QApplication::clipboard()->setText(QStringLiteral("山田太郎"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.text(), QStringLiteral("A山田B"));
    QCOMPARE(rec.beeps(), 2);
}

void TestEntryByteLimit::editingKeysPassAtTheLimit()
{
    testsupport::MsgBoxRecorder rec;
    QLineEdit edit(QStringLiteral("ABCD"));
    new ByteLimitFilter(&edit, 4);
    edit.show();
    edit.setCursorPosition(4);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QStringLiteral("ABC"));
    QTest::keyClick(&edit, Qt::Key_Left);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QCOMPARE(edit.text(), QStringLiteral("AB"));
    QCOMPARE(rec.beeps(), 0);
}

// The card switches between overwrite and insert typing on the same field.
void TestEntryByteLimit::overwriteModeUsesTheOverwriteFilter()
{
    testsupport::MsgBoxRecorder rec;
    QLineEdit edit(QStringLiteral("ABC"));
    auto *f = new ByteLimitFilter(&edit, 3, false);
    edit.show();
    edit.setCursorPosition(0);
    testsupport::typeText(&edit, QStringLiteral("x")); // replaces the character at the caret
    QCOMPARE(edit.text(), QStringLiteral("xBC"));
    testsupport::commitText(&edit, QStringLiteral("yz"));
    QCOMPARE(edit.text(), QStringLiteral("xyz"));
    QCOMPARE(rec.beeps(), 0);
    // A double-byte character fits only without the last character, which is cut off.
    edit.setCursorPosition(0);
    testsupport::typeText(&edit, QStringLiteral("山"));
    QCOMPARE(edit.text(), QStringLiteral("山y"));
    QVERIFY(mdlVek98::byteLength(edit.text()) <= 3);
    // Insert mode on the same field refuses what the overwrite filter would have made room for.
    f->setInsertMode(true);
    edit.setCursorPosition(1);
    testsupport::typeText(&edit, QStringLiteral("w"));
    QCOMPARE(edit.text(), QStringLiteral("山y"));
    QCOMPARE(rec.beeps(), 1);
    // Paste in overwrite mode is limited as well.
    f->setInsertMode(false);
    edit.clear();
    QApplication::clipboard()->setText(QStringLiteral("ABCDE"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.text(), QStringLiteral("ABC"));
}

void TestEntryByteLimit::charactersCp932CannotHoldAreRefused_data()
{
    addTypingModeRows();
}

// An emoji or "€" would reach the file as "?": it is refused with a beep however it arrives,
// with room to spare, and the characters around it are kept. "∑" is a CP932 character (0x8794)
// and is taken.
void TestEntryByteLimit::charactersCp932CannotHoldAreRefused()
{
    QFETCH(bool, insertMode);
    testsupport::MsgBoxRecorder rec;
    QLineEdit edit;
    new ByteLimitFilter(&edit, 18, insertMode);
    edit.show();
    testsupport::typeText(&edit, QStringLiteral("山田"));
    testsupport::typeText(&edit, QStringLiteral("\U0001F600"));
    testsupport::typeText(&edit, QStringLiteral("€"));
    QCOMPARE(edit.text(), QStringLiteral("山田"));
    QCOMPARE(rec.beeps(), 2);
    testsupport::typeText(&edit, QStringLiteral("∑"));
    QCOMPARE(edit.text(), QStringLiteral("山田∑"));
    QCOMPARE(rec.beeps(), 2);

    testsupport::commitText(&edit, QStringLiteral("太\U0001F600郎"));
    QCOMPARE(edit.text(), QStringLiteral("山田∑太郎"));
    QCOMPARE(rec.beeps(), 3);

    edit.clear();
    QApplication::clipboard()->setText(QStringLiteral("A€B\U0001F600C"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.text(), QStringLiteral("ABC"));
    QCOMPARE(rec.beeps(), 5);
    QVERIFY(mdlVek98::holdsInCp932(edit.text()));
}

// The paste of the box's context menu is limited as the paste key is.
void TestEntryByteLimit::contextMenuPasteIsLimited()
{
    testsupport::MsgBoxRecorder rec;
    QLineEdit edit(QStringLiteral("AB"));
    new ByteLimitFilter(&edit, 5);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit, testsupport::kWaitMs));
    edit.setCursorPosition(2);
    QApplication::clipboard()->setText(QStringLiteral("€山田"));
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), edit.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&edit, &click);
    QMenu *menu = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())),
                             testsupport::kWaitMs);
    QAction *paste = textroads::pasteEntry(menu);
    QVERIFY(paste);
    QVERIFY(paste->text().startsWith(QStringLiteral("&Paste")));
    QVERIFY(paste->isEnabled());
    paste->trigger();
    menu->close();
    QCOMPARE(edit.text(), QStringLiteral("AB山"));
    QCOMPARE(rec.beeps(), 2); // "€" and the "田" that no longer fits
}

// On the entry card: what the operator types or pastes into the name field reaches the record
// without "?" in place of a character.
void TestEntryByteLimit::cardNameNeverStoresQuestionMarks()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    fomVekMan w;
    QVERIFY(startActive(env, w));
    QLineEdit *name = w.card->txtRiderDt[entry::field::RiderName];
    name->setFocus();
    testsupport::typeText(name, QStringLiteral("鈴\U0001F600木€"));
    QApplication::clipboard()->setText(QStringLiteral("\U0001F600一郎"));
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    testsupport::commitText(name, QStringLiteral("♥∑"));
    QCOMPARE(name->text(), QStringLiteral("鈴木一郎∑"));
    QCOMPARE(rec.beeps(), 4);
    QTest::keyClick(name, Qt::Key_F1);
    QCOMPARE(w.registration->lastRecord(), std::int16_t(3));
    common::RiderRecord r;
    QVERIFY(common::readRider(env.file(QStringLiteral("BASE/VEKBASE/Rider.ve_")), 3, r));
    QCOMPARE(r.RiderName, QStringLiteral("鈴木一郎∑"));
    QCOMPARE(rec.count(), 0);
}

void TestEntryByteLimit::cardFieldsWithExtensionKanji_data()
{
    addTypingModeRows();
}

// Names with the extension kanji CP932 keeps at lead bytes FA-FC (髙 FB FC, 﨑 FA B1, 德 FA BA)
// on the entry card: each is two bytes at the field's limit, typed or committed; the reading is
// cut just before one; the record holds the FA-FC bytes.
void TestEntryByteLimit::cardFieldsWithExtensionKanji()
{
    QFETCH(bool, insertMode);
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    fomVekMan w;
    QVERIFY(startActive(env, w));
    QLineEdit *name = w.card->txtRiderDt[entry::field::RiderName];
    QLineEdit *reading = w.card->txtRiderDt[entry::field::Reading];
    QLineEdit *club = w.card->txtRiderDt[entry::field::Club];
    name->setFocus();
    if (insertMode)
        QTest::keyClick(name, Qt::Key_Insert);
    QCOMPARE(w.keyboard->InsertMode, std::uint8_t(insertMode ? 1 : 0));

    // The reading, 15 bytes, is cut to its 14 when the name changes: just before the last 髙.
    reading->setText(QStringLiteral("a髙橋髙橋髙橋髙"));
    testsupport::typeText(name, QStringLiteral("山﨑髙橋德田a")); // 13 bytes
    QCOMPARE(reading->text(), QStringLiteral("a髙橋髙橋髙橋"));
    QCOMPARE(rec.beeps(), 0);
    testsupport::typeText(name, QStringLiteral("髙"));
    QCOMPARE(rec.beeps(), 1);
    testsupport::typeText(name, QStringLiteral("b"));
    QCOMPARE(name->text(), QStringLiteral("山﨑髙橋德田ab"));
    QCOMPARE(rec.beeps(), 1);

    // The club (34 bytes): 16 kanji and one byte, then 德 typed and 﨑 committed do not fit and
    // "x" does.
    club->setFocus();
    testsupport::typeText(club, QStringLiteral("髙橋山﨑德田").repeated(3).left(16) + "1");
    testsupport::typeText(club, QStringLiteral("德"));
    QCOMPARE(rec.beeps(), 2);
    testsupport::commitText(club, QStringLiteral("﨑"), QStringLiteral("さき"));
    QCOMPARE(rec.beeps(), 3);
    testsupport::typeText(club, QStringLiteral("x"));
    QCOMPARE(mdlVek98::byteLength(club->text()), 34);

    QTest::keyClick(club, Qt::Key_F1);
    QCOMPARE(w.registration->lastRecord(), std::int16_t(3));
    const QByteArray record =
        env.readFile(QStringLiteral("BASE/VEKBASE/Rider.ve_")).mid(2 * common::kRecordSize, 512);
    QCOMPARE(record.mid(14, 14), QByteArray("\x8E\x52\xFA\xB1\xFB\xFC\x8B\xB4\xFA\xBA\x93\x63"
                                            "ab"));
    QCOMPARE(record.mid(28, 14),
             QByteArray("a\xFB\xFC\x8B\xB4\xFB\xFC\x8B\xB4\xFB\xFC\x8B\xB4\0", 14));
    QCOMPARE(record.mid(155, 34),
             testsupport::cp932(QStringLiteral("髙橋山﨑德田").repeated(3).left(16) + "1x"));
    QVERIFY(record.mid(155, 34).startsWith("\xFB\xFC\x8B\xB4\x8E\x52\xFA\xB1\xFA\xBA"));
    common::RiderRecord r;
    QVERIFY(common::readRider(env.file(QStringLiteral("BASE/VEKBASE/Rider.ve_")), 3, r));
    QCOMPARE(r.RiderName, QStringLiteral("山﨑髙橋德田ab"));
    QCOMPARE(r.NameReading, QStringLiteral("a髙橋髙橋髙橋"));
    QCOMPARE(rec.count(), 0);
}

QTEST_MAIN(TestEntryByteLimit)
#include "tst_entry_bytelimit.moc"
