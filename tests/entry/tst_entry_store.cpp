// Index files, record lists and the byte-limited text helpers of the entry program's store.
#include "TestSupport.h"
#include "common/mdlTryal.h"
#include "common/widgets/ByteLimitKeyFilter.h"
#include "entry/store/IndexFiles.h"
#include "entry/store/RecordList.h"
#include "entry/store/VekState.h"
#include "entry/store/mdlVek98.h"
#include "platform/sjis.h"

#include <QFile>
#include <QtTest>

using namespace entry;

namespace {

// A file that cannot be opened gives an empty array, the same result as an empty file, so tests
// that care whether a file exists ask QFile::exists as well.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Decodes two bytes by hand, low byte first, so that the tests check the bytes on disk without
// going through the index classes. The array must reach at least to offset + 1, which is why
// callers compare the file's size first.
std::int16_t valueAt(const QByteArray &bytes, int offset)
{
    // The quint8 casts stop bytes of 0x80 and above from being sign-extended and spoiling the
    // other half. For example 02 7D gives 0x7D02, which is 32002.
    return std::int16_t(quint8(bytes.at(offset)) | (quint8(bytes.at(offset + 1)) << 8));
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// slot named before that ending, which then runs once per row. The file tests make their own
// temporary folder, so rows and tests leave nothing behind for one another.
class TestEntryStore : public QObject
{
    Q_OBJECT
private slots:
    void classIndexOffsets_data();
    void classIndexOffsets();
    void classIndexRefusesCodesOutsideTheirBlocks();
    void licenceOffsetsAndValues_data();
    void licenceOffsetsAndValues();
    void indexWritesExtendWithZerosAndReadsPastEndGiveZero();
    void indexAccessIsNotCached();
    void indexSessionMatchesSingleAccess();
    void posiSyon_data();
    void posiSyon();
    void recordListModel();
    void sharedStateStartsAsTheWindowLoads();
    void cutToBytes_data();
    void cutToBytes();
    void insertKeyFilter_data();
    void insertKeyFilter();
    void listTabStops();
};

void TestEntryStore::classIndexOffsets_data()
{
    QTest::addColumn<int>("event");
    QTest::addColumn<int>("cls");
    QTest::addColumn<int>("bib");
    QTest::addColumn<int>("offset");
    // The expected offsets follow 24 + (event - 1) * 55000 + (cls - 1) * 2200 + 2 * (bib - 1).
    // Here that is 24 + 1320000 + 52800 + 2196 = 1375020.
    QTest::newRow("25,25,1099") << 25 << 25 << 1099 << 1375020;
    QTest::newRow("20,18,7") << 20 << 18 << 7 << 1082436;
    QTest::newRow("16,25,1") << 16 << 25 << 1 << 877824;
    QTest::newRow("2,3,15") << 2 << 3 << 15 << 59452;
    QTest::newRow("first slot") << 1 << 1 << 1 << 24;
    // Bib 1001 lies 1000 two-byte slots after bib 1 of the same class, hence the 2000 added to the
    // first slot's 24.
    QTest::newRow("zero-led 01") << 1 << 1 << 1001 << 24 + 2000;
}

// Each entry is written into a fresh file through ClassIndex and must land at its byte offset
// holding the record number; nothing else in the file is touched.
void TestEntryStore::classIndexOffsets()
{
    QFETCH(int, event);
    QFETCH(int, cls);
    QFETCH(int, bib);
    QFETCH(int, offset);
    QCOMPARE(ClassIndex::offset(event, cls, bib), offset);
    // The combined code holds the event in the hundreds and the class below it, so event 20 with
    // class 18 is 2018.
    QCOMPARE(ClassIndex::offsetOfEntry(event * 100 + cls, bib), offset);
    // Some callers use the 1-based file position; it names the same place.
    QCOMPARE(((event - 1) * 2200 + 1) * 25 + (cls - 1) * 2200 + 2 * (bib - 1), offset + 1);

    QTemporaryDir dir;
    const QString path = dir.filePath("dbclass1.dbs");
    ClassIndex idx(path.toStdString());
    // No file exists yet, and a read must still answer 0. QCOMPARE needs both sides to have the
    // same type, hence the int16_t around the expected values.
    QCOMPARE(idx.get(event, cls, bib), std::int16_t(0));
    QVERIFY(idx.put(event, cls, bib, 32002));
    const QByteArray bytes = fileBytes(path);
    // The file must end right after the two-byte slot, so writing one entry makes the file only as
    // long as that entry needs.
    QCOMPARE(bytes.size(), offset + 2);
    QCOMPARE(valueAt(bytes, offset), std::int16_t(32002));
    // Counting as many zero bytes as there are bytes before the slot proves that the whole gap was
    // filled with zeros.
    QCOMPARE(bytes.left(offset).count('\0'), offset);
    QCOMPARE(idx.get(event, cls, bib), std::int16_t(32002));
}

void TestEntryStore::classIndexRefusesCodesOutsideTheirBlocks()
{
    // Class 26 would land in the next event's block and bib 1100 in the next class's block.
    QCOMPARE(ClassIndex::offset(0, 1, 1), -1);
    QCOMPARE(ClassIndex::offset(26, 1, 1), -1);
    QCOMPARE(ClassIndex::offset(1, 26, 1), -1);
    QCOMPARE(ClassIndex::offset(1, 0, 1), -1);
    QCOMPARE(ClassIndex::offset(1, 1, 0), -1);
    QCOMPARE(ClassIndex::offset(1, 1, 1100), -1);
    // A negative combined code must be refused as a whole, not split into parts that reach some
    // real slot.
    QCOMPARE(ClassIndex::offsetOfEntry(-101, 1), -1);
    QTemporaryDir dir;
    ClassIndex idx(dir.filePath("c.dbs").toStdString());
    // A refused put must stop before the file is opened for writing, otherwise an empty index
    // would be left on disk.
    QVERIFY(!idx.put(1, 26, 1, 5));
    QVERIFY(!QFile::exists(dir.filePath("c.dbs")));
    // A refused code reads as 0, just as an empty slot does, so a caller cannot tell the two apart
    // from the value alone.
    QCOMPARE(idx.get(1, 26, 1), std::int16_t(0));
}

void TestEntryStore::licenceOffsetsAndValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("offset");
    // Licence slots have no bytes in front of them: the offset is 2 * (value - 1), so 123 gives
    // 244 and 1 gives 0.
    QTest::newRow("000123") << "000123" << 123 << 244;
    QTest::newRow("1") << "1" << 1 << 0;
    QTest::newRow("999999") << "999999" << 999999 << 1999996;
    // Reading stops at the first character that is not a digit and keeps what came before, so
    // "12AB" is 12 and lands at 2 * 11 = 22.
    QTest::newRow("digits then letters") << "12AB" << 12 << 22;
    QTest::newRow("empty") << "" << 0 << -1;
    QTest::newRow("letters") << "A12345" << 0 << -1;
    QTest::newRow("zeros") << "000000" << 0 << -1;
    // A leading blank is not skipped: the text counts as having no number, and value 0 has no
    // slot.
    QTest::newRow("blank first") << " 12345" << 0 << -1;
}

void TestEntryStore::licenceOffsetsAndValues()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(int, offset);
    QCOMPARE(licenceValue(text.toStdString()), value);
    QCOMPARE(LicenceIndex::offset(value), offset);

    QTemporaryDir dir;
    const QString path = dir.filePath("dblicen1.dbs");
    LicenceIndex idx(path.toStdString());
    // The write must succeed exactly when the value has a slot, so the rows with offset -1 also
    // check the refusal.
    QCOMPARE(idx.put(value, 7), offset >= 0);
    if (offset >= 0) {
        const QByteArray bytes = fileBytes(path);
        QCOMPARE(bytes.size(), offset + 2);
        QCOMPARE(valueAt(bytes, offset), std::int16_t(7));
        QCOMPARE(idx.get(value), std::int16_t(7));
    } else {
        QVERIFY(!QFile::exists(path));
    }
}

void TestEntryStore::indexWritesExtendWithZerosAndReadsPastEndGiveZero()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.dbs");
    IndexFile f(path.toStdString());
    QCOMPARE(f.read(0), std::int16_t(0)); // missing file
    QVERIFY(!QFile::exists(path));        // reading creates nothing
    QVERIFY(f.write(10, -2));
    // The ten bytes before the offset are filled with zeros, and -2 is stored as FE FF, low byte
    // first.
    QCOMPARE(fileBytes(path), QByteArray(10, '\0') + QByteArray("\xfe\xff", 2));
    QCOMPARE(f.read(10), std::int16_t(-2));
    QCOMPARE(f.read(8), std::int16_t(0));
    // The file is 12 bytes long, so 12 is the first offset with nothing behind it.
    QCOMPARE(f.read(12), std::int16_t(0)); // beyond the end
    QCOMPARE(f.read(-2), std::int16_t(0));
    QVERIFY(!f.write(-2, 1));
    // A write inside the file keeps its length and the other bytes.
    QVERIFY(f.write(2, 0x1234));
    // 0x1234 goes in as 34 12 at offset 2. The length stays 2 + 2 + 6 + 2 = 12 bytes.
    QCOMPARE(fileBytes(path), QByteArray(2, '\0') + QByteArray("\x34\x12", 2) +
                                  QByteArray(6, '\0') + QByteArray("\xfe\xff", 2));
    // A zero-length template reads as an empty index; an odd-length file keeps its last byte.
    QFile odd(dir.filePath("odd.dbs"));
    QVERIFY(odd.open(QIODevice::WriteOnly));
    odd.write("\x05", 1);
    // Closing flushes the byte to disk; without it the read through another handle could still
    // find an empty file.
    odd.close();
    // The single byte is taken as the low half and the absent high half as zero, which gives 5.
    QCOMPARE(IndexFile(odd.fileName().toStdString()).read(0), std::int16_t(5));
    // A folder that cannot hold the file: the write reports failure.
    QVERIFY(!IndexFile(dir.filePath("none/x.dbs").toStdString()).write(0, 1));
}

// Another program may change the file between two reads: each read must see the file as it is.
void TestEntryStore::indexAccessIsNotCached()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("l.dbs");
    LicenceIndex idx(path.toStdString());
    QVERIFY(idx.put(3, 9));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // Licence 3 has its slot at 2 * (3 - 1) = 4. The bytes 0B 00 put there make 11, so an answer
    // of 9 would mean the earlier value had been remembered.
    f.seek(4);
    f.write("\x0b\x00", 2);
    f.close();
    QCOMPARE(idx.get(3), std::int16_t(11));
}

void TestEntryStore::indexSessionMatchesSingleAccess()
{
    QTemporaryDir dir;
    const QString a = dir.filePath("a.dbs"), b = dir.filePath("b.dbs");
    {
        // The session makes several accesses through one object. Its offsets go up, back and up
        // again, so a write must not depend on where the previous one ended.
        IndexFile::Session s(a.toStdString());
        QVERIFY(s.isOpen());
        QVERIFY(s.write(100, 3));
        QVERIFY(s.write(4, 2));
        QVERIFY(s.write(100, 4)); // the later write wins
        QCOMPARE(s.read(100), std::int16_t(4));
        QCOMPARE(s.read(200), std::int16_t(0));
        // The result of close is checked too, and it comes before the file is compared, so that
        // everything written is on disk by then.
        QVERIFY(s.close());
    }
    IndexFile fb(b.toStdString());
    fb.write(100, 3);
    fb.write(4, 2);
    fb.write(100, 4);
    // The same three writes made one at a time must leave identical bytes, including the zeros
    // between the slots and the length of 102.
    QCOMPARE(fileBytes(a), fileBytes(b));
}

void TestEntryStore::posiSyon_data()
{
    QTest::addColumn<QList<int>>("items");
    QTest::addColumn<int>("mdat");
    QTest::addColumn<int>("index");
    // PosiSyon takes a record number and gives its row, or -1 when the list does not hold it. The
    // lists in this table all ascend by record number.
    const QList<int> five{2, 3, 4, 5, 6};
    QTest::newRow("6 in 2..6") << five << 6 << 4;
    QTest::newRow("1 in 2..6") << five << 1 << -1;
    QTest::newRow("7 in 2..6") << five << 7 << -1;
    // Row 0 holds record 2, so the expected row is v - 2. This reaches the first, last and inner
    // rows of the list.
    for (int v = 2; v <= 6; ++v)
        QTest::newRow(qPrintable(QString("%1 in 2..6").arg(v))) << five << v << v - 2;
    QTest::newRow("empty") << QList<int>{} << 2 << -1;
    QTest::newRow("single hit") << QList<int>{9} << 9 << 0;
    QTest::newRow("single miss") << QList<int>{9} << 8 << -1;
    // 10 lies between the neighbours 9 and 30, so the search must report a miss and not the
    // nearest row.
    QTest::newRow("gap") << QList<int>{2, 5, 9, 30, 31, 32001} << 10 << -1;
    QTest::newRow("gap hit") << QList<int>{2, 5, 9, 30, 31, 32001} << 32001 << 5;
    QTest::newRow("two, low") << QList<int>{2, 4} << 2 << 0;
    QTest::newRow("two, between") << QList<int>{2, 4} << 3 << -1;
}

void TestEntryStore::posiSyon()
{
    QFETCH(QList<int>, items);
    QFETCH(int, mdat);
    QFETCH(int, index);
    RecordList list;
    for (int v : items)
        list.append(QString::number(v), std::int16_t(v));
    // The search goes by the record number stored with the row, not by the text shown.
    QCOMPARE(PosiSyon(list, std::int16_t(mdat)), index);
}

void TestEntryStore::recordListModel()
{
    RecordList list;
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    list.append(QStringLiteral("山田太郎"), 2);
    list.append(QStringLiteral("鈴木"), 4);
    // Inserting at row 1 pushes the entry with record 4 down to row 2, which the checks below rely
    // on.
    list.insert(1, QStringLiteral("佐藤"), 3);
    // Two appends and one insert must each announce their row once, because attached views follow
    // the model through this signal.
    QCOMPARE(inserted.count(), 3);
    QCOMPARE(list.rowCount(), 3);
    QCOMPARE(list.data(list.index(1)).toString(), QStringLiteral("佐藤"));
    QCOMPARE(list.data(list.index(2), RecordList::RecordNoRole).toInt(), 4);
    list.setText(0, QStringLiteral("山田"));
    QCOMPARE(list.text(0), QStringLiteral("山田"));
    list.removeAt(1);
    // With record 3 gone, record 4 moves up from row 2 to row 1, so its number must have moved
    // along with its text.
    QCOMPARE(PosiSyon(list, 4), 1);
    list.clear();
    QCOMPARE(list.count(), 0);
}

void TestEntryStore::sharedStateStartsAsTheWindowLoads()
{
    const VekState st;
    QCOMPARE(st.RcodEnd, std::int16_t(1));
    QCOMPARE(st.RcodPos, std::int16_t(1));
    QCOMPARE(st.UntitledFile, std::int16_t(1));
    QCOMPARE(st.HeldLicence, QStringLiteral("0"));
    // The comparison covers order as well as values, so swapping two limits fails here even if the
    // set of numbers stays the same.
    const std::array<std::int16_t, 16> limits{6,  18, 3,  8,  14, 14, 38, 38,
                                              13, 12, 12, 34, 13, 5,  15, 14};
    QCOMPARE(st.FieldByteLimits, limits);
}

void TestEntryStore::cutToBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("cut");
    QTest::newRow("ABCDE to 3") << "ABCDE" << 3 << "ABC";
    // Each kanji takes two bytes, so 5 bytes hold two of them and the odd byte stays unused.
    QTest::newRow("three kanji to 5") << QStringLiteral("山田太") << 5 << QStringLiteral("山田");
    QTest::newRow("three kanji to 6") << QStringLiteral("山田太") << 6 << QStringLiteral("山田太");
    QTest::newRow("three kanji to 1") << QStringLiteral("山田太") << 1 << QString();
    QTest::newRow("exact width") << "ABC" << 3 << "ABC";
    QTest::newRow("width 0") << "ABC" << 0 << QString();
    QTest::newRow("negative width") << "ABC" << -1 << QString();
    // A takes one byte and あ two, making 3. い would reach 5, so the cut stops there and does not
    // go on to the one-byte ｳ that would still fit.
    QTest::newRow("mixed at a half") << QStringLiteral("Aあいｳ") << 4 << QStringLiteral("Aあ");
    QTest::newRow("half-width kana one byte")
        << QStringLiteral("ｱｲｳｴｵ") << 3 << QStringLiteral("ｱｲｳ");
    // Nine double-byte characters take 18 bytes, and the tenth would need byte 20.
    QTest::newRow("event column 19")
        << QStringLiteral("全日本選手権大会第二戦") << 19 << QStringLiteral("全日本選手権大会第");
    QTest::newRow("circled digit") << QStringLiteral("①②③") << 5 << QStringLiteral("①②");
    // Names with the extension kanji at lead bytes FA-FC: cut just before, inside and just
    // after one.
    QTest::newRow("髙橋 inside 髙") << QStringLiteral("髙橋") << 1 << QString();
    QTest::newRow("髙橋 just after 髙") << QStringLiteral("髙橋") << 2 << QStringLiteral("髙");
    QTest::newRow("山﨑 just before 﨑") << QStringLiteral("山﨑") << 2 << QStringLiteral("山");
    QTest::newRow("山﨑 inside 﨑") << QStringLiteral("山﨑") << 3 << QStringLiteral("山");
    // One ASCII letter and six kanji take 13 bytes, and 德 would end at 15.
    QTest::newRow("name 14, 德 past it")
        << QStringLiteral("a山田太郎花子德") << 14 << QStringLiteral("a山田太郎花子");
    QTest::newRow("name 14, 德 the last")
        << QStringLiteral("山田太郎花子德島") << 14 << QStringLiteral("山田太郎花子德");
    QTest::newRow("event column 19, just after 髙")
        << QStringLiteral("全日本選手権大会髙橋杯") << 19 << QStringLiteral("全日本選手権大会髙");
}

void TestEntryStore::cutToBytes()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, cut);
    const QString got = mdlVek98::CutToBytes(text, std::int16_t(width));
    QCOMPARE(got, cut);
    // A negative width must give an empty text, so the bound is raised to 0.
    QVERIFY(mdlVek98::byteLength(got) <= qMax(width, 0));
    // The result must be the beginning of the text; the length check alone would also accept
    // characters taken from elsewhere in it.
    QVERIFY(text.startsWith(got));
    // Never a half character: the bytes of the cut text decode back to the same text.
    QCOMPARE(QString::fromStdString(platform::sjis::decode(testsupport::cp932(got).toStdString())),
             got);
}

void TestEntryStore::insertKeyFilter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("passes");
    // The widths count bytes while selStart and selLength count characters: this text has 9
    // characters in 17 bytes, so 9 is its end.
    const QString t17 = QStringLiteral("あいうえおかきくA");  // 17 bytes
    const QString t18 = QStringLiteral("あいうえおかきくけ"); // 18 bytes
    QTest::newRow("17 + ascii") << t17 << 9 << 0 << "B" << 18 << true;
    QTest::newRow("17 + kanji") << t17 << 9 << 0 << QStringLiteral("山") << 18 << false;
    // The selected character is replaced by the key, so its bytes are freed first: 18 - 2 + 2 = 18
    // still fits.
    QTest::newRow("18, kanji selected") << t18 << 3 << 1 << QStringLiteral("山") << 18 << true;
    QTest::newRow("18, nothing selected") << t18 << 3 << 0 << "a" << 18 << false;
    QTest::newRow("18, two ascii selected, kanji")
        << QStringLiteral("ABあいうえおかきく") << 0 << 2 << QStringLiteral("山") << 18 << true;
    // Backspace and Enter pass even when the box is full, while Tab and Escape below are treated
    // like ordinary one-byte keys and refused.
    QTest::newRow("backspace at limit") << t18 << 9 << 0 << "\b" << 18 << true;
    QTest::newRow("enter at limit") << t18 << 9 << 0 << "\r" << 18 << true;
    QTest::newRow("tab at limit") << t18 << 9 << 0 << "\t" << 18 << false;
    QTest::newRow("escape at limit") << t18 << 9 << 0 << "\x1b" << 18 << false;
    // The paste key is measured as one byte, 17 + 1 = 18, whatever the clipboard holds.
    QTest::newRow("paste key, one byte free") << t17 << 9 << 0 << "\x16" << 18 << true;
    QTest::newRow("half-width kana is one byte")
        << t17 << 9 << 0 << QStringLiteral("ｱ") << 18 << true;
    QTest::newRow("empty box, limit 1, kanji")
        << "" << 0 << 0 << QStringLiteral("山") << 1 << false;
    // An extension kanji at lead bytes FA-FC is a double-byte key like any other.
    const QString name13 = QStringLiteral("a山﨑髙橋德田"); // 13 bytes
    // 13 + 2 = 15 goes over the limit of 14, although one byte is still free.
    QTest::newRow("13 + 髙 over 14") << name13 << 7 << 0 << QStringLiteral("髙") << 14 << false;
    QTest::newRow("13 + 﨑 over 14") << name13 << 7 << 0 << QStringLiteral("﨑") << 14 << false;
    QTest::newRow("13 + ascii") << name13 << 7 << 0 << "b" << 14 << true;
    QTest::newRow("12 + 德 fits 14")
        << QStringLiteral("山﨑髙橋德田") << 6 << 0 << QStringLiteral("德") << 14 << true;
    QTest::newRow("14, 髙 selected, 﨑")
        << QStringLiteral("山﨑髙橋德田太") << 2 << 1 << QStringLiteral("﨑") << 14 << true;
}

void TestEntryStore::insertKeyFilter()
{
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, key);
    QFETCH(int, limit);
    QFETCH(bool, passes);
    testsupport::MsgBoxRecorder rec;
    const std::int16_t code = common::mdlTryal::keyAsciiFor(key);
    // The filter may change the code it is given, so it gets a copy and the original stays for the
    // comparison.
    std::int16_t k = code;
    const bool ok =
        mdlVek98::ByteLimitInsertKeyPress({text, selStart, selLength}, k, std::int16_t(limit));
    QCOMPARE(ok, passes);
    // A refused key is set to 0 and a passed one is left as it was, so the return value and the
    // code must agree.
    QCOMPARE(k, passes ? code : std::int16_t(0));
    QCOMPARE(rec.beeps(), 0); // the store is silent: the window's key filter beeps
}

void TestEntryStore::listTabStops()
{
    // Each stop is four units per character column: 3 gives 12 and 14 gives 56.
    QCOMPARE(mdlVek98::SetListTabStops({3, 14}), (std::vector<std::int32_t>{12, 56}));
    QCOMPARE(mdlVek98::SetListTabStops({3}), (std::vector<std::int32_t>{12}));
    QVERIFY(mdlVek98::SetListTabStops({}).empty());
    // The units are quarters of the average character width, so 12 units at 7 pixels make 12 * 7 /
    // 4 = 21 pixels.
    QCOMPARE(mdlVek98::tabStopPixels(12, 7.0), 21);
}

QTEST_MAIN(TestEntryStore)
#include "tst_entry_store.moc"
