/*
 * Fills the scan settings from up to two ini files laid one over the other. LoadExeFolderParams
 * starts from the defaults in ScanParams, then loads the file at the default path and the one in
 * the program folder. A key that is missing from a file keeps the value it had before that load.
 */
#include "ScanParams.h"

#include "platform/paths.h"
#include "platform/profile.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace punkta {
namespace {

// Key names as the profile lookup receives them, padded with blanks to 17 characters; the
// profile functions ignore the blanks around a key name.
std::string keyName(const char *name)
{
    std::string key(name);
    // "WIDTH" gets 12 blanks; a name of 17 characters or more passes unchanged.
    if (key.size() < 17)
        key.append(17 - key.size(), ' ');
    return key;
}

void readInt(const std::string &file, const char *name, int &value)
{
    value = platform::profile::getInt(file, kParamSection, keyName(name), value);
}

void readReal(const std::string &file, const char *name, double &value)
{
    static const std::string kMissing("\x01missing\x01");
    // Real values are read through a 512-character buffer.
    std::string text =
        platform::profile::getString(file, kParamSection, keyName(name), kMissing, 512);
    if (text == kMissing)
        return;
    double number = 0.0;
    if (parseRealSetting(text, number))
        value = number;
}

} // namespace

// Leaves value untouched when it returns false, which is how readReal keeps the earlier setting.
bool parseRealSetting(const std::string &text, double &value)
{
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t'))
        --e;
    if (b == e)
        return false;
    std::string number = text.substr(b, e - b);
    char *end = nullptr;
    // strtod does not clear errno on success, so an old ERANGE would refuse a good number.
    errno = 0;
    double v = std::strtod(number.c_str(), &end);
    // The number must reach the end of the text: "12.5x" stops at the x and is refused. strtod
    // accepts "inf" and "nan", so isfinite turns them away.
    if (end != number.c_str() + number.size() || errno == ERANGE || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool LoadScanParams(ScanParams &params, const std::string &path)
{
    std::string file = path.empty() ? params.defaultPath : path;
    std::string found = platform::paths::resolveNoCase(file);
    if (!platform::paths::fileExists(found))
        return false;
    params.loadedPath = found;
    readInt(found, "WIDTH", params.WIDTH);
    readInt(found, "REVERSE_D", params.REVERSE_D);
    readReal(found, "THRESHOLD_VALUE", params.THRESHOLD_VALUE);
    readReal(found, "TOLERANCE_A", params.TOLERANCE_A);
    readReal(found, "TOLERANCE_B", params.TOLERANCE_B);
    readReal(found, "TOLERANCE_C", params.TOLERANCE_C);
    readReal(found, "POINT_H", params.POINT_H);
    readReal(found, "ZEKKEN_H", params.ZEKKEN_H);
    readInt(found, "DEBUG_WINDOW", params.DEBUG_WINDOW);
    return true;
}

ScanParams LoadExeFolderParams(const std::string &programFolder)
{
    ScanParams params;
    LoadScanParams(params, std::string());
    // Comes second so that the program folder's values win; loadedPath then names the last file
    // found.
    LoadScanParams(params, platform::paths::join(programFolder, kParamFileName));
    return params;
}

} // namespace punkta
