// What the operator copies from a real message box whose text holds a word wider than the box (a
// path, a card image's name), on an X server with a window manager: the box breaks the word at its
// edge, and the text selected with the mouse, handed to the mouse selection and, by Ctrl+C, to the
// clipboard, is the message's own text.
#include "FitCheck.h"
#include "OffscreenScreen.h"
#include "XDesktop.h"

#include "platform/MsgBox.h"
#include "platform/ProgramStart.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

using testsupport::xDesktop;

namespace {

constexpr int kTimeoutMs = 60000;

const QString kName =
    QStringLiteral("L") + QString(130, QLatin1Char('x')) + QStringLiteral("END.png");
const QString kMessage =
    QStringLiteral("画像を読み込めませんでした (解析結果がありません): ") + kName;

bool xdotool(const QStringList &args)
{
    bool ok = false;
    xDesktop().tool(QStringLiteral("xdotool"), args, &ok);
    return ok;
}

// A point of the label in screen pixels: fractions of its width and height.
QPoint at(const QLabel *label, double x, double y)
{
    return label->mapToGlobal(QPoint(int(label->width() * x), int(label->height() * y)));
}

// The operator drags the mouse over the label from one point to another.
bool drag(const QPoint &from, const QPoint &to)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(from.x()),
                    QString::number(from.y()), QStringLiteral("mousedown"), QStringLiteral("1"),
                    QStringLiteral("mousemove"), QString::number((from.x() + to.x()) / 2),
                    QString::number((from.y() + to.y()) / 2), QStringLiteral("mousemove"),
                    QString::number(to.x()), QString::number(to.y()), QStringLiteral("mouseup"),
                    QStringLiteral("1")});
}

QString clipboardText(QClipboard::Mode mode)
{
    return QGuiApplication::clipboard()->text(mode);
}

// The text handed over, once it has settled: the box may put it right a moment after it handed it
// over (what is there after a few seconds when it does not).
QString handedOver(QClipboard::Mode mode)
{
    const auto settled = [mode] {
        const QString text = clipboardText(mode);
        return !text.isEmpty() && !text.contains(QChar(0x200B));
    };
    if (!QTest::qWaitFor(settled, 5000))
        qWarning("the text handed over still holds break marks");
    return clipboardText(mode);
}

} // namespace

class TstMsgBoxCopy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(platform::loadJapaneseTranslation(*qApp)); }
    void copiedTextIsTheMessage_data();
    void copiedTextIsTheMessage();
};

void TstMsgBoxCopy::copiedTextIsTheMessage_data()
{
    QTest::addColumn<double>("fromX");
    QTest::addColumn<double>("fromY");
    QTest::addColumn<double>("toX");
    QTest::addColumn<double>("toY");
    QTest::addColumn<bool>("whole");
    QTest::newRow("whole text") << 0.0 << 0.0 << 1.0 << 1.0 << true;
    QTest::newRow("part of the long name") << 0.3 << 0.5 << 0.6 << 0.9 << false;
}

void TstMsgBoxCopy::copiedTextIsTheMessage()
{
    QFETCH(double, fromX);
    QFETCH(double, fromY);
    QFETCH(double, toX);
    QFETCH(double, toY);
    QFETCH(bool, whole);
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
    QGuiApplication::clipboard()->clear(QClipboard::Selection);

    QString shownText, selected, selection, copied;
    int labelHeight = 0, lineHeight = 0;
    bool boxSeen = false;
    QTimer look;
    look.setSingleShot(true);
    connect(&look, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || !QTest::qWaitForWindowActive(box, 100)) {
            look.start(50);
            return;
        }
        boxSeen = true;
        const QPointer<QMessageBox> guard(box);
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (label) {
            shownText = label->text();
            labelHeight = label->height();
            lineHeight = label->fontMetrics().lineSpacing();
            testsupport::saveGrab(box, testsupport::onThisScreen(QStringLiteral("msgbox-copy")));
            // The operator selects with the mouse (the selection is handed over when the button
            // goes up), then copies with Ctrl+C.
            if (drag(at(label, fromX, fromY), at(label, toX, toY)) &&
                QTest::qWaitFor([&] { return guard && label->hasSelectedText(); }, kTimeoutMs)) {
                selected = label->selectedText();
                selection = handedOver(QClipboard::Selection);
                xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c")});
                copied = handedOver(QClipboard::Clipboard);
            }
        }
        if (guard)
            guard->done(QMessageBox::Ok);
    });
    look.start(0);
    platform::msgBox(kMessage, platform::MsgButtons::Ok, platform::MsgIcon::Critical,
                     QStringLiteral("PK98 エラー"));
    QVERIFY(boxSeen);
    // The long name is broken at the box's edge: the label holds several lines.
    QVERIFY2(
        labelHeight >= 3 * lineHeight,
        qPrintable(
            QStringLiteral("label %1 px high, lines of %2 px").arg(labelHeight).arg(lineHeight)));
    QVERIFY(!selected.isEmpty());
    if (whole) {
        QCOMPARE(selection, kMessage);
        QCOMPARE(copied, kMessage);
    } else {
        // A part of the name: as many characters of it as the operator saw selected, nothing
        // between them.
        QVERIFY2(selection.size() > 20 && kName.contains(selection), qPrintable(selection));
        QCOMPARE(selection.size(), QString(selected).remove(QChar(0x200B)).size());
        QCOMPARE(copied, selection);
    }
    // Still the message after the box has gone.
    QCOMPARE(clipboardText(QClipboard::Clipboard), copied);
    QCOMPARE(clipboardText(QClipboard::Selection), selection);
}

TRIAL_TEST_MAIN_ON_X_DESKTOP(TstMsgBoxCopy)
#include "tst_msgbox_copy.moc"
