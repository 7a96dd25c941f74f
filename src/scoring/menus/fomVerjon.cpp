/*
 * Builds the version dialog and paints its logo and texts directly, with the OK button as the
 * child widget created here. lines() delivers the version line first and the notice lines after it
 * in table order, and paintEvent() depends on that order to match each text with its position.
 */
#include "scoring/menus/fomVerjon.h"

#include "platform/Grid.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPushButton>

namespace scoring {

using platform::twipsToPixels;

namespace {

struct PrintedLine
{
    int left, top; // twips
    const char *text;
};

// The notice and owner lines below the version line.
const PrintedLine kNotice[] = {
    {1300, 600, "トライアル競技の採点・集計プログラム"},
    {1300, 820, "パンチカード読取りと手入力による減点登録"},
    {1300, 1040, "無断での複製・転載を禁じます。"},
    {150, 1360, "このプログラムの著作権は開発者に帰属します。"},
};

} // namespace

// The minor number is padded to two digits and the revision to four: 1, 2, 34 gives "Ver
// 1.02.0034". Longer numbers are not cut.
QString versionLine(int major, int minor, int revision)
{
    return QStringLiteral("Pk98 トライアル競技 Ver %1.%2.%3 / for Windows")
        .arg(major)
        .arg(minor, 2, 10, QLatin1Char('0'))
        .arg(revision, 4, 10, QLatin1Char('0'));
}

fomVerjon::fomVerjon(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("fomVerjon"));
    setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    setFixedSize(twipsToPixels(6120), twipsToPixels(2175));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Lets the Enter key press OK.
    cmdOK->setDefault(true);
    cmdOK->setGeometry(twipsToPixels(4800), twipsToPixels(1635), twipsToPixels(1095),
                       twipsToPixels(375));
    connect(cmdOK, &QPushButton::clicked, this, &fomVerjon::cmdOK_Click);
}

QStringList fomVerjon::lines() const
{
    QStringList out{versionLine(kVersionMajor, kVersionMinor, kVersionRevision)};
    for (const PrintedLine &l : kNotice)
        out << QString::fromUtf8(l.text);
    return out;
}

void fomVerjon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The logo: the program's name in a box at the top left.
    const QRect logo(twipsToPixels(120), twipsToPixels(120), twipsToPixels(1500),
                     twipsToPixels(431));
    p.fillRect(logo, QColor(0, 0, 96));
    p.setPen(Qt::white);
    // A changed copy, so the widget's own font stays as it is for the lines below the logo.
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.drawText(logo, Qt::AlignCenter, QStringLiteral("Pakal'98"));
    p.setPen(palette().color(QPalette::WindowText));
    // Has to precede the ascent below, as fontMetrics() measures the painter's current font and
    // would otherwise measure the bold one.
    p.setFont(font());
    const QStringList text = lines();
    // drawText() with a point takes the baseline. Adding the ascent makes the twips positions mean
    // the top of the text.
    const int ascent = p.fontMetrics().ascent();
    p.drawText(twipsToPixels(2000), twipsToPixels(300) + ascent, text[0]);
    // Entry 0 of text is the version line, hence i + 1 for notice line i.
    for (int i = 0; i < int(std::size(kNotice)); ++i)
        p.drawText(twipsToPixels(kNotice[i].left), twipsToPixels(kNotice[i].top) + ascent,
                   text[i + 1]);
}

void fomVerjon::cmdOK_Click()
{
    accept();
    // Handles the pending events, such as repainting what the dialog covered, before control goes
    // back.
    QCoreApplication::processEvents();
}

} // namespace scoring
