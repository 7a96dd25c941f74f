// What the entry card writes back of a stored rider: the licence class kept through an edit of
// another field (with and without LicenseClass.txt, a code that is part of another item's text),
// and a text code page 932 cannot hold refused before the working copy or an index is touched.
#include "VekManParts.h"
#include "entry/card/CardRegister.h"

#include "CardTyping.h"
#include "EntryFixture.h"
#include "EventFileBuilder.h"
#include "FitCheck.h"
#include "TestSupport.h"
#include "WorkCopyFixture.h"
#include "common/EventFile.h"
#include "entry/lookups/ClubLookup.h"
#include "entry/store/RecordList.h"
#include "entry/store/WorkStore.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

using entry::fomVekMan;

namespace {

const QString kYoshi = QString::fromUcs4(U"\U00020BB7"); // 𠮷, outside code page 932

QString workFile(const testsupport::TestEnv &env, const char *name)
{
    return env.file(QStringLiteral("BASE/VEKBASE/") + QLatin1String(name));
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The LicenceClass field of record k as written: 10 bytes at offset 468.
QByteArray licenceClassBytes(const testsupport::TestEnv &env, int k)
{
    return readAll(workFile(env, "Rider.ve_")).mid((k - 1) * 512 + 468, 10);
}

QByteArray field10(const char *code)
{
    QByteArray b(code);
    return b + QByteArray(10 - b.size(), '\0');
}

struct Window
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    std::unique_ptr<fomVekMan> w;
};

// A working copy left by an earlier run, taken over at start, with the masters (LicenseClass.txt
// removed when withClassList is false).
bool openWorkCopy(Window &win, testsupport::EventFileBuilder &b, bool withClassList = true)
{
    if (!entryfixture::writeWorkCopy(win.env, b))
        return false;
    if (!withClassList)
        QFile::remove(win.env.file(QStringLiteral("LicenseClass.txt")));
    win.rec.answer(platform::MsgResult::Yes);
    win.w = std::make_unique<fomVekMan>();
    if (!win.w->Form_Load())
        return false;
    win.w->show();
    const bool shown = QTest::qWaitForWindowExposed(win.w.get(), testsupport::kWaitMs);
    win.rec.clear();
    return shown;
}

// Riders 2, 3 and 4 of the working copy with these stored licence classes.
testsupport::EventFileBuilder threeRiders(const QString &c2, const QString &c3, const QString &c4)
{
    testsupport::EventFileBuilder b;
    b.event(2);
    b.rider(QStringLiteral("一郎")).licence(QStringLiteral("000101")).record().LicenceClass = c2;
    b.rider(QStringLiteral("二郎")).licence(QStringLiteral("000102")).record().LicenceClass = c3;
    b.rider(QStringLiteral("三郎")).licence(QStringLiteral("000103")).record().LicenceClass = c4;
    return b;
}

void loadRider(fomVekMan &w, int record)
{
    w.registration->RiderGet(std::int16_t(record));
}

void editRemarks(fomVekMan &w, const QString &text)
{
    cardtyping::typeInto(w.card->txtRiderDt[entry::field::Remarks], text);
}

// Every line of a list as shown, with the record it stands for.
QStringList listLines(const entry::RecordList &list)
{
    QStringList lines;
    for (int row = 0; row < list.count(); ++row)
        lines << QStringLiteral("%1: %2").arg(list.itemData(row)).arg(list.text(row));
    return lines;
}

} // namespace

class TestWriters : public QObject
{
    Q_OBJECT
private slots:
    void licenceClassKeptThroughAnotherEdit_data();
    void licenceClassKeptThroughAnotherEdit();
    void licenceClassPickedIsWritten();
    void classPickChangingLicenceClassMarksEdited_data();
    void classPickChangingLicenceClassMarksEdited();
    void unwritableCardTextRefused_data();
    void unwritableCardTextRefused();
    void clubLookupTellsAtOnce();
};

void TestWriters::licenceClassKeptThroughAnotherEdit_data()
{
    QTest::addColumn<bool>("withClassList");
    QTest::addColumn<QString>("before"); // stored class of the rider shown first (record 2)
    QTest::addColumn<QString>("stored"); // stored class of the rider edited (record 3)
    QTest::addColumn<int>("shownIndex");
    QTest::addColumn<QString>("shownText");
    QTest::addColumn<QString>("placeholder");
    // Items: "", "X:", "NA:国内A級", "IA:IA".
    QTest::newRow("listed code") << true << "IA"
                                 << "NA" << 2 << "NA:国内A級"
                                 << "";
    QTest::newRow("code inside other items' text") << true << "IA"
                                                   << "A" << -1 << ""
                                                   << "A";
    QTest::newRow("code of no item") << true << "NA"
                                     << "B2" << -1 << ""
                                     << "B2";
    QTest::newRow("none stored") << true << "IA"
                                 << "" << 0 << ""
                                 << "";
    QTest::newRow("no LicenseClass.txt") << false << "NA"
                                         << "IA" << -1 << ""
                                         << "IA";
    QTest::newRow("no LicenseClass.txt, none stored") << false << "NA"
                                                      << "" << 0 << ""
                                                      << "";
}

// The previous rider's choice never carries over, "A" never lands on "IA:IA", and the stored
// code is written back byte for byte after only the remarks were edited.
void TestWriters::licenceClassKeptThroughAnotherEdit()
{
    QFETCH(bool, withClassList);
    QFETCH(QString, before);
    QFETCH(QString, stored);
    QFETCH(int, shownIndex);
    QFETCH(QString, shownText);
    QFETCH(QString, placeholder);
    Window win;
    testsupport::EventFileBuilder b = threeRiders(before, stored, QStringLiteral("IA"));
    QVERIFY(openWorkCopy(win, b, withClassList));
    fomVekMan &w = *win.w;
    QCOMPARE(w.card->cmbLicenseClass->count(), withClassList ? 4 : 1);

    loadRider(w, 2);
    loadRider(w, 3);
    QComboBox *box = w.card->cmbLicenseClass;
    QCOMPARE(box->currentIndex(), shownIndex);
    QCOMPARE(box->currentText(), shownText);
    QCOMPARE(box->placeholderText(), placeholder);
    testsupport::saveGrab(&w, QStringLiteral("licence-class-") +
                                  QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));

    const QByteArray recordBefore = readAll(workFile(win.env, "Rider.ve_")).mid(2 * 512, 512);
    editRemarks(w, QStringLiteral("備考"));
    QCOMPARE(w.registration->cardEdited(), std::int16_t(-1));
    QVERIFY(w.registration->RegisterCard());
    QCOMPARE(win.rec.count(), 0);
    QCOMPARE(licenceClassBytes(win.env, 3), field10(stored.toLatin1().constData()));
    // The entries, the scoring data and the rest keep their bytes.
    const QByteArray after = readAll(workFile(win.env, "Rider.ve_")).mid(2 * 512, 512);
    QCOMPARE(after.mid(256), recordBefore.mid(256));

    // Registered again as it stands, and after a fresh load: still the same bytes.
    editRemarks(w, QStringLiteral("再"));
    QVERIFY(w.registration->RegisterCard());
    loadRider(w, 4);
    loadRider(w, 3);
    editRemarks(w, QStringLiteral("三度"));
    QVERIFY(w.registration->RegisterCard());
    QCOMPARE(licenceClassBytes(win.env, 3), field10(stored.toLatin1().constData()));
}

// A class the operator picks, through the box or by a class pick, is what is written.
void TestWriters::licenceClassPickedIsWritten()
{
    Window win;
    testsupport::EventFileBuilder b =
        threeRiders(QStringLiteral("IA"), QStringLiteral("A"), QStringLiteral("NA"));
    QVERIFY(openWorkCopy(win, b));
    fomVekMan &w = *win.w;
    QComboBox *box = w.card->cmbLicenseClass;

    // The box: the blank item erases the stored "A".
    loadRider(w, 3);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    QCOMPARE(box->currentIndex(), 0);
    QVERIFY(w.registration->RegisterCard());
    QCOMPARE(licenceClassBytes(win.env, 3), field10(""));

    // The box again: "IA:IA" over the stored "NA".
    loadRider(w, 4);
    QCOMPARE(box->currentText(), QStringLiteral("NA:国内A級"));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End);
    QCOMPARE(box->currentText(), QStringLiteral("IA:IA"));
    QVERIFY(w.registration->RegisterCard());
    QCOMPARE(licenceClassBytes(win.env, 4), field10("IA"));

    // A class pick chooses the licence class too: "国内Ｂ級" names no item's description, so the
    // stored "IA" gives way to the blank item.
    loadRider(w, 2);
    QCOMPARE(box->currentText(), QStringLiteral("IA:IA"));
    cardtyping::chooseEvent(w, 1);
    cardtyping::chooseClass(w, '2', QString());
    QCOMPARE(box->currentIndex(), 0);
    editRemarks(w, QStringLiteral("備考"));
    QVERIFY(w.registration->RegisterCard());
    QCOMPARE(licenceClassBytes(win.env, 2), field10(""));
    QCOMPARE(win.rec.count(), 0);
}

void TestWriters::classPickChangingLicenceClassMarksEdited_data()
{
    QTest::addColumn<QString>("stored"); // the rider's licence class
    QTest::addColumn<int>("entry");      // his entry in モトクロス (event 2 * 100 + class)
    QTest::addColumn<char>("pick");      // the class picked by its number in the class field
    QTest::addColumn<QString>("shown");  // what the licence class box shows after the pick
    QTest::addColumn<bool>("edited");
    QTest::addColumn<QString>("written"); // the licence class after F1
    // Items: "", "X:", "NA:国内A級", "IA:IA"; classes 1 国内Ａ級, 2 国内Ｂ級, 3 国際Ａ級（ＩＡ）.
    QTest::newRow("his own class again, the box changes")
        << "NA" << 203 << '3' << "IA:IA" << true << "IA";
    QTest::newRow("his own class again, the box as it was")
        << "IA" << 203 << '3' << "IA:IA" << false << "IA";
    QTest::newRow("a stored code no item holds gives way")
        << "B2" << 203 << '3' << "IA:IA" << true << "IA";
    QTest::newRow("no description found, the blank item") << "B2" << 204 << '2' << "" << true << "";
    QTest::newRow("another class, the box as it was")
        << "IA" << 201 << '3' << "IA:IA" << true << "IA";
    QTest::newRow("another class, the box changes")
        << "NA" << 204 << '3' << "IA:IA" << true << "IA";
}

// A class pick on a loaded rider that changes what the licence class box shows marks the card
// edited, as a pick in the box does: F1 registers the rider with the class shown. A pick that
// leaves everything as it was marks nothing, and F1 writes nothing.
void TestWriters::classPickChangingLicenceClassMarksEdited()
{
    QFETCH(QString, stored);
    QFETCH(int, entry);
    QFETCH(char, pick);
    QFETCH(QString, shown);
    QFETCH(bool, edited);
    QFETCH(QString, written);
    Window win;
    testsupport::EventFileBuilder b;
    b.event(2);
    b.rider(QStringLiteral("一郎"))
        .licence(QStringLiteral("000101"))
        .entry(entry, 7)
        .record()
        .LicenceClass = stored;
    b.rider(QStringLiteral("二郎")).licence(QStringLiteral("000102"));
    QVERIFY(openWorkCopy(win, b));
    fomVekMan &w = *win.w;
    QComboBox *box = w.card->cmbLicenseClass;
    loadRider(w, 2);
    cardtyping::chooseEvent(w, 1); // モトクロス
    QCOMPARE(w.card->cmbSyumoku->currentText(), QStringLiteral("モトクロス"));
    QCOMPARE(w.registration->cardEdited(), std::int16_t(0));
    const QByteArray before = readAll(workFile(win.env, "Rider.ve_"));

    cardtyping::chooseClass(w, pick, QString());
    QCOMPARE(box->currentIndex() < 0 ? box->placeholderText() : box->currentText(), shown);
    QCOMPARE(w.registration->cardEdited(), std::int16_t(edited ? -1 : 0));
    testsupport::saveGrab(&w, QStringLiteral("licence-class-pick-") +
                                  QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));

    // F1: a new card, the rider registered first when the card is edited.
    QTest::keyClick(&w, Qt::Key_F1);
    QCOMPARE(win.rec.count(), 0);
    QCOMPARE(w.registration->heldRecord(), std::int16_t(0));
    if (edited)
        QCOMPARE(licenceClassBytes(win.env, 2), field10(written.toLatin1().constData()));
    else
        QCOMPARE(readAll(workFile(win.env, "Rider.ve_")), before);
    // A fresh load shows what was written.
    loadRider(w, 2);
    QCOMPARE(box->currentIndex() < 0 ? box->placeholderText() : box->currentText(), shown);
}

void TestWriters::unwritableCardTextRefused_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("label");
    QTest::newRow("club") << int(entry::field::Club) << "クラブ名";
    QTest::newRow("remarks") << int(entry::field::Remarks) << "備考";
    QTest::newRow("machine") << -1 << "マシン１";
}

// Text set by the program (a lookup, Machine.txt) that code page 932 cannot hold: the
// registration is refused with a box naming the field and the character, the working copy and
// both indexes keep every byte, and the lists show what a fresh open shows.
void TestWriters::unwritableCardTextRefused()
{
    QFETCH(int, field);
    QFETCH(QString, label);
    Window win;
    testsupport::EventFileBuilder b =
        threeRiders(QStringLiteral("IA"), QStringLiteral("NA"), QString());
    QVERIFY(openWorkCopy(win, b));
    fomVekMan &w = *win.w;
    const QByteArray work = readAll(workFile(win.env, "Rider.ve_"));
    const QByteArray licences = readAll(workFile(win.env, "dblicen1.dbs"));
    const QByteArray classes = readAll(workFile(win.env, "dbclass1.dbs"));
    const QString text = QStringLiteral("髙橋モータース") + kYoshi;
    QList<QStringList> shown[2]; // the data list and the search list after each refusal

    for (const bool held : {false, true}) {
        if (held) {
            loadRider(w, 3);
        } else {
            QCOMPARE(w.registration->heldRecord(), std::int16_t(0)); // a new card at the start
            cardtyping::typeInto(w.card->txtRiderDt[entry::field::Licence], QStringLiteral("555"));
            cardtyping::typeInto(w.card->txtRiderDt[entry::field::RiderName],
                                 QStringLiteral("新人"));
        }
        if (field < 0)
            w.card->cmbRiderDt[0]->setEditText(text);
        else
            w.card->txtRiderDt[std::size_t(field)]->setText(text);
        // An edit typed into another field (the remarks row keeps its text set above).
        if (field != entry::field::Remarks)
            editRemarks(w, QStringLiteral("備考"));
        else
            cardtyping::typeInto(w.card->txtRiderDt[entry::field::Address2], QStringLiteral("町"));
        QVERIFY(!w.registration->RegisterCard());
        QCOMPARE(w.registration->registerOutcome(), std::uint8_t(1));
        QCOMPARE(win.rec.count(), 1);
        QVERIFY2(win.rec.last().text.contains(QStringLiteral("「") + label + QStringLiteral("」")),
                 qPrintable(win.rec.last().text));
        QVERIFY(win.rec.last().text.contains(QStringLiteral("「") + kYoshi + QStringLiteral("」")));
        QVERIFY(win.rec.last().text.contains(QStringLiteral("U+20BB7")));
        QVERIFY(!win.rec.last().text.contains(u'?'));
        win.rec.clear();
        QCOMPARE(readAll(workFile(win.env, "Rider.ve_")), work);
        QCOMPARE(readAll(workFile(win.env, "dblicen1.dbs")), licences);
        QCOMPARE(readAll(workFile(win.env, "dbclass1.dbs")), classes);
        QCOMPARE(w.lists->dataListModel->count(), 3);
        QCOMPARE(w.lists->dataListModel->text(1), QStringLiteral("二郎"));
        shown[held] = {listLines(*w.lists->dataListModel), listLines(*w.lists->serchListModel)};
        // The card keeps the edits, for the operator to mend.
        QCOMPARE(w.registration->cardEdited(), std::int16_t(-1));
        QCOMPARE(w.registration->heldRecord(), std::int16_t(held ? 3 : 0));
    }

    // A fresh open of the working copy (left as a run that ended leaves it, taken over) shows
    // the lists the window showed after each refusal.
    win.w.reset();
    win.rec.answer(platform::MsgResult::Yes);
    fomVekMan fresh;
    QVERIFY(fresh.Form_Load());
    const QList<QStringList> opened = {listLines(*fresh.lists->dataListModel),
                                       listLines(*fresh.lists->serchListModel)};
    QCOMPARE(opened[0].size(), 3);
    QCOMPARE(shown[0], opened);
    QCOMPARE(shown[1], opened);
}

// A club the lookup puts into the field that code page 932 cannot hold is told at once.
void TestWriters::clubLookupTellsAtOnce()
{
    Window win;
    testsupport::EventFileBuilder b =
        threeRiders(QStringLiteral("IA"), QStringLiteral("NA"), QString());
    QVERIFY(openWorkCopy(win, b));
    fomVekMan &w = *win.w;
    loadRider(w, 2);
    QListWidget *list = w.clubs->DBsList;
    for (const QString &name :
         {QStringLiteral("髙橋モータース"), QStringLiteral("髙橋モータース") + kYoshi}) {
        list->clear();
        list->addItem(name);
        list->setCurrentRow(0);
        w.clubs->DBsList_Click();
        QCOMPARE(w.card->txtRiderDt[entry::field::Club]->text(), name);
    }
    QCOMPARE(win.rec.count(), 1);
    QVERIFY(win.rec.last().text.contains(QStringLiteral("「クラブ名」の「") + kYoshi));
}

QTEST_MAIN(TestWriters)
#include "tst_entry_writers.moc"
