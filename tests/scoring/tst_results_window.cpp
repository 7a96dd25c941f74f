// The result outputs as commands of the scoring main window: the menu entries and toolbar
// buttons reach them, the save dialog offers the result path of the opened meeting, and the
// class buttons, the window and the files are as expected afterwards.
#include "EventFileBuilder.h"
#include "LoadedMeeting.h"
#include "MainWindowFixture.h"
#include "MainWindowUi.h"
#include "TestSupport.h"

#include "scoring/results/ResultOutputCommands.h"
#include "scoring/results/fomWebCsv.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace scoring;
using scoringtest::ui;

namespace {

// Answers the next file dialog with a file name (typed without extension or with one).
void answerFileDialog(const QString &name, QString *offered = nullptr)
{
    QTimer::singleShot(0, [name, offered] {
        auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        if (offered) {
            // The name as the dialog's name box shows it.
            const auto *box = dlg->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            *offered = dlg->directory().absoluteFilePath(box ? box->text() : QString());
        }
        dlg->selectFile(name);
        QMetaObject::invokeMethod(dlg, "accept", Qt::QueuedConnection);
    });
}

// The main window started with the meeting named on the command line.
struct StartedMeeting
{
    StartedMeeting()
    {
        path = mainwindowfixture::writeMastersAndFinishedMeeting(t.env);
        started = t.start(path);
    }
    mainwindowfixture::MainWindowTest t;
    QString path;
    bool started = false;
};

// The result file written through the toolbar under a name typed without extension, with the
// event file's name offered first: a tab-separated text file in the meeting's folder.
void writeTextResult(mainwindowfixture::MainWindowTest &t, const QString &name)
{
    fomTrComMain &w = t.window();
    t.boxes.clear();
    QString offered;
    answerFileDialog(name, &offered);
    ui(w).Toolbar1_ButtonClick(QStringLiteral("Xea"));
    QCOMPARE(offered, t.env.file("VekData/Meet"));
    const QString written = t.env.file("VekData/" + name + ".txt");
    QCOMPARE(QString::fromStdString(ui(w).form.ResultFilePath), written);
    QVERIFY(loadedmeeting::fileBytes(written).startsWith(
        testsupport::cp932("Meet\r\nRESULT／IA\t\t\t\t\t3ｾｸｼｮﾝ2ﾗｯﾌﾟ\r\n")));
    QCOMPARE(t.boxes.count(), 1);
    QCOMPARE(t.boxes.last().title, QStringLiteral("PK98 作成完了"));
    QVERIFY(ui(w).cmdClass[1]->isEnabled());
}

results::ResultOutputCommands *outputs(fomTrComMain &w)
{
    return w.findChild<results::ResultOutputCommands *>();
}

} // namespace

class TestResultWindow : public QObject
{
    Q_OBJECT
private slots:
    void resultFileThroughTheToolbar();
    void fileOpenedFromTheCommandLineOffersTheEventName();
    void transferThroughTheMenu();
    void webCsvThroughTheMenu();
};

void TestResultWindow::resultFileThroughTheToolbar()
{
    mainwindowfixture::MainWindowTest t;
    const QString path = mainwindowfixture::writeMastersAndFinishedMeeting(t.env);
    QVERIFY(t.start());
    fomTrComMain &w = t.window();
    w.show();
    answerFileDialog(path);
    ui(w).FileOpen->trigger();
    QCOMPARE(QString::fromStdString(ui(w).form.ResultFilePath), t.env.file("VekData/Meet.txt"));

    writeTextResult(t, QStringLiteral("結果"));
    QVERIFY(!ui(w).cmdClass[2]->isEnabled());

    // The next time the dialog offers the chosen name with its type.
    QString offered;
    answerFileDialog(QStringLiteral("結果2.csv"), &offered);
    ui(w).Toolbar1_ButtonClick(QStringLiteral("Xea"));
    QCOMPARE(QFileInfo(offered).fileName(), QStringLiteral("結果"));
    QVERIFY(loadedmeeting::fileBytes(t.env.file("VekData/結果2.csv"))
                .startsWith(testsupport::cp932("Meet\r\nRESULT／IA,,,,,3ｾｸｼｮﾝ2ﾗｯﾌﾟ\r\n")));
}

void TestResultWindow::fileOpenedFromTheCommandLineOffersTheEventName()
{
    StartedMeeting m;
    QVERIFY(m.started);
    mainwindowfixture::MainWindowTest &t = m.t;
    fomTrComMain &w = t.window();
    QVERIFY(ui(w).form.ResultFilePath.empty());
    writeTextResult(t, QStringLiteral("途中"));
}

void TestResultWindow::transferThroughTheMenu()
{
    StartedMeeting m;
    QVERIFY(m.started);
    mainwindowfixture::MainWindowTest &t = m.t;
    fomTrComMain &w = t.window();
    QDir().mkpath(t.env.file("Base"));
    QDir().mkpath(t.env.file("transfer"));
    results::WorkbookHooks &wb = outputs(w)->commandHooks().workbook;
    wb.transferFolder = t.env.file("transfer");
    QStringList opened;
    bool disabledWhileBuilt = false;
    wb.openWorkbook = [&](const QString &file) {
        opened << file;
        disabledWhileBuilt = !w.isEnabled();
        return true;
    };
    ui(w).SendExl->trigger();
    QCOMPARE(opened, QStringList{t.env.file("transfer/Meet.xlsx")});
    QVERIFY(disabledWhileBuilt);
    QVERIFY(w.isEnabled());
    QVERIFY(ui(w).cmdClass[1]->isEnabled());
    QVERIFY(loadedmeeting::fileBytes(opened.value(0)).startsWith("PK"));
}

void TestResultWindow::webCsvThroughTheMenu()
{
    StartedMeeting m;
    QVERIFY(m.started);
    mainwindowfixture::MainWindowTest &t = m.t;
    fomTrComMain &w = t.window();
    QStringList items;
    QString title;
    outputs(w)->prepareWebCsv = [&](results::fomWebCsv &win) {
        win.chooseFile = [&](const QString &, const QString &name, const QString &) {
            return t.env.file(name);
        };
        QTimer::singleShot(0, [&win, &items, &title] {
            title = win.windowTitle();
            for (int i = 0; i < win.lstClass->count(); ++i)
                items << win.lstClass->item(i)->text();
            QTest::mouseClick(win.Command1[5], Qt::LeftButton);
            QTest::mouseClick(win.Command1[0], Qt::LeftButton);
        });
    };
    ui(w).ResultCsv->trigger();
    QCOMPARE(title, QStringLiteral("成績結果CSV出力"));
    QCOMPARE(items, QStringList{"IA"});
    QCOMPARE(loadedmeeting::fileBytes(t.env.file("Meet_IA_RESULT.csv")),
             testsupport::cp932("1,5,A1,山田,\r\n2,8,A2,佐藤,\r\n"));
    ui(w).EntCsv->trigger();
    QCOMPARE(title, QStringLiteral("エントリーCSV出力"));
    QCOMPARE(loadedmeeting::fileBytes(t.env.file("Meet_IA_ENTRY.csv")),
             testsupport::cp932("A1,山田,5,,,,,,\r\nA2,佐藤,8,,,,,,\r\n"));
}

QTEST_MAIN(TestResultWindow)
#include "tst_results_window.moc"
