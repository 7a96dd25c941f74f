// Settings files on arbitrary contents: reads of any section and key, a key written and read back,
// and a key removed.
#include "FuzzSupport.h"

#include "platform/profile.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

// Only ASCII letters and digits count as plain; a name such as "a=b" or "x]" could be taken for
// the file's own syntax, so it is not held to the round trip.
bool plainName(const std::string &s)
{
    if (s.empty())
        return false;
    for (unsigned char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// An empty value is plain, and so is one of up to 999 characters; the fuzzed value may reach 1100,
// so both sides of that limit are tried.
bool plainValue(const std::string &s)
{
    if (!s.empty() && (s.front() == ' ' || s.back() == ' '))
        return false;
    for (unsigned char c : s)
        if (c < 0x20 || c > 0x7e || c == '"' || c == ';')
            return false;
    return s.size() < 1000;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    namespace profile = platform::profile;
    FuzzedDataProvider in(data, size);
    // Each of these strings may end before its maximum, at a backslash followed by another
    // character; what is left after the three becomes the file.
    const std::string section = in.ConsumeRandomLengthString(40);
    const std::string key = in.ConsumeRandomLengthString(40);
    const std::string value = in.ConsumeRandomLengthString(1100);
    const std::string contents = in.ConsumeRemainingBytesAsString();
    const std::string file = fuzzsupport::writeScratch(
        "fuzz.ini", reinterpret_cast<const std::uint8_t *>(contents.data()), contents.size());

    (void)profile::getString(file, section, key, "def");
    (void)profile::getString(file, section, key, "", 8);
    (void)profile::getInt(file, section, key, -1);
    (void)profile::leadingNumber(value);

    // The write stands first in the condition so that it runs for every input; the names and the
    // value only decide whether the result is checked.
    if (profile::putString(file, section, key, value) && plainName(section) && plainName(key) &&
        plainValue(value)) {
        // The default differs from "", so a lost key is told apart from an empty value.
        if (profile::getString(file, section, key, "<missing>") != value)
            fuzzsupport::fail("a value written is not read back");
    }
    // The fuzzed contents may hold the key several times; none of them may be found after the
    // removal.
    if (profile::removeKey(file, section, key) && plainName(section) && plainName(key)) {
        if (profile::getString(file, section, key, "<missing>") != "<missing>")
            fuzzsupport::fail("a removed key is still read");
    }
    return 0;
}
