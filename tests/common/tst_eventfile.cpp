#include "EventFileBuilder.h"
#include "FileFailures.h"
#include "TestSupport.h"
#include "common/BibRules.h"
#include "common/EventFile.h"

#include <QFile>
#include <QtEndian>
#include <QtTest>

#include <cstring>

using namespace common;

namespace {

QByteArray bytesOf(const RecordBytes &r)
{
    return QByteArray(r.data(), kRecordSize);
}

void put16(QByteArray &b, int offset, qint16 v)
{
    qToLittleEndian(v, b.data() + offset);
}

void put32(QByteArray &b, int offset, qint32 v)
{
    qToLittleEndian(v, b.data() + offset);
}

qint16 get16(const QByteArray &b, int offset)
{
    return qFromLittleEndian<qint16>(b.constData() + offset);
}

qint32 get32(const QByteArray &b, int offset)
{
    return qFromLittleEndian<qint32>(b.constData() + offset);
}

// Bytes as the entry program writes a new file: 230 bytes, LastRecordNo 1, FilePath blank-padded,
// UntitledFlag 1, NUL venue.
QByteArray entryProgramNewFile(const QByteArray &path)
{
    QByteArray b(230, '\0');
    put32(b, 0, 1);
    QByteArray field = path.leftJustified(176, ' ', true);
    std::memcpy(b.data() + 22, field.constData(), 176);
    put16(b, 222, 1);
    return b;
}

// A four-class header with every field set and patterned reserve bytes, built by hand from the
// four-class offsets.
QByteArray fourClassHeader()
{
    QByteArray b(512, '\0');
    for (int i = 0; i < 512; ++i)
        b[i] = char(0xA0 + (i % 37)); // pattern everywhere, fields overwrite it below
    put32(b, 0, 7);
    std::memcpy(b.data() + 22, QByteArray("C:\\Data\\meet.vek").leftJustified(176, ' ').constData(),
                176);
    QByteArray venue = testsupport::cp932(QStringLiteral("もてぎ"));
    std::memcpy(b.data() + 198, venue.leftJustified(24, '\0').constData(), 24);
    put16(b, 222, 0);
    put16(b, 224, 2009);
    b[226] = 5;
    b[227] = 10;
    b[228] = 5;
    b[229] = 11;
    put16(b, 230, 0); // four-class
    put16(b, 256, 3);
    for (int s = 0; s < 4; ++s)
        put16(b, 258 + 2 * s, qint16(s + 1));
    b[266] = 1;
    b[267] = 0;
    b[268] = 15;
    b[269] = 3;
    b[270] = 6;
    b[271] = 7;
    put16(b, 272, -1);
    b[274] = 11;
    std::memcpy(b.data() + 275, QByteArray("MS Gothic").leftJustified(20, ' ').constData(), 20);
    float size = 10.5f;
    quint32 bits;
    std::memcpy(&bits, &size, 4);
    qToLittleEndian(bits, b.data() + 295);
    put16(b, 299, -1);
    put16(b, 301, 0);
    put16(b, 303, -1);
    put16(b, 305, 0);
    put32(b, 307, 0x000000FF);
    put32(b, 311, 0x00112233);
    put32(b, 315, 0x00C0C0C0);
    for (int s = 0; s < 4; ++s) {
        b[319 + s] = char(s + 1);  // laps
        b[323 + s] = char(10 + s); // sections
    }
    b[327] = 5;
    put16(b, 328, 291);
    put16(b, 330, 292);
    b[332] = 1;
    for (int i = 0; i < 4; ++i)
        put32(b, 333 + 4 * i, 1000 + i);
    return b;
}

} // namespace

class TestEventFile : public QObject
{
    Q_OBJECT
private slots:
    void tablesTileTheRecord();
    void entryProgramNewFileReadsFourClass();
    void blankPaddedPathTrimmed();
    void sixClassHeaderRoundTrip();
    void fourClassConvertedOnWrite();
    void loaderRewriteKeepsLayout();
    void headerViewWritesOnly230Bytes();
    void untouchedFieldsKeepTheirBytes();
    void riderRecordFields();
    void riderTextPadAndReplacement();
    void unwritableTextRefused();
    void extensionKanjiNames();
    void shortAndMissingFiles();
    void readEventFileCapsDamagedCount();
    void builderMakesReadableFiles();
    void readOnlyFileIsNotWrittenInPlace();
    void offeredFilesChecked_data();
    void offeredFilesChecked();
};

void TestEventFile::tablesTileTheRecord()
{
    // Every byte of a record belongs to exactly one field, in both header layouts.
    auto check = [](const std::vector<FieldSpec> &fields, bool six) {
        QVector<int> owner(kRecordSize, -1);
        for (int i = 0; i < int(fields.size()); ++i) {
            const FieldSpec &f = fields[i];
            const int off = six ? f.offset : f.offset4;
            const int width = six ? f.width : f.width4;
            const int count = six ? f.count : f.count4;
            for (int b = off; b < off + width * count; ++b) {
                QVERIFY2(b < kRecordSize, f.name);
                QVERIFY2(owner[b] == -1, f.name);
                owner[b] = i;
            }
        }
        QVERIFY(!owner.contains(-1));
    };
    check(headerFields(), true);
    check(headerFields(), false);
    check(riderFields(), true);
}

void TestEventFile::entryProgramNewFileReadsFourClass()
{
    testsupport::TestEnv env;
    const QString path = env.writeFile("new.vek", entryProgramNewFile("C:\\Data\\new.vek"));
    EventHeader h;
    QVERIFY(readHeader(path, h));
    QCOMPARE(h.layout, HeaderLayout::FourClass);
    QVERIFY(h.neverSetUp());
    QCOMPARE(h.LastRecordNo, 1);
    QCOMPARE(lastRecordNo(path), 1);
    QCOMPARE(h.UntitledFlag, qint16(1));
    QCOMPARE(h.FilePath, QStringLiteral("C:\\Data\\new.vek"));
    QCOMPARE(h.Venue, QString());
    QCOMPARE(h.slotLaps(0), 4);
    QCOMPARE(h.slotSections(5), 20);
    std::vector<RiderRecord> riders;
    QVERIFY(readEventFile(path, h, riders));
    QVERIFY(riders.empty());
}

// The blank padding of the file path is dropped whatever is left: a path of blanks only reads
// as no path, and blanks inside a path stay.
void TestEventFile::blankPaddedPathTrimmed()
{
    const struct
    {
        QByteArray stored;
        QString read;
    } cases[] = {
        {"", QString()},
        {" ", QString()},
        {QByteArray(176, ' '), QString()},
        {"a", QStringLiteral("a")},
        {" a  ", QStringLiteral(" a")},
        {"C:\\My Data\\x.vek", QStringLiteral("C:\\My Data\\x.vek")},
    };
    for (const auto &c : cases) {
        const EventHeader h = EventHeader::fromBytes(entryProgramNewFile(c.stored));
        QCOMPARE(h.FilePath, c.read);
    }
}

void TestEventFile::sixClassHeaderRoundTrip()
{
    EventHeader h;
    h.layout = HeaderLayout::SixClass;
    h.LayoutVersion = 1;
    h.LastRecordNo = 12;
    h.Venue = QStringLiteral("SUGO");
    h.EventCode = 3;
    h.SlotClassCodes = {1, 2, 3, 4, 5, 6};
    h.SlotLapCounts = {4, 3, 2, 1, 4, 3};
    h.SlotSectionCounts = {20, 15, 10, 5, 12, 8};
    h.SectionsShown = 20;
    h.GridFontName = QStringLiteral("ＭＳ ゴシック");
    h.GridFontSize = 9.75f;
    h.GridFontBold = flag16(true);
    h.RankingOption = 5;
    h.PenaltyOverLimits = {291, 291};
    h.LowBibsFirst = 1;
    h.HeaderReserveLongs = {-1, 2, 3, 4};
    const QByteArray b = bytesOf(h.toBytes());
    // Spot checks at the six-class offsets.
    QCOMPARE(get16(b, 230), qint16(1));
    QCOMPARE(get16(b, 258 + 10), qint16(6));
    QCOMPARE(quint8(b[323 + 5]), quint8(3));
    QCOMPARE(quint8(b[329 + 5]), quint8(8));
    QCOMPARE(quint8(b[335]), quint8(5));
    QCOMPARE(get16(b, 336), qint16(291));
    QCOMPARE(quint8(b[340]), quint8(1));
    QCOMPARE(get32(b, 341), qint32(-1));
    QCOMPARE(b.mid(279, 20), testsupport::cp932(h.GridFontName).leftJustified(20, ' '));
    QCOMPARE(b.mid(198, 24), QByteArray("SUGO").leftJustified(24, '\0'));
    EventHeader r = EventHeader::fromBytes(b);
    QCOMPARE(r.layout, HeaderLayout::SixClass);
    QCOMPARE(r.SlotClassCodes, h.SlotClassCodes);
    QCOMPARE(r.SlotLapCounts, h.SlotLapCounts);
    QCOMPARE(r.SlotSectionCounts, h.SlotSectionCounts);
    QCOMPARE(r.GridFontName, h.GridFontName + QString(20 - 13, ' ')); // read keeps the blank pad
    QCOMPARE(r.GridFontSize, 9.75f);
    QCOMPARE(r.HeaderReserveLongs, h.HeaderReserveLongs);
    QCOMPARE(r.slotSections(1), 15);
}

void TestEventFile::fourClassConvertedOnWrite()
{
    testsupport::TestEnv env;
    const QByteArray before = fourClassHeader();
    const QString path = env.writeFile("four.vek", before);
    EventHeader h;
    QVERIFY(readHeader(path, h));
    QCOMPARE(h.layout, HeaderLayout::FourClass);
    QCOMPARE(h.SlotClassCodes, (std::array<qint16, 6>{1, 2, 3, 4, 0, 0}));
    QCOMPARE(h.SlotSectionCounts, (std::array<quint8, 6>{10, 11, 12, 13, 0, 0}));
    QCOMPARE(h.PenaltyOverLimits, (std::array<qint16, 2>{291, 292}));
    QCOMPARE(h.GridFontSize, 10.5f);
    QCOMPARE(h.FontLinked, qint16(-1));

    // The setup dialog writes the fields it owns; everything else must keep its bytes.
    h.RankingOption = 6;
    QVERIFY(writeHeader(path, h));
    const QByteArray after = env.readFile("four.vek");
    QCOMPARE(after.size(), 512);
    QCOMPARE(get16(after, 230), qint16(1));

    // Bytes 0..229 and the reserve 232..255 unchanged.
    QCOMPARE(after.left(230), before.left(230));
    QCOMPARE(after.mid(232, 24), before.mid(232, 24));
    // Each field moved with its bytes from the four-class offset to the six-class one.
    for (const FieldSpec &f : headerFields()) {
        if (f.offset < 256 || QByteArray(f.name) == "HeaderReserve" ||
            QByteArray(f.name) == "RankingOption")
            continue;
        QCOMPARE(after.mid(f.offset, f.width * f.count4),
                 before.mid(f.offset4, f.width * f.count4));
        // Slots 4 and 5 are empty.
        QCOMPARE(after.mid(f.offset + f.width * f.count4, f.width * (f.count - f.count4)),
                 QByteArray(f.width * (f.count - f.count4), '\0'));
    }
    QCOMPARE(quint8(after[335]), quint8(6));
    // The six-class reserve keeps the bytes found at 357..511.
    QCOMPARE(after.mid(357), before.mid(357));

    EventHeader again;
    QVERIFY(readHeader(path, again));
    QCOMPARE(again.layout, HeaderLayout::SixClass);
    QCOMPARE(again.SlotClassCodes, (std::array<qint16, 6>{1, 2, 3, 4, 0, 0}));
    QCOMPARE(again.SlotLapCounts, (std::array<quint8, 6>{1, 2, 3, 4, 0, 0}));
    QCOMPARE(again.Venue, QStringLiteral("もてぎ"));
    QCOMPARE(again.FilePath, QStringLiteral("C:\\Data\\meet.vek"));
    QCOMPARE(again.MeetingYear, qint16(2009));
    QCOMPARE(again.LastRecordNo, 7);
    QCOMPARE(again.HeaderReserveLongs, (std::array<qint32, 4>{1000, 1001, 1002, 1003}));
    QVERIFY(!again.slotCountsSet(4));

    // A class set in slot 5 while converting survives the conversion.
    EventHeader four = EventHeader::fromBytes(before);
    four.SlotClassCodes[5] = 9;
    four.SlotLapCounts[5] = 2;
    four.SlotSectionCounts[5] = 8;
    four.convertToSixClass();
    EventHeader six = EventHeader::fromBytes(bytesOf(four.toBytes()));
    QCOMPARE(six.SlotClassCodes[5], qint16(9));
    QCOMPARE(six.slotSections(5), 8);
    QCOMPARE(six.SlotClassCodes[4], qint16(0));
}

void TestEventFile::loaderRewriteKeepsLayout()
{
    testsupport::TestEnv env;
    const QByteArray before = fourClassHeader();
    const QString path = env.writeFile("four.vek", before);
    EventHeader h;
    QVERIFY(readHeader(path, h));
    h.FilePath = QStringLiteral("/home/op/meet.vek");
    QVERIFY(writeHeader(path, h, HeaderWrite::AsRead));
    const QByteArray after = env.readFile("four.vek");
    QCOMPARE(after.mid(22, 176), QByteArray("/home/op/meet.vek").leftJustified(176, ' '));
    QCOMPARE(after.left(22), before.left(22));
    QCOMPARE(after.mid(198), before.mid(198));
}

void TestEventFile::headerViewWritesOnly230Bytes()
{
    testsupport::TestEnv env;
    // A new file stays 230 bytes long.
    EventHeader h;
    h.LastRecordNo = 1;
    h.FilePath = QStringLiteral("C:\\x.vek");
    h.UntitledFlag = 1;
    const QString path = env.file("new.vek");
    QVERIFY(createEventFile(path, h));
    QCOMPARE(env.readFile("new.vek"), entryProgramNewFile("C:\\x.vek"));
    h.Venue = QStringLiteral("会場");
    h.SectionsShown = 20; // not part of the view: never written by it
    QVERIFY(writeHeaderView(path, h));
    QByteArray b = env.readFile("new.vek");
    QCOMPARE(b.size(), 230);
    QCOMPARE(b.mid(198, 24), testsupport::cp932(QStringLiteral("会場")).leftJustified(24, '\0'));

    // On a set-up file bytes 230..511 keep what the file holds.
    const QByteArray full = fourClassHeader();
    const QString p2 = env.writeFile("set.vek", full);
    EventHeader s;
    QVERIFY(readHeader(p2, s));
    s.MeetingYear = 2010;
    s.RankingOption = 9;
    QVERIFY(writeHeaderView(p2, s));
    b = env.readFile("set.vek");
    QCOMPARE(get16(b, 224), qint16(2010));
    QCOMPARE(b.mid(226), full.mid(226));
    QCOMPARE(b.left(224), full.left(224));

    // Writing record 2 of a 230-byte file zero-fills header bytes 230..511.
    RiderRecord r;
    r.RiderName = QStringLiteral("山田");
    QVERIFY(writeRider(path, 2, r));
    b = env.readFile("new.vek");
    QCOMPARE(b.size(), 1024);
    QCOMPARE(b.mid(230, 282), QByteArray(282, '\0'));
}

void TestEventFile::untouchedFieldsKeepTheirBytes()
{
    // Text after a NUL, bytes that are not valid CP932 and the other program's pad style come back
    // unchanged when a writer does not change the field.
    QByteArray b(512, '\0');
    std::memcpy(b.data() + 14, "AB\0garbage\xff\xfe", 13);
    std::memcpy(b.data() + 42, "\x82\xa0\xff\x80   ", 7); // invalid double byte in the middle
    std::memcpy(b.data() + 6, "Tokyo   ", 8);             // blank padded by another writer
    for (int i = 494; i < 512; ++i)
        b[i] = char(i);
    RiderRecord r = RiderRecord::fromBytes(b);
    QCOMPARE(r.RiderName, QStringLiteral("AB"));
    QCOMPARE(r.Prefecture, QStringLiteral("Tokyo   "));
    r.OverallPenalty = {5, 0};
    r.LapMarks[0] = QByteArray("0123").leftJustified(20, ' ');
    QByteArray out = bytesOf(r.toBytes());
    QCOMPARE(out.left(356), b.left(356));
    QCOMPARE(out.mid(356, 20), QByteArray("0123").leftJustified(20, ' '));
    QCOMPARE(out.mid(376, 68), b.mid(376, 68));
    QCOMPARE(get16(out, 444), qint16(5));
    QCOMPARE(out.mid(446), b.mid(446));

    // A changed text field is rewritten whole with the writer's pad.
    r.RiderName = QStringLiteral("AC");
    out = bytesOf(r.toBytes(TextPad::Nul));
    QCOMPARE(out.mid(14, 14), QByteArray("AC").leftJustified(14, '\0'));
    out = bytesOf(r.toBytes(TextPad::Blank));
    QCOMPARE(out.mid(14, 14), QByteArray("AC").leftJustified(14, ' '));
}

void TestEventFile::riderRecordFields()
{
    RiderRecord r;
    r.LicenceNo = QStringLiteral("000123");
    r.RiderName = QStringLiteral("山田太郎");
    r.Club = QStringLiteral("チーム①～－");
    r.BirthDate = QStringLiteral("1970 1 2");
    r.Spare10 = QString(10, ' ');
    r.EntryCodes[0] = 301;
    r.EntryCodes[1] = 302;
    r.EntryBibs[0] = 5;
    r.EntryBibs[1] = 1012;
    r.LapMarks[1] = QByteArray("0035R").leftJustified(20, ' ');
    r.LapFixedOrder = {10001, 0, 20003, 0};
    r.OverallPenalty = {1, 2};
    r.RegulationStamp = 2042912915;
    r.LapTimePenalty = {1, 2, 3, 4};
    r.LapAddedPenalty = {5, 6, 7, 8};
    r.LicenceClass = QStringLiteral("IA");
    r.AssistantName = QStringLiteral("佐藤");
    r.Disqualified = 1;
    r.RiderReserve18 = QByteArray("reserved-bytes-18!");
    platform::UnwritableText refused;
    const QByteArray b = bytesOf(r.toBytes(TextPad::Nul, &refused));
    QVERIFY(!refused.found());
    QCOMPARE(b.mid(0, 6), QByteArray("000123"));
    QCOMPARE(b.mid(14, 14), testsupport::cp932(r.RiderName).leftJustified(14, '\0'));
    QCOMPARE(b.mid(155, 34), testsupport::cp932(r.Club).leftJustified(34, '\0'));
    QCOMPARE(b.mid(246, 10), QByteArray(10, ' '));
    QCOMPARE(get16(b, 256), qint16(301));
    QCOMPARE(get16(b, 258), qint16(302));
    QCOMPARE(get16(b, 306), qint16(5));
    QCOMPARE(get16(b, 308), qint16(1012));
    QCOMPARE(b.mid(356, 20), QByteArray(20, '\0'));
    QCOMPARE(b.mid(376, 20), QByteArray("0035R").leftJustified(20, ' '));
    QCOMPARE(get16(b, 436), qint16(10001));
    QCOMPARE(get16(b, 440), qint16(20003));
    QCOMPARE(get16(b, 446), qint16(2));
    QCOMPARE(get32(b, 448), qint32(2042912915));
    QCOMPARE(get16(b, 458), qint16(4));
    QCOMPARE(get16(b, 466), qint16(8));
    QCOMPARE(b.mid(468, 10), QByteArray("IA").leftJustified(10, '\0'));
    QCOMPARE(get16(b, 492), qint16(1));
    QCOMPARE(b.mid(494, 18), QByteArray("reserved-bytes-18!"));

    RiderRecord back = RiderRecord::fromBytes(b);
    QCOMPARE(back.Club, r.Club);
    QCOMPARE(back.BirthDate, r.BirthDate);
    QCOMPARE(back.entryCount(), 2);
    QCOMPARE(back.entryIndexOf(302), 1);
    QCOMPARE(back.entryIndexOf(303), -1);
    QVERIFY(!back.lapRegistered(1));
    QVERIFY(back.lapRegistered(2));
    QVERIFY(!back.lapRegistered(0));
    QVERIFY(!back.lapRegistered(5));
    QCOMPARE(back.LapFixedOrder, r.LapFixedOrder);
    QCOMPARE(back.RegulationStamp, r.RegulationStamp);

    // Entries after the first zero code are not listed.
    back.EntryCodes[0] = 0;
    QCOMPARE(back.entryCount(), 0);
    QCOMPARE(back.entryIndexOf(302), -1);
}

void TestEventFile::riderTextPadAndReplacement()
{
    RiderRecord r;
    r.RiderName = QStringLiteral("A\U0001F600B");           // no CP932 form
    r.Remarks = QStringLiteral("とても長い備考の文章です"); // 24 bytes into 15
    platform::UnwritableText refused;
    const QByteArray b = bytesOf(r.toBytes(TextPad::Nul, &refused));
    QCOMPARE(refused.field, QStringLiteral("氏名"));
    QCOMPARE(refused.character, QStringLiteral("\U0001F600"));
    QCOMPARE(r.unwritable().field, QStringLiteral("氏名"));
    QCOMPARE(b.mid(14, 14), QByteArray(14, '\0')); // not written: no "?" in its place
    // Cut to the width without splitting a double-byte character (7 characters = 14 bytes).
    QCOMPARE(b.mid(231, 15), testsupport::cp932(QStringLiteral("とても長い備考")) + '\0');

    EventHeader h;
    h.Venue = QStringLiteral("会場\U00020BB7");
    QCOMPARE(h.unwritable().field, QStringLiteral("開催地"));
    QCOMPARE(h.unwritable().character, QStringLiteral("\U00020BB7"));
}

// Every writer of the file refuses a changed text that CP932 cannot hold: nothing is written, the
// field and the character are named; a text read back unchanged (even one that is not valid
// CP932) never stops a write.
void TestEventFile::unwritableTextRefused()
{
    testsupport::TestEnv env;
    testsupport::EventFileBuilder builder;
    builder.event(3).slot(0, 1, 4, 10).venue(QStringLiteral("会場"));
    builder.rider(QStringLiteral("山田")).inClass(1, 5).club(QStringLiteral("クラブ"));
    const QString path = builder.write(env.file(QStringLiteral("meet.vek")));
    {
        // A club of bytes that are not CP932 (decoded with U+FFFD), left as it was read.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(512 + 155);
        f.write("\x81\x20\xFF", 3);
    }
    const QByteArray before = env.readFile(QStringLiteral("meet.vek"));
    const QString yoshi = QStringLiteral("\U00020BB7");

    RiderRecord r;
    QVERIFY(readRider(path, 2, r));
    r.Remarks = QStringLiteral("備考") + yoshi;
    platform::UnwritableText refused;
    QString error;
    QVERIFY(!writeRider(path, 2, r, TextPad::Nul, &refused, &error));
    QCOMPARE(refused.field, QStringLiteral("備考"));
    QCOMPARE(refused.character, yoshi);
    QVERIFY(error.contains(QStringLiteral("「備考」の「") + yoshi + QStringLiteral("」(U+20BB7)")));
    QVERIFY(!writeRider(path, 2, r, TextPad::Blank)); // the scoring program's pad alike
    QCOMPARE(env.readFile(QStringLiteral("meet.vek")), before);

    // The record as read, scoring data changed: written, the club's bytes as they were.
    QVERIFY(readRider(path, 2, r));
    r.Disqualified = 1;
    QVERIFY(writeRider(path, 2, r, TextPad::Blank));
    QCOMPARE(env.readFile(QStringLiteral("meet.vek")).mid(512 + 155, 3),
             QByteArray("\x81\x20\xFF"));
    const QByteArray afterRider = env.readFile(QStringLiteral("meet.vek"));

    EventHeader h;
    QVERIFY(readHeader(path, h));
    h.Venue = yoshi;
    for (int writer = 0; writer < 3; ++writer) {
        refused = {};
        error.clear();
        const bool written = writer == 0
                                 ? writeHeader(path, h, HeaderWrite::SixClass, &refused, &error)
                             : writer == 1 ? writeHeaderView(path, h, &refused, &error)
                                           : createEventFile(path, h, &refused, &error);
        QVERIFY(!written);
        QCOMPARE(refused.field, QStringLiteral("開催地"));
        QVERIFY(error.contains(yoshi));
        QCOMPARE(env.readFile(QStringLiteral("meet.vek")), afterRider);
    }
    QVERIFY(readHeader(path, h));
    h.FilePath = QStringLiteral("/data/") + yoshi + QStringLiteral("/meet.vek");
    QVERIFY(!writeHeaderView(path, h, &refused));
    QCOMPARE(refused.field, QStringLiteral("ファイル名"));
    QCOMPARE(env.readFile(QStringLiteral("meet.vek")), afterRider);
}

// Names with the extension kanji CP932 keeps at lead bytes FA-FC (髙 FB FC, 﨑 FA B1, 德 FA BA),
// put into the file as bytes: read as their characters, kept byte for byte when a record goes
// back unchanged (an NEC-selected ED/EE form too), written in the FA-FC form when edited, and
// cut to a field's width just before such a kanji, never inside it.
void TestEventFile::extensionKanjiNames()
{
    testsupport::TestEnv env;
    testsupport::EventFileBuilder builder;
    builder.event(3).slot(0, 1, 4, 10);
    builder.rider(QStringLiteral("仮")).inClass(1, 5);
    const QString path = builder.write(env.file("meet.vek"));
    const QByteArray takahashi("\xFB\xFC\x8B\xB4");                            // 髙橋
    const QByteArray club("\x8E\x52\xFA\xB1\x83\x82\x81\x5B\x83\x5E\x81\x5B"); // 山﨑モーター
    const QByteArray tokudaNec("\xED\x9E\x93\x63"); // 德田, NEC-selected
    QVERIFY(testsupport::putRiderFieldBytes(path, 2, "RiderName", takahashi));
    QVERIFY(testsupport::putRiderFieldBytes(path, 2, "Club", club));
    QVERIFY(testsupport::putRiderFieldBytes(path, 2, "AssistantName", tokudaNec));
    const QByteArray before = env.readFile("meet.vek");

    RiderRecord r;
    QVERIFY(readRider(path, 2, r));
    QCOMPARE(r.RiderName, QStringLiteral("髙橋"));
    QCOMPARE(r.Club, QStringLiteral("山﨑モーター"));
    QCOMPARE(r.AssistantName, QStringLiteral("德田"));
    QVERIFY(writeRider(path, 2, r));
    QCOMPARE(env.readFile("meet.vek"), before);

    // Edited: written by our encoder, in the FA-FC form.
    r.AssistantName = QStringLiteral("德田一");
    r.Remarks = QStringLiteral("髙");
    QVERIFY(writeRider(path, 2, r));
    const QByteArray rec = env.readFile("meet.vek").mid(kRecordSize, kRecordSize);
    QCOMPARE(rec.mid(478, 14), QByteArray("\xFA\xBA\x93\x63\x88\xEA").leftJustified(14, '\0'));
    QCOMPARE(rec.mid(231, 15), QByteArray("\xFB\xFC").leftJustified(15, '\0'));
    QCOMPARE(rec.mid(14, 14), takahashi.leftJustified(14, '\0'));

    // A name one byte too long for its 14 bytes ends in such a kanji: it is left out whole.
    // A name that ends in one at byte 14 keeps it.
    struct Cut
    {
        QString name;
        QByteArray field;
    };
    const Cut cuts[] = {
        {QStringLiteral("a山田太郎花子髙"),
         QByteArray("a\x8E\x52\x93\x63\x91\xBE\x98\x59\x89\xD4\x8E\x71\0", 14)},
        {QStringLiteral("山田太郎花子﨑"),
         QByteArray("\x8E\x52\x93\x63\x91\xBE\x98\x59\x89\xD4\x8E\x71\xFA\xB1", 14)},
        {QStringLiteral("山田太郎花子德島"),
         QByteArray("\x8E\x52\x93\x63\x91\xBE\x98\x59\x89\xD4\x8E\x71\xFA\xBA", 14)},
    };
    for (const Cut &c : cuts) {
        r.RiderName = c.name;
        QVERIFY(writeRider(path, 2, r));
        QCOMPARE(env.readFile("meet.vek").mid(kRecordSize + 14, 14), c.field);
        RiderRecord back;
        QVERIFY(readRider(path, 2, back));
        QVERIFY2(c.name.startsWith(back.RiderName), qPrintable(back.RiderName));
        QVERIFY(!back.RiderName.contains(QChar(0xFFFD)));
    }
}

void TestEventFile::shortAndMissingFiles()
{
    testsupport::TestEnv env;
    // A truncated rider record reads with zeros in the missing bytes.
    QByteArray file(512, '\0');
    put32(file, 0, 3);
    QByteArray rider(300, '\0');
    std::memcpy(rider.data() + 14, "NAME", 4);
    put16(rider, 256, 301);
    const QString path = env.writeFile("short.vek", file + rider);
    RiderRecord r;
    QVERIFY(readRider(path, 2, r));
    QCOMPARE(r.RiderName, QStringLiteral("NAME"));
    QCOMPARE(r.EntryCodes[0], qint16(301));
    QCOMPARE(r.EntryBibs[0], qint16(0));
    QVERIFY(!r.lapRegistered(1));
    QVERIFY(readRider(path, 3, r)); // wholly beyond the end
    QCOMPARE(r.RiderName, QString());
    EventHeader h;
    std::vector<RiderRecord> riders;
    QVERIFY(readEventFile(path, h, riders));
    QCOMPARE(int(riders.size()), 2);
    QCOMPARE(riders[0].RiderName, QStringLiteral("NAME"));

    // A header of a few bytes and an empty file read as zeros.
    QVERIFY(readHeader(env.writeFile("tiny.vek", QByteArray("\x05\x00", 2)), h));
    QCOMPARE(h.LastRecordNo, 5);
    QVERIFY(readHeader(env.writeFile("empty.vek", QByteArray()), h));
    QCOMPARE(h.LastRecordNo, 0);
    QVERIFY(readEventFile(env.file("empty.vek"), h, riders));
    QVERIFY(riders.empty());

    // Missing file, empty path, bad record numbers: refused without a crash.
    QString error;
    QVERIFY(!readHeader(env.file("missing.vek"), h, &error));
    QVERIFY(!error.isEmpty());
    bool ok = true;
    QCOMPARE(lastRecordNo(env.file("missing.vek"), &ok), 0);
    QVERIFY(!ok);
    QVERIFY(!readHeader(QString(), h));
    QVERIFY(!readRider(path, 0, r));
    QVERIFY(!readRider(path, -4, r));
    QVERIFY(!writeRider(path, 0, r));
    QVERIFY(!writeRider(QString(), 2, r));
    QVERIFY(!readEventFile(QString(), h, riders));

    // The refusals give their reasons in words: a missing file, an empty path, a record number
    // out of range, and a file cut short after a reader opened it.
    QCOMPARE(error, QStringLiteral("フォルダまたはファイルがありません"));
    QVERIFY(!readHeader(QString(), h, &error));
    QCOMPARE(error, QStringLiteral("ファイル名がありません"));
    QVERIFY(!readRider(path, 0, r, &error));
    QCOMPARE(error, QStringLiteral("レコード番号 0 は範囲外です"));
    {
        QByteArray four(4 * 512, '\0');
        put32(four, 0, 4);
        const QString cut = env.writeFile("cut.vek", four);
        RecordReader reader(cut, kPassBlockRecords);
        QVERIFY(reader.isOpen());
        QVERIFY(QFile::resize(cut, 512));
        RecordBytes bytes;
        QVERIFY(!reader.read(2, bytes));
        QCOMPARE(reader.errorString(), QStringLiteral("ファイルが途中で終わっています"));
    }

    // Writing record 5 of a short file zero-fills the gap.
    r = RiderRecord();
    r.RiderName = QStringLiteral("X");
    QVERIFY(writeRider(path, 5, r));
    const QByteArray b = env.readFile("short.vek");
    QCOMPARE(b.size(), 5 * 512);
    QCOMPARE(b.mid(812, 2048 - 812), QByteArray(2048 - 812, '\0'));
    QCOMPARE(b.mid(2048 + 14, 2), QByteArray("X\0", 2));
}

void TestEventFile::readEventFileCapsDamagedCount()
{
    testsupport::TestEnv env;
    QByteArray file(512, '\0');
    put32(file, 0, 2000000000);
    const QString path = env.writeFile("damaged.vek", file);
    EventHeader h;
    std::vector<RiderRecord> riders;
    QVERIFY(readEventFile(path, h, riders));
    QCOMPARE(int(riders.size()), kMaxRecordNo - 1);
    put32(file, 0, -5);
    env.writeFile("damaged.vek", file);
    QVERIFY(readEventFile(path, h, riders));
    QVERIFY(riders.empty());
}

void TestEventFile::builderMakesReadableFiles()
{
    testsupport::TestEnv env;
    testsupport::EventFileBuilder b;
    b.event(3).slot(0, 1, 4, 10).slot(5, 7, 2, 15).penaltyLimits(291, 291).lowBibsFirst();
    b.rider(QStringLiteral("山田")).inClass(1, 5).lap(1, "0013").lapOrder(1, 10002);
    b.rider(QStringLiteral("佐藤")).inClass(7, 1012).entry(401, 3).licence("000123");
    b.rider(QStringLiteral("鈴木")).inClass(7, 9).lap(1, "00").stamp(42);
    const QString path = b.write(env.file("sub/meet.vek"));
    EventHeader h;
    std::vector<RiderRecord> riders;
    QVERIFY(readEventFile(path, h, riders));
    QCOMPARE(h.layout, HeaderLayout::SixClass);
    QCOMPARE(h.LastRecordNo, 4);
    QCOMPARE(h.SlotClassCodes[5], qint16(7));
    QCOMPARE(h.slotSections(5), 15);
    QVERIFY(!h.neverSetUp());
    QCOMPARE(int(riders.size()), 3);
    QCOMPARE(riders[0].RiderName, QStringLiteral("山田"));
    QCOMPARE(riders[0].EntryCodes[0], qint16(301));
    QCOMPARE(riders[0].LapMarks[0], QByteArray("0013").leftJustified(20, ' '));
    QCOMPARE(riders[0].LapFixedOrder[0], qint16(10002));
    QCOMPARE(riders[0].RegulationStamp, regulationStamp(ClassRegulationKey(h, 0)));
    QCOMPARE(riders[1].entryIndexOf(401), 1);
    QCOMPARE(riders[1].EntryBibs[0], qint16(1012));
    QCOMPARE(riders[1].RegulationStamp, 0); // never scored
    QCOMPARE(riders[2].RegulationStamp, 42);

    // As the entry program leaves it: 230 bytes without riders, four-class and not set up.
    testsupport::EventFileBuilder e;
    e.notSetUp().venue(QStringLiteral("会場"));
    QCOMPARE(e.bytes().size(), 230);
    QVERIFY(readHeader(e.write(env.file("entry.vek")), h));
    QCOMPARE(h.layout, HeaderLayout::FourClass);
    QVERIFY(h.neverSetUp());
    QCOMPARE(h.Venue, QStringLiteral("会場"));
    e.rider(QStringLiteral("A")).inClass(1, 1);
    const QByteArray withRider = e.bytes();
    QCOMPARE(withRider.size(), 1024);
    QCOMPARE(withRider.mid(230, 282), QByteArray(282, '\0'));

    // A set-up file in the older layout.
    testsupport::EventFileBuilder f;
    f.fourClass().slot(3, 4, 3, 12);
    QVERIFY(readHeader(f.write(env.file("four.vek")), h));
    QCOMPARE(h.layout, HeaderLayout::FourClass);
    QCOMPARE(h.slotSections(3), 12);
    QCOMPARE(h.SectionsShown, quint8(20));
}

// Records written in place follow the rule of whole-file saves: a file its owner may not write is
// left as it is, whoever runs the program, and the reason comes back.
void TestEventFile::readOnlyFileIsNotWrittenInPlace()
{
    testsupport::TestEnv env;
    testsupport::EventFileBuilder b;
    b.event(3).slot(0, 1, 4, 10);
    b.rider(QStringLiteral("山田")).inClass(1, 5);
    const QString path = b.write(env.file("meet.vek"));
    const QByteArray before = env.readFile("meet.vek");
    QVERIFY(testsupport::makeReadOnly(path));
    const int mode = testsupport::modeOf(path);
    QCOMPARE(mode & 0222, 0);
    RiderRecord r;
    QVERIFY(readRider(path, 2, r));
    r.LapMarks[0] = QByteArray("0000").leftJustified(20, ' ');
    QString error;
    QVERIFY(!writeRider(path, 2, r, TextPad::Blank, nullptr, &error));
    QCOMPARE(error, QStringLiteral("読取り専用のファイルです"));
    EventHeader h;
    QVERIFY(readHeader(path, h));
    h.Venue = QStringLiteral("会場");
    QVERIFY(!writeHeader(path, h, HeaderWrite::SixClass, nullptr, &error));
    QVERIFY(!writeHeaderView(path, h, nullptr, &error));
    QVERIFY(!writeRider(path, 3, r)); // not even beyond its end
    QCOMPARE(env.readFile("meet.vek"), before);
    QCOMPARE(testsupport::modeOf(path), mode);
}

// What a file offered as an event file is, before anything is written into it.
void TestEventFile::offeredFilesChecked_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<int>("claimed");
    QTest::addColumn<int>("present");
    using V = EventFileCheck::Verdict;
    QByteArray view(kHeaderViewSize, '\0');
    put32(view, 0, 1);
    QByteArray header(kRecordSize, '\0');
    put32(header, 0, 3);
    QTest::newRow("empty") << QByteArray() << int(V::NotEventFile) << 0 << 0;
    QTest::newRow("header view alone, count 1") << view << int(V::EventFile) << 0 << 0;
    QTest::newRow("header view, count 0")
        << QByteArray(kHeaderViewSize, '\0') << int(V::NotEventFile) << 0 << 0;
    QTest::newRow("two riders") << header + QByteArray(2 * kRecordSize, 'r') << int(V::EventFile)
                                << 2 << 2;
    QTest::newRow("more records than counted")
        << header + QByteArray(5 * kRecordSize, 'r') << int(V::EventFile) << 2 << 5;
    QTest::newRow("count past the end")
        << header + QByteArray(kRecordSize + 100, 'r') << int(V::Truncated) << 2 << 1;
    QTest::newRow("text file") << QByteArray("licence,name,club\r\n").repeated(40)
                               << int(V::NotEventFile) << 0 << 0;
}

void TestEventFile::offeredFilesChecked()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, verdict);
    QFETCH(int, claimed);
    QFETCH(int, present);
    testsupport::TestEnv env;
    const QString path = env.writeFile("offered.vek", bytes);
    const EventFileCheck c = checkEventFile(path);
    QCOMPARE(int(c.verdict), verdict);
    QCOMPARE(c.claimedRiders, claimed);
    QCOMPARE(c.presentRiders, present);
    QCOMPARE(env.readFile("offered.vek"), bytes);
    // What is no plain file is not read at all.
    QDir().mkpath(env.file("folder.vek"));
    for (const QString &other : {env.file("folder.vek"), env.file("missing.vek"), QString()}) {
        const EventFileCheck none = checkEventFile(other);
        QCOMPARE(none.verdict, EventFileCheck::Verdict::Unreadable);
        QVERIFY(!none.error.isEmpty());
    }
}

QTEST_MAIN(TestEventFile)
#include "tst_eventfile.moc"
