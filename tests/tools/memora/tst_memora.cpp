// The club master editor on a club master file: the clubs listed, a name edited, a club added in
// the new-record row, sorting, reloading, deleting with the current row moving on, the record
// position, the size limit, a master that is refused as it is, and a second start that brings the
// first window to the front.
#include "FileFailures.h"
#include "FitCheck.h"
#include "TestSupport.h"

#include "common/ClubMaster.h"
#include "platform/messaging.h"
#include "tools/memora/ClubTableModel.h"
#include "tools/memora/fomClabMstr.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <functional>

using memora::fomClabMstr;

namespace {

QStringList clubsIn(const testsupport::TestEnv &env)
{
    common::ClubMaster m(common::ClubMaster::pathIn(env.home()));
    return m.names(common::ClubMaster::Match::All).value_or(QStringList());
}

void writeClubs(const testsupport::TestEnv &env, const QStringList &names)
{
    common::ClubMaster m(env.home() + QStringLiteral("/MST/Clbmst.mdb"));
    if (!m.open(true))
        qWarning("club master not made");
    for (const QString &n : names)
        m.add(n);
}

QStringList shownNames(const fomClabMstr &w)
{
    QStringList out;
    for (int r = 0; r < w.model()->clubCount(); ++r)
        out << w.model()->index(r, 0).data().toString();
    return out;
}

// Types a name into the current cell of the grid and ends the edit with Enter.
void typeIntoCell(QTableView *grid, const QString &text)
{
    QTest::keyClick(grid, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    testsupport::typeText(editor, text);
    QPointer<QLineEdit> open(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    // The grid stores the text and closes the editor once the key has been handled.
    QTRY_VERIFY_WITH_TIMEOUT(open.isNull(), testsupport::kWaitMs);
}

// Watches the real message boxes: each one's text and, as it comes up, what editing() says;
// presses its first button once it has the keys.
class BoxWatch : public QObject
{
public:
    explicit BoxWatch(std::function<bool()> editing) : editing_(std::move(editing))
    {
        qApp->installEventFilter(this);
        connect(&answer_, &QTimer::timeout, this, [] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box && box->isVisible() && box->isActiveWindow() && !box->buttons().isEmpty())
                QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
        });
        answer_.start(10);
    }
    QStringList texts;
    QList<bool> editorOpen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *box = qobject_cast<QMessageBox *>(watched)) {
                texts << box->text();
                editorOpen << editing_();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool()> editing_;
    QTimer answer_;
};

} // namespace

class TestMemora : public QObject
{
    Q_OBJECT
private slots:
    void editsSortsAndDeletes();
    void unwritableNameRefused();
    void refusedRenameShownAfterTheCommit_data();
    void refusedRenameShownAfterTheCommit();
    void deletingWithoutCurrentClub();
    void missingMasterIsReported();
    void refusedMasterStaysAsItWas_data();
    void refusedMasterStaysAsItWas();
    void secondStartBringsTheFirstToTheFront();
    void readOnlyMasterRefused_data();
    void readOnlyMasterRefused();
};

void TestMemora::editsSortsAndDeletes()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    writeClubs(env, {"ベータ", "アルファ", "ガンマ"});
    fomClabMstr w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w, testsupport::kWaitMs));
    w.Form_Load();
    QCOMPARE(w.windowTitle(), QStringLiteral("クラブマスターメンテ"));
    QCOMPARE(w.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("クラブ名"));
    QCOMPARE(w.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("ID"));
    QCOMPARE(shownNames(w), (QStringList{"ベータ", "アルファ", "ガンマ"}));
    QCOMPARE(w.Data1->text(), QStringLiteral("ﾚｺｰﾄﾞ : 1"));
    testsupport::saveGrab(&w, testsupport::onThisScreen(QStringLiteral("memora")));
    // The clubs' names keep what the input method gives.
    testsupport::FitOptions fit;
    fit.roads.keepsWide = {QStringLiteral("DBGrid1")};
    TRIAL_VERIFY_FITS(&w, fit);

    // Enter moves down; from the last club to the new-record row.
    w.DBGrid1->setFocus();
    QTest::keyClick(w.DBGrid1, Qt::Key_Return);
    QCOMPARE(w.Data1->text(), QStringLiteral("ﾚｺｰﾄﾞ : 2"));
    QTest::keyClick(w.DBGrid1, Qt::Key_Return);
    QTest::keyClick(w.DBGrid1, Qt::Key_Return);
    QCOMPARE(w.Data1->text(), QStringLiteral("　新規入力"));
    // A name typed into the new-record row adds a club.
    typeIntoCell(w.DBGrid1, QStringLiteral("デルタ"));
    QCOMPARE(clubsIn(env), (QStringList{"アルファ", "ガンマ", "デルタ", "ベータ"}));
    QCOMPARE(w.model()->clubCount(), 4);
    // An edited name is stored.
    w.DBGrid1->setCurrentIndex(w.model()->index(0, 0));
    typeIntoCell(w.DBGrid1, QStringLiteral("ベータ改"));
    QCOMPARE(clubsIn(env), (QStringList{"アルファ", "ガンマ", "デルタ", "ベータ改"}));

    // "ソート" orders by name, "再表示" and Ctrl+R go back to the stored order.
    QTest::mouseClick(w.Command2, Qt::LeftButton);
    QCOMPARE(shownNames(w), (QStringList{"アルファ", "ガンマ", "デルタ", "ベータ改"}));
    QTest::mouseClick(w.Command3, Qt::LeftButton);
    QCOMPARE(shownNames(w), (QStringList{"ベータ改", "アルファ", "ガンマ", "デルタ"}));
    QTest::mouseClick(w.Command2, Qt::LeftButton);
    QTest::keyClick(w.DBGrid1, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(shownNames(w), (QStringList{"ベータ改", "アルファ", "ガンマ", "デルタ"}));

    // "行削除" in the middle makes the next club current; on the last, the new last one.
    w.DBGrid1->setCurrentIndex(w.model()->index(1, 0));
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    QCOMPARE(shownNames(w), (QStringList{"ベータ改", "ガンマ", "デルタ"}));
    QCOMPARE(w.DBGrid1->currentIndex().row(), 1);
    QCOMPARE(w.Data1->text(), QStringLiteral("ﾚｺｰﾄﾞ : 2"));
    w.DBGrid1->setCurrentIndex(w.model()->index(2, 0));
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    QCOMPARE(shownNames(w), (QStringList{"ベータ改", "ガンマ"}));
    QCOMPARE(w.DBGrid1->currentIndex().row(), 1);
    QCOMPARE(clubsIn(env), (QStringList{"ガンマ", "ベータ改"}));
    QCOMPARE(boxes.count(), 0);

    // The window cannot grow beyond 6300 × 5300 twips.
    w.resize(2000, 2000);
    QCOMPARE(w.size(), QSize(420, 353));
    QTest::mouseClick(w.Command4, Qt::LeftButton);
    QVERIFY(!w.isVisible());
}

// A name code page 932 cannot hold (pasted into the cell) is refused, edited or new: a box names
// the character, the master file keeps every byte and the grid shows what a fresh open shows.
void TestMemora::unwritableNameRefused()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    writeClubs(env, {"ベータ", "アルファ"});
    const QString file = env.home() + QStringLiteral("/MST/Clbmst.mdb");
    auto bytes = [&file] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    fomClabMstr w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w, testsupport::kWaitMs));
    w.Form_Load();
    const QString yoshi = QString::fromUcs4(U"\U00020BB7");
    for (const int row : {0, 2}) { // a club, then the new-record row
        w.DBGrid1->setFocus();
        w.DBGrid1->setCurrentIndex(w.model()->index(row, 0));
        QTest::keyClick(w.DBGrid1, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->setText(QStringLiteral("髙橋モータース") + yoshi);
        QPointer<QLineEdit> open(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(open.isNull(), testsupport::kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(boxes.count(), 1, testsupport::kWaitMs);
        QVERIFY(boxes.last().text.contains(QStringLiteral("「クラブ名」の「") + yoshi +
                                           QStringLiteral("」(U+20BB7)")));
        boxes.clear();
        QCOMPARE(bytes(), before);
        QCOMPARE(shownNames(w), (QStringList{"ベータ", "アルファ"}));
        QCOMPARE(w.model()->rowCount(), 3);
    }
}

void TestMemora::refusedRenameShownAfterTheCommit_data()
{
    QTest::addColumn<QString>("road"); // how the edit is committed
    QTest::newRow("Enter") << QStringLiteral("enter");
    QTest::newRow("Tab") << QStringLiteral("tab");
    QTest::newRow("click on another club") << QStringLiteral("click");
}

// A rename refused (a character code page 932 cannot hold) and committed by Enter, Tab or a click
// elsewhere: the real box, modal with its own event loop, shows once the grid has closed the
// editor, and the window goes on with the old name shown and stored; a rename after it is stored.
void TestMemora::refusedRenameShownAfterTheCommit()
{
    QFETCH(QString, road);
    testsupport::TestEnv env;
    platform::setMsgBoxResponder({}); // the real boxes
    writeClubs(env, {"ベータ", "アルファ"});
    const QByteArray before = env.readFile(QStringLiteral("MST/Clbmst.mdb"));
    fomClabMstr w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w, testsupport::kWaitMs));
    w.Form_Load();

    // Each box remembers, as it comes up, whether the grid's editor was still open; it is
    // answered as the operator does, with its OK button once it has the keys.
    QPointer<QLineEdit> open;
    BoxWatch boxes([&w] {
        for (const QLineEdit *e : w.DBGrid1->findChildren<QLineEdit *>()) {
            if (e->isVisible())
                return true;
        }
        return false;
    });
    const QStringList &texts = boxes.texts;
    const QList<bool> &editorOpen = boxes.editorOpen;

    const QString yoshi = QString::fromUcs4(U"\U00020BB7");
    w.DBGrid1->setFocus();
    w.DBGrid1->setCurrentIndex(w.model()->index(0, 0));
    QTest::keyClick(w.DBGrid1, Qt::Key_F2);
    open = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(open);
    open->selectAll();
    testsupport::typeText(open, QStringLiteral("髙橋モータース"));
    open->insert(yoshi); // pasted: typing cannot give it
    if (road == "enter") {
        QTest::keyClick(open, Qt::Key_Return);
    } else if (road == "tab") {
        QTest::keyClick(open, Qt::Key_Tab);
    } else {
        const QRect other = w.DBGrid1->visualRect(w.model()->index(1, 0));
        QTest::mouseClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, other.center());
    }
    QTRY_COMPARE_WITH_TIMEOUT(texts.size(), 1, testsupport::kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), testsupport::kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(open.isNull(), testsupport::kWaitMs);
    QCOMPARE(editorOpen, QList<bool>{false});
    QVERIFY(texts.first().contains(QStringLiteral("「クラブ名」の「") + yoshi +
                                   QStringLiteral("」(U+20BB7)")));
    QVERIFY(w.isVisible());
    QCOMPARE(shownNames(w), (QStringList{"ベータ", "アルファ"}));
    QCOMPARE(w.DBGrid1->model()->index(0, 0).data().toString(), QStringLiteral("ベータ"));
    QCOMPARE(env.readFile(QStringLiteral("MST/Clbmst.mdb")), before);
    QCOMPARE(clubsIn(env), (QStringList{"アルファ", "ベータ"}));

    // The window goes on: the next rename is stored, with no box.
    QVERIFY(QTest::qWaitForWindowActive(&w, testsupport::kWaitMs));
    w.DBGrid1->setFocus();
    w.DBGrid1->setCurrentIndex(w.model()->index(0, 0));
    typeIntoCell(w.DBGrid1, QStringLiteral("ベータ改"));
    QCOMPARE(clubsIn(env), (QStringList{"アルファ", "ベータ改"}));
    QCOMPARE(texts.size(), 1);
}

void TestMemora::deletingWithoutCurrentClub()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    writeClubs(env, {"一"});
    fomClabMstr w;
    w.show();
    w.Form_Load();
    w.DBGrid1->setCurrentIndex(w.model()->index(1, 0)); // the new-record row
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, QStringLiteral("カレント レコードがありません。"));
    QCOMPARE(boxes.last().title, QStringLiteral("クラブマスターメンテ"));
    QCOMPARE(clubsIn(env), QStringList{"一"});
    QCOMPARE(w.Data1->text(), QStringLiteral("　新規入力"));
}

void TestMemora::missingMasterIsReported()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    fomClabMstr w;
    w.show();
    w.Form_Load();
    QCOMPARE(boxes.count(), 1);
    QVERIFY(boxes.last().text.startsWith(QStringLiteral("クラブマスターを開けません。")));
    QCOMPARE(w.model()->clubCount(), 0);
    QVERIFY(!QFileInfo::exists(env.file(QStringLiteral("MST/Clbmst.mdb")))); // not created
    // Once the master is there, a reload lists its clubs.
    writeClubs(env, {"一", "二"});
    boxes.clear();
    QTest::mouseClick(w.Command3, Qt::LeftButton);
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(shownNames(w), (QStringList{"一", "二"}));

    // A master that is no database: the box gives the reason in words, the file stays as it was.
    const QByteArray text(4096, 'x');
    const QString path = env.writeFile(QStringLiteral("MST/Clbmst.mdb"), text);
    boxes.clear();
    fomClabMstr again;
    again.show();
    again.Form_Load();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, QStringLiteral("クラブマスターを開けません。\r") + path +
                                    QStringLiteral("\rデータベースのファイルではありません"));
    QCOMPARE(again.model()->clubCount(), 0);
    QCOMPARE(env.readFile(QStringLiteral("MST/Clbmst.mdb")), text);
}

void TestMemora::refusedMasterStaysAsItWas_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("0 bytes") << 0 << QStringLiteral("ファイルが空です (0 バイト)");
    QTest::newRow("a folder") << 1 << QStringLiteral("同じ名前のフォルダがあります");
    QTest::newRow("a database without the table")
        << 2 << QStringLiteral("クラブマスターの表 ｸﾗﾌﾞﾏｽﾀｰ がありません");
}

// A club master that is empty, a folder, or a database without the club table: the tool makes
// nothing of it. The box names the file and the reason, no club is listed, and the file is as it
// was, byte for byte, also after the window is gone.
void TestMemora::refusedMasterStaysAsItWas()
{
    QFETCH(int, kind);
    QFETCH(QString, reason);
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    const QString path = env.file(QStringLiteral("MST/Clbmst.mdb"));
    if (kind == 0) {
        env.writeFile(QStringLiteral("MST/Clbmst.mdb"), QByteArray());
    } else if (kind == 1) {
        QVERIFY(QDir().mkpath(path));
    } else {
        QVERIFY(QDir().mkpath(env.file(QStringLiteral("MST"))));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "other");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE Clubs (ID INTEGER, ClabName TEXT)")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO Clubs VALUES (1, 'x')")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    }
    const QByteArray before = kind == 1 ? QByteArray() : env.readFile("MST/Clbmst.mdb");
    {
        fomClabMstr w;
        w.show();
        w.Form_Load();
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text,
                 QStringLiteral("クラブマスターを開けません。\r") + path + u'\r' + reason);
        QCOMPARE(w.model()->clubCount(), 0);
        // Reloading says why again and makes nothing either.
        boxes.clear();
        QTest::mouseClick(w.Command3, Qt::LeftButton);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text,
                 QStringLiteral("クラブマスターを開けません。\r") + path + u'\r' + reason);
        QCOMPARE(w.model()->clubCount(), 0);
    }
    if (kind == 1) {
        QVERIFY(QFileInfo(path).isDir());
        QVERIFY(QDir(path).isEmpty());
    } else {
        QVERIFY(QFileInfo(path).isFile());
        QCOMPARE(env.readFile("MST/Clbmst.mdb"), before);
    }
    QCOMPARE(testsupport::entriesIn(env.file(QStringLiteral("MST"))), QStringList{"Clbmst.mdb"});
}

void TestMemora::secondStartBringsTheFirstToTheFront()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    writeClubs(env, {"一"});
    // This process holds the single-copy lock and shows the window, as a first start does.
    QLockFile lock(env.runtime() + QStringLiteral("/Memora.lock"));
    QVERIFY(lock.tryLock(0));
    fomClabMstr w;
    w.show();
    w.Form_Load();
    int calls = 0;
    connect(&w, &fomClabMstr::broughtToFront, this, [&calls] { ++calls; });
    QProcess second;
    second.setProgram(qEnvironmentVariable("TRIAL_BIN_DIR") + QStringLiteral("/Memora"));
    second.start();
    QVERIFY(second.waitForStarted(60000));
    const auto stop = qScopeGuard([&second] {
        if (second.state() != QProcess::NotRunning) {
            second.kill();
            second.waitForFinished(10000);
        }
    });
    // The second copy waits a while for this window's answer and ends anyway when it does not
    // come; on a busy machine its end can then be seen here before its request is read. Each is
    // waited for by itself.
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 60000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(calls, 1);
    QCOMPARE(platform::messaging::FindWindow("fomClabMstr", "クラブマスターメンテ") != 0, true);
}

void TestMemora::readOnlyMasterRefused_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("a club renamed") << QStringLiteral("rename");
    QTest::newRow("a club added") << QStringLiteral("add");
    QTest::newRow("a club deleted") << QStringLiteral("delete");
}

// A master whose owner may not write it (mode 444) is refused with the database's own words,
// whoever runs the tool (the administrator too, who may write any file): each change is told,
// the file keeps every byte and the grid shows what a fresh open shows.
void TestMemora::readOnlyMasterRefused()
{
    QFETCH(QString, change);
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    writeClubs(env, {"ベータ", "アルファ"});
    const QString path = env.file(QStringLiteral("MST/Clbmst.mdb"));
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                            QFileDevice::ReadOther));
    const QByteArray before = env.readFile(QStringLiteral("MST/Clbmst.mdb"));
    fomClabMstr w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w, testsupport::kWaitMs));
    w.Form_Load();
    QCOMPARE(shownNames(w), (QStringList{"ベータ", "アルファ"}));
    QCOMPARE(boxes.count(), 0);

    w.DBGrid1->setFocus();
    if (change == "rename") {
        w.DBGrid1->setCurrentIndex(w.model()->index(0, 0));
        typeIntoCell(w.DBGrid1, QStringLiteral("ベータ改"));
    } else if (change == "add") {
        w.DBGrid1->setCurrentIndex(w.model()->index(w.model()->clubCount(), 0));
        typeIntoCell(w.DBGrid1, QStringLiteral("デルタ"));
    } else {
        w.DBGrid1->setCurrentIndex(w.model()->index(1, 0));
        QTest::mouseClick(w.Command1, Qt::LeftButton);
    }
    QTRY_COMPARE_WITH_TIMEOUT(boxes.count(), 1, testsupport::kWaitMs);
    QCOMPARE(boxes.last().text, QStringLiteral("データベースは書込みが出来ません"));
    QCOMPARE(boxes.last().title, QStringLiteral("クラブマスターメンテ"));
    QCOMPARE(env.readFile(QStringLiteral("MST/Clbmst.mdb")), before);
    QCOMPARE(shownNames(w), (QStringList{"ベータ", "アルファ"}));
    QCOMPARE(clubsIn(env), (QStringList{"アルファ", "ベータ"}));
    QCOMPARE(testsupport::entriesIn(env.file(QStringLiteral("MST"))), QStringList{"Clbmst.mdb"});
}

QTEST_MAIN(TestMemora)
#include "tst_memora.moc"
