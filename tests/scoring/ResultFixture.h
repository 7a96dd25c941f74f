#pragma once
// A small meeting for the result-output tests, written as an event file and loaded the way the
// main window loads it, with the class names of the class buttons beside it.
//
// Event 5, meeting day 2024-05-15:
//   slot 0 "IA"  (2 laps, 4 sections): finished.
//     bib 5  山田太郎  laps 0123 (time penalty 5) and 00E0        rank 1 (born 2000-05-15)
//     bib 30 田中      laps 1000 and **** (a special-section lap) rank 2
//     bib 012 佐藤,一  laps 0X00 and ---- (retired in lap 2)      ﾘﾀｲｱ  (born 2000-05-16)
//                      (with retirement "/", his lap 2 is //// as older files hold it)
//     bib 7  鈴木      laps 1111 and 1110, disqualified           失格  (no birth year)
//   slot 1 "ＩＢ" (3 laps, 3 sections): bib 1 has laps 1 and 2, bib 2 only lap 1 (on course).
//   slot 2 "IC"  (1 lap, 5 sections): one rider without a lap.
#include "EventFileBuilder.h"
#include "LoadedMeeting.h"
#include "TestSupport.h"
#include "scoring/results/ResultSource.h"

namespace resultfixture {

inline QString writeMeeting(const testsupport::TestEnv &env,
                            const QString &name = QStringLiteral("VekData/全日本,大会.vek"),
                            char retirement = '-')
{
    testsupport::EventFileBuilder b;
    b.event(5).slot(0, 1, 2, 4).slot(1, 2, 3, 3).slot(2, 3, 1, 5).date(2024, 5, 15);
    auto a = b.rider(QStringLiteral("山田太郎"));
    a.inClass(1, 5)
        .licence("A00001")
        .machine(QStringLiteral("ＴＹ２５０ｚ"))
        .club(QStringLiteral("東京ＭＣ"));
    a.lap(1, "0123").lap(2, "00E0").lapPenalties(1, 5, 0);
    a.record().BirthDate = QStringLiteral("2000 515");
    a.record().LicenceClass = QStringLiteral("IA");
    a.record().Prefecture = QStringLiteral("東京都");
    a.record().AssistantName = QStringLiteral("山田花子");
    a.record().Remarks = QStringLiteral("初出場  ");
    auto t = b.rider(QStringLiteral("田中"));
    t.inClass(1, 30)
        .licence("A00030")
        .machine(QStringLiteral("Beta"))
        .lap(1, "1000")
        .lap(2, "****");
    t.record().BirthDate = QStringLiteral("19901201");
    t.record().LicenceClass = QStringLiteral("IA");
    auto s = b.rider(QStringLiteral("佐藤,一"));
    s.inClass(1, 1012).licence("A00012").club(QStringLiteral("チーム\r\nB"));
    s.lap(1, "0X00").lap(2, QByteArray(4, retirement));
    s.record().BirthDate = QStringLiteral("2000 516");
    auto z = b.rider(QStringLiteral("鈴木"));
    z.inClass(1, 7).lap(1, "1111").lap(2, "1110").disqualified();
    z.record().BirthDate = QStringLiteral("    1 1");
    b.rider(QStringLiteral("伊藤")).inClass(2, 1).lap(1, "000").lap(2, "001");
    b.rider(QStringLiteral("加藤")).inClass(2, 2).lap(1, "010");
    b.rider(QStringLiteral("後藤")).inClass(3, 9);
    return b.write(env.file(name));
}

struct Meeting
{
    explicit Meeting(const QString &path) : loaded(path)
    {
        loaded.state.CurrentEventPath = path.toStdString();
    }
    scoring::results::ResultSource source()
    {
        return scoring::results::ResultSource{loaded.state,
                                              *loaded.grids,
                                              {QStringLiteral("IA"), QStringLiteral("ＩＢ"),
                                               QStringLiteral("IC"), QString(), QString(),
                                               QString()},
                                              QString::fromStdString(loaded.state.CurrentEventPath),
                                              QStringLiteral("2024年5月15日")};
    }
    loadedmeeting::Meeting loaded;
};

} // namespace resultfixture
