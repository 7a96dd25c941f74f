#pragma once
// A working copy left behind by an earlier run: the masters, a rider file a test built and both
// indexes built from it, for the entry window to take over at its start.
#include "EntryFixture.h"
#include "EventFileBuilder.h"
#include "TestSupport.h"
#include "entry/store/WorkStore.h"

#include <QDir>

namespace entryfixture {

// Writes the masters, the working copy (an entry-program file naming VEKDATA/meet.vek) and both
// indexes; false when the indexes cannot be built.
inline bool writeWorkCopy(const testsupport::TestEnv &env, testsupport::EventFileBuilder &b)
{
    writeMasters(env);
    QDir().mkpath(env.file(QStringLiteral("BASE/VEKBASE")));
    QDir().mkpath(env.file(QStringLiteral("VEKDATA")));
    b.notSetUp();
    b.filePath(env.file(QStringLiteral("VEKDATA/meet.vek")));
    const QString work = env.file(QStringLiteral("BASE/VEKBASE/"));
    const QString rider = b.write(work + QStringLiteral("Rider.ve_"));
    return entry::WorkStore::rebuildIndexes(rider, work + QStringLiteral("dblicen1.dbs"),
                                            work + QStringLiteral("dbclass1.dbs"))
        .ok;
}

} // namespace entryfixture
