#pragma once
// The card bridge's decoding of the analyser's output.txt: the status line, the message line and
// the punch grid rows ("1" = punched), read into the class 1..4, the lap, the bib text and one
// mark per section, each checked against the event file's header and written to result.txt.
// Its rules are the bridge's own. No widgets.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace kartolink {

class BridgeLog;

inline constexpr int kGridRows = 29; // rows 0..22 come from the file
inline constexpr int kMaxSections = 13; // sections a card carries

// Laps and sections of the event's classes 1..4 (index k - 1), from the header as its layout
// stores them (0 for a slot without counts); zero when the header could not be read.
struct ClassCounts
{
    std::array<int, 4> laps{};
    std::array<int, 4> sections{};
};

// Reads the counts; on failure gives the error text (".vek がオープンできませんでした。" or
// "ヘッダブロックが読み込めませんでした。") and leaves the counts zero.
ClassCounts ReadVekHeader(const QString &eventPath, QString *error);

struct CardState
{
    QByteArray status;
    std::array<QByteArray, kGridRows> rows{};
    int classNo = -1;
    int lap = -1;
    QString bib;
    QString marks;
};

// How the decoding tells the operator: an error box with a log line, an OK box without one.
struct DecodeReport
{
    std::function<void(const QString &text)> reportError;
    std::function<void(const QString &text, const QString &title)> messageToTarget;
};

class BridgeDecode
{
public:
    BridgeDecode(const BridgeLog &log, DecodeReport report) : log_(log), report_(std::move(report))
    {
    }

    // Clears the card, reads runFolder/output.txt (the analyser's result for the image named
    // imageName) and decodes it; false at the first failure, which has been shown.
    bool ReadAndDecodeCard(const QString &runFolder, const ClassCounts &counts, bool readAllBibs,
                           const QString &imageName = QString());
    const CardState &card() const { return card_; }

    // The steps, in order (public for tests).
    // A card the analyser did not read: its message, ": " and imageName (when given) in the box
    // "Error Message".
    bool ReadPunchFile(const QString &path, const QString &imageName = QString());
    bool DecodeClass();
    bool DecodeLap(const ClassCounts &counts);
    bool DecodeNumber(bool readAllBibs);
    bool DecodeSections(const ClassCounts &counts);

private:
    char at(int row, int col) const;
    int singleMark(int row) const;
    bool fail(const QString &text);
    void result(const QString &text);

    const BridgeLog &log_;
    DecodeReport report_;
    CardState card_;
};

} // namespace kartolink
