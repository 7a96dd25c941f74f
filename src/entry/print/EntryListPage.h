#pragma once
// One page of the official entry list ("公認・承認競技会　エントリ－者名簿（部門別）"): heading
// with the meeting's name and dates, the class name, a ruled table of 30 rows (bib, name with its
// optional reading, licence, club, age, two machines, remarks, fee) and the page's totals. One
// routine draws a page on the printer side or on a preview picture; positions are twips of the
// design page (11970 x 16644 at scale 1), scaled as a whole with the margins.
#include "entry/print/EntrySelection.h"
#include "platform/print/DrawSurface.h"

#include <QDate>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <vector>

namespace common {
struct EventHeader;
}

namespace entry::print {

// --- text routines

// The text before its first NUL (all of it when it holds none); trailing blanks stay.
QString CATNATING(const QString &Dat);
// The number of leading characters of Dat whose CP932 bytes fit in Leng bytes without splitting
// a double-byte character; 0 when the whole text fits.
int StringCutPos(const QString &Dat, int Leng);
// Blanks put in front and the last n characters kept.
QString rightAligned(const QString &text, int n);
// The meeting's first and last day as the heading shows them.
QString meetingFromText(const common::EventHeader &header);
QString meetingToText(const common::EventHeader &header);
// The age cell: the age at the first meeting day (read back from the first-day text) or at
// today when the day is not set, right-aligned in two characters; an age of 100 or more in full;
// two blanks without a birth year.
QString ageCell(const QString &birthDate, const QString &meetingFrom, const QDate &today);
// A fee in the form "#,###,###": thousands separated, nothing for zero.
QString feeText(std::int32_t value);

// The two logos of the heading: neutral emblems drawn by code.
QImage federationLogo();
QImage internationalLogo();

class EntryListPage
{
public:
    struct Files
    {
        QString riderFile;      // Rider.ve_, the working copy
        QString classIndexFile; // dbclass1.dbs
    };
    EntryListPage(const PrnSelection &selection, const Files &files);

    // What the page takes from its windows.
    QString meetingName; // the event file's name without folder and extension
    bool kana = false;   // the readings above the names
    QDate today = QDate::currentDate();
    QImage logoNational = federationLogo();
    QImage logoInternational = internationalLogo();

    // Pages of each chosen class and the page shown of each (CopyClassN): every class on page 1,
    // the selection's PrnShowClass on PrnShowPage.
    std::vector<std::int16_t> ClassPageCount;
    std::vector<std::int16_t> ClassPage;
    void CopyClassN();

    // The meeting-date texts from the working copy's header; false with *error when it cannot be
    // read (the texts then stay as they were).
    QString MeetingFromText = QStringLiteral("     年    月    日～");
    QString MeetingToText = QStringLiteral("   月    日");
    bool MonthGet(QString *error = nullptr);

    // Draws page PageP of chosen class ClassENT. ZSize: target twips per design twip; UPSpase,
    // LFSpace: margins in design twips; Smool: the zoom factor. Throws std::runtime_error when the
    // class is not chosen or the working copy or its index cannot be read (what is drawn stays),
    // PrintFailure when the printer fails.
    void Prevew(platform::print::DrawSurface &OBJ, float ZSize, int UPSpase, int LFSpace,
                float Smool, int ClassENT, int PageP) const;

    // Size in twips of the preview picture for a page scale.
    static QSizeF pictureSize(float ZSize);

private:
    struct Pen;
    void PrintListHeader(Pen &pen, int ClassENT) const;
    void PrintCaptions(Pen &pen) const;
    void PrintEntryRows(Pen &pen, int ClassENT, int PageP) const;
    void DrawListFrame(platform::print::DrawSurface &OBJ, double P, int thick, int thin,
                       int UPSpase, int LFSpace) const;

    const PrnSelection &sel;
    Files files_;
};

// The pages of one chosen class a print run draws, from..to (none when from is above to).
struct ClassPages
{
    int from = 1;
    int to = 0;
};
// Draws the chosen pages class by class in list order, skipping classes without entries, on the
// printer side: a new page is started between pages only, so no blank page ends the document.
void drawChosenPages(platform::print::DrawSurface &OBJ, const EntryListPage &page,
                     const PrnSelection &sel, const std::vector<ClassPages> &pages, float ZSize,
                     int UPSpase, int LFSpace, float Smool);

} // namespace entry::print
