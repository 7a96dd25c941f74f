// Matching the card against a reference file: the reference copy and its two indexes, the stored
// bib a typed bib stands for, choosing the file, the key modes, suspending, the copy of a
// reference rider onto a new and onto a held card, and the kept choice at start-up.
#include "CardTyping.h"
#include "EntryFixture.h"
#include "EventFileBuilder.h"
#include "FileFixture.h"
#include "FitCheck.h"
#include "TestSupport.h"
#include "VekManParts.h"

#include "common/EventFile.h"
#include "controls/wakoyo/Us6NenGow.h"
#include "entry/reference/ReferenceMatching.h"
#include "entry/store/ReferenceCopy.h"
#include "entry/store/WorkStore.h"
#include "platform/profile.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStatusBar>
#include <QTest>

using cardtyping::chooseClass;
using cardtyping::chooseEvent;
using cardtyping::typeInto;
using entry::fomVekMan;

namespace {

// Takes the bare ASCII name of a file in the work folder. Rider.ve_ is the working copy and
// Rider0.ve_ the reference copy.
QString workFile(const testsupport::TestEnv &env, const char *name)
{
    return env.file(QStringLiteral("BASE/VEKBASE/") + QLatin1String(name));
}

// Writes bytes over part of a file.
void patch(const QString &path, qint64 at, const QByteArray &bytes)
{
    // ReadWrite opens the file without emptying it, so the bytes around the patched ones stay. A
    // failed check in here leaves only this helper; the failure is recorded, and the calling test
    // runs on.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(at));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// The reference file of these tests:
//   record 2: licence 000123, an older rider with the same licence;
//   record 3: licence 000123 山田太郎 (name field with bytes after its NUL), address, dates, class
//             NA, entries 203 bib 05 (stored 1005) and 101 bib 12, remarks of his own;
//   record 4: licence 000200 佐藤, entry 203 bib 5;
//   record 5: licence 000300 鈴木, entry 2018 bib 7 (event 20, class 18).
QString writeReference(const QString &path)
{
    // An entry code is event * 100 + class: 203 is event 2, class 3, and 2018 is event 20, class
    // 18. A bib written with a leading zero is stored with 1000 added, so 05 becomes 1005 and
    // stays apart from 5.
    testsupport::EventFileBuilder b;
    b.notSetUp().event(2);
    b.rider(QStringLiteral("古い山田")).licence(QStringLiteral("000123"));
    // The fields below are all set before the next rider is added, so the reference need not
    // outlast a change in the builder.
    common::RiderRecord &yamada = b.rider(QStringLiteral("山田太郎"))
                                      .licence(QStringLiteral("000123"))
                                      .entry(203, 1005)
                                      .entry(101, 12)
                                      .record();
    yamada.Prefecture = QStringLiteral("東京");
    yamada.NameReading = QStringLiteral("ﾔﾏﾀﾞﾀﾛｳ");
    yamada.Address1 = QStringLiteral("千代田区1-2");
    yamada.Phone = QStringLiteral("03-1234-5678");
    yamada.Club = QStringLiteral("トライアル部");
    yamada.Machine1 = QStringLiteral("ホンダ");
    yamada.PostalCode = QStringLiteral("100-0001");
    yamada.BirthDate = QStringLiteral("1985 4 1");
    yamada.RenewalDate = QStringLiteral("2024 1 1");
    yamada.Remarks = QStringLiteral("参照の備考");
    yamada.LicenceClass = QStringLiteral("NA");
    b.rider(QStringLiteral("佐藤")).licence(QStringLiteral("000200")).entry(203, 5);
    b.rider(QStringLiteral("鈴木")).licence(QStringLiteral("000300")).entry(2018, 7);
    // The stray bytes can only go in once the file is written. They land at 2 * 512 + 14 + 9 =
    // 1047: record 3 starts at 1024, its name field 14 bytes on, the four double-byte characters
    // take 8 bytes and the NUL one more.
    const QString written = b.write(path);
    // Name field of record 3 (bytes 14..27): "山田太郎", its NUL, then stray bytes.
    patch(written, 2 * 512 + 14 + 9, QByteArrayLiteral("XYZ"));
    return written;
}

// A test folder with the main window running in it. Members are destroyed in reverse order, so the
// window goes while the message recorder and the folder still exist. A test may write files or
// settings into env before it calls start().
struct Started
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    std::unique_ptr<fomVekMan> w;
    QString reference;

    // Writes the master files and ref.vek before the window loads. The reference file is only
    // written here, not chosen; a test that wants matching calls choose(). Returns false when
    // loading fails or the window doesn't become active in time.
    bool start()
    {
        entryfixture::writeMasters(env);
        reference = writeReference(env.file(QStringLiteral("VEKDATA/ref.vek")));
        w = std::make_unique<fomVekMan>();
        if (!w->Form_Load())
            return false;
        w->show();
        return QTest::qWaitForWindowActive(w.get(), testsupport::kWaitMs);
    }

    // Chooses the reference file through the menu and its file dialog.
    void choose(const QString &path, filefixture::DialogSeen *seen = nullptr)
    {
        // The answer is set up before the action is triggered, because the action is what brings
        // up the dialog. An empty path stands for cancelling.
        filefixture::answerFileDialog(path, seen);
        w->menus->matchOpen->trigger();
        // The dialog may have taken the activation, and the tests go on with key presses and focus
        // checks in the main window.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get(), testsupport::kWaitMs));
    }

    // Reads the settings file itself, so it tells what the next start would find, not what the
    // window holds in memory. Empty when no choice was ever kept.
    QString setting() const
    {
        return QString::fromStdString(platform::profile::getString(
            env.file(QStringLiteral("Pk98setUp.ini")).toStdString(), "OtherSet", "SyoGoFile"));
    }

    // The index is one of the entry::field constants.
    QLineEdit *field(int i) const { return w->card->txtRiderDt[std::size_t(i)]; }

    // The key goes straight to the field, whether or not it has the focus. Enter starts a match
    // only in the field that is the current match key.
    void enterIn(int i) { QTest::keyClick(field(i), Qt::Key_Return); }
};

void shoot(QWidget *w, const QString &name)
{
    testsupport::saveGrab(w, testsupport::onThisScreen(name));
}

// The visible siblings a control overlaps, by name, or its parent when it sticks out of it.
QString overlapped(const QWidget *w)
{
    // Geometry is in the parent's coordinates, so the parent's own rect() is the right frame to
    // compare with. Siblings that merely touch don't count: one ending at x = 9 and one starting
    // at x = 10 share no pixel.
    QStringList names;
    const QWidget *parent = w->parentWidget();
    if (!parent->rect().contains(w->geometry()))
        names.append(parent->objectName());
    // Only direct children share this coordinate system, and hidden ones can't cover anything. The
    // class name is added so that a sibling without an object name still shows up in the result.
    for (const QWidget *other : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (other != w && other->isVisible() && other->geometry().intersects(w->geometry()))
            names.append(other->objectName() + QLatin1Char('/') +
                         QString::fromLatin1(other->metaObject()->className()));
    return names.join(QLatin1Char(' '));
}

// Line edits draw their text in the Text role, so the palette tells the colour without looking at
// pixels.
QColor foreOf(const QWidget *w)
{
    return w->palette().color(QPalette::Text);
}

} // namespace

// The first two tests call the matching functions without a window; the others drive the main
// window through Started. Each test builds its own folder, so none depends on what another left.
class TestReference : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs this slot with the test of the same name without "_data" and runs that test
    // once for each row.
    void storedBibForMatch_data();
    void storedBibForMatch();
    void copyAndLookups();
    void chooseAndMatchByLicence();
    void heldCardTurnsRed();
    void matchByBib();
    void suspendAndResume();
    void keptChoiceAtStart();
    void copyThatFailsLeavesNoReference();
};

void TestReference::storedBibForMatch_data()
{
    QTest::addColumn<QString>("bib");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("stored");
    // The entry line up to its bib. Each row appends the bib right-aligned in three characters, so
    // the blanks here and in the rows are part of the format.
    const QString line = QStringLiteral("モトクロス         国内Ａ級          ");
    QTest::newRow("plain") << "5" << line + "  5" << 5;
    // The zero in the line is what adds the 1000: " 05" gives 1000 + 5.
    QTest::newRow("leading zero in the line") << "05" << line + " 05" << 1005;
    QTest::newRow("two-digit leading zero") << "012" << line + "012" << 1012;
    QTest::newRow("the line decides") << "5" << line + " 05" << 1005;
    // With no line to show how the bib was written, the typed zero is not taken as a sign: "05"
    // gives plain 5.
    QTest::newRow("no line of the event") << "05" << QString() << 5;
    // This row and the next two give 0, which stands for no bib to look up.
    QTest::newRow("no bib") << "" << line + "   " << 0;
    QTest::newRow("zero") << "0" << line + "  0" << 0;
    QTest::newRow("not a number") << "x" << line + "  x" << 0;
}

void TestReference::storedBibForMatch()
{
    QFETCH(QString, bib);
    QFETCH(QString, line);
    QFETCH(int, stored);
    QCOMPARE(entry::reference::storedBibForMatch(bib, line), stored);
}

void TestReference::copyAndLookups()
{
    testsupport::TestEnv env;
    const QString ref = writeReference(env.file(QStringLiteral("VEKDATA/ref.vek")));
    const QByteArray before = env.readFile(QStringLiteral("VEKDATA/ref.vek"));
    const entry::WorkStore store(env.home());
    const entry::reference::LoadResult loaded = entry::reference::loadCopy(store, ref);
    QVERIFY2(loaded.ok, qPrintable(loaded.error));
    // Record 1 is the header, so four riders take records 2 to 5.
    QCOMPARE(loaded.last, std::int16_t(5));
    QCOMPARE(env.readFile(QStringLiteral("BASE/VEKBASE/Rider0.ve_")), before);
    // Loading must leave the chosen file itself untouched; only the copy is worked with.
    QCOMPARE(env.readFile(QStringLiteral("VEKDATA/ref.vek")), before);

    // The text is compared as a number, so 123 and 000123 find the same rider. The answer 0 means
    // none found and can't be mistaken for a rider, whose records start at 2.
    struct Licence
    {
        const char *text;
        int record;
    };
    // Of two riders with one licence the later is found.
    for (const Licence &c : {Licence{"123", 3}, Licence{"000123", 3}, Licence{"200", 4},
                             Licence{"0", 0}, Licence{"", 0}, Licence{"abc", 0}, Licence{"777", 0}})
        QCOMPARE(int(entry::reference::findLicence(store, QString::fromLatin1(c.text))), c.record);
    // Bibs 05 and 5 of one class belong to two riders: 1005 leads to record 3 and 5 to record 4.
    QCOMPARE(int(entry::reference::findBib(store, 2, 3, 1005)), 3);
    QCOMPARE(int(entry::reference::findBib(store, 2, 3, 5)), 4);
    QCOMPARE(int(entry::reference::findBib(store, 1, 1, 12)), 3);
    QCOMPARE(int(entry::reference::findBib(store, 20, 18, 7)), 5);
    QCOMPARE(int(entry::reference::findBib(store, 2, 3, 6)), 0);
    // Event 0 finds nothing, though class 3 with bib 5 exists under event 2.
    QCOMPARE(int(entry::reference::findBib(store, 0, 3, 5)), 0);

    // The name must end at its NUL: the XYZ patched in behind it may not show.
    common::RiderRecord r;
    QVERIFY(entry::reference::readRider(store, 3, r));
    QCOMPARE(r.RiderName, QStringLiteral("山田太郎"));

    // A file without riders: a copy with empty indexes.
    testsupport::EventFileBuilder empty;
    const QString none = empty.notSetUp().write(env.file(QStringLiteral("VEKDATA/none.vek")));
    const entry::reference::LoadResult nothing = entry::reference::loadCopy(store, none);
    QVERIFY(nothing.ok);
    // Only the header record is there.
    QCOMPARE(nothing.last, std::int16_t(1));
    // Licence 123 was found in the copy loaded before, so 0 here shows that its index entries did
    // not survive the new load.
    QCOMPARE(int(entry::reference::findLicence(store, QStringLiteral("123"))), 0);

    // A file that vanished: refused, with the indexes left empty.
    QVERIFY(entry::reference::loadCopy(store, ref).ok);
    // The good load just before fills both indexes, so the zeros below prove that the failed load
    // emptied them. Otherwise lookups would go on answering from a file no longer in use.
    const entry::reference::LoadResult gone =
        entry::reference::loadCopy(store, env.file(QStringLiteral("VEKDATA/gone.vek")));
    QVERIFY(!gone.ok);
    QVERIFY(!gone.error.isEmpty());
    QCOMPARE(int(entry::reference::findLicence(store, QStringLiteral("123"))), 0);
    QCOMPARE(int(entry::reference::findBib(store, 20, 18, 7)), 0);
}

void TestReference::chooseAndMatchByLicence()
{
    Started s;
    QVERIFY(s.start());
    fomVekMan &w = *s.w;
    // With no reference file chosen there is nothing to suspend, and the key buttons and the
    // marker stay hidden.
    QVERIFY(!w.menus->tool(entry::MainTool::MatchSuspend)->isEnabled());
    QVERIFY(!w.menus->tool(entry::MainTool::MatchByLicence)->isVisible());
    QVERIFY(!w.matching->ImgSanSyo->isVisible());

    // Cancelling the dialog changes nothing.
    filefixture::DialogSeen seen;
    s.choose(QString(), &seen);
    QCOMPARE(seen.title, QStringLiteral("照合するファイルを開く"));
    QVERIFY(w.statusPanel4->text().isEmpty());
    QCOMPARE(s.setting(), QString());

    s.choose(s.reference);
    QCOMPARE(w.statusPanel4->text(), QStringLiteral("照合ﾌｧｲﾙ→ ") + s.reference);
    QCOMPARE(s.setting(), s.reference);
    QVERIFY(w.menus->tool(entry::MainTool::MatchSuspend)->isEnabled());
    QVERIFY(w.menus->tool(entry::MainTool::MatchByLicence)->isVisible());
    QVERIFY(w.menus->tool(entry::MainTool::MatchByBib)->isVisible());
    QVERIFY(w.matching->ImgSanSyo->isVisible());
    // The licence is the match key at first, so the marker stands to the right of that field.
    const QLineEdit *licence = s.field(entry::field::Licence);
    QVERIFY(w.matching->ImgSanSyo->x() > licence->x() + licence->width());
    QCOMPARE(s.rec.count(), 0);

    // No rider with that licence: nothing happens.
    typeInto(s.field(entry::field::Remarks), QStringLiteral("当日受付"));
    typeInto(s.field(entry::field::Licence), QStringLiteral("777"));
    s.enterIn(entry::field::Licence);
    QVERIFY(s.field(entry::field::RiderName)->text().isEmpty());
    // A failed lookup must not add entry lines to the card either.
    QCOMPARE(w.card->List2->count(), 0);

    // Licence 123: the later rider of that licence fills the card, remarks kept.
    typeInto(s.field(entry::field::Licence), QStringLiteral("123"));
    s.enterIn(entry::field::Licence);
    QCOMPARE(s.rec.count(), 0);
    QCOMPARE(s.field(entry::field::RiderName)->text(), QStringLiteral("山田太郎"));
    // The card takes the licence as the reference file stores it, in place of the 123 typed.
    QCOMPARE(s.field(entry::field::Licence)->text(), QStringLiteral("000123"));
    QCOMPARE(s.field(entry::field::Prefecture)->text(), QStringLiteral("東京"));
    QCOMPARE(s.field(entry::field::Address1)->text(), QStringLiteral("千代田区1-2"));
    QCOMPARE(s.field(entry::field::Club)->text(), QStringLiteral("トライアル部"));
    // The remark typed before the match stays; the reference rider's own 参照の備考 is not copied.
    QCOMPARE(s.field(entry::field::Remarks)->text(), QStringLiteral("当日受付"));
    QCOMPARE(w.card->cmbRiderDt[0]->currentText(), QStringLiteral("ホンダ"));
    QCOMPARE(w.card->mskEdUbin0->text(), QStringLiteral("100-0001"));
    // Element 1 is the birth date and element 0 the renewal date. The stored form has blanks, the
    // card shows slashes: "1985 4 1" becomes 1985/4/1.
    QCOMPARE(w.card->txtNenGetu[1]->YyMmDd(), QStringLiteral("1985/4/1"));
    QCOMPARE(w.card->txtNenGetu[0]->YyMmDd(), QStringLiteral("2024/1/1"));
    // The stored code without ":" chooses its item as a stored rider's does.
    QCOMPARE(w.card->cmbLicenseClass->currentText(), QStringLiteral("NA:国内A級"));
    // Both entries of the reference rider come over. The stored 1005 is shown as 05 again, and the
    // 12 stays as it is.
    QCOMPARE(w.card->List2->count(), 2);
    QVERIFY(w.card->List2->item(0)->text().endsWith(QStringLiteral(" 05")));
    QVERIFY(w.card->List2->item(1)->text().endsWith(QStringLiteral(" 12")));
    // Black marks a card that belongs to no stored record, as heldRecord() of 0 confirms;
    // heldCardTurnsRed covers the other case.
    QCOMPARE(foreOf(s.field(entry::field::RiderName)), QColor(Qt::black));
    QCOMPARE(w.registration->heldRecord(), std::int16_t(0));
    QVERIFY(!s.field(entry::field::Licence)->hasFocus());

    TRIAL_VERIFY_FITS(w.statusBar());
    TRIAL_VERIFY_FITS(w.matching->ImgSanSyo);
    QVERIFY2(overlapped(w.matching->ImgSanSyo).isEmpty(),
             qPrintable(overlapped(w.matching->ImgSanSyo)));
    shoot(&w, "reference_match");

    // Registered as a new rider of the working copy: what the card showed is stored.
    QTest::keyClick(s.field(entry::field::RiderName), Qt::Key_F1);
    QCOMPARE(s.rec.count(), 0);
    common::RiderRecord stored;
    // The working copy had no riders, so the new one goes into record 2, right after the header.
    QVERIFY(common::readRider(workFile(s.env, "Rider.ve_"), 2, stored));
    QCOMPARE(stored.RiderName, QStringLiteral("山田太郎"));
    // The way back from the card: the date returns to its form with blanks, the class to the code
    // before the ":", and the shown bib 05 to 1005.
    QCOMPARE(stored.BirthDate, QStringLiteral("1985 4 1"));
    QCOMPARE(stored.Remarks, QStringLiteral("当日受付"));
    QCOMPARE(stored.LicenceClass, QStringLiteral("NA"));
    QCOMPARE(stored.EntryCodes[0], std::int16_t(203));
    QCOMPARE(stored.EntryBibs[0], std::int16_t(1005));
}

void TestReference::heldCardTurnsRed()
{
    Started s;
    QVERIFY(s.start());
    fomVekMan &w = *s.w;
    // A rider of the working copy: licence 555 with bib 9 in event 2, class 3.
    typeInto(s.field(entry::field::Licence), QStringLiteral("555"));
    // Events are picked by their place in the list: place 1 is event 2. The class is picked by its
    // key.
    chooseEvent(w, 1);
    chooseClass(w, '3', QStringLiteral("9"));
    typeInto(s.field(entry::field::Remarks), QStringLiteral("持ち込み"));
    typeInto(s.field(entry::field::RiderName), QStringLiteral("田中"));
    QTest::keyClick(s.field(entry::field::RiderName), Qt::Key_F1);
    QCOMPARE(s.rec.count(), 0);
    s.choose(s.reference);

    // Puts record 2 on the card, so the match below meets a card that already belongs to a stored
    // rider.
    QVERIFY(w.registration->RiderGet(2));
    // Taken before the match, to compare with afterwards: copying a reference rider onto the card
    // must not alter which slots the held record occupies.
    const auto bibSlots = w.registration->heldBibSlots();
    typeInto(s.field(entry::field::Licence), QStringLiteral("200"));
    s.enterIn(entry::field::Licence);
    QCOMPARE(s.field(entry::field::RiderName)->text(), QStringLiteral("佐藤"));
    QCOMPARE(s.field(entry::field::Remarks)->text(), QStringLiteral("持ち込み"));
    // -1 is the true value of these 16-bit flags, as with MatchActive.
    QCOMPARE(w.registration->cardEdited(), std::int16_t(-1));
    // The match replaces what the card shows, not the record it belongs to, so registering
    // overwrites rider 2 instead of adding another.
    QCOMPARE(w.registration->heldRecord(), std::int16_t(2));
    QCOMPARE(w.registration->heldBibSlots(), bibSlots);
    QCOMPARE(foreOf(s.field(entry::field::RiderName)), QColor(Qt::red));

    // Registering it rewrites record 2; its old licence and bib entries go.
    QVERIFY(w.registration->RegisterCard());
    const entry::WorkStore store(s.env.home());
    // The indexes map a licence, or an event, class and bib, to a record number; 0 means no entry.
    // An old key left behind would still lead to this record under its former licence or bib.
    QCOMPARE(int(store.licenceIndex().get(555)), 0);
    QCOMPARE(int(store.licenceIndex().get(200)), 2);
    QCOMPARE(int(store.classIndex().get(2, 3, 9)), 0);
    QCOMPARE(int(store.classIndex().get(2, 3, 5)), 2);
}

void TestReference::matchByBib()
{
    Started s;
    QVERIFY(s.start());
    fomVekMan &w = *s.w;
    s.choose(s.reference);
    w.menus->matchByBib->trigger();
    QVERIFY(w.menus->matchByBib->isChecked());
    QVERIFY(!w.menus->matchByLicence->isChecked());
    QVERIFY(w.menus->tool(entry::MainTool::MatchByBib)->isChecked());
    // The marker moves with the match key: to the right of the bib field and 2 pixels below its
    // top.
    const QLineEdit *bibField = s.field(entry::field::Bib);
    QVERIFY(w.matching->ImgSanSyo->x() > bibField->x() + bibField->width());
    QCOMPARE(w.matching->ImgSanSyo->y() - bibField->y(), 2);
    QVERIFY2(overlapped(w.matching->ImgSanSyo).isEmpty(),
             qPrintable(overlapped(w.matching->ImgSanSyo)));
    shoot(&w, "reference_bib_marker");

    // Enter in the licence field no longer matches.
    typeInto(s.field(entry::field::Licence), QStringLiteral("123"));
    s.enterIn(entry::field::Licence);
    // Licence 123 does have a rider in the reference file, so the empty name shows that the key
    // field decides, not the content.
    QVERIFY(s.field(entry::field::RiderName)->text().isEmpty());

    // Bib 05 of event 2, class 3 is the stored bib 1005: 山田太郎.
    chooseEvent(w, 1);
    chooseClass(w, '3', QStringLiteral("05"));
    s.enterIn(entry::field::Bib);
    QCOMPARE(s.field(entry::field::RiderName)->text(), QStringLiteral("山田太郎"));
    // The field keeps the bib as typed; the stored form 1005 stays out of sight.
    QCOMPARE(s.field(entry::field::Bib)->text(), QStringLiteral("05"));

    // Bib 5 of the same class is 佐藤, also when the card's first entry line, of another event,
    // holds a bib written with a leading zero.
    w.menus->cancelCard->trigger();
    s.rec.clear();
    // Puts bib 012 of the other event on the first entry line and bib 5 on the second. The leading
    // zero of the first line must not count for the 5: only the line of the event being entered
    // tells how its bib was written.
    chooseEvent(w, 0);
    chooseClass(w, '1', QStringLiteral("012"));
    chooseEvent(w, 1);
    chooseClass(w, '3', QStringLiteral("5"));
    QCOMPARE(w.card->List2->count(), 2);
    QVERIFY(w.card->List2->item(0)->text().endsWith(QStringLiteral("012")));
    s.enterIn(entry::field::Bib);
    QCOMPARE(s.field(entry::field::RiderName)->text(), QStringLiteral("佐藤"));

    // Back to the licence.
    w.menus->tool(entry::MainTool::MatchByLicence)->trigger();
    // The menu and the toolbar must agree on the key, whichever of them was used.
    QVERIFY(w.menus->matchByLicence->isChecked());
    QCOMPARE(w.matching->MatchKeyField, std::int16_t(entry::field::Licence));
}

void TestReference::suspendAndResume()
{
    Started s;
    QVERIFY(s.start());
    fomVekMan &w = *s.w;
    s.choose(s.reference);
    w.menus->matchSuspend->trigger();
    // Suspending switches matching off but keeps the file chosen, so the suspend button stays
    // usable and shows as pressed.
    QCOMPARE(w.matching->MatchActive, std::int16_t(0));
    QCOMPARE(w.menus->matchSuspend->text(), QStringLiteral("照合の再開(&S)"));
    QVERIFY(!w.matching->ImgSanSyo->isVisible());
    QVERIFY(!w.menus->tool(entry::MainTool::MatchByLicence)->isVisible());
    QVERIFY(!w.menus->tool(entry::MainTool::MatchByBib)->isVisible());
    QVERIFY(!w.menus->matchByLicence->isEnabled());
    QVERIFY(!w.menus->matchByBib->isEnabled());
    QVERIFY(w.menus->tool(entry::MainTool::MatchSuspend)->isChecked());
    typeInto(s.field(entry::field::Licence), QStringLiteral("123"));
    s.enterIn(entry::field::Licence);
    QVERIFY(s.field(entry::field::RiderName)->text().isEmpty());

    // Resumed by the toolbar button, without loading again.
    QFile::remove(workFile(s.env, "Rider0.ve_"));
    // The reference copy was deleted just before. Loading again would write it anew, so its
    // absence at the end shows that resuming only switches matching back on.
    w.menus->tool(entry::MainTool::MatchSuspend)->trigger();
    QCOMPARE(w.matching->MatchActive, std::int16_t(-1));
    QCOMPARE(w.menus->matchSuspend->text(), QStringLiteral("照合の中断(&S)"));
    QVERIFY(w.matching->ImgSanSyo->isVisible());
    QVERIFY(w.menus->tool(entry::MainTool::MatchByLicence)->isVisible());
    QVERIFY(w.menus->matchByLicence->isEnabled());
    QVERIFY(!QFile::exists(workFile(s.env, "Rider0.ve_")));
}

void TestReference::keptChoiceAtStart()
{
    struct Case
    {
        const char *name;
        bool exists;
    };
    for (const Case c : {Case{"kept file", true}, Case{"vanished file", false}}) {
        Started s;
        // A file of its own, because start() writes ref.vek itself: only under another name can
        // the second case have a file that is really absent.
        const QString ref = s.env.file(QStringLiteral("VEKDATA/kept.vek"));
        if (c.exists)
            writeReference(ref);
        // The setting has to be in place before start(), since the kept choice is taken up while
        // the window loads.
        QVERIFY(
            platform::profile::putString(s.env.file(QStringLiteral("Pk98setUp.ini")).toStdString(),
                                         "OtherSet", "SyoGoFile", ref.toStdString()));
        QVERIFY2(s.start(), c.name);
        fomVekMan &w = *s.w;
        // A kept file that has vanished is passed over without a message, and the program starts
        // with no reference.
        QCOMPARE(s.rec.count(), 0);
        QCOMPARE(QFile::exists(workFile(s.env, "Rider0.ve_")), c.exists);
        QCOMPARE(w.statusPanel4->text(), c.exists ? QStringLiteral("照合ﾌｧｲﾙ→ ") + ref : QString());
        QCOMPARE(w.menus->tool(entry::MainTool::MatchSuspend)->isEnabled(), c.exists);
        QCOMPARE(w.matching->MatchActive, std::int16_t(c.exists ? -1 : 0));
    }
}

void TestReference::copyThatFailsLeavesNoReference()
{
    Started s;
    QVERIFY(s.start());
    fomVekMan &w = *s.w;
    s.choose(s.reference);
    // The copy's place is taken by a folder: the copy cannot be made.
    QVERIFY(QFile::remove(workFile(s.env, "Rider0.ve_")));
    // A folder now bears the copy's name, so no file can be created there.
    QVERIFY(QDir().mkpath(workFile(s.env, "Rider0.ve_")));
    // A sound reference file, so that the blocked copy is the only thing that can fail.
    const QString other = writeReference(s.env.file(QStringLiteral("VEKDATA/other.vek")));
    s.choose(other);
    QCOMPARE(s.rec.count(), 1);
    QVERIFY(s.rec.last().text.startsWith(QStringLiteral("照合ファイルを読み込めません。")));
    QCOMPARE(s.rec.last().icon, platform::MsgIcon::Critical);
    // The setting still names the earlier file: a choice that failed is not kept. Matching with
    // that earlier file ends all the same, since its copy is gone.
    QCOMPARE(s.setting(), s.reference);
    QVERIFY(w.statusPanel4->text().isEmpty());
    QCOMPARE(w.matching->MatchActive, std::int16_t(0));
    QVERIFY(!w.matching->ImgSanSyo->isVisible());
    QVERIFY(!w.menus->tool(entry::MainTool::MatchSuspend)->isEnabled());
    // This licence matched before the failure, so the empty name shows that no lookup is made any
    // more.
    typeInto(s.field(entry::field::Licence), QStringLiteral("123"));
    s.enterIn(entry::field::Licence);
    QVERIFY(s.field(entry::field::RiderName)->text().isEmpty());
}

// The tests need widgets, so QTEST_MAIN sets up a QApplication. The moc output is included below
// because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(TestReference)
#include "tst_entry_reference.moc"
