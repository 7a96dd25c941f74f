// The card bridge against a running scoring window: the requests it sends are carried out on the
// window's own controls (class, rider, hand entry, lap, marks), the overwrite question, the bib
// search's end, the dialog and its GO in test mode, and the program started as a process on a
// card image: its run folder, result.txt, debug.log and the card shown unsaved.
#include "BridgeTestFiles.h"
#include "CardMessage.h"
#include "EventFileBuilder.h"
#include "FitCheck.h"
#include "MainWindowFixture.h"
#include "MainWindowUi.h"
#include "TestSupport.h"
#include "cardchain/kartolink/Kartolink.h"
#include "cardchain/kartolink/TestTextWindow.h"
#include "common/EventFile.h"
#include "common/mdlKeireki.h"
#include "platform/MsgBox.h"
#include "platform/ProcessLock.h"
#include "platform/paths.h"
#include "platform/sjis.h"
#include "scoring/StartupLogic.h"

#include <QDir>
#include <QImage>
#include <QPlainTextEdit>
#include <QProcess>
#include <QtTest>

#include <functional>

using namespace kartolink;
using scoringtest::ui;

namespace {

using bridgetest::fixedClock;
using bridgetest::linesOf;

// Output of the analyser for a card of lap `lap` with marks, of class 1 and bib 12 unless given
// (a bib of two digits: its tens on rows 5..13, its ones on rows 14..22).
QByteArray analyserOutput(int lap, const QByteArray &marks, int classNo = 1, int bib = 12)
{
    QList<QByteArray> rows(23, QByteArray("000000"));
    rows[0][classNo + 1] = '1';
    rows[1][lap + 1] = '1';
    if (bib / 10 % 10)
        rows[14 - bib / 10 % 10][0] = '1';
    if (bib % 10)
        rows[23 - bib % 10][0] = '1';
    for (int i = 0; i < marks.size(); ++i)
        rows[i + 3][QByteArray("01235").indexOf(marks.at(i)) + 1] = '1';
    QByteArray text = "1\r\nOK\r\n";
    for (const QByteArray &r : rows)
        text += r + "\r\n";
    return text;
}

// The scoring window started without a file, the meeting in its file history: class 1 "IA"
// (3 laps, 10 sections) with bibs 5, 7 (lap 1 stored) and 12; class 2 "IB" with bib 21.
struct Scoring
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    QString path;
    std::unique_ptr<scoring::fomTrComMain> w;
    BridgeLog log;
    QStringList errors;
    QStringList messages;
    QStringList questions;
    bool answerYes = true;

    Scoring()
    {
        scoring::mainWindowHooks() = scoring::MainWindowHooks{};
        cardmessage::noSerialPorts(env.file("Pk98setUp.ini"), env.file("nodev"));
        mainwindowfixture::writeMasters(env);
        testsupport::EventFileBuilder b;
        b.event(5).slot(0, 1, 3, 10).slot(1, 2, 4, 10);
        b.rider(QStringLiteral("山田 一郎")).inClass(1, 5);
        b.rider(QStringLiteral("鈴木 二郎")).inClass(1, 7).lap(1, "0012300000");
        b.rider(QStringLiteral("佐藤 三郎")).inClass(1, 12);
        b.rider(QStringLiteral("田中 四郎")).inClass(2, 21);
        path = b.write(env.file("VekData/meet.vek"));
        common::mdlKeireki::saveHistory({path});
        w = std::make_unique<scoring::fomTrComMain>();
        w->show();
        if (!w->Form_Load(QString()))
            qFatal("start-up failed");
        log.setClock(fixedClock);
        log.setRunFolder(env.home());
        boxes.clear();
    }
    ~Scoring() { w.reset(); }

    ScoringDriver driver()
    {
        return ScoringDriver(
            log, {[this](const QString &t) { errors << t; },
                  [this](const QString &t, const QString &title) { messages << title + u'|' + t; },
                  [this](const QString &q) {
                      questions << q;
                      return answerYes;
                  }});
    }
    platform::Grid &card() { return ui(*w).grids.MSFlexGrid1; }
    QString rowText(int row)
    {
        QString s;
        for (int c = 2; c <= 11; ++c)
            s += card().textMatrix(row, c).isEmpty() ? QStringLiteral("_")
                                                     : card().textMatrix(row, c);
        return s;
    }
    bool handEntryOn()
    {
        const QAction *unlock =
            ui(*w).tolBarScor->findChild<QAction *>(QStringLiteral("KeyUnLock"));
        return unlock && unlock->isChecked();
    }
    // The operator's save button on the scoring toolbar.
    void save()
    {
        QAction *a = ui(*w).tolBarScor->findChild<QAction *>(QStringLiteral("SaveGen"));
        QWidget *button = a ? ui(*w).tolBarScor->widgetForAction(a) : nullptr;
        QVERIFY(button && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Lap `lap` of rider record `record` as the event file holds it.
    QByteArray storedLap(int record, int lap) const
    {
        common::RiderRecord rider;
        if (!common::readRider(path, record, rider))
            return QByteArray("unreadable");
        return QByteArray(rider.LapMarks[std::size_t(lap - 1)]).replace('\0', ' ').trimmed();
    }
    QByteArray fileBytes() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Kartolink.ini, SeidSet.ini, the current-event file and the analyser's output in test.txt.
    // Unless in test mode, the analyser is a script that copies test.txt to its output path.
    // folderEnd: what the install folder ends in.
    void bridgeFiles(const QByteArray &output, int watchCount = 5, bool testMode = false,
                     const QByteArray &folderEnd = "/")
    {
        QByteArray analyser;
        if (!testMode) {
            const QString script =
                env.writeFile("analyser.sh", "#!/bin/sh\n/bin/cp '" +
                                                 env.file("Data/test.txt").toUtf8() + "' \"$2\"\n");
            QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
            analyser = "analyser.sh";
        }
        env.writeFile("Kartolink.ini",
                      "[bike]\r\ninstall_folder=" + env.home().toUtf8() + folderEnd +
                          "\r\nini_filename=MenuFeTR.ini\r\nappication_name=Pk98Project\r\n"
                          "[app]\r\nbike_watch_count=" +
                          QByteArray::number(watchCount) +
                          "\r\nbike_watch_sleep=0\r\n[analyzer]\r\napplication_name=" + analyser +
                          "\r\n");
        env.writeFile("SeidSet.ini", "6,#FALSE#\r\n");
        env.writeFile("MenuFeTR.ini", "\"" + path.toUtf8() + "\"\r\n");
        env.writeFile("Data/test.txt", output);
    }
};

// Runs the bridge program on arguments while this process serves the scoring window; gives the
// boxes it showed ("title|text").
QStringList runBridge(const QStringList &arguments)
{
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("TRIAL_MSGBOX_STDERR"), QStringLiteral("1"));
    e.insert(QStringLiteral("PATH"), QStringLiteral("/nonexistent"));
    p.setProcessEnvironment(e);
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Kartolink"),
            arguments);
    if (!p.waitForStarted())
        return {QStringLiteral("not started")};
    // The end may be seen by either call: waitForFinished is false once the process has ended.
    while (p.state() != QProcess::NotRunning && !p.waitForFinished(10))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QStringList boxes;
    for (const QString &line : QString::fromUtf8(p.readAllStandardError()).split(u'\n')) {
        if (!line.startsWith(QStringLiteral("MSGBOX ")))
            continue;
        const qsizetype t = line.indexOf(QStringLiteral("title=")) + 6;
        const qsizetype b = line.indexOf(QStringLiteral(" buttons="));
        const qsizetype x = line.indexOf(QStringLiteral(" text=")) + 6;
        boxes << line.mid(t, b - t) + u'|' + line.mid(x);
    }
    return boxes;
}

// Looks from the timer for the test-mode text window; once it shows, hands it to seen, stops the
// timer and closes the window as the operator does.
void closeTextWindowOnceShown(QTimer &timer, const std::function<void(TestTextWindow *)> &seen)
{
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&timer, seen] {
        auto *text = qobject_cast<TestTextWindow *>(QApplication::activeModalWidget());
        if (!text || !text->isVisible())
            return;
        timer.stop();
        seen(text);
        QTest::mouseClick(text->cmdClose, Qt::LeftButton);
    });
    timer.start();
}

QStringList runFolders(const QString &data)
{
    return QDir(data).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

} // namespace

class TstKartolink : public QObject
{
    Q_OBJECT
private slots:
    void entersACardThroughTheWindowsControls();
    void everyCardStartsAtTheFirstSection();
    void cardsInAnyOrderOfTheList();
    void overwriteQuestionAndNo();
    void overwriteQuestionAndYes();
    void unknownBibEndsTheSearch();
    void classButtonRefusals();
    void dialogAndGoInTestMode();
    void programOnACardImage();
    void programOnAClassTwoCard();
    void unreadCardNamesItsImage();
    void serialPortBoxOfAStartingScoringProgram();
    void secondCopyAndMissingScoringWindow();
    void installFolderWithoutSeparator();
    void historyFileNotFound();
    void filesInAnotherCase_data();
    void filesInAnotherCase();
    void testModeFilesInAnotherCase();
};

void TstKartolink::entersACardThroughTheWindowsControls()
{
    Scoring t;
    ScoringDriver d = t.driver();
    QVERIFY(d.FindScoringProgram());
    QCOMPARE(qint64(d.target()), t.w->windowHandle());
    QVERIFY(d.SearchControls());
    QVERIFY(d.TriggerMenuCommand());
    const QByteArray before = t.fileBytes();
    QCOMPARE(QString::fromStdString(ui(*t.w).mdl.CurrentEventPath), t.path);

    QVERIFY(d.EnterCard(1, 2, QStringLiteral("12"), QStringLiteral("0123501235"), t.path));
    QVERIFY(t.errors.isEmpty());
    QCOMPARE(ui(*t.w).txtRider[0]->text(), QStringLiteral("IA"));
    QCOMPARE(ui(*t.w).txtRider[1]->text(), QStringLiteral(" 12"));
    QCOMPARE(ui(*t.w).txtRider[2]->text(), QStringLiteral("佐藤 三郎"));
    QVERIFY(t.handEntryOn());
    QCOMPARE(t.rowText(2), QStringLiteral("0123501235"));
    QCOMPARE(t.messages,
             QStringList({"メッセージ|記入データを確認した後、保存ボタンを押して下さい。"}));
    QVERIFY(t.questions.isEmpty());
    // Nothing is saved: the event file is as it was.
    QCOMPARE(t.fileBytes(), before);
    const QStringList debug = linesOf(t.env.file("debug.log"));
    QVERIFY(debug.contains("[2009/03/05 14:07:09] - jumpNumber)ゼッケン:[12]検索"));
    QVERIFY(debug.contains("[2009/03/05 14:07:09] - 先頭が 空白 ,0 以外"));
    QVERIFY(debug.contains("[2009/03/05 14:07:09] - getNumber)ゼッケン[ 12] - [ 12]"));
    QVERIFY(debug.contains("[2009/03/05 14:07:09] - 一致!"));
    QVERIFY(debug.contains("[2009/03/05 14:07:09] - 同じゼッケンをもっている"));
}

// Each card's marks go in from section 1 of its lap, wherever the score card's cursor was: after
// another card (which leaves it on the last section) and after the operator clicked a cell. Saved
// by the operator's save button, they are the rider's laps in the event file.
void TstKartolink::everyCardStartsAtTheFirstSection()
{
    Scoring t;
    ScoringDriver d = t.driver();
    QVERIFY(d.FindScoringProgram() && d.SearchControls() && d.TriggerMenuCommand());
    struct Entry
    {
        int classNo;
        const char *bib;
        int lap;
        const char *marks;
        int record;     // the rider's record in the event file
        int clickedCol; // a cell the operator clicked before the card (0: none)
    };
    const Entry entries[] = {
        {1, "5", 1, "0123501235", 2, 0},
        {1, "7", 2, "5321053210", 3, 0},
        {1, "12", 1, "1111122222", 4, 6},
    };
    for (const Entry &e : entries) {
        if (e.clickedCol) {
            platform::GridView *v = ui(*t.w).MSFlexGrid1;
            const QRect cell = v->visualRect(t.card().index(e.lap, e.clickedCol));
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell.center());
            QCOMPARE(t.card().col(), e.clickedCol);
        }
        t.messages.clear();
        QVERIFY2(d.EnterCard(e.classNo, e.lap, QString::fromLatin1(e.bib),
                             QString::fromLatin1(e.marks), t.path),
                 qPrintable(t.errors.join(u'|')));
        QCOMPARE(t.rowText(e.lap), QString::fromLatin1(e.marks));
        QCOMPARE(t.messages.size(), 1);
        t.save();
        QCOMPARE(t.storedLap(e.record, e.lap), QByteArray(e.marks));
    }
    QVERIFY(t.errors.isEmpty());
}

// Cards come in whatever order the riders finish: the bib search finds an earlier rider of the
// class after a later one (the class button keeps the rider shown last), makes no click when the
// wanted rider is already shown, and still ends with its error for a bib the class does not have.
// A card of class 2 (its only rider, 4 laps of 10 sections) goes in as the first card and between
// cards of class 1: its class button, lap row and marks, saved into the rider's laps.
void TstKartolink::cardsInAnyOrderOfTheList()
{
    Scoring t;
    ScoringDriver d = t.driver();
    QVERIFY(d.FindScoringProgram() && d.SearchControls() && d.TriggerMenuCommand());
    QSignalSpy clicks(ui(*t.w).updRider, &QAbstractSlider::actionTriggered);
    struct Card
    {
        int classNo;
        const char *bib;
        int lap;
        const char *marks;
        int record;   // the rider's record in the event file
        bool clicked; // whether the up-down is clicked at all
    };
    const Card cards[] = {
        {2, "21", 1, "1212121212", 5, false}, // the only rider of class 2
        {1, "12", 2, "1111111111", 4, true},  // the last rider of class 1
        {1, "5", 2, "2222222222", 2, true},   // then its first
        {1, "12", 3, "3333333333", 4, true},
        {2, "21", 4, "3210321032", 5, false}, // class 2 again, its fourth lap
        {1, "7", 2, "0000011111", 3, true},   // from the last rider, met on the way up
        {1, "7", 3, "5555555555", 3, false},  // already shown: no click
    };
    for (const Card &c : cards) {
        const QString bib = QString::fromLatin1(c.bib);
        clicks.clear();
        t.messages.clear();
        QVERIFY2(d.EnterCard(c.classNo, c.lap, bib, QString::fromLatin1(c.marks), t.path),
                 qPrintable(bib + u' ' + t.errors.join(u'|')));
        QCOMPARE(ui(*t.w).txtRider[0]->text(),
                 c.classNo == 1 ? QStringLiteral("IA") : QStringLiteral("IB"));
        QCOMPARE(ui(*t.w).txtRider[1]->text(), wantedBibText(bib));
        QCOMPARE(t.rowText(c.lap), QString::fromLatin1(c.marks));
        QCOMPARE(!clicks.isEmpty(), c.clicked);
        QCOMPARE(t.messages.size(), 1);
        t.save();
        QCOMPARE(t.storedLap(c.record, c.lap), QByteArray(c.marks));
    }
    QVERIFY(t.errors.isEmpty());
    QVERIFY(t.questions.isEmpty());

    // A bib not entered in the class (21 rides in class 2): from the middle of the list up to its
    // first rider, down to its last, then the error.
    for (const char *bib : {"99", "21"}) {
        t.errors.clear();
        QVERIFY(!d.EnterCard(1, 1, QString::fromLatin1(bib), QStringLiteral("0000000000"), t.path));
        QCOMPARE(t.errors, QStringList({"ゼッケンが見つかりませんでした。"}));
        QCOMPARE(ui(*t.w).txtRider[1]->text(), QStringLiteral(" 12"));
    }
}

void TstKartolink::overwriteQuestionAndNo()
{
    Scoring t;
    ScoringDriver d = t.driver();
    QVERIFY(d.FindScoringProgram() && d.SearchControls() && d.TriggerMenuCommand());
    t.answerYes = false;
    QVERIFY(!d.EnterCard(1, 1, QStringLiteral("7"), QStringLiteral("5555555555"), t.path));
    QCOMPARE(t.questions,
             QStringList({"クラス=(1)\nラップ=(1)\nゼッケン=(7)\nスコア=(5555555555)\n\n"
                          "上書きしますか？"}));
    QCOMPARE(t.rowText(1), QStringLiteral("0012300000"));
    QVERIFY(t.messages.isEmpty());
    QVERIFY(t.errors.isEmpty());
}

void TstKartolink::overwriteQuestionAndYes()
{
    Scoring t;
    ScoringDriver d = t.driver();
    QVERIFY(d.FindScoringProgram() && d.SearchControls() && d.TriggerMenuCommand());
    QVERIFY(d.EnterCard(1, 1, QStringLiteral("7"), QStringLiteral("5555555555"), t.path));
    QCOMPARE(t.questions.size(), 1);
    QCOMPARE(t.rowText(1), QStringLiteral("5555555555"));
    // A lap without stored marks asks nothing.
    t.questions.clear();
    QVERIFY(d.EnterCard(1, 2, QStringLiteral("7"), QStringLiteral("0000000000"), t.path));
    QVERIFY(t.questions.isEmpty());
}

void TstKartolink::unknownBibEndsTheSearch()
{
    Scoring t;
    ScoringDriver d = t.driver();
    QVERIFY(d.FindScoringProgram() && d.SearchControls() && d.TriggerMenuCommand());
    QVERIFY(!d.EnterCard(1, 1, QStringLiteral("99"), QStringLiteral("0000000000"), t.path));
    QCOMPARE(t.errors, QStringList({"ゼッケンが見つかりませんでした。"}));
    // The search stepped to the end of the list, where the last rider stays shown.
    QCOMPARE(ui(*t.w).updRider->value(), 0);
    QVERIFY(!t.handEntryOn());
    const QStringList debug = linesOf(t.env.file("debug.log"));
    QVERIFY(debug.contains("[2009/03/05 14:07:09] - jumpNumber)ゼッケン比較用[ 99]"));
}

void TstKartolink::classButtonRefusals()
{
    Scoring t;
    ScoringDriver d = t.driver();
    QVERIFY(d.FindScoringProgram() && d.SearchControls() && d.TriggerMenuCommand());
    ui(*t.w).cmdClass[1]->setEnabled(false);
    QVERIFY(!d.SelectClass(1));
    QCOMPARE(t.errors, QStringList({"クラスが選択できません"}));
    t.errors.clear();
    QVERIFY(!d.SelectClass(7));
    QCOMPARE(t.errors, QStringList({"ウインドウが選択できません"}));
    t.errors.clear();
    QVERIFY(d.SelectClass(2));
    QCOMPARE(ui(*t.w).txtRider[0]->text(), QStringLiteral("IB"));
    QVERIFY(t.errors.isEmpty());
}

// Without an image the dialog is shown; GO takes test.txt from the data folder as the analyser's
// output and enters the card.
void TstKartolink::dialogAndGoInTestMode()
{
    Scoring t;
    t.bridgeFiles(analyserOutput(3, "3333333333"), 5, true);
    BridgeLog log;
    Kartolink *w = Kartolink::start(t.env.file("Kartolink"), QStringLiteral("Kartolink"), log);
    QVERIFY(w);
    std::unique_ptr<Kartolink> owner(w);
    QVERIFY(w->isVisible());
    QVERIFY(!w->timer->isActive());
    QVERIFY(w->settings().testMode);
    QCOMPARE(w->windowTitle(), QStringLiteral("Kartolink"));
    QCOMPARE(w->lblText->text(), QStringLiteral("ダイアログベースアプリの例"));
    QCOMPARE(w->cmdOk->text(), QStringLiteral("OK"));
    QCOMPARE(w->cmdGo->text(), QStringLiteral("GO"));
    testsupport::saveGrab(w, testsupport::onThisScreen(QStringLiteral("kartolink")));
    testsupport::FitOptions fit;
    TRIAL_VERIFY_FITS(w, fit);

    // GO: test.txt becomes output.txt, shown in the bridge's own text window; the card goes on
    // only once the operator has closed it.
    QString shownText;
    QString rowWhileShown;
    QTimer closer;
    closeTextWindowOnceShown(closer, [&](TestTextWindow *text) {
        shownText = text->txtText->toPlainText();
        rowWhileShown = t.rowText(3);
        testsupport::saveGrab(text, testsupport::onThisScreen(QStringLiteral("kartolink-text")));
        testsupport::FitOptions textFit;
        TRIAL_VERIFY_FITS(text, textFit);
    });
    QTest::mouseClick(w->cmdGo, Qt::LeftButton);
    QVERIFY(!closer.isActive());
    QVERIFY(shownText.startsWith(QStringLiteral("1\nOK\n001000\n000010\n")));
    QCOMPARE(rowWhileShown, QStringLiteral("__________"));
    QCOMPARE(t.rowText(3), QStringLiteral("3333333333"));
    QCOMPARE(t.boxes.last().text,
             QStringLiteral("記入データを確認した後、保存ボタンを押して下さい。"));
    QCOMPARE(t.boxes.last().title, QStringLiteral("メッセージ"));
    QVERIFY(w->isVisible());
    const QString run = w->settings().runFolder;
    QCOMPARE(linesOf(run + "/result.txt"),
             QStringList({"クラス　[1]", "ラップ　[3]", "ゼッケン　[12]", "スコア　[3333333333]"}));
    QVERIFY(QFile::exists(run + "/output.txt"));
}

void TstKartolink::programOnACardImage()
{
    Scoring t;
    t.bridgeFiles(analyserOutput(2, "0101010101"));
    const QString image = t.env.writeFile("scan/card 01.jpg", "jpeg bytes");
    const QStringList boxes = runBridge({image});
    QCOMPARE(boxes, QStringList({"メッセージ|記入データを確認した後、保存ボタンを押して下さい。"}));
    QCOMPARE(t.rowText(2), QStringLiteral("0101010101"));
    QCOMPARE(ui(*t.w).txtRider[1]->text(), QStringLiteral(" 12"));
    // Only typed: the rider's record holds no lap 2.
    common::RiderRecord rider;
    QVERIFY(common::readRider(t.path, 4, rider));
    QCOMPARE(rider.RiderName, QStringLiteral("佐藤 三郎"));
    QCOMPARE(QByteArray(rider.LapMarks[1]).replace('\0', ' ').trimmed(), QByteArray());

    const QStringList runs = runFolders(t.env.file("Data"));
    QCOMPARE(runs.size(), 1);
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d--\\d\\d-\\d\\d-\\d\\d$"))
                .match(runs.first())
                .hasMatch());
    const QString run = t.env.file("Data/" + runs.first());
    QCOMPARE(QDir(run).entryList(QDir::Files),
             QStringList({"card 01.jpg", "debug.log", "output.txt", "result.txt"}));
    QCOMPARE(linesOf(run + "/result.txt"),
             QStringList({"クラス　[1]", "ラップ　[2]", "ゼッケン　[12]", "スコア　[0101010101]"}));
    const QStringList debug = linesOf(run + "/debug.log");
    const QRegularExpression stamp(
        QStringLiteral("^\\[\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\] - "));
    QStringList texts;
    for (const QString &line : debug) {
        QVERIFY2(stamp.match(line).hasMatch(), qPrintable(line));
        texts << line.mid(24);
    }
    for (const char *wanted : {"m_hTargetWnd OK", "NumberBox OK!", "クラス　[1]", "ゼッケン　[12]",
                               "スコア　[0101010101]", "一致!", "書き込みチェック用にバイナリ読込"})
        QVERIFY2(texts.contains(QString::fromUtf8(wanted)), wanted);
}

// A card of class 2: the bridge checks its lap and cuts its marks by class 2's counts in the
// header (4 laps, 10 sections), selects class 2's button and types the marks into its rider's lap.
void TstKartolink::programOnAClassTwoCard()
{
    Scoring t;
    t.bridgeFiles(analyserOutput(4, "1212121212", 2, 21));
    const QStringList boxes = runBridge({t.env.writeFile("scan/card.jpg", "jpeg bytes")});
    QCOMPARE(boxes, QStringList({"メッセージ|記入データを確認した後、保存ボタンを押して下さい。"}));
    QCOMPARE(ui(*t.w).txtRider[0]->text(), QStringLiteral("IB"));
    QCOMPARE(ui(*t.w).txtRider[1]->text(), QStringLiteral(" 21"));
    QCOMPARE(t.rowText(4), QStringLiteral("1212121212"));
    const QStringList runs = runFolders(t.env.file("Data"));
    QCOMPARE(runs.size(), 1);
    QCOMPARE(linesOf(t.env.file("Data/" + runs.first() + "/result.txt")),
             QStringList({"クラス　[2]", "ラップ　[4]", "ゼッケン　[21]", "スコア　[1212121212]"}));
    t.save();
    QCOMPARE(t.storedLap(5, 4), QByteArray("1212121212"));
}

// The real analyser cannot read a plain grey image: the box "Error Message" gives its message and
// names the image; nothing is typed into the scoring window.
void TstKartolink::unreadCardNamesItsImage()
{
    Scoring t;
    t.bridgeFiles(analyserOutput(2, "0101010101"));
    // The bridge's analyser is the suite's, beside the bridge's settings.
    QVERIFY(QFile::link(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Punkta"),
                        t.env.file("Punkta")));
    QFile ini(t.env.file("Kartolink.ini"));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QByteArray settings = ini.readAll();
    ini.close();
    settings.replace("application_name=analyser.sh", "application_name=Punkta");
    t.env.writeFile("Kartolink.ini", settings);
    QImage grey(1654, 1063, QImage::Format_RGB32);
    grey.fill(QColor(200, 200, 200));
    const QString image = t.env.file("scan/grey card.png");
    QVERIFY(QDir().mkpath(t.env.file("scan")));
    QVERIFY(grey.save(image));

    const QStringList boxes = runBridge({image});
    const QStringList runs = runFolders(t.env.file("Data"));
    QCOMPARE(runs.size(), 1);
    const QStringList output = linesOf(t.env.file("Data/" + runs.first() + "/output.txt"));
    QVERIFY2(output.size() >= 2 && output[0] == QStringLiteral("-1") && !output[1].isEmpty(),
             qPrintable(output.join(u'|')));
    QCOMPARE(boxes, QStringList({"Error Message|" + output[1] + ": grey card.png"}));
    QCOMPARE(t.rowText(2), QStringLiteral("__________"));
}

// The scoring program is still starting (its window not shown yet) and its box
// "COMﾎﾟｰﾄ使用不可" comes up only after the bridge has started: the bridge presses Enter in it
// and enters the card once the window is there.
void TstKartolink::serialPortBoxOfAStartingScoringProgram()
{
    Scoring t;
    t.bridgeFiles(analyserOutput(2, "0101010101"));
    t.w->hide();
    platform::setMsgBoxResponder({});
    int answer = 0;
    QTimer late;
    late.setSingleShot(true);
    QObject::connect(&late, &QTimer::timeout, [&] {
        answer =
            int(platform::msgBox(scoring::startup::noComPortText(), platform::MsgButtons::Ok,
                                 platform::MsgIcon::Critical, scoring::startup::kNoComPortTitle));
        t.w->show();
    });
    // A box nobody answers is closed, so that the test ends.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
    });
    late.start(1000);
    guard.start(30000);
    const QStringList boxes = runBridge({t.env.writeFile("scan/card.jpg", "jpeg bytes")});
    QCOMPARE(answer, int(platform::MsgResult::Ok));
    QVERIFY(guard.isActive());
    QCOMPARE(boxes, QStringList({"メッセージ|記入データを確認した後、保存ボタンを押して下さい。"}));
    QCOMPARE(t.rowText(2), QStringLiteral("0101010101"));
    const QStringList runs = runFolders(t.env.file("Data"));
    QCOMPARE(runs.size(), 1);
    QVERIFY(linesOf(t.env.file("Data/" + runs.first() + "/debug.log"))
                .filter(QStringLiteral("COMﾎﾟｰﾄ使用不可ウインドウ発見"))
                .size() == 1);
}

void TstKartolink::secondCopyAndMissingScoringWindow()
{
    Scoring t;
    t.bridgeFiles(analyserOutput(1, "0000000000"), 0);
    {
        platform::ProcessLock running(platform::paths::runtimeFolder() + "/Pk2009.lock");
        QVERIFY(running.tryLock());
        QCOMPARE(runBridge({t.env.file("x.jpg")}), QStringList({"ERROR|既に起動されています"}));
        QVERIFY(runFolders(t.env.file("Data")).isEmpty());
    }
    // Watch count 0 and no scoring window: the bridge ends without starting it.
    t.w.reset();
    QCOMPARE(
        runBridge({t.env.file("x.jpg")}),
        QStringList({"Not Found |Ozrアプリケーション[Vek98トライアル]が見つかりませんでした"}));
}

// An install folder written without its closing separator: the separator is added, the files
// are found and the card goes in.
void TstKartolink::installFolderWithoutSeparator()
{
    Scoring t;
    t.bridgeFiles(analyserOutput(2, "0101010101"), 5, false, "");
    const QStringList boxes = runBridge({t.env.writeFile("scan/card.jpg", "jpeg bytes")});
    QCOMPARE(boxes, QStringList({"メッセージ|記入データを確認した後、保存ボタンを押して下さい。"}));
    QCOMPARE(ui(*t.w).txtRider[1]->text(), QStringLiteral(" 12"));
    QCOMPARE(t.rowText(2), QStringLiteral("0101010101"));
}

// A history file that cannot be opened is told with the path the bridge tried, and the bridge
// ends.
void TstKartolink::historyFileNotFound()
{
    Scoring t;
    t.bridgeFiles(analyserOutput(2, "0101010101"));
    QVERIFY(QFile::remove(t.env.file("MenuFeTR.ini")));
    const QStringList boxes = runBridge({t.env.writeFile("scan/card.jpg", "jpeg bytes")});
    QCOMPARE(boxes, QStringList({"not found|.iniﾌｧｲﾙが開けませんでした。\\n" +
                                 t.env.file("MenuFeTR.ini")}));
    QVERIFY(runFolders(t.env.file("Data")).isEmpty());
}

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

void TstKartolink::filesInAnotherCase_data()
{
    // A change to Kartolink.ini ("from|to"), and a file or folder of the program folder renamed
    // ("from|to"); either may be empty.
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("renamed");
    QTest::newRow("install_folder in capitals") << "install_folder=%1|install_folder=%2"
                                                << QString();
    QTest::newRow("ini_filename in small letters")
        << "ini_filename=MenuFeTR.ini|ini_filename=menufetr.ini" << QString();
    QTest::newRow("record stored in capitals") << QString() << "MenuFeTR.ini|MENUFETR.INI";
    QTest::newRow("accuracy file in capitals") << QString() << "SeidSet.ini|SEIDSET.INI";
    QTest::newRow("analyser in another case")
        << "application_name=analyser.sh|application_name=Analyser.SH" << QString();
    QTest::newRow("data folder in small letters") << QString() << "Data|data";
    QTest::newRow("everything at once")
        << "install_folder=%1|install_folder=%2" << "SeidSet.ini|seidset.INI";
}

// The bridge finds the scoring program's folder, the current-event record, the accuracy file, its
// analyser and its data folder whatever the case of their names as written or as stored, every
// part of the path: no box but the one asking to save, the card typed in, and the run folder made
// in the data folder there.
void TstKartolink::filesInAnotherCase()
{
    QFETCH(QString, setting);
    QFETCH(QString, renamed);
    Scoring t;
    t.bridgeFiles(analyserOutput(2, "0101010101"));
    // The analyser's output comes from outside the data folder, which may be renamed.
    const QString output = t.env.writeFile("card-output.txt", analyserOutput(2, "0101010101"));
    t.env.writeFile("analyser.sh",
                    "#!/bin/sh\n/bin/cp '" + output.toUtf8() + "' \"$2\"\n");
    // The whole program folder in capitals, every part of it.
    const QString home = t.env.home();
    QVERIFY(home.toUpper() != home);
    if (!setting.isEmpty()) {
        const QStringList change = setting.arg(home, home.toUpper()).split(u'|');
        QByteArray ini = fileBytes(t.env.file("Kartolink.ini"));
        QVERIFY(ini.contains(change[0].toUtf8()));
        ini.replace(change[0].toUtf8(), change[1].toUtf8());
        t.env.writeFile("Kartolink.ini", ini);
    }
    if (!renamed.isEmpty()) {
        const QStringList names = renamed.split(u'|');
        QVERIFY(QDir(home).rename(names[0], names[1]));
    }
    const QString image = t.env.writeFile("scan/card.jpg", "jpeg bytes");

    const QStringList boxes = runBridge({image});
    QCOMPARE(boxes, QStringList({"メッセージ|記入データを確認した後、保存ボタンを押して下さい。"}));
    QCOMPARE(ui(*t.w).txtRider[1]->text(), QStringLiteral(" 12"));
    QCOMPARE(t.rowText(2), QStringLiteral("0101010101"));
    const QString data = renamed == "Data|data" ? t.env.file("data") : t.env.file("Data");
    const QStringList runs = runFolders(data);
    QCOMPARE(runs.size(), 1);
    QCOMPARE(linesOf(data + "/" + runs.first() + "/result.txt"),
             QStringList({"クラス　[1]", "ラップ　[2]", "ゼッケン　[12]", "スコア　[0101010101]"}));
    // No folder made beside the one there.
    QCOMPARE(QDir(home).entryList({"data"}, QDir::Dirs).size(), 1);
}

// In test mode the data folder and its test.txt are found whatever the case of their names.
void TstKartolink::testModeFilesInAnotherCase()
{
    Scoring t;
    t.bridgeFiles(analyserOutput(3, "3333333333"), 5, true);
    QVERIFY(QDir(t.env.home()).rename("Data", "DATA"));
    QVERIFY(QDir(t.env.file("DATA")).rename("test.txt", "Test.TXT"));
    BridgeLog log;
    Kartolink *w = Kartolink::start(t.env.file("Kartolink"), QStringLiteral("Kartolink"), log);
    QVERIFY(w);
    std::unique_ptr<Kartolink> owner(w);
    QCOMPARE(w->settings().dataFolder, t.env.file("DATA"));
    QString shownText;
    QTimer closer;
    closeTextWindowOnceShown(
        closer, [&](TestTextWindow *text) { shownText = text->txtText->toPlainText(); });
    QTest::mouseClick(w->cmdGo, Qt::LeftButton);
    QVERIFY(!closer.isActive());
    QVERIFY2(shownText.startsWith(QStringLiteral("1\nOK\n001000\n000010\n")),
             qPrintable(shownText));
    QCOMPARE(t.rowText(3), QStringLiteral("3333333333"));
    QVERIFY(w->settings().runFolder.startsWith(t.env.file("DATA/")));
    QCOMPARE(QDir(t.env.home()).entryList({"data"}, QDir::Dirs), QStringList({"DATA"}));
}

QTEST_MAIN(TstKartolink)
#include "tst_kartolink.moc"
