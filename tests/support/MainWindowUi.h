/*
 * Looks up the controls of one scoring main window by object name and holds them as typed
 * pointers, next to references into the window's own model. ui(w) builds the view at the first
 * call for a window, and that construction does all the control lookups; later calls return the
 * same view. The command parts are handled differently: they are searched for by type at each
 * call, so they may come into being after the view. Commands then go through those parts or
 * through a toolbar action, and their effect can be read from the same view. When the window is
 * destroyed its view goes too, so neither may be used after that.
 */
#pragma once
// The scoring main window as its tests see it: each control found by the name it carries, the
// parts that carry out its commands, and the model they share. ui(w) gives the view of a window
// (made once per window, after the window is built).
#include "scoring/MainCommands.h"
#include "scoring/ScreenSize.h"
#include "scoring/cardintake/CardIntake.h"
#include "scoring/files/EventFileOpen.h"
#include "scoring/files/MeetingLoad.h"
#include "scoring/fomTrComMain.h"
#include "scoring/keys/ScoreEntry.h"
#include "scoring/lapdelete/DeletionCommands.h"
#include "scoring/menus/MenuCommands.h"
#include "scoring/menus/SettingCommands.h"
#include "scoring/scorecard/RiderScoreCard.h"
#include "scoring/setup/SetupCommands.h"
#include "scoring/tiebreak/TieBreakOpen.h"

#include "controls/wakoyo/Us6NenGow.h"
#include "platform/Grid.h"
#include "platform/UpDown.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSerialPort>
#include <QTimer>
#include <QToolBar>
#include <QtTest>
#include <array>
#include <map>
#include <memory>

namespace scoringtest {

// Searches the whole object tree under parent, not just its direct children. Both the name and the
// type T must match: a QLabel named "txtPG0" is not found as a QLineEdit. A miss gives null and a
// warning in the test log but does not stop the test, so a wrong name shows up there before the
// null pointer is used.
template <typename T> T *child(QObject &parent, const QString &name)
{
    T *found = parent.findChild<T *>(name);
    if (!found)
        qWarning("no child %s", qPrintable(name));
    return found;
}

// Owns none of what it points to; the window does. The control pointers are taken once, in the
// constructor, so a control created or replaced afterwards is not picked up.
struct MainUi
{
    // The three references bind to the window's live model, so window.model() must be usable by
    // the time the view is made.
    explicit MainUi(scoring::fomTrComMain &window)
        : w(window), mdl(window.model().mdl), form(window.model().form), grids(window.model().grids)
    {
        // T comes from the declared type of the member passed in, so that declaration decides
        // which class is searched for. Changing a member's type changes the lookup with it. It
        // serves for timers, menus and the serial port as well, since findChild takes any QObject
        // type.
        auto widget = [this]<typename T>(T *&member, const QString &name) {
            member = child<T>(w, name);
        };
        auto action = [this](QAction *&member, const char *name) {
            member = child<QAction>(w, QString::fromLatin1(name));
        };
        // Counts from 1, as the object names do: cmdClass[1] holds "cmdClass1". Element 0 is never
        // filled and stays null, which is why the array has one element more than there are class
        // slots.
        for (int k = 1; k <= scoring::kClassSlots; ++k)
            widget(cmdClass[std::size_t(k)], QStringLiteral("cmdClass%1").arg(k));
        for (int i = 0; i < 5; ++i)
            widget(txtRider[std::size_t(i)], QStringLiteral("txtRider%1").arg(i));
        for (int i = 0; i < 2; ++i) {
            widget(txtPG[std::size_t(i)], QStringLiteral("txtPG%1").arg(i));
            widget(lblPG[std::size_t(i)], QStringLiteral("lblPG%1").arg(i));
        }
        for (int i = 0; i < scoring::kMaxLaps; ++i) {
            // The two names count differently for one index: i = 0 gives "lblTryCunt0" but the
            // action "1LAP", and i = 3 gives "lblTryCunt3" and "4LAP".
            widget(lblTryCunt[std::size_t(i)], QStringLiteral("lblTryCunt%1").arg(i));
            lapButtons[std::size_t(i)] = child<QAction>(w, QStringLiteral("%1LAP").arg(i + 1));
        }
        for (int i = 0; i < scoring::kLapLists; ++i)
            widget(flxRiderShow[std::size_t(i)], QStringLiteral("flxRiderShow%1").arg(i));
        // Runs over the same number of slots as cmdClass but counts from 0, so the last grid is at
        // kClassSlots - 1 and an index cannot be carried over from one array to the other
        // unchanged.
        for (int i = 0; i < scoring::kClassSlots; ++i)
            widget(flxTryShow[std::size_t(i)], QStringLiteral("flxTryShow%1").arg(i));
        for (int i = 0; i < 5; ++i)
            ScreenSet[std::size_t(i)] = child<QAction>(w, QStringLiteral("ScreenSet%1").arg(i));
        widget(chk9100, QStringLiteral("chk9100"));
        widget(lbl9100, QStringLiteral("lbl9100"));
        widget(updRider, QStringLiteral("updRider"));
        widget(MSFlexGrid1, QStringLiteral("MSFlexGrid1"));
        widget(flxTotal, QStringLiteral("flxTotal"));
        widget(Frame1, QStringLiteral("Frame1"));
        widget(Frame2, QStringLiteral("Frame2"));
        widget(lblRiderMax, QStringLiteral("lblRiderMax"));
        widget(lblClassName, QStringLiteral("lblClassName"));
        widget(lblSecLap, QStringLiteral("lblSecLap"));
        widget(lblTime, QStringLiteral("lblTime"));
        widget(lblTryAll, QStringLiteral("lblTryAll"));
        widget(tolBarLap, QStringLiteral("tolBarLap"));
        widget(tolBarScor, QStringLiteral("tolBarScor"));
        widget(Toolbar1, QStringLiteral("Toolbar1"));
        widget(ProgressBar1, QStringLiteral("ProgressBar1"));
        widget(picCardErrMsg, QStringLiteral("picCardErrMsg"));
        widget(lblErrMsg, QStringLiteral("lblErrMsg"));
        widget(txtRecept, QStringLiteral("txtRecept"));
        widget(frmAutoLood, QStringLiteral("frmAutoLood"));
        widget(lblAutoLoadMSG, QStringLiteral("lblAutoLoadMSG"));
        widget(imgAutoMsg, QStringLiteral("imgAutoMsg"));
        widget(Us6NenGow1, QStringLiteral("Us6NenGow1"));
        widget(Timer1, QStringLiteral("Timer1"));
        widget(TimerSendMsg, QStringLiteral("TimerSendMsg"));
        widget(MSComm1, QStringLiteral("MSComm1"));
        widget(File, QStringLiteral("File"));
        widget(MenuKeireki, QStringLiteral("MenuKeireki"));
        widget(ScreenSelect, QStringLiteral("ScreenSelect"));
        widget(CardSet, QStringLiteral("CardSet"));
        widget(Hensyu, QStringLiteral("Hensyu"));
        widget(HelpV, QStringLiteral("HelpV"));
        action(MenuFiles10, "MenuFiles10");
        action(MenuRekiDel, "MenuRekiDel");
        action(FileOpen, "FileOpen");
        action(NewName, "NewName");
        action(JunPrint, "JunPrint");
        action(EntCsv, "EntCsv");
        action(ResultCsv, "ResultCsv");
        action(HonbRezult, "HonbRezult");
        action(PrinterSet, "PrinterSet");
        action(SendExl, "SendExl");
        action(MakeXlaFile, "MakeXlaFile");
        action(END, "END");
        action(SyumokuClassSet, "SyumokuClassSet");
        action(Flxhyozi, "Flxhyozi");
        action(CardReadChek, "CardReadChek");
        action(GetSize, "GetSize");
        action(ErrCardAutoDel, "ErrCardAutoDel");
        action(AutoBoot, "AutoBoot");
        action(DosWinBak, "DosWinBak");
        action(ComMsg, "ComMsg");
        action(HenGenten, "HenGenten");
        action(DelGenten, "DelGenten");
        action(AllDelGenten, "AllDelGenten");
        action(ClassDelGenten, "ClassDelGenten");
        action(GenKigou, "GenKigou");
        action(Ver, "Ver");
    }

    // The parts (the card intake and hand entry exist once the window has started).
    scoring::RiderScoreCard *scoreCard() const { return w.findChild<scoring::RiderScoreCard *>(); }
    // Searched anew at each call and not stored, so a view made before the window has started
    // still finds the part later. Until then the result is null, without the warning that child()
    // gives.
    scoring::CardIntake *cardIntake() const { return w.findChild<scoring::CardIntake *>(); }
    scoring::ScoreEntry *scoreEntry() const { return w.findChild<scoring::ScoreEntry *>(); }
    scoring::MeetingLoader *loader() const { return w.findChild<scoring::MeetingLoader *>(); }
    scoring::EventFileOpen *files() const { return w.findChild<scoring::EventFileOpen *>(); }
    scoring::MenuCommands *history() const { return w.findChild<scoring::MenuCommands *>(); }
    scoring::SettingCommands *settings() const { return w.findChild<scoring::SettingCommands *>(); }
    scoring::ScreenSize *screen() const { return w.findChild<scoring::ScreenSize *>(); }
    // Goes through history() without a null check, so the menu part must exist under the window.
    const QList<QAction *> &MenuFiles() const { return history()->MenuFiles(); }

    // A Toolbar1 button by its key, and a click on it (nothing for an unknown key).
    QAction *toolbarButton(const QString &key) const
    {
        // Looks only at the actions placed on Toolbar1 and compares the whole object name, case
        // included. Unlike child(), it gives null for an unknown key without a warning, so a test
        // can ask whether a button is there.
        for (QAction *a : Toolbar1->actions())
            if (a->objectName() == key)
                return a;
        return nullptr;
    }
    // Triggers the action directly, with no mouse event, so the toolbar need not be shown or have
    // the focus. The method is const only towards the view: the command it runs may change the
    // window and its model.
    void Toolbar1_ButtonClick(const QString &key) const
    {
        if (QAction *a = toolbarButton(key))
            a->trigger();
    }
    // This and the next method only forward to the part that does the work, which must already
    // exist.
    QString OldFileLoad() const { return loader()->OldFileLoad(); }
    void LockClassButtons(bool restore) const { scoreCard()->LockClassButtons(restore); }

    // References, not copies: a test reads what the window has just changed, and what a test
    // writes here is seen by the window.
    scoring::fomTrComMain &w;
    scoring::CompetitionState &mdl;
    scoring::MainFormState &form;
    scoring::WorkingGrids &grids;

    std::array<QPushButton *, scoring::kClassSlots + 1> cmdClass{};
    std::array<QLineEdit *, 5> txtRider{};
    std::array<QLineEdit *, 2> txtPG{};
    std::array<QLabel *, 2> lblPG{};
    std::array<QLabel *, scoring::kMaxLaps> lblTryCunt{};
    std::array<QAction *, scoring::kMaxLaps> lapButtons{};
    std::array<platform::GridView *, scoring::kLapLists> flxRiderShow{};
    std::array<platform::GridView *, scoring::kClassSlots> flxTryShow{};
    std::array<QAction *, 5> ScreenSet{};
    // A new control needs both a member here and a lookup in the constructor. With the member
    // alone the pointer stays null and no warning is logged.
    QCheckBox *chk9100 = nullptr;
    QLabel *lbl9100 = nullptr;
    platform::UpDown *updRider = nullptr;
    platform::GridView *MSFlexGrid1 = nullptr;
    platform::GridView *flxTotal = nullptr;
    QFrame *Frame1 = nullptr;
    QFrame *Frame2 = nullptr;
    QLabel *lblRiderMax = nullptr;
    QLabel *lblClassName = nullptr;
    QLabel *lblSecLap = nullptr;
    QLabel *lblTime = nullptr;
    QLabel *lblTryAll = nullptr;
    QToolBar *tolBarLap = nullptr;
    QToolBar *tolBarScor = nullptr;
    QToolBar *Toolbar1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QFrame *picCardErrMsg = nullptr;
    QLabel *lblErrMsg = nullptr;
    QLineEdit *txtRecept = nullptr;
    QFrame *frmAutoLood = nullptr;
    QLabel *lblAutoLoadMSG = nullptr;
    QLabel *imgAutoMsg = nullptr;
    wakoyo::Us6NenGow *Us6NenGow1 = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *TimerSendMsg = nullptr;
    QSerialPort *MSComm1 = nullptr;
    QMenu *File = nullptr, *MenuKeireki = nullptr, *ScreenSelect = nullptr, *CardSet = nullptr,
          *Hensyu = nullptr, *HelpV = nullptr;
    QAction *MenuFiles10 = nullptr, *MenuRekiDel = nullptr, *FileOpen = nullptr, *NewName = nullptr,
            *JunPrint = nullptr, *EntCsv = nullptr, *ResultCsv = nullptr, *HonbRezult = nullptr,
            *PrinterSet = nullptr, *SendExl = nullptr, *MakeXlaFile = nullptr, *END = nullptr,
            *SyumokuClassSet = nullptr, *Flxhyozi = nullptr, *CardReadChek = nullptr,
            *GetSize = nullptr, *ErrCardAutoDel = nullptr, *AutoBoot = nullptr,
            *DosWinBak = nullptr, *ComMsg = nullptr, *HenGenten = nullptr, *DelGenten = nullptr,
            *AllDelGenten = nullptr, *ClassDelGenten = nullptr, *GenKigou = nullptr, *Ver = nullptr;
};

// The view of a window, made on first use and dropped with the window.
inline MainUi &ui(scoring::fomTrComMain &w)
{
    // As a static of an inline function, the map is one and the same for all the test sources that
    // include this header. The key is the window's address.
    static std::map<const QObject *, std::unique_ptr<MainUi>> views;
    auto it = views.find(&w);
    if (it == views.end()) {
        // The entry is made only at the first call, so the names are searched, and any missing
        // ones warned about, once per window.
        it = views.emplace(&w, std::make_unique<MainUi>(w)).first;
        // Without this a new window created at the address of a destroyed one would be given the
        // old view, with pointers to controls that are gone. That can happen whenever a test
        // closes a window and starts another. The signal comes from the QObject destructor, when
        // the window's own class is already torn down, so the lambda keeps only the address as a
        // key and never touches the window.
        QObject::connect(&w, &QObject::destroyed,
                         [key = static_cast<const QObject *>(&w)] { views.erase(key); });
    }
    // The reference stays good while views of other windows are added or dropped, and ends with
    // its own window; after a restart ui() must be called again with the new one.
    return *it->second;
}

} // namespace scoringtest
