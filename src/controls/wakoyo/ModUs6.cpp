/*
 * Supplies the era rows a date box works with and moves them between the built-in table, memory
 * and the era file. A read runs from raw bytes through CP932 decoding and ItemReader into an
 * EraFileData, and boxLoadEraFile copies that into the box's table and the shared start dates only
 * once it is accepted. A write builds an EraFileData, refuses text the file cannot hold, and
 * replaces the file as a whole. Failures travel as WakoyoError; the box's reading and the dialog's
 * writing then decide which are reworded, dropped or passed on.
 */
#include "ModUs6.h"

#include "EraDate.h"
#include "platform/QtSafeSave.h"
#include "platform/QtText.h"
#include "platform/safesave.h"
#include "platform/sjis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>

namespace wakoyo {

namespace ModUs6 {
// Filled from the built-in table on the first call. The reference is writable, so a change made
// through it is seen by every later caller.
StartDates &EraStartDates()
{
    static StartDates dates = [] {
        StartDates d;
        for (int i = 0; i < 6; ++i)
            d[i] = QString::fromStdU16String(BuiltInEraTable()[i].startDate);
        return d;
    }();
    return dates;
}

// There is one flag for the whole process, so the first ReSet to run uses it up, whichever box it
// belongs to.
bool &SkipReSetOnce()
{
    static bool skip = false;
    return skip;
}
} // namespace ModUs6

const std::array<BuiltInEra, 6> &BuiltInEraTable()
{
    // Rows stand in order of start date, which the count in loadBuiltInTable relies on. The last
    // two dates have month 99, so they sort behind every real date.
    static const std::array<BuiltInEra, 6> table = {{
        {u"大正", u"1912/07/30", 84},
        {u"昭和", u"1926/12/25", 83},
        {u"平成", u"1989/01/08", 72},
        {u"令和", u"2019/05/01", 82},
        {u"未定", u"9999/99/04", kNoKey},
        {u"西暦", u"9999/99/05", kGregorianKey},
    }};
    return table;
}

void loadBuiltInTable(EraTable &table, StartDates &starts)
{
    const auto &b = BuiltInEraTable();
    for (int i = 0; i < 6; ++i) {
        table.names[i] = QString::fromStdU16String(b[i].name);
        starts[i] = QString::fromStdU16String(b[i].startDate);
        table.keys[i] = b[i].key;
    }
    // The dates compare as text, which works because year, month and day have fixed widths. Rows 0
    // to 3 pass; row 4, "9999/99/04", sorts above "9999/12/00", so the count stops with
    // lastEraIndex at 3.
    table.lastEraIndex = -1;
    while (table.lastEraIndex + 1 <= 5 &&
           starts[table.lastEraIndex + 1] < QStringLiteral("9999/12/00"))
        ++table.lastEraIndex;
}

QString runtimeErrorText(qint32 number)
{
    switch (number) {
    case kErrTypeMismatch:
        return QStringLiteral("型が一致しません。");
    case kErrFileNotFound:
        return QStringLiteral("ファイルが見つかりません。");
    case kErrPastEnd:
        return QStringLiteral("ファイルにこれ以上データがありません。");
    case kErrFileAccess:
        return QStringLiteral("パス名が無効です。");
    case kErrPathNotFound:
        return QStringLiteral("パスが見つかりません。");
    case kErrBadArgument:
        return QStringLiteral("アプリケーション定義またはオブジェクト定義のエラーです。");
    case kErrReadOnlyAtRunTime:
        return QStringLiteral("プロパティは実行時には設定できません。");
    // A number without a text of its own gets the same general text as kErrBadArgument.
    default:
        return QStringLiteral("アプリケーション定義またはオブジェクト定義のエラーです。");
    }
}

void raiseFileError(qint32 number)
{
    throw WakoyoError(number, QStringLiteral("Wakoyo"), runtimeErrorText(number));
}

short keyCodeOf(const QString &keyText)
{
    if (keyText.isEmpty())
        return kNoKey;
    // Only the first UTF-16 unit is encoded, so "HX" gives the same code as "H".
    std::string bytes = platform::sjis::encode(QString(keyText.at(0)).toStdString());
    if (bytes.empty())
        return kNoKey;
    auto b0 = static_cast<unsigned char>(bytes[0]);
    // The lead byte becomes the high byte: あ is 0x82 0xA0 in this code page, giving 0x82A0, which
    // as a short is -32096.
    if (bytes.size() >= 2 && platform::sjis::isLeadByte(b0))
        return static_cast<short>((b0 << 8) | static_cast<unsigned char>(bytes[1]));
    return static_cast<short>(b0);
}

QString keyTextOf(short code)
{
    // This test must come first: -99 read as unsigned is 0xFF9D and would otherwise be split into
    // two bytes.
    if (code == kNoKey)
        return {};
    std::string bytes;
    // Going through unsigned undoes the negative form of double-byte codes: -32096 becomes 0x82A0
    // again and is split into 0x82 and 0xA0.
    auto u = static_cast<unsigned short>(code);
    if (u > 0xFF) {
        bytes.push_back(static_cast<char>(u >> 8));
        bytes.push_back(static_cast<char>(u & 0xFF));
    } else {
        bytes.push_back(static_cast<char>(u));
    }
    return QString::fromStdString(platform::sjis::decode(bytes));
}

namespace {

// Reads the items of a comma-separated text: items end at a comma or a line end, a quoted item
// is taken without its quotes, blanks around an unquoted item are dropped.
class ItemReader
{
public:
    explicit ItemReader(QString text) : text_(std::move(text)) {}

    // Each call takes one item and one separator after it, so "a,,b" gives "a", an empty item and
    // "b". Line breaks ahead of an item are skipped, so blank lines do not count as items.
    QString next()
    {
        // Skip blanks and the line breaks before an item.
        while (pos_ < text_.size() && (text_[pos_] == u' ' || text_[pos_] == u'\t' ||
                                       text_[pos_] == u'\r' || text_[pos_] == u'\n'))
            ++pos_;
        if (pos_ >= text_.size())
            raiseFileError(kErrPastEnd);
        QString item;
        if (text_[pos_] == u'"') {
            ++pos_;
            qsizetype end = text_.indexOf(u'"', pos_);
            qsizetype stop = end < 0 ? text_.size() : end;
            // A quoted item never runs over a line end.
            qsizetype nl = text_.indexOf(u'\n', pos_);
            // A quote that is not closed on its own line ends at the line break; end = -1 records
            // that there is no closing quote to step over.
            if (nl >= 0 && nl < stop) {
                stop = nl;
                end = -1;
            }
            item = text_.mid(pos_, stop - pos_);
            // An item cut off at "\n" still carries the "\r" of the CR LF pair.
            if (item.endsWith(u'\r'))
                item.chop(1);
            pos_ = end < 0 ? stop : end + 1;
            // Anything up to the separator is dropped.
            while (pos_ < text_.size() && text_[pos_] != u',' && text_[pos_] != u'\n')
                ++pos_;
        } else {
            qsizetype start = pos_;
            while (pos_ < text_.size() && text_[pos_] != u',' && text_[pos_] != u'\n')
                ++pos_;
            item = text_.mid(start, pos_ - start).trimmed();
        }
        if (pos_ < text_.size() && text_[pos_] == u',')
            ++pos_;
        else if (pos_ < text_.size() && text_[pos_] == u'\n')
            ++pos_;
        return item;
    }

private:
    QString text_;
    qsizetype pos_ = 0;
};

} // namespace

EraFileData readEraFileData(const QString &path)
{
    // A folder or a FIFO of the file's name is refused at once, never waited on.
    std::string bytes;
    const platform::safesave::Result read =
        platform::safesave::readFile(QFile::encodeName(path).toStdString(), bytes);
    // A missing file keeps its own number because boxLoadEraFile stays quiet about it even for a
    // bare file name.
    if (!read.ok)
        raiseFileError(read.errorNumber == ENOENT ? kErrFileNotFound : kErrFileAccess);
    ItemReader reader(QString::fromStdString(platform::sjis::decode(bytes)));
    EraFileData data;
    QString first = reader.next();
    bool ok = false;
    int index = first.toInt(&ok);
    // Index 5 is accepted although the file holds only rows 0 to 4, since it selects the Gregorian
    // row.
    if (!ok || index < 0 || index > 5)
        raiseFileError(kErrTypeMismatch);
    data.defaultIndex = static_cast<short>(index);
    // With the index this takes 16 items, 1 + 5 * 3; whatever follows them is ignored.
    for (int i = 0; i < kEraRows; ++i) {
        data.names[i] = reader.next();
        data.startDates[i] = reader.next();
        data.keys[i] = reader.next();
    }
    return data;
}

QByteArray eraFileBytes(const EraFileData &data)
{
    // Empty items need their quotes too: an unquoted empty key at a line end would make ItemReader
    // skip the break and take the next row's name instead.
    auto quoted = [](const QString &s) { return QStringLiteral("\"") + s + QStringLiteral("\""); };
    QString text = QString::number(data.defaultIndex) + QStringLiteral("\r\n");
    for (int i = 0; i < kEraRows; ++i)
        text += quoted(data.names[i]) + u',' + quoted(data.startDates[i]) + u',' +
                quoted(data.keys[i]) + QStringLiteral("\r\n");
    return QByteArray::fromStdString(platform::sjis::encode(text.toStdString()));
}

namespace {
// An era name or key the file cannot hold stops the write before anything is written.
void refuseUnwritable(const EraFileData &data)
{
    // The first unwritable text found stops the check, so within a row the name is reported before
    // the key and the key before the start date.
    for (int i = 0; i < kEraRows; ++i) {
        for (const platform::UnwritableText &u :
             {platform::unwritableText(QStringLiteral("元号名"), data.names[i]),
              platform::unwritableText(QStringLiteral("切替キー"), data.keys[i]),
              platform::unwritableText(QStringLiteral("開始日"), data.startDates[i])}) {
            if (u.found())
                throw WakoyoError(kErrBadArgument, kErrSource, platform::unwritableMessage(u));
        }
    }
}
} // namespace

void writeEraFileData(const QString &path, const EraFileData &data)
{
    // Checked ahead of the folder, so unwritable text is reported as such even when the folder is
    // missing too.
    refuseUnwritable(data);
    QFileInfo info(path);
    // For a bare file name this is the current directory.
    if (!QFileInfo(info.absolutePath()).isDir())
        raiseFileError(kErrPathNotFound);
    // Written whole: a failed write leaves the old table as it was.
    if (!platform::saveWholeFile(path, eraFileBytes(data)))
        raiseFileError(kErrFileAccess);
}

int lastSeparator(const QString &path)
{
    // lastIndexOf gives -1 for a separator that does not occur, so the larger value is the later
    // of the two, or -1 when there is neither.
    return static_cast<int>(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')));
}

QStringList fixedDrives()
{
#ifdef Q_OS_WIN
    QStringList drives;
    // "C:/" is cut to "C:", the form boxLoadEraFile searches for.
    for (const QFileInfo &d : QDir::drives())
        drives << d.absolutePath().left(2).toUpper();
    return drives;
#else
    return {};
#endif
}

namespace {
// Stored paths may use '\' as written on Windows; here they name the same file with '/'.
QString localPath(const QString &path)
{
#ifdef Q_OS_WIN
    return path;
#else
    // One character replaces one character, so a position found in the stored path also fits the
    // local one; dialogWriteEraFile depends on this.
    QString p = path;
    p.replace(u'\\', u'/');
    return p;
#endif
}
} // namespace

BoxFileRead boxLoadEraFile(const QString &path, EraTable &table, StartDates &starts)
{
    BoxFileRead result;
    if (path.isEmpty())
        return result;
    try {
        // Read into a separate object first, so a failed or refused file leaves table and starts
        // as they were.
        EraFileData data = readEraFileData(localPath(path));
        // A file whose first start date is no full date is not taken.
        if (data.startDates[0].size() < 10)
            return result;
        short last = -1;
        for (int i = 0; i < kEraRows; ++i)
            if (leadingNumber(data.startDates[i]) < 9999)
                ++last;
        table.rekiDefault = data.defaultIndex;
        // Row 5 is not in the file and keeps what table and starts already hold.
        for (int i = 0; i < kEraRows; ++i) {
            table.names[i] = data.names[i];
            starts[i] = data.startDates[i];
            table.keys[i] = keyCodeOf(data.keys[i]);
        }
        table.lastEraIndex = last;
        result.loaded = true;
        return result;
    } catch (const WakoyoError &e) {
#ifdef Q_OS_WIN
        const bool mayNameDrive = true;
#else
        // An absolute path here names no drive, whatever colons its folder names hold.
        const bool mayNameDrive = !path.startsWith(u'/');
#endif
        // The drive is checked only after a failed read. "c:\data\era.txt" gives "C:", which must
        // occur among the joined fixed drives; without drive letters that list is empty, so such a
        // path raises kErrBadDrive.
        if (mayNameDrive && path.contains(u':')) {
            int colon = static_cast<int>(path.lastIndexOf(u':'));
            QString drive = path.left(colon + 1).toUpper();
            if (colon == 0 || !fixedDrives().join(QString()).contains(drive))
                throw WakoyoError(kErrBadDrive, kErrSource,
                                  QStringLiteral("ドライブ名が不当か") +
                                      QStringLiteral("又はハードデスク以外が指定されています。"));
        }
        int sep = lastSeparator(path);
        if (sep >= 0 && sep == path.size() - 1)
            throw WakoyoError(kErrNoFileName, kErrSource,
                              QStringLiteral("ﾌｧｲﾙ名が設定されていません"));
        // With a folder in the path every remaining failure is quiet, a malformed file included.
        // For a bare name only a missing file is.
        if (sep >= 0 || e.number() == kErrFileNotFound)
            return result;
        throw;
    }
}

void boxWriteEraFile(const QString &path, const EraTable &table, const StartDates &starts)
{
    EraFileData data;
    data.defaultIndex = table.rekiDefault;
    // The dates come from the shared set, so they are those of the box that last loaded a table,
    // not necessarily of this one.
    for (int i = 0; i < kEraRows; ++i) {
        data.names[i] = table.names[i];
        data.startDates[i] = starts[i];
        data.keys[i] = keyTextOf(table.keys[i]);
    }
    writeEraFileData(localPath(path), data);
}

void dialogWriteEraFile(const QString &path, const EraFileData &data)
{
    const QString local = localPath(path);
    // Done outside the try so that unwritable text reaches the caller; the handler below would
    // drop it for a bare file name.
    refuseUnwritable(data);
    try {
        writeEraFileData(local, data);
    } catch (const WakoyoError &) {
        int sep = lastSeparator(path);
        if (sep < 0)
            return;
        if (sep == path.size() - 1)
            throw WakoyoError(kErrNoFileName, kErrSource,
                              QStringLiteral("ﾌｧｲﾙ名が設定されていません"));
        QString folder = local.left(sep);
        // Only a missing last folder level is made; any other failure goes to the caller.
        if (QFileInfo(folder).isDir())
            throw;
        // mkdir makes a single level, so a missing parent folder ends here as kErrPathNotFound.
        if (!QDir().mkdir(folder))
            raiseFileError(kErrPathNotFound);
        // This second attempt is outside the try, so its failure goes to the caller.
        writeEraFileData(local, data);
    }
}

} // namespace wakoyo
