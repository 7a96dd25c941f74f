// The entry program with a real input method: ibus with the Anthy engine in hiragana mode, on an
// X server with a window manager and a D-Bus session of the test's own, the program started as
// an operator starts it (QT_IM_MODULE=ibus) on a copy of the samples. Romaji typed into 氏名 is
// converted there and its reading goes to ふりがな; digits typed into the birth date go into its
// year, month and day boxes (they keep the input method off) and digits typed into the postal box
// stand there as 0-9 (the input method gives full-width digits); the card registered holds each
// text in its own field and nothing in another. When ibus cannot be started the test fails and
// says why.
#include "InputMethodSession.h"
#include "TestSupport.h"
#include "XDesktop.h"

#include "common/EventFile.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using testsupport::pollUntil;
using testsupport::XDesktop;

class TstEntryInputMethod : public testsupport::InputMethodTest
{
    Q_OBJECT

private slots:
    void romajiAndDigitsStayInTheirFields();

private:
    // The entry program started on a fresh copy of the samples in `home`, typing through the
    // input method; its main window once framed (0 when it never showed).
    quint32 startEntry(const QString &home);

    std::unique_ptr<QTemporaryDir> runtime_;
};

quint32 TstEntryInputMethod::startEntry(const QString &home)
{
    if (!testsupport::copyFolder(
            qEnvironmentVariable("TRIAL_SOURCE_DIR") + QStringLiteral("/samples"), home))
        return 0;
    runtime_ = std::make_unique<QTemporaryDir>();
    program_ = std::make_unique<QProcess>();
    QProcessEnvironment env = ime_->programEnvironment();
    env.insert(QStringLiteral("TRIAL_HOME"), home);
    env.insert(QStringLiteral("TRIAL_RUNTIME"), runtime_->path());
    env.insert(QStringLiteral("TRIAL_MSGBOX_STDERR"), QStringLiteral("1"));
    program_->setProcessEnvironment(env);
    program_->setProcessChannelMode(QProcess::ForwardedChannels);
    const QString before = ime_->focusedContext();
    program_->start(qEnvironmentVariable("TRIAL_BIN_DIR") + QStringLiteral("/prjVek98"));
    if (!program_->waitForStarted(testsupport::kImeToolTimeoutMs))
        return 0;
    const quint32 main =
        desktop_->waitForFramed(QStringLiteral("^Users[0-9]+$"), testsupport::kImeStartTimeoutMs);
    if (!main)
        return 0;
    // The keys go through ibus once the program's input context has the focus there: the window
    // active, the caret in the licence field.
    QString why;
    if (!ime_->waitForProgramFocus(*desktop_, main, before, &why)) {
        qWarning("the entry program: %s", qPrintable(why));
        return 0;
    }
    return main;
}

// On a new card the licence field has the caret; Enter goes on to the class, then past the empty
// class and bib to the prefecture and to 氏名. There "yamada", Space and Enter convert and commit
// 山田; Enter twice goes through ふりがな to the birth date, where 050312 fills the year, month and
// day; Enter leaves it for the postal box, where 1000001 is committed with Enter and Enter again
// looks the code up. F1 registers the card.
void TstEntryInputMethod::romajiAndDigitsStayInTheirFields()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const quint32 main = startEntry(home.path());
    QVERIFY2(main, "the entry window never showed, or never typed through ibus");
    const XDesktop &x = *desktop_;
    const auto keys = [&](const QStringList &k) {
        QVERIFY2(x.keys(main, k), qPrintable(k.join(QLatin1Char(' '))));
    };
    const auto type = [&](const QString &text) { QVERIFY2(x.type(main, text), qPrintable(text)); };
    keys({QStringLiteral("Return"), QStringLiteral("Return"), QStringLiteral("Return")});
    type(QStringLiteral("yamada"));
    keys({QStringLiteral("space"), QStringLiteral("Return"), QStringLiteral("Return"),
          QStringLiteral("Return")});
    type(QStringLiteral("050312"));
    keys({QStringLiteral("Return")});
    type(QStringLiteral("1000001"));
    keys({QStringLiteral("Return"), QStringLiteral("Return")});
    keys({QStringLiteral("F1")});

    // The working copy holds the rider once the registration has written it.
    const QString workCopy = home.filePath(QStringLiteral("BASE/VEKBASE/Rider.ve_"));
    common::RiderRecord rider;
    QString error;
    const bool registered = pollUntil(
        [&] {
            return common::lastRecordNo(workCopy) >= 2 &&
                   common::readRider(workCopy, 2, rider, &error) && !rider.RiderName.isEmpty();
        },
        testsupport::kImeSettleTimeoutMs);
    QVERIFY2(registered,
             qPrintable(QStringLiteral("no rider was registered in %1 %2").arg(workCopy, error)));
    const auto trimmed = [](const QString &s) { return s.trimmed(); };
    QCOMPARE(trimmed(rider.RiderName), QStringLiteral("山田"));
    QCOMPARE(trimmed(rider.NameReading), QStringLiteral("ﾔﾏﾀﾞ"));
    // Stored as the year and the month and day right-aligned in two places each.
    QCOMPARE(rider.BirthDate, QStringLiteral("1993 312"));
    QCOMPARE(trimmed(rider.PostalCode), QStringLiteral("100-0001"));
    // The lookup of 100-0001 filled the address and, the prefecture field being empty, the
    // prefecture.
    QVERIFY2(!trimmed(rider.Address1).isEmpty(), "the postal lookup found no address");
    QCOMPARE(trimmed(rider.Prefecture), QStringLiteral("東京都"));
    // Nothing typed went into another field.
    const std::pair<const char *, QString> others[] = {{"licence", rider.LicenceNo},
                                                       {"address 2", rider.Address2},
                                                       {"phone", rider.Phone},
                                                       {"club", rider.Club},
                                                       {"emergency phone", rider.EmergencyPhone},
                                                       {"entry fee", rider.EntryFee},
                                                       {"renewal date", rider.RenewalDate},
                                                       {"remarks", rider.Remarks},
                                                       {"assistant", rider.AssistantName}};
    for (const auto &[field, text] : others)
        QVERIFY2(
            trimmed(text).isEmpty(),
            qPrintable(
                QStringLiteral("\"%1\" went into the %2 field").arg(text, QLatin1String(field))));
}

TRIAL_TEST_MAIN_ON_X_DESKTOP(TstEntryInputMethod)
#include "tst_entry_inputmethod.moc"
