// The start of every program: Qt's standard buttons, file dialogs and calendar read in Japanese.
#include "TestSupport.h"
#include "platform/ProgramStart.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TstProgramStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(platform::loadJapaneseTranslation(*qApp)); }
    void messageBoxButtons();
    void fileDialog();
    void calendarMonths();
    void toolkitSettingsOfItsOwn();
};

void TstProgramStart::messageBoxButtons()
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("PK98"), QStringLiteral("保存しますか"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box, testsupport::kWaitMs));
    QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("はい(&Y)"));
    QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("いいえ(&N)"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("キャンセル"));
}

void TstProgramStart::fileDialog()
{
    // The dialog starts in a folder of its own, never in a last folder remembered elsewhere.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFileDialog dialog(nullptr, QStringLiteral("開く"), folder.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, testsupport::kWaitMs));
    auto *lookIn = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"));
    QVERIFY(lookIn);
    QCOMPARE(lookIn->text(), QStringLiteral("アドレス:"));
    QCOMPARE(dialog.labelText(QFileDialog::Reject), QStringLiteral("キャンセル"));

    // A file name that does not exist: the dialog's own warning, in Japanese.
    QString warning;
    QTimer answer;
    connect(&answer, &QTimer::timeout, &answer, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                warning = box->text();
                box->done(QMessageBox::Ok);
                answer.stop();
            }
    });
    answer.start(0);
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setText(QStringLiteral("/nonexistent/Nothing.vek"));
    QTest::keyClick(name, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!warning.isEmpty(), testsupport::kWaitMs);
    QVERIFY2(warning.contains(QStringLiteral("ファイルが見つかりません")), qPrintable(warning));
}

void TstProgramStart::calendarMonths()
{
    QCalendarWidget calendar;
    QCOMPARE(calendar.locale().monthName(1), QStringLiteral("1月"));
    QCOMPARE(calendar.locale().dayName(7, QLocale::ShortFormat), QStringLiteral("日"));
}

// The toolkit keeps its own settings (the file dialog's history and last folder among them) in
// the home and configuration folders: under ctest they are the test's own, in the build folder,
// never the user's.
void TstProgramStart::toolkitSettingsOfItsOwn()
{
    const QString bin = qEnvironmentVariable("TRIAL_BIN_DIR");
    if (bin.isEmpty())
        QSKIP("not run through ctest");
    const QString own = QDir::cleanPath(bin + QStringLiteral("/../test-homes")) + u'/';
    const QString places[] = {
        QDir::homePath(),
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation),
    };
    for (const QString &place : places)
        QVERIFY2(QDir::cleanPath(place).startsWith(own), qPrintable(place));
}

QTEST_MAIN(TstProgramStart)
#include "tst_program_start.moc"
