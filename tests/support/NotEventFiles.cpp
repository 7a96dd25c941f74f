#include "NotEventFiles.h"

#include "TestSupport.h"

#include <QRandomGenerator>
#include <QtEndian>

namespace testsupport {

QList<NotEventFile> notEventFiles()
{
    QRandomGenerator random(64);
    QByteArray noise(3000, '\0');
    for (char &c : noise)
        c = char(random.bounded(256));
    QByteArray csv = cp932(QStringLiteral("ライセンス,氏名,ふりがな,クラス,ゼッケン\r\n"));
    for (int i = 1; i <= 20; ++i)
        csv += cp932(QStringLiteral("%1,選手%2,せんしゅ,IA,%2\r\n").arg(100000 + i).arg(i));
    return {{"random bytes", noise}, {"CSV renamed .vek", csv}, {"empty file", QByteArray()}};
}

QByteArray withRecordCount(QByteArray eventFile, qint32 lastRecordNo)
{
    qToLittleEndian(lastRecordNo, eventFile.data());
    return eventFile;
}

} // namespace testsupport
