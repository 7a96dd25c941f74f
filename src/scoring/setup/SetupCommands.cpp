#include "SetupCommands.h"

#include "fomSyuClassSet.h"
#include "scoring/MainWindowHooks.h"
#include "scoring/fomTrComMain.h"
#include "scoring/mdlTryalFlx.h"

#include <QAction>
#include <QPushButton>

namespace scoring {

void ShowCompetitionSetup(fomTrComMain &w)
{
    fomSyuClassSet::Hooks hooks;
    hooks.setClassCaption = [&w](int slot, const QString &caption) {
        w.cmdClass[slot + 1]->setText(caption);
    };
    hooks.cardLook = [&w] { return cardLook(w.cardGrids()); };
    hooks.reload = [&w] { w.OldFileLoad(); };
    fomSyuClassSet dialog(w.mdl, hooks, &w);
    dialog.exec();
}

void SyumokuClassSet_Click(fomTrComMain &w)
{
    w.dialogBracket().run([&w] { ShowCompetitionSetup(w); });
}

void installSetupCommands(fomTrComMain &w)
{
    mainWindowHooks().competitionSetup = [](fomTrComMain &win) { ShowCompetitionSetup(win); };
    for (QAction *a : {w.SyumokuClassSet, w.toolbarButton(QStringLiteral("Reg"))}) {
        if (!a)
            continue;
        fomTrComMain::markCommandReady(a);
        QObject::connect(a, &QAction::triggered, &w, [&w] { SyumokuClassSet_Click(w); });
    }
}

} // namespace scoring
