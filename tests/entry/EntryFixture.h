#pragma once
// Masters of the entry program's window tests: two offered events (and a hidden third), the class
// master of each, the licence classes and the machines.
#include "TestSupport.h"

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

} // namespace entryfixture
