// The entry card and the file store, driven through the main window: riders registered with the
// keyboard and the card toolbar, the working copy and both index files checked byte for byte,
// the duplicate licence and bib checks, re-registering and deleting held riders (index entries of
// duplicates kept), erasing every bib, the toolbar's moves and its limit of 32002 records, and the
// card's Enter and arrow path.
#include "VekManParts.h"
#include "entry/card/CardRegister.h"

#include "CardTyping.h"
#include "EntryFixture.h"
#include "EventFileBuilder.h"
#include "FileFailures.h"
#include "TestSupport.h"
#include "WorkCopyFixture.h"
#include "common/EventFile.h"
#include "controls/wakoyo/Us6NenGow.h"
#include "entry/store/RecordList.h"
#include "entry/store/WorkStore.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMap>
#include <QTest>
#include <QToolBar>

using entry::fomVekMan;

namespace {

QString workFile(const testsupport::TestEnv &env, const char *name)
{
    return env.file(QStringLiteral("BASE/VEKBASE/") + QLatin1String(name));
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every non-zero byte of a file by offset: two index files compare byte for byte through it.
QMap<int, int> nonZero(const QByteArray &bytes)
{
    QMap<int, int> out;
    for (int i = 0; i < bytes.size(); ++i)
        if (bytes.at(i) != 0)
            out.insert(i, static_cast<unsigned char>(bytes.at(i)));
    return out;
}

QMap<int, int> licenceBytes(const testsupport::TestEnv &env)
{
    return nonZero(readAll(workFile(env, "dblicen1.dbs")));
}

QMap<int, int> classBytes(const testsupport::TestEnv &env)
{
    return nonZero(readAll(workFile(env, "dbclass1.dbs")));
}

QByteArray slot(const testsupport::TestEnv &env, int k)
{
    return readAll(workFile(env, "Rider.ve_")).mid((k - 1) * 512, 512);
}

common::RiderRecord riderAt(const testsupport::TestEnv &env, int k)
{
    common::RiderRecord r;
    common::readRider(workFile(env, "Rider.ve_"), k, r);
    return r;
}

std::int32_t lastRecordNo(const testsupport::TestEnv &env)
{
    return common::lastRecordNo(workFile(env, "Rider.ve_"));
}

void clickTool(fomVekMan &w, int position)
{
    QAction *a = w.toolbar->toolbar2Buttons[std::size_t(position - 1)];
    QWidget *b = w.toolbar->Toolbar2->widgetForAction(a);
    if (b && b->isVisible())
        QTest::mouseClick(b, Qt::LeftButton);
    else
        a->trigger();
}

enum Tool { LeftT = 2, Left = 3, Right = 5, RightE = 6, New = 8, Undo = 9, Cancel = 10, Del = 11 };

using cardtyping::chooseClass;
using cardtyping::chooseEvent;
using cardtyping::typeInto;

struct Entry
{
    int eventRow; // 0 トライアル (event 1), 1 モトクロス (event 2)
    char classDigit;
    QString bib;
};

void fillCard(fomVekMan &w, const QString &licence, const QString &name,
              const QList<Entry> &entries, const QString &prefecture = QString())
{
    if (!licence.isEmpty())
        typeInto(w.card->txtRiderDt[entry::field::Licence], licence);
    for (const Entry &e : entries) {
        chooseEvent(w, e.eventRow);
        chooseClass(w, e.classDigit, e.bib);
    }
    if (!prefecture.isEmpty())
        typeInto(w.card->txtRiderDt[entry::field::Prefecture], prefecture);
    typeInto(w.card->txtRiderDt[entry::field::RiderName], name);
}

struct Window
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    std::unique_ptr<fomVekMan> w;

    bool openWithMasters()
    {
        entryfixture::writeMasters(env);
        return open();
    }

    bool open()
    {
        w = std::make_unique<fomVekMan>();
        if (!w->Form_Load())
            return false;
        w->show();
        return QTest::qWaitForWindowExposed(w.get(), testsupport::kWaitMs);
    }
};

// A working copy left by an earlier run, with both indexes built from it, taken over at start.
bool openWorkCopy(Window &win, testsupport::EventFileBuilder &b)
{
    if (!entryfixture::writeWorkCopy(win.env, b))
        return false;
    win.rec.answer(platform::MsgResult::Yes);
    const bool ok = win.open();
    win.rec.clear();
    return ok;
}

} // namespace

class TestRegister : public QObject
{
    Q_OBJECT
private slots:
    void rulesOfTheCard_data();
    void rulesOfTheCard();
    void registerNewAndHeldRiders();
    void duplicateLicenceRefused();
    void indexWriteFailureNamesTheFile();
    void duplicateBibQuestion();
    void duplicatesKeepTheirEntries();
    void deleteMiddleOfThree();
    void deleteLastAndDeleteQuestion();
    void dataListCounterAfterLoadMoveAndDelete();
    void eraseAllBibs();
    void toolbarMoves();
    void refusedRegistrationKeepsEdits();
    void newCardRefusedAt32002();
    void enterAndArrowPath_data();
    void enterAndArrowPath();
    void cardFilledWithEnterOnly();
    void classAndBibKeys();
    void suspendedCardNotRegistered();
    void noDeletingWhileSuspended();
    void unreadableRecordStopsCommands();
};

void TestRegister::rulesOfTheCard_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("stored");
    QTest::newRow("plain") << "ab  5" << 5;
    QTest::newRow("three digits") << "ab123" << 123;
    QTest::newRow("leading zero") << "ab 05" << 1005;
    QTest::newRow("leading zero, two digits") << "ab099" << 1099;
    QTest::newRow("blank") << "ab   " << 0;
    QTest::newRow("zero") << "ab  0" << 0;
}

void TestRegister::rulesOfTheCard()
{
    QFETCH(QString, line);
    QFETCH(int, stored);
    QCOMPARE(int(entry::card::storedBibOfLine(line)), stored);
    // Record dates and the date box text.
    QCOMPARE(entry::card::recordDate(QStringLiteral("1975/3/5"), 3, 5), QStringLiteral("1975 3 5"));
    QCOMPARE(entry::card::recordDate(QString(), 0, 0), QString(8, QLatin1Char(' ')));
    QCOMPARE(entry::card::recordDate(QStringLiteral("2001/11"), 11, 0), QStringLiteral("200111  "));
    QCOMPARE(entry::card::dateBoxText(QStringLiteral("1975 3 5")), QStringLiteral("1975/ 3/ 5"));
    QCOMPARE(entry::card::dateBoxText(QString()), QStringLiteral("    /  /  "));
    QCOMPARE(entry::card::licenceClassField(0, QString(), QStringLiteral("NA")), QString());
    QCOMPARE(entry::card::licenceClassField(2, QStringLiteral("IA:IA"), QStringLiteral("NA")),
             QStringLiteral("IA"));
    QCOMPARE(entry::card::licenceClassField(2, QStringLiteral(":IA"), QStringLiteral("NA")),
             QStringLiteral("NA"));
}

void TestRegister::registerNewAndHeldRiders()
{
    Window win;
    QVERIFY(win.openWithMasters());
    fomVekMan &w = *win.w;

    // Licence 123 with bib 15 in class 3 of event 2, registered by "次" on the new card.
    fillCard(w, QStringLiteral("123"), QStringLiteral("山田"), {{1, '3', QStringLiteral("15")}},
             QStringLiteral("東京"));
    w.card->txtNenGetu[1]->setYyMmDd(QStringLiteral("1975/03/05"));
    w.card->mskEdUbin0->setFocus();
    w.card->mskEdUbin0->setCursorPosition(0);
    QTest::keyClicks(w.card->mskEdUbin0, QStringLiteral("1234567"));
    clickTool(w, Right);
    QCOMPARE(win.rec.count(), 0);
    QCOMPARE(w.registration->registerOutcome(), std::uint8_t(0));
    QCOMPARE(licenceBytes(win.env), (QMap<int, int>{{244, 2}}));
    QCOMPARE(classBytes(win.env), (QMap<int, int>{{59452, 2}}));
    QCOMPARE(lastRecordNo(win.env), 2);
    QCOMPARE(QFile(workFile(win.env, "Rider.ve_")).size(), 1024);

    common::RiderRecord want;
    want.LicenceNo = QStringLiteral("000123");
    want.Prefecture = QStringLiteral("東京");
    want.RiderName = QStringLiteral("山田");
    want.RenewalDate = QString(8, QLatin1Char(' '));
    want.BirthDate = QStringLiteral("1975 3 5");
    want.PostalCode = QStringLiteral("123-4567");
    want.Spare10 = QString(10, QLatin1Char(' '));
    want.EntryCodes[0] = 203;
    want.EntryBibs[0] = 15;
    want.LicenceClass = QStringLiteral("IA");
    const common::RecordBytes wantBytes = want.toBytes(common::TextPad::Nul);
    QCOMPARE(slot(win.env, 2), QByteArray(wantBytes.data(), 512));

    // The card is cleared for the next rider, who is listed.
    QVERIFY(w.card->txtRiderDt[entry::field::RiderName]->text().isEmpty());
    QCOMPARE(w.card->List2->count(), 0);
    QCOMPARE(w.lists->dataListModel->count(), 1);
    QCOMPARE(w.lists->dataListModel->text(0), QStringLiteral("山田"));
    QCOMPARE(w.lists->dataListModel->itemData(0), std::int16_t(2));
    QCOMPARE(w.lists->lblDSLmsg[0]->text(), QStringLiteral(" 0/ 1"));
    QCOMPARE(w.toolbar->Text1->text(), QStringLiteral("新規ｶｰﾄﾞ"));
    QCOMPARE(w.files->workCopyDirty(), std::uint8_t(1));

    // The scoring program's bytes of the stored rider survive a re-registration.
    {
        QFile f(workFile(win.env, "Rider.ve_"));
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(512 + 356);
        f.write(QByteArray(112, '\x07'));
        f.seek(512 + 492);
        f.write(QByteArray(20, '\x09'));
    }

    // "先頭" loads him back; the licence changed to 456 moves his licence entry.
    clickTool(w, LeftT);
    QCOMPARE(w.registration->heldRecord(), std::int16_t(2));
    QCOMPARE(w.toolbar->Text1->text(), QStringLiteral("1/1"));
    QCOMPARE(w.card->txtRiderDt[entry::field::Licence]->text(), QStringLiteral("000123"));
    QCOMPARE(w.card->txtRiderDt[entry::field::Prefecture]->text(), QStringLiteral("東京"));
    QCOMPARE(w.card->txtNenGetu[1]->YyMmDd(), QStringLiteral("1975/3/5"));
    QCOMPARE(w.card->mskEdUbin0->text(), QStringLiteral("123-4567"));
    QCOMPARE(w.card->cmbLicenseClass->currentText(), QStringLiteral("IA:IA"));
    QCOMPARE(w.card->List2->count(), 1);
    QVERIFY(w.card->List2->item(0)->text().endsWith(QStringLiteral(" 15")));
    QCOMPARE(w.registration->cardEdited(), std::int16_t(0));
    typeInto(w.card->txtRiderDt[entry::field::Licence], QStringLiteral("456"));
    QCOMPARE(w.registration->cardEdited(), std::int16_t(-1));
    QCOMPARE(w.card->txtRiderDt[entry::field::Licence]->palette().color(QPalette::Text),
             QColor(0xFF, 0, 0));
    clickTool(w, Undo); // "もとに戻す" drops the edit
    QCOMPARE(w.card->txtRiderDt[entry::field::Licence]->text(), QStringLiteral("000123"));
    QCOMPARE(w.card->txtRiderDt[entry::field::Licence]->palette().color(QPalette::Text),
             QColor(Qt::black));
    typeInto(w.card->txtRiderDt[entry::field::Licence], QStringLiteral("456"));
    clickTool(w, Right); // the last rider: registered, then a new card
    QCOMPARE(w.registration->registerOutcome(), std::uint8_t(0));
    QCOMPARE(licenceBytes(win.env), (QMap<int, int>{{910, 2}}));
    QCOMPARE(classBytes(win.env), (QMap<int, int>{{59452, 2}}));
    const QByteArray after = slot(win.env, 2);
    QCOMPARE(after.mid(0, 6), QByteArray("000456"));
    QCOMPARE(after.mid(356, 112), QByteArray(112, '\x07'));
    QCOMPARE(after.mid(492, 20), QByteArray(20, '\x09'));
    QCOMPARE(lastRecordNo(win.env), 2);
    QCOMPARE(w.toolbar->Text1->text(), QStringLiteral("新規ｶｰﾄﾞ"));

    // A held card changed twice without leaving it: only the last bib points at it.
    clickTool(w, LeftT);
    chooseEvent(w, 1);
    typeInto(w.card->txtRiderDt[entry::field::Bib], QStringLiteral("16"));
    w.card->txtRiderDt[entry::field::RiderName]->setFocus();
    clickTool(w, New);
    QCOMPARE(classBytes(win.env), (QMap<int, int>{{59454, 2}}));
    QCOMPARE(w.registration->heldRecord(), std::int16_t(0)); // "新規" started a new card
    clickTool(w, LeftT);
    typeInto(w.card->txtRiderDt[entry::field::Bib], QStringLiteral("17"));
    w.card->txtRiderDt[entry::field::RiderName]->setFocus();
    QVERIFY(w.registration->RegisterCard());
    QCOMPARE(w.registration->heldRecord(), std::int16_t(2)); // a held card stays on the card
    typeInto(w.card->txtRiderDt[entry::field::Bib], QStringLiteral("18"));
    w.card->txtRiderDt[entry::field::RiderName]->setFocus();
    QVERIFY(w.registration->RegisterCard());
    QCOMPARE(classBytes(win.env), (QMap<int, int>{{59458, 2}}));
    QCOMPARE(w.lists->dataListModel->count(), 1);

    // A new name goes into the data list and into a search list that shows him.
    w.lists->serchListModel->append(QStringLiteral("山田"), 2);
    typeInto(w.card->txtRiderDt[entry::field::RiderName], QStringLiteral("山本"));
    QVERIFY(w.registration->RegisterCard());
    QCOMPARE(w.lists->dataListModel->text(0), QStringLiteral("山本"));
    QCOMPARE(w.lists->serchListModel->text(0), QStringLiteral("山本"));
    QCOMPARE(riderAt(win.env, 2).RiderName, QStringLiteral("山本"));
}

// The disk fills while a card's index entries are written: the card stands, and the message
// names the index file and the reason.
void TestRegister::indexWriteFailureNamesTheFile()
{
    Window win;
    QVERIFY(win.openWithMasters());
    fomVekMan &w = *win.w;
    // The licence index entry of 900000 lies 1.8 MB into the file.
    fillCard(w, QStringLiteral("900000"), QStringLiteral("山田"), {});
    {
        testsupport::FileSizeLimit limit(64 * 1024);
        clickTool(w, Right);
    }
    QCOMPARE(win.rec.count(), 1);
    QCOMPARE(win.rec.last().icon, platform::MsgIcon::Critical);
    QCOMPARE(win.rec.last().text,
             QStringLiteral("索引ファイル 「%1」 に書き込めません。(%2)\r"
                            "ファイルを開き直すと索引が作り直されます。")
                 .arg(QDir::toNativeSeparators(workFile(win.env, "dblicen1.dbs")),
                      QStringLiteral("ファイルの大きさが許される上限を超えました")));
    QCOMPARE(lastRecordNo(win.env), 2);
    QCOMPARE(riderAt(win.env, 2).RiderName.trimmed(), QStringLiteral("山田"));
    QVERIFY(!licenceBytes(win.env).contains(2 * (900000 - 1)));
}

void TestRegister::duplicateLicenceRefused()
{
    Window win;
    QVERIFY(win.openWithMasters());
    fomVekMan &w = *win.w;
    fillCard(w, QStringLiteral("123"), QStringLiteral("山田"), {{1, '3', QStringLiteral("15")}},
             QStringLiteral("東京"));
    clickTool(w, Right);
    fillCard(w, QStringLiteral("77"), QStringLiteral("佐藤"), {});
    clickTool(w, Right);
    const QByteArray work = readAll(workFile(win.env, "Rider.ve_"));
    const QByteArray lic = readAll(workFile(win.env, "dblicen1.dbs"));
    const QByteArray cls = readAll(workFile(win.env, "dbclass1.dbs"));

    // A new card with licence 123 is refused; nothing is written and the card keeps its input.
    fillCard(w, QStringLiteral("123"), QStringLiteral("鈴木"), {{1, '3', QStringLiteral("9")}});
    win.rec.clear();
    clickTool(w, Right);
    QCOMPARE(win.rec.count(), 1);
    QCOMPARE(win.rec.last().text, QStringLiteral("次の選手とﾗｲｾﾝｽNoが重複します。\r\r"
                                                 "<ｶｰﾄﾞNo> 1    <氏名> 山田　　<所属> 東京"));
    QCOMPARE(win.rec.last().buttons, platform::MsgButtons::Ok);
    QCOMPARE(win.rec.last().icon, platform::MsgIcon::Critical);
    QCOMPARE(w.registration->registerOutcome(), std::uint8_t(1));
    QCOMPARE(readAll(workFile(win.env, "Rider.ve_")), work);
    QCOMPARE(readAll(workFile(win.env, "dblicen1.dbs")), lic);
    QCOMPARE(readAll(workFile(win.env, "dbclass1.dbs")), cls);
    QCOMPARE(w.registration->lastRecord(), std::int16_t(3));
    QCOMPARE(w.card->txtRiderDt[entry::field::RiderName]->text(), QStringLiteral("鈴木"));
    QCOMPARE(w.card->txtRiderDt[entry::field::Licence]->text(), QStringLiteral("000123"));
    QCOMPARE(w.card->List2->count(), 1);
    QCOMPARE(w.toolbar->Text1->text(), QStringLiteral("新規ｶｰﾄﾞ"));
    QCOMPARE(w.lists->dataListModel->count(), 2);

    // The held rider 佐藤 changed to licence 123 is refused the same way.
    clickTool(w, Cancel);
    clickTool(w, RightE);
    QCOMPARE(w.registration->heldRecord(), std::int16_t(3));
    typeInto(w.card->txtRiderDt[entry::field::Licence], QStringLiteral("123"));
    win.rec.clear();
    clickTool(w, LeftT);
    QCOMPARE(win.rec.count(), 1);
    QCOMPARE(w.registration->heldRecord(), std::int16_t(3));
    QCOMPARE(w.card->txtRiderDt[entry::field::RiderName]->text(), QStringLiteral("佐藤"));
    QCOMPARE(readAll(workFile(win.env, "dblicen1.dbs")), lic);
    // Re-registering a rider with his own licence is no duplicate.
    typeInto(w.card->txtRiderDt[entry::field::Licence], QStringLiteral("77"));
    typeInto(w.card->txtRiderDt[entry::field::Remarks], QStringLiteral("x"));
    win.rec.clear();
    clickTool(w, LeftT);
    QCOMPARE(win.rec.count(), 0);
    QCOMPARE(riderAt(win.env, 3).Remarks, QStringLiteral("x"));
    QCOMPARE(w.registration->heldRecord(), std::int16_t(2));
}

void TestRegister::duplicateBibQuestion()
{
    Window win;
    QVERIFY(win.openWithMasters());
    fomVekMan &w = *win.w;
    fillCard(w, QString(), QStringLiteral("山田"),
             {{0, '1', QStringLiteral("5")}, {1, '3', QStringLiteral("15")}});
    clickTool(w, Right);
    QCOMPARE(classBytes(win.env), (QMap<int, int>{{24 + 8, 2}, {59452, 2}}));
    const QByteArray work = readAll(workFile(win.env, "Rider.ve_"));
    const QByteArray lic = readAll(workFile(win.env, "dblicen1.dbs"));
    const QByteArray cls = readAll(workFile(win.env, "dbclass1.dbs"));

    // Both entries clash: OK on the first, Cancel on the second puts the first bib back.
    fillCard(w, QString(), QStringLiteral("佐藤"),
             {{0, '1', QStringLiteral("5")}, {1, '3', QStringLiteral("15")}});
    const QString line0 = w.card->List2->item(0)->text();
    const QString line1 = w.card->List2->item(1)->text();
    win.rec.clear();
    win.rec.answer(platform::MsgResult::Ok);
    win.rec.answer(platform::MsgResult::Cancel);
    clickTool(w, Right);
    QCOMPARE(win.rec.count(), 2);
    QCOMPARE(win.rec.boxes().at(0).text,
             QStringLiteral("次の選手とｾﾞｯｹﾝNoが重複します。\r<ｶｰﾄﾞNo> 1    山田 、 トライア"
                            "ル 、国際Ｂ級 、5\r\r（ゼッケン）を削除して登録しますか？"));
    QCOMPARE(win.rec.boxes().at(0).buttons, platform::MsgButtons::OkCancel);
    QCOMPARE(win.rec.boxes().at(0).defaultButton, 2);
    QCOMPARE(win.rec.boxes().at(0).icon, platform::MsgIcon::None);
    QVERIFY(
        win.rec.boxes().at(1).text.contains(QStringLiteral("モトクロス 、国際Ａ級（ＩＡ） 、15")));
    QCOMPARE(w.registration->registerOutcome(), std::uint8_t(2));
    QCOMPARE(w.card->List2->item(0)->text(), line0);
    QCOMPARE(w.card->List2->item(1)->text(), line1);
    QCOMPARE(w.card->txtRiderDt[entry::field::Bib]->text(), QStringLiteral("15"));
    QCOMPARE(readAll(workFile(win.env, "Rider.ve_")), work);
    QCOMPARE(readAll(workFile(win.env, "dblicen1.dbs")), lic);
    QCOMPARE(readAll(workFile(win.env, "dbclass1.dbs")), cls);
    QCOMPARE(w.registration->lastRecord(), std::int16_t(2));
    QCOMPARE(w.files->workCopyDirty(), std::uint8_t(1));

    // OK to both: he is registered without those bibs and 山田 keeps them.
    win.rec.clear();
    win.rec.answer(platform::MsgResult::Ok);
    win.rec.answer(platform::MsgResult::Ok);
    clickTool(w, Right);
    QCOMPARE(win.rec.count(), 2);
    QCOMPARE(w.registration->registerOutcome(), std::uint8_t(0));
    QCOMPARE(classBytes(win.env), (QMap<int, int>{{24 + 8, 2}, {59452, 2}}));
    const common::RiderRecord sato = riderAt(win.env, 3);
    QCOMPARE(sato.EntryCodes[0], std::int16_t(101));
    QCOMPARE(sato.EntryCodes[1], std::int16_t(203));
    QCOMPARE(sato.EntryBibs[0], std::int16_t(0));
    QCOMPARE(sato.EntryBibs[1], std::int16_t(0));
}

void TestRegister::duplicatesKeepTheirEntries()
{
    // Records 2 and 3 share licence 123 and bib 15 of class 203 (from an older file); the
    // indexes name record 3. Re-registering or deleting record 2 leaves record 3's entries alone.
    Window win;
    testsupport::EventFileBuilder b;
    b.rider(QStringLiteral("先")).licence(QStringLiteral("000123")).entry(203, 15);
    b.rider(QStringLiteral("後")).licence(QStringLiteral("000123")).entry(203, 15);
    b.rider(QStringLiteral("他")).licence(QStringLiteral("000050"));
    QVERIFY(openWorkCopy(win, b));
    fomVekMan &w = *win.w;
    QCOMPARE(licenceBytes(win.env), (QMap<int, int>{{98, 4}, {244, 3}}));

    // Record 2 gives up the clashing bib (OK) and is told about the licence.
    clickTool(w, LeftT);
    typeInto(w.card->txtRiderDt[entry::field::Licence], QStringLiteral("124"));
    win.rec.answer(platform::MsgResult::Ok);
    QVERIFY(w.registration->RegisterCard());
    QCOMPARE(win.rec.count(), 1);
    QCOMPARE(licenceBytes(win.env), (QMap<int, int>{{98, 4}, {244, 3}, {246, 2}}));
    QCOMPARE(classBytes(win.env), (QMap<int, int>{{59452, 3}}));

    // Deleting record 2: record 4 moves into slot 2; record 3 keeps licence 123 and bib 15.
    win.rec.clear();
    win.rec.answer(platform::MsgResult::Ok);
    clickTool(w, Del);
    QCOMPARE(win.rec.count(), 1);
    QCOMPARE(licenceBytes(win.env), (QMap<int, int>{{98, 2}, {244, 3}}));
    QCOMPARE(classBytes(win.env), (QMap<int, int>{{59452, 3}}));
    QCOMPARE(lastRecordNo(win.env), 3);
}

void TestRegister::deleteMiddleOfThree()
{
    Window win;
    QVERIFY(win.openWithMasters());
    fomVekMan &w = *win.w;
    fillCard(w, QStringLiteral("1"), QStringLiteral("一"), {{1, '3', QStringLiteral("10")}});
    clickTool(w, Right);
    fillCard(w, QStringLiteral("2"), QStringLiteral("二"), {{1, '3', QStringLiteral("11")}});
    clickTool(w, Right);
    // The third has a first entry without a bib.
    fillCard(w, QStringLiteral("3"), QStringLiteral("三"),
             {{0, '1', QString()}, {1, '3', QStringLiteral("12")}});
    clickTool(w, Right);
    QCOMPARE(lastRecordNo(win.env), 4);
    QCOMPARE(riderAt(win.env, 4).EntryCodes[0], std::int16_t(101));
    QCOMPARE(licenceBytes(win.env), (QMap<int, int>{{0, 2}, {2, 3}, {4, 4}}));
    QCOMPARE(classBytes(win.env), (QMap<int, int>{{59442, 2}, {59444, 3}, {59446, 4}}));
    {
        // The third rider carries scoring bytes.
        QFile f(workFile(win.env, "Rider.ve_"));
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(3 * 512 + 356);
        f.write(QByteArray(112, '\x05'));
    }
    const QByteArray third = slot(win.env, 4);
    const qint64 size = QFile(workFile(win.env, "Rider.ve_")).size();

    // The middle rider, chosen in the data list with the mouse.
    const QRect r = w.lists->DataList->visualRect(w.lists->dataListModel->index(1));
    QTest::mouseClick(w.lists->DataList->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(w.registration->heldRecord(), std::int16_t(3));
    QCOMPARE(w.registration->cardPosition(), std::int16_t(3));
    QCOMPARE(w.card->txtRiderDt[entry::field::RiderName]->text(), QStringLiteral("二"));
    QCOMPARE(w.toolbar->Text1->text(), QStringLiteral(" 2/ 3"));
    QVERIFY(w.toolbar->toolbar2Buttons[10]->isEnabled());

    // Cancel (the default) keeps him.
    clickTool(w, Del);
    QCOMPARE(win.rec.count(), 1);
    QCOMPARE(win.rec.last().buttons, platform::MsgButtons::OkCancel);
    QCOMPARE(win.rec.last().defaultButton, 2);
    QVERIFY(win.rec.last().text.contains(QStringLiteral("二")));
    QCOMPARE(lastRecordNo(win.env), 4);
    QCOMPARE(w.card->txtRiderDt[entry::field::RiderName]->text(), QStringLiteral("二"));

    win.rec.answer(platform::MsgResult::Ok);
    clickTool(w, Del);
    QCOMPARE(lastRecordNo(win.env), 3);
    QCOMPARE(licenceBytes(win.env), (QMap<int, int>{{0, 2}, {4, 3}}));
    QCOMPARE(classBytes(win.env), (QMap<int, int>{{59442, 2}, {59446, 3}}));
    QCOMPARE(slot(win.env, 3), third);
    QCOMPARE(slot(win.env, 4), third); // the old slot keeps its bytes
    QCOMPARE(QFile(workFile(win.env, "Rider.ve_")).size(), size);
    QCOMPARE(w.lists->dataListModel->count(), 2);
    QCOMPARE(w.lists->dataListModel->text(1), QStringLiteral("三"));
    QCOMPARE(w.lists->dataListModel->itemData(1), std::int16_t(3));
    QCOMPARE(w.registration->lastRecord(), std::int16_t(3));
    QCOMPARE(w.registration->cardPosition(), std::int16_t(3));
    QCOMPARE(w.registration->heldRecord(), std::int16_t(0));
    QCOMPARE(w.toolbar->Text1->text(), QStringLiteral("新規ｶｰﾄﾞ"));
    QVERIFY(!w.toolbar->toolbar2Buttons[10]->isEnabled());
    QVERIFY(w.card->txtRiderDt[entry::field::RiderName]->text().isEmpty());

    // The moved rider is held under his new number: re-registering him is no duplicate.
    clickTool(w, RightE);
    QCOMPARE(w.registration->heldRecord(), std::int16_t(3));
    typeInto(w.card->txtRiderDt[entry::field::Remarks], QStringLiteral("z"));
    win.rec.clear();
    clickTool(w, LeftT);
    QCOMPARE(win.rec.count(), 0);
    QCOMPARE(licenceBytes(win.env), (QMap<int, int>{{0, 2}, {4, 3}}));
    QCOMPARE(classBytes(win.env), (QMap<int, int>{{59442, 2}, {59446, 3}}));

    // A new card registered into the freed slot starts from zero bytes.
    clickTool(w, New);
    fillCard(w, QString(), QStringLiteral("四"), {});
    clickTool(w, Right);
    QCOMPARE(lastRecordNo(win.env), 4);
    QCOMPARE(slot(win.env, 4).mid(356, 112), QByteArray(112, '\0'));
    QCOMPARE(riderAt(win.env, 4).RiderName, QStringLiteral("四"));
    QCOMPARE(w.lists->dataListModel->itemData(2), std::int16_t(4));
}

void TestRegister::deleteLastAndDeleteQuestion()
{
    Window win;
    testsupport::EventFileBuilder b;
    b.rider(QStringLiteral("甲")).licence(QStringLiteral("000001")).entry(203, 1);
    b.rider(QStringLiteral("乙")).licence(QStringLiteral("000002")).entry(203, 2);
    QVERIFY(openWorkCopy(win, b));
    fomVekMan &w = *win.w;
    // A moved rider shown in the search list keeps ascending record order there.
    w.lists->serchListModel->append(QStringLiteral("乙"), 3);

    // "削除" on a new card deletes nothing and asks nothing.
    clickTool(w, Del);
    QCOMPARE(win.rec.count(), 0);
    QCOMPARE(lastRecordNo(win.env), 3);

    // Deleting the first rider moves the second into slot 2.
    clickTool(w, LeftT);
    win.rec.answer(platform::MsgResult::Ok);
    clickTool(w, Del);
    QCOMPARE(w.lists->serchListModel->count(), 1);
    QCOMPARE(w.lists->serchListModel->itemData(0), std::int16_t(2));
    QCOMPARE(licenceBytes(win.env), (QMap<int, int>{{2, 2}}));

    // Deleting the last rider only clears his entries and lowers N.
    clickTool(w, LeftT);
    win.rec.answer(platform::MsgResult::Ok);
    clickTool(w, Del);
    QCOMPARE(lastRecordNo(win.env), 1);
    QCOMPARE(licenceBytes(win.env), (QMap<int, int>{}));
    QCOMPARE(classBytes(win.env), (QMap<int, int>{}));
    QCOMPARE(w.lists->dataListModel->count(), 0);
    QCOMPARE(w.lists->serchListModel->count(), 0);
    QCOMPARE(w.registration->lastRecord(), std::int16_t(1));
    QCOMPARE(w.registration->cardPosition(), std::int16_t(1));
}

void TestRegister::dataListCounterAfterLoadMoveAndDelete()
{
    Window win;
    testsupport::EventFileBuilder b;
    for (const char *name : {"甲", "乙", "丙", "丁", "戊"})
        b.rider(QString::fromUtf8(name));
    QVERIFY(openWorkCopy(win, b));
    fomVekMan &w = *win.w;
    QLabel *counter = w.lists->lblDSLmsg[0];
    // Loaded: "0/" and the riders with their blank.
    QCOMPARE(counter->text(), QStringLiteral("0/ 5"));
    // A line chosen in the list, then the next rider by the toolbar: both numbers with blanks.
    QListView *list = w.lists->DataList;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(w.lists->dataListModel->index(0)).center());
    QCOMPARE(counter->text(), QStringLiteral(" 1/ 5"));
    clickTool(w, Right);
    QCOMPARE(w.lists->selectedDataRow(), 2);
    QCOMPARE(counter->text(), QStringLiteral(" 2/ 5"));
    // The held rider deleted: four riders left, none selected.
    win.rec.answer(platform::MsgResult::Ok);
    clickTool(w, Del);
    QCOMPARE(w.lists->dataListModel->count(), 4);
    QCOMPARE(counter->text(), QStringLiteral(" 0/ 4"));
    // The next selection counts the four.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(w.lists->dataListModel->index(3)).center());
    QCOMPARE(counter->text(), QStringLiteral(" 4/ 4"));
}

void TestRegister::eraseAllBibs()
{
    Window win;
    testsupport::EventFileBuilder b;
    b.rider(QStringLiteral("甲")).licence(QStringLiteral("000008")).entry(203, 12).entry(205, 1007);
    QVERIFY(openWorkCopy(win, b));
    fomVekMan &w = *win.w;
    const int e12 = 24 + 55000 + 2 * 2200 + 2 * 11;
    const int e1007 = 24 + 55000 + 4 * 2200 + 2 * 1006;
    QCOMPARE(classBytes(win.env), (QMap<int, int>{{e12, 2}, {e1007, 2}}));
    int saved = 0;
    w.registration->SaveCommand = [&saved] { ++saved; };
    clickTool(w, LeftT);

    // No (the default) erases nothing.
    w.menus->eraseBibs->trigger();
    QCOMPARE(win.rec.count(), 1);
    QCOMPARE(win.rec.last().text,
             QStringLiteral("全選手をゼッケン番号なしに変更します。\rよろしいですか？"));
    QCOMPARE(win.rec.last().buttons, platform::MsgButtons::YesNo);
    QCOMPARE(win.rec.last().defaultButton, 2);
    QCOMPARE(win.rec.last().icon, platform::MsgIcon::Question);
    QCOMPARE(classBytes(win.env).size(), 2);

    win.rec.answer(platform::MsgResult::Yes);
    w.menus->eraseBibs->trigger();
    const common::RiderRecord r = riderAt(win.env, 2);
    QCOMPARE(r.EntryCodes[0], std::int16_t(203));
    QCOMPARE(r.EntryCodes[1], std::int16_t(205));
    QCOMPARE(r.EntryBibs[0], std::int16_t(0));
    QCOMPARE(r.EntryBibs[1], std::int16_t(0));
    QCOMPARE(classBytes(win.env), (QMap<int, int>{}));
    QCOMPARE(licenceBytes(win.env), (QMap<int, int>{{14, 2}}));
    QCOMPARE(saved, 1);
    QCOMPARE(w.files->workCopyDirty(), std::uint8_t(1));
    // The held rider was reloaded: his lines show no bib any more.
    QCOMPARE(w.registration->heldBibSlots(), (std::array<std::int32_t, 25>{}));
    QVERIFY(w.card->List2->item(0)->text().endsWith(QStringLiteral("   ")));
}

void TestRegister::toolbarMoves()
{
    Window win;
    QVERIFY(win.openWithMasters());
    fomVekMan &w = *win.w;
    // An empty file: "先頭" does nothing, "最後" shows a new card, "次" starts one.
    clickTool(w, LeftT);
    QCOMPARE(w.registration->cardPosition(), std::int16_t(1));
    clickTool(w, RightE);
    QCOMPARE(w.toolbar->Text1->text(), QStringLiteral("新規ｶｰﾄﾞ"));
    clickTool(w, Right);
    QCOMPARE(w.toolbar->Text1->text(), QStringLiteral("新規ｶｰﾄﾞ"));
    QVERIFY(!w.toolbar->toolbar2Buttons[10]->isEnabled());
    QCOMPARE(w.toolbar->Text1->palette().color(QPalette::Window), QColor(0xFF, 0x80, 0xFF));

    for (const char *name : {"一", "二", "三"}) {
        fillCard(w, QString(), QString::fromUtf8(name), {});
        QTest::keyClick(&w, Qt::Key_F1); // "新規カード": registers and starts a new card
    }
    QCOMPARE(lastRecordNo(win.env), 4);
    QCOMPARE(w.registration->cardPosition(), std::int16_t(4));

    // Without typing, "前" on the new card after the last rider shows the last rider.
    clickTool(w, Left);
    QCOMPARE(w.card->txtRiderDt[entry::field::RiderName]->text(), QStringLiteral("三"));
    QCOMPARE(w.toolbar->Text1->text(), QStringLiteral("3/3"));
    QCOMPARE(w.toolbar->Text1->palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(w.toolbar->toolbar2Buttons[10]->isEnabled());
    clickTool(w, Left);
    clickTool(w, Left);
    QCOMPARE(w.toolbar->Text1->text(), QStringLiteral("1/3"));
    clickTool(w, Left); // stays on the first
    QCOMPARE(w.toolbar->Text1->text(), QStringLiteral("1/3"));
    QCOMPARE(w.card->txtRiderDt[entry::field::RiderName]->text(), QStringLiteral("一"));
    clickTool(w, Right);
    QCOMPARE(w.card->txtRiderDt[entry::field::RiderName]->text(), QStringLiteral("二"));
    QCOMPARE(w.toolbar->Text1->text(), QStringLiteral("2/3"));
    QCOMPARE(w.lists->DataList->currentIndex().row(), 1);
    clickTool(w, RightE);
    QCOMPARE(w.toolbar->Text1->text(), QStringLiteral("3/3"));
    clickTool(w, Right);
    QCOMPARE(w.toolbar->Text1->text(), QStringLiteral("新規ｶｰﾄﾞ"));
    QVERIFY(w.card->txtRiderDt[entry::field::RiderName]->text().isEmpty());

    // A new card typed after the last rider: "前" registers it and shows the rider before it.
    fillCard(w, QString(), QStringLiteral("四"), {});
    clickTool(w, Left);
    QCOMPARE(lastRecordNo(win.env), 5);
    QCOMPARE(w.card->txtRiderDt[entry::field::RiderName]->text(), QStringLiteral("三"));
    QCOMPARE(w.toolbar->Text1->text(), QStringLiteral("3/4"));

    // F4 drops the edits and starts a new card with the caret in the licence field.
    typeInto(w.card->txtRiderDt[entry::field::Remarks], QStringLiteral("memo"));
    QTest::keyClick(&w, Qt::Key_F4);
    QCOMPARE(w.toolbar->Text1->text(), QStringLiteral("新規ｶｰﾄﾞ"));
    QVERIFY(w.card->txtRiderDt[entry::field::RiderName]->text().isEmpty());
    QVERIFY(w.card->txtRiderDt[entry::field::Licence]->hasFocus());
    QCOMPARE(w.registration->cardEdited(), std::int16_t(0));
    QVERIFY(riderAt(win.env, 4).Remarks.isEmpty());
}

void TestRegister::refusedRegistrationKeepsEdits()
{
    Window win;
    QVERIFY(win.openWithMasters());
    fomVekMan &w = *win.w;
    fillCard(w, QStringLiteral("5"), QStringLiteral("一"), {});
    clickTool(w, Right);
    fillCard(w, QStringLiteral("6"), QStringLiteral("二"), {});
    clickTool(w, Right);

    // The first rider (record 2) edited to a duplicate licence: "前" stops with his edits.
    clickTool(w, LeftT);
    typeInto(w.card->txtRiderDt[entry::field::Licence], QStringLiteral("6"));
    typeInto(w.card->txtRiderDt[entry::field::Remarks], QStringLiteral("edit"));
    for (const int tool : {int(Left), int(LeftT), int(Right), int(RightE), int(New)}) {
        win.rec.clear();
        clickTool(w, tool);
        QCOMPARE(win.rec.count(), 1);
        QCOMPARE(w.card->txtRiderDt[entry::field::Licence]->text(), QStringLiteral("000006"));
        QCOMPARE(w.card->txtRiderDt[entry::field::Remarks]->text(), QStringLiteral("edit"));
        QCOMPARE(w.registration->heldRecord(), std::int16_t(2));
    }
    // A data-list click is refused the same way and the selection returns to the held rider.
    win.rec.clear();
    const QRect r = w.lists->DataList->visualRect(w.lists->dataListModel->index(1));
    QTest::mouseClick(w.lists->DataList->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(win.rec.count(), 1);
    QCOMPARE(w.card->txtRiderDt[entry::field::Remarks]->text(), QStringLiteral("edit"));
    QCOMPARE(w.lists->DataList->currentIndex().row(), 0);
    // The bib erase stops as well.
    win.rec.clear();
    win.rec.answer(platform::MsgResult::Yes);
    w.menus->eraseBibs->trigger();
    QCOMPARE(win.rec.count(), 2);
    QCOMPARE(w.card->txtRiderDt[entry::field::Remarks]->text(), QStringLiteral("edit"));
    QVERIFY(riderAt(win.env, 2).Remarks.isEmpty());

    // An invalid date is refused by the date box's own message.
    typeInto(w.card->txtRiderDt[entry::field::Licence], QStringLiteral("5"));
    w.card->txtNenGetu[1]->setYyMmDd(QStringLiteral("1975/02/30"));
    win.rec.clear();
    clickTool(w, Right);
    QCOMPARE(w.registration->registerOutcome(), std::uint8_t(1));
    QCOMPARE(win.rec.count(), 1);
    QCOMPARE(win.rec.last().title, QStringLiteral("年月日の入力"));
    QVERIFY(riderAt(win.env, 2).Remarks.isEmpty());
    // Fixed, it goes through.
    w.card->txtNenGetu[1]->setYyMmDd(QStringLiteral("1975/02/28"));
    win.rec.clear();
    clickTool(w, Right);
    QCOMPARE(win.rec.count(), 0);
    QCOMPARE(riderAt(win.env, 2).Remarks, QStringLiteral("edit"));
    QCOMPARE(riderAt(win.env, 2).BirthDate, QStringLiteral("1975 228"));
}

void TestRegister::newCardRefusedAt32002()
{
    Window win;
    entryfixture::writeMasters(win.env);
    QDir().mkpath(win.env.file(QStringLiteral("BASE/VEKBASE")));
    QDir().mkpath(win.env.file(QStringLiteral("VEKDATA")));
    {
        QFile f(workFile(win.env, "Rider.ve_"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(qint64(32002) * 512));
    }
    common::EventHeader h;
    h.LastRecordNo = 32002;
    h.FilePath = win.env.file(QStringLiteral("VEKDATA/big.vek"));
    QVERIFY(common::writeHeaderView(workFile(win.env, "Rider.ve_"), h));
    win.rec.answer(platform::MsgResult::Yes);
    QVERIFY(win.open());
    fomVekMan &w = *win.w;
    QCOMPARE(w.registration->lastRecord(), std::int16_t(32002));
    QCOMPARE(w.toolbar->Text1->text(), QStringLiteral("新規不可"));
    QVERIFY(!w.card->Frame1->isEnabled());
    QTest::keyClick(&w, Qt::Key_F1);
    QCOMPARE(w.toolbar->Text1->text(), QStringLiteral("新規不可"));

    // Loading a rider enables the card again.
    clickTool(w, LeftT);
    QVERIFY(w.card->Frame1->isEnabled());
    QCOMPARE(w.toolbar->Text1->text(), QStringLiteral("1/32001"));
    clickTool(w, RightE);
    QCOMPARE(w.toolbar->Text1->text(), QStringLiteral("32001/32001"));
    QVERIFY(w.card->Frame1->isEnabled());
    // "次" past the last, "新規" and "ｷｬﾝｾﾙ" all end at "新規不可".
    for (const int tool : {int(Right), int(New), int(Cancel)}) {
        clickTool(w, RightE);
        clickTool(w, tool);
        QCOMPARE(w.toolbar->Text1->text(), QStringLiteral("新規不可"));
        QVERIFY(!w.card->Frame1->isEnabled());
        QCOMPARE(w.registration->lastRecord(), std::int16_t(32002));
    }
    QCOMPARE(lastRecordNo(win.env), 32002);
    QCOMPARE(QFile(workFile(win.env, "Rider.ve_")).size(), qint64(32002) * 512);
    // A file command that shows a new card applies the limit as well.
    clickTool(w, LeftT);
    w.toolbar->Toolbar2_ButtonClick(int(entry::CardButton::Clear));
    QCOMPARE(w.registration->heldRecord(), std::int16_t(0));
    w.toolbar->SetNewCardState(true);
    QCOMPARE(w.toolbar->Text1->text(), QStringLiteral("新規不可"));
    QVERIFY(!w.card->Frame1->isEnabled());
}

void TestRegister::enterAndArrowPath_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    const int enter = Qt::Key_Return;
    const int down = Qt::Key_Down;
    const int up = Qt::Key_Up;
    const int f12 = Qt::Key_F12;
    QTest::newRow("licence enter") << 0 << enter << "txtRiderDt1";
    QTest::newRow("licence up") << 0 << up << "txtNenGetu0";
    QTest::newRow("class (なし) enter") << 1 << enter << "txtRiderDt3";
    QTest::newRow("class up") << 1 << up << "txtRiderDt0";
    QTest::newRow("prefecture down") << 3 << down << "txtRiderDt4";
    QTest::newRow("prefecture up, no class") << 3 << up << "txtRiderDt1";
    QTest::newRow("name F12") << 4 << f12 << "txtRiderDt5";
    QTest::newRow("name up") << 4 << up << "txtRiderDt3";
    QTest::newRow("reading enter") << 5 << enter << "txtNenGetu1";
    QTest::newRow("address 1 up") << 6 << up << "mskEdUbin0";
    QTest::newRow("address 2 enter") << 7 << enter << "txtRiderDt8";
    QTest::newRow("phone enter stays") << 8 << enter << "txtRiderDt8";
    QTest::newRow("club up stays") << 11 << up << "txtRiderDt11";
    QTest::newRow("club enter") << 11 << enter << "txtRiderDt12";
    QTest::newRow("fee enter") << 13 << enter << "txtRiderDt14";
    QTest::newRow("remarks enter stays") << 14 << enter << "txtRiderDt14";
    QTest::newRow("assistant up") << 15 << up << "txtRiderDt14";
}

void TestRegister::enterAndArrowPath()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    Window win;
    QVERIFY(win.openWithMasters());
    fomVekMan &w = *win.w;
    QVERIFY(QTest::qWaitForWindowActive(w.windowHandle(), testsupport::kWaitMs));
    QLineEdit *field = w.card->txtRiderDt[std::size_t(from)];
    field->setFocus();
    QTest::keyClick(field, Qt::Key(key));
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    auto *target = w.findChild<QWidget *>(to);
    QVERIFY(target);
    QVERIFY2(focus == target || target->isAncestorOf(focus), qPrintable(focus->objectName()));
    QVERIFY(!field->text().contains(QLatin1Char('\r')));
    if (from == 1 && key == Qt::Key_Return)
        QVERIFY(!w.card->txtRiderDt[entry::field::Bib]->isEnabled());
}

void TestRegister::cardFilledWithEnterOnly()
{
    Window win;
    QVERIFY(win.openWithMasters());
    fomVekMan &w = *win.w;
    QVERIFY(QTest::qWaitForWindowActive(w.windowHandle(), testsupport::kWaitMs));
    chooseEvent(w, 1);
    QLineEdit *licence = w.card->txtRiderDt[entry::field::Licence];
    licence->setFocus();
    QTest::keyClicks(licence, QStringLiteral("42"));
    QTest::keyClick(licence, Qt::Key_Return);
    // The class field with its text selected; "3" and Enter choose the class.
    QVERIFY(w.card->txtRiderDt[entry::field::ClassName]->hasFocus());
    QCOMPARE(w.card->txtRiderDt[entry::field::ClassName]->selectedText(), QStringLiteral("(なし)"));
    QCOMPARE(licence->text(), QStringLiteral("000042"));
    QTest::keyClick(w.card->txtRiderDt[entry::field::ClassName], Qt::Key_3);
    QTest::keyClick(w.card->List1, Qt::Key_Return);
    QVERIFY(w.card->txtRiderDt[entry::field::Bib]->hasFocus());
    QTest::keyClicks(w.card->txtRiderDt[entry::field::Bib], QStringLiteral("7"));
    QTest::keyClick(w.card->txtRiderDt[entry::field::Bib],
                    Qt::Key_Up); // back to the class, text selected
    QVERIFY(w.card->txtRiderDt[entry::field::ClassName]->hasFocus());
    QCOMPARE(w.card->txtRiderDt[entry::field::ClassName]->selectedText(),
             QStringLiteral("国際Ａ級（ＩＡ）"));
    QTest::keyClick(w.card->txtRiderDt[entry::field::ClassName], Qt::Key_Return);
    QVERIFY(w.card->txtRiderDt[entry::field::Bib]->hasFocus());
    QTest::keyClick(w.card->txtRiderDt[entry::field::Bib], Qt::Key_Return);
    QVERIFY(w.card->txtRiderDt[entry::field::Prefecture]->hasFocus());
    QVERIFY(w.card->List2->item(0)->text().endsWith(QStringLiteral("  7")));
    testsupport::typeText(w.card->txtRiderDt[entry::field::Prefecture], QStringLiteral("大阪\r"));
    QVERIFY(w.card->txtRiderDt[entry::field::RiderName]->hasFocus());
    testsupport::typeText(w.card->txtRiderDt[entry::field::RiderName], QStringLiteral("田中\r"));
    QVERIFY(w.card->txtRiderDt[entry::field::Reading]->hasFocus());
    QVERIFY(!w.card->txtRiderDt[entry::field::RiderName]->text().contains(QLatin1Char('\r')));
    QTest::keyClick(&w, Qt::Key_F1);
    QCOMPARE(win.rec.count(), 0);
    const common::RiderRecord r = riderAt(win.env, 2);
    QCOMPARE(r.LicenceNo, QStringLiteral("000042"));
    QCOMPARE(r.Prefecture, QStringLiteral("大阪"));
    QCOMPARE(r.RiderName, QStringLiteral("田中"));
    QCOMPARE(r.EntryCodes[0], std::int16_t(203));
    QCOMPARE(r.EntryBibs[0], std::int16_t(7));
    QCOMPARE(licenceBytes(win.env), (QMap<int, int>{{82, 2}}));
    QCOMPARE(classBytes(win.env), (QMap<int, int>{{24 + 55000 + 4400 + 12, 2}}));
    QVERIFY(licence->hasFocus());

    // Search mode: Enter in the licence field pads it and keeps the caret there.
    w.toolbar->toolbar2Buttons[11]->setVisible(true);
    licence->setFocus();
    QTest::keyClicks(licence, QStringLiteral("9"));
    QTest::keyClick(licence, Qt::Key_Return);
    QVERIFY(licence->hasFocus());
    QCOMPARE(licence->text(), QStringLiteral("000009"));
}

void TestRegister::classAndBibKeys()
{
    Window win;
    QVERIFY(win.openWithMasters());
    fomVekMan &w = *win.w;
    QVERIFY(QTest::qWaitForWindowActive(w.windowHandle(), testsupport::kWaitMs));
    chooseEvent(w, 1); // four classes: 0 (なし), 1, 2, 3
    QLineEdit *cls = w.card->txtRiderDt[entry::field::ClassName];
    struct Case
    {
        Qt::Key key;
        int row;
    };
    // "-" picks the last of at most ten classes; "9" is beyond the list and keeps the pick.
    for (const Case c : {Case{Qt::Key_2, 2}, Case{Qt::Key_Minus, 3}, Case{Qt::Key_9, 3}}) {
        cls->setFocus();
        QTest::keyClick(cls, c.key);
        QVERIFY(w.card->List1->isVisible());
        QCOMPARE(w.card->List1->currentRow(), c.row);
        QTest::keyClick(w.card->List1, Qt::Key_Escape);
        QVERIFY(!w.card->List1->isVisible());
    }
    QCOMPARE(cls->text(), QStringLiteral("(なし)")); // nothing typed into the class field
    // Letters in the bib beep and are dropped.
    cls->setFocus();
    QTest::keyClick(cls, Qt::Key_1);
    QTest::keyClick(w.card->List1, Qt::Key_Return);
    const int beeps = win.rec.beeps();
    QTest::keyClicks(w.card->txtRiderDt[entry::field::Bib], QStringLiteral("1a2"));
    QCOMPARE(w.card->txtRiderDt[entry::field::Bib]->text(), QStringLiteral("12"));
    QCOMPARE(win.rec.beeps(), beeps + 1);
    // Delete in the class field of a new card deletes nothing.
    cls->setFocus();
    cls->setCursorPosition(0);
    QTest::keyClick(cls, Qt::Key_Delete);
    QCOMPARE(cls->text(), QStringLiteral("国内Ａ級"));
    // A full name refuses a blank and the reading stays as it was.
    QLineEdit *name = w.card->txtRiderDt[entry::field::RiderName];
    name->setFocus();
    w.keyboard->ToggleInsertMode(); // insert mode
    testsupport::typeText(name, QStringLiteral("ABCDEFGHIJKLMN"));
    QCOMPARE(name->text(), QStringLiteral("ABCDEFGHIJKLMN"));
    const QString reading = w.card->txtRiderDt[entry::field::Reading]->text();
    testsupport::typeText(name, QStringLiteral(" "));
    QCOMPARE(name->text(), QStringLiteral("ABCDEFGHIJKLMN"));
    QCOMPARE(w.card->txtRiderDt[entry::field::Reading]->text(), reading);
}

void TestRegister::suspendedCardNotRegistered()
{
    Window win;
    QVERIFY(win.openWithMasters());
    fomVekMan &w = *win.w;
    fillCard(w, QStringLiteral("3"), QStringLiteral("一"), {});
    QVERIFY(w.registration->CardHasPendingEdits());
    w.commands->EditInterrupt_Click();
    QCOMPARE(w.commands->editSuspended(), std::uint8_t(1));
    QVERIFY(!w.registration->CardHasPendingEdits());
    QVERIFY(w.registration->RegisterCard());
    QCOMPARE(lastRecordNo(win.env), 1);
    QCOMPARE(w.card->txtRiderDt[entry::field::RiderName]->text(), QStringLiteral("一"));
    w.commands->EditInterrupt_Click();
    QCOMPARE(w.commands->editSuspended(), std::uint8_t(0));
    // A card without a name is never registered.
    typeInto(w.card->txtRiderDt[entry::field::RiderName], QString());
    w.card->txtRiderDt[entry::field::RiderName]->clear();
    QVERIFY(!w.registration->CardHasPendingEdits());
    QVERIFY(w.registration->RegisterCard());
    QCOMPARE(lastRecordNo(win.env), 1);
}

void TestRegister::noDeletingWhileSuspended()
{
    Window win;
    QVERIFY(win.openWithMasters());
    fomVekMan &w = *win.w;
    QAction *del = w.toolbar->toolbar2Buttons[Del - 1];
    for (const char *name : {"一", "二"}) {
        fillCard(w, QString(), QString::fromUtf8(name), {});
        clickTool(w, New);
    }
    QCOMPARE(lastRecordNo(win.env), 3);
    clickTool(w, LeftT);
    QVERIFY(del->isEnabled());
    win.rec.clear();

    // Edits suspended: the cards can be paged through, but none can be deleted.
    w.menus->toolbar1Buttons[8]->trigger();
    QCOMPARE(w.commands->editSuspended(), std::uint8_t(1));
    QVERIFY(!del->isEnabled());
    for (const Tool t : {Right, LeftT, RightE, Left}) {
        clickTool(w, t);
        QVERIFY2(!del->isEnabled(), qPrintable(QStringLiteral("after tool %1").arg(int(t))));
        QVERIFY(w.registration->heldRecord() > 1);
    }
    w.lists->DataList->selectionModel()->setCurrentIndex(w.lists->dataListModel->index(1),
                                                         QItemSelectionModel::ClearAndSelect);
    QCOMPARE(w.registration->heldRecord(), std::int16_t(3));
    QVERIFY(!del->isEnabled());
    QCOMPARE(lastRecordNo(win.env), 3);
    // F4 does not press the switched-off "ｷｬﾝｾﾙ": the rider stays on the card.
    w.card->txtRiderDt[entry::field::RiderName]->setFocus();
    QTest::keyClick(w.card->txtRiderDt[entry::field::RiderName], Qt::Key_F4);
    QCOMPARE(w.registration->heldRecord(), std::int16_t(3));
    QCOMPARE(w.card->txtRiderDt[entry::field::RiderName]->text(), QStringLiteral("二"));

    // Editing again: the held rider can be deleted.
    w.menus->toolbar1Buttons[8]->trigger();
    QCOMPARE(w.commands->editSuspended(), std::uint8_t(0));
    QVERIFY(del->isEnabled());
    clickTool(w, LeftT);
    QVERIFY(del->isEnabled());
    QCOMPARE(win.rec.count(), 0);
}

void TestRegister::unreadableRecordStopsCommands()
{
    Window win;
    QVERIFY(win.openWithMasters());
    fomVekMan &w = *win.w;
    fillCard(w, QStringLiteral("1"), QStringLiteral("一"), {{1, '3', QStringLiteral("10")}});
    clickTool(w, Right);
    fillCard(w, QStringLiteral("2"), QStringLiteral("二"), {{1, '3', QStringLiteral("11")}});
    clickTool(w, Right);
    QCOMPARE(lastRecordNo(win.env), 3);
    auto chooseRow = [&w](int row) {
        const QRect r = w.lists->DataList->visualRect(w.lists->dataListModel->index(row));
        QTest::mouseClick(w.lists->DataList->viewport(), Qt::LeftButton, {}, r.center());
    };
    chooseRow(0);
    QCOMPARE(w.registration->heldRecord(), std::int16_t(2));

    // The working copy cannot be read any more: a folder stands where it was.
    const QString rider = workFile(win.env, "Rider.ve_");
    QVERIFY(QFile::rename(rider, rider + QStringLiteral(".aside")));
    QVERIFY(QDir().mkdir(rider));
    const QMap<int, int> licences = licenceBytes(win.env);
    const QMap<int, int> classes = classBytes(win.env);
    auto indexesUnchanged = [&] {
        return licenceBytes(win.env) == licences && classBytes(win.env) == classes;
    };
    const QString cannotRead = QStringLiteral("作業ファイルを読み込めません。");
    QLineEdit *name = w.card->txtRiderDt[entry::field::RiderName];

    // Registering the edited held rider reads his stored record first: it cannot be read, so the
    // operator is told, no index entry changes and the card keeps its edits.
    win.rec.clear();
    typeInto(name, QStringLiteral("一郎"));
    QVERIFY(!w.registration->RegisterCard());
    QCOMPARE(w.registration->registerOutcome(), std::uint8_t(1));
    QCOMPARE(win.rec.count(), 1);
    QVERIFY2(win.rec.last().text.startsWith(cannotRead), qPrintable(win.rec.last().text));
    QVERIFY(indexesUnchanged());
    QCOMPARE(name->text(), QStringLiteral("一郎"));
    QCOMPARE(w.registration->lastRecord(), std::int16_t(3));

    // Reloading him ("もとに戻す") stops at the read: the card stays as it was.
    clickTool(w, Undo);
    QCOMPARE(win.rec.count(), 2);
    QVERIFY(win.rec.last().text.startsWith(cannotRead));
    QCOMPARE(name->text(), QStringLiteral("一郎"));
    QCOMPARE(w.toolbar->Text1->text(), QStringLiteral(" 1/ 2"));
    QCOMPARE(w.registration->heldRecord(), std::int16_t(2));

    // Deleting him stops before anything is written: both riders stay listed and indexed.
    win.rec.answer(platform::MsgResult::Ok);
    clickTool(w, Del);
    QCOMPARE(win.rec.count(), 4);
    QVERIFY(win.rec.last().text.startsWith(cannotRead));
    QVERIFY(indexesUnchanged());
    QCOMPARE(w.registration->heldRecord(), std::int16_t(2));
    QCOMPARE(w.registration->lastRecord(), std::int16_t(3));
    QCOMPARE(w.lists->dataListModel->count(), 2);

    // Erasing every bib reads every rider first: nothing is erased, saved or emptied.
    clickTool(w, Cancel);
    win.rec.answer(platform::MsgResult::Yes);
    w.menus->eraseBibs->trigger();
    QCOMPARE(win.rec.count(), 6);
    QVERIFY(win.rec.last().text.startsWith(cannotRead));
    QVERIFY(indexesUnchanged());

    // On a new card, choosing a rider in the data list loads nothing.
    chooseRow(1);
    QCOMPARE(win.rec.count(), 7);
    QVERIFY(win.rec.last().text.startsWith(cannotRead));
    QVERIFY(name->text().isEmpty());
    QCOMPARE(w.registration->heldRecord(), std::int16_t(0));
    QCOMPARE(w.toolbar->Text1->text(), QStringLiteral("新規ｶｰﾄﾞ"));
}

QTEST_MAIN(TestRegister)
#include "tst_entry_register.moc"
