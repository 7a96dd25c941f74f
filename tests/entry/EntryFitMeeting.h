#pragma once
// The meeting the fit checks of the entry window load, and the controls its layout puts over
// each other.
#include "EventFileBuilder.h"
#include "FitCheck.h"
#include "TestSupport.h"

#include <QString>

namespace entryfitmeeting {

// A rider with three entries, the longest class name among them and a three-digit bib.
inline QString writeMeeting(const testsupport::TestEnv &env)
{
    testsupport::EventFileBuilder b;
    b.notSetUp().event(2);
    b.rider(QStringLiteral("山田 一郎"))
        .entry(203, 105)
        .entry(201, 7)
        .entry(101, 1012)
        .licence(QStringLiteral("012345"))
        .club(QStringLiteral("トライアルクラブ東京"))
        .machine(QStringLiteral("ホンダ"));
    b.rider(QStringLiteral("鈴木 二郎")).entry(201, 8).licence(QStringLiteral("000077"));
    return b.write(env.file(QStringLiteral("VEKDATA/fit.vek")));
}

// Where the layout puts controls over each other on purpose: the card frame over the list pane's
// right edge (it starts 400 twips × the scale inside the pane), the column heading over the top
// of the entry lines (30 twips), the footnote's legend over its red sample (15 twips). The date
// box lays its number boxes one pixel down at its own height, and clips them.
inline testsupport::FitOptions entryWindowFit()
{
    testsupport::FitOptions fit;
    fit.allowOverlap = {{"Frame1", "FraDataList"},
                        {"lblEntryHeading", "List2"},
                        {"lblNoteLegend", "lblNoteSample"}};
    fit.allowOutside = {"txtReki0", "txtReki1", "txtReki2"};
    // Data fields may hold more than they show; their height still counts.
    fit.editTextWidth = false;
    // A key typed into the class box opens the class list to pick from; the other roads go
    // through the box's rule of what a record holds.
    fit.roads.differs.insert(QStringLiteral("txtRiderDt1"),
                             QStringLiteral("typed keys open the class list"));
    // Names, addresses, the club, the remarks and the machines keep what the input method gives;
    // 氏名 hands the reading of its composition to ふりがな (and the reading's own store).
    for (const char *box : {"txtRiderDt3", "txtRiderDt4", "txtRiderDt5", "txtRiderDt6",
                            "txtRiderDt7", "txtRiderDt11", "txtRiderDt14", "txtRiderDt15",
                            "cmbRiderDt0", "cmbRiderDt1"})
        fit.roads.keepsWide << QLatin1String(box);
    fit.roads.compositionReaders.insert(QStringLiteral("txtRiderDt4"),
                                        {QStringLiteral("txtRiderDt5"), QStringLiteral("txtDummy")});
    // The date boxes keep no context menu of their own: nothing comes in by it. Typed, a full
    // box moves on to the next one; by the other roads the box keeps what its rule takes, and
    // what passes its last place beeps.
    for (const char *box : {"txtReki0", "txtReki1", "txtReki2"}) {
        fit.roads.refuses.insert(QLatin1String(box), {textroads::Road::ContextMenu});
        fit.roads.typedAs.insert(QLatin1String(box),
                                 [](QLineEdit *edit, const QString &text) { edit->insert(text); });
    }
    return fit;
}

} // namespace entryfitmeeting
