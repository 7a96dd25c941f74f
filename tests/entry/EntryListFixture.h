#pragma once
// A meeting for the entry-list tests: the masters of one event with four classes and a working
// copy holding riders entered in them, built through the entry program's own store.
#include "EventFileBuilder.h"
#include "TestSupport.h"
#include "entry/store/RecordList.h"
#include "entry/store/WorkStore.h"

#include <QDir>
#include <QString>

namespace entrylist {

// Event 3 "トライアル" (event 1 "モトクロス" offered before it, event 2 hidden, a code-0 line
// offered first); its classes: 1 "国際Ａ級", 2 "国際Ｂ級", 4 "国内Ｂ級" (class 3 hidden), 5
// "空き/クラス".
inline void writeMasters(const testsupport::TestEnv &env)
{
    env.writeFile(QStringLiteral("OZR.FIL"),
                  testsupport::cp932(QStringLiteral("0,#TRUE#,\"(なし)\"\r\n"
                                                    "1,#TRUE#,\"モトクロス\"\r\n"
                                                    "2,#FALSE#,\"隠した種目\"\r\n"
                                                    "3,#TRUE#,\"トライアル\"\r\n")));
    env.writeFile(QStringLiteral("OzrClass.F01"),
                  testsupport::cp932(QStringLiteral("0,#TRUE#,\"(なし)\"\r\n"
                                                    "1,#TRUE#,\"ＭＸ\"\r\n")));
    env.writeFile(QStringLiteral("OzrClass.F03"),
                  testsupport::cp932(QStringLiteral("0,#TRUE#,\"(なし)\"\r\n"
                                                    "1,#TRUE#,\"国際Ａ級\"\r\n"
                                                    "2,#TRUE#,\"国際Ｂ級\"\r\n"
                                                    "3,#FALSE#,\"隠したクラス\"\r\n"
                                                    "4,#TRUE#,\"国内Ｂ級\"\r\n"
                                                    "5,#TRUE#,\"空き/クラス\"\r\n")));
    env.writeFile(QStringLiteral("LicenseClass.txt"),
                  testsupport::cp932(QStringLiteral("X:\r\nIA:IA\r\n")));
    env.writeFile(QStringLiteral("Machine.txt"), testsupport::cp932(QStringLiteral("ホンダ\r\n")));
}

struct Rider
{
    QString name;
    int classCode = 1;
    int bib = 1; // stored bib (1000 + n for "0n")
    QString birth = QStringLiteral("19900512");
    QString fee;
    QString club = QStringLiteral("チームA");
    QString machine1;
    QString machine2;
    QString reading;
};

// `count` riders of class classCode with bibs from firstBib up.
inline QList<Rider> riders(int count, int classCode, int firstBib, const QString &prefix)
{
    QList<Rider> list;
    for (int i = 0; i < count; ++i) {
        Rider r;
        r.name = prefix + QString::number(i + 1);
        r.classCode = classCode;
        r.bib = firstBib + i;
        list << r;
    }
    return list;
}

// Writes VEKDATA/<name>.vek holding the riders (meeting of 12 May 2024 to 13 May, unless no
// date). Returns its path.
inline QString writeEventFile(const testsupport::TestEnv &env, const QList<Rider> &list,
                              bool dated = true, const QString &name = QStringLiteral("Users1"))
{
    testsupport::EventFileBuilder b;
    b.notSetUp().event(3);
    if (dated)
        b.date(2024, 5, 12, 5, 13);
    int licence = 100;
    for (const Rider &r : list) {
        auto ref = b.rider(r.name);
        ref.entry(300 + r.classCode, r.bib)
            .licence(QStringLiteral("%1").arg(++licence, 6, 10, QChar('0')))
            .club(r.club);
        common::RiderRecord &rec = ref.record();
        rec.BirthDate = r.birth;
        rec.EntryFee = r.fee;
        rec.Machine1 = r.machine1;
        rec.Machine2 = r.machine2;
        rec.NameReading = r.reading;
        rec.Prefecture = QStringLiteral("東京");
        rec.LicenceClass = QStringLiteral("IA");
        rec.AssistantName = QStringLiteral("助手");
        rec.Remarks = QStringLiteral("備考");
    }
    return b.write(env.file(QStringLiteral("VEKDATA/") + name + ".vek"));
}

// The event file of writeEventFile made the working copy with both indexes built, as opening it
// in the entry window does. Returns the event file's path.
inline QString makeWorkCopy(const testsupport::TestEnv &env, const QList<Rider> &list,
                            bool dated = true, const QString &name = QStringLiteral("Users1"))
{
    const QString path = writeEventFile(env, list, dated, name);
    entry::WorkStore store(env.home());
    store.ensureWorkFolder();
    store.copyIn(path);
    store.emptyIndexes();
    entry::RecordList data;
    store.LoadWorkFile(path, data);
    return path;
}

} // namespace entrylist
