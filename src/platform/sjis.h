#pragma once
// Code page 932 (Shift-JIS as Windows writes it) for fixed-width fields and text files.
// Strings in the program are UTF-8 (std::string) or QString; bytes on disk are CP932.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform::sjis {

// UTF-8 -> CP932 bytes. Characters CP932 cannot hold become '?'; *lossy is set when that happens.
std::string encode(std::string_view utf8, bool *lossy = nullptr);
// The first character of utf8 that CP932 cannot hold, as UTF-8; empty when it holds them all.
// Writers use it to refuse a text before anything is written, instead of storing '?' for it.
std::string firstUnencodable(std::string_view utf8);
// The words naming field (UTF-8, as the operator knows it) and ch, a character of it CP932 cannot
// hold, with its code point: "「field」の「ch」(U+....) は Shift-JIS で書けない文字".
std::string unencodableWhat(std::string_view field, std::string_view ch);
// What the operator is told when a writer refused such a text: that, and that nothing was saved.
std::string unencodableMessage(std::string_view field, std::string_view ch);
// CP932 bytes -> UTF-8. Invalid bytes become U+FFFD.
std::string decode(std::string_view cp932);

// True for a CP932 lead byte (first byte of a double-byte character).
bool isLeadByte(unsigned char c);
// Byte length of a UTF-8 text once written in CP932.
std::size_t byteLength(std::string_view utf8);
// The longest prefix of CP932 bytes of at most n bytes that does not split a double-byte character.
std::string cutBytes(std::string_view cp932, std::size_t n);
// Text of a UTF-8 string cut to at most n CP932 bytes (whole characters only).
std::string cutUtf8ToBytes(std::string_view utf8, std::size_t n);

// Fixed-width field read: the bytes up to the first NUL (the whole field when there is none).
std::string fieldBytes(const char *p, std::size_t width);
// Fixed-width field read as UTF-8.
std::string readField(const char *p, std::size_t width);
// Fixed-width field write: CP932 of utf8, cut to width without splitting a character, then padded
// with pad (blank or NUL). Returns false when a character had to be replaced by '?'.
bool writeField(char *p, std::size_t width, std::string_view utf8, char pad = ' ');
// Same, with bytes already in CP932.
void writeFieldBytes(char *p, std::size_t width, std::string_view cp932, char pad = ' ');

} // namespace platform::sjis
