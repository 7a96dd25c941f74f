/*
 * Builds and queries a private copy of a reference event file. loadCopy prepares the work folder,
 * empties both indexes, copies the file and has WorkStore::rebuildIndexes fill the indexes from
 * the copy. findLicence and findBib turn a key into a record number through those indexes, and
 * readRider fetches that record from the copy. The files named by the WorkStore are the shared
 * state, so lookups answer from what the last loadCopy left on disk.
 */
#include "entry/store/ReferenceCopy.h"

#include "common/EventFile.h"
#include "entry/store/SearchKeys.h"

#include <QDir>

namespace entry::reference {

namespace {

constexpr std::int32_t kLeadingZero = 1000;
constexpr std::int32_t kMaxPlainBib = 999;

// Leading blanks skipped, then the leading digits; 0 without digits or beyond a plain bib.
std::int32_t bibValue(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    std::int32_t value = 0;
    // isDigit also accepts digits of other scripts, such as full-width ones; the 0x80 limit keeps
    // ASCII digits, for which subtracting '0' gives the value.
    for (; i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 0x80; ++i) {
        value = value * 10 + (text.at(i).unicode() - '0');
        // Checked after each digit, so value never exceeds 9999 and a long run of digits cannot
        // overflow.
        if (value > kMaxPlainBib)
            return 0;
    }
    return value;
}

// Passes no error target, so loadCopy still reports the failure that led here.
void emptyBoth(const WorkStore &store)
{
    WorkStore::emptyIndex(store.referenceLicenceIndexFile(), store.licenceTemplate());
    WorkStore::emptyIndex(store.referenceClassIndexFile(), store.classTemplate());
}

} // namespace

LoadResult loadCopy(const WorkStore &store, const QString &referencePath,
                    const WorkStore::Progress &progress)
{
    LoadResult result;
    const QString copy = store.referenceRiderFile();
    // The chain stops at the first failure, and the indexes are emptied before the copy is
    // overwritten, so entries of the previous copy never stand beside new riders.
    if (!store.ensureWorkFolder(&result.error) ||
        !WorkStore::emptyIndex(store.referenceLicenceIndexFile(), store.licenceTemplate(),
                               &result.error) ||
        !WorkStore::emptyIndex(store.referenceClassIndexFile(), store.classTemplate(),
                               &result.error) ||
        !WorkStore::copyFile(referencePath, copy, &result.error)) {
        emptyBoth(store);
        return result;
    }
    const WorkStore::LoadResult built =
        WorkStore::rebuildIndexes(copy, store.referenceLicenceIndexFile(),
                                  store.referenceClassIndexFile(), nullptr, progress);
    if (!built.ok) {
        emptyBoth(store);
        result.error = built.error;
        return result;
    }
    result.ok = true;
    result.last = built.RcodEnd;
    if (!built.damagedHeader.isEmpty())
        result.damaged = QStringLiteral("照合ファイル ") + QDir::toNativeSeparators(referencePath) +
                         QStringLiteral(": ") + built.damagedHeader;
    return result;
}

std::int16_t findLicence(const WorkStore &store, const QString &licenceText)
{
    const LicenceIndex index(store.referenceLicenceIndexFile().toStdString());
    return search::findByLicence(index, licenceText.toStdString());
}

std::int32_t storedBibForMatch(const QString &bibText, const QString &eventLine)
{
    const std::int32_t value = bibValue(bibText);
    if (value <= 0)
        return 0;
    const QString column = eventLine.right(3);
    const bool leadingZero =
        column.startsWith(QLatin1Char('0')) || column.startsWith(QStringLiteral(" 0"));
    // Bib text "12" gives 1012 when the line ends in "012", and 12 when it ends in " 12".
    return leadingZero ? value + kLeadingZero : value;
}

std::int16_t findBib(const WorkStore &store, std::int32_t event, std::int32_t cls,
                     std::int32_t storedBib)
{
    if (event < 1 || cls < 1 || storedBib < 1)
        return 0;
    return ClassIndex(store.referenceClassIndexFile().toStdString()).get(event, cls, storedBib);
}

bool readRider(const WorkStore &store, std::int16_t record, common::RiderRecord &rider,
               QString *error)
{
    return common::readRider(store.referenceRiderFile(), record, rider, error);
}

} // namespace entry::reference
