// The real message box on every screen of the fit check (the test runs once per screen size):
// the boxes the programs show, with their longest texts and every set of buttons, fit the screen,
// show their whole text (a long name or path without blanks too) and carry Japanese button
// captions; each set of buttons passes the keys check (Tab and Shift+Tab walk its buttons, Return
// and keypad Enter press the focused one, the focused one is marked).
#include "FitCheck.h"
#include "OffscreenScreen.h"

#include "platform/MsgBox.h"
#include "platform/ProgramStart.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace {

// A folder path as long as an official's meeting folders get.
const QString kLongFolder =
    QStringLiteral("/home/official/トライアル/2026年度/地方選手権シリーズ/第3戦 ツインリンク/"
                   "VekData/バックアップ/本部提出用");

// How long a box may take to come up on a loaded machine.
constexpr int kShowDeadlineMs = 30'000;

// Watches for the box while it lives: checks the box once it is the active modal window, then
// presses its default button. A box that does not come up by the deadline is a failure: every
// message box still there is closed, so the call showing it returns.
class BoxWatch
{
public:
    QStringList buttons;
    QStringList failures;
    QRect frame;
    QRect workArea;
    bool seen = false;

    explicit BoxWatch(const QString &name) : deadline_(kShowDeadlineMs)
    {
        QObject::connect(&poll_, &QTimer::timeout, &poll_, [this, name] { look(name); });
        poll_.start(10);
    }

private:
    void look(const QString &name)
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            if (!deadline_.hasExpired())
                return;
            poll_.stop();
            failures
                << QStringLiteral("no message box came up within %1 s").arg(kShowDeadlineMs / 1000);
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *other = qobject_cast<QMessageBox *>(w))
                    other->done(QMessageBox::Cancel);
            return;
        }
        poll_.stop();
        seen = true;
        frame = box->frameGeometry();
        workArea = box->screen()->availableGeometry();
        for (QAbstractButton *b : box->buttons())
            buttons << b->text();
        failures = testsupport::fitFailures(box);
        if (testsupport::roadsCheckRuns())
            failures << testsupport::keyFailures(box, QStringLiteral("message box ") + name);
        testsupport::saveGrab(box, testsupport::onThisScreen(QStringLiteral("msgbox-") + name));
        QPointer<QMessageBox> guard(box);
        QTest::keyClick(box, Qt::Key_Return);
        if (guard && guard->isVisible())
            guard->reject();
    }

    QTimer poll_;
    QDeadlineTimer deadline_;
};

} // namespace

class TstMsgBoxScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(platform::loadJapaneseTranslation(*qApp)); }
    void boxesFit_data();
    void boxesFit();
};

void TstMsgBoxScreens::boxesFit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<MsgResult>("answer");
    QTest::addColumn<QStringList>("captions");
    const QStringList yesNoCancel{QStringLiteral("はい"), QStringLiteral("いいえ"),
                                  QStringLiteral("キャンセル")};

    QTest::newRow("missing-history-file")
        << QStringLiteral(
               "履歴の 『第3戦 ツインリンクもてぎ大会』 は\r下記のフォルダにありません。\r\r") +
               kLongFolder
        << int(MsgButtons::Ok) << int(MsgIcon::Critical) << 1 << MsgResult::Ok
        << QStringList{QStringLiteral("OK")};
    QTest::newRow("backup-exists")
        << QStringLiteral("第3戦ツインリンクもてぎ大会.vek　は既に\r\n存在します。\r\n\r\n"
                          "上書きしますか？\r\n中止の時は 『キャンセル』 を押して下さい。")
        << int(MsgButtons::YesNoCancel) << int(MsgIcon::Information) << 1 << MsgResult::Yes
        << yesNoCancel;
    QTest::newRow("save-question")
        << QStringLiteral("作成中のファイルが保存されていません。\r保存しますか。\r"
                          "「いいえ」を選択すると消去します。")
        << int(MsgButtons::YesNoCancel) << int(MsgIcon::Question) << 2 << MsgResult::No
        << yesNoCancel;
    QTest::newRow("retry") << QStringLiteral("ファイルに書き込めません。\r\n") + kLongFolder +
                                  QStringLiteral(
                                      "/第3戦.vek\r\nディスクを確認して再試行して下さい。")
                           << int(MsgButtons::RetryCancel) << int(MsgIcon::Exclamation) << 1
                           << MsgResult::Retry
                           << QStringList{QStringLiteral("再試行"), QStringLiteral("キャンセル")};
    // A name without blanks wider than any box: broken onto the next lines, never cut at the
    // box's edge (the fit check reads the label's whole text against its room).
    QTest::newRow("long-card-name")
        << QStringLiteral("画像を読み込めませんでした (解析結果がありません): L") +
               QString(130, QLatin1Char('x')) + QStringLiteral("END.png")
        << int(MsgButtons::Ok) << int(MsgIcon::None) << 1 << MsgResult::Ok
        << QStringList{QStringLiteral("OK")};
    QTest::newRow("startup-error-75")
        << QStringLiteral("ｴﾗｰ番号=75\r\n") + kLongFolder +
               QStringLiteral("/SeidSet.ini パスまたはファイルにアクセスできません\r\n"
                              "同じ名前のフォルダがあります")
        << int(MsgButtons::Ok) << int(MsgIcon::Critical) << 1 << MsgResult::Ok
        << QStringList{QStringLiteral("OK")};
    QTest::newRow("file-dialog-looping-link")
        << kLongFolder + QStringLiteral("/第3戦 ツインリンクもてぎ大会.vek\rこのファイルは使えませ"
                                        "ん。\rシンボリックリンクが循環しているか、たどる段数が多"
                                        "すぎます")
        << int(MsgButtons::Ok) << int(MsgIcon::Exclamation) << 1 << MsgResult::Ok
        << QStringList{QStringLiteral("OK")};
    QTest::newRow("delete-held-rider")
        << QStringLiteral("表示ｶｰﾄﾞの選手を抹消します。\r\r<ｶｰﾄﾞNo> 128    長谷川　健太郎\r\r"
                          "よろしいですか？")
        << int(MsgButtons::OkCancel) << int(MsgIcon::Question) << 2 << MsgResult::Cancel
        << QStringList{QStringLiteral("OK"), QStringLiteral("キャンセル")};
    QTest::newRow("overwrite-score")
        << QStringLiteral("クラス=(3)\nラップ=(2)\nゼッケン=(128)\nスコア=(0135F0351)\n\n"
                          "上書きしますか？")
        << int(MsgButtons::YesNo) << int(MsgIcon::Question) << 1 << MsgResult::Yes
        << QStringList{QStringLiteral("はい"), QStringLiteral("いいえ")};
    QTest::newRow("abort-retry-ignore")
        << QStringLiteral("カードの読み取りに失敗しました。") << int(MsgButtons::AbortRetryIgnore)
        << int(MsgIcon::Critical) << 3 << MsgResult::Ignore
        << QStringList{QStringLiteral("中止"), QStringLiteral("再試行"), QStringLiteral("無視")};
}

void TstMsgBoxScreens::boxesFit()
{
    QFETCH(QString, text);
    QFETCH(int, buttons);
    QFETCH(int, icon);
    QFETCH(int, defaultButton);
    QFETCH(MsgResult, answer);
    QFETCH(QStringList, captions);

    BoxWatch shown(QString::fromLatin1(QTest::currentDataTag()));
    const MsgResult got = platform::msgBox(text, MsgButtons(buttons), MsgIcon(icon),
                                           QStringLiteral("PK98 エラー"), defaultButton);
    QVERIFY2(shown.seen, qPrintable(shown.failures.join('\n')));
    QCOMPARE(got, answer);
    QVERIFY2(shown.failures.isEmpty(), qPrintable(shown.failures.join('\n')));
    // The box, frame and all, lies inside the work area, in its middle (it has no owner window).
    const auto rect = [](const QRect &r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    QVERIFY2(shown.workArea.contains(shown.frame),
             qPrintable(rect(shown.frame) + QStringLiteral(" outside ") + rect(shown.workArea)));
    QVERIFY2((shown.frame.center() - shown.workArea.center()).manhattanLength() <= 2,
             qPrintable(rect(shown.frame) + QStringLiteral(" not in the middle of ") +
                        rect(shown.workArea)));
    for (const QString &caption : captions)
        QVERIFY2(std::any_of(shown.buttons.cbegin(), shown.buttons.cend(),
                             [&caption](const QString &b) { return b.startsWith(caption); }),
                 qPrintable(caption + QStringLiteral(" not in ") + shown.buttons.join('|')));
}

TRIAL_TEST_MAIN_ON_TEST_SCREEN(TstMsgBoxScreens)
#include "tst_msgbox_screens.moc"
