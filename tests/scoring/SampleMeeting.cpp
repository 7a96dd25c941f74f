/*
 * Builds a small, fixed program folder for tests: event and class masters, an event file with
 * riders and laps, a postal-code dictionary and a club master. writeSampleMeeting runs the whole
 * chain and reports false at the first step that fails, leaving what was already written in place.
 * The dictionary and club steps can also be called alone, and their rows and names come from
 * functions of their own, so a test can compare against the same data that was written.
 */
#include "SampleMeeting.h"

#include "DicFixture.h"
#include "EventFileBuilder.h"
#include "common/ClubMaster.h"
#include "common/Masters.h"

#include <QDir>
#include <QFile>

namespace samples {

bool writeSampleMeeting(const QString &folder)
{
    // mkpath also creates the folder itself when it is missing, and succeeds when the path already
    // exists, so a second run in the same folder gets past this step.
    QDir().mkpath(folder + "/VekData");
    // The masters as the entry program writes them: the code-0 line first.
    const QList<common::MasterEntry> events = {
        {0, false, QStringLiteral("(なし)")},
        {1, true, QStringLiteral("全日本選手権")},
        {2, true, QStringLiteral("地方選手権")},
    };
    const QList<common::MasterEntry> classes = {
        {0, true, QStringLiteral("(なし)")}, {1, true, QStringLiteral("IAスーパー")},
        {2, true, QStringLiteral("IA")},     {3, true, QStringLiteral("IB")},
        {4, true, QStringLiteral("NB")},
    };
    if (!common::writeMaster(common::eventMasterPath(folder), events))
        return false;
    // The 1 ties this class list to event 1. It has to agree with the event code given to the
    // builder below and with an entry of the event master, or the meeting would name classes from
    // another list.
    if (!common::writeMaster(common::classMasterPath(folder, 1), classes))
        return false;

    testsupport::EventFileBuilder b;
    // Each slot call gives slot, class code, laps and sections: slot 2 holds class 3 with 2 laps
    // of 10 sections. The lap texts below carry one mark per section, so riders of classes 1 and 2
    // have 12 characters and those of class 3 have 10.
    b.event(1)
        .slot(0, 1, 3, 12)
        .slot(1, 2, 3, 12)
        .slot(2, 3, 2, 10)
        .venue(QStringLiteral("ツインリンクもてぎ"))
        .date(2024, 6, 9)
        .penaltyLimits(291, 291);
    // The score card's look as the setup dialog stores it.
    b.header().GridFontName = QStringLiteral("ＭＳ Ｐゴシック");
    b.header().GridFontSize = 9.75f;
    // The three colour bytes are equal, so this grey reads the same whether red or blue is stored
    // first.
    b.header().GridBackColorFixed = 0xC0C0C0;
    b.rider(QStringLiteral("山田 太郎"))
        .inClass(1, 1)
        .lap(1, "001002300150")
        .lap(2, "000100200030");
    b.rider(QStringLiteral("鈴木 次郎"))
        .inClass(1, 2)
        .lap(1, "010003005001")
        .lap(2, "001000100000");
    b.rider(QStringLiteral("佐藤 三郎")).inClass(1, 3).lap(1, "000000010000");
    b.rider(QStringLiteral("高橋 四郎")).inClass(2, 11).lap(1, "123050000010");
    b.rider(QStringLiteral("田中 五郎")).inClass(2, 12).lap(1, "001230000000");
    // 1005 is the stored form of a bib written with leading zeros, here 005. This rider has no lap
    // at all, while others have one or two, so the meeting covers several stages of progress.
    b.rider(QStringLiteral("伊藤 六郎")).inClass(2, 1005);
    b.rider(QStringLiteral("渡辺 七子")).inClass(3, 21).lap(1, "0010023005").lap(2, "0000100030");
    b.rider(QStringLiteral("中村 八郎")).inClass(3, 22).lap(1, "RRRRRRRRRR");
    b.rider(QStringLiteral("小林 九郎")).inClass(3, 23);
    const QString path = folder + "/" + kSampleEventFile;
    // The order matters: && stops at the first failure, so the dictionary and the club master are
    // written only once the event file is really on disk.
    return !b.write(path).isEmpty() && QFile::exists(path) && writeSampleDictionary(folder) &&
           writeSampleClubMaster(folder);
}

QList<adrolatest::DicRow> sampleDictionaryRows()
{
    // Made-up codes in the style of the public postal data: prefecture, city, district (wide
    // characters), a supplement after the district, the city characters an address must repeat,
    // and one business with a code of its own.
    struct Row
    {
        // The rows below fill these fields by position. Five neighbouring fields share one type,
        // so swapping two of them would still compile and silently mix up the texts.
        const char *postNo, *ken, *city, *banti, *banti2;
        // For 札幌市中央区 the value 3 covers 札幌市, and for 名古屋市中区 the value 4 covers 名古屋市; cities
        // without a ward have 0.
        int cityLeng;
        const char *company;
    };
    static const Row rows[] = {
        {"0600000", "北海道", "札幌市中央区", "以下に掲載がない場合", "", 3, ""},
        {"0600001", "北海道", "札幌市中央区", "北一条西", " (１～１９丁目)", 3, ""},
        {"0600002", "北海道", "札幌市中央区", "北二条西", " (１～２４丁目)", 3, ""},
        {"0600042", "北海道", "札幌市中央区", "大通西", " (１～１９丁目)", 3, ""},
        {"0600061", "北海道", "札幌市中央区", "南一条西", " (１～１９丁目)", 3, ""},
        {"0640803", "北海道", "札幌市中央区", "南三条西", " (１～１９丁目)", 3, ""},
        {"0640812", "北海道", "札幌市中央区", "南十二条西", "", 3, ""},
        {"0010024", "北海道", "札幌市北区", "北二十四条西", "", 3, ""},
        {"0700031", "北海道", "旭川市", "一条通", "", 0, ""},
        {"0700033", "北海道", "旭川市", "三条通", "", 0, ""},
        {"0700812", "北海道", "旭川市", "西三条十二丁目", "", 0, ""},
        {"0700813", "北海道", "旭川市", "西三条十三丁目", "", 0, ""},
        {"0700823", "北海道", "旭川市", "西四条二十三丁目", "", 0, ""},
        {"0800012", "北海道", "帯広市", "西２条南", "", 0, ""},
        {"0800013", "北海道", "帯広市", "西３条南", "", 0, ""},
        {"9800811", "宮城県", "仙台市青葉区", "一番町", "", 3, ""},
        {"9800802", "宮城県", "仙台市青葉区", "二日町", "", 3, ""},
        {"3213597", "栃木県", "芳賀郡茂木町", "桧山", "", 0, ""},
        {"1000001", "東京都", "千代田区", "千代田", "", 0, ""},
        {"1000004", "東京都", "千代田区", "大手町", " (次のビルを除く)", 0, ""},
        {"1000005", "東京都", "千代田区", "丸の内", "", 0, ""},
        {"1008799", "東京都", "千代田区", "丸の内", "", 0, "二輪競技連盟事務局"},
        {"1600022", "東京都", "新宿区", "新宿", "", 0, ""},
        {"1500001", "東京都", "渋谷区", "神宮前", "", 0, ""},
        {"1920001", "東京都", "八王子市", "戸吹町", "", 0, ""},
        {"3800836", "長野県", "長野市", "南県町", "", 0, ""},
        {"3900811", "長野県", "松本市", "中央", "", 0, ""},
        {"4300937", "静岡県", "浜松市中区", "利町", "", 3, ""},
        {"4600001", "愛知県", "名古屋市中区", "三の丸", "", 4, ""},
        {"4600008", "愛知県", "名古屋市中区", "栄", "", 4, ""},
        {"5100201", "三重県", "鈴鹿市", "稲生町", "", 0, ""},
        {"6020881", "京都府", "京都市上京区", "京都御苑", "", 3, ""},
        {"5300001", "大阪府", "大阪市北区", "梅田", "", 3, ""},
        {"5410053", "大阪府", "大阪市中央区", "本町", "", 3, ""},
        {"8120011", "福岡県", "福岡市博多区", "博多駅前", "", 3, ""},
        {"8600806", "熊本県", "熊本市中央区", "花畑町", "", 3, ""},
    };
    QList<adrolatest::DicRow> out;
    for (const Row &r : rows) {
        adrolatest::DicRow d;
        d.postNo = QString::fromUtf8(r.postNo);
        d.kenName = QString::fromUtf8(r.ken);
        d.cityName = QString::fromUtf8(r.city);
        d.bantiName = QString::fromUtf8(r.banti);
        // A text without a first character is skipped, so the field keeps DicRow's default instead
        // of receiving an empty but non-null QString.
        if (*r.banti2)
            d.bantiName2 = QString::fromUtf8(r.banti2);
        d.cityLeng = r.cityLeng;
        if (*r.company)
            d.companyName = QString::fromUtf8(r.company);
        out << d;
    }
    return out;
}

bool writeSampleDictionary(const QString &folder)
{
    return adrolatest::writeDictionary(folder + "/" + kSampleDictionary, sampleDictionaryRows());
}

QStringList sampleClubNames()
{
    return {QStringLiteral("チームもてぎ"),       QStringLiteral("トライアルクラブ東京"),
            QStringLiteral("ＭＦＪ関東"),         QStringLiteral("信州ロックス"),
            QStringLiteral("浜松スポーツクラブ"), QStringLiteral("なにわトライアル")};
}

bool writeSampleClubMaster(const QString &folder)
{
    const QString path = common::ClubMaster::pathIn(folder);
    // Names left by an earlier run must not remain beside the new ones. The exists test is needed
    // because QFile::remove returns false for a missing file, which would otherwise count as a
    // failure.
    if (QFile::exists(path) && !QFile::remove(path))
        return false;
    common::ClubMaster master(path);
    if (!master.open(true))
        return false;
    for (const QString &name : sampleClubNames())
        if (!master.add(name))
            return false;
    return true;
}

} // namespace samples
