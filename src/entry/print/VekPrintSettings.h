#pragma once
// The entry list's print settings, kept in section [VekPrinter] of the program folder's
// settings file, and the rules of the margin and zoom boxes both print windows share.
#include <QString>

#include <array>

class QLineEdit;
namespace platform {
class FieldValidator;
}

namespace entry::print {

inline constexpr const char *kPrinterSection = "VekPrinter";

struct VekPrintSettings
{
    QString PrinterNM;  // device name of the printer to use
    int Top = 500;      // top margin, twips
    int Left = 200;     // left margin, twips
    int Zoom = 100;     // print zoom, percent
    int PaperNum = 2;   // paper list row (A4)
    int Kana = 0;       // 1: the readings above the names
    int Z499over = 0;   // 1: bibs "01" to "099" first
    int PreviewSiz = 3; // preview size step 0..4
};

// Reads the eight keys; a missing or empty value takes its default (the printer: defaultPrinter),
// any other is read as a number to the nearest whole number. A paper row or preview step outside
// 0..4 takes its default.
VekPrintSettings LoadPrintSettings(const QString &defaultPrinter);
// Writes the eight keys (PaperNum and PreviewSiz with one leading blank).
void SavePrintSettings(const VekPrintSettings &s);

// The margin and zoom boxes by index: 0 top margin, 1 left margin, 2 zoom percent.
struct BoxLimits
{
    int minimum;
    int maximum;
};
inline constexpr std::array<BoxLimits, 3> kSetUpLimits{{{0, 6500}, {0, 4000}, {75, 100}}};
// A box's text after the operator left it: above the maximum it reads the maximum, not above the
// minimum it reads the minimum, otherwise it is kept.
QString setUpBoxLeft(int index, const QString &text);
// A box's text after a key (the box's rule, whatever road changed it): a box whose whole number
// is 0 (an empty one too) reads its minimum.
QString setUpBoxAfterKey(int index, const QString &text);
// Gives the margin and zoom box `index` its rule: the characters of a number as the keyboard
// types them, at most `length` characters, and the rule after a key, which selects the box's text
// when it changed it (the next key replaces it).
platform::FieldValidator *setUpBoxRule(QLineEdit *box, int index, int length);

} // namespace entry::print
