#pragma once
// The meeting the fit checks of the scoring main window load, and the controls its layout puts
// over each other.
#include "EventFileBuilder.h"
#include "FitCheck.h"
#include "MainWindowFixture.h"
#include "MainWindowUi.h"
#include "TestSupport.h"

#include "scoring/CompetitionState.h"

#include <QAction>
#include <QLineEdit>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <QToolBar>

namespace fitmeeting {

// Six classes with long names; class 1 has riders with two laps, two of them tied in lap 1, a
// time penalty of three digits, and lap points of four to six characters. Writes the event and
// class masters too.
inline QString writeFullMeeting(const testsupport::TestEnv &env)
{
    env.writeFile("OZR.FIL", testsupport::cp932("0,#TRUE#,\"(なし)\"\r\n"
                                                "5,#TRUE#,\"地方選手権\"\r\n"));
    mainwindowfixture::writeSixClassMaster(env);
    testsupport::EventFileBuilder b;
    b.event(5);
    for (int s = 0; s < 6; ++s)
        b.slot(s, s + 1, s == 1 ? 3 : 4, s == 1 ? 10 : 15);
    b.rider("山田 一郎").inClass(1, 12).lap(1, "000110000000000").lap(2, "000000000000000");
    b.rider("鈴木 二郎").inClass(1, 3).lap(1, "001010000000000").lap(2, "000001000000000");
    b.rider("佐藤 三郎").inClass(1, 105).lap(1, "023500000000000");
    b.rider("高橋 五郎").inClass(1, 7);
    // Lap points of four digits in lap 1: typed (11 + 999 + 999), and from a file; in lap 2 from
    // a file at the ends of the penalties' range.
    const QByteArray clean(15, '0');
    b.rider("木村 四郎").inClass(1, 14).lap(1, "000110000003510").lapPenalties(1, 999, 999);
    b.rider("林 十一").inClass(1, 15).lap(1, clean).lapPenalties(1, 9000, 200);
    b.rider("森 十二").inClass(1, 16).lap(1, clean).lap(2, QByteArray(15, '5'))
        .lapPenalties(2, 32767, 32767);
    b.rider("池田 十三").inClass(1, 17).lap(1, clean).lap(2, clean)
        .lapPenalties(2, -32768, -32768);
    b.rider("伊藤 六郎").inClass(2, 21).lap(1, "0000000000");
    b.rider("渡辺 七郎").inClass(3, 30);
    b.rider("中村 八郎").inClass(4, 31);
    b.rider("小林 九郎").inClass(5, 32);
    b.rider("加藤 十郎").inClass(6, 33);
    return b.write(env.file("VekData/Fit.vek"));
}

// The layout puts these over each other: the 24 lap rankings and the six class lists each in
// one place (one of each in front), the receive box behind Frame2, the penalty boxes' frame over
// the last rider box and the card's top edge, the totals line over the card's bottom edge, and
// the card-error panel, the progress bar and the banner over whatever lies beneath them.
inline testsupport::FitOptions mainWindowFit(scoring::fomTrComMain &w)
{
    testsupport::FitOptions fit;
    fit.allowOverlap = {{"Frame2", "txtRecept"},    {"picCardErrMsg", "*"},
                        {"frmAutoLood", "*"},       {"ProgressBar1", "*"},
                        {"Frame1", "txtRider4"},    {"Frame1", "MSFlexGrid1"},
                        {"MSFlexGrid1", "flxTotal"}};
    for (int i = 0; i < scoring::kLapLists; ++i)
        for (int j = i + 1; j < scoring::kLapLists; ++j)
            fit.allowOverlap.append(
                {QStringLiteral("flxRiderShow%1").arg(i), QStringLiteral("flxRiderShow%1").arg(j)});
    for (int i = 0; i < scoring::kClassSlots; ++i) {
        // The count label's bottom edge lies 15 twips into the class lists' top edge.
        fit.allowOverlap.append(
            {QStringLiteral("lblRiderMax"), QStringLiteral("flxTryShow%1").arg(i)});
        for (int j = i + 1; j < scoring::kClassSlots; ++j)
            fit.allowOverlap.append(
                {QStringLiteral("flxTryShow%1").arg(i), QStringLiteral("flxTryShow%1").arg(j)});
    }
    // The receive box lies behind Frame2 and takes no focus: no road of the operator reaches it,
    // only the card chain's messages fill it (and a text it takes is read as a card).
    fit.roads.differs.insert(QStringLiteral("txtRecept"),
                             QStringLiteral("behind Frame2, filled by the card chain only"));
    // A penalty box's edit marks the penalties changed: the flag, the box's text red, "KeyLock"
    // and the menu item that switches hand entry disabled until the edit is stored or dropped.
    scoringtest::MainUi &u = scoringtest::ui(w);
    QAction *lock = u.tolBarScor->findChild<QAction *>(QStringLiteral("KeyLock"));
    fit.roads.state = [&u, lock] {
        QStringList s{QStringLiteral("changed %1").arg(u.form.PenaltiesChanged),
                      QStringLiteral("KeyLock %1").arg(lock && lock->isEnabled()),
                      QStringLiteral("HenGenten %1").arg(u.HenGenten->isEnabled())};
        for (const QLineEdit *box : u.txtPG)
            s << box->objectName() + QLatin1Char(' ') + box->palette().color(QPalette::Text).name();
        return s.join(QStringLiteral(", "));
    };
    fit.roads.reset = [&u, lock] {
        u.form.PenaltiesChanged = false;
        for (QLineEdit *box : u.txtPG) {
            QPalette pal = box->palette();
            pal.setColor(QPalette::Text, Qt::black);
            box->setPalette(pal);
        }
        if (lock)
            lock->setEnabled(true);
        u.HenGenten->setEnabled(true);
    };
    return fit;
}

} // namespace fitmeeting
