#pragma once
// Masters of the entry program's window tests: two offered events (and a hidden third), the class
// master of each, the licence classes and the machines.
#include "TestSupport.h"

#include "entry/window/fomVekMan.h"

#include <QTest>

namespace entryfixture {

// Event 1 "トライアル" offers "(なし)" and "国際Ｂ級"; event 2 "モトクロス" offers "(なし)",
// "国内Ａ級", "国内Ｂ級" and "国際Ａ級（ＩＡ）" (class codes 0, 1, 4, 3) and hides class 2.
inline void writeMasters(const testsupport::TestEnv &env)
{
    env.writeFile(QStringLiteral("OZR.FIL"),
                  testsupport::cp932(QStringLiteral("1,#TRUE#,\"トライアル\"\r\n"
                                                    "2,#TRUE#,\"モトクロス\"\r\n"
                                                    "3,#FALSE#,\"エンデューロ\"\r\n")));
    env.writeFile(QStringLiteral("OzrClass.F01"),
                  testsupport::cp932(QStringLiteral("0,#TRUE#,\"(なし)\"\r\n"
                                                    "1,#TRUE#,\"国際Ｂ級\"\r\n")));
    env.writeFile(QStringLiteral("OzrClass.F02"),
                  testsupport::cp932(QStringLiteral("0,#TRUE#,\"(なし)\"\r\n"
                                                    "1,#TRUE#,\"国内Ａ級\"\r\n"
                                                    "2,#FALSE#,\"隠したクラス\"\r\n"
                                                    "4,#TRUE#,\"国内Ｂ級\"\r\n"
                                                    "3,#TRUE#,\"国際Ａ級（ＩＡ）\"\r\n")));
    env.writeFile(QStringLiteral("LicenseClass.txt"),
                  testsupport::cp932(QStringLiteral("'区分の一覧\r\n"
                                                    "  'コメント\r\n"
                                                    "\r\n"
                                                    "   \r\n"
                                                    "X:\r\n"
                                                    "NA:国内A級\r\n"
                                                    "IA:IA\r\n")));
    env.writeFile(QStringLiteral("Machine.txt"),
                  testsupport::cp932(QStringLiteral("ホンダ\r\nヤマハ\r\n")));
}

// Loads the window and shows it; true once it is the active window, false (with a warning naming
// the step) when it does not load or does not come up on the screen.
inline bool startShown(entry::fomVekMan &w)
{
    if (!w.Form_Load()) {
        qWarning("the entry window did not load");
        return false;
    }
    w.show();
    if (!QTest::qWaitForWindowActive(&w, testsupport::kWaitMs)) {
        qWarning("the entry window is not shown");
        return false;
    }
    return true;
}

// A window test's program folder, message-box recorder and entry window, made in that order;
// tests name them with auto &[env, rec, w] = t.
struct WindowTest
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    entry::fomVekMan w;
    // Writes the masters, then loads and shows the window.
    bool startWithMasters()
    {
        writeMasters(env);
        return startShown(w);
    }
};

} // namespace entryfixture
