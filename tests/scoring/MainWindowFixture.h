#pragma once
// What a test of the scoring main window with an event file open sets up in its program folder
// (the event and class masters of event 5, classes IA and IB), and card records for it.
#include "TestSupport.h"

#include <string>

namespace mainwindowfixture {

// Event 5 with the classes 1 "IA" and 2 "IB".
inline void writeMasters(const testsupport::TestEnv &env)
{
    env.writeFile("OZR.FIL", testsupport::cp932("5,#TRUE#,\"地方選手権\"\r\n"));
    env.writeFile("OzrClass.F05", testsupport::cp932("1,#TRUE#,\"IA\"\r\n"
                                                     "2,#TRUE#,\"IB\"\r\n"));
}

} // namespace mainwindowfixture
