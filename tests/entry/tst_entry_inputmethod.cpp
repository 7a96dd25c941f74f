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
#include <QRegularExpression>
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
    // The entry program started on a fresh copy of the samples, typing through the input method
    // (or with it off: the toolkit's own composing of dead keys only); its main window once
    // framed (0, with a warning, when it never showed).
    quint32 startEntry(bool inputMethod = true);
    // F1 registers the card: the rider it wrote as the second record of the working copy, once
    // written (false, with a warning, when none was within the limit).
    bool registerCard(quint32 main, common::RiderRecord &rider) const;
    // Where the card's field with the focus is on the screen (it alone has the focus colour),
    // once two pictures of the screen agree; an invalid rectangle when none is found.
    static QRect focusedField(const XDesktop &x);
    // The keys (as xdotool names them) or the text typed into the window; false, with a warning
    // naming them, when they could not be given.
    bool keys(quint32 window, const QStringList &names) const;
    bool type(quint32 window, const QString &text) const;
    // Presses Return `count` times in the window, each press moving the focus on to the next
    // field of the card that takes it: the next key goes once the card shows the focus in another
    // field. Keys the input method composes that reach it before the program has moved the focus
    // are composed for the field the focus leaves, and the move drops them (a busy machine may
    // take longer than any fixed pause between keys). False, with a warning, when a press did not
    // move the focus within the limit.
    bool returnsMovingFocus(quint32 window, int count) const;
    // Waits until the input method has answered every key of `typed` (the toolkit's log of the
    // keys it hands the input method, which the program writes on its standard error), and so has
    // composed them; false, with a warning, when it did not within the limit.
    bool keysAnswered(const QString &typed);
    // From a new card: Enter three times to 氏名, "tanaka" typed there (committed by Enter
    // through the input method), Enter through ふりがな and the empty birth date's year, month
    // and day to the postal box.
    bool toThePostalBox(quint32 main, bool inputMethod) const;

    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<QTemporaryDir> runtime_;
    QByteArray programLog_; // the program's standard error read so far
};

quint32 TstEntryInputMethod::startEntry(bool inputMethod)
{
    home_ = std::make_unique<QTemporaryDir>();
    const QString home = home_->path();
    if (!home_->isValid() ||
        !testsupport::copyFolder(
            qEnvironmentVariable("TRIAL_SOURCE_DIR") + QStringLiteral("/samples"), home)) {
        qWarning("no copy of the samples in %s", qPrintable(home));
        return 0;
    }
    runtime_ = std::make_unique<QTemporaryDir>();
    QProcessEnvironment env;
    env.insert(QStringLiteral("TRIAL_HOME"), home);
    env.insert(QStringLiteral("TRIAL_RUNTIME"), runtime_->path());
    env.insert(QStringLiteral("TRIAL_MSGBOX_STDERR"), QStringLiteral("1"));
    // The toolkit logs the keys the input method has answered (keysAnswered()).
    env.insert(QStringLiteral("QT_LOGGING_RULES"),
               QStringLiteral("qt.qpa.input.methods.debug=true"));
    programLog_.clear();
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
    const quint32 main = startEntry();
    QVERIFY2(main, "the entry window never showed, or never typed through ibus");
    QVERIFY(returnsMovingFocus(main, 3));
    QVERIFY(type(main, QStringLiteral("yamada")));
    QVERIFY(keys(main, {QStringLiteral("space"), QStringLiteral("Return")}));
    QVERIFY(returnsMovingFocus(main, 2));
    QVERIFY(type(main, QStringLiteral("050312")));
    QVERIFY(returnsMovingFocus(main, 1));
    QVERIFY(type(main, QStringLiteral("1000001")));
    QVERIFY(keys(main, {QStringLiteral("Return"), QStringLiteral("Return")}));
    common::RiderRecord rider;
    QVERIFY(registerCard(main, rider));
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

bool TstEntryInputMethod::registerCard(quint32 main, common::RiderRecord &rider) const
{
    if (!keys(main, {QStringLiteral("F1")}))
        return false;
    const QString workCopy = home_->filePath(QStringLiteral("BASE/VEKBASE/Rider.ve_"));
    QString why;
    const bool written = pollUntil(
        [&] {
            return common::lastRecordNo(workCopy) >= 2 &&
                   common::readRider(workCopy, 2, rider, &why) && !rider.RiderName.isEmpty();
        },
        testsupport::kImeSettleTimeoutMs);
    if (!written)
        qWarning("no rider was registered in %s %s", qPrintable(workCopy), qPrintable(why));
    return written;
}

bool TstEntryInputMethod::keys(quint32 window, const QStringList &names) const
{
    const bool given = desktop_->keys(window, names);
    if (!given)
        qWarning("the keys %s could not be given", qPrintable(names.join(QLatin1Char(' '))));
    return given;
}

bool TstEntryInputMethod::type(quint32 window, const QString &text) const
{
    const bool given = desktop_->type(window, text);
    if (!given)
        qWarning("\"%s\" could not be typed", qPrintable(text));
    return given;
}

bool TstEntryInputMethod::toThePostalBox(quint32 main, bool inputMethod) const
{
    const QString enter = QStringLiteral("Return");
    return returnsMovingFocus(main, 3) && type(main, QStringLiteral("tanaka")) &&
           (!inputMethod || keys(main, {enter})) && keys(main, {enter, enter, enter, enter, enter});
}

bool TstEntryInputMethod::returnsMovingFocus(quint32 window, int count) const
{
    const XDesktop &x = *desktop_;
    for (int i = 1; i <= count; ++i) {
        const QRect before = focusedField(x);
        if (!keys(window, {QStringLiteral("Return")}))
            return false;
        if (!pollUntil(
                [&] {
                    const QRect now = focusedField(x);
                    return now.isValid() && now != before;
                },
                testsupport::kImeSettleTimeoutMs)) {
            qWarning("Return %d of %d never moved the focus on from the field at %d,%d", i, count,
                     before.x(), before.y());
            return false;
        }
    }
    return true;
}

bool TstEntryInputMethod::keysAnswered(const QString &typed)
{
    // The toolkit logs each key the input method has answered: its key code, its key symbol (a
    // letter's is its code), the modifiers and whether the input method took it. The engine
    // updates the composition before it answers a key, so once the last key typed is answered
    // the composition holds them all.
    const QRegularExpression answered(
        QStringLiteral(R"(filterEventFinished return \d+ (\d+) \d+ (?:true|false))"));
    const bool all = pollUntil(
        [&] {
            program_->waitForReadyRead(100);
            programLog_ += program_->readAllStandardError();
            qsizetype next = 0;
            for (auto it = answered.globalMatch(QString::fromUtf8(programLog_));
                 it.hasNext() && next < typed.size();) {
                if (it.next().captured(1).toUInt() == typed.at(next).unicode())
                    ++next;
            }
            return next == typed.size();
        },
        testsupport::kImeSettleTimeoutMs);
    if (!all)
        qWarning("the input method never answered all of \"%s\"; the program's log: %s",
                 qPrintable(typed), programLog_.right(1500).constData());
    return all;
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
        const quint32 main = startEntry(inputMethod);
        QVERIFY2(main, "the entry window never showed, or never typed through ibus");
        const XDesktop &x = *desktop_;
        QVERIFY(toThePostalBox(main, inputMethod));
        // A click on the right half of the postal box, which has the focus now.
        const QRect box = focusedField(x);
        QVERIFY2(box.isValid(), "no field of the card has the focus colour");
        bool clicked = false;
        x.tool(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QString::number(box.right() - 2),
                QString::number(box.center().y()), QStringLiteral("click"), QStringLiteral("1")},
               &clicked);
        QVERIFY2(clicked, "the click on the postal box");
        QVERIFY(type(main, QStringLiteral("0600001")));
        if (inputMethod)
            QVERIFY(keys(main, {QStringLiteral("Return")}));
        common::RiderRecord rider;
        QVERIFY(registerCard(main, rider));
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
    QList<std::pair<QString, QString>> cards;
    for (const bool leave : {false, true}) {
        const quint32 main = startEntry();
        QVERIFY2(main, "the entry window never showed, or never typed through ibus");
        const XDesktop &x = *desktop_;
        QVERIFY(returnsMovingFocus(main, 3));
        QVERIFY2(x.type(main, QStringLiteral("suzuki")), "suzuki");
        if (leave) {
            // The window is left once the program has composed every key typed (a busy program
            // may still have keys on their way through ibus when xdotool is done typing).
            QVERIFY(keysAnswered(QStringLiteral("suzuki")));
            // The program has left its window once ibus no longer has its input context focused
            // (the toolkit tells the input method only when it has taken the window's
            // deactivation, a moment after the X focus moved).
            const QString programContext = ime_->focusedContext();
            QVERIFY2(x.activate(quint32(other.winId())), "the other window could not be activated");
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
            QVERIFY(keys(main, {QStringLiteral("Return")}));
        }
        common::RiderRecord rider;
        QVERIFY(registerCard(main, rider));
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
        const quint32 main = startEntry(inputMethod);
        QVERIFY2(main, "the entry window never showed, or never typed through ibus");
        const XDesktop &x = *desktop_;
        QVERIFY(toThePostalBox(main, inputMethod));
        QVERIFY(keys(main, {QStringLiteral("End")}));
        const quint32 search =
            x.waitForFramed(QStringLiteral("郵便番号検索"), testsupport::kImeStartTimeoutMs);
        QVERIFY2(search, "the postal code search never showed");
        QVERIFY(keys(search, {QStringLiteral("End")}));
        QVERIFY2(x.type(search, QStringLiteral("060")), "060");
        if (inputMethod)
            QVERIFY(keys(search, {QStringLiteral("Return")}));
        QVERIFY(keys(search, {QStringLiteral("Return"), QStringLiteral("Return")}));
        QVERIFY(keys(search, {QStringLiteral("Down"), QStringLiteral("Return")}));
        common::RiderRecord rider;
        QVERIFY(registerCard(main, rider));
        cards.append({rider.PostalCode.trimmed(), rider.Address1.trimmed()});
        endProgram();
    }
    QCOMPARE(cards.at(1), cards.at(0));
    QCOMPARE(cards.at(1).first, QStringLiteral("060-0001"));
}

TRIAL_TEST_MAIN_ON_X_DESKTOP(TstEntryInputMethod)
#include "tst_entry_inputmethod.moc"
