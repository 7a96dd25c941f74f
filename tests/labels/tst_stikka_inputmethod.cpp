// Stikka with a real input method: ibus with the Anthy engine in hiragana mode, on an X server
// with a window manager and a D-Bus session of the test's own, the program started as an operator
// starts it (QT_IM_MODULE=ibus) on a copy of the samples. In its printer settings, 20 typed into
// 左端開始位置 (composed by the input method as "２０" and committed by Enter) is written by OK
// into Label01.txt as the same keys typed with the input method off write it: 20 on its third
// line. When ibus cannot be started the test fails and says why.
#include "InputMethodSession.h"
#include "TestSupport.h"
#include "XDesktop.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using testsupport::pollUntil;
using testsupport::XDesktop;

class TstStikkaInputMethod : public testsupport::InputMethodTest
{
    Q_OBJECT

private slots:
    void measureComposedIsWrittenAsTyped();
};

// Alt+S (印刷設定) opens the settings with the caret in the printer list; Enter twice goes by the
// paper kind to 左端開始位置, its text selected. "20" is typed, with the input method committed by
// Enter; Enter seven times walks the boxes to OK, which Space presses.
void TstStikkaInputMethod::measureComposedIsWrittenAsTyped()
{
    QList<QByteArray> written;
    for (const bool inputMethod : {false, true}) {
        testsupport::ProgramFolders folders;
        QVERIFY(folders.valid());
        const QString samples =
            qEnvironmentVariable("TRIAL_SOURCE_DIR") + QStringLiteral("/samples");
        QVERIFY(testsupport::copyFolder(samples, folders.home.path()));
        QString why;
        const quint32 main = startProgram(QStringLiteral("Stikka"), {}, folders.environment(),
                                          QStringLiteral("^(データ未選択|編集中の仮ファイル)$"),
                                          inputMethod, &why, false);
        QVERIFY2(main, qPrintable(why));
        const XDesktop &x = *desktop_;
        const quint32 settings =
            openByKeys(main, {QStringLiteral("alt+s")}, QStringLiteral("^ﾌﾟﾘﾝﾀの設定$"),
                       {QStringLiteral("Return"), QStringLiteral("Return")}, inputMethod, &why);
        QVERIFY2(settings, qPrintable(QStringLiteral("印刷設定: ") + why));
        const auto keys = [&](const QStringList &k) { sendKeys(settings, k); };
        QVERIFY2(x.type(settings, QStringLiteral("20")), "20");
        if (inputMethod)
            keys({QStringLiteral("Return")});
        for (int i = 0; i < 7; ++i)
            keys({QStringLiteral("Return")});
        keys({QStringLiteral("space")});
        // OK writes the file and closes the settings.
        const bool closed = pollUntil(
            [&] { return x.windowsNamed(QStringLiteral("^ﾌﾟﾘﾝﾀの設定$")).isEmpty(); },
            testsupport::kImeSettleTimeoutMs);
        QVERIFY2(closed, "OK left the printer settings open");
        QFile sheet(folders.home.filePath(QStringLiteral("Label01.txt")));
        QVERIFY2(sheet.open(QIODevice::ReadOnly), qPrintable(sheet.errorString()));
        const QByteArray text = sheet.readAll();
        written << text;
        endProgram();
    }
    const QList<QByteArray> lines = written.at(0).split('\n');
    QCOMPARE(lines.at(2).trimmed(), QByteArray("20"));
    QCOMPARE(written.at(1), written.at(0));
}

TRIAL_TEST_MAIN_ON_X_DESKTOP(TstStikkaInputMethod)
#include "tst_stikka_inputmethod.moc"
