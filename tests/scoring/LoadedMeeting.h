#pragma once
// An event file loaded the way the main window loads it (header values, class lists and the
// replay of every stored lap) into its own state and working grids, and small byte checks on
// event files.
#include "common/BibRules.h"
#include "common/EventFile.h"
#include "platform/Grid.h"
#include "scoring/CompetitionState.h"
#include "scoring/WorkingGrids.h"
#include "scoring/ranking/LapReplay.h"

#include <QFile>
#include <QList>
#include <QPair>
#include <QStringList>
#include <memory>

namespace loadedmeeting {

inline void applyHeader(scoring::CompetitionState &st, const common::EventHeader &h)
{
    st.LoadedEventCode = h.EventCode;
    st.LowBibsFirst = h.LowBibsFirst;
    for (int s = 0; s < scoring::kClassSlots; ++s) {
        st.SlotClassCode[std::size_t(s)] = h.SlotClassCodes[std::size_t(s)];
        st.SlotLapCount[std::size_t(s)] = std::uint8_t(h.slotLaps(s));
        st.SlotSectionCount[std::size_t(s)] = std::uint8_t(h.slotSections(s));
        st.ClassRegulationKey[std::size_t(s)] = common::ClassRegulationKey(h, s);
    }
}

struct Meeting
{
    scoring::CompetitionState state;
    scoring::MainFormState form;
    std::unique_ptr<scoring::WorkingGrids> grids = std::make_unique<scoring::WorkingGrids>();
    scoring::LoadOutcome outcome;

    explicit Meeting(const QString &path)
    {
        common::EventHeader h;
        common::readHeader(path, h);
        applyHeader(state, h);
        state.CurrentEventPath = path.toStdString();
        outcome = scoring::FinishClassListsAndReplay(state, form, *grids);
    }

    platform::Grid &ranking(int slot, int lap) { return grids->rankingList(slot, lap); }
    platform::Grid &classList(int slot) { return grids->flxTryShow[std::size_t(slot)]; }
};

// The texts of rows 1.. of a grid, each row's columns joined by "|".
inline QStringList rowsOf(const platform::Grid &g, const QList<int> &cols)
{
    QStringList out;
    for (int r = 1; r < g.rows(); ++r) {
        QStringList cells;
        for (int c : cols)
            cells << g.textMatrix(r, c);
        out << cells.join(u'|');
    }
    return out;
}

// The class-list row (1..) of a bib, -1 when none.
inline int rowOfBib(const platform::Grid &classList, int bib)
{
    for (int r = 1; r < classList.rows(); ++r) {
        if (classList.textMatrix(r, 0) == common::ZnoCH099(bib))
            return r;
    }
    return -1;
}

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Offsets at which two byte arrays differ (a length difference counts from the shorter end).
inline QList<int> differingOffsets(const QByteArray &a, const QByteArray &b)
{
    QList<int> out;
    const int n = int(std::max(a.size(), b.size()));
    for (int i = 0; i < n; ++i) {
        if (i >= a.size() || i >= b.size() || a[i] != b[i])
            out << i;
    }
    return out;
}

// Offset in the file of a byte of rider record recordNo.
inline int riderOffset(int recordNo, int offsetInRecord)
{
    return (recordNo - 1) * common::kRecordSize + offsetInRecord;
}

} // namespace loadedmeeting
