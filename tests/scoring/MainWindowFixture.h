#pragma once
// What a test of the scoring main window with an event file open sets up in its program folder
// (the event and class masters of event 5, classes IA and IB), and card records for it.
#include "TestSupport.h"
#include "scoring/cardintake/CardDecode.h"
#include "scoring/cardintake/CardGenten.h"

#include <QByteArray>
#include <QString>

#include <string>

namespace mainwindowfixture {

// Event 5 with the classes 1 "IA" and 2 "IB".
inline void writeMasters(const testsupport::TestEnv &env)
{
    env.writeFile("OZR.FIL", testsupport::cp932("5,#TRUE#,\"地方選手権\"\r\n"));
    env.writeFile("OzrClass.F05", testsupport::cp932("1,#TRUE#,\"IA\"\r\n"
                                                     "2,#TRUE#,\"IB\"\r\n"));
}

// A card of class slot 0 for a stored bib and lap, one mark per section: "0".."5" punch that
// position, "?" punches positions 1 and 2 (two marks), any other character is written into the
// section's first position as a correction would.
inline std::string makeCard(int bib, int lap, const QString &marks)
{
    std::string r(scoring::card::kRecordLength, '0');
    r[std::size_t(scoring::card::kClassMarks - 1)] = '9';
    if (bib > 0)
        scoring::card::encodeBib(r, bib, false);
    r[std::size_t(scoring::card::kLapMarks + lap - 2)] = '9';
    for (int s = 1; s <= marks.size(); ++s) {
        const char c = marks.at(s - 1).toLatin1();
        const std::size_t first = std::size_t(scoring::card::sectionStart(s) - 1);
        const int idx = QByteArray("01235").indexOf(c);
        if (idx >= 0) {
            r[first + std::size_t(idx)] = '9';
        } else if (c == '?') {
            r[first + 1] = '9';
            r[first + 2] = '9';
        } else {
            r[first] = c;
        }
    }
    return r;
}

} // namespace mainwindowfixture
