// Every road into the entry card's fields keeps the field's rule, on the real entry window: the
// licence and the bib take digits, the club, the phone and the machines code page 932 within
// their record widths, whether the text is typed, pasted with Ctrl+V, Shift+Insert or the context
// menu, pasted with the middle button from the X selection or dropped. Each road gives the field,
// the beeps and the record bytes that typing the same text gives, and typing gives the bytes each
// row names. Every road a box takes is checked to have delivered its text. A field filled only by
// the middle button or a drop is an edit F1 registers, and a licence read from the file holding
// letters can still be mended.
#include "EventFileBuilder.h"
#include "FileFixture.h"
#include "MasterFixture.h"
#include "TestSupport.h"
#include "TextRoads.h"
#include "XDesktop.h"

#include "common/EventFile.h"
#include "controls/wakoyo/Us6NenGow.h"
#include "entry/card/CardRegister.h"
#include "entry/masters/fomMonth.h"
#include "entry/masters/fomSetSyu.h"
#include "entry/masters/fomSyumoku.h"
#include "entry/window/fomVekMan.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace entry;
using textroads::Road;

namespace {

// A card field by its name in the rows: a text field, or the edit of a machine box.
struct CardBox
{
    QLineEdit *edit = nullptr;
    QWidget *keys = nullptr; // where the keys go
};

CardBox cardBox(fomVekMan &w, const QString &name)
{
    if (name == QLatin1String("machine1") || name == QLatin1String("machine2")) {
        QComboBox *box = w.card->cmbRiderDt[name.endsWith(QLatin1Char('1')) ? 0 : 1];
        return {box->lineEdit(), box};
    }
    const int index = name == QLatin1String("licence") ? field::Licence
                      : name == QLatin1String("bib")   ? field::Bib
                      : name == QLatin1String("club")  ? field::Club
                                                       : field::Phone;
    return {w.card->txtRiderDt[std::size_t(index)], w.card->txtRiderDt[std::size_t(index)]};
}

// The field's bytes in a rider record: offset and width.
QPair<int, int> recordPlace(const QString &name)
{
    if (name == QLatin1String("licence"))
        return {0, 6};
    if (name == QLatin1String("club"))
        return {155, 34};
    if (name == QLatin1String("phone"))
        return {118, 13};
    if (name == QLatin1String("machine1"))
        return {131, 12};
    if (name == QLatin1String("machine2"))
        return {143, 12};
    return {0, 0};
}

QByteArray recordOf(const testsupport::TestEnv &env, int record)
{
    return env.readFile(QStringLiteral("BASE/VEKBASE/Rider.ve_"))
        .mid((record - 1) * common::kRecordSize, common::kRecordSize);
}

// The entry window on a meeting of one rider, shown and active, with a new card.
bool startActive(const testsupport::TestEnv &env, fomVekMan &w)
{
    if (filefixture::startOn(env, w, {QStringLiteral("山田")}).isEmpty())
        return false;
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w, testsupport::kWaitMs);
}

// The entry window as startActive leaves it, holding the second rider, unedited.
bool holdRider(const testsupport::TestEnv &env, fomVekMan &w)
{
    return startActive(env, w) && w.registration->RiderGet(2) && w.registration->cardEdited() == 0;
}

// What one road left: the field, the beeps and the record it registered (empty when none).
struct Outcome
{
    QString field;
    int beeps = 0;
    QByteArray bytes;
};

} // namespace

class TestEntryRoads : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyRoadGivesWhatTypingGives_data();
    void everyRoadGivesWhatTypingGives();
    void f1RegistersAFieldFilledByAnyRoad_data();
    void f1RegistersAFieldFilledByAnyRoad();
    void loadedLicenceWithLettersCanBeMended();
    void dateBoxChangedByAnyRoadIsAnEdit_data();
    void dateBoxChangedByAnyRoadIsAnEdit();
    void venueByEveryRoad();
    void eventNameByEveryRoad();
    void postalCodeByEveryRoadIsAnEdit_data();
    void postalCodeByEveryRoadIsAnEdit();
};

void TestEntryRoads::initTestCase()
{
    QVERIFY2(textroads::middleClickPastes(), "the X desktop keeps no selection");
}

void TestEntryRoads::everyRoadGivesWhatTypingGives_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed"); // what the field holds once the text is typed
    QTest::addColumn<int>("beeps");
    // What the record holds for the field, in code page 932 and filled up with zero bytes to its
    // width: the licence is padded with zeros in front when the focus leaves it.
    QTest::addColumn<QString>("stored");
    QTest::newRow("licence, hyphen and letters") << "licence"
                                                 << "012-AB"
                                                 << "012" << 3 << "000012";
    QTest::newRow("licence, letters after digits") << "licence"
                                                   << "9Z"
                                                   << "9" << 1 << "000009";
    QTest::newRow("licence, past its width") << "licence"
                                             << "12345678"
                                             << "123456" << 2 << "123456";
    QTest::newRow("licence, full-width digits") << "licence"
                                                << "１２３４５６７"
                                                << "123456" << 1 << "123456";
    QTest::newRow("bib, a letter") << "bib"
                                   << "7X"
                                   << "7" << 1 << QString();
    QTest::newRow("club, extension kanji and emoji")
        << "club" << QStringLiteral("R\U00020BB7\U0001F600") << "R" << 2 << "R";
    QTest::newRow("phone, emoji") << "phone" << QStringLiteral("\U0001F6000120") << "0120" << 1
                                  << "0120";
    QTest::newRow("club, past its width")
        << "club" << QStringLiteral("髙").repeated(18) << QStringLiteral("髙").repeated(17) << 1
        << QStringLiteral("髙").repeated(17);
    QTest::newRow("machine 1, emoji")
        << "machine1" << QStringLiteral("M\U0001F600") << "M" << 1 << "M";
    QTest::newRow("machine 2, past its width")
        << "machine2" << QStringLiteral("ヤマハTY250ZZ") << QStringLiteral("ヤマハTY250Z") << 1
        << QStringLiteral("ヤマハTY250Z");
}

// For each road in turn, on a window of its own: the name typed, the text brought into the field
// by the road, then F1 registers the card.
void TestEntryRoads::everyRoadGivesWhatTypingGives()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, typed);
    QFETCH(int, beeps);
    QFETCH(QString, stored);
    // The bib takes text only once a class is chosen: here it is opened to the roads alone.
    const bool registers = field != QLatin1String("bib");
    const QPair<int, int> place = recordPlace(field);
    Outcome typedOutcome;
    for (Road road : textroads::kRoads) {
        const QByteArray roadName(textroads::roadName(road));
        testsupport::TestEnv env;
        testsupport::MsgBoxRecorder rec;
        fomVekMan w;
        QVERIFY(startActive(env, w));
        QLineEdit *name = w.card->txtRiderDt[field::RiderName];
        name->setFocus();
        testsupport::typeText(name, QStringLiteral("走者"));
        const CardBox box = cardBox(w, field);
        box.edit->setEnabled(true);
        const int before = rec.beeps();
        QVERIFY2(textroads::enter(box.edit, road, text, box.keys), roadName.constData());
        Outcome got;
        got.field = box.edit->text();
        got.beeps = rec.beeps() - before;
        QCOMPARE(rec.count(), 0);
        if (road == Road::Typed) {
            QVERIFY2(got.field == typed, qPrintable(got.field));
            QCOMPARE(got.beeps, beeps);
            typedOutcome = got;
        } else {
            QVERIFY2(got.field == typedOutcome.field,
                     qPrintable(roadName + ": " + got.field.toUtf8()));
            QVERIFY2(got.beeps == typedOutcome.beeps,
                     qPrintable(roadName + ": " + QByteArray::number(got.beeps)));
        }
        if (!registers)
            continue;
        const int last = w.registration->lastRecord();
        name->setFocus();
        QTest::keyClick(name, Qt::Key_F1);
        QVERIFY2(w.registration->lastRecord() == last + 1, roadName.constData());
        QCOMPARE(rec.count(), 0);
        got.bytes = recordOf(env, w.registration->lastRecord()).mid(place.first, place.second);
        QVERIFY(!got.bytes.contains('?'));
        if (road == Road::Typed) {
            // The typed text itself, as the record holds it.
            QByteArray want = testsupport::cp932(stored);
            QVERIFY(want.size() <= place.second);
            want += QByteArray(place.second - want.size(), '\0');
            QVERIFY2(got.bytes == want, qPrintable(got.bytes.toHex()));
            typedOutcome.bytes = got.bytes;
        } else
            QVERIFY2(got.bytes == typedOutcome.bytes,
                     qPrintable(roadName + ": " + got.bytes.toHex()));
    }
}

void TestEntryRoads::f1RegistersAFieldFilledByAnyRoad_data()
{
    QTest::addColumn<int>("road");
    for (Road road : textroads::kRoads)
        QTest::newRow(textroads::roadName(road)) << int(road);
}

// A new card whose only field came by the road: F1 registers the rider, as after typing.
void TestEntryRoads::f1RegistersAFieldFilledByAnyRoad()
{
    QFETCH(int, road);
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    fomVekMan w;
    QVERIFY(startActive(env, w));
    QLineEdit *name = w.card->txtRiderDt[field::RiderName];
    const int last = w.registration->lastRecord();
    QVERIFY(textroads::enter(name, Road(road), QStringLiteral("鈴木")));
    QCOMPARE(name->text(), QStringLiteral("鈴木"));
    QCOMPARE(w.registration->cardEdited(), std::int16_t(-1));
    name->setFocus();
    QTest::keyClick(name, Qt::Key_F1);
    QCOMPARE(w.registration->lastRecord(), last + 1);
    common::RiderRecord r;
    QVERIFY(common::readRider(env.file(QStringLiteral("BASE/VEKBASE/Rider.ve_")), last + 1, r));
    QCOMPARE(r.RiderName, QStringLiteral("鈴木"));
    QCOMPARE(rec.beeps(), 0);
}

// A licence the file holds with letters (written by another program) is shown as it is; nothing
// but digits goes in by any road, and the operator can delete the letters and register it.
void TestEntryRoads::loadedLicenceWithLettersCanBeMended()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    fomVekMan w;
    QVERIFY(startActive(env, w));
    {
        QFile f(env.file(QStringLiteral("BASE/VEKBASE/Rider.ve_")));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(common::kRecordSize));
        QCOMPARE(f.write("12AB\0\0", 6), qint64(6));
    }
    QVERIFY(w.registration->RiderGet(2));
    QLineEdit *licence = w.card->txtRiderDt[field::Licence];
    QCOMPARE(licence->text(), QStringLiteral("12AB"));
    QCOMPARE(rec.beeps(), 0);
    QCOMPARE(w.registration->cardEdited(), std::int16_t(0));
    for (Road road : textroads::kRoads)
        QVERIFY2(textroads::enter(licence, road, QStringLiteral("C")), textroads::roadName(road));
    // No road leaves the box (its context menu neither): the licence is padded only when the
    // focus leaves it.
    QCOMPARE(licence->text(), QStringLiteral("12AB"));
    QCOMPARE(rec.beeps(), int(std::size(textroads::kRoads)));
    w.card->txtRiderDt[field::RiderName]->setFocus();
    QCOMPARE(licence->text(), QStringLiteral("0012AB"));
    licence->setFocus();
    licence->setCursorPosition(6);
    QTest::keyClick(licence, Qt::Key_Backspace);
    QTest::keyClick(licence, Qt::Key_Backspace);
    QVERIFY(textroads::enter(licence, Road::MiddleClick, QStringLiteral("34")));
    QCOMPARE(licence->text(), QStringLiteral("001234"));
    QCOMPARE(w.registration->cardEdited(), std::int16_t(-1));
    w.card->txtRiderDt[field::RiderName]->setFocus();
    QVERIFY(w.registration->RegisterCard());
    QCOMPARE(recordOf(env, 2).mid(0, 6), QByteArray("001234"));
}

void TestEntryRoads::dateBoxChangedByAnyRoadIsAnEdit_data()
{
    f1RegistersAFieldFilledByAnyRoad_data();
}

// A held rider's birth date changed by any road makes the card edited (F1 then registers or
// asks); a letter by any road changes nothing and is no edit.
void TestEntryRoads::dateBoxChangedByAnyRoadIsAnEdit()
{
    QFETCH(int, road);
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    fomVekMan w;
    QVERIFY(holdRider(env, w));
    QLineEdit *year = w.card->txtNenGetu[1]->txtReki(0);
    // The box keeps no context menu: that road alone delivers nothing.
    const bool delivers = Road(road) != Road::ContextMenu;
    QCOMPARE(textroads::enter(year, Road(road), QStringLiteral("Z")), delivers);
    QCOMPARE(year->text(), QString());
    QCOMPARE(w.registration->cardEdited(), std::int16_t(0));
    QCOMPARE(textroads::enter(year, Road(road), QStringLiteral("5")), delivers);
    if (Road(road) == Road::ContextMenu) {
        QCOMPARE(year->text(), QString()); // the box keeps no menu
        return;
    }
    QCOMPARE(year->text(), QStringLiteral("5"));
    QCOMPARE(w.registration->cardEdited(), std::int16_t(-1));
    QCOMPARE(rec.count(), 0);
}

// The venue (24 bytes of code page 932) by every road: an emoji dropped, the letters past the
// 24th cut, and the header holds the 24 bytes.
void TestEntryRoads::venueByEveryRoad()
{
    const QString text = QStringLiteral("\U0001F600ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const QByteArray stored("ABCDEFGHIJKLMNOPQRSTUVWX");
    for (Road road : textroads::kRoads) {
        testsupport::TestEnv env;
        testsupport::MsgBoxRecorder rec;
        testsupport::EventFileBuilder b;
        b.notSetUp();
        const QString path = b.write(env.file(QStringLiteral("BASE/VEKBASE/Rider.ve_")));
        std::int16_t edited = 0;
        {
            entry::fomMonth dlg(path, edited);
            dlg.show();
            QVERIFY(QTest::qWaitForWindowActive(&dlg, testsupport::kWaitMs));
            QVERIFY2(textroads::enter(dlg.txtKaisaiti, road, text), textroads::roadName(road));
            QVERIFY2(dlg.txtKaisaiti->text() == QString::fromLatin1(stored),
                     textroads::roadName(road));
            QVERIFY2(rec.beeps() == 3, textroads::roadName(road));
            QTest::mouseClick(dlg.cmdMonth[0], Qt::LeftButton);
        }
        QCOMPARE(filefixture::readAll(path).mid(198, 24), stored);
        QCOMPARE(rec.count(), 0);
    }
}

// The event name of "種目変更登録" (18 bytes) by every road: the list and the master file get
// what typing gives.
void TestEntryRoads::eventNameByEveryRoad()
{
    const QString text = QStringLiteral("\U0001F600") + QString(20, QLatin1Char('A'));
    const QString kept(18, QLatin1Char('A'));
    for (Road road : textroads::kRoads) {
        testsupport::TestEnv env;
        testsupport::MsgBoxRecorder rec;
        env.writeFile("OZR.FIL",
                      masterfixture::masterBytes({QStringLiteral("0,#FALSE#,\"(なし)\""),
                                                  QStringLiteral("3,#TRUE#,\"モトクロス\""),
                                                  QStringLiteral("1,#FALSE#,\"トライアル\"")}));
        fomSyumoku w(env.home(), 3);
        fomSetSyu ed(&w);
        ed.show();
        QApplication::setActiveWindow(&ed);
        QVERIFY(QTest::qWaitForWindowActive(&ed, testsupport::kWaitMs));
        masterfixture::clickRow(ed.List1(), 2);
        QTest::mouseClick(ed.Text1(), Qt::LeftButton);
        ed.Text1()->selectAll();
        QTest::keyClick(ed.Text1(), Qt::Key_Delete);
        QVERIFY2(textroads::enter(ed.Text1(), road, text), textroads::roadName(road));
        QVERIFY2(ed.Text1()->text() == kept, textroads::roadName(road));
        QVERIFY2(rec.beeps() == 3, textroads::roadName(road));
        QTest::keyClick(ed.Text1(), Qt::Key_Return);
        QCOMPARE(w.entries(0).last().name, kept);
        w.SaveEventFile();
        const QByteArray file = env.readFile(QStringLiteral("OZR.FIL"));
        QVERIFY(file.contains(QByteArray(18, 'A')));
        QVERIFY(!file.contains(QByteArray(19, 'A')));
        QCOMPARE(rec.count(), 0);
    }
}

void TestEntryRoads::postalCodeByEveryRoadIsAnEdit_data()
{
    f1RegistersAFieldFilledByAnyRoad_data();
}

// A held rider's postal code replaced by any road, in full-width digits as an input method gives
// them: the box shows 0-9, the card is edited, and the record keeps the new code.
void TestEntryRoads::postalCodeByEveryRoadIsAnEdit()
{
    QFETCH(int, road);
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    fomVekMan w;
    QVERIFY(holdRider(env, w));
    QLineEdit *post = w.card->mskEdUbin0;
    QVERIFY(textroads::enterAt(post, Road(road), QStringLiteral("１２３-４５６７"), 0));
    QCOMPARE(post->displayText(), QStringLiteral("123-4567"));
    QCOMPARE(w.registration->cardEdited(), std::int16_t(-1));
    w.card->txtRiderDt[field::RiderName]->setFocus();
    QVERIFY(w.registration->RegisterCard());
    QCOMPARE(recordOf(env, 2).mid(207, 8), QByteArray("123-4567"));
    QCOMPARE(rec.count(), 0);
    QCOMPARE(rec.beeps(), 0);
}

TRIAL_TEST_MAIN_ON_X_DESKTOP(TestEntryRoads)
#include "tst_entry_roads.moc"
