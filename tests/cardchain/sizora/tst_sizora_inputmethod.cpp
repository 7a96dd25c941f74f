// Sizora with a real input method: ibus with the Anthy engine in hiragana mode, on an X server
// with a window manager and a D-Bus session of the test's own, the program started as an operator
// starts it (QT_IM_MODULE=ibus). The limits 130 and 200 typed into 下限設定 and 上限設定, composed
// by the input method as "１３０" and "２００" and committed by Enter, are stored by 決定 as the
// same keys typed with the input method off store them: " 130KB" and " 200KB", with the same
// message. When ibus cannot be started the test fails and says why.
#include "InputMethodSession.h"
#include "TestSupport.h"
#include "XDesktop.h"

#include "platform/profile.h"

#include <QTemporaryDir>
#include <QTest>

using testsupport::pollUntil;
using testsupport::XDesktop;

class TstSizoraInputMethod : public testsupport::InputMethodTest
{
    Q_OBJECT

private slots:
    void limitsComposedAreStoredAsTyped();
};

// The window opens with the caret in 下限設定 (its text selected). "130" is typed, with the
// input method committed by Enter; Tab goes to 上限設定, where "200" is typed the same way; Tab
// twice goes past 終了 to 決定, which Space presses.
void TstSizoraInputMethod::limitsComposedAreStoredAsTyped()
{
    struct Stored
    {
        std::string lower, upper;
        QString boxes;
    };
    QList<Stored> stored;
    for (const bool inputMethod : {false, true}) {
        testsupport::ProgramFolders folders;
        QVERIFY(folders.valid());
        const std::string ini =
            folders.home.filePath(QStringLiteral("Pk98setUp.ini")).toStdString();
        QVERIFY(platform::profile::putString(ini, "Scanner", "FileSizeMin", " 100KB"));
        QVERIFY(platform::profile::putString(ini, "Scanner", "FileSizeMax", " 300KB"));
        QString why;
        const quint32 window =
            startProgram(QStringLiteral("Sizora"), {}, folders.environment(),
                         QStringLiteral("^パンチカード画像サイズ"), inputMethod, &why);
        QVERIFY2(window, qPrintable(why));
        const XDesktop &x = *desktop_;
        const auto keys = [&](const QStringList &k) { sendKeys(window, k); };
        for (const char *limit : {"130", "200"}) {
            QVERIFY2(x.type(window, QLatin1String(limit)), limit);
            if (inputMethod)
                keys({QStringLiteral("Return")});
            keys({QStringLiteral("Tab")});
        }
        keys({QStringLiteral("Tab"), QStringLiteral("space")});
        QByteArray boxes;
        const bool told = pollUntil(
            [&] {
                program_->waitForReadyRead(200);
                boxes += program_->readAllStandardError();
                return boxes.contains("MSGBOX ");
            },
            testsupport::kImeSettleTimeoutMs);
        QVERIFY2(told, "決定 said nothing");
        stored.append({platform::profile::getString(ini, "Scanner", "FileSizeMin"),
                       platform::profile::getString(ini, "Scanner", "FileSizeMax"),
                       boxLines(boxes).join(QLatin1Char('\n'))});
        endProgram();
    }
    QCOMPARE(stored.at(0).lower, std::string(" 130KB"));
    QCOMPARE(stored.at(0).upper, std::string(" 200KB"));
    QCOMPARE(stored.at(1).lower, stored.at(0).lower);
    QCOMPARE(stored.at(1).upper, stored.at(0).upper);
    QCOMPARE(stored.at(1).boxes, stored.at(0).boxes);
}

TRIAL_TEST_MAIN_ON_X_DESKTOP(TstSizoraInputMethod)
#include "tst_sizora_inputmethod.moc"
