// The event-file codec on arbitrary files: the header and rider decoders, the whole-file reader
// and the record reader, and a rider record written back and read again.
#include "FuzzSupport.h"

#include "common/EventFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const common::EventHeader fromBytes = common::EventHeader::fromBytes(bytes);
    (void)fromBytes.toBytes();
    const common::RiderRecord rider =
        common::RiderRecord::fromBytes(bytes.left(common::kRecordSize));
    (void)rider.entryCount();

    const QString path = QString::fromStdString(fuzzsupport::writeScratch("fuzz.vek", data, size));
    common::EventHeader header;
    if (common::readHeader(path, header)) {
        common::EventHeader converted = header;
        converted.convertToSixClass();
        (void)converted.toBytes();
    }
    // The whole-file read walks every record the header claims (beyond the file's end they read
    // as zeros); small claims keep the runs fast, the header decoding sees every claim.
    std::vector<common::RiderRecord> riders;
    if (header.LastRecordNo <= 64)
        (void)common::readEventFile(path, header, riders);
    common::RecordReader reader(path);
    common::RiderRecord second;
    if (reader.isOpen())
        (void)reader.readRider(2, second);

    // A rider record written over its own bytes reads back with the same fields.
    common::RiderRecord read;
    if (common::readRider(path, 2, read) &&
        common::writeRider(path, 2, read, common::TextPad::Nul)) {
        common::RiderRecord again;
        if (!common::readRider(path, 2, again))
            fuzzsupport::fail("rider record written but not read back");
        if (again.RiderName != read.RiderName || again.EntryCodes != read.EntryCodes ||
            again.EntryBibs != read.EntryBibs || again.LapMarks != read.LapMarks ||
            again.Disqualified != read.Disqualified)
            fuzzsupport::fail("rider record changed by a write of its own fields");
    }
    return 0;
}
