/*
 * Turns the analyser's text output into the class, lap, bib and section marks of one card. The
 * steps share one card state and run in a fixed order, ending at the first failure: the grid is
 * loaded first, then the class is decoded, because it selects the lap limit and the section count
 * from the event header's counts. Decoders read single grid characters through a bounds-checked
 * accessor whose '\0' also tells them where the grid ends. Decoded values go to the result log,
 * failures to the operator's callbacks.
 */
#include "BridgeDecode.h"

#include "BridgeLog.h"

#include "common/EventFile.h"
#include "platform/sjis.h"

#include <QFile>

namespace kartolink {

// error is written without a null check on failure and left untouched on success, so callers need
// a valid pointer.
ClassCounts ReadVekHeader(const QString &eventPath, QString *error)
{
    ClassCounts counts;
    QFile f(eventPath);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral(".vek がオープンできませんでした。");
        return counts;
    }
    const QByteArray record = f.read(common::kRecordSize);
    if (record.size() < common::kRecordSize) {
        *error = QStringLiteral("ヘッダブロックが読み込めませんでした。");
        return counts;
    }
    // The header is read by its own layout. The counts are taken as stored (signed bytes): a
    // class slot without counts has none, so every lap of it is refused.
    const common::EventHeader header = common::EventHeader::fromBytes(record);
    for (std::size_t k = 0; k < counts.laps.size(); ++k) {
        // A stored byte 0xFF becomes -1 here: lap 1 is then already above the limit, and a section
        // count of -1 later leaves no marks.
        counts.laps[k] = std::int8_t(header.SlotLapCounts[k]);
        counts.sections[k] = std::int8_t(header.SlotSectionCounts[k]);
    }
    return counts;
}

// '\0' means no such character: outside the grid, past the end of a short row, or in a row the
// file did not fill. It differs from '0', which is a place without a hole.
char BridgeDecode::at(int row, int col) const
{
    if (row < 0 || row >= kGridRows)
        return '\0';
    const QByteArray &r = card_.rows[std::size_t(row)];
    return col >= 0 && col < r.size() ? r.at(col) : '\0';
}

// Returns false so that a decoder can report and leave in one statement.
bool BridgeDecode::fail(const QString &text)
{
    if (report_.reportError)
        report_.reportError(text);
    return false;
}

// A result line that cannot be written is reported but does not stop the decoding.
void BridgeDecode::result(const QString &text)
{
    if (!log_.AppendResult(text) && report_.reportError)
        report_.reportError(QStringLiteral("結果ファイルが書き出せませんでした"));
}

bool BridgeDecode::ReadAndDecodeCard(const QString &runFolder, const ClassCounts &counts,
                                     bool readAllBibs, const QString &imageName)
{
    // Marks are appended and only the rows present in the file are assigned, so without this reset
    // parts of the previous card would remain.
    card_ = CardState{};
    return ReadPunchFile(runFolder + QStringLiteral("/output.txt"), imageName) && DecodeClass() &&
           DecodeLap(counts) && DecodeNumber(readAllBibs) && DecodeSections(counts);
}

namespace {

QByteArray withoutLineEnd(QByteArray line)
{
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace

bool BridgeDecode::ReadPunchFile(const QString &path, const QString &imageName)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (report_.messageToTarget)
            report_.messageToTarget(QStringLiteral("punch file not found"),
                                    QStringLiteral("not found"));
        return false;
    }
    if (f.atEnd()) {
        if (report_.messageToTarget)
            report_.messageToTarget(QStringLiteral("punch file invalid"), QStringLiteral("error"));
        return false;
    }
    card_.status = withoutLineEnd(f.readLine()).left(9);
    // This line is read even when the status is good, because the grid starts on the line after
    // it.
    const QByteArray message = withoutLineEnd(f.readLine(1000));
    if (!card_.status.startsWith('1')) {
        // The analyser's message, naming the image it did not read.
        QString text = QString::fromStdString(platform::sjis::decode(message.toStdString()));
        if (!imageName.isEmpty())
            text += QStringLiteral(": ") + imageName;
        if (report_.messageToTarget)
            report_.messageToTarget(text, QStringLiteral("Error Message"));
        return false;
    }
    // Six characters are kept: column 0 carries the bib holes, columns 1 to 5 the marks. Rows
    // beyond the end of the file stay empty.
    for (int r = 0; r < kGridRows && !f.atEnd(); ++r)
        card_.rows[std::size_t(r)] = withoutLineEnd(f.readLine()).left(6);
    return true;
}

// The one "1" among columns 2..5 of a row, as 1..4; 0 when there is none, -1 for a second one.
int BridgeDecode::singleMark(int row) const
{
    int found = 0;
    for (int c = 2; c <= 5; ++c) {
        if (at(row, c) != '1')
            continue;
        if (found > 0)
            return -1;
        // Column 2 stands for 1, so a hole in column 4 gives 3.
        found = c - 1;
    }
    return found;
}

bool BridgeDecode::DecodeClass()
{
    const int found = singleMark(0);
    if (found < 0)
        return fail(QStringLiteral("クラスが重複しています"));
    if (found == 0)
        return fail(QStringLiteral("クラスが見つかりませんでした"));
    // From here on classNo is 1..4; the lap and section steps use classNo - 1 as an index and must
    // not run before this has succeeded.
    card_.classNo = found;
    result(QStringLiteral("クラス　[%1]").arg(found));
    return true;
}

bool BridgeDecode::DecodeLap(const ClassCounts &counts)
{
    const int found = singleMark(1);
    if (found < 0)
        return fail(QStringLiteral("ラップが重複しています"));
    if (found == 0)
        return fail(QStringLiteral("ラップが見つかりませんでした"));
    const int registered = counts.laps[std::size_t(card_.classNo - 1)];
    if (found > registered)
        return fail(QStringLiteral("ラップ数[%1]が登録[%2]より大きい値になってます")
                        .arg(found)
                        .arg(registered));
    card_.lap = found;
    result(QStringLiteral("ラップ　[%1]").arg(found));
    return true;
}

// Column 0 holds the bib: rows 0..3 are 400 down to 100, row 4 a leading zero, rows 5..13 are 90
// down to 10 and rows 14..22 are 9 down to 1. Holes in rows 2, 10 and 18 give 200 + 40 + 5 = 245.
bool BridgeDecode::DecodeNumber(bool readAllBibs)
{
    auto marksIn = [this](int first, int last) {
        int n = 0;
        for (int r = first; r <= last; ++r)
            n += at(r, 0) == '1' ? 1 : 0;
        return n;
    };
    // With readAllBibs several hundreds are allowed and add up: rows 0 and 1 give 400 + 300 = 700.
    // Tens and ones stay limited to one hole each.
    if (!readAllBibs && marksIn(0, 3) > 1)
        return fail(
            QStringLiteral("ゼッケン百の位が複数パンチされています。パンチ読み取り精度を確認"
                           "してください"));
    if (marksIn(5, 13) > 1)
        return fail(QStringLiteral("ゼッケン十の位が複数パンチされています。"));
    if (marksIn(14, 22) > 1)
        return fail(QStringLiteral("ゼッケン一の位が複数パンチされています。"));
    if (at(0, 0) == '\0')
        return fail(QStringLiteral("ゼッケンが指定されておりません"));
    int sum = 0;
    bool marked = false;
    bool leadingZero = false;
    // The first row without a column 0 ends the bib, even if longer rows follow.
    for (int r = 0; r < kGridRows && at(r, 0) != '\0'; ++r) {
        if (at(r, 0) != '1')
            continue;
        marked = true;
        if (r <= 3)
            sum += 400 - 100 * r;
        else if (r == 4)
            leadingZero = true;
        else if (r <= 13)
            sum += 10 * (14 - r);
        else if (r <= 22)
            sum += 23 - r;
    }
    if (!marked)
        return fail(QStringLiteral("ゼッケンが指定されておりません"));
    // The bib is text so that the leading zero survives: rows 4 and 18 give "05".
    card_.bib = (leadingZero ? QStringLiteral("0") : QString()) + QString::number(sum);
    result(QStringLiteral("ゼッケン　[%1]").arg(card_.bib));
    return true;
}

namespace {

// Indexed by grid column; columns 1 to 5 stand for the marks 0, 1, 2, 3 and 5, and the blank only
// fills index 0.
const char kMarkOfColumn[] = " 01235";

QString sectionLine(int i, const char *what)
{
    return QStringLiteral("同一セッション[%1]").arg(i) + QString::fromUtf8(what);
}

} // namespace

// The card's sections on grid rows 3 onwards, at most kMaxSections, then cut to the class's
// section count.
bool BridgeDecode::DecodeSections(const ClassCounts &counts)
{
    const int wanted = counts.sections[std::size_t(card_.classNo - 1)];
    // A grid that ends before row 3 has no sections; that is a success with empty marks.
    if (at(3, 0) == '\0') {
        result(QStringLiteral("スコア　[%1]").arg(card_.marks));
        return true;
    }
    for (int i = 1; i <= kMaxSections; ++i) {
        // Section 1 is on row 3 and section 13 on row 15. These rows also carry bib holes in
        // column 0, so only columns 1 to 5 are counted.
        const int row = i + 2;
        QByteArray holes = card_.rows[std::size_t(row)];
        log_.Log(
            QStringLiteral("セッション[%1]　データ[%2]").arg(i).arg(QString::fromLatin1(holes)));
        int punched = 0;
        for (int c = 1; c <= 5; ++c)
            punched += at(row, c) == '1' ? 1 : 0;
        if (punched == 5) {
            log_.Log(QStringLiteral("セッション[%1]全てに穴が開いている").arg(i));
            log_.LogDebug(QStringLiteral("[%1]-[%2] すべて穴が開いているため、この行は無視する")
                              .arg(i + 4)
                              .arg(i - 1));
        }
        // The blank stays for 0, 2, 3 or 5 holes, so each section keeps its position in the marks.
        QChar mark = u' ';
        if (punched == 1 || punched == 4) {
            if (punched == 4) {
                log_.Log(QStringLiteral("セッション[%1]穴開きが反対：データを反転する").arg(i));
                log_.LogDebug(
                    QStringLiteral("[%1]-[%2] １つだけ穴があいていない").arg(i + 4).arg(i - 1));
            }
            for (int c = 1; c <= 5; ++c) {
                const bool hole = at(row, c) == '1';
                // Picks the one column that differs from the rest: the hole when one is punched,
                // the gap when four are. With holes in columns 1, 2, 3 and 5 it is column 4, mark
                // 3.
                if (hole != (punched == 4)) {
                    mark = QChar(kMarkOfColumn[c]);
                    log_.Log(c == 1 ? sectionLine(i, "クリーンに穴があいてます")
                                    : sectionLine(i, "") + QChar(kMarkOfColumn[c]) +
                                          QStringLiteral("に穴があいてます"));
                }
            }
        } else if (punched == 0) {
            log_.LogDebug(QStringLiteral("セッション[%1]に穴があいていない").arg(i));
        } else {
            if (punched == 5)
                log_.LogDebug(QStringLiteral("セッション[%1]にすべて穴があいている").arg(i));
            log_.LogDebug(sectionLine(i, "に複数穴があいてます"));
        }
        // The mark is added before the end of the grid is tested, so the first missing row still
        // adds a blank: a grid ending at row 9 gives seven marks and one blank before the cut.
        card_.marks += mark;
        if (at(row, 0) == '\0')
            break;
    }
    card_.marks.truncate(std::max(0, wanted));
    result(QStringLiteral("スコア　[%1]").arg(card_.marks));
    return true;
}

} // namespace kartolink
