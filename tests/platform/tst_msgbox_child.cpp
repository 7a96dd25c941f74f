// How a program started by a test answers its message boxes: at once with the default button
// (written to standard error), or, for the titles the test names, shown for real and modal, and
// answered after the given time with the chosen button.
#include "platform/MsgBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <cstring>

namespace {

// The program the test starts: shows one box (title, then OK/Cancel) over a main window and
// prints the answer, how long the box took and whether the window was kept from input meanwhile.
int runChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget main;
    main.show();
    bool blocked = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget())
            blocked = true;
    });
    probe.start(20);
    QElapsedTimer t;
    t.start();
    const platform::MsgResult r =
        platform::msgBox(QStringLiteral("登録しますか"), platform::MsgButtons::OkCancel,
                         platform::MsgIcon::Question, QString::fromLocal8Bit(argv[2]), 1, &main);
    std::printf("result=%d ms=%lld blocked=%d\n", int(r), static_cast<long long>(t.elapsed()),
                blocked ? 1 : 0);
    return 0;
}

} // namespace

class TestMsgBoxChild : public QObject
{
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
};

void TestMsgBoxChild::answers_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("later");
    QTest::newRow("named: Cancel after 800 ms") << QStringLiteral("PK98 登録確認") << 2 << true;
    QTest::newRow("named: OK after 800 ms") << QStringLiteral("確認 OK") << 1 << true;
    QTest::newRow("not named: default at once") << QStringLiteral("その他") << 1 << false;
}

void TestMsgBoxChild::answers()
{
    QFETCH(QString, title);
    QFETCH(int, result);
    QFETCH(bool, later);
    QProcess child;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("TRIAL_MSGBOX_STDERR", "1");
    e.insert("TRIAL_MSGBOX_ANSWER", QStringLiteral("PK98 登録確認|800|cancel\n確認 OK|800|OK\n"
                                                   "bad line\n"));
    child.setProcessEnvironment(e);
    child.start(QCoreApplication::applicationFilePath(), {"--child", title});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitCode(), 0);
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QRegularExpressionMatch m =
        QRegularExpression("result=(\\d+) ms=(\\d+) blocked=(\\d)").match(out);
    QVERIFY2(m.hasMatch(), qPrintable(out));
    QCOMPARE(m.captured(1).toInt(), result);
    // The box is written to standard error when it shows, whichever way it is answered.
    QVERIFY(
        QString::fromUtf8(child.readAllStandardError())
            .contains("MSGBOX title=" + title + " buttons=1 icon=2 default=1 text=登録しますか"));
    if (later) {
        QVERIFY2(m.captured(2).toInt() >= 800, qPrintable(out));
        QCOMPARE(m.captured(3), QStringLiteral("1")); // modal, as the operator's box is
    } else {
        QCOMPARE(m.captured(3), QStringLiteral("0"));
    }
}

int main(int argc, char **argv)
{
    if (argc > 2 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    QApplication app(argc, argv);
    TestMsgBoxChild test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_msgbox_child.moc"
