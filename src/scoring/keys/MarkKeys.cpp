/*
 * Turns typed characters into penalty marks and writes a chosen mark or lap into the text of a
 * card record. A key's index in kMarkKeyList selects its mark and, for a digit, also gives the
 * position to punch within the section. No state is kept between calls; the record is changed in
 * place.
 */
#include "MarkKeys.h"

#include "scoring/cardintake/CardDecode.h"
#include "scoring/cardintake/CardGenten.h"

namespace scoring::keys {

namespace {

// The mark each position of the key list stands for.
const QString kMarkOfKey = QStringLiteral("01235EEE--RRRXXX **");
// kMarkKeyList has the same 19 characters, and a key added there needs its mark at the same index
// here.
static_assert(sizeof("01235EEE--RRRXXX **") - 1 == 19);

} // namespace

std::optional<MarkKey> lookupMarkKey(QChar typed)
{
    const int index = kMarkKeyList.indexOf(typed.toUpper());
    if (index < 0)
        return std::nullopt;
    return MarkKey{kMarkOfKey.at(index), index};
}

bool isRetirementMark(QChar mark)
{
    return mark == QLatin1Char('R') || mark == QLatin1Char('-');
}

bool startRetirementAllowed(int lap, int sectionIndex)
{
    return lap <= 1 && sectionIndex == 0;
}

QString startRetirementRefusal()
{
    const QChar cr(13);
    return QStringLiteral("スタート前リタイアは") + cr +
           QStringLiteral("１セクション　１ラップ目のみ") + cr + QStringLiteral("入力できます");
}

std::optional<QString> penaltyCellAfterKey(const QString &cell, QChar typed)
{
    if (typed == QLatin1Char(' '))
        return QString();
    if (typed < QLatin1Char('0') || typed > QLatin1Char('9'))
        return std::nullopt;
    // A full cell comes back unchanged, not as nothing, so the caller still counts the key as an
    // edit: "12" and 5 give "125", and a further 7 leaves "125".
    if (cell.size() < kPenaltyDigits)
        return cell + typed;
    return cell;
}

bool writeSectionCorrection(std::string &record, int sectionIndex, const MarkKey &key, int lap)
{
    const int first = card::sectionStart(sectionIndex + 1);
    card::overwrite(record, first, "00000");
    const char mark = char(key.mark.toLatin1());
    switch (mark) {
    case '-':
        for (int i = sectionIndex; i < kCardSections; ++i)
            card::overwrite(record, card::sectionStart(i + 1), "0000-");
        return true;
    case 'R':
        if (!startRetirementAllowed(lap, sectionIndex))
            return false;
        for (int i = 0; i < kCardSections; ++i)
            card::overwrite(record, card::sectionStart(i + 1), "0000R");
        return true;
    case 'E':
        card::overwrite(record, first + 4, "E");
        return true;
    case 'X':
    case ' ':
    case '*':
        card::overwrite(record, first, std::string(1, mark));
        return true;
    // A typed 5 has index 4, so its "9" lands on first + 4.
    default:
        // The digits 0, 1, 2, 3 and 5 punch the position of their own points.
        card::overwrite(record, first + key.index, "9");
        return true;
    }
}

void writeLapCorrection(std::string &record, int lap)
{
    // Resetting all four marks lets a later choice replace an earlier one; lap 3 puts its "9" at
    // kLapMarks + 2.
    card::overwrite(record, card::kLapMarks, "0000");
    card::overwrite(record, card::kLapMarks + lap - 1, "9");
}

} // namespace scoring::keys
