// The open and save dialogs of the scoring main window, driven as the operator drives them: a
// name in a folder that does not exist is refused and never remembered, a dialog started in /proc
// lists it without waiting on a file there, and neither a FIFO nor a file of /proc is read as an
// event file, whether chosen or taken from the history.
#include "EventFileBuilder.h"
#include "FileDialogDriver.h"
#include "MainWindowFixture.h"
#include "MainWindowUi.h"
#include "TestSupport.h"

#include "common/mdlTryal.h"
#include "common/widgets/mdlResibu.h"
#include "scoring/results/ResultOutputCommands.h"
#include "scoring/results/fomWebCsv.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

using namespace scoring;
using scoringtest::ui;

namespace {

// The steps for the next dialog: each types its text ("=path": picks path), the dialog's folder
// and whether the dialog stayed open are noted.
struct DialogDriver
{
    void next(const QStringList &texts)
    {
        testsupport::onFileDialog([this, texts](QFileDialog *dlg) {
            folders << dlg->directory().absolutePath();
            for (const QString &text : texts) {
                if (text.startsWith(QLatin1Char('='))) { // chosen in the list
                    dlg->selectFile(text.mid(1));
                    QMetaObject::invokeMethod(dlg, "accept", Qt::DirectConnection);
                    notes << (dlg->isVisible() ? "stays" : "closed");
                    continue;
                }
                notes << (testsupport::typeIntoFileDialog(dlg, text) ? "stays" : "closed");
            }
        });
    }
    QStringList folders;
    QStringList notes;
};

QString csvFolder()
{
    return QString::fromStdString(common::mdlResibu::GetIniString(
        "OtherSet", "CsvOutPath", common::mdlTryal::settingsFilePath().toStdString()));
}

} // namespace

class TestScoringDialogs : public QObject
{
    Q_OBJECT
private slots:
    void resultDialogRefusesMissingFolderAndListsProc();
    void webCsvRefusesMissingFolder();
    void fifoAndProcAreNoEventFiles();
};

void TestScoringDialogs::resultDialogRefusesMissingFolderAndListsProc()
{
    mainwindowfixture::MainWindowTest t;
    const QString path = mainwindowfixture::writeMastersAndFinishedMeeting(t.env);
    QVERIFY(t.start());
    fomTrComMain &w = t.window();
    w.show();
    DialogDriver d;
    d.next({"=" + path});
    ui(w).FileOpen->trigger();
    QCOMPARE(QString::fromStdString(ui(w).mdl.CurrentEventPath), path);

    // A result file in /proc cannot be written; the path is kept for the next dialog.
    t.boxes.clear();
    d.next({QStringLiteral("/proc/x.csv")});
    ui(w).Toolbar1_ButtonClick(QStringLiteral("Xea"));
    QCOMPARE(QString::fromStdString(ui(w).form.ResultFilePath), QStringLiteral("/proc/x.csv"));
    QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/x.csv")));

    // The next dialog starts in /proc and lists it; a name in a missing folder is refused and the
    // dialog stays until Escape.
    t.boxes.clear();
    const QString missing = t.env.file("gone/x.csv");
    d.next({missing, QString()});
    ui(w).Toolbar1_ButtonClick(QStringLiteral("Xea"));
    QCOMPARE(d.folders.last(), QStringLiteral("/proc"));
    QCOMPARE(d.notes.mid(d.notes.size() - 2), QStringList({"stays", "closed"}));
    QCOMPARE(t.boxes.count(), 1);
    QVERIFY(t.boxes.last().text.startsWith(t.env.file("gone") + QStringLiteral("\r")));
    QCOMPARE(QString::fromStdString(ui(w).form.ResultFilePath), QStringLiteral("/proc/x.csv"));
    QVERIFY(!QFileInfo::exists(t.env.file("gone")));

    // Ctrl+O opens the open dialog at once.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w, testsupport::kWaitMs));
    d.next({"=" + path});
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(d.notes.last(), QStringLiteral("closed"));
    QCOMPARE(d.folders.last(), t.env.file("VekData"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Meet"));
}

void TestScoringDialogs::webCsvRefusesMissingFolder()
{
    mainwindowfixture::MainWindowTest t;
    const QString path = mainwindowfixture::writeMastersAndFinishedMeeting(t.env);
    QVERIFY(t.start(path));
    fomTrComMain &w = t.window();
    w.show();
    QDir().mkpath(t.env.file("csv"));
    common::mdlTryal::PutIniString("OtherSet", "CsvOutPath", t.env.file("csv"));
    DialogDriver d;
    auto *outputs = w.findChild<results::ResultOutputCommands *>();
    QVERIFY(outputs);
    outputs->prepareWebCsv = [&](results::fomWebCsv &win) {
        QTimer::singleShot(0, [&win, &d, &t] {
            QTest::mouseClick(win.Command1[5], Qt::LeftButton);
            d.next({t.env.file("nowhere/Meet_IA_ENTRY.csv"), QString()});
            QTest::mouseClick(win.Command1[0], Qt::LeftButton);
        });
    };
    t.boxes.clear();
    ui(w).EntCsv->trigger();
    QCOMPARE(d.folders, QStringList{t.env.file("csv")});
    QCOMPARE(d.notes, QStringList({"stays", "closed"}));
    QCOMPARE(t.boxes.count(), 1);
    QVERIFY(t.boxes.last().text.startsWith(t.env.file("nowhere") + QStringLiteral("\r")));
    QCOMPARE(csvFolder(), t.env.file("csv"));
    QVERIFY(!QFileInfo::exists(t.env.file("nowhere")));
}

void TestScoringDialogs::fifoAndProcAreNoEventFiles()
{
    mainwindowfixture::MainWindowTest t;
    const QString path = mainwindowfixture::writeMastersAndFinishedMeeting(t.env);
    const QString fifo = t.env.file("VekData/Pipe.vek");
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    // The history names the FIFO and a file of /proc.
    t.env.writeFile("MenuTR.txt", testsupport::cp932("\"" + fifo + "\"\r\n\"/proc/kmsg\"\r\n"));
    QVERIFY(t.start(path));
    fomTrComMain &w = t.window();
    w.show();
    QCOMPARE(ui(w).MenuFiles().size(), 2);
    for (int i : {0, 1}) {
        t.boxes.clear();
        ui(w).MenuFiles()[i]->trigger();
        QCOMPARE(t.boxes.count(), 1);
        QCOMPARE(t.boxes.last().icon, platform::MsgIcon::Critical);
    }
    // Chosen in the open dialog, neither is taken.
    for (const QString &refused : {fifo, QStringLiteral("/proc/kmsg")}) {
        t.boxes.clear();
        const std::string before = ui(w).mdl.CurrentEventPath;
        DialogDriver d;
        d.next({"=" + refused, QString()});
        ui(w).FileOpen->trigger();
        QCOMPARE(d.notes, QStringList({"stays", "closed"}));
        QCOMPARE(t.boxes.count(), 1);
        QVERIFY(t.boxes.last().text.startsWith(refused + QStringLiteral("\r")));
        QCOMPARE(ui(w).mdl.CurrentEventPath, before);
    }
}

QTEST_MAIN(TestScoringDialogs)
#include "tst_scoring_dialogs.moc"
