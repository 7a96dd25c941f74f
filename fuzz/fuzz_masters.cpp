// The event and class masters on arbitrary files: the plain reads, the settings window's reads
// (which may keep a copy and write the placeholder), and a master written from what was read and
// read again.
#include "FuzzSupport.h"

#include "common/Masters.h"

#include <QString>

namespace {

bool sameEntries(const QList<common::MasterEntry> &a, const QList<common::MasterEntry> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].code != b[i].code || a[i].shown != b[i].shown || a[i].name != b[i].name)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString folder = QString::fromStdString(fuzzsupport::scratchFolder());
    const QString path = QString::fromStdString(fuzzsupport::writeScratch("OZR.FIL", data, size));
    fuzzsupport::writeScratch("OzrClass.F01", data, size);

    common::MasterRead status;
    const QList<common::MasterEntry> entries = common::readMaster(path, &status);
    if (entries.size() > common::kMaxMasterLines)
        fuzzsupport::fail("more entries than a master holds");
    (void)common::readClassMaster(folder, 1);
    (void)common::findMasterEntry(entries, 0);

    // What was read, written again, reads back the same (names with a double quote are changed
    // on purpose; a name with characters CP932 cannot hold is refused, nothing written).
    bool plain = true;
    for (const common::MasterEntry &e : entries)
        plain = plain && !e.name.contains(QLatin1Char('"'));
    const QString copy = folder + QStringLiteral("/OzrClass.F02");
    if (common::writeMaster(copy, entries) && plain) {
        if (!sameEntries(common::readMaster(copy), entries))
            fuzzsupport::fail("a master written from its entries reads back differently");
    }

    QString keptAs;
    (void)common::loadEventMaster(folder, &keptAs);
    (void)common::loadClassMaster(folder, 1, &keptAs);
    return 0;
}
