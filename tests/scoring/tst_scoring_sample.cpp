// The sample meeting in samples/: made by the generator (the meeting byte for byte, the postal
// dictionary row for row), and opened by the scoring program's main window.
#include "SampleMeeting.h"
#include "TestSupport.h"

#include "MainWindowUi.h"
#include "common/ClubMaster.h"
#include "platform/Grid.h"
#include "platform/profile.h"
#include "scoring/fomTrComMain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

class TstScoringSample : public QObject
{
    Q_OBJECT

private slots:
    void generatorMakesTheShippedFiles();
    void sampleOpens();
};

using scoringtest::ui;

namespace {
QString samplesFolder()
{
    return qEnvironmentVariable("TRIAL_SOURCE_DIR") + "/samples";
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every row of a postal dictionary's table PostZip, its fields joined by "|", in ID order; the
// table's field names first.
QStringList dictionaryRows(const QString &path)
{
    QStringList out;
    const QString name = QStringLiteral("sample-reader");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(QStringLiteral("SELECT * FROM PostZip ORDER BY ID"), db);
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i)
                fields << q.record().fieldName(i);
            out << fields.join(u'|');
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < q.record().count(); ++i)
                    values << (q.value(i).isNull() ? QStringLiteral("(null)")
                                                   : q.value(i).toString());
                out << values.join(u'|');
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}
} // namespace

void TstScoringSample::generatorMakesTheShippedFiles()
{
    QTemporaryDir dir;
    QVERIFY(samples::writeSampleMeeting(dir.path()));
    const QStringList files = {"OZR.FIL", "OzrClass.F01", samples::kSampleEventFile};
    for (const QString &name : files) {
        const QByteArray made = bytesOf(dir.path() + "/" + name);
        QVERIFY2(!made.isEmpty(), qPrintable(name));
        QVERIFY2(made == bytesOf(samplesFolder() + "/" + name),
                 qPrintable(name + " differs from samples/; run trial_make_sample samples"));
    }
    // The postal dictionary holds the same rows as the generator's (its bytes depend on the
    // SQLite library that wrote it).
    const QStringList shipped = dictionaryRows(samplesFolder() + "/" + samples::kSampleDictionary);
    QCOMPARE(shipped.value(0),
             QStringLiteral("ID|PostNo|Address|CityBanti|KenName|CityName|BantiName|BantiName2|"
                            "CityLeng|ComPanyName"));
    QVERIFY(shipped.size() > 30);
    QVERIFY2(shipped == dictionaryRows(dir.path() + "/" + samples::kSampleDictionary),
             "PostZip1.Dic differs from samples/; run trial_make_sample samples");
    // The club master holds the generator's clubs, in stored order, and opens as the club
    // master program opens it (no file made).
    const auto clubs = [](const QString &folder) {
        common::ClubMaster master(common::ClubMaster::pathIn(folder));
        QStringList names;
        if (master.open(false))
            if (const auto rows = master.rows(false))
                for (const common::ClubMaster::Row &r : *rows)
                    names << QString::number(r.id) + QLatin1Char('|') + r.name;
        return names;
    };
    const QStringList shippedClubs = clubs(samplesFolder());
    QCOMPARE(shippedClubs.size(), samples::sampleClubNames().size());
    QVERIFY2(shippedClubs == clubs(dir.path()),
             "MST/Clbmst.mdb differs from samples/; run trial_make_sample samples");
    // The masters hold the code-0 line first, as the entry program writes them.
    QCOMPARE(bytesOf(samplesFolder() + "/OZR.FIL"),
             testsupport::cp932("0,#FALSE#,\"(なし)\"\r\n1,#TRUE#,\"全日本選手権\"\r\n"
                                "2,#TRUE#,\"地方選手権\"\r\n"));
    QVERIFY(
        bytesOf(samplesFolder() + "/OzrClass.F01")
            .startsWith(testsupport::cp932("0,#TRUE#,\"(なし)\"\r\n1,#TRUE#,\"IAスーパー\"\r\n")));
}

void TstScoringSample::sampleOpens()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    QDirIterator it(samplesFolder(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString rel = QDir(samplesFolder()).relativeFilePath(from);
        env.writeFile(rel, bytesOf(from));
    }
    const std::string ini = env.file("Pk98setUp.ini").toStdString();
    for (int n = 1; n <= 9; ++n)
        platform::profile::putString(ini, "ComPort", "COM" + std::to_string(n),
                                     env.file("nodev").toStdString());
    scoring::fomTrComMain w;
    QVERIFY(w.Form_Load("ReLood " + env.file(samples::kSampleEventFile)));
    QCOMPARE(rec.count(), 0);
    QCOMPARE(w.windowTitle(), QString("Sample"));
    QCOMPARE(ui(w).cmdClass[1]->text(), QString("IAスーパー"));
    QCOMPARE(ui(w).cmdClass[2]->text(), QString("IA"));
    QCOMPARE(ui(w).cmdClass[3]->text(), QString("IB"));
    QVERIFY(!ui(w).cmdClass[4]->isEnabled());
    QCOMPARE(ui(w).mdl.RidersPerClass, (std::array<int, 6>{3, 3, 3, 0, 0, 0}));
    // Laps stored in the file are ranked again at load.
    QCOMPARE(ui(w).grids.rankingList(0, 1).rows(), 4);
    QCOMPARE(ui(w).grids.rankingList(0, 2).rows(), 3);
    QCOMPARE(ui(w).grids.rankingList(0, 1).textMatrix(1, 2).trimmed(), QString("佐藤 三郎"));
}

QTEST_MAIN(TstScoringSample)
#include "tst_scoring_sample.moc"
