// The image-size window: images forwarded as messages are measured, counted, proposed and
// deleted; the limits are stored as the dispatcher reads them; nothing but a regular image file
// is ever deleted.
#include "FitCheck.h"
#include "TestSupport.h"
#include "TextRoads.h"
#include "cardchain/sizora/CardSizeRules.h"
#include "cardchain/sizora/fomCardSize.h"
#include "platform/messaging.h"
#include "platform/profile.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <tuple>

using sizora::fomCardSize;

namespace {

// A picture file of exactly `bytes` bytes (a PNG padded after its end).
QString makeImage(const QString &dir, const QString &name, qint64 bytes, QSize size = {40, 60})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    data.append(QByteArray(qMax<qint64>(0, bytes - data.size()), '\0'));
    const QString path = dir + "/" + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        return QString();
    return path;
}

// Sends an image path from another process, as the dispatcher does; true when the window
// answered that it took it.
bool sendFromAnotherProcess(platform::messaging::Handle window, const QString &path)
{
    QProcess sender;
    sender.start(QCoreApplication::applicationDirPath() + "/trial_msgsend",
                 {QString::number(window), "74", "3", path});
    if (!sender.waitForStarted())
        return false;
    // The window answers in this process's event loop.
    const QDeadlineTimer deadline(testsupport::kWaitMs);
    while (sender.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(10);
    return sender.exitStatus() == QProcess::NormalExit && sender.exitCode() == 0 &&
           sender.readAllStandardOutput().trimmed().toLongLong() !=
               platform::messaging::kCopyDataNotTaken;
}

// The settings file of the test's folder, limits 130 and 200 stored in it.
std::string settingsWithLimits(const testsupport::TestEnv &env)
{
    const std::string ini = env.file("Pk98setUp.ini").toStdString();
    platform::profile::putString(ini, "Scanner", "FileSizeMin", " 130KB");
    platform::profile::putString(ini, "Scanner", "FileSizeMax", " 200KB");
    return ini;
}

} // namespace

class TestSizora : public QObject
{
    Q_OBJECT

private slots:
    void rules()
    {
        QCOMPARE(sizora::plainNumber(" 130KB"), QStringLiteral("130"));
        QCOMPARE(sizora::plainNumber(""), QStringLiteral("0"));
        QCOMPARE(sizora::plainNumber("KB"), QStringLiteral("0"));
        QCOMPARE(sizora::plainNumber(" 1000KB"), QStringLiteral("1000"));
        QCOMPARE(sizora::plainNumber(" 12345678KB"), QStringLiteral("12345678"));
        QCOMPARE(sizora::limitSetting(" 120 "), QStringLiteral(" 120KB"));

        sizora::Tally tally;
        QCOMPARE(tally.add(150), QString()); // the first image shows no average
        QCOMPARE(tally.add(160), QStringLiteral("2回    平均 155.0KB"));
        for (int i = 2; i < 999; ++i)
            tally.add(100);
        QCOMPARE(tally.count, 999);
        QVERIFY(!tally.add(300).isEmpty()); // the 1000th image starts the next series
        QCOMPARE(tally.count, 1);
        QCOMPARE(tally.sum, 300.0f);
    }

    void proposals_data()
    {
        QTest::addColumn<QString>("storedLower");
        QTest::addColumn<QString>("storedUpper");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("upper");
        // A lower limit reading 0 is unset (a fresh folder): the image sets both limits.
        QTest::newRow("unset, first image") << "0"
                                            << "0" << 108 << "108"
                                            << "108";
        QTest::newRow("unset lower, upper set") << "0"
                                                << "200" << 150 << "150"
                                                << "200";
        QTest::newRow("unset lower, above upper") << "0"
                                                  << "100" << 120 << "120"
                                                  << "120";
        QTest::newRow("below") << "130"
                               << "200" << 125 << "125"
                               << "200";
        QTest::newRow("equal upper") << "130"
                                     << "200" << 200 << "130"
                                     << "200";
        QTest::newRow("equal lower") << "130"
                                     << "200" << 130 << "130"
                                     << "200";
        QTest::newRow("inside") << "130"
                                << "200" << 170 << "130"
                                << "200";
        QTest::newRow("above") << "130"
                               << "200" << 231 << "130"
                               << "231";
    }
    void proposals()
    {
        QFETCH(QString, storedLower);
        QFETCH(QString, storedUpper);
        QFETCH(int, size);
        QFETCH(QString, lower);
        QFETCH(QString, upper);
        const auto p = sizora::proposeLimits(storedLower, storedUpper, size);
        QCOMPARE(p.lower, lower);
        QCOMPARE(p.upper, upper);
    }

    void pictureLayout()
    {
        const sizora::FrameGeometry frame{1815, 525, 7680, 5385};
        // A narrow portrait picture leaves the frame at 1815 and the window 10125 wide.
        auto narrow = sizora::layoutPicture(200, 2000, frame);
        QCOMPARE(narrow.height, 6200);
        QCOMPARE(narrow.width, 620);
        QCOMPARE(narrow.left, 150);
        QCOMPARE(narrow.top, 165);
        QCOMPARE(narrow.frameLeft, 1815);
        QCOMPARE(narrow.windowWidth, 10125);
        QCOMPARE(narrow.windowHeight, 6960);
        // A wider one pushes the frame 100 twips right of it and widens the window.
        auto wide = sizora::layoutPicture(1000, 2000, frame);
        QCOMPARE(wide.width, 3100);
        QCOMPARE(wide.frameLeft, 150 + 3100 + 100);
        QCOMPARE(wide.windowWidth, 150 + 3100 + 7680 + 630);
        // A landscape picture goes below the frame, centred under it.
        auto land = sizora::layoutPicture(3000, 1500, frame);
        QCOMPARE(land.width, 6200);
        QCOMPARE(land.height, 3100);
        QCOMPARE(land.top, 525 + 5385 + 100);
        QCOMPARE(land.left, 1815 + (7680 - 6200) / 2);
        QCOMPARE(land.windowHeight, land.top + 3100 + 700);
        QCOMPARE(land.windowWidth, 10125);
    }

    // Where the window would not fit the screen's work area, the picture is made smaller, keeping
    // its shape, just as far as the window needs; with room enough nothing changes.
    void pictureLayoutInLittleRoom_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("roomWidth");
        QTest::addColumn<int>("roomHeight");
        // 800 × 600 pixels less nothing, in twips, plus the border the layout's sizes hold.
        const int w800 = 800 * 15 + 90, h600 = 600 * 15 + 420;
        QTest::newRow("portrait, narrow screen") << QSize(40, 60) << w800 << h600;
        QTest::newRow("portrait, wide screen") << QSize(40, 60) << 1920 * 15 + 90 << h600;
        QTest::newRow("square landscape, low screen") << QSize(61, 60) << w800 << h600;
        QTest::newRow("square landscape, 768 high")
            << QSize(61, 60) << 1366 * 15 + 90 << 768 * 15 + 420;
        QTest::newRow("flat landscape") << QSize(300, 100) << w800 << h600;
        QTest::newRow("narrow portrait") << QSize(20, 200) << w800 << h600;
    }
    void pictureLayoutInLittleRoom()
    {
        QFETCH(QSize, picture);
        QFETCH(int, roomWidth);
        QFETCH(int, roomHeight);
        const sizora::FrameGeometry frame{1815, 525, 7680, 5385};
        const auto full = sizora::layoutPicture(picture.width(), picture.height(), frame);
        const auto at = sizora::layoutPicture(picture.width(), picture.height(), frame,
                                              {roomWidth, roomHeight});
        QVERIFY(at.windowWidth <= roomWidth);
        QVERIFY(at.windowHeight <= roomHeight);
        const bool fullFits = full.windowWidth <= roomWidth && full.windowHeight <= roomHeight;
        if (fullFits) {
            QCOMPARE(at.width, full.width);
            QCOMPARE(at.height, full.height);
            QCOMPARE(at.windowWidth, full.windowWidth);
            QCOMPARE(at.windowHeight, full.windowHeight);
            return;
        }
        // The shape kept (to a twip of rounding), the long side smaller.
        QVERIFY(std::max(at.width, at.height) < 6200);
        QVERIFY(qAbs(qint64(at.width) * picture.height() - qint64(at.height) * picture.width()) <=
                std::max(picture.width(), picture.height()));
        // No smaller than needed: a pixel more and the window is too large.
        const bool wideLimit = full.windowWidth > roomWidth;
        const int gap = wideLimit ? roomWidth - at.windowWidth : roomHeight - at.windowHeight;
        QVERIFY2(gap >= 0 && gap < 2 * 15, qPrintable(QString::number(gap)));
        // The frame beside a portrait picture moves up to it.
        if (picture.width() < picture.height() && at.windowWidth > 10125)
            QCOMPARE(at.frameLeft, at.left + at.width + 100);
    }

    void imagesByMessage()
    {
        testsupport::TestEnv env;
        testsupport::MsgBoxRecorder boxes;
        const std::string ini = settingsWithLimits(env);

        fomCardSize w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w, testsupport::kWaitMs));
        QCOMPARE(w.lblIniWriteSize->text(),
                 QStringLiteral("設定済サイズ　　　下限＝130KB 　　 上限＝200KB"));
        QCOMPARE(w.txtMinSize->text(), QStringLiteral("130"));
        QVERIFY(!w.cmdEnd[2]->isEnabled());
        const auto window =
            platform::messaging::FindWindow("fomCardSize", "パンチカード画像サイズ(KB)範囲");
        QVERIFY(window != 0);

        const QString first = makeImage(env.home(), "a.png", 125'400);
        QVERIFY(sendFromAnotherProcess(window, first));
        QCOMPARE(w.lblGetSize->text(), QStringLiteral("125KB"));
        QCOMPARE(w.txtMinSize->text(), QStringLiteral("125"));
        QCOMPARE(w.lblMsg2->text().trimmed(), QString()); // no average for the first image
        QVERIFY(!QFile::exists(first));
        QVERIFY(w.cmdEnd[2]->isEnabled());

        QVERIFY(sendFromAnotherProcess(window, makeImage(env.home(), "b.png", 205'999)));
        QCOMPARE(w.lblMsg2->text(), QStringLiteral("2回    平均 165.0KB"));
        QCOMPARE(w.txtMaxSize->text(), QStringLiteral("205"));
        QVERIFY(sendFromAnotherProcess(window, makeImage(env.home(), "c.png", 170'000)));
        QCOMPARE(w.lblMsg2->text(), QStringLiteral("3回    平均 166.7KB"));
        QCOMPARE(w.txtMinSize->text(), QStringLiteral("125"));
        QCOMPARE(w.txtMaxSize->text(), QStringLiteral("205"));
        QVERIFY(w.imgCard->isVisible());
        // The two shapes frame the texts drawn over them.
        testsupport::FitOptions fit;
        fit.allowOverlap = {{"Shape1", "lblMsg"}, {"Shape2", "*"}};
        // The limits as 決定 reads them for the dispatcher, and whether it refuses them.
        fit.roads.reads = [&w] {
            return QStringLiteral("%1 %2 %3")
                .arg(sizora::limitKb(w.txtMinSize->text()))
                .arg(sizora::limitKb(w.txtMaxSize->text()))
                .arg(sizora::limitsRefusal(w.txtMinSize->text().trimmed(),
                                           w.txtMaxSize->text().trimmed()));
        };
        testsupport::saveGrab(&w, testsupport::onThisScreen(QStringLiteral("sizora")));
        TRIAL_VERIFY_FITS(&w, fit);

        // "決定" stores the boxes as typed, with a leading blank and "KB".
        w.txtMinSize->setText("120");
        w.txtMaxSize->setText("210");
        QTest::mouseClick(w.cmdEnd[1], Qt::LeftButton);
        QCOMPARE(
            QString::fromStdString(platform::profile::getString(ini, "Scanner", "FileSizeMin")),
            QStringLiteral(" 120KB"));
        QCOMPARE(
            QString::fromStdString(platform::profile::getString(ini, "Scanner", "FileSizeMax")),
            QStringLiteral(" 210KB"));
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("画像サイズ"));
        QCOMPARE(boxes.last().text,
                 QStringLiteral("下限＝120KB 　　 上限＝210KB\r\nに設定しました。"));
        QCOMPARE(boxes.last().icon, platform::MsgIcon::Information);
        QVERIFY(!w.cmdEnd[2]->isEnabled());

        // "再設定" shows the stored limits again and starts a new series.
        w.txtMaxSize->setText("300");
        QVERIFY(w.cmdEnd[2]->isEnabled());
        QTest::mouseClick(w.cmdEnd[2], Qt::LeftButton);
        QCOMPARE(w.txtMaxSize->text(), QStringLiteral("210"));
        QCOMPARE(w.lblMsg2->text(), QString());
        QVERIFY(!w.cmdEnd[2]->isEnabled());
        QVERIFY(sendFromAnotherProcess(window, makeImage(env.home(), "d.png", 150'000)));
        QCOMPARE(w.lblMsg2->text(), QString()); // the first of a new series
    }

    // Every road into a limit box gives what typing gives: a line end of a pasted text is no
    // character, an extension kanji (the settings file's code page lacks it) is refused with a
    // beep; "決定" stores the limits so brought in.
    void limitBoxesByEveryRoad()
    {
        for (textroads::Road road : textroads::kRoads) {
            if (road == textroads::Road::MiddleClick && !textroads::middleClickPastes())
                continue; // the X desktop keeps the selection
            const QByteArray name(textroads::roadName(road));
            testsupport::TestEnv env;
            testsupport::MsgBoxRecorder boxes;
            const std::string ini = settingsWithLimits(env);
            fomCardSize w;
            w.show();
            w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w, testsupport::kWaitMs));
            const struct
            {
                QLineEdit *box;
                QString text, typed;
                int beeps;
            } cases[] = {
                {w.txtMinSize, QStringLiteral("\U00020BB790"), "90", 1},
                {w.txtMaxSize,
                 road == textroads::Road::Typed ? QStringLiteral("123") : QStringLiteral("12\n3"),
                 "123", 0},
            };
            for (const auto &c : cases) {
                c.box->setFocus();
                QTRY_COMPARE_WITH_TIMEOUT(c.box->selectedText(), c.box->text(),
                                          testsupport::kWaitMs);
                c.box->clear();
                const int before = boxes.beeps();
                QVERIFY2(textroads::enter(c.box, road, c.text), name.constData());
                QVERIFY2(c.box->text() == c.typed,
                         qPrintable(name + ": " + c.box->text().toUtf8()));
                QVERIFY2(boxes.beeps() - before == c.beeps, name.constData());
            }
            QTest::mouseClick(w.cmdEnd[1], Qt::LeftButton);
            QCOMPARE(boxes.count(), 1);
            QCOMPARE(boxes.last().icon, platform::MsgIcon::Information);
            QCOMPARE(platform::profile::getString(ini, "Scanner", "FileSizeMin"), " 90KB");
            QCOMPARE(platform::profile::getString(ini, "Scanner", "FileSizeMax"), " 123KB");
        }
    }

    // Limits typed with the input method composing (full-width digits, key releases reaching the
    // box while it composes, then the commit) go in as the same keys typed with it off, and
    // "決定" stores them.
    void limitsTakeComposedNumbers()
    {
        testsupport::TestEnv env;
        const std::string ini = settingsWithLimits(env);
        fomCardSize w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w, testsupport::kWaitMs));
        testsupport::MsgBoxRecorder boxes;
        for (const auto &[box, keys, shown] :
             {std::tuple{w.txtMinSize, QStringLiteral("120"), QStringLiteral("１２０")},
              {w.txtMaxSize, QStringLiteral("210"), QStringLiteral("２１０")}}) {
            box->setFocus();
            QTRY_COMPARE_WITH_TIMEOUT(box->selectedText(), box->text(), testsupport::kWaitMs);
            QVERIFY(textroads::composeAndCommit(box, keys, shown));
            QCOMPARE(box->text(), keys);
        }
        QTest::mouseClick(w.cmdEnd[1], Qt::LeftButton);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().icon, platform::MsgIcon::Information);
        QCOMPARE(platform::profile::getString(ini, "Scanner", "FileSizeMin"), " 120KB");
        QCOMPARE(platform::profile::getString(ini, "Scanner", "FileSizeMax"), " 210KB");
    }

    void invertedLimitsRefused()
    {
        // A lower limit above the upper takes no image at all: "決定" refuses it with a message
        // and stores nothing; the boxes keep what was typed.
        testsupport::TestEnv env;
        testsupport::MsgBoxRecorder boxes;
        const std::string ini = settingsWithLimits(env);
        fomCardSize w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w, testsupport::kWaitMs));
        const QString shown = w.lblIniWriteSize->text();
        w.txtMinSize->setText("210");
        w.txtMaxSize->setText("120");
        QTest::mouseClick(w.cmdEnd[1], Qt::LeftButton);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("画像サイズ"));
        QCOMPARE(boxes.last().text,
                 QStringLiteral("下限 (210KB) が上限 (120KB) より大きいため、設定しませんでした。"
                                "\r\n下限には上限以下の値を入力して下さい。"));
        QCOMPARE(boxes.last().icon, platform::MsgIcon::Exclamation);
        QCOMPARE(platform::profile::getString(ini, "Scanner", "FileSizeMin"), " 130KB");
        QCOMPARE(platform::profile::getString(ini, "Scanner", "FileSizeMax"), " 200KB");
        QCOMPARE(w.lblIniWriteSize->text(), shown);
        QCOMPARE(w.txtMinSize->text(), QStringLiteral("210"));
        QVERIFY(w.cmdEnd[2]->isEnabled());
        // Equal limits are a range of one size: stored.
        w.txtMaxSize->setText("210");
        QTest::mouseClick(w.cmdEnd[1], Qt::LeftButton);
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.last().icon, platform::MsgIcon::Information);
        QCOMPARE(platform::profile::getString(ini, "Scanner", "FileSizeMin"), " 210KB");
        QCOMPARE(platform::profile::getString(ini, "Scanner", "FileSizeMax"), " 210KB");
    }

    // Limits are compared as the numbers the dispatcher reads, whatever their digit counts and
    // the blanks around them.
    void limitPairs_data()
    {
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<bool>("inverted");
        QTest::newRow("90/120") << "90"
                                << "120" << false;
        QTest::newRow("120/90") << "120"
                                << "90" << true;
        QTest::newRow("1000/200") << "1000"
                                  << "200" << true;
        QTest::newRow("200/1000") << "200"
                                  << "1000" << false;
        QTest::newRow("9/10") << "9"
                              << "10" << false;
        QTest::newRow("blanks around 90/120") << " 90 "
                                              << "  120 " << false;
        QTest::newRow("blanks around 150/99") << " 150"
                                              << "99 " << true;
        QTest::newRow("equal, one with blanks") << "88"
                                                << " 88 " << false;
        QTest::newRow("1000/999") << "1000"
                                  << "999" << true;
        QTest::newRow("999/1000") << "999"
                                  << "1000" << false;
        QTest::newRow("12345/12344") << "12345"
                                     << "12344" << true;
        QTest::newRow("1231683/1231683") << "1231683"
                                         << "1231683" << false;
    }
    void limitPairs()
    {
        QFETCH(QString, lower);
        QFETCH(QString, upper);
        QFETCH(bool, inverted);
        QCOMPARE(sizora::limitsInverted(lower, upper), inverted);
        const QString why = sizora::limitsRefusal(lower.trimmed(), upper.trimmed());
        QCOMPARE(!why.isEmpty(), inverted);
        if (inverted)
            QVERIFY2(why.startsWith(QStringLiteral("下限 (") + lower.trimmed() + "KB) が上限 (" +
                                    upper.trimmed() + "KB) より大きい"),
                     qPrintable(why));
    }

    // A limit the dispatcher reads as 0 (0, empty, no number) it replaces by its default, one
    // below 0 is no size, and one that is not a whole number of digits (a decimal, which the
    // dispatcher rounds, an exponent or letters after the number, where it stops reading) it
    // reads as another number than the one shown; a lower limit above the upper takes no card:
    // "決定" stores none of them, and says why; what was stored stays, and the boxes keep what
    // was typed.
    void refusedLimits_data()
    {
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("text");
        const QString lowerUnset =
            QStringLiteral("は 0 と読まれるため、設定しませんでした。\r\n0、空欄、数値でない値は"
                           "未設定とされ、Scandock は下限に 130KB を使います。\r\n下限には 1 "
                           "以上の数値を入力して下さい。");
        const QString upperUnset =
            QStringLiteral("は 0 と読まれるため、設定しませんでした。\r\n0、空欄、数値でない値は"
                           "未設定とされ、Scandock は上限に 200KB を使います。\r\n上限には 1 "
                           "以上の数値を入力して下さい。");
        QTest::newRow("lower 0") << "0"
                                 << "100" << QStringLiteral("下限「0」") + lowerUnset;
        QTest::newRow("lower empty") << ""
                                     << "100" << QStringLiteral("下限「」") + lowerUnset;
        QTest::newRow("lower letters") << "abc"
                                       << "100" << QStringLiteral("下限「abc」") + lowerUnset;
        const auto wholeNumber = [](const QString &which, const QString &typed,
                                    const QString &reason, const QString &readAs) {
            return which + "「" + typed + "」" + reason +
                   "ため、設定しませんでした。\r\nScandock " + "はこの値を " + readAs + "\r\n" +
                   which + "には 1 以上の整数を数字だけで入力して下さい。";
        };
        const QString decimal = QStringLiteral("は小数の");
        const QString exponent = QStringLiteral("は指数表記の");
        const QString letters = QStringLiteral("には数字でない文字がある");
        // Decimals: the dispatcher rounds them, a half to the even neighbour (2.5 and 2.4 both
        // read 2, 1.5 reads 2 and 1.4 reads 1; 0.6 reads 1).
        QTest::newRow("lower rounds to 0")
            << "0.4"
            << "100"
            << wholeNumber("下限", "0.4", decimal,
                           QStringLiteral("0 と読み、下限に 130KB を使います。"));
        QTest::newRow("2.5/2.4") << "2.5"
                                 << "2.4"
                                 << wholeNumber("下限", "2.5", decimal, "2KB と読みます。");
        QTest::newRow("1.5/1.4") << "1.5"
                                 << "1.4"
                                 << wholeNumber("下限", "1.5", decimal, "2KB と読みます。");
        QTest::newRow("0.6/1") << "0.6"
                               << "1" << wholeNumber("下限", "0.6", decimal, "1KB と読みます。");
        QTest::newRow("upper decimal")
            << "90"
            << "120.7" << wholeNumber("上限", "120.7", decimal, "121KB と読みます。");
        QTest::newRow("point last")
            << "90"
            << "120." << wholeNumber("上限", "120.", decimal, "120KB と読みます。");
        // Exponents: the dispatcher stops reading at the "e".
        QTest::newRow("1e2/200") << "1e2"
                                 << "200"
                                 << wholeNumber("下限", "1e2", exponent, "1KB と読みます。");
        QTest::newRow("upper exponent")
            << "90"
            << "2.5E2" << wholeNumber("上限", "2.5E2", exponent, "2KB と読みます。");
        // Other characters after or before the number.
        QTest::newRow("upper with its unit")
            << "90"
            << "200KB" << wholeNumber("上限", "200KB", letters, "200KB と読みます。");
        QTest::newRow("lower with a sign")
            << "+90"
            << "200" << wholeNumber("下限", "+90", letters, "90KB と読みます。");
        QTest::newRow("blank inside")
            << "1 00"
            << "200" << wholeNumber("下限", "1 00", letters, "1KB と読みます。");
        // Inverted pairs, compared as the numbers the dispatcher reads.
        QTest::newRow("1000/999")
            << "1000"
            << "999"
            << QStringLiteral("下限 (1000KB) が上限 (999KB) より大きいため、設定しませんでした。"
                              "\r\n下限には上限以下の値を入力して下さい。");
        QTest::newRow("12345/9999")
            << "12345"
            << "9999"
            << QStringLiteral("下限 (12345KB) が上限 (9999KB) より大きいため、設定しませんでした。"
                              "\r\n下限には上限以下の値を入力して下さい。");
        QTest::newRow("upper 0") << "90"
                                 << "0" << QStringLiteral("上限「0」") + upperUnset;
        QTest::newRow("upper empty") << "90"
                                     << "" << QStringLiteral("上限「」") + upperUnset;
        QTest::newRow("upper letters") << "90"
                                       << "KB" << QStringLiteral("上限「KB」") + upperUnset;
        QTest::newRow("lower below 0")
            << "-5"
            << "100"
            << QStringLiteral("下限「-5」は画像サイズにならないため、設定しませんでした。\r\n"
                              "下限には 1 以上の数値を入力して下さい。");
        QTest::newRow("lower below 0, a decimal")
            << "-2.5"
            << "100"
            << QStringLiteral("下限「-2.5」は画像サイズにならないため、設定しませんでした。\r\n"
                              "下限には 1 以上の数値を入力して下さい。");
    }
    void refusedLimits()
    {
        QFETCH(QString, lower);
        QFETCH(QString, upper);
        QFETCH(QString, text);
        testsupport::TestEnv env;
        testsupport::MsgBoxRecorder boxes;
        const std::string ini = settingsWithLimits(env);
        fomCardSize w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w, testsupport::kWaitMs));
        const QString shown = w.lblIniWriteSize->text();
        // Typed as the operator types: the box's whole value replaced.
        for (const auto &[box, typed] : {std::pair{w.txtMinSize, lower}, {w.txtMaxSize, upper}}) {
            box->setFocus();
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, typed);
            QCOMPARE(box->text(), typed);
        }
        QTest::mouseClick(w.cmdEnd[1], Qt::LeftButton);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("画像サイズ"));
        QCOMPARE(boxes.last().text, text);
        QCOMPARE(boxes.last().icon, platform::MsgIcon::Exclamation);
        QCOMPARE(platform::profile::getString(ini, "Scanner", "FileSizeMin"), " 130KB");
        QCOMPARE(platform::profile::getString(ini, "Scanner", "FileSizeMax"), " 200KB");
        QCOMPARE(w.lblIniWriteSize->text(), shown);
        QCOMPARE(w.txtMinSize->text(), lower);
        QCOMPARE(w.txtMaxSize->text(), upper);
        QVERIFY(w.cmdEnd[2]->isEnabled());
        // Mended, the limits are stored.
        w.txtMinSize->setText("90");
        w.txtMaxSize->setText("120");
        QTest::mouseClick(w.cmdEnd[1], Qt::LeftButton);
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.last().icon, platform::MsgIcon::Information);
        QCOMPARE(platform::profile::getString(ini, "Scanner", "FileSizeMin"), " 90KB");
        QCOMPARE(platform::profile::getString(ini, "Scanner", "FileSizeMax"), " 120KB");
    }

    // Limits and sizes of any length: a stored limit of four digits is shown and stored whole, an
    // image of more than 999 KB is shown and proposed whole, and a long value shows whole in its
    // box; the focus selects a box's whole value.
    void longValuesShownWhole()
    {
        testsupport::TestEnv env;
        testsupport::MsgBoxRecorder boxes;
        const std::string ini = env.file("Pk98setUp.ini").toStdString();
        platform::profile::putString(ini, "Scanner", "FileSizeMin", " 130KB");
        platform::profile::putString(ini, "Scanner", "FileSizeMax", " 1000KB");
        fomCardSize w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w, testsupport::kWaitMs));
        QCOMPARE(w.lblIniWriteSize->text(),
                 QStringLiteral("設定済サイズ　　　下限＝130KB 　　 上限＝1000KB"));
        QCOMPARE(w.txtMaxSize->text(), QStringLiteral("1000"));
        QTest::mouseClick(w.cmdEnd[1], Qt::LeftButton);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text,
                 QStringLiteral("下限＝130KB 　　 上限＝1000KB\r\nに設定しました。"));
        QCOMPARE(platform::profile::getString(ini, "Scanner", "FileSizeMax"), " 1000KB");

        // An image of 1,231,683 bytes: 1231 KB, proposed whole as the upper limit.
        QVERIFY(w.FileSize(makeImage(env.home(), "big.png", 1'231'683)));
        QCOMPARE(w.lblGetSize->text(), QStringLiteral("1231KB"));
        QCOMPARE(w.txtMaxSize->text(), QStringLiteral("1231"));
        QCOMPARE(w.txtMinSize->text(), QStringLiteral("130"));
        QTest::mouseClick(w.cmdEnd[1], Qt::LeftButton);
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.last().icon, platform::MsgIcon::Information);
        QCOMPARE(platform::profile::getString(ini, "Scanner", "FileSizeMax"), " 1231KB");

        // Far longer values (an image of about 12 GB, held sparse) show whole in the boxes and
        // on the stored-limits line.
        const QString huge = makeImage(env.home(), "huge.png", 1000);
        QVERIFY(QFile::resize(huge, 12'345'678'901LL));
        QVERIFY(w.FileSize(huge));
        QCOMPARE(w.txtMaxSize->text(), QStringLiteral("12345678"));
        platform::profile::putString(ini, "Scanner", "FileSizeMin", " 9876543KB");
        platform::profile::putString(ini, "Scanner", "FileSizeMax", " 12345678KB");
        QTest::mouseClick(w.cmdEnd[2], Qt::LeftButton);
        QCOMPARE(w.txtMinSize->text(), QStringLiteral("9876543"));
        QCOMPARE(w.txtMaxSize->text(), QStringLiteral("12345678"));
        QCOMPARE(w.lblIniWriteSize->text(),
                 QStringLiteral("設定済サイズ　　　下限＝9876543KB 　　 上限＝12345678KB"));
        testsupport::saveGrab(&w, testsupport::onThisScreen(QStringLiteral("sizora-long-values")));
        testsupport::FitOptions fit;
        fit.allowOverlap = {{"Shape1", "lblMsg"}, {"Shape2", "*"}};
        TRIAL_VERIFY_FITS(&w, fit);

        // The focus, by a click or by the tab key, selects the whole value.
        for (QLineEdit *box : {w.txtMaxSize, w.txtMinSize}) {
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, box->height() / 2));
            QTRY_COMPARE_WITH_TIMEOUT(box->selectedText(), box->text(), testsupport::kWaitMs);
        }
        QTest::keyClick(w.txtMinSize, Qt::Key_Tab);
        QTRY_VERIFY_WITH_TIMEOUT(w.txtMaxSize->hasFocus(), testsupport::kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(w.txtMaxSize->selectedText(), QStringLiteral("12345678"),
                                  testsupport::kWaitMs);
        // Nothing typed, nothing stored: the boxes' values stay as they are.
        QCOMPARE(platform::profile::getString(ini, "Scanner", "FileSizeMax"), " 12345678KB");
    }

    // Typing takes up to five characters, however they come (keys, paste); a value the window put
    // in a box may be shortened, but typing never lengthens it.
    void typingTakesFiveCharacters()
    {
        testsupport::TestEnv env;
        settingsWithLimits(env);
        fomCardSize w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w, testsupport::kWaitMs));
        QLineEdit *box = w.txtMinSize;
        box->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(box->hasFocus(), testsupport::kWaitMs);
        box->selectAll();
        QTest::keyClicks(box, "123456");
        QCOMPARE(box->text(), QStringLiteral("12345"));
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, "7");
        QCOMPARE(box->text(), QStringLiteral("12347"));
        // A paste goes in as typing it would: the character past the fifth is refused.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, "12");
        QGuiApplication::clipboard()->setText(QStringLiteral("3456"));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->text(), QStringLiteral("12345"));
        QGuiApplication::clipboard()->setText(QStringLiteral("6"));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->text(), QStringLiteral("12345"));

        // An image of 1,231,683,000 bytes puts seven characters in the upper box.
        const QString big = makeImage(env.home(), "big.png", 1000);
        QVERIFY(QFile::resize(big, 1'231'683'000LL));
        QVERIFY(w.FileSize(big));
        box = w.txtMaxSize;
        QCOMPARE(box->text(), QStringLiteral("1231683"));
        box->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(box->hasFocus(), testsupport::kWaitMs);
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClicks(box, "9");
        QCOMPARE(box->text(), QStringLiteral("1231683"));
        // A digit selected and typed over: the text keeps its seven characters.
        QTest::keyClick(box, Qt::Key_Home);
        QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClicks(box, "9");
        QCOMPARE(box->text(), QStringLiteral("9231683"));
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->text(), QStringLiteral("923168"));
        QTest::keyClicks(box, "9");
        QCOMPARE(box->text(), QStringLiteral("923168"));
        QTest::keyClick(box, Qt::Key_Home);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClick(box, Qt::Key_Delete);
        QCOMPARE(box->text(), QStringLiteral("3168"));
        QTest::keyClicks(box, "99");
        QCOMPARE(box->text(), QStringLiteral("93168"));
        // Typed over, the whole value selected: the new value is typed from its first character.
        box->selectAll();
        QTest::keyClicks(box, "250");
        QCOMPARE(box->text(), QStringLiteral("250"));
    }

    // Pictures of every shape received on the screen the test runs on: the window fits its work
    // area and every control shows whole; where the screen has the room the picture has its full
    // size (6200 twips, 413 pixels, on its long side).
    void picturesOfEveryShapeFit_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::newRow("portrait") << QSize(40, 60);
        QTest::newRow("narrow portrait") << QSize(20, 200);
        QTest::newRow("square") << QSize(60, 60);
        QTest::newRow("square landscape") << QSize(61, 60);
        QTest::newRow("flat landscape") << QSize(300, 100);
    }
    void picturesOfEveryShapeFit()
    {
        QFETCH(QSize, picture);
        testsupport::TestEnv env;
        fomCardSize w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w, testsupport::kWaitMs));
        QVERIFY(w.FileSize(makeImage(env.home(), "card.png", 150'000, picture)));
        QVERIFY(w.imgCard->isVisible());
        const QSize shown = w.imgCard->size();
        QVERIFY2(qAbs(shown.width() * picture.height() - shown.height() * picture.width()) <=
                     2 * std::max(picture.width(), picture.height()),
                 qPrintable(QStringLiteral("%1x%2").arg(shown.width()).arg(shown.height())));
        const QRect work = w.screen()->availableGeometry();
        if (work.width() >= 1920)
            QCOMPARE(std::max(shown.width(), shown.height()), 413);
        // The picture beside or below the frame, never under it.
        QVERIFY(!w.imgCard->geometry().intersects(w.Frame1->geometry()));
        testsupport::saveGrab(
            &w, testsupport::onThisScreen(
                    QStringLiteral("sizora-") +
                    QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
        testsupport::FitOptions fit;
        fit.allowOverlap = {{"Shape1", "lblMsg"}, {"Shape2", "*"}};
        TRIAL_VERIFY_FITS(&w, fit);
    }

    void onlyRegularImagesAreDeleted()
    {
        testsupport::TestEnv env;
        testsupport::MsgBoxRecorder boxes;
        fomCardSize w;
        const QString folder = env.home() + "/folder.png";
        QVERIFY(QDir().mkpath(folder));
        const QString text = env.writeFile("notes.txt", QByteArray(5000, 'x'));
        const QString target = makeImage(env.home(), "target.png", 3000);
        const QString link = env.home() + "/link.png";
        QVERIFY(QFile::link(target, link));
        const QString lower = w.txtMinSize->text();
        for (const QString &path : {folder, text, link, env.home() + "/missing.png"})
            QVERIFY2(!w.FileSize(path), qPrintable(path));
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(QFile::exists(text));
        QVERIFY(QFile::exists(link));
        QVERIFY(QFile::exists(target));
        QCOMPARE(w.txtMinSize->text(), lower); // nothing was measured
        QCOMPARE(w.lblGetSize->text(), QStringLiteral("0"));
    }

    void unloadablePictureStillCounted()
    {
        testsupport::TestEnv env;
        fomCardSize w;
        const QString broken = env.writeFile("broken.jpg", QByteArray(12'000, 'z'));
        QVERIFY(w.FileSize(broken));
        QCOMPARE(w.lblGetSize->text(), QStringLiteral("12KB"));
        QVERIFY(!QFile::exists(broken));
    }
};

QTEST_MAIN(TestSizora)
#include "tst_sizora.moc"
