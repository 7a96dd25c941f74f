/*
 * Paints a small fixed-size window with a logo box, the version line and the notice lines; the OK
 * button is its one child widget. Positions are kept in twips and turned into pixels where they
 * are used. lines() puts the version line before the entries of kNotice, and paintEvent counts on
 * that order: text[0] is the version line and text[i + 1] belongs to kNotice[i].
 */
#include "common/widgets/fomVerjon.h"

#include "platform/Grid.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPushButton>

namespace common {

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

QString versionLine(int major, int minor, int revision)
{
    // The width given to arg() is a minimum: 3 becomes 03 and 19 becomes 0019, while a longer
    // number is printed in full.
    return QStringLiteral("Pk98 トライアル競技 Ver %1.%2.%3 / for Windows")
        .arg(major)
        .arg(minor, 2, 10, QLatin1Char('0'))
        .arg(revision, 4, 10, QLatin1Char('0'));
}

fomVerjon::fomVerjon(QWidget *parent, const QString &title)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("fomVerjon"));
    setWindowTitle(title);
    setFixedSize(twipsToPixels(6120), twipsToPixels(2175));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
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

void fomVerjon::drawFitted(QPainter &p, int x, int baseline, const QString &line) const
{
    // A line wider than the room left of the window's right edge is drawn in a smaller font.
    const int room = width() - x - twipsToPixels(120);
    const int wide = p.fontMetrics().horizontalAdvance(line);
    if (wide <= room) {
        p.drawText(x, baseline, line);
        return;
    }
    const QFont kept = p.font();
    QFont smaller = kept;
    // The font shrinks in proportion to the overshoot: with room 300 and a text 400 wide, 12
    // points become 9.
    smaller.setPointSizeF(kept.pointSizeF() * room / wide);
    p.setFont(smaller);
    p.drawText(x, baseline, line);
    // The notice lines are drawn later with the same painter, so its font has to be put back.
    p.setFont(kept);
}

void fomVerjon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The logo: the program's name in a box at the top left.
    const QRect logo(twipsToPixels(120), twipsToPixels(120), twipsToPixels(1500),
                     twipsToPixels(431));
    p.fillRect(logo, QColor(0, 0, 96));
    p.setPen(Qt::white);
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.drawText(logo, Qt::AlignCenter, QStringLiteral("Pakal'98"));
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(font());
    const QStringList text = lines();
    // drawText takes the baseline while the positions give the top of a line, so the ascent is
    // added. It is measured once the window's own font is back in place of the bold one.
    const int ascent = p.fontMetrics().ascent();
    drawFitted(p, twipsToPixels(2000), twipsToPixels(300) + ascent, text[0]);
    for (int i = 0; i < int(std::size(kNotice)); ++i)
        p.drawText(twipsToPixels(kNotice[i].left), twipsToPixels(kNotice[i].top) + ascent,
                   text[i + 1]);
}

void fomVerjon::cmdOK_Click()
{
    accept();
    QCoreApplication::processEvents();
}

} // namespace common
