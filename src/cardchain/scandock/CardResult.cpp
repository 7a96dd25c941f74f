#include "CardResult.h"

#include "platform/NumberText.h"
#include "platform/sjis.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace scandock {
namespace {

// The lines of a text file read in text mode (CR LF or LF), without their ends; false when the
// file cannot be read.
bool readLines(const std::string &path, std::vector<std::string> &lines)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return !in.bad();
}

double leadingValue(std::string_view text)
{
    return platform::numtext::leadingDecimal(text, platform::numtext::Blanks::SpacesAndTabs);
}

void setPosition(std::string &grid, int position, char mark)
{
    const auto index = static_cast<std::size_t>(position - 1);
    if (index < grid.size())
        grid[index] = mark;
}

// cp932 within maxBytes: whole, or its start and its end with "..." between them where its
// middle was cut; the cut never falls inside a double-byte character.
std::string middleCut(const std::string &cp932, std::size_t maxBytes)
{
    if (cp932.size() <= maxBytes)
        return cp932;
    const std::string ellipsis = "...";
    const std::size_t room = maxBytes > ellipsis.size() ? maxBytes - ellipsis.size() : 0;
    const std::string start = platform::sjis::cutBytes(cp932, room / 2);
    // The end: the longest tail of at most room - start bytes that begins on a character.
    const std::size_t from = cp932.size() - std::min(cp932.size(), room - start.size());
    std::size_t at = 0;
    while (at < from)
        at += platform::sjis::isLeadByte(static_cast<unsigned char>(cp932[at])) ? 2 : 1;
    return start + ellipsis + cp932.substr(std::min(at, cp932.size()));
}

// A failed card's text ("-1" and its message, CP932) naming the image: the message, ": " and the
// image's name (UTF-8, written as CP932), within kMaxCardTextBytes. What does not fit is cut in
// the middle: the name first, down to half the room, then the message.
std::string namedFailure(const std::string &failedText, const std::string &utf8ImageName)
{
    const std::string separator = ": ";
    const std::string name = platform::sjis::encode(utf8ImageName);
    if (failedText.size() + separator.size() + name.size() <= kMaxCardTextBytes)
        return failedText + separator + name;
    const std::size_t room = kMaxCardTextBytes - separator.size();
    const std::size_t messageBytes = failedText.size() - 2; // less the "-1"
    const std::size_t nameRoom =
        std::max(room - 2 - std::min(messageBytes, room - 2), (room - 2) / 2);
    const std::string keptName = middleCut(name, nameRoom);
    const std::string message =
        middleCut(failedText.substr(2), room - 2 - keptName.size());
    return "-1" + message + separator + keptName;
}

} // namespace

char GradeClassLapLine(std::string_view line)
{
    // The first number follows the 14-character prefix "class-ave(r,c)".
    const std::string_view number = line.size() > 14 ? line.substr(14, 7) : std::string_view();
    const double rounded = std::nearbyint(leadingValue(number)); // to nearest, half to even
    return rounded < kClassLapMarkLevel ? '0' : '9';
}

void FixClassLapFromLog(const std::string &resultPath, std::string &grid)
{
    auto part = [&grid](std::size_t from) {
        return from < grid.size() ? grid.substr(from, 4) : std::string();
    };
    if (part(2) == "0000" && part(8) == "0000")
        return;
    const auto cut = resultPath.find("_output.txt");
    if (cut == std::string::npos)
        return;
    std::vector<std::string> lines;
    readLines(resultPath.substr(0, cut) + ".out.log", lines);

    std::size_t next = 0;
    while (next < lines.size()) {
        const std::string *current = &lines[next++];
        // The four lines of one row, graded into its four positions in turn.
        auto gradeRow = [&](const int(&positions)[4]) {
            for (int position : positions) {
                if (!current)
                    return;
                setPosition(grid, position, GradeClassLapLine(*current));
                current = next < lines.size() ? &lines[next++] : nullptr;
            }
        };
        if (current->starts_with("class-ave(0,2)"))
            gradeRow(kClassMarkPositions);
        if (current && current->starts_with("class-ave(1,2)")) {
            gradeRow(kLapMarkPositions);
            return;
        }
        if (!current)
            return;
    }
}

std::string ReadAnalyserOutput(const std::string &resultPath)
{
    std::vector<std::string> lines;
    if (!readLines(resultPath, lines))
        return {};
    std::string status, grid;
    for (std::size_t i = 0; i < lines.size(); ++i)
        (i < 2 ? status : grid) += lines[i];
    if (leadingValue(status) == -1.0)
        return status;
    FixClassLapFromLog(resultPath, grid);
    for (char &c : grid)
        if (c == '1')
            c = '9';
    return grid;
}

bool IsFailedCard(std::string_view text)
{
    return text.starts_with("-1");
}

std::string CardResultText(const std::string &result, const std::string &imageName)
{
    if (result.empty())
        return result;
    // A card the analyser did not read: its message, and the image it was given.
    if (IsFailedCard(result))
        return namedFailure(result, imageName);
    const QString name = QString::fromStdString(imageName);
    const QString base = name.size() > 4 ? name.left(name.size() - 4) : QString();
    return result + kNameSeparator + platform::sjis::encode(base.toStdString());
}

std::string FailedCardText(const std::string &utf8Message)
{
    return "-1" + platform::sjis::encode(utf8Message);
}

std::string FailedCardText(const std::string &utf8Message, const std::string &utf8ImageName)
{
    return namedFailure(FailedCardText(utf8Message), utf8ImageName);
}

} // namespace scandock
