#pragma once
// Settings of the card-image analyser: the section ScanParam of parameter.ini. The analyser
// reads the file of the current folder and then the one of the program folder; it never
// writes either.
#include <string>

namespace punkta {

inline constexpr const char *kParamSection = "ScanParam";
inline constexpr const char *kParamFileName = "parameter.ini";
inline constexpr const char *kDefaultParamPath = "./parameter.ini";

struct ScanParams
{
    int WIDTH = 235;   // reference length w (short side of the A frame); 0 = from image
    int REVERSE_D = 3; // distance for the reversed-card test
    double THRESHOLD_VALUE = 200.0; // binarising threshold of the smoothed grey image
    double TOLERANCE_A = 0.1;       // relative tolerance on squared side lengths, A frames
    double TOLERANCE_B = 0.1;       // the same, B frame
    double TOLERANCE_C = 0.1;       // the same, C frames
    double POINT_H = 20.0;          // mark threshold of the section marks
    double ZEKKEN_H = 40.0;         // mark threshold of the bib column
    int DEBUG_WINDOW = 0;           // exactly 1 = debug mode

    std::string defaultPath = kDefaultParamPath;
    std::string loadedPath;

    bool debugMode() const { return DEBUG_WINDOW == 1; }
};

// Reads the nine keys from the file at path (empty = the default path) when the file exists.
// A missing key keeps the current value. A real key is taken only when its whole text (blanks
// around it aside) is a finite decimal number; otherwise the current value stays, so a stray
// comment or an empty value can never turn a threshold into 0. Returns true when the file exists.
bool LoadScanParams(ScanParams &params, const std::string &path = std::string());

// Strict reading of a real setting: true and the number when the whole text converts.
bool parseRealSetting(const std::string &text, double &value);

// The record the run uses: the built-in defaults, then "./parameter.ini" of the current folder,
// then parameter.ini of the program folder, each replacing what the one before gave.
ScanParams LoadExeFolderParams(const std::string &programFolder);

} // namespace punkta
