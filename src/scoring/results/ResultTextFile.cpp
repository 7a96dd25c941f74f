/*
 * Builds the result text in memory, class by class, and saves it in one step. WriteResultFile
 * checks that there is something to write and reports the outcome; resultFileBytes opens the event
 * file and has the heading lines and then each ranked rider's lines appended to one DelimitedText.
 * Fields and headings are matched by position alone, so WriteResultFileHeader and
 * WriteResultFileRider must keep the same column order. A record that cannot be read stops the
 * whole build, and nothing is saved.
 */
#include "scoring/results/ResultTextFile.h"

#include "common/EventFile.h"
#include "common/TextFields.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/safesave.h"
#include "scoring/EventFileError.h"
#include "scoring/ranking/LapScore.h"
#include "scoring/results/OutputErrors.h"
#include "scoring/results/RiderLaps.h"

namespace scoring::results {

namespace {

// A penalty in print form: a blank, the digits and a blank; empty for 0 or less.
QString penaltyField(int value)
{
    return value >= 1 ? QStringLiteral(" %1 ").arg(value) : QString();
}

// The mark of one section as the file shows it.
QString sectionField(QChar mark)
{
    // Unlike sectionValue in the result table, a mark not listed here is passed on as it is.
    switch (mark.toLatin1()) {
    case 'E':
        return QStringLiteral("5");
    case 'X':
        return QStringLiteral("10");
    case ' ':
        return QString();
    default:
        return QString(mark);
    }
}

// Returns one field per section for either kind of lap, so the penalties that follow stay under
// their headings. For a lap that is not special, marks must hold at least that many characters.
QStringList sectionFields(const LapResult &lap, int sections)
{
    QStringList fields;
    for (int p = 0; p < sections; ++p) {
        if (lap.special)
            fields << (p == 0 ? kSpecialLapText : QString());
        else
            fields << sectionField(lap.marks.at(p));
    }
    return fields;
}

// The rank as the first line shows it: a number without blanks, any other text unchanged.
QString rankField(const QString &rank)
{
    return leadingNumber(rank) > 0 ? trimBlanks(rank) : rank;
}

} // namespace

void WriteResultFileHeader(const ResultSource &src, int n, int slot, common::DelimitedText &out)
{
    const int sections = src.state.SlotSectionCount[std::size_t(slot)];
    const int laps = src.state.SlotLapCount[std::size_t(slot)];
    out.addLine({narrowName(eventName(src.eventPath))});
    // The empty fields put the counts in the sixth column, above the heading 1s.
    out.addLine({QStringLiteral("RESULT／") + narrowName(src.classNames[std::size_t(slot)]) +
                     lapSuffix(src.state, slot, n),
                 QString(), QString(), QString(), QString(),
                 QStringLiteral("%1ｾｸｼｮﾝ%2ﾗｯﾌﾟ").arg(sections).arg(laps)});
    QStringList headings{QStringLiteral("順位"), QStringLiteral("No."), QStringLiteral("ライダー"),
                         QStringLiteral("マシン"), QStringLiteral("L別")};
    // Only the class's own sections get a column, so the width varies by class: 10 sections give 5
    // + 10 + 5 = 20 headings.
    for (int p = 1; p <= sections; ++p)
        headings << QStringLiteral("%1s").arg(p);
    headings << QStringLiteral("タイムP") << QStringLiteral("追加P") << QStringLiteral("減点")
             << QStringLiteral("減計") << QStringLiteral("ｸﾘｰﾝ計");
    out.addLine(headings);
}

bool WriteResultFileRider(const ResultSource &src, int row, int n, int slot,
                          common::RecordReader &records, common::DelimitedText &out)
{
    const platform::Grid &ranking = src.grids.flxRiderShow[std::size_t(slot * kMaxLaps + n - 1)];
    const platform::Grid &classList = src.grids.flxTryShow[std::size_t(slot)];
    const QString rank = ranking.textMatrix(row, ridercol::Rank);
    const QString bib = ranking.textMatrix(row, ridercol::Bib);
    const QString name = ranking.textMatrix(row, ridercol::Name);
    const int classRow = leadingNumber(ranking.textMatrix(row, ridercol::TryShowRow));
    const int recordNo = leadingNumber(classList.textMatrix(classRow, trycol::RecordNo));
    common::RiderRecord rider;
    // Lines of earlier riders are already in out by now; resultFileBytes drops them all and takes
    // the error text from records.
    if (!records.readRider(recordNo, rider))
        return false;
    const int sections = src.state.SlotSectionCount[std::size_t(slot)];
    const RiderLaps laps = riderLaps(rider, sections, n);
    for (int l = 1; l <= n; ++l) {
        const LapResult &lap = laps.laps[std::size_t(l - 1)];
        const bool first = l == 1;
        QStringList fields;
        fields << (first ? rankField(rank) : QString());
        // Pads on the left to three characters, so "7" becomes "  7".
        fields << (first ? (QStringLiteral("   ") + bib).right(3) : QString());
        // The club stands under the name on the second line, so with n 1 it does not appear. The
        // result table uses the last lap instead, so the two differ for n 3.
        if (first)
            fields << narrowName(name);
        else if (l == 2)
            fields << recordText(rider.Club, true);
        else
            fields << QString();
        fields << (first ? narrowName(recordText(rider.Machine1, false)).toUpper() : QString());
        // A lap without a rank still adds an empty field below; leaving it out would shift the
        // later columns.
        const bool lapRanked = !lap.special && !lap.retired && !laps.disqualified;
        fields << (lapRanked
                       ? trimBlanks(classList.textMatrix(classRow, trycol::FirstLapRank + l - 1))
                       : QString());
        fields << sectionFields(lap, sections);
        fields << penaltyField(lap.timePenalty) << penaltyField(lap.addedPenalty);
        fields << (lap.pointsShown() ? QString::number(lap.points) : QString());
        if (first && !laps.retired) {
            fields << QString::number(laps.totalPoints) << QString::number(laps.totalCleans);
        } else {
            // The two empty total fields and one more separator.
            fields << QString() << QString() << QString();
        }
        out.addLine(fields);
    }
    return true;
}

bool resultFileBytes(const ResultSource &src, QChar separator, QByteArray &bytes, QString *error)
{
    common::RecordReader records(src.eventPath);
    if (!records.isOpen()) {
        if (error)
            *error = records.errorString();
        return false;
    }
    common::DelimitedText out(separator);
    for (int slot = 0; slot < kClassSlots; ++slot) {
        // A class without riders leaves no trace in the file; one with riders but no ranked lap
        // adds just the empty line that ends the loop body.
        if (classRiders(src.grids, slot) == 0)
            continue;
        const int n = outputLap(src.grids, slot);
        if (n > 0) {
            WriteResultFileHeader(src, n, slot, out);
            for (int row = 1; row <= rankedRiders(src.grids, slot, n); ++row) {
                if (!WriteResultFileRider(src, row, n, slot, records, out)) {
                    if (error)
                        *error = records.errorString();
                    return false;
                }
            }
        }
        out.addLine({});
    }
    // Set once every class is done, so after a failure the caller's bytes are unchanged.
    bytes = out.bytes();
    return true;
}

bool WriteResultFile(const ResultSource &src, const QString &path, QChar separator, QWidget *parent)
{
    // Checked before the event file is opened and path is touched, so a file already at path stays
    // as it is.
    if (!anyLapRegistered(src.state)) {
        showNothingRegistered(parent);
        return false;
    }
    QByteArray bytes;
    QString readError;
    if (!resultFileBytes(src, separator, bytes, &readError)) {
        showEventFileError(parent, EventFileAccess::Read, src.eventPath, readError);
        return false;
    }
    // The content is complete at this point, so a read failure cannot leave a partial file at
    // path.
    const platform::safesave::Result saved =
        platform::safesave::saveFile(path.toStdString(), bytes.toStdString());
    if (!saved) {
        const OutputError error =
            saveError(saved.errorNumber, QString::fromStdString(saved.message));
        platform::msgBox(fileWriteErrorText(error, path), platform::MsgButtons::Ok,
                         platform::MsgIcon::Critical, QStringLiteral("PK98 順位成績ﾌｧｲﾙ"), 1,
                         parent);
        return false;
    }
    platform::msgBox(QStringLiteral("作成先 : ") + path +
                         QStringLiteral("\r\r順位成績ﾌｧｲﾙの作成が終了しました。"),
                     platform::MsgButtons::Ok, platform::MsgIcon::Information,
                     QStringLiteral("PK98 作成完了"), 1, parent);
    return true;
}

} // namespace scoring::results
