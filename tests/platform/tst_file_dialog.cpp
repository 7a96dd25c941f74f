// The suite's open and save dialog as the operator sees and uses it: types told by name only
// (event files as "Vek98ファイル", nothing read, /proc listed without waiting), dates and sizes
// in Japanese in columns that hold them, a save refused in a folder that does not exist and an
// open refused on anything but a plain file.
#include "FileDialogDriver.h"
#include "FitCheck.h"
#include "OffscreenScreen.h"
#include "TestSupport.h"
#include "platform/FileDialog.h"
#include "platform/ProgramStart.h"
#include "platform/safesave.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeView>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The test runs once per screen of the fit check (name@WxH); its pictures carry the size.
QString screenName()
{
    const QSize s = testsupport::testScreenSize();
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

// First bytes of an event file: they happen to look like a PCX image's.
const QByteArray kEventFileStart = QByteArray("\x0a\x05\x01\x08", 4) + QByteArray(508, '\0');
const QByteArray kPngStart = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(56, '\0');

QTreeView *fileList(QFileDialog &dialog)
{
    return dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
}

// The row of the file list that shows name, once the dialog has listed the folder.
QModelIndex rowOf(QFileDialog &dialog, const QString &name)
{
    QTreeView *view = fileList(dialog);
    QAbstractItemModel *model = view->model();
    for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
        const QModelIndex i = model->index(r, 0, view->rootIndex());
        if (i.data().toString() == name)
            return i;
    }
    return {};
}

QString cell(QFileDialog &dialog, const QString &name, int column)
{
    const QModelIndex row = rowOf(dialog, name);
    return row.isValid() ? row.siblingAtColumn(column).data().toString() : QString();
}

void typeName(QFileDialog &dialog, const QString &text)
{
    testsupport::typeIntoFileDialog(&dialog, text);
}

// Shows dialog; the files it hands over go into chosen.
bool showNotingChoice(QFileDialog &dialog, QStringList &chosen)
{
    QObject::connect(&dialog, &QFileDialog::filesSelected, &dialog,
                     [&chosen](const QStringList &f) { chosen = f; });
    dialog.show();
    return QTest::qWaitForWindowExposed(&dialog, testsupport::kWaitMs);
}

} // namespace

class TstFileDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void typesByNameOnly();
    void kernelFolderListedWithoutWaiting();
    void japaneseDatesAndSizesThatFit();
    void saveRefusesMissingFolder();
    void openRefusesWhatIsNoPlainFile();
    void pathsThatCannotBeUsedGiveTheReason();
    void plainFileTest();

private:
    testsupport::TestEnv env_;
};

void TstFileDialog::initTestCase()
{
    // The programs' own start: Japanese whatever the system's locale (the test runs under C).
    platform::prepareProgram(*qApp);
    QCOMPARE(QLocale().language(), QLocale::Japanese);
}

void TstFileDialog::typesByNameOnly()
{
    env_.writeFile("types/Meet.vek", kEventFileStart);
    env_.writeFile("types/OLD.VEK", kEventFileStart);
    env_.writeFile("types/picture.dat", kPngStart);
    env_.writeFile("types/結果.csv", "1,2,3\r\n");
    QVERIFY(::mkfifo(QFile::encodeName(env_.file("types/pipe.csv")).constData(), 0600) == 0);

    platform::FileDialog dialog(nullptr, QStringLiteral("既存のﾌｧｲﾙを開く"), env_.file("types"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, testsupport::kWaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(rowOf(dialog, QStringLiteral("結果.csv")).isValid(),
                             testsupport::kWaitMs);
    const struct
    {
        const char *file;
        QString type;
    } cases[] = {
        {"Meet.vek", QStringLiteral("Vek98ファイル")},
        {"OLD.VEK", QStringLiteral("Vek98ファイル")},
        // Named from the extension by the system's type list, in Japanese.
        {"結果.csv", QStringLiteral("CSV ドキュメント")},
    };
    for (const auto &c : cases) {
        QTRY_COMPARE_WITH_TIMEOUT(cell(dialog, QString::fromUtf8(c.file), 2), c.type,
                                  testsupport::kWaitMs);
        QCOMPARE(platform::FileDialog::typeName(QFileInfo(env_.file("types/") + c.file)), c.type);
    }
    // Content never decides: a PNG's bytes under another name are no image.
    QTRY_VERIFY_WITH_TIMEOUT(!cell(dialog, QStringLiteral("picture.dat"), 2).isEmpty(),
                             testsupport::kWaitMs);
    QVERIFY2(!cell(dialog, QStringLiteral("picture.dat"), 2).contains(QStringLiteral("PNG")),
             qPrintable(cell(dialog, QStringLiteral("picture.dat"), 2)));
    testsupport::saveGrab(&dialog, QStringLiteral("file_dialog_types_") + screenName());
}

void TstFileDialog::kernelFolderListedWithoutWaiting()
{
    // /proc/kmsg is a regular file whose read waits until the kernel logs something: guessing its
    // type from its first bytes hung the program. Such a read blocks the window thread, and with
    // it every timed check of this process, so the listing runs in a child process (this test
    // program again, on this test function alone) that must end within a deadline kept here.
    if (qEnvironmentVariableIsSet("TRIAL_LIST_PROC_HERE")) {
        platform::FileDialog dialog(nullptr, QStringLiteral("順位成績ファイルの保存"),
                                    QStringLiteral("/proc"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.selectFile(QStringLiteral("x"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, testsupport::kWaitMs));
        QTRY_VERIFY_WITH_TIMEOUT(rowOf(dialog, QStringLiteral("kmsg")).isValid(),
                                 testsupport::kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!cell(dialog, QStringLiteral("kmsg"), 2).isEmpty(),
                                 testsupport::kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!cell(dialog, QStringLiteral("version"), 2).isEmpty(),
                                 testsupport::kWaitMs);
        dialog.reject();
        return;
    }
    const int fd = ::open("/proc/kmsg", O_RDONLY | O_NONBLOCK);
    if (fd >= 0) {
        pollfd p = {fd, POLLIN, 0};
        if (::poll(&p, 1, 0) == 0)
            qInfo("/proc/kmsg has nothing to read: a read of it would wait");
        ::close(fd);
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TRIAL_LIST_PROC_HERE"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("kernelFolderListedWithoutWaiting")});
    QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
    // Listing /proc takes a second or two; a minute leaves room for a loaded machine.
    constexpr int kDeadlineMs = 60'000;
    if (!child.waitForFinished(kDeadlineMs)) {
        child.kill();
        child.waitForFinished();
        QFAIL(qPrintable(QStringLiteral("listing /proc did not end within %1 s: a listed file "
                                        "was read\n")
                             .arg(kDeadlineMs / 1000) +
                         QString::fromLocal8Bit(child.readAll())));
    }
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             qPrintable(QString::fromLocal8Bit(child.readAll())));
}

void TstFileDialog::japaneseDatesAndSizesThatFit()
{
    const QString file = env_.writeFile("dates/Meet.vek", kEventFileStart.leftJustified(10752, 0));
    const QDateTime stamp(QDate(2026, 12, 14), QTime(9, 5));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    env_.writeFile("dates/a-rather-long-name-of-a-meeting-file-2026.csv", "1\r\n");
    platform::FileDialog dialog(nullptr, QStringLiteral("既存のﾌｧｲﾙを開く"), env_.file("dates"),
                                QStringLiteral("Vek98ファイル (*.vek)"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, testsupport::kWaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(rowOf(dialog, QStringLiteral("Meet.vek")).isValid(),
                             testsupport::kWaitMs);
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    QTRY_COMPARE_WITH_TIMEOUT(cell(dialog, QStringLiteral("Meet.vek"), 3),
                              japanese.toString(stamp, QLocale::ShortFormat), testsupport::kWaitMs);
    QCOMPARE(cell(dialog, QStringLiteral("Meet.vek"), 3), QStringLiteral("2026/12/14 9:05"));
    QCOMPARE(cell(dialog, QStringLiteral("Meet.vek"), 1), QStringLiteral("10.5 KB"));
    QTRY_COMPARE_WITH_TIMEOUT(cell(dialog, QStringLiteral("Meet.vek"), 2),
                              QStringLiteral("Vek98ファイル"), testsupport::kWaitMs);

    // Every column holds its texts, headings included; the dialog fits the screen.
    QTreeView *view = fileList(dialog);
    QVERIFY(view);
    QVERIFY(dialog.frameGeometry().width() <= dialog.screen()->availableGeometry().width());
    QVERIFY(dialog.frameGeometry().height() <= dialog.screen()->availableGeometry().height());
    const QModelIndex row = rowOf(dialog, QStringLiteral("Meet.vek"));
    for (int column : {1, 2, 3}) {
        const QString text = row.siblingAtColumn(column).data().toString();
        const QString heading = view->model()->headerData(column, Qt::Horizontal).toString();
        const int needed = std::max(view->fontMetrics().horizontalAdvance(text),
                                    view->header()->fontMetrics().horizontalAdvance(heading));
        QTRY_VERIFY2_WITH_TIMEOUT(view->columnWidth(column) >= needed,
                                  qPrintable(QStringLiteral("column %1 \"%2\": %3 < %4")
                                                 .arg(column)
                                                 .arg(text)
                                                 .arg(view->columnWidth(column))
                                                 .arg(needed)),
                                  testsupport::kWaitMs);
    }
    testsupport::FitOptions fit;
    fit.editTextWidth = false;
    // The file list's rename editor keeps the toolkit's own rules, as its font dialog does.
    fit.roads.skipGrids << QStringLiteral("treeView") << QStringLiteral("listView");
    // A file's name keeps what the input method gives.
    fit.roads.keepsWide = {QStringLiteral("fileNameEdit")};
    TRIAL_VERIFY_FITS(&dialog, fit);
    testsupport::saveGrab(&dialog, QStringLiteral("file_dialog_") + screenName());
}

void TstFileDialog::saveRefusesMissingFolder()
{
    testsupport::MsgBoxRecorder boxes;
    env_.writeFile("save/keep.txt", "x");
    platform::FileDialog dialog(nullptr, QStringLiteral("成績結果CSVファイルの保存"),
                                env_.file("save"), QStringLiteral("CSV カンマ区切り (*.csv)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    QStringList chosen;
    connect(&dialog, &QFileDialog::filesSelected, this, [&](const QStringList &f) { chosen = f; });
    // It opens with the focus in the name field, also when another of its controls took it.
    dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"))->setFocus();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog, testsupport::kWaitMs));
    QCOMPARE(QApplication::focusWidget(),
             dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")));
    // Saving, the dialog passes the keys check as it does opening (japaneseDatesAndSizesThatFit,
    // through the fit check); the check runs here whichever of the two runs first.
    TRIAL_VERIFY_KEYS(&dialog, QStringLiteral("platform::FileDialog (saving)"));
    QCOMPARE(QApplication::focusWidget(),
             dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")));

    // No folder of that name, or a plain file where the folder should be: refused, naming the
    // folder, and nothing made or written over. Typed, the plain file's path is not even taken
    // (Qt keeps Save off); chosen however (a name the program offers, a folder replaced by a
    // file while the dialog is open), both meet the message.
    const QString missing = env_.file("save/nowhere/deeper");
    const QString file = env_.file("save/keep.txt");
    const QString refusal =
        QStringLiteral("\rこのフォルダはありません。\rフォルダ名を確かめてください。");
    typeName(dialog, missing + QStringLiteral("/x.csv"));
    QVERIFY(dialog.isVisible());
    QVERIFY(chosen.isEmpty());
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("成績結果CSVファイルの保存"));
    QCOMPARE(boxes.last().text, missing + refusal);
    typeName(dialog, file + QStringLiteral("/x.csv"));
    QVERIFY(dialog.isVisible());
    QVERIFY(!testsupport::fileDialogButton(&dialog)->isEnabled());
    QVERIFY(chosen.isEmpty());
    for (const QString &folder : {missing, file}) {
        boxes.clear();
        dialog.selectFile(folder + QStringLiteral("/x.csv"));
        dialog.accept();
        QVERIFY2(dialog.isVisible(), qPrintable(folder));
        QVERIFY2(chosen.isEmpty(), qPrintable(chosen.join(u' ')));
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("成績結果CSVファイルの保存"));
        QCOMPARE(boxes.last().text, folder + refusal);
    }
    QVERIFY(!QFileInfo::exists(env_.file("save/nowhere")));
    QCOMPARE(env_.readFile("save/keep.txt"), QByteArray("x"));

    // A name in the folder shown is taken.
    boxes.clear();
    dialog.setDirectory(env_.file("save"));
    typeName(dialog, QStringLiteral("結果"));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), testsupport::kWaitMs);
    QCOMPARE(chosen, QStringList{env_.file("save/結果.csv")});
    QCOMPARE(boxes.count(), 0);
}

void TstFileDialog::openRefusesWhatIsNoPlainFile()
{
    testsupport::MsgBoxRecorder boxes;
    const QString fifo = env_.file("open/pipe.vek");
    QDir().mkpath(env_.file("open"));
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    const QString meet = env_.writeFile("open/Meet.vek", kEventFileStart);
    for (const QString &refused : {fifo, QStringLiteral("/proc/kmsg")}) {
        platform::FileDialog dialog(nullptr, QStringLiteral("既存のﾌｧｲﾙを開く"), env_.file("open"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        QStringList chosen;
        QVERIFY(showNotingChoice(dialog, chosen));
        // The folder listed, as the operator sees it before typing.
        QTRY_VERIFY_WITH_TIMEOUT(rowOf(dialog, QStringLiteral("Meet.vek")).isValid(),
                                 testsupport::kWaitMs);
        // Typed by the operator: not taken (Qt's Open button stays off for the FIFO, which the
        // list does not show; the file of /proc is refused with a message).
        boxes.clear();
        typeName(dialog, refused);
        QVERIFY2(dialog.isVisible(), qPrintable(refused));
        QCOMPARE(testsupport::fileDialogButton(&dialog)->isEnabled(), refused != fifo);
        QCOMPARE(boxes.count(), refused == fifo ? 0 : 1);
        QVERIFY(chosen.isEmpty());
        // Chosen however: refused with a message, the dialog stays.
        boxes.clear();
        dialog.selectFile(refused);
        dialog.accept();
        QVERIFY2(dialog.isVisible(), qPrintable(refused));
        QVERIFY(chosen.isEmpty());
        QCOMPARE(boxes.count(), 1);
        QVERIFY(boxes.last().text.startsWith(refused + QStringLiteral("\r")));
        typeName(dialog, meet);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), testsupport::kWaitMs);
        QCOMPARE(chosen, QStringList{meet});
    }
}

// A path the system cannot follow is refused in either dialog with the system's reason in
// Japanese, whether typed or chosen otherwise; the dialog stays open and takes a good name next.
void TstFileDialog::pathsThatCannotBeUsedGiveTheReason()
{
    testsupport::MsgBoxRecorder boxes;
    testsupport::QtBoxCloser qtBoxes;
    QDir().mkpath(env_.file("why"));
    const QString loop = env_.file("why/loop.vek");
    QVERIFY(QFile::link(loop, loop));
    const QString tooLong = env_.file("why/") + QString(300, u'a') + QStringLiteral(".vek");
    const QString meet = env_.writeFile("why/Meet.vek", kEventFileStart);
    const QString looping =
        QStringLiteral("シンボリックリンクが循環しているか、たどる段数が多すぎます");
    const QString longName = QStringLiteral("ファイル名が長すぎます");
    const struct
    {
        const char *what;
        QFileDialog::AcceptMode mode;
        QString path;
        QString reason;
    } cases[] = {
        {"open, looping link", QFileDialog::AcceptOpen, loop, looping},
        {"open, name too long", QFileDialog::AcceptOpen, tooLong, longName},
        {"save, looping link", QFileDialog::AcceptSave, loop, looping},
        {"save, name too long", QFileDialog::AcceptSave, tooLong, longName},
    };
    for (const auto &c : cases) {
        platform::FileDialog dialog(nullptr, QStringLiteral("既存のﾌｧｲﾙを開く"), env_.file("why"));
        dialog.setAcceptMode(c.mode);
        if (c.mode == QFileDialog::AcceptOpen)
            dialog.setFileMode(QFileDialog::ExistingFile);
        QStringList chosen;
        QVERIFY(showNotingChoice(dialog, chosen));
        const QString expected =
            c.path + QStringLiteral("\rこのファイルは使えません。\r") + c.reason;
        // Typed and Return pressed.
        boxes.clear();
        auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(c.path);
        QTest::keyClick(name, Qt::Key_Return);
        QVERIFY2(qtBoxes.texts.isEmpty(), qPrintable(qtBoxes.texts.join(u'\n')));
        QVERIFY2(dialog.isVisible(), c.what);
        QVERIFY2(chosen.isEmpty(), c.what);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("既存のﾌｧｲﾙを開く"));
        QCOMPARE(boxes.last().icon, platform::MsgIcon::Exclamation);
        QCOMPARE(boxes.last().text, expected);
        // Chosen however.
        boxes.clear();
        dialog.selectFile(c.path);
        dialog.accept();
        QVERIFY2(qtBoxes.texts.isEmpty(), qPrintable(qtBoxes.texts.join(u'\n')));
        QVERIFY2(dialog.isVisible(), c.what);
        QVERIFY2(chosen.isEmpty(), c.what);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, expected);
        // A good name goes through.
        boxes.clear();
        const QString good = c.mode == QFileDialog::AcceptOpen ? meet : env_.file("why/New.vek");
        typeName(dialog, good);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), testsupport::kWaitMs);
        QCOMPARE(chosen, QStringList{good});
        QCOMPARE(boxes.count(), 0);
    }
    QVERIFY(QFileInfo(loop).isSymLink());
    QVERIFY(!QFileInfo::exists(tooLong));
}

void TstFileDialog::plainFileTest()
{
    const QString fifo = env_.file("plain/fifo");
    QDir().mkpath(env_.file("plain"));
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    const struct
    {
        QString path;
        bool plain;
        int why;
    } cases[] = {
        {env_.writeFile("plain/file", "x"), true, 0},
        {env_.file("plain"), false, EISDIR},
        {fifo, false, EINVAL},
        {QStringLiteral("/proc/kmsg"), false, EINVAL},
        {QStringLiteral("/proc/self/status"), false, EINVAL},
        {QStringLiteral("/dev/null"), false, EINVAL},
        {env_.file("plain/missing"), false, ENOENT},
        {env_.file("plain/") + QString(300, u'x'), false, ENAMETOOLONG},
    };
    for (const auto &c : cases) {
        int why = 0;
        QCOMPARE(platform::safesave::isPlainFile(QFile::encodeName(c.path).toStdString(), &why),
                 c.plain);
        QCOMPARE(why, c.why);
    }
}

int main(int argc, char *argv[])
{
    // The system's locale is English; the programs are Japanese all the same.
    qputenv("LC_ALL", "C");
    qputenv("LANG", "C");
    QApplication app(argc, argv);
    testsupport::requireTestScreen();
    TstFileDialog tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_file_dialog.moc"
