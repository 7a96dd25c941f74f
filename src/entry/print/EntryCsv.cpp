/*
 * Turns the slot positions that countEntries stored for a class into comma-separated lines,
 * reading one rider record per position. The caller gets the reference day first and passes the
 * same day in for each class. The result stays in memory as bytes with a line count.
 */
#include "entry/print/EntryCsv.h"

#include "common/EventFile.h"
#include "common/TextFields.h"

namespace entry::print {

namespace webcsv = common::webcsv;

bool entryCsvReferenceDay(const QString &riderFile, const QDate &today, webcsv::Day &reference,
                          QString *error)
{
    common::EventHeader header;
    if (!common::readHeader(riderFile, header, error))
        return false;
    reference = webcsv::referenceDay(
        webcsv::Day{header.MeetingYear, header.MeetingFromMonth, header.MeetingFromDay}, today);
    return true;
}

bool entryCsvFile(const PrnSelection &sel, int n, SelectedRiders &riders,
                  const webcsv::Day &reference, EntryCsvFile &file, QString *error)
{
    common::DelimitedText out(QLatin1Char(','));
    const std::vector<std::int32_t> &positions = sel.PrnEntryPos.at(std::size_t(n));
    for (std::size_t k = 0; k < positions.size(); ++k) {
        common::RiderRecord rider;
        // One unreadable rider ends the run before file is assigned, so the caller's earlier bytes
        // and line count stay as they were.
        if (!riders.riderAt(positions[k], rider)) {
            if (error)
                *error = riders.error();
            return false;
        }
        out.addLine(webcsv::entryLine(webcsv::entryFields(rider, QString(),
                                                          bibText(sel.storedBib(n, int(k))),
                                                          reference, webcsv::NameFrom::Record)));
    }
    file.bytes = out.bytes();
    file.lines = out.lineCount();
    return true;
}

} // namespace entry::print
