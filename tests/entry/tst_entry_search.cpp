// The search dialog "検索" over a working copy, driven through the entry window: each search with
// its criteria, the hits in the dialog and the window's search list, the counters and the rider
// loaded onto the card; the criteria highlights that follow the focus; the search command with a
// card whose registration is refused.
#include "VekManParts.h"
#include "entry/search/SearchLists.h"
#include "entry/search/fomKensaku.h"

#include "EntryFixture.h"
#include "EventFileBuilder.h"
#include "FitCheck.h"
#include "TestSupport.h"
#include "entry/store/RecordList.h"
#include "entry/store/WorkStore.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

using entry::fomKensaku;
using entry::fomVekMan;

namespace {

QString workFile(const testsupport::TestEnv &env, const char *name)
{
    return env.file(QStringLiteral("BASE/VEKBASE/") + QLatin1String(name));
}

// Riders of the working copy (record numbers 2 to 5):
//   2 山田太郎  licence 12, event 2 class 3 bib "05" (stored 1005), event 1 class 1 bib 7
//   3 佐藤      licence 34, event 2 class 3 bib 5
//   4 田中山    licence 56, event 2 class 4 bib 9 and event 2 class 1 bib 3
//   5 ヤマダ    licence 78, event 1 class 1 bib 8
struct Window
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    std::unique_ptr<fomVekMan> w;
    int dialogsShown = 0;

    bool open()
    {
        entryfixture::writeMasters(env);
        QDir().mkpath(env.file(QStringLiteral("BASE/VEKBASE")));
        QDir().mkpath(env.file(QStringLiteral("VEKDATA")));
        testsupport::EventFileBuilder b;
        b.notSetUp();
        b.filePath(env.file(QStringLiteral("VEKDATA/meet.vek")));
        b.rider(QStringLiteral("山田太郎"))
            .licence(QStringLiteral("000012"))
            .entry(203, 1005)
            .entry(101, 7);
        b.rider(QStringLiteral("佐藤")).licence(QStringLiteral("000034")).entry(203, 5);
        b.rider(QStringLiteral("田中山"))
            .licence(QStringLiteral("000056"))
            .entry(204, 9)
            .entry(201, 3);
        b.rider(QStringLiteral("ヤマダ")).licence(QStringLiteral("000078")).entry(101, 8);
        const QString rider = b.write(workFile(env, "Rider.ve_"));
        if (!entry::WorkStore::rebuildIndexes(rider, workFile(env, "dblicen1.dbs"),
                                              workFile(env, "dbclass1.dbs"))
                 .ok)
            return false;
        rec.answer(platform::MsgResult::Yes); // take the working copy over
        w = std::make_unique<fomVekMan>();
        if (!w->Form_Load())
            return false;
        w->show();
        rec.clear();
        return QTest::qWaitForWindowExposed(w.get(), testsupport::kWaitMs);
    }

    // Runs the search command; `drive` works the dialog while it is shown.
    void search(const std::function<void(fomKensaku &)> &drive)
    {
        w->search->showDialog = [this, drive](fomKensaku &d) {
            ++dialogsShown;
            QTimer::singleShot(0, &d, [&d, drive] {
                const auto closeDialog = qScopeGuard([&d] { d.close(); });
                QApplication::setActiveWindow(&d);
                QVERIFY(QTest::qWaitForWindowActive(&d, testsupport::kWaitMs));
                drive(d);
            });
            d.exec();
        };
        w->menus->searchMode->trigger();
    }
};

void chooseRow(QComboBox *box, int row)
{
    box->setFocus();
    while (box->currentIndex() < row)
        QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > row)
        QTest::keyClick(box, Qt::Key_Up);
}

void typeInto(QLineEdit *e, const QString &text)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    testsupport::typeText(e, text);
}

QList<int> recordsOf(const QListWidget *list)
{
    QList<int> out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->data(Qt::UserRole).toInt();
    return out;
}

QList<int> recordsOf(const entry::RecordList &list)
{
    QList<int> out;
    for (int i = 0; i < list.count(); ++i)
        out << list.itemData(i);
    return out;
}

} // namespace

class TestEntrySearch : public QObject
{
    Q_OBJECT
private slots:
    void searches_data();
    void searches();
    void hitsLoadOntoTheCard();
    void criteriaFollowTheFocus();
    void dialogLooksRight();
    void refusedRegistrationBlocksOnlyItsCard();
    void damagedIndexIsRebuiltBeforeUse_data();
    void damagedIndexIsRebuiltBeforeUse();
};

void TestEntrySearch::searches_data()
{
    // What is typed or chosen (the last control given the focus sets the search type), the
    // records found in order, and the message of a search that finds nothing.
    QTest::addColumn<QString>("licence");
    QTest::addColumn<int>("eventRow"); // -1: the event combo is not touched
    QTest::addColumn<int>("classRow");
    QTest::addColumn<QString>("bib");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("anywhere");
    QTest::addColumn<QList<int>>("found");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    const QString none = QStringLiteral("指定条件の該当者はいません。");
    // Event rows: 0 トライアル (1), 1 モトクロス (2), 2 エンデューロ (3, not offered on the card).
    // Class rows of event 2: 0 (なし), 1 国内Ａ級 (1), 2 隠したクラス (2), 3 国内Ｂ級 (4),
    // 4 国際Ａ級（ＩＡ） (3).
    QTest::newRow("licence with a letter") << "12a" << -1 << -1 << ""
                                           << "" << false << QList<int>{2} << ""
                                           << "";
    QTest::newRow("licence letters only")
        << "ab" << -1 << -1 << ""
        << "" << false << QList<int>{} << "ライセンス番号が未入力です。"
        << "Vek98 検索 （ﾗｲｾﾝｽ）";
    QTest::newRow("licence nobody holds")
        << "99" << -1 << -1 << ""
        << "" << false << QList<int>{} << "指定ライセンスの該当者はいません。"
        << "Vek98 検索 （ﾗｲｾﾝｽ）";
    QTest::newRow("licence beyond the index")
        << "1234567" << -1 << -1 << ""
        << "" << false << QList<int>{} << "指定ライセンスの該当者はいません。"
        << "Vek98 検索 （ﾗｲｾﾝｽ）";
    QTest::newRow("bib with a leading zero") << "" << 1 << 4 << "05"
                                             << "" << false << QList<int>{2} << ""
                                             << "";
    QTest::newRow("bib without") << "" << 1 << 4 << "5"
                                 << "" << false << QList<int>{3} << ""
                                 << "";
    QTest::newRow("bib no rider can hold")
        << "" << 1 << 4 << "1005"
        << "" << false << QList<int>{} << none << "Vek98 検索 （種目、ｸﾗｽ、ｾﾞｯｹﾝ）";
    QTest::newRow("event and class") << "" << 1 << 4 << ""
                                     << "" << false << QList<int>{2, 3} << ""
                                     << "";
    QTest::newRow("class without riders")
        << "" << 1 << 2 << ""
        << "" << false << QList<int>{} << none << "Vek98 検索 （種目、ｸﾗｽ）";
    // A rider entered in two classes of the event is listed once for each entry.
    QTest::newRow("event") << "" << 1 << 0 << ""
                           << "" << false << QList<int>{2, 3, 4, 4} << ""
                           << "";
    QTest::newRow("event without riders")
        << "" << 2 << 0 << ""
        << "" << false << QList<int>{} << none << "Vek98 検索 （種目）";
    QTest::newRow("name from the start") << "" << -1 << -1 << ""
                                         << "山" << false << QList<int>{2} << ""
                                         << "";
    QTest::newRow("name anywhere") << "" << -1 << -1 << ""
                                   << "山" << true << QList<int>{2, 4} << ""
                                   << "";
    QTest::newRow("inside a name, from the start")
        << "" << -1 << -1 << ""
        << "中" << false << QList<int>{} << none << "Vek98 検索 （氏名･･･先頭から一致）";
    QTest::newRow("half-width kana")
        << "" << -1 << -1 << ""
        << "ﾔﾏ" << true << QList<int>{} << none << "Vek98 検索 （氏名･･･部分一致）";
    QTest::newRow("name missing") << "" << -1 << -1 << ""
                                  << "" << true << QList<int>{} << "指定条件が未入力です。"
                                  << "Vek98 検索 （氏名）";
}

void TestEntrySearch::searches()
{
    QFETCH(QString, licence);
    QFETCH(int, eventRow);
    QFETCH(int, classRow);
    QFETCH(QString, bib);
    QFETCH(QString, name);
    QFETCH(bool, anywhere);
    QFETCH(QList<int>, found);
    QFETCH(QString, message);
    QFETCH(QString, title);
    Window win;
    QVERIFY(win.open());
    fomVekMan &w = *win.w;
    QList<int> listed;
    win.search([&](fomKensaku &d) {
        if (!licence.isEmpty())
            typeInto(d.txtRiderDt[fomKensaku::LicenceBox], licence);
        if (eventRow >= 0) {
            chooseRow(d.cmbSyumoku, eventRow);
            chooseRow(d.LIST1, classRow);
            if (!bib.isEmpty())
                typeInto(d.txtRiderDt[fomKensaku::BibBox], bib);
        }
        if (licence.isEmpty() && eventRow < 0) {
            if (anywhere)
                QTest::mouseClick(d.optName[1], Qt::LeftButton);
            if (name.isEmpty())
                d.txtRiderDt[fomKensaku::NameBox]->setFocus();
            else
                typeInto(d.txtRiderDt[fomKensaku::NameBox], name);
        }
        QTest::mouseClick(d.cmdSerch, Qt::LeftButton);
        listed = recordsOf(d.lstData);
        if (!found.isEmpty()) {
            QCOMPARE(d.lstData->currentRow(), 0);
            QCOMPARE(QApplication::focusWidget(), d.lstData);
        }
        QVERIFY(d.ProgressBar1->isHidden());
    });
    QCOMPARE(win.dialogsShown, 1);
    QCOMPARE(listed, found);
    QCOMPARE(recordsOf(*w.lists->serchListModel), found);
    QCOMPARE(int(w.search->state().SerchMax), found.size());
    if (message.isEmpty()) {
        QCOMPARE(win.rec.count(), 0);
        // The first hit is on the card.
        QCOMPARE(int(w.registration->heldRecord()), found.first());
        QCOMPARE(w.lists->lblDSLmsg[1]->text(), QStringLiteral("1/ %1").arg(found.size()));
    } else {
        QCOMPARE(win.rec.count(), 1);
        QCOMPARE(win.rec.last().text, message);
        QCOMPARE(win.rec.last().title, title);
        QCOMPARE(win.rec.last().icon, message.contains(QStringLiteral("未入力")) &&
                                              title.contains(QStringLiteral("ﾗｲｾﾝｽ"))
                                          ? platform::MsgIcon::None
                                          : platform::MsgIcon::Question);
        QCOMPARE(w.lists->lblDSLmsg[1]->text(), QStringLiteral("0/ 0"));
        QCOMPARE(w.registration->heldRecord(), std::int16_t(0));
    }
}

void TestEntrySearch::hitsLoadOntoTheCard()
{
    Window win;
    QVERIFY(win.open());
    fomVekMan &w = *win.w;
    QLineEdit *name = w.card->field(entry::field::RiderName);
    QCOMPARE(w.toolbar->Text1->palette().color(QPalette::Window), QColor(0xFF, 0x80, 0xFF));
    QVERIFY(!w.toolbar->button(entry::CardButton::Delete)->isEnabled());
    win.search([&](fomKensaku &d) {
        chooseRow(d.cmbSyumoku, 1);
        chooseRow(d.LIST1, 4);
        QTest::mouseClick(d.cmdSerch, Qt::LeftButton);
        QCOMPARE(d.lstData->count(), 2);
        QCOMPARE(d.lstData->item(0)->text(), QStringLiteral("山田太郎"));
        // The first hit is loaded at once, behind the dialog.
        QCOMPARE(name->text(), QStringLiteral("山田太郎"));
        QCOMPARE(w.registration->cardPosition(), std::int16_t(2));
        QCOMPARE(w.toolbar->Text1->text(), QStringLiteral(" 1/ 4"));
        QCOMPARE(w.lists->lblDSLmsg[1]->text(), QStringLiteral("1/ 2"));
        // The second hit, clicked in the dialog.
        const QRect r = d.lstData->visualItemRect(d.lstData->item(1));
        QTest::mouseClick(d.lstData->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(name->text(), QStringLiteral("佐藤"));
        QCOMPARE(w.registration->heldRecord(), std::int16_t(3));
        QCOMPARE(w.registration->cardPosition(), std::int16_t(3));
        QCOMPARE(w.toolbar->Text1->text(), QStringLiteral(" 2/ 4"));
        QCOMPARE(w.lists->lblDSLmsg[1]->text(), QStringLiteral("2/ 2"));
        QCOMPARE(w.lists->SerchList->currentIndex().row(), 1);
    });
    // A held card: "削除" on, the card-state box white (it was pink on the new card).
    QVERIFY(w.toolbar->button(entry::CardButton::Delete)->isEnabled());
    QCOMPARE(w.toolbar->Text1->palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(w.lists->selectedDataRow(), 0);

    // A line of the data list: its counter is written with blanks and becomes the card number;
    // the search list loses its selection.
    const QRect dataRow = w.lists->DataList->visualRect(w.lists->dataListModel->index(3));
    QTest::mouseClick(w.lists->DataList->viewport(), Qt::LeftButton, {}, dataRow.center());
    QCOMPARE(name->text(), QStringLiteral("ヤマダ"));
    QCOMPARE(w.lists->lblDSLmsg[0]->text(), QStringLiteral(" 4/ 4"));
    QCOMPARE(w.toolbar->Text1->text(), QStringLiteral(" 4/ 4"));
    QVERIFY(!w.lists->SerchList->selectionModel()->hasSelection());

    // Back to the first hit through the window's search list.
    const QRect hitRow = w.lists->SerchList->visualRect(w.lists->serchListModel->index(0));
    QTest::mouseClick(w.lists->SerchList->viewport(), Qt::LeftButton, {}, hitRow.center());
    QCOMPARE(name->text(), QStringLiteral("山田太郎"));
    QCOMPARE(w.lists->lblDSLmsg[1]->text(), QStringLiteral("1/ 2"));
    QCOMPARE(w.toolbar->Text1->text(), QStringLiteral(" 1/ 4"));
    QCOMPARE(w.lists->selectedDataRow(), 0);

    // An edited card is registered before a hit replaces it.
    typeInto(w.card->field(entry::field::Prefecture), QStringLiteral("東京"));
    QTest::mouseClick(w.lists->SerchList->viewport(), Qt::LeftButton, {},
                      w.lists->SerchList->visualRect(w.lists->serchListModel->index(1)).center());
    QCOMPARE(name->text(), QStringLiteral("佐藤"));
    common::RiderRecord first;
    QVERIFY(common::readRider(workFile(win.env, "Rider.ve_"), 2, first));
    QCOMPARE(first.Prefecture, QStringLiteral("東京"));

    // A search that finds nothing empties the search list all the same.
    win.search([&](fomKensaku &d) {
        typeInto(d.txtRiderDt[fomKensaku::LicenceBox], QStringLiteral("99"));
        QTest::mouseClick(d.cmdSerch, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), d.txtRiderDt[fomKensaku::LicenceBox]);
    });
    QCOMPARE(w.lists->serchListModel->count(), 0);
    QCOMPARE(w.lists->lblDSLmsg[1]->text(), QStringLiteral("0/ 0"));
    QCOMPARE(name->text(), QStringLiteral("佐藤"));
}

void TestEntrySearch::criteriaFollowTheFocus()
{
    Window win;
    QVERIFY(win.open());
    win.search([&](fomKensaku &d) {
        QLineEdit *licence = d.txtRiderDt[fomKensaku::LicenceBox];
        QLineEdit *bib = d.txtRiderDt[fomKensaku::BibBox];
        QLineEdit *name = d.txtRiderDt[fomKensaku::NameBox];
        // Which controls carry the highlight: licence, event, class, bib, name.
        auto marks = [&] {
            QString out;
            for (QWidget *c :
                 {static_cast<QWidget *>(licence), static_cast<QWidget *>(d.cmbSyumoku),
                  static_cast<QWidget *>(d.LIST1), static_cast<QWidget *>(bib),
                  static_cast<QWidget *>(name)})
                out += fomKensaku::highlighted(c) ? QLatin1Char('x') : QLatin1Char('.');
            return out;
        };
        QCOMPARE(QApplication::focusWidget(), licence);
        QCOMPARE(d.searchType(), int(fomKensaku::ByLicence));
        QCOMPARE(marks(), QStringLiteral("x...."));
        // The event combo lists every event of the master, shown or not.
        QCOMPARE(d.cmbSyumoku->count(), 3);
        QCOMPARE(d.cmbSyumoku->itemText(2), QStringLiteral("エンデューロ"));

        chooseRow(d.cmbSyumoku, 1);
        QCOMPARE(d.searchType(), int(fomKensaku::ByEventClass));
        QCOMPARE(marks(), QStringLiteral(".x..."));
        QCOMPARE(d.LIST1->count(), 5); // the hidden class too
        // Enter goes on to the class, and from there to the bib; Delete changes nothing.
        QTest::keyClick(d.cmbSyumoku, Qt::Key_Delete);
        QCOMPARE(d.cmbSyumoku->currentIndex(), 1);
        QTest::keyClick(d.cmbSyumoku, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d.LIST1);
        chooseRow(d.LIST1, 4);
        QCOMPARE(marks(), QStringLiteral(".xx.."));
        QTest::keyClick(d.LIST1, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), bib);
        QTest::keyClicks(bib, QStringLiteral("5"));
        QCOMPARE(marks(), QStringLiteral(".xx.."));
        name->setFocus();
        QCOMPARE(d.searchType(), int(fomKensaku::ByName));
        QCOMPARE(marks(), QStringLiteral("....x"));
        bib->setFocus();
        QCOMPARE(d.searchType(), int(fomKensaku::ByEventClass));
        QCOMPARE(marks(), QStringLiteral(".xxx."));
        // No class: the class and the bib are no criteria.
        chooseRow(d.LIST1, 0);
        QCOMPARE(marks(), QStringLiteral(".x..."));
        // Enter in a box moves to "検索" without searching.
        bib->setFocus();
        QTest::keyClick(bib, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d.cmdSerch);
        QCOMPARE(d.lstData->count(), 0);
        QCOMPARE(win.rec.count(), 0);
    });
}

void TestEntrySearch::dialogLooksRight()
{
    Window win;
    QVERIFY(win.open());
    win.search([&](fomKensaku &d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("検索"));
        QVERIFY(d.windowFlags().testFlag(Qt::WindowTitleHint));
        QVERIFY(!d.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QCOMPARE(d.minimumSize(), d.maximumSize());
        QVERIFY(d.cmdItem[0]->isHidden());
        QVERIFY(d.optName[0]->isChecked());
        chooseRow(d.cmbSyumoku, 1);
        chooseRow(d.LIST1, 4);
        QTest::mouseClick(d.cmdSerch, Qt::LeftButton);
        testsupport::saveGrab(&d, testsupport::onThisScreen(QStringLiteral("fomKensaku")));
        // The name searched for keeps what the input method gives.
        testsupport::FitOptions fit;
        fit.roads.keepsWide = {QStringLiteral("txtRiderDt2")};
        TRIAL_VERIFY_FITS(&d, fit);
        QTest::mouseClick(d.cmdItem[1], Qt::LeftButton);
        QVERIFY(!d.isVisible());
    });
}

void TestEntrySearch::refusedRegistrationBlocksOnlyItsCard()
{
    Window win;
    QVERIFY(win.open());
    fomVekMan &w = *win.w;
    QLineEdit *licence = w.card->field(entry::field::Licence);
    // 佐藤 given 山田太郎's licence: the registration is refused and the dialog stays closed.
    QTest::mouseClick(w.lists->DataList->viewport(), Qt::LeftButton, {},
                      w.lists->DataList->visualRect(w.lists->dataListModel->index(1)).center());
    typeInto(licence, QStringLiteral("12"));
    win.search([](fomKensaku &) {});
    QCOMPARE(win.dialogsShown, 0);
    QCOMPARE(win.rec.count(), 1);
    QVERIFY(win.rec.last().text.contains(QStringLiteral("ﾗｲｾﾝｽNoが重複")));
    QCOMPARE(w.registration->registerOutcome(), std::uint8_t(1));
    QCOMPARE(licence->text(), QStringLiteral("000012"));
    QCOMPARE(w.card->field(entry::field::RiderName)->text(), QStringLiteral("佐藤"));

    // The refused card goes while edits are suspended (nothing is registered then, and the
    // refusal is not cleared): the search opens.
    w.menus->editInterrupt->trigger();
    QTest::mouseClick(w.lists->DataList->viewport(), Qt::LeftButton, {},
                      w.lists->DataList->visualRect(w.lists->dataListModel->index(2)).center());
    QCOMPARE(w.card->field(entry::field::RiderName)->text(), QStringLiteral("田中山"));
    QCOMPARE(w.registration->registerOutcome(), std::uint8_t(1));
    win.rec.clear();
    win.search([](fomKensaku &) {});
    QCOMPARE(win.dialogsShown, 1);
    w.menus->editInterrupt->trigger();
    win.search([](fomKensaku &) {});
    QCOMPARE(win.dialogsShown, 2);
    QCOMPARE(win.rec.count(), 0);
    // The toolbar button opens it too.
    w.menus->tool(entry::MainTool::SearchMode)->trigger();
    QCOMPARE(win.dialogsShown, 3);
}

QTEST_MAIN(TestEntrySearch)
#include "tst_entry_search.moc"

void TestEntrySearch::damagedIndexIsRebuiltBeforeUse_data()
{
    // Which index gets random bytes, and the record number written where the searched rider's
    // entry lies. The working copy holds records 2..5: 1 is its header, and 0 means "none", which
    // is no damage (nothing is rebuilt, the search finds no one).
    QTest::addColumn<QString>("index");
    QTest::addColumn<int>("entryOffset");
    QTest::addColumn<int>("record");
    QTest::addColumn<bool>("damaged");
    const int licenceEntry = 2 * (12 - 1);
    const int classEntry = 24 + 55000 * 1 + 2200 * 2 + 2 * (1005 - 1);
    QTest::newRow("licence index, far out") << "dblicen1.dbs" << licenceEntry << 27740 << true;
    QTest::newRow("class index, far out") << "dbclass1.dbs" << classEntry << 27740 << true;
    QTest::newRow("licence index, the header") << "dblicen1.dbs" << licenceEntry << 1 << true;
    QTest::newRow("class index, the header") << "dbclass1.dbs" << classEntry << 1 << true;
    QTest::newRow("licence index, one past the last")
        << "dblicen1.dbs" << licenceEntry << 6 << true;
    QTest::newRow("licence index, negative") << "dblicen1.dbs" << licenceEntry << -2 << true;
    QTest::newRow("licence index, none") << "dblicen1.dbs" << licenceEntry << 0 << false;
    QTest::newRow("class index, none") << "dbclass1.dbs" << classEntry << 0 << false;
}

void TestEntrySearch::damagedIndexIsRebuiltBeforeUse()
{
    QFETCH(QString, index);
    QFETCH(int, entryOffset);
    QFETCH(int, record);
    QFETCH(bool, damaged);
    Window win;
    QVERIFY(win.open());
    fomVekMan &w = *win.w;
    const QString work = workFile(win.env, "Rider.ve_");
    const qint64 workSize = QFileInfo(work).size();
    const QString indexFile = workFile(win.env, index.toLatin1().constData());
    QByteArray noise(entryOffset + 4000, '\0');
    {
        QFile f(indexFile);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QRandomGenerator random(45);
        for (char &c : noise)
            c = char(random.bounded(256));
        noise[entryOffset] = char(record & 0xFF);
        noise[entryOffset + 1] = char((record >> 8) & 0xFF);
        QCOMPARE(f.write(noise), noise.size());
    }
    // The search finds the rider of record 2: the index was rebuilt first, and the operator
    // told so once.
    QList<int> listed;
    win.search([&](fomKensaku &d) {
        if (index.startsWith(QStringLiteral("dblicen"))) {
            typeInto(d.txtRiderDt[fomKensaku::LicenceBox], QStringLiteral("12"));
        } else {
            chooseRow(d.cmbSyumoku, 1);
            chooseRow(d.LIST1, 4);
            typeInto(d.txtRiderDt[fomKensaku::BibBox], QStringLiteral("05"));
        }
        QTest::mouseClick(d.cmdSerch, Qt::LeftButton);
        listed = recordsOf(d.lstData);
    });
    if (!damaged) {
        // No one found, nothing rebuilt: the index is as it was and the operator is told only
        // that no rider matches.
        QCOMPARE(listed, QList<int>{});
        QCOMPARE(win.rec.count(), 1);
        QVERIFY2(win.rec.last().text.contains(QStringLiteral("該当者はいません")),
                 qPrintable(win.rec.last().text));
        QCOMPARE(win.env.readFile(QStringLiteral("BASE/VEKBASE/") + index), noise);
        return;
    }
    QCOMPARE(listed, QList<int>{2});
    QCOMPARE(win.rec.count(), 1);
    QCOMPARE(win.rec.last().text, QStringLiteral("索引ファイルが壊れていたため作り直しました。"));
    QCOMPARE(w.card->field(entry::field::RiderName)->text(), QStringLiteral("山田太郎"));
    // Every entry of the rebuilt indexes names a rider again.
    QCOMPARE(entry::LicenceIndex(workFile(win.env, "dblicen1.dbs").toStdString()).get(12),
             std::int16_t(2));
    QCOMPARE(entry::ClassIndex(workFile(win.env, "dbclass1.dbs").toStdString()).get(2, 3, 1005),
             std::int16_t(2));
    QCOMPARE(entry::LicenceIndex(workFile(win.env, "dblicen1.dbs").toStdString()).get(13),
             std::int16_t(0));

    // The edit goes into record 2 in place: the working copy keeps its size and its count.
    typeInto(w.card->field(entry::field::Prefecture), QStringLiteral("東京"));
    const QRect dataRow = w.lists->DataList->visualRect(w.lists->dataListModel->index(3));
    QTest::mouseClick(w.lists->DataList->viewport(), Qt::LeftButton, {}, dataRow.center());
    QCOMPARE(w.card->field(entry::field::RiderName)->text(), QStringLiteral("ヤマダ"));
    QCOMPARE(win.rec.count(), 1);
    QCOMPARE(QFileInfo(work).size(), workSize);
    common::RiderRecord first;
    QVERIFY(common::readRider(work, 2, first));
    QCOMPARE(first.Prefecture, QStringLiteral("東京"));
    common::EventHeader header;
    QVERIFY(common::readHeader(work, header));
    QCOMPARE(int(header.LastRecordNo), 5);
}
