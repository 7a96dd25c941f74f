/*
 * Builds test input in memory and, for the open-dialog cases, writes it to disk. The refused
 * choices reuse the noise from the in-memory list, so both sets offer identical bytes.
 */
#include "NotEventFiles.h"

#include "TestSupport.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtEndian>

namespace testsupport {

QList<NotEventFile> notEventFiles()
{
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    QRandomGenerator random(64);
    QByteArray noise(3000, '\0');
    for (char &c : noise)
        c = char(random.bounded(256));
    QByteArray csv = cp932(QStringLiteral("ライセンス,氏名,ふりがな,クラス,ゼッケン\r\n"));
    // For i = 1 the row starts with 100001 and ends with 1, as %2 is filled in twice.
    for (int i = 1; i <= 20; ++i)
        csv += cp932(QStringLiteral("%1,選手%2,せんしゅ,IA,%2\r\n").arg(100000 + i).arg(i));
    return {{"random bytes", noise}, {"CSV renamed .vek", csv}, {"empty file", QByteArray()}};
}

QList<RefusedChoice> writeRefusedChoices(const QString &folder, const QByteArray &soundFile)
{
    const auto write = [&folder](const QString &name, const QByteArray &bytes) {
        const QString path = folder + QLatin1Char('/') + name;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    };
    // first() must stay the random bytes: reordering that list changes what noise.vek holds.
    return {{write(QStringLiteral("empty.vek"), QByteArray()), false},
            {write(QStringLiteral("noise.vek"), notEventFiles().first().bytes), false},
            {write(QStringLiteral("locked.vek"), soundFile), true}};
}

QByteArray withRecordCount(QByteArray eventFile, qint32 lastRecordNo)
{
    // Overwrites the first four bytes, so eventFile must hold at least four; the caller's array
    // keeps its own bytes.
    qToLittleEndian(lastRecordNo, eventFile.data());
    return eventFile;
}

} // namespace testsupport
