// The entry program's index files on arbitrary contents: single reads and writes against a
// session over the same file, which must leave the same bytes and read the same values, and the
// offset rules of the licence and class indexes.
#include "FuzzSupport.h"

#include "entry/store/IndexFiles.h"

#include <fuzzer/FuzzedDataProvider.h>

// Lengths and numbers are taken from the end of the input and the file contents from its front, so
// a mutation of the contents seldom shifts the steps that follow.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const std::string contents = in.ConsumeBytesAsString(in.ConsumeIntegralInRange<int>(0, 4096));
    const auto *raw = reinterpret_cast<const std::uint8_t *>(contents.data());
    const std::string single = fuzzsupport::writeScratch("single.dbs", raw, contents.size());
    // Both files start with the same bytes, so a difference found later comes from the way they
    // were accessed.
    const std::string batched = fuzzsupport::writeScratch("session.dbs", raw, contents.size());

    entry::IndexFile file(single);
    entry::IndexFile::Session session(batched);
    if (!session.isOpen())
        fuzzsupport::fail("session over an existing file did not open");
    // When the input runs out inside a step, the offset falls back to -4 and the choice to a read.
    for (int step = 0; step < 64 && in.remaining_bytes() > 0; ++step) {
        // The contents are at most 4096 bytes long, so this range reaches before the start, inside
        // and well past the end, at odd offsets too.
        const std::int32_t offset = in.ConsumeIntegralInRange<std::int32_t>(-4, 8192);
        if (in.ConsumeBool()) {
            const auto value = in.ConsumeIntegral<std::int16_t>();
            if (file.write(offset, value) != session.write(offset, value))
                fuzzsupport::fail("a write succeeds in one form only");
        } else if (file.read(offset) != session.read(offset)) {
            fuzzsupport::fail("a read differs between single accesses and a session");
        }
    }
    if (!session.close())
        fuzzsupport::fail("session could not write back");
    // The files are compared on disk, which is why the session is closed first.
    if (fuzzsupport::readScratch(single) != fuzzsupport::readScratch(batched))
        fuzzsupport::fail("a session leaves other bytes than the single accesses");

    const std::int32_t event = in.ConsumeIntegral<std::int32_t>();
    const std::int32_t cls = in.ConsumeIntegral<std::int32_t>();
    const std::int32_t bib = in.ConsumeIntegral<std::int32_t>();
    // -1 is the accepted answer for numbers without a place. A two-byte value at FullSize - 2 ends
    // exactly at FullSize.
    const std::int32_t at = entry::ClassIndex::offset(event, cls, bib);
    if (at != -1 && (at < 24 || at > entry::ClassIndex::FullSize - 2))
        fuzzsupport::fail("class index offset outside the file");
    const std::int32_t licence = entry::LicenceIndex::offset(in.ConsumeIntegral<std::int32_t>());
    if (licence != -1 && (licence < 0 || licence > 2 * (entry::LicenceIndex::MaxLicence - 1)))
        fuzzsupport::fail("licence index offset outside the file");
    (void)entry::licenceValue(in.ConsumeRemainingBytesAsString());
    return 0;
}
