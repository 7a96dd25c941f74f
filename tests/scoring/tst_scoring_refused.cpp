// Rider records the event file refuses (a file its owner may not write, a full disk): a lap typed
// by hand, a card, penalties, a deleted lap and a tie order are not registered. Afterwards the
// score card, the class lists, the lap rankings and the progress counters are what a fresh open
// of the file shows; the typed marks stay on the card, still to be registered; the card's files
// wait in the error folder.
#include "CardMessage.h"
#include "EventFileBuilder.h"
#include "FileFailures.h"
#include "MainWindowFixture.h"
#include "MainWindowUi.h"
#include "ModalWindow.h"
#include "TestSupport.h"

#include "common/EventFile.h"
#include "platform/Grid.h"
#include "platform/profile.h"
#include "scoring/MainWindowHooks.h"
#include "scoring/fomTrComMain.h"
#include "scoring/tiebreak/fomJUNSET.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <memory>
#include <optional>

using namespace scoring;
using platform::MsgResult;
using scoringtest::ui;

namespace {

constexpr int kRecordSize = 512;

// How the file refuses the writes.
enum class Refusal { ReadOnly, FullDisk };

// Class IA (slot 0, 3 laps, 10 sections) and IB (slot 1). A, bib 5 (record 2), and D, bib 11
// (record 3): lap 1 clean, so they stand tied. B, bib 7 (record 4): no lap; a clean lap 1 ties
// him with them. C, bib 9 (record 5): laps 1 and 2, P1 2. E, bib 21 (record 6) in IB.
testsupport::EventFileBuilder meeting()
{
    testsupport::EventFileBuilder b;
    b.event(5).slot(0, 1, 3, 10).slot(1, 2, 4, 10);
    b.rider(QStringLiteral("山田 一郎")).inClass(1, 5).lap(1, "0000000000");
    b.rider(QStringLiteral("田中 四郎")).inClass(1, 11).lap(1, "0000000000");
    b.rider(QStringLiteral("鈴木 二郎")).inClass(1, 7);
    b.rider(QStringLiteral("佐藤 三郎"))
        .inClass(1, 9)
        .lap(1, "0012300000")
        .lap(2, "0000500000")
        .overall(2, 0);
    b.rider(QStringLiteral("高橋 五郎")).inClass(2, 21);
    return b;
}

// Records of the riders.
constexpr int kRecordA = 2;
constexpr int kRecordD = 3;
constexpr int kRecordB = 4;
constexpr int kRecordC = 5;

QByteArray recordBytes(const QByteArray &file, int recordNo)
{
    return file.mid((recordNo - 1) * kRecordSize, kRecordSize);
}

// Every text the window shows of the open meeting (lists, rankings, counters, totals, the rider
// boxes) and the score card outside the lap rows a test leaves out.
QStringList shown(fomTrComMain &w, const QList<int> &typedRows = {})
{
    auto &u = ui(w);
    QStringList out;
    const auto grid = [&out](const QString &name, const platform::Grid &g, int fromCol = 0,
                             int toCol = -1, const QList<int> &skipRows = {}) {
        for (int r = 0; r < g.rows(); ++r) {
            if (skipRows.contains(r))
                continue;
            QStringList cells;
            for (int c = fromCol; c < g.cols() && (toCol < 0 || c <= toCol); ++c)
                cells << g.textMatrix(r, c);
            out << name + QStringLiteral("[%1] ").arg(r) + cells.join(u'|');
        }
    };
    for (int s = 0; s < kClassSlots; ++s) {
        grid(QStringLiteral("class %1").arg(s), u.grids.flxTryShow[std::size_t(s)]);
        for (int lap = 1; lap <= kMaxLaps; ++lap)
            grid(QStringLiteral("lap %1/%2").arg(s).arg(lap), u.grids.rankingList(s, lap));
        QStringList progress;
        for (int n : u.mdl.LapProgress[std::size_t(s)])
            progress << QString::number(n);
        out << QStringLiteral("progress %1 ").arg(s) + progress.join(u',') +
                   QStringLiteral(" riders %1").arg(u.mdl.RidersPerClass[std::size_t(s)]);
    }
    for (int k = 0; k < kMaxLaps; ++k)
        out << QStringLiteral("counter %1 ").arg(k) + u.lblTryCunt[std::size_t(k)]->text();
    out << u.lblTryAll->text();
    grid(QStringLiteral("total"), u.grids.flxTotal);
    for (int i = 0; i < 5; ++i)
        out << QStringLiteral("rider %1 ").arg(i) + u.txtRider[std::size_t(i)]->text();
    // The rank column of every lap, and the typed rows' other cells left out.
    grid(QStringLiteral("rank"), u.grids.MSFlexGrid1, 0, 1);
    grid(QStringLiteral("card"), u.grids.MSFlexGrid1, 2, -1, typedRows);
    return out;
}

// The main window with the meeting open, the operator on the first class.
struct Window
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    QString path;
    QString dov;
    std::unique_ptr<fomTrComMain> w;

    explicit Window(const testsupport::EventFileBuilder &file = meeting())
    {
        mainWindowHooks() = MainWindowHooks{};
        cardmessage::noSerialPorts(env.file("Pk98setUp.ini"), env.file("nodev"));
        mainwindowfixture::writeMasters(env);
        path = file.write(env.file("VekData/meet.vek"));
        dov = env.home() + QStringLiteral("/dov");
        QDir().mkpath(dov + QStringLiteral("/Card"));
        platform::profile::putString(env.file("Pk98setUp.ini").toStdString(), "DovPrg", "DovPath",
                                     dov.toStdString());
        w = open();
        boxes.clear();
    }

    // A main window started on the meeting, showing class row `row` of the first class.
    std::unique_ptr<fomTrComMain> open(int row = 1)
    {
        auto window = std::make_unique<fomTrComMain>();
        window->show();
        if (!window->Form_Load(path))
            qFatal("start-up failed");
        ui(*window).cmdClass[1]->click();
        select(*window, row);
        return window;
    }
    static void select(fomTrComMain &window, int row)
    {
        auto &u = ui(window);
        const int value = u.mdl.RidersPerClass[u.mdl.CurrentClassSlot] - row;
        if (u.updRider->value() != value)
            u.updRider->setValue(value);
        if (u.form.SelectedRowPerClass[u.mdl.CurrentClassSlot] != row - 1)
            qFatal("rider %d not selected", row);
    }
    // What a fresh open of the file shows for the rider now selected.
    QStringList freshlyOpened(const QList<int> &typedRows = {})
    {
        std::unique_ptr<fomTrComMain> fresh = open(ui(*w).form.SelectedRowPerClass[0] + 1);
        return shown(*fresh, typedRows);
    }
    QByteArray bytes() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    platform::Grid &card() { return ui(*w).grids.MSFlexGrid1; }
    QAction *scorButton(const char *key)
    {
        return ui(*w).tolBarScor->findChild<QAction *>(QString::fromLatin1(key));
    }
    QString rowText(int row, int sections = 10)
    {
        QString s;
        for (int c = 2; c < 2 + sections; ++c)
            s += card().textMatrix(row, c);
        return s;
    }
    QString refusedText(const QString &reason) const
    {
        return QStringLiteral("大会ファイルに書き込めません。\r\n%1\r\n%2").arg(path, reason);
    }
};

// The file refuses writes from the record at recordNo on (a full disk: the file may not grow
// past that record's start; records are written in place) or refuses every write (made
// read-only), for as long as it lives.
class FileRefuses
{
public:
    FileRefuses(Refusal how, const QString &path, int recordNo) : path_(path)
    {
        if (how == Refusal::FullDisk) {
            limit_.emplace(qint64(recordNo - 1) * kRecordSize);
        } else {
            mode_ = testsupport::modeOf(path);
            if (!testsupport::makeReadOnly(path))
                qFatal("cannot make the file read-only");
        }
    }
    ~FileRefuses() { lift(); }
    void lift()
    {
        limit_.reset();
        if (mode_ != 0)
            QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                             QFile::ReadOther);
        mode_ = 0;
    }
    // The reason the system gives.
    static QString reason(Refusal how)
    {
        return how == Refusal::ReadOnly ? QStringLiteral("読取り専用のファイルです") : QString();
    }

private:
    QString path_;
    int mode_ = 0;
    std::optional<testsupport::FileSizeLimit> limit_;
};

void refusals()
{
    QTest::addColumn<Refusal>("how");
    QTest::newRow("read-only") << Refusal::ReadOnly;
    QTest::newRow("full disk") << Refusal::FullDisk;
}

} // namespace

Q_DECLARE_METATYPE(Refusal)

class TstRefusedWrites : public QObject
{
    Q_OBJECT
private slots:
    void init() { mainWindowHooks() = MainWindowHooks{}; }

    void typedLapNotRegistered_data() { refusals(); }
    void typedLapNotRegistered();
    void cardNotRegistered_data() { refusals(); }
    void cardNotRegistered();
    void penaltiesNotSaved_data() { refusals(); }
    void penaltiesNotSaved();
    void lapNotDeleted_data() { refusals(); }
    void lapNotDeleted();
    void tieOrderNotWritten_data() { refusals(); }
    void tieOrderNotWritten();
    void tiedRidersOrderNotWrittenOnDeletion();
};

// B's lap 1 typed by hand ties him with A and D. With the disk full from B's record on, D's hand
// order still reaches the file (his record lies before B's) while B's lap does not: the window
// shows the file as it is then, not as it was before Enter.
void TstRefusedWrites::typedLapNotRegistered()
{
    QFETCH(Refusal, how);
    Window t;
    Window::select(*t.w, 2);
    QCOMPARE(ui(*t.w).txtRider[1]->text().trimmed(), QStringLiteral("7"));
    t.scorButton("KeyUnLock")->trigger();
    t.card().setCurrentCell(1, 2);
    testsupport::typeText(ui(*t.w).MSFlexGrid1, QStringLiteral("0000000000"));
    const QByteArray before = t.bytes();
    {
        FileRefuses refuses(how, t.path, kRecordB);
        t.boxes.answer(MsgResult::Ok);
        testsupport::typeText(ui(*t.w).MSFlexGrid1, QStringLiteral("\r"));
    }
    QCOMPARE(t.boxes.count(), 2); // the confirmation, then one failure
    QCOMPARE(t.boxes.boxes().first().text, QStringLiteral(" 登録します。 入力した点数を確認！"));
    QCOMPARE(t.boxes.last().title, QStringLiteral("PK98 エラー"));
    QVERIFY2(t.boxes.last().text.startsWith(t.refusedText(FileRefuses::reason(how))),
             qPrintable(t.boxes.last().text));
    QCOMPARE(recordBytes(t.bytes(), kRecordB), recordBytes(before, kRecordB));
    if (how == Refusal::ReadOnly)
        QCOMPARE(t.bytes(), before);

    // The lists, counters and totals are the file's; the typed lap stays, red and pending.
    QCOMPARE(shown(*t.w, {1}), t.freshlyOpened({1}));
    QCOMPARE(t.rowText(1), QStringLiteral("0000000000"));
    QCOMPARE(t.card().cellForeColor(1, 2), qint64(255));
    QVERIFY(ui(*t.w).form.CardChanged);
    QVERIFY(!t.scorButton("KeyLock")->isEnabled());
    QCOMPARE(int(ui(*t.w).grids.flxTryShow[0].value(2, trycol::LapsDone)), 0);

    // Once the file takes writes, Enter registers the same lap.
    t.boxes.clear();
    t.boxes.answer(MsgResult::Ok);
    ui(*t.w).MSFlexGrid1->setFocus();
    testsupport::typeText(ui(*t.w).MSFlexGrid1, QStringLiteral("\r"));
    QCOMPARE(t.boxes.count(), 1);
    common::RiderRecord b;
    QVERIFY(common::readRider(t.path, kRecordB, b));
    QCOMPARE(b.LapMarks[0].left(10), QByteArray("0000000000"));
    QVERIFY(!ui(*t.w).form.CardChanged);
    QCOMPARE(shown(*t.w), t.freshlyOpened());
}

// A card for B's lap 1 through the card message: not registered; its files go to the error
// folder and the message names its image.
void TstRefusedWrites::cardNotRegistered()
{
    QFETCH(Refusal, how);
    Window t;
    Window::select(*t.w, 3); // the card selects its rider itself
    // The card's image, result and log, and another card whose name starts like it.
    for (const QString &name :
         {QStringLiteral("scan11.jpg"), QStringLiteral("scan11.jpg_output.txt"),
          QStringLiteral("scan11.jpg.out.log"), QStringLiteral("scan110.jpg")}) {
        QFile f(t.dov + QStringLiteral("/Card/") + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("img");
    }
    const QByteArray before = t.bytes();
    {
        FileRefuses refuses(how, t.path, kRecordB);
        t.boxes.answer(MsgResult::Ok);
        QVERIFY(cardmessage::sendToPublishedWindow(
            t.env.file("Pk98setUp.ini"),
            QString::fromStdString(mainwindowfixture::makeCard(7, 1, "0000000000")) + QChar(8) +
                QStringLiteral("scan11")));
        QTRY_VERIFY_WITH_TIMEOUT(t.boxes.count() == 2 && !ui(*t.w).cardIntake()->cardInHand(),
                                 30000);
    }
    QCOMPARE(t.boxes.boxes().first().title, QStringLiteral("PK98 登録確認"));
    const QString parked = t.dov + QStringLiteral("/Card/ErrFiles/");
    const QString advice = QStringLiteral("\r\nカード（画像 scan11）は登録されていません。"
                                          "\r\n画像は %1 に移しました。"
                                          "\r\n大会ファイルに書き込めるようにしてから、"
                                          "もう一度読み取って下さい。")
                               .arg(parked);
    QVERIFY2(t.boxes.last().text.startsWith(t.refusedText(FileRefuses::reason(how))),
             qPrintable(t.boxes.last().text));
    QVERIFY2(t.boxes.last().text.endsWith(advice), qPrintable(t.boxes.last().text));
    QCOMPARE(QDir(parked).entryList(QDir::Files, QDir::Name),
             (QStringList{QStringLiteral("scan11.jpg"), QStringLiteral("scan11.jpg.out.log"),
                          QStringLiteral("scan11.jpg_output.txt")}));
    QCOMPARE(QDir(t.dov + QStringLiteral("/Card")).entryList(QDir::Files),
             QStringList{QStringLiteral("scan110.jpg")});
    QCOMPARE(recordBytes(t.bytes(), kRecordB), recordBytes(before, kRecordB));
    if (how == Refusal::ReadOnly)
        QCOMPARE(t.bytes(), before);
    QCOMPARE(ui(*t.w).form.SelectedRowPerClass[0], 1); // the card's rider, B
    QCOMPARE(shown(*t.w), t.freshlyOpened());
}

// P1 typed for C and saved: refused; the lists are the file's and the typed value stays red and
// pending.
void TstRefusedWrites::penaltiesNotSaved()
{
    QFETCH(Refusal, how);
    Window t;
    Window::select(*t.w, 3);
    QCOMPARE(ui(*t.w).txtRider[1]->text().trimmed(), QStringLiteral("9"));
    t.scorButton("KeyUnLock")->trigger();
    QLineEdit *p1 = ui(*t.w).txtPG[0];
    p1->clear();
    testsupport::typeText(p1, QStringLiteral("7"));
    QVERIFY(ui(*t.w).form.PenaltiesChanged);
    const QString typed = p1->text();
    const QByteArray before = t.bytes();
    {
        FileRefuses refuses(how, t.path, kRecordC);
        t.boxes.answer(MsgResult::Ok);
        testsupport::typeText(p1, QStringLiteral("\r"));
    }
    QCOMPARE(t.boxes.count(), 2);
    QVERIFY(t.boxes.last().text.startsWith(t.refusedText(FileRefuses::reason(how))));
    QCOMPARE(t.bytes(), before);
    QCOMPARE(p1->text(), typed);
    QCOMPARE(p1->palette().color(QPalette::Text), QColor(Qt::red));
    QVERIFY(ui(*t.w).form.PenaltiesChanged);
    QCOMPARE(shown(*t.w), t.freshlyOpened());

    // Saved once the file takes writes.
    t.boxes.clear();
    t.boxes.answer(MsgResult::Ok);
    testsupport::typeText(p1, QStringLiteral("\r"));
    QCOMPARE(t.boxes.count(), 1);
    common::RiderRecord c;
    QVERIFY(common::readRider(t.path, kRecordC, c));
    QCOMPARE(QString::number(c.OverallPenalty[0]), typed);
    QVERIFY(!ui(*t.w).form.PenaltiesChanged);
    QCOMPARE(shown(*t.w), t.freshlyOpened());
}

// C's last lap deleted: refused; the lap stays in the lists, the card and the counters.
void TstRefusedWrites::lapNotDeleted()
{
    QFETCH(Refusal, how);
    Window t;
    Window::select(*t.w, 3);
    const QStringList shownBefore = shown(*t.w);
    const QByteArray before = t.bytes();
    {
        FileRefuses refuses(how, t.path, kRecordC);
        t.boxes.answer(MsgResult::Ok);
        ui(*t.w).DelGenten->trigger();
    }
    QCOMPARE(t.boxes.count(), 2);
    QCOMPARE(t.boxes.boxes().first().title, QStringLiteral("PK98 登録確認"));
    QVERIFY(t.boxes.last().text.startsWith(t.refusedText(FileRefuses::reason(how))));
    QCOMPARE(t.bytes(), before);
    QCOMPARE(shown(*t.w), shownBefore);
    QCOMPARE(shown(*t.w), t.freshlyOpened());
    QCOMPARE(t.rowText(2), QStringLiteral("0000500000"));
    QCOMPARE(ui(*t.w).grids.flxTryShow[0].textMatrix(3, trycol::LapsDone), QStringLiteral("2"));
}

// A and D, tied on lap 1, ordered by hand in the tie-break dialog: refused, the group stays open.
void TstRefusedWrites::tieOrderNotWritten()
{
    QFETCH(Refusal, how);
    Window t;
    auto &u = ui(*t.w);
    platform::Grid &lap1 = u.grids.rankingList(0, 1);
    QCOMPARE(lap1.textMatrix(1, ridercol::Bib).trimmed(), QStringLiteral("5"));
    QCOMPARE(lap1.textMatrix(1, ridercol::Rank), QString());
    const QByteArray before = t.bytes();
    {
        FileRefuses refuses(how, t.path, kRecordA);
        // The operator presses A's rank cell, then "順位確定".
        int seen = 0;
        modalwindow::whenShown<fomJUNSET>(
            [](fomJUNSET *d) {
                QCOMPARE(d->lstJun->count(), 2);
                d->Command1_Click(1);
            },
            &seen);
        t.w->findChild<TieBreakOpener *>()->flxRiderShow_MouseDown(0, Qt::LeftButton, 1,
                                                                   ridercol::Rank);
        QCOMPARE(seen, 1);
    }
    QCOMPARE(t.boxes.count(), 1);
    QVERIFY(t.boxes.last().text.startsWith(t.refusedText(FileRefuses::reason(how))));
    QCOMPARE(t.bytes(), before);
    QCOMPARE(lap1.textMatrix(1, ridercol::Rank), QString());
    QCOMPARE(lap1.textMatrix(2, ridercol::Rank), QString());
    QCOMPARE(shown(*t.w), t.freshlyOpened());
}

// A and D, tied on lap 1 and put in order by hand; A's lap 1 deleted with the disk full from D's
// record on. A's record is written; D's hand order, which the deletion clears now that he stands
// alone, is refused. The window shows the file as it is then: A without his lap, D with the hand
// order his record still holds.
void TstRefusedWrites::tiedRidersOrderNotWrittenOnDeletion()
{
    testsupport::EventFileBuilder file = meeting();
    file.riderAt(0).lapOrder(1, 10001);
    file.riderAt(1).lapOrder(1, 10002);
    Window t(file);
    auto &u = ui(*t.w);
    QCOMPARE(u.txtRider[2]->text(), QStringLiteral("山田 一郎"));
    const QByteArray before = t.bytes();
    {
        FileRefuses refuses(Refusal::FullDisk, t.path, kRecordD);
        t.boxes.answer(MsgResult::Ok);
        u.DelGenten->trigger();
    }
    QCOMPARE(t.boxes.count(), 2);
    QCOMPARE(t.boxes.boxes().first().text,
             QStringLiteral("(山田 一郎) 選手の最終 1 ラップ目を削除します。"));
    QVERIFY(t.boxes.last().text.startsWith(t.refusedText(FileRefuses::reason(Refusal::FullDisk))));
    const QByteArray after = t.bytes();
    QVERIFY(recordBytes(after, kRecordA) != recordBytes(before, kRecordA));
    QCOMPARE(recordBytes(after, kRecordD), recordBytes(before, kRecordD));
    common::RiderRecord d;
    QVERIFY(common::readRider(t.path, kRecordD, d));
    QCOMPARE(int(d.LapFixedOrder[0]), 10002);
    // D's row of the lap-1 list first (his hand order), then everything the window shows.
    const QStringList fresh = t.freshlyOpened();
    const auto lap1 = [](const QStringList &lines) {
        return lines.filter(QRegularExpression(QStringLiteral("^lap 0/1\\[")));
    };
    QCOMPARE(lap1(shown(*t.w)), lap1(fresh));
    QCOMPARE(shown(*t.w), fresh);
}

QTEST_MAIN(TstRefusedWrites)
#include "tst_scoring_refused.moc"
