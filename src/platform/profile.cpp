#include "profile.h"

#include "NumberText.h"
#include "paths.h"
#include "safesave.h"
#include "sjis.h"

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

namespace platform::profile {
namespace {

std::string lowerAscii(std::string s)
{
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string trim(std::string_view s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return std::string(s.substr(b, e - b));
}

// Lines of the file as raw CP932 bytes, without their line ends. False when the file is missing
// or cannot be read (a folder or a FIFO of that name is not waited on); *error gets why.
bool readLines(const std::string &path, std::vector<std::string> &lines,
               safesave::Result *error = nullptr)
{
    std::string data;
    safesave::Result r = safesave::readFile(path, data);
    if (!r.ok) {
        if (error)
            *error = std::move(r);
        return false;
    }
    std::size_t pos = 0;
    while (pos < data.size()) {
        std::size_t nl = data.find('\n', pos);
        std::string line = data.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        if (nl == std::string::npos)
            break;
        pos = nl + 1;
    }
    return true;
}

// The file rewritten whole through the safe save: a failure leaves it as it was.
bool writeLines(const std::string &path, const std::vector<std::string> &lines, std::string *error)
{
    std::string bytes;
    for (const auto &l : lines)
        bytes += l + "\r\n";
    safesave::Result r = safesave::saveFile(path, bytes);
    if (!r.ok && error)
        *error = r.message;
    return r.ok;
}

// Reads the lines that a rewrite keeps: a missing file gives none; a file that is there but
// cannot be read is never rewritten (its other keys would be lost).
bool linesToKeep(const std::string &path, std::vector<std::string> &lines, std::string *error)
{
    safesave::Result r;
    if (readLines(path, lines, &r) || r.errorNumber == ENOENT)
        return true;
    if (error)
        *error = r.message;
    return false;
}

// Section name of a "[name]" line (lower-cased, UTF-8), or false when the line is no header.
bool sectionOf(const std::string &line, std::string &name)
{
    std::string t = trim(line);
    if (t.size() < 2 || t.front() != '[')
        return false;
    std::size_t close = t.find(']');
    if (close == std::string::npos)
        return false;
    name = lowerAscii(trim(sjis::decode(t.substr(1, close - 1))));
    return true;
}

// Key of a "key=value" line (lower-cased, UTF-8); false for lines without '='.
bool keyOf(const std::string &line, std::string &key, std::string &rawValue)
{
    std::size_t eq = line.find('=');
    if (eq == std::string::npos)
        return false;
    key = lowerAscii(trim(sjis::decode(line.substr(0, eq))));
    rawValue = line.substr(eq + 1);
    return true;
}

struct Location
{
    int sectionLine = -1; // index of the "[section]" line
    int keyLine = -1;     // index of the key's line
    int lastLine = -1;    // last non-blank line of the section
};

Location locate(const std::vector<std::string> &lines, std::string_view section,
                std::string_view key)
{
    Location loc;
    std::string wantSection = lowerAscii(trim(section));
    std::string wantKey = lowerAscii(trim(key));
    bool inside = false;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        std::string name;
        if (sectionOf(lines[i], name)) {
            if (inside)
                break; // only the first section of that name counts
            inside = name == wantSection;
            if (inside)
                loc.sectionLine = loc.lastLine = i;
            continue;
        }
        if (!inside)
            continue;
        if (!trim(lines[i]).empty())
            loc.lastLine = i;
        std::string k, v;
        if (loc.keyLine < 0 && keyOf(lines[i], k, v) && k == wantKey)
            loc.keyLine = i;
    }
    return loc;
}

} // namespace

std::string getString(std::string_view file, std::string_view section, std::string_view key,
                      std::string_view def, std::size_t bufferSize)
{
    std::vector<std::string> lines;
    if (file.empty() || !readLines(paths::resolveNoCase(file), lines))
        return std::string(def);
    Location loc = locate(lines, section, key);
    if (loc.keyLine < 0)
        return std::string(def);
    std::string k, raw;
    keyOf(lines[loc.keyLine], k, raw);
    raw = sjis::fieldBytes(raw.data(), raw.size());
    if (bufferSize > 0)
        raw = sjis::cutBytes(raw, bufferSize - 1);
    return sjis::decode(raw);
}

long long leadingNumber(std::string_view text)
{
    return numtext::leadingInteger(text, numtext::Blanks::SpacesAndTabs);
}

int getInt(std::string_view file, std::string_view section, std::string_view key, int def)
{
    static const std::string kMissing("\x01missing\x01");
    std::string v = getString(file, section, key, kMissing);
    if (v == kMissing)
        return def;
    long long n = leadingNumber(v);
    if (n > 2147483647LL)
        n = 2147483647LL;
    if (n < -2147483648LL)
        n = -2147483648LL;
    return static_cast<int>(n);
}

bool putString(std::string_view file, std::string_view section, std::string_view key,
               std::string_view value, std::string *error)
{
    if (file.empty())
        return false;
    // Nothing is written for a text the file cannot hold: the old value stays.
    const std::pair<std::string_view, std::string_view> texts[] = {
        {section, section}, {key, key}, {value, key}}; // each with the name it is told by
    for (const auto &[text, name] : texts) {
        if (const std::string bad = sjis::firstUnencodable(text); !bad.empty()) {
            if (error)
                *error = sjis::unencodableMessage(name, bad);
            return false;
        }
    }
    std::string path = paths::resolveNoCase(file);
    std::vector<std::string> lines;
    if (!linesToKeep(path, lines, error))
        return false;
    // A value is one line: a line break in it is stored as a blank, so that what follows never
    // becomes a key or section of its own. (CR and LF never stand inside a CP932 character.)
    std::string stored = sjis::encode(value);
    std::replace_if(
        stored.begin(), stored.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    std::string line = sjis::encode(key) + "=" + stored;
    Location loc = locate(lines, section, key);
    if (loc.keyLine >= 0) {
        // keep the key's spelling as the file has it
        std::size_t eq = lines[loc.keyLine].find('=');
        lines[loc.keyLine] = lines[loc.keyLine].substr(0, eq + 1) + stored;
    } else if (loc.sectionLine >= 0) {
        lines.insert(lines.begin() + loc.lastLine + 1, line);
    } else {
        if (!lines.empty() && !trim(lines.back()).empty())
            lines.emplace_back();
        lines.push_back("[" + sjis::encode(section) + "]");
        lines.push_back(line);
    }
    return writeLines(path, lines, error);
}

bool removeKey(std::string_view file, std::string_view section, std::string_view key,
               std::string *error)
{
    std::string path = paths::resolveNoCase(file);
    std::vector<std::string> lines;
    safesave::Result unread;
    if (!readLines(path, lines, &unread)) {
        if (error)
            *error = unread.message;
        return false;
    }
    Location loc = locate(lines, section, key);
    if (loc.keyLine < 0)
        return true;
    lines.erase(lines.begin() + loc.keyLine);
    return writeLines(path, lines, error);
}

} // namespace platform::profile
