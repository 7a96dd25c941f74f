// The label program's windows driven offscreen: the main window's start, file choice, filters,
// checks and block selection, resizing; the settings window and Label01.txt; the print dialog's
// start cell; the name search. Each window is grabbed (TRIAL_GRAB_DIR) and fit-checked.
#include "FileFailures.h"
#include "FitCheck.h"
#include "NotEventFiles.h"
#include "StikkaFixture.h"
#include "TestSupport.h"
#include "TextRoads.h"
#include "common/EventFile.h"
#include "labels/LabelDiagram.h"
#include "labels/RiderGridView.h"
#include "labels/frmStikka02.h"
#include "labels/frmStikka03.h"
#include "labels/frmStikka04.h"
#include "platform/Grid.h"
#include "platform/print/PrintTarget.h"
#include "platform/print/PrinterChoice.h"
#include "platform/print/PrinterDetails.h"
#include "platform/print/PrinterProperties.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

#include <optional>

using namespace labels;

namespace {

QStringList gridColumn(frmStikka01 &w, int col)
{
    QStringList out;
    for (int r = 1; r <= w.riders().lastDataRow(); ++r)
        out << w.ssGrid->textMatrix(r, col);
    return out;
}

// Event 1 with riders in IA, IB and NA; one rider in classes 3 and 5.
QString writeMeeting(const testsupport::TestEnv &env, const QString &path, int extra = 0)
{
    stikkafixture::writeMasters(env.home());
    testsupport::EventFileBuilder b;
    b.notSetUp().event(1);
    stikkafixture::addRider(b, QStringLiteral("山田太郎"), QStringLiteral("000003"),
                            QStringLiteral("100-0001"), QStringLiteral("東京都千代田区"),
                            QStringLiteral("丸の内ビル"))
        .inClass(3, 1045)
        .inClass(5, 7);
    stikkafixture::addRider(b, QStringLiteral("佐藤花子"), QStringLiteral("000001"),
                            QStringLiteral("530-0001"), QStringLiteral("大阪府大阪市北区"))
        .inClass(3, 7);
    stikkafixture::addRider(b, QStringLiteral("鈴木一郎"), QStringLiteral("000002"),
                            QStringLiteral("460-0001"), QStringLiteral("愛知県名古屋市"))
        .inClass(3, 1007);
    stikkafixture::addRider(b, QStringLiteral("高橋次郎"), QStringLiteral("000004"),
                            QStringLiteral("810-0001"), QStringLiteral("福岡県福岡市"))
        .inClass(3, 1000)
        .inClass(7, 2);
    for (int i = 0; i < extra; ++i)
        stikkafixture::addRider(b, QStringLiteral("追加%1").arg(i),
                                QStringLiteral("9%1").arg(i, 5, 10, QChar('0')), QString(),
                                QStringLiteral("住所"))
            .inClass(3, 100 + i);
    return b.write(path);
}

// The settings window as the main window's settings button opens it: shown, and with `active`
// also the active window (where typed keys go). Null when it did not come up so.
frmStikka02 *openSettings(frmStikka01 &w, bool active = false)
{
    QTest::mouseClick(w.cmdItem[0], Qt::LeftButton);
    auto *s = w.findChild<frmStikka02 *>();
    if (!s || !QTest::qWaitFor([s] { return s->isVisible(); }, testsupport::kWaitMs))
        return nullptr;
    if (active) {
        s->activateWindow();
        if (!QTest::qWaitFor([s] { return s->isActiveWindow(); }, testsupport::kWaitMs))
            return nullptr;
    }
    return s;
}

QString workingCopy(const testsupport::TestEnv &env)
{
    return env.file(QStringLiteral("Base/VekBase/Rider.ve_"));
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What the main window shows of its file: caption, file, count, and every row with its tick
// and colour.
QStringList shown(frmStikka01 &w)
{
    QStringList out{w.windowTitle(), w.ListFilePath, w.lblSel->text(),
                    QString::number(w.DataSelectCnt)};
    for (int r = 1; r <= w.riders().lastDataRow(); ++r) {
        QStringList cells;
        for (int c = RiderGrid::ColCheck; c < RiderGrid::ColumnCount; ++c)
            cells << w.ssGrid->textMatrix(r, c);
        out << cells.join(u'|') + QStringLiteral(" %1").arg(w.riders().rowColour(r), 6, 16);
    }
    return out;
}

// The data rows whose colour is not that of their tick (green ticked, white not).
QList<int> offColour(frmStikka01 &w)
{
    QList<int> rows;
    for (int r = 1; r <= w.riders().lastDataRow(); ++r)
        if (w.riders().rowColour(r) !=
            (w.riders().checked(r) ? RiderGrid::kGreen : RiderGrid::kWhite))
            rows << r;
    return rows;
}

} // namespace

class TestStikkaWindow : public QObject
{
    Q_OBJECT

private slots:
    void noOfferedEvent()
    {
        testsupport::TestEnv env;
        testsupport::MsgBoxRecorder boxes;
        common::writeMaster(common::eventMasterPath(env.home()),
                            {common::MasterEntry{2, false, QStringLiteral("エンデューロ")}});
        auto w = stikkafixture::start(env);
        QTRY_COMPARE_WITH_TIMEOUT(boxes.count(), 1, testsupport::kWaitMs);
        QCOMPARE(boxes.last().text, QStringLiteral("種目データが存在しません。"));
        QCOMPARE(boxes.last().title, QStringLiteral("Stikka"));
        QCOMPARE(boxes.last().icon, platform::MsgIcon::Critical);
        QVERIFY(!w->isVisible());
        QVERIFY(!w->ListReady);
    }

    void workingCopyListed()
    {
        testsupport::TestEnv env;
        testsupport::MsgBoxRecorder boxes;
        writeMeeting(env, workingCopy(env));
        auto w = stikkafixture::start(env);
        QCOMPARE(w->windowTitle(), QStringLiteral("編集中の仮ファイル"));
        QCOMPARE(w->cmbItem[0]->count(), 2); // events 1 and 3 are offered
        QCOMPARE(w->cmbItem[0]->currentText(), QStringLiteral("トライアル"));
        QCOMPARE(w->cmbItem[1]->count(), 3);
        QCOMPARE(w->cmbItem[2]->currentText(), QStringLiteral("ゼッケン(ｸﾗｽ別）"));
        QCOMPARE(w->cmbItem[3]->currentText(), QStringLiteral("昇　順"));
        // Class IA in bib order: 7 first, 1000 ("000") then 1007 and 1045 after every bib to 999.
        QCOMPARE(gridColumn(*w, RiderGrid::ColBib), (QStringList{"  7", "000", " 07", "045"}));
        QCOMPARE(gridColumn(*w, RiderGrid::ColName),
                 (QStringList{"佐藤花子", "高橋次郎", "鈴木一郎", "山田太郎"}));
        QCOMPARE(w->ssGrid->textMatrix(4, RiderGrid::ColAddress),
                 QStringLiteral("東京都千代田区　⇔　丸の内ビル"));
        QCOMPARE(w->ssGrid->textMatrix(1, RiderGrid::ColAddress),
                 QStringLiteral("大阪府大阪市北区"));
        QCOMPARE(w->lblSel->text(), QStringLiteral("全件数 4"));
        QCOMPARE(w->DataSelectCnt, 4);
        // The start's last hint stands once the window is active and the focus has settled in
        // the event combo, whichever came first, and after the window was left and activated
        // again.
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        QTRY_VERIFY_WITH_TIMEOUT(w->cmbItem[0]->hasFocus(), testsupport::kWaitMs);
        QCOMPARE(w->statusHint->text(), QStringLiteral("データを選択して下さい。"));
        {
            QWidget other;
            other.show();
            QVERIFY(QTest::qWaitForWindowActive(&other));
        }
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        QTRY_VERIFY_WITH_TIMEOUT(w->cmbItem[0]->hasFocus(), testsupport::kWaitMs);
        QCOMPARE(w->statusHint->text(), QStringLiteral("データを選択して下さい。"));
        QCOMPARE(boxes.count(), 0);
        stikkafixture::shot(w.window.get(), QStringLiteral("frmStikka01"));
        TRIAL_VERIFY_FITS(w.window.get());

        // All classes: the rider of classes 3 and 5 once, with class 3's bib.
        QTest::mouseClick(w->chkItem0, Qt::LeftButton);
        QVERIFY(!w->cmbItem[1]->isEnabled());
        QCOMPARE(w->DataSelectCnt, 4);
        QCOMPARE(gridColumn(*w, RiderGrid::ColName).count(QStringLiteral("山田太郎")), 1);
        QCOMPARE(gridColumn(*w, RiderGrid::ColBib).last(), QStringLiteral("045"));
        QTest::mouseClick(w->chkItem0, Qt::LeftButton);
        QVERIFY(w->cmbItem[1]->isEnabled());

        // Class IB: the same rider with class 5's bib.
        w->cmbItem[1]->setCurrentIndex(1);
        QCOMPARE(gridColumn(*w, RiderGrid::ColName), QStringList{"山田太郎"});
        QCOMPARE(gridColumn(*w, RiderGrid::ColBib), QStringList{"  7"});
        QCOMPARE(gridColumn(*w, RiderGrid::ColClass), QStringList{"IB"});
        QCOMPARE(w->lblSel->text(), QStringLiteral("全件数 1"));

        // An event whose class master offers no class: nothing, also with all classes.
        w->cmbItem[0]->setCurrentIndex(1);
        QCOMPARE(w->cmbItem[1]->count(), 0);
        QCOMPARE(w->DataSelectCnt, 0);
        QTest::mouseClick(w->chkItem0, Qt::LeftButton);
        QCOMPARE(w->DataSelectCnt, 0);
        QCOMPARE(w->lblSel->text(), QStringLiteral("全件数 0"));

        // The toolbar's search on an empty grid.
        w->toolbarButtons[5]->trigger();
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, QStringLiteral("検索データがありません。"));
        QCOMPARE(boxes.last().title, QStringLiteral("編集中の仮ファイル"));
        QCOMPARE(boxes.last().icon, platform::MsgIcon::Information);
    }

    // The entry program's working copy is found in the work folder whatever the case of its
    // names, and in the entry program's BASE/VEKBASE also when another program left a work folder
    // of another case beside it; the label program makes no folder of its own.
    void workingCopyInAnyCase_data()
    {
        QTest::addColumn<QString>("folder"); // of the working copy
        QTest::addColumn<QString>("stray");  // a work folder of another case beside it
        QTest::newRow("BASE/VEKBASE") << QStringLiteral("BASE/VEKBASE") << QString();
        QTest::newRow("Base/VekBase") << QStringLiteral("Base/VekBase") << QString();
        QTest::newRow("base/vekbase") << QStringLiteral("base/vekbase") << QString();
        QTest::newRow("BASE/VEKBASE beside Base/VekBase")
            << QStringLiteral("BASE/VEKBASE") << QStringLiteral("Base/VekBase");
    }

    void workingCopyInAnyCase()
    {
        QFETCH(QString, folder);
        QFETCH(QString, stray);
        testsupport::TestEnv env;
        testsupport::MsgBoxRecorder boxes;
        writeMeeting(env, env.file(folder + QStringLiteral("/Rider.ve_")));
        if (!stray.isEmpty())
            env.writeFile(stray + QStringLiteral("/backup.sqlite"), "backup");
        const QStringList before = testsupport::entriesIn(env.home());
        auto w = stikkafixture::start(env);
        QCOMPARE(w->windowTitle(), QStringLiteral("編集中の仮ファイル"));
        QCOMPARE(w->ListFilePath, env.file(folder + QStringLiteral("/Rider.ve_")));
        QCOMPARE(w->DataSelectCnt, 4);
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(testsupport::entriesIn(env.home()), before);
    }

    void openedFile()
    {
        testsupport::TestEnv env;
        testsupport::MsgBoxRecorder boxes;
        stikkafixture::writeMasters(env.home());
        auto w = stikkafixture::start(env);
        QCOMPARE(w->windowTitle(), QStringLiteral("データ未選択"));
        QCOMPARE(w->DataSelectCnt, 0);
        QCOMPARE(w->riders().lastDataRow(), 0);

        // Cancelled: nothing changes.
        const QString before = w->ListFilePath;
        stikkafixture::answerFileDialog(QString());
        w->toolbarButtons[2]->trigger();
        QCOMPARE(w->ListFilePath, before);
        QCOMPARE(w->windowTitle(), QStringLiteral("データ未選択"));

        const QString path = writeMeeting(env, env.file(QStringLiteral("VEKDATA/Meet2024.vek")));
        stikkafixture::answerFileDialog(path);
        w->toolbarButtons[2]->trigger();
        QCOMPARE(w->windowTitle(), QStringLiteral("Meet2024"));
        QCOMPARE(w->ListFilePath, path);
        QCOMPARE(w->DataSelectCnt, 4);

        // A file whose name ends otherwise is not read; the rows stay.
        const QString other = env.writeFile(QStringLiteral("VEKDATA/notes.txt"), "text");
        stikkafixture::answerFileDialog(other);
        w->toolbarButtons[2]->trigger();
        QCOMPARE(w->DataSelectCnt, 4);
        QCOMPARE(w->riders().lastDataRow(), 4);

        // A header naming more records than the file holds: told, the present ones listed.
        QFile original(path);
        QVERIFY(original.open(QIODevice::ReadOnly));
        QByteArray bytes = original.readAll();
        bytes[0] = char(40);
        const QString damaged = env.writeFile(QStringLiteral("VEKDATA/short.vek"), bytes);
        stikkafixture::answerFileDialog(damaged);
        w->toolbarButtons[2]->trigger();
        QCOMPARE(w->DataSelectCnt, 4);
        QCOMPARE(boxes.count(), 1);
        QVERIFY(boxes.last().text.contains(QStringLiteral("40 件の記録")));
        QVERIFY(boxes.last().text.contains(QStringLiteral("5 件しかありません")));
    }

    // A file that is no event file is refused, naming it, and nothing of it is listed: the working
    // copy at start, or a file chosen (the list and its file then stay). A file whose header
    // counts more records than it holds is warned about before its rows are listed.
    void refusedAndCutShortFiles()
    {
        for (const testsupport::NotEventFile &bad : testsupport::notEventFiles()) {
            testsupport::TestEnv env;
            testsupport::MsgBoxRecorder boxes;
            stikkafixture::writeMasters(env.home());
            env.writeFile(QStringLiteral("Base/VekBase/Rider.ve_"), bad.bytes);
            QCOMPARE(common::checkEventFile(workingCopy(env)).verdict,
                     common::EventFileCheck::Verdict::NotEventFile);
            auto w = stikkafixture::start(env);
            QCOMPARE(boxes.count(), 1);
            QCOMPARE(boxes.last().text, common::notEventFileText(workingCopy(env)));
            QCOMPARE(boxes.last().icon, platform::MsgIcon::Critical);
            QCOMPARE(w->riders().lastDataRow(), 0);
        }

        testsupport::TestEnv env;
        testsupport::MsgBoxRecorder boxes; // its end takes the responder below away
        QStringList seen;                  // each box, with the rows listed when it came up
        platform::setMsgBoxResponder([&seen](const platform::MsgBoxRequest &req) {
            int rows = -1;
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *label = qobject_cast<frmStikka01 *>(top))
                    rows = label->riders().lastDataRow();
            seen << QStringLiteral("%1 rows: %2").arg(req.text).arg(rows);
            return platform::MsgResult::Ok;
        });
        // Four riders listed in class IA; the working copy cut short after them.
        const QString meet = writeMeeting(env, env.file(QStringLiteral("VEKDATA/meet.vek")));
        env.writeFile(QStringLiteral("Base/VekBase/Rider.ve_"),
                      testsupport::withRecordCount(fileBytes(meet), 31));
        auto w = stikkafixture::start(env);
        const common::EventFileCheck cut = common::checkEventFile(workingCopy(env));
        QCOMPARE(cut.verdict, common::EventFileCheck::Verdict::Truncated);
        QCOMPARE(seen, QStringList{common::shortEventFileText(workingCopy(env), cut) +
                                   QStringLiteral(" rows: 0")});
        QVERIFY(seen.first().contains(QStringLiteral("ヘッダーは 31 件")));
        QVERIFY(seen.first().contains(QStringLiteral("ファイルには 5 件しかありません")));
        QCOMPARE(w->DataSelectCnt, 4);
        // Another filter lists the same file again without a second warning.
        w->cmbItem[1]->setCurrentIndex(1);
        QCOMPARE(seen.size(), 1);

        const QString title = w->windowTitle();
        const QString listed = w->ListFilePath;
        const int rows = w->riders().lastDataRow();
        for (const testsupport::NotEventFile &bad : testsupport::notEventFiles()) {
            const QString path = env.writeFile(QStringLiteral("VEKDATA/bad.vek"), bad.bytes);
            seen.clear();
            stikkafixture::answerFileDialog(path);
            w->toolbarButtons[2]->trigger();
            QCOMPARE(seen, QStringList{common::notEventFileText(path) +
                                       QStringLiteral(" rows: %1").arg(rows)});
            QCOMPARE(w->ListFilePath, listed);
            QCOMPARE(w->windowTitle(), title);
            QCOMPARE(w->riders().lastDataRow(), rows);
        }
    }

    // A file cut short is warned about once for each opening of it that is taken: lists of other
    // filters read it again without a warning, also after a choice that was refused (no event
    // file, or a file that cannot be read), which leaves the window as it was.
    void cutShortWarnedOncePerOpening()
    {
        testsupport::TestEnv env;
        testsupport::MsgBoxRecorder boxes;
        const QString meet = writeMeeting(env, env.file(QStringLiteral("VEKDATA/meet.vek")));
        const QString cut = env.writeFile(QStringLiteral("VEKDATA/cut.vek"),
                                          testsupport::withRecordCount(fileBytes(meet), 31));
        const QString warning = common::shortEventFileText(cut, common::checkEventFile(cut));
        auto w = stikkafixture::start(env);
        QCOMPARE(boxes.count(), 0);
        const auto warnings = [&boxes, &warning] {
            int n = 0;
            for (const auto &box : boxes.boxes())
                n += box.text == warning ? 1 : 0;
            return n;
        };

        stikkafixture::answerFileDialog(cut);
        w->toolbarButtons[2]->trigger();
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(warnings(), 1);
        QCOMPARE(w->windowTitle(), QStringLiteral("cut"));
        QCOMPARE(w->DataSelectCnt, 4);
        // A tick, so that the window's state is more than what a fresh list shows.
        QVERIFY(w->riders().clickCheck(2));

        for (const testsupport::RefusedChoice &r : testsupport::writeRefusedChoices(
                 env.file(QStringLiteral("VEKDATA")), fileBytes(meet))) {
            const QStringList before = shown(*w);
            const int count = boxes.count();
            {
                std::optional<testsupport::UnreadableFile> closed;
                if (r.unreadable) {
                    closed.emplace(r.path);
                    QVERIFY(closed->ok());
                    QCOMPARE(common::checkEventFile(r.path).verdict,
                             common::EventFileCheck::Verdict::Unreadable);
                }
                stikkafixture::answerFileDialog(r.path);
                w->toolbarButtons[2]->trigger();
            }
            QCOMPARE(boxes.count(), count + 1);
            QCOMPARE(boxes.last().text,
                     r.unreadable
                         ? r.path + QStringLiteral(" を読めません。\rアクセスが拒否されました")
                         : common::notEventFileText(r.path));
            QCOMPARE(boxes.last().icon, platform::MsgIcon::Critical);
            QCOMPARE(shown(*w), before);
            // The kept file, listed again for all classes and back, is not warned about again.
            QTest::mouseClick(w->chkItem0, Qt::LeftButton);
            QVERIFY(w->chkItem0->isChecked());
            QCOMPARE(w->DataSelectCnt, 4);
            QTest::mouseClick(w->chkItem0, Qt::LeftButton);
            QCOMPARE(boxes.count(), count + 1);
            QCOMPARE(warnings(), 1);
        }
        stikkafixture::shot(w.window.get(), QStringLiteral("frmStikka01-refused"));

        // Chosen again, the file cut short is a new opening: one warning more.
        stikkafixture::answerFileDialog(cut);
        w->toolbarButtons[2]->trigger();
        QCOMPARE(warnings(), 2);
        QCOMPARE(w->ListFilePath, cut);
        w->cmbItem[1]->setCurrentIndex(1);
        QCOMPARE(warnings(), 2);
        // Another file taken, then this one again: warned once more.
        stikkafixture::answerFileDialog(meet);
        w->toolbarButtons[2]->trigger();
        QCOMPARE(w->ListFilePath, meet);
        stikkafixture::answerFileDialog(cut);
        w->toolbarButtons[2]->trigger();
        QCOMPARE(warnings(), 3);
        QCOMPARE(boxes.count(), 3 + 3);
    }

    void checksAndBlocks()
    {
        testsupport::TestEnv env;
        testsupport::MsgBoxRecorder boxes;
        writeMeeting(env, workingCopy(env), 36);
        auto w = stikkafixture::start(env);
        QCOMPARE(w->riders().lastDataRow(), 40);
        QCOMPARE(w->ssGrid->rows(), 101);
        RiderGridView *view = w->ss;

        // A click on a check box ticks the row and paints it green.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->checkBoxRect(2).center());
        QVERIFY(w->riders().checked(2));
        QCOMPARE(w->riders().rowColour(2), RiderGrid::kGreen);
        const QString ticked = w->ssGrid->textMatrix(2, RiderGrid::ColLicence);
        // A click elsewhere in the row changes nothing.
        const QRect nameCell = view->visualRect(w->ssGrid->index(3, RiderGrid::ColName));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, nameCell.center());
        QVERIFY(!w->riders().checked(3));

        // Descending order keeps the tick and the colour.
        w->cmbItem[3]->setCurrentIndex(1);
        int row = -1;
        for (int r = 1; r <= 40; ++r)
            if (w->ssGrid->textMatrix(r, RiderGrid::ColLicence) == ticked)
                row = r;
        QVERIFY(row > 0 && row != 2);
        QVERIFY(w->riders().checked(row));
        QCOMPARE(w->riders().rowColour(row), RiderGrid::kGreen);
        QCOMPARE(offColour(*w), QList<int>{});

        // A block from row 3 down past the last row holding data: "範囲選択" ticks 3..40.
        w->ssGrid->setCurrentCell(3, RiderGrid::ColName);
        view->selectionModel()->select(QItemSelection(w->ssGrid->index(3, RiderGrid::ColClass),
                                                      w->ssGrid->index(100, RiderGrid::ColName)),
                                       QItemSelectionModel::ClearAndSelect);
        QCOMPARE(w->SelRange, (std::array<int, 2>{3, 40}));
        QCOMPARE(w->cmdItem[1]->text(), QStringLiteral("範囲選択"));
        QCOMPARE(w->cmdItem[2]->text(), QStringLiteral("範囲解除"));
        QTest::mouseClick(w->cmdItem[1], Qt::LeftButton);
        QVERIFY(!w->riders().checked(1));
        for (int r = 3; r <= 40; ++r)
            QVERIFY(w->riders().checked(r));
        QCOMPARE(offColour(*w), QList<int>{});
        QCOMPARE(w->cmdItem[1]->text(), QStringLiteral("全て選択"));
        QCOMPARE(w->SelRange, (std::array<int, 2>{0, 0}));

        // "範囲解除" on rows 5..8: those go white, the rows around them stay green.
        view->selectionModel()->select(QItemSelection(w->ssGrid->index(5, RiderGrid::ColClass),
                                                      w->ssGrid->index(8, RiderGrid::ColName)),
                                       QItemSelectionModel::ClearAndSelect);
        QCOMPARE(w->cmdItem[2]->text(), QStringLiteral("範囲解除"));
        QTest::mouseClick(w->cmdItem[2], Qt::LeftButton);
        for (int r = 3; r <= 40; ++r)
            QCOMPARE(w->riders().checked(r), r < 5 || r > 8);
        QCOMPARE(offColour(*w), QList<int>{});
        QCOMPARE(w->riders().rowColour(4), RiderGrid::kGreen);
        QCOMPARE(w->riders().rowColour(5), RiderGrid::kWhite);

        // A block below the rows holding data selects nothing.
        view->selectionModel()->select(QItemSelection(w->ssGrid->index(50, RiderGrid::ColClass),
                                                      w->ssGrid->index(60, RiderGrid::ColName)),
                                       QItemSelectionModel::ClearAndSelect);
        QCOMPARE(w->SelRange, (std::array<int, 2>{0, 0}));
        QCOMPARE(w->cmdItem[1]->text(), QStringLiteral("全て選択"));

        // A block, then a single cell: the buttons read as before.
        view->selectionModel()->select(QItemSelection(w->ssGrid->index(5, RiderGrid::ColClass),
                                                      w->ssGrid->index(6, RiderGrid::ColName)),
                                       QItemSelectionModel::ClearAndSelect);
        QCOMPARE(w->cmdItem[2]->text(), QStringLiteral("範囲解除"));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(w->ssGrid->index(1, RiderGrid::ColName)).center());
        QCOMPARE(w->cmdItem[2]->text(), QStringLiteral("全て解除"));
        QCOMPARE(w->SelRange, (std::array<int, 2>{0, 0}));

        // Release all, then select all; each row's colour follows its tick.
        QTest::mouseClick(w->cmdItem[2], Qt::LeftButton);
        for (int r = 1; r <= 40; ++r)
            QVERIFY(!w->riders().checked(r));
        QCOMPARE(offColour(*w), QList<int>{});
        QCOMPARE(w->riders().rowColour(3), RiderGrid::kWhite);
        QTest::mouseClick(w->cmdItem[1], Qt::LeftButton);
        for (int r = 1; r <= 40; ++r)
            QVERIFY(w->riders().checked(r));
        QCOMPARE(offColour(*w), QList<int>{});
        QCOMPARE(w->riders().rowColour(1), RiderGrid::kGreen);
        testsupport::saveGrab(w.window.get(),
                              testsupport::onThisScreen(QStringLiteral("frmStikka01-ticked")));
        // A click takes one tick away, a sort keeps each colour with its row.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->checkBoxRect(7).center());
        QVERIFY(!w->riders().checked(7));
        QCOMPARE(offColour(*w), QList<int>{});
        w->cmbItem[2]->setCurrentIndex(0);
        QCOMPARE(offColour(*w), QList<int>{});
        QTest::mouseClick(w->cmdItem[2], Qt::LeftButton);
        QCOMPARE(offColour(*w), QList<int>{});
        testsupport::saveGrab(w.window.get(),
                              testsupport::onThisScreen(QStringLiteral("frmStikka01-released")));
        // A new class rebuilds the grid: no checks.
        w->cmbItem[1]->setCurrentIndex(2);
        QCOMPARE(w->DataSelectCnt, 1);
        QVERIFY(!w->riders().checked(1));
        QCOMPARE(boxes.count(), 0);
    }

    void keysHintsAndResize()
    {
        testsupport::TestEnv env;
        writeMeeting(env, workingCopy(env));
        auto w = stikkafixture::start(env);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        // The focus moved to the event combo from another control of the window.
        w->ss->setFocus();
        w->cmbItem[0]->setFocus();
        QVERIFY(w->cmbItem[0]->hasFocus());
        QCOMPARE(w->statusHint->text(), QStringLiteral("種目を選択します。"));
        QTest::keyClick(w->cmbItem[0], Qt::Key_Return);
        QVERIFY(w->cmbItem[1]->hasFocus());
        QCOMPARE(w->statusHint->text(), QStringLiteral("クラスを選択します。"));
        QTest::keyClick(w->cmbItem[1], Qt::Key_Return);
        QVERIFY(w->cmbItem[2]->hasFocus());
        QCOMPARE(w->statusHint->text(), QStringLiteral("表示順序を選択します。"));
        QTest::keyClick(w->cmbItem[2], Qt::Key_Return);
        QVERIFY(w->cmdItem[0]->hasFocus());
        // Enter in the direction combo does nothing.
        w->cmbItem[3]->setFocus();
        QCOMPARE(w->statusHint->text(), QString());
        QTest::keyClick(w->cmbItem[3], Qt::Key_Return);
        QVERIFY(w->cmbItem[3]->hasFocus());
        QCOMPARE(w->cmbItem[3]->currentIndex(), 0);
        w->ss->setFocus();
        QCOMPARE(w->statusHint->text(), QStringLiteral("印刷する行を選択して下さい。"));

        // Too small: set to 9600 x 7416 twips.
        w->resize(platform::twipsToPixels(9000), platform::twipsToPixels(9000));
        QTRY_COMPARE_WITH_TIMEOUT(w->size(), QSize(640, 494), testsupport::kWaitMs);
        stikkafixture::shot(w.window.get(), QStringLiteral("frmStikka01_smallest"));
        TRIAL_VERIFY_FITS(w.window.get());
        // Larger: the settings button keeps its distance from the right edge, the grid follows.
        const int rightGap = w->centralWidget()->width() - w->cmdItem[0]->geometry().right();
        const int bottomGap = w->centralWidget()->height() - w->ss->geometry().bottom();
        // (as large as the screen allows, up to 1000 × 700)
        const QRect work = w->screen()->availableGeometry();
        const QSize larger(std::min(1000, work.width() - 10), std::min(700, work.height() - 10));
        w->move(work.topLeft());
        w->resize(larger);
        QTRY_COMPARE_WITH_TIMEOUT(w->width(), larger.width(), testsupport::kWaitMs);
        QCOMPARE(w->centralWidget()->width() - w->cmdItem[0]->geometry().right(), rightGap);
        QCOMPARE(w->ss->geometry().right(), w->cmdItem[0]->geometry().right());
        QCOMPARE(w->centralWidget()->height() - w->ss->geometry().bottom(), bottomGap);
        TRIAL_VERIFY_FITS(w.window.get());
    }

    void settingsWindow()
    {
        testsupport::TestEnv env;
        testsupport::MsgBoxRecorder boxes;
        int beeps = 0;
        platform::setBeepHook([&beeps] { ++beeps; });
        writeMeeting(env, workingCopy(env));
        auto w = stikkafixture::start(env);
        const QString file = env.file(QStringLiteral("Label01.txt"));
        QVERIFY(!QFile::exists(file));
        auto *s = openSettings(*w);
        QVERIFY(s);
        QVERIFY(s->isModal());
        // Created with the defaults; continuous paper chosen.
        QCOMPARE(env.readFile(QStringLiteral("Label01.txt")),
                 QByteArray("\"\"\r\n1\r\n15\r\n10\r\n10\r\n80\r\n50\r\n5\r\n5\r\n"
                            "15\r\n15\r\n10\r\n10\r\n80\r\n50\r\n5\r\n5\r\n"));
        QVERIFY(s->Option1[0]->isChecked());
        if (platform::print::installedPrinters().isEmpty()) {
            // No printer: nothing to choose, the printer dialog button is off.
            QCOMPARE(s->cmbItem->count(), 0);
            QVERIFY(!s->cmdItem[0]->isEnabled());
        }
        QVERIFY(s->Frame2->isVisible());
        QVERIFY(!s->Frame3->isVisible());
        QStringList shown;
        for (int line = 3; line <= 17; ++line)
            shown << s->boxOfLine(line)->text();
        QCOMPARE(shown, (QStringList{"15", "10", "10", "80", "50", "5", "5", "15", "15", "10", "10",
                                     "80", "50", "5", "5"}));
        stikkafixture::shot(s, QStringLiteral("frmStikka02_continuous"));
        // The roads check compares the measures and counts as OK reads them into Label01.txt.
        testsupport::FitOptions sheetFit{
            {{"picContinuous", "*"}, {"picSingle", "*"}}, {}, {}, true};
        sheetFit.roads.reads = [s] {
            QStringList r;
            for (int line = 3; line <= 17; ++line)
                r << QString::number(frmStikka02::boxValue(s->boxOfLine(line)));
            return r.join(QLatin1Char(' '));
        };
        TRIAL_VERIFY_FITS(s, sheetFit);

        // Enter walks the continuous boxes: left, gaps, height, width, counts, OK.
        s->activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(s->isActiveWindow(), testsupport::kWaitMs);
        s->txtItem[0]->setFocus();
        QCOMPARE(s->statusHint->text(), QStringLiteral("左端開始位置を指定します。 "));
        for (int next : {2, 4, 1, 3, 5, 6}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), s->txtItem[std::size_t(next)]);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), s->cmdItem[2]);

        // Single sheets: the frame shows; the top start takes 12.5.
        QTest::mouseClick(s->Option1[1], Qt::LeftButton);
        QVERIFY(s->Frame3->isVisible());
        QVERIFY(!s->Frame2->isVisible());
        stikkafixture::shot(s, QStringLiteral("frmStikka02_single"));
        TRIAL_VERIFY_FITS(s, sheetFit);
        QLineEdit *top = s->txtItem[14];
        top->setFocus();
        QCOMPARE(s->statusHint->text(), QStringLiteral("上端開始位置を指定します。 "));
        top->selectAll();
        QTest::keyClicks(top, "12.5");
        QCOMPARE(top->text(), QStringLiteral("12.5"));

        // The single-sheet count box takes one digit: a second is refused, over a selection
        // it is taken.
        QLineEdit *across = s->txtItem[8];
        across->setFocus();
        across->deselect();
        across->setCursorPosition(1);
        QTest::keyClick(across, Qt::Key_7);
        QCOMPARE(across->text(), QStringLiteral("5"));
        QCOMPARE(beeps, 1);
        across->selectAll();
        QTest::keyClick(across, Qt::Key_8);
        QCOMPARE(across->text(), QStringLiteral("8"));
        across->selectAll();
        QTest::keyClick(across, Qt::Key_2);
        // A measure box holding six characters refuses Backspace.
        QLineEdit *width = s->txtItem[10];
        width->selectAll();
        QTest::keyClicks(width, "80.125");
        width->deselect();
        QTest::keyClick(width, Qt::Key_Backspace);
        QCOMPARE(width->text(), QStringLiteral("80.125"));
        QCOMPARE(beeps, 2);
        width->selectAll();
        QTest::keyClicks(width, "80");

        // Zero labels down is refused; the window stays open and the file unchanged.
        QLineEdit *down = s->txtItem[7];
        down->selectAll();
        QTest::keyClick(down, Qt::Key_0);
        QVERIFY(!s->saveAndClose());
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text,
                 QStringLiteral("シールの列数と行数は 1 から 255 までで指定して下さい。"));
        QVERIFY(s->isVisible());
        down->selectAll();
        QTest::keyClick(down, Qt::Key_4);

        QTest::mouseClick(s->cmdItem[2], Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!w->findChild<frmStikka02 *>(), testsupport::kWaitMs);
        QCOMPARE(env.readFile(QStringLiteral("Label01.txt")),
                 QByteArray("\"\"\r\n2\r\n15\r\n10\r\n10\r\n80\r\n50\r\n5\r\n5\r\n"
                            "12.5\r\n15\r\n10\r\n10\r\n80\r\n50\r\n2\r\n4\r\n"));

        // Cancel leaves the file as it is.
        QTest::mouseClick(w->cmdItem[0], Qt::LeftButton);
        s = w->findChild<frmStikka02 *>();
        QVERIFY(s->Option1[1]->isChecked());
        QCOMPARE(s->txtItem[14]->text(), QStringLiteral("12.5"));
        QTest::mouseClick(s->Option1[0], Qt::LeftButton);
        s->txtItem[0]->setText(QStringLiteral("99"));
        QTest::mouseClick(s->cmdItem[1], Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!w->findChild<frmStikka02 *>(), testsupport::kWaitMs);
        QCOMPARE(env.readFile(QStringLiteral("Label01.txt")).mid(4, 3), QByteArray("2\r\n"));
        platform::setBeepHook({});
    }

    // A measure box takes by every road what typing takes: six characters, each past them refused
    // with a beep, an extension kanji refused when one place is left; OK writes only that.
    void settingsBoxesByEveryRoad()
    {
        testsupport::TestEnv env;
        testsupport::MsgBoxRecorder boxes;
        writeMeeting(env, workingCopy(env));
        auto w = stikkafixture::start(env);
        for (textroads::Road road : textroads::kRoads) {
            if (road == textroads::Road::MiddleClick && !textroads::middleClickPastes())
                continue; // the X desktop keeps the selection
            const QByteArray name(textroads::roadName(road));
            auto *s = openSettings(*w, true);
            QVERIFY2(s, name.constData());
            const struct
            {
                int item;
                QString text, typed;
                int beeps;
            } cases[] = {
                {0, "12345678", "123456", 2},
                {2, QStringLiteral("1.234\U00020BB7"), "1.234", 1},
                {6, QStringLiteral("ab\U00020BB7"), QStringLiteral("ab\U00020BB7"), 0},
            };
            for (const auto &c : cases) {
                QLineEdit *box = s->txtItem[std::size_t(c.item)];
                // The focus selects the whole text a moment later: let that pass first.
                box->setFocus();
                QCoreApplication::processEvents();
                box->clear();
                const int before = boxes.beeps();
                QVERIFY2(textroads::enter(box, road, c.text), name.constData());
                QVERIFY2(box->text() == c.typed, qPrintable(name + ": " + box->text().toUtf8()));
                QVERIFY2(boxes.beeps() - before == c.beeps, name.constData());
            }
            s->txtItem[6]->setText(QStringLiteral("5"));
            QTest::mouseClick(s->cmdItem[2], Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!w->findChild<frmStikka02 *>(), testsupport::kWaitMs);
            const QList<QByteArray> lines = env.readFile(QStringLiteral("Label01.txt")).split('\n');
            QVERIFY2(lines.value(2) == "123456\r", name.constData()); // left start
            QVERIFY2(lines.value(3) == "1.234\r", name.constData());  // horizontal gap
            QCOMPARE(boxes.count(), 0);
        }
    }

    // Measures and counts typed with the input method composing (full-width digits, its kana
    // mode's "。" for the point, key releases reaching the box while it composes, then the
    // commit) go in as the same keys typed with it off, and OK writes them.
    void settingsTakeComposedNumbers()
    {
        testsupport::TestEnv env;
        testsupport::MsgBoxRecorder boxes;
        writeMeeting(env, workingCopy(env));
        auto w = stikkafixture::start(env);
        auto *s = openSettings(*w, true);
        QVERIFY(s);
        const struct
        {
            int line;
            QString keys, shown;
        } cases[] = {
            {3, "20", QStringLiteral("２０")},    // left start
            {4, "2.5", QStringLiteral("２。５")}, // horizontal gap
            {8, "3", QStringLiteral("３")},       // labels across
        };
        for (const auto &c : cases) {
            QLineEdit *box = s->boxOfLine(c.line);
            box->setFocus();
            QTest::mouseClick(box, Qt::LeftButton);
            QCoreApplication::processEvents(); // the click selects the whole text a moment later
            QVERIFY(box->hasSelectedText());
            QVERIFY(textroads::composeAndCommit(box, c.keys, c.shown));
            QCOMPARE(box->text(), c.keys);
        }
        QTest::mouseClick(s->cmdItem[2], Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!w->findChild<frmStikka02 *>(), testsupport::kWaitMs);
        QCOMPARE(boxes.count(), 0);
        const QList<QByteArray> lines = env.readFile(QStringLiteral("Label01.txt")).split('\n');
        QCOMPARE(lines.value(2), QByteArray("20\r"));
        QCOMPARE(lines.value(3), QByteArray("2.5\r"));
        QCOMPARE(lines.value(7), QByteArray("3\r"));
    }

    void settingsShowThePrintersProperties()
    {
        testsupport::TestEnv env;
        testsupport::MsgBoxRecorder boxes;
        using platform::print::PrinterDetails;
        struct Reset
        {
            std::function<PrinterDetails(const QString &)> details =
                platform::print::printerDetailsSource();
            ~Reset()
            {
                platform::print::installedPrinterSource() = [] {
                    return platform::print::installedPrinters();
                };
                platform::print::printerDetailsSource() = details;
            }
        } reset;
        platform::print::installedPrinterSource() = [] {
            return QStringList{QStringLiteral("ラベル用"), QStringLiteral("旧型")};
        };
        platform::print::printerDetailsSource() = [](const QString &name) {
            PrinterDetails d;
            d.found = name == QStringLiteral("ラベル用");
            d.name = name;
            d.makeAndModel = QStringLiteral("Label Printer LP-80");
            d.state = QStringLiteral("待機中");
            d.pageSizes = {QPageSize(QPageSize::A4)};
            return d;
        };
        writeMeeting(env, workingCopy(env));
        auto w = stikkafixture::start(env);
        auto *s = openSettings(*w);
        QVERIFY(s);
        QCOMPARE(s->cmbItem->count(), 2);
        QCOMPARE(s->cmdItem[0]->text(), QStringLiteral("設定(&S)"));
        QVERIFY(s->cmdItem[0]->isEnabled());

        // The chosen printer becomes the current one and its properties are shown, with
        // nothing to print.
        s->cmbItem->setCurrentIndex(0);
        QString title;
        QStringList buttons;
        stikkafixture::whenModal<platform::print::PrinterPropertiesDialog>(
            [&](platform::print::PrinterPropertiesDialog *p) {
                title = p->windowTitle();
                for (const QPushButton *b : p->findChildren<QPushButton *>())
                    buttons << b->text();
                QCOMPARE(p->lblModel->text(), QStringLiteral("Label Printer LP-80"));
                stikkafixture::shot(p, QStringLiteral("frmStikka02_properties"));
                TRIAL_VERIFY_FITS(p);
                QTest::mouseClick(p->cmdClose, Qt::LeftButton);
            });
        QTest::mouseClick(s->cmdItem[0], Qt::LeftButton);
        QCOMPARE(title, QStringLiteral("ラベル用 のプロパティ"));
        QCOMPARE(buttons, QStringList{QStringLiteral("閉じる")});
        QCOMPARE(w->module().currentPrinter, QStringLiteral("ラベル用"));
        QCOMPARE(s->cmbItem->currentText(), QStringLiteral("ラベル用"));
        QCOMPARE(boxes.count(), 0);

        // A printer the system tells nothing of: said so; it is still the current printer.
        s->cmbItem->setCurrentIndex(1);
        QTest::mouseClick(s->cmdItem[0], Qt::LeftButton);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("ﾌﾟﾘﾝﾀの設定"));
        QCOMPARE(boxes.last().text,
                 QStringLiteral("プリンター \"旧型\" には表示できるプロパティがありません。"));
        QCOMPARE(w->module().currentPrinter, QStringLiteral("旧型"));
        QCOMPARE(s->cmbItem->currentText(), QStringLiteral("旧型"));
        QTest::mouseClick(s->cmdItem[1], Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!w->findChild<frmStikka02 *>(), testsupport::kWaitMs);
    }

    void printDialogStartCell()
    {
        testsupport::TestEnv env;
        testsupport::MsgBoxRecorder boxes;
        writeMeeting(env, workingCopy(env));
        env.writeFile(QStringLiteral("Label01.txt"),
                      "\"\"\r\n2\r\n15\r\n10\r\n10\r\n80\r\n50\r\n5\r\n5\r\n"
                      "15\r\n15\r\n10\r\n10\r\n80\r\n50\r\n3\r\n4\r\n");
        mdlVek98_Prn module(env.home());
        module.LblPrintOk = -1;
        frmStikka03 d(module);
        d.show();
        QCOMPARE(module.LblPrintOk, 0);
        QCOMPARE(d.Label2->text(), QStringLiteral("単票ページ印刷"));
        QVERIFY(d.lblPrinterName->text().startsWith(QStringLiteral("使用ﾌﾟﾘﾝﾀｰ： ")));
        QVERIFY(d.Check1->isChecked());
        QCOMPARE(d.diagram->across(), 3);
        QCOMPARE(d.diagram->down(), 4);
        QCOMPARE(d.lblItem[1]->text(), QStringLiteral("1"));
        QCOMPARE(d.lblItem[2]->text(), QStringLiteral("1"));
        // Cell 8 = column 2, row 3; the cells before it are grey.
        QTest::mouseClick(d.diagram, Qt::LeftButton, {}, d.diagram->cellRect(8).center());
        QCOMPARE(d.lblItem[1]->text(), QStringLiteral("2"));
        QCOMPARE(d.lblItem[2]->text(), QStringLiteral("3"));
        QCOMPARE(d.diagram->startCell(), 8);
        // The gap between two cells belongs to none of them.
        const QRect a = d.diagram->cellRect(1), b = d.diagram->cellRect(2);
        QTest::mouseClick(d.diagram, Qt::LeftButton, {},
                          QPoint((a.right() + b.left()) / 2, a.center().y()));
        QCOMPARE(d.diagram->startCell(), 8);
        QCOMPARE(d.diagram->cellAt(QPoint(a.right(), a.center().y())), 0);
        stikkafixture::shot(&d, QStringLiteral("frmStikka03"));
        TRIAL_VERIFY_FITS(&d, testsupport::FitOptions{{{"Shape1", "*"}}, {}, {}, true});
        d.Check1->setChecked(false);
        QTest::mouseClick(d.cmdItem[2], Qt::LeftButton);
        QCOMPARE(module.LblPrintOk, std::int16_t(-1));
        QCOMPARE(module.LblStartCol, std::int16_t(2));
        QCOMPARE(module.LblStartRow, std::int16_t(3));
        QCOMPARE(module.LblPrintClass, std::uint8_t(0));

        // "印刷設定" from the dialog: the settings window, then the diagram of the new sheet,
        // the start back at (1, 1).
        frmStikka03 changed(module);
        changed.show();
        QTest::mouseClick(changed.diagram, Qt::LeftButton, {},
                          changed.diagram->cellRect(5).center());
        QCOMPARE(changed.lblItem[2]->text(), QStringLiteral("2"));
        stikkafixture::whenModal<frmStikka02>([](frmStikka02 *s) {
            QVERIFY(s->Option1[1]->isChecked());
            s->txtItem[8]->setText(QStringLiteral("2"));
            QTest::mouseClick(s->cmdItem[2], Qt::LeftButton);
        });
        QTest::mouseClick(changed.cmdItem[0], Qt::LeftButton);
        QCOMPARE(changed.diagram->across(), 2);
        QCOMPARE(changed.diagram->down(), 4);
        QCOMPARE(changed.diagram->startCell(), 1);
        QCOMPARE(changed.lblItem[1]->text(), QStringLiteral("1"));
        QCOMPARE(changed.lblItem[2]->text(), QStringLiteral("1"));
        changed.reject();

        // Each opening starts again at (1, 1) with the class line ticked; cancel gives 0.
        frmStikka03 again(module);
        again.show();
        QCOMPARE(again.lblItem[1]->text(), QStringLiteral("1"));
        QVERIFY(again.Check1->isChecked());
        QTest::mouseClick(again.cmdItem[1], Qt::LeftButton);
        QCOMPARE(module.LblPrintOk, std::int16_t(0));

        // A sheet of 255 rows: the diagram scrolls inside the window.
        env.writeFile(QStringLiteral("Label01.txt"),
                      "\"\"\r\n2\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n"
                      "1\r\n1\r\n1\r\n1\r\n5\r\n5\r\n2\r\n255\r\n");
        frmStikka03 tall(module);
        tall.show();
        QCOMPARE(tall.diagram->down(), 255);
        QVERIFY(tall.height() < 1000);
        QVERIFY(tall.cmdItem[2]->isEnabled());
        TRIAL_VERIFY_FITS(&tall, testsupport::FitOptions{{{"Shape1", "*"}}, {}, {}, true});
        QCOMPARE(boxes.count(), 0);
    }

    void nameSearch()
    {
        testsupport::TestEnv env;
        testsupport::MsgBoxRecorder boxes;
        stikkafixture::writeMasters(env.home());
        testsupport::EventFileBuilder b;
        b.notSetUp().event(1);
        const QStringList names{"佐藤", "YAMADA Taro", "鈴木",       "高橋",
                                "田中", "伊藤",        "Yamada Jiro"};
        for (int i = 0; i < names.size(); ++i)
            stikkafixture::addRider(b, names[i], QStringLiteral("%1").arg(i + 1, 6, 10, QChar('0')),
                                    QString(), QStringLiteral("住所"))
                .inClass(3, i + 1);
        b.write(workingCopy(env));
        auto w = stikkafixture::start(env);
        QCOMPARE(w->DataSelectCnt, 7);
        w->riders().clickCheck(2); // a ticked (green) row
        w->ssGrid->setCurrentCell(3, RiderGrid::ColName);
        // The focus is elsewhere when the search opens: closed, the search hands it to the grid.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.window.get(), testsupport::kWaitMs));
        w->cmbItem[0]->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(w->cmbItem[0]->hasFocus(), testsupport::kWaitMs);

        stikkafixture::whenModal<frmStikka04>([&](frmStikka04 *s) {
            // Opens with the active row's name, "次を検索" disabled.
            QCOMPARE(s->txtItem[0]->text(), QStringLiteral("鈴木"));
            QVERIFY(!s->cmdItem[1]->isEnabled());
            stikkafixture::shot(s, QStringLiteral("frmStikka04"));
            testsupport::FitOptions searchFit;
            searchFit.roads.keepsWide = {QStringLiteral("txtItem_0")}; // a name
            TRIAL_VERIFY_FITS(s, searchFit);
            s->txtItem[0]->setFocus();
            s->txtItem[0]->selectAll();
            QTest::keyClicks(s->txtItem[0], "yamada");
            QTest::keyClick(s->txtItem[0], Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), s->cmdItem[0]);
            stikkafixture::shot(s, QStringLiteral("frmStikka04-search-focused"));
            // A second Enter searches: Return presses the button with the focus.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(s->FoundRow, 2);
            QCOMPARE(w->riders().rowColour(2), RiderGrid::kCyan);
            QCOMPARE(w->ssGrid->row(), 2);
            QCOMPARE(w->ssGrid->col(), 1);
            QVERIFY(s->cmdItem[1]->isEnabled());
            // Tab to "次を検索" and the keypad's Enter.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), s->cmdItem[1]);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
            QCOMPARE(s->FoundRow, 7);
            QCOMPARE(w->riders().rowColour(2), RiderGrid::kGreen);
            QCOMPARE(w->riders().rowColour(7), RiderGrid::kCyan);
            QTest::mouseClick(s->cmdItem[1], Qt::LeftButton);
            QCOMPARE(boxes.count(), 1);
            QCOMPARE(boxes.last().text,
                     QStringLiteral("これ以降に、該当するデータは見つかりません。"));
            QCOMPARE(boxes.last().title, QStringLiteral("検索"));
            QCOMPARE(w->riders().rowColour(7), RiderGrid::kCyan);
            QCOMPARE(w->ssGrid->row(), 7);
            // No match at all: the active cell stays, the highlight is gone.
            s->txtItem[0]->setText(QStringLiteral("渡辺"));
            QTest::mouseClick(s->cmdItem[0], Qt::LeftButton);
            QCOMPARE(boxes.last().text, QStringLiteral("該当するデータが見つかりません。"));
            QCOMPARE(w->riders().rowColour(7), RiderGrid::kWhite);
            QCOMPARE(w->ssGrid->row(), 7);
            // The ticked row highlighted, then closed: green again.
            s->txtItem[0]->setText(QStringLiteral("taro"));
            QTest::mouseClick(s->cmdItem[0], Qt::LeftButton);
            QCOMPARE(w->riders().rowColour(2), RiderGrid::kCyan);
            QTest::mouseClick(s->cmdItem[2], Qt::LeftButton);
        });
        w->toolbarButtons[5]->trigger();
        QCOMPARE(w->riders().rowColour(2), RiderGrid::kGreen);
        QVERIFY(w->riders().checked(2));
        QCOMPARE(boxes.count(), 2);
        // The grid is the window's focus widget: it has the focus whenever the window is active.
        QCOMPARE(w->focusWidget(), static_cast<QWidget *>(w->ss));
    }

    void searchWithoutData()
    {
        testsupport::TestEnv env;
        testsupport::MsgBoxRecorder boxes;
        stikkafixture::writeMasters(env.home());
        auto w = stikkafixture::start(env);
        frmStikka04 s(w.window.get(), w->searchHooks());
        s.show();
        QTRY_COMPARE_WITH_TIMEOUT(boxes.count(), 1, testsupport::kWaitMs);
        QCOMPARE(boxes.last().text, QStringLiteral("検索するデータがありません。"));
        QCOMPARE(boxes.last().title, QStringLiteral("検索"));
    }
};

QTEST_MAIN(TestStikkaWindow)
#include "tst_stikka_window.moc"
