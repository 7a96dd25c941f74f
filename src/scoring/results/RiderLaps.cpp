/*
 * Turns a rider's stored record into lap results and totals, and shapes record texts for the
 * outputs. The marks of each listed lap are brought to the section count, scored together with
 * that lap's two penalties, and added to the rider's totals. Nothing is kept between calls.
 */
#include "scoring/results/RiderLaps.h"

#include "common/EventFile.h"
#include "common/WebCsv.h"
#include "platform/TextForms.h"
#include "scoring/ranking/LapReplay.h"

namespace scoring::results {

QString lapMarks(const QByteArray &stored, int sections)
{
    // Starting from blanks fixes the length at the section count, so a short field still has one
    // character per section: "01" with 4 sections becomes "01" and two blanks.
    QString marks(sections, QLatin1Char(' '));
    for (int i = 0; i < sections && i < stored.size(); ++i) {
        const char c = stored.at(i);
        if (c == '\0')
            break;
        marks[i] = QChar::fromLatin1(c);
    }
    return marks;
}

LapResult lapResult(const QString &marks, int timePenalty, int addedPenalty)
{
    LapResult lap;
    lap.marks = marks;
    lap.timePenalty = timePenalty;
    lap.addedPenalty = addedPenalty;
    int points = 0;
    // Marks "0135" with a time penalty of 2 give 1 + 3 + 5 + 2 = 11 points and one clean. Blanks
    // and characters without a case add nothing.
    for (const QChar m : marks) {
        switch (m.toLatin1()) {
        case '0':
            ++lap.cleans;
            break;
        case '1':
            points += 1;
            break;
        case '2':
            points += 2;
            break;
        case '3':
            points += 3;
            break;
        case '5':
        case 'E':
            points += 5;
            break;
        case 'X':
            points += 10;
            break;
        case '*':
            lap.special = true;
            break;
        default:
            break;
        }
    }
    lap.retired = isRetiredLap(marks);
    lap.points = points + timePenalty + addedPenalty;
    return lap;
}

RiderLaps riderLaps(const common::RiderRecord &rider, int sections, int laps)
{
    RiderLaps out;
    out.disqualified = rider.Disqualified == 1;
    const std::vector<ListedLap> listed = listedLaps(rider, sections, laps);
    // One index picks both the lap and its penalties, so the listed laps must stay in record
    // order, starting with lap 1.
    for (int l = 0; l < int(listed.size()); ++l) {
        LapResult lap =
            lapResult(lapMarks(listed[std::size_t(l)].marks, sections),
                      rider.LapTimePenalty[std::size_t(l)], rider.LapAddedPenalty[std::size_t(l)]);
        lap.ridden = listed[std::size_t(l)].ridden;
        out.totalPoints += lap.points;
        out.totalCleans += lap.cleans;
        // One retired lap marks the rider for good, while the sums still take in that lap's points
        // and cleans.
        out.retired = out.retired || lap.retired;
        out.laps.push_back(lap);
    }
    return out;
}

QString recordText(const QString &text, bool dropLf)
{
    if (dropLf)
        return common::webcsv::CutAtNul(text);
    const qsizetype nul = text.indexOf(QChar(0));
    QString out = nul < 0 ? text : text.left(nul);
    out.remove(QStringLiteral("\r\n"));
    return out;
}

QString narrowName(const QString &text)
{
    QString out = text;
    out.remove(QStringLiteral("\r\n"));
    return platform::narrowForm(out);
}

} // namespace scoring::results
