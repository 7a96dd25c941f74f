/*
 * Converts between the text on the score card, the fixed-width lap mark fields of a rider record
 * and plain numbers. A lap text taken from a card row by takeLapText has one character per
 * section, the layout putLapText expects when it writes into a mark field. No state is kept
 * between calls, and takeLapText alone changes its argument, the card.
 */
#include "scoring/scorecard/ScoreCardRules.h"

#include "common/EventFile.h"
#include "common/mdlTryal.h"
#include "common/widgets/mdlResibu.h"
#include "platform/AgeInYears.h"
#include "platform/GridModel.h"
#include "scoring/setup/CompetitionSetup.h"

#include <QtGlobal>
#include <cmath>
#include <limits>

namespace scoring::scorecard {

namespace {

int leadingInt(const QString &text)
{
    return int(platform::Grid::leadingNumber(text));
}

} // namespace

QString ageText(const QString &birthDate, const QDate &today)
{
    // "20010509" splits into "2001", "05" and "09". A blank year reads as 0 and takes the
    // unknown-age branch.
    const int year = leadingInt(birthDate.left(4));
    if (year < 1)
        return QStringLiteral("？歳");
    const int month = leadingInt(birthDate.mid(4, 2));
    const int day = leadingInt(birthDate.right(2));
    return QString::number(
               platform::ageInYears(year, month, day, today.year(), today.month(), today.day())) +
           QStringLiteral("歳");
}

QString circledLapNumber(int lap)
{
    static const QString numbers[] = {QStringLiteral("①"), QStringLiteral("②"), QStringLiteral("③"),
                                      QStringLiteral("④")};
    return lap >= 1 && lap <= 4 ? numbers[lap - 1] : QString::number(lap);
}

QString takeLapText(platform::Grid &card, int row, int sections)
{
    QString text;
    for (int s = 0; s < sections; ++s) {
        const int col = cardcol::FirstSection + s;
        QString cell = card.textMatrix(row, col);
        // Filling the cell first keeps at(0) valid and keeps position s of the text on section s +
        // 1.
        if (cell.isEmpty()) {
            cell = QStringLiteral(" ");
            card.setTextMatrix(row, col, cell);
        }
        text += cell.at(0);
    }
    return text;
}

int enteredNumber(const QString &text)
{
    // Halves go to the even number under the default rounding mode: 2.5 gives 2, 3.5 gives 4. A
    // value outside 16 bits, such as 40000, gives 0 and is not clamped.
    const double v = std::nearbyint(platform::Grid::leadingNumber(text));
    if (v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max())
        return 0;
    return int(v);
}

QByteArray cutLapMarks(const QByteArray &field, int sections)
{
    QByteArray out = field.left(sections);
    // Only the bytes after the kept marks are filled, so 8 sections leave 8 marks followed by
    // blanks.
    out.resize(common::kLapMarksWidth, ' ');
    return out;
}

QByteArray putLapText(const QByteArray &field, const QString &text, int sections)
{
    QByteArray out = field;
    // A short field grows with zero bytes here, not with the blanks cutLapMarks uses.
    out.resize(common::kLapMarksWidth, '\0');
    // The shortest of text, sections and field wins: a 3-character text with 8 sections replaces 3
    // bytes.
    const int n = std::min<int>(std::min<int>(int(text.size()), sections), common::kLapMarksWidth);
    for (int i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        // The marks are ASCII; anything else cannot stand in the one-byte field.
        out[i] = c < 0x80 ? char(c) : '?';
    }
    return out;
}

int ReadDsqTimeLimit()
{
    const std::string text =
        common::mdlResibu::GetIniString(setup::kRegulationSection, setup::kTimeLimitKey,
                                        common::mdlTryal::settingsFilePath().toStdString());
    const int v = enteredNumber(QString::fromStdString(text));
    return v == 0 ? setup::kDefaultTimeLimit : v;
}

} // namespace scoring::scorecard
