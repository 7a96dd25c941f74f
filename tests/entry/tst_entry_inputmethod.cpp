// The entry program with a real input method: ibus with the Anthy engine in hiragana mode, on an
// X server with a window manager and a D-Bus session of the test's own, the program started as
// an operator starts it (QT_IM_MODULE=ibus) on a copy of the samples. Romaji typed into 氏名 is
// converted there and its reading goes to ふりがな; digits typed into the birth date go into its
// year, month and day boxes (they keep the input method off) and digits typed into the postal box
// stand there as 0-9 (the input method gives full-width digits); the card registered holds each
// text in its own field and nothing in another. Digits composed in the postal box with the caret
// behind its digits, and in the postal code search's 番号 box at its end, go where the same keys
// typed with the input method off go, and a composition open in 氏名 when another window is
// activated is committed there, its reading in ふりがな. When
// ibus cannot be started the test fails and says why.
#include "InputMethodSession.h"
#include "TestSupport.h"
#include "XDesktop.h"

#include "common/EventFile.h"

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>
#include <utility>

using testsupport::pollUntil;
using testsupport::XDesktop;

class TstEntryInputMethod : public testsupport::InputMethodTest
{
    Q_OBJECT

private slots:
    void romajiAndDigitsStayInTheirFields();
    void postalCodeComposedBehindItsDigits();
    void compositionInTheNameWhenTheWindowIsLeft();
    void postalSearchNumberComposedAtItsEnd();

private:
    // The entry program started on a fresh copy of the samples in `home`, typing through the
    // input method (or with it off: the toolkit's own composing of dead keys only); its main
    // window once framed (0 when it never showed).
    quint32 startEntry(const QString &home, bool inputMethod = true);
    // The rider the card registered as the second record of the working copy in `home`, once
    // written (false when none was within the limit, with why).
    static bool registered(const QString &home, common::RiderRecord &rider, QString *why);
    // Where the card's field with the focus is on the screen (it alone has the focus colour),
    // once two pictures of the screen agree; an invalid rectangle when none is found.
    static QRect focusedField(const XDesktop &x);

    std::unique_ptr<QTemporaryDir> runtime_;
};

quint32 TstEntryInputMethod::startEntry(const QString &home, bool inputMethod)
{
    if (!testsupport::copyFolder(
            qEnvironmentVariable("TRIAL_SOURCE_DIR") + QStringLiteral("/samples"), home))
        return 0;
    runtime_ = std::make_unique<QTemporaryDir>();
    QProcessEnvironment env;
    env.insert(QStringLiteral("TRIAL_HOME"), home);
    env.insert(QStringLiteral("TRIAL_RUNTIME"), runtime_->path());
    env.insert(QStringLiteral("TRIAL_MSGBOX_STDERR"), QStringLiteral("1"));
    // The keys go through ibus once the program's input context has the focus there: the window
    // active, the caret in the licence field.
    QString why;
    const quint32 main = startProgram(QStringLiteral("prjVek98"), {}, env,
                                      QStringLiteral("^Users[0-9]+$"), inputMethod, &why);
    if (!main)
        qWarning("the entry program: %s", qPrintable(why));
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

bool TstEntryInputMethod::registered(const QString &home, common::RiderRecord &rider, QString *why)
{
    const QString workCopy = home + QStringLiteral("/BASE/VEKBASE/Rider.ve_");
    const bool written = pollUntil(
        [&] {
            return common::lastRecordNo(workCopy) >= 2 &&
                   common::readRider(workCopy, 2, rider, why) && !rider.RiderName.isEmpty();
        },
        testsupport::kImeSettleTimeoutMs);
    if (!written)
        *why = QStringLiteral("no rider was registered in %1 %2").arg(workCopy, *why);
    return written;
}

QRect TstEntryInputMethod::focusedField(const XDesktop &x)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("screen.png"));
    const QRgb focusBack = qRgb(0xFF, 0xC0, 0x80);
    QRect found;
    QRect before;
    pollUntil(
        [&] {
            before = std::exchange(found, QRect());
            QImage screen;
            if (!x.screenshot(file) || !screen.load(file))
                return false;
            screen = screen.convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < screen.height(); ++y) {
                const auto *line = reinterpret_cast<const QRgb *>(screen.constScanLine(y));
                for (int px = 0; px < screen.width(); ++px)
                    if ((line[px] & 0xFFFFFF) == (focusBack & 0xFFFFFF))
                        found |= QRect(px, y, 1, 1);
            }
            return found.isValid() && found == before;
        },
        testsupport::kImeSettleTimeoutMs);
    return found == before ? found : QRect();
}

// From a new card the caret goes to 氏名 (Enter three times), where "tanaka" is typed and
// committed; Enter goes through ふりがな and the empty birth date (year, month, day) to the
// postal box. A click on its right half leaves the caret behind the box's places, and 0600001 is
// typed: composed by the input method and committed by Enter, or with it off. F1
// registers the card. Both cards hold 060-0001.
void TstEntryInputMethod::postalCodeComposedBehindItsDigits()
{
    QStringList codes;
    for (const bool inputMethod : {false, true}) {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const quint32 main = startEntry(home.path(), inputMethod);
        QVERIFY2(main, "the entry window never showed, or never typed through ibus");
        const XDesktop &x = *desktop_;
        const auto keys = [&](const QStringList &k) {
            QVERIFY2(x.keys(main, k), qPrintable(k.join(QLatin1Char(' '))));
        };
        const auto type = [&](const QString &text) {
            QVERIFY2(x.type(main, text), qPrintable(text));
        };
        keys({QStringLiteral("Return"), QStringLiteral("Return"), QStringLiteral("Return")});
        type(QStringLiteral("tanaka"));
        if (inputMethod)
            keys({QStringLiteral("Return")});
        keys({QStringLiteral("Return"), QStringLiteral("Return"), QStringLiteral("Return"),
              QStringLiteral("Return"), QStringLiteral("Return")});
        // A click on the right half of the postal box, which has the focus now.
        const QRect box = focusedField(x);
        QVERIFY2(box.isValid(), "no field of the card has the focus colour");
        bool clicked = false;
        x.tool(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QString::number(box.right() - 2),
                QString::number(box.center().y()), QStringLiteral("click"), QStringLiteral("1")},
               &clicked);
        QVERIFY2(clicked, "the click on the postal box");
        type(QStringLiteral("0600001"));
        if (inputMethod)
            keys({QStringLiteral("Return")});
        keys({QStringLiteral("F1")});
        common::RiderRecord rider;
        QString why;
        QVERIFY2(registered(home.path(), rider, &why), qPrintable(why));
        codes << rider.PostalCode.trimmed();
        endProgram();
    }
    QCOMPARE(codes.at(1), codes.at(0));
    QCOMPARE(codes.at(1), QStringLiteral("060-0001"));
}

// "suzuki" is composed in 氏名 and left open; another program's window is activated, then the
// entry window again. The composition is committed into 氏名 as Enter commits it, and its reading
// reaches ふりがな: F1 registers すずき read ｽｽﾞｷ, as with the composition committed by Enter.
void TstEntryInputMethod::compositionInTheNameWhenTheWindowIsLeft()
{
    QWidget other;
    other.setWindowTitle(QStringLiteral("another program"));
    other.resize(300, 120);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other, testsupport::kWaitMs));
    const QString otherId = QString::number(other.winId());
    QList<std::pair<QString, QString>> cards;
    for (const bool leave : {false, true}) {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const quint32 main = startEntry(home.path());
        QVERIFY2(main, "the entry window never showed, or never typed through ibus");
        const XDesktop &x = *desktop_;
        const auto keys = [&](const QStringList &k) {
            QVERIFY2(x.keys(main, k), qPrintable(k.join(QLatin1Char(' '))));
        };
        keys({QStringLiteral("Return"), QStringLiteral("Return"), QStringLiteral("Return")});
        QVERIFY2(x.type(main, QStringLiteral("suzuki")), "suzuki");
        if (leave) {
            // The program has left its window once ibus no longer has its input context focused
            // (the toolkit tells the input method only when it has taken the window's
            // deactivation, a moment after the X focus moved).
            const QString programContext = ime_->focusedContext();
            bool ok = false;
            x.tool(QStringLiteral("xdotool"),
                   {QStringLiteral("windowactivate"), QStringLiteral("--sync"), otherId}, &ok);
            QVERIFY2(ok, "the other window could not be activated");
            QVERIFY2(pollUntil(
                         [&] {
                             return x.focusedWindow() == other.winId() &&
                                    ime_->focusedContext() != programContext;
                         },
                         testsupport::kImeSettleTimeoutMs),
                     "the other window never had the focus, or the entry program never left its "
                     "window");
            QString why;
            QVERIFY2(ime_->waitForProgramFocus(x, main, QString(), &why), qPrintable(why));
        } else {
            keys({QStringLiteral("Return")});
        }
        keys({QStringLiteral("F1")});
        common::RiderRecord rider;
        QString why;
        QVERIFY2(registered(home.path(), rider, &why), qPrintable(why));
        cards.append({rider.RiderName.trimmed(), rider.NameReading.trimmed()});
        endProgram();
    }
    QCOMPARE(cards.at(0).first, QStringLiteral("すずき"));
    QCOMPARE(cards.at(0).second, QStringLiteral("ｽｽﾞｷ"));
    QCOMPARE(cards.at(1), cards.at(0));
}

// From a new card the caret goes to the postal box as above, where End opens the postal code
// search with the caret in its 番号 box. End there leaves the caret at the box's end, and 060 is
// typed: composed by the input method and committed by Enter, or with it off. Enter searches,
// Down chooses 060-0001 in the list and Enter takes it into the card; F1 registers the card. Both
// cards hold 060-0001 and the same address.
void TstEntryInputMethod::postalSearchNumberComposedAtItsEnd()
{
    QList<std::pair<QString, QString>> cards;
    for (const bool inputMethod : {false, true}) {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const quint32 main = startEntry(home.path(), inputMethod);
        QVERIFY2(main, "the entry window never showed, or never typed through ibus");
        const XDesktop &x = *desktop_;
        const auto keys = [&](quint32 window, const QStringList &k) {
            QVERIFY2(x.keys(window, k), qPrintable(k.join(QLatin1Char(' '))));
        };
        keys(main, {QStringLiteral("Return"), QStringLiteral("Return"), QStringLiteral("Return")});
        QVERIFY2(x.type(main, QStringLiteral("tanaka")), "tanaka");
        if (inputMethod)
            keys(main, {QStringLiteral("Return")});
        keys(main, {QStringLiteral("Return"), QStringLiteral("Return"), QStringLiteral("Return"),
                    QStringLiteral("Return"), QStringLiteral("Return"), QStringLiteral("End")});
        const quint32 search =
            x.waitForFramed(QStringLiteral("郵便番号検索"), testsupport::kImeStartTimeoutMs);
        QVERIFY2(search, "the postal code search never showed");
        keys(search, {QStringLiteral("End")});
        QVERIFY2(x.type(search, QStringLiteral("060")), "060");
        if (inputMethod)
            keys(search, {QStringLiteral("Return")});
        keys(search, {QStringLiteral("Return"), QStringLiteral("Return")});
        keys(search, {QStringLiteral("Down"), QStringLiteral("Return")});
        keys(main, {QStringLiteral("F1")});
        common::RiderRecord rider;
        QString why;
        QVERIFY2(registered(home.path(), rider, &why), qPrintable(why));
        cards.append({rider.PostalCode.trimmed(), rider.Address1.trimmed()});
        endProgram();
    }
    QCOMPARE(cards.at(1), cards.at(0));
    QCOMPARE(cards.at(1).first, QStringLiteral("060-0001"));
}

TRIAL_TEST_MAIN_ON_X_DESKTOP(TstEntryInputMethod)
#include "tst_entry_inputmethod.moc"
