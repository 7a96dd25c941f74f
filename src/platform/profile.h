#pragma once
// INI ("profile") files with the rules of the Windows profile functions: sections and keys are
// matched without regard to case, the file is CP932 text with CR LF lines, a key is updated in
// place and every other line is kept as it is. Reading never creates a file; a folder or a FIFO
// where the file should be reads as a missing file and is never written over.
// Section, key and value arguments are UTF-8; they are stored as CP932.
#include <string>
#include <string_view>

namespace platform::profile {

// Size of the read buffer of the profile functions: at most kBufferSize - 1 bytes of a value
// reach the caller.
inline constexpr std::size_t kBufferSize = 1024;

// The value of key in section, or def when the file, section or key is missing. The value is the
// text after the first '=' of the key's line, cut to bufferSize - 1 CP932 bytes and at a NUL.
std::string getString(std::string_view file, std::string_view section, std::string_view key,
                      std::string_view def = "", std::size_t bufferSize = kBufferSize);
// The leading whole number of the value (blanks skipped, trailing text ignored), or def when
// the key is missing; a value without a number gives 0.
int getInt(std::string_view file, std::string_view section, std::string_view key, int def = 0);
// Writes key=value into section, creating the file and section as needed. A line break (CR or
// LF) in the value is written as a blank: the value stays on its key's line. The file is looked up
// without regard to case of its name and rewritten whole through the safe save
// (platform/safesave.h). Returns false, with the operator's message in *error, when the file
// cannot be written, or when it exists but cannot be read (it is then left alone), or when the
// section, key or value holds a character CP932 cannot hold (nothing is written then, and the
// message names the key and the character).
bool putString(std::string_view file, std::string_view section, std::string_view key,
               std::string_view value, std::string *error = nullptr);
// Removes a key; true when the file was written or held no such key.
bool removeKey(std::string_view file, std::string_view section, std::string_view key,
               std::string *error = nullptr);

// The integer a settings value starts with (numtext::leadingInteger: blanks and tabs before it
// skipped, optional sign, digits; no number = 0).
long long leadingNumber(std::string_view text);

} // namespace platform::profile
