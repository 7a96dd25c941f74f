#pragma once
// The searches of the postal lookup control, without widgets: the address search by index, the
// postal-code search, the address-contains search and the company search, each walking the
// dictionary and listing at most 2000 rows through a sink. The control writes the rows into its
// grid; the counts and the result values come back in a SearchOutcome.
//
// A failure of the dictionary is thrown as DicError; the control turns it into its error path.
#include "PostDic.h"
#include "platform/QtText.h"

#include <QString>
#include <functional>
#include <memory>

namespace adrola {

enum class SearchMode : quint8 { Address = 0, PostNo = 1, Contains = 2, Company = 3 };

inline constexpr int kRowLimit = 2000;

// One listed row, as the grid shows it.
struct PostRow
{
    QString postNo; // seven digits as stored
    QString kenName, cityName, bantiName, bantiName2, companyName;
};

// "nnn-nnnn": the first three characters, "-", the rest.
QString formatPostNo(const QString &postNo);
// The text without its first "-".
QString StripPostNoHyphen(const QString &text);

// The result values a search leaves for the host.
struct ResultValues
{
    QString postNo, kenName, cityName, bantiName, companyName, modAddress;
    void clear() { *this = {}; }
};

struct SearchOutcome
{
    ResultValues result;
    qint32 hitCount = 0;
    int listed = 0;         // rows written (0 with Limit)
    bool overLimit = false; // more rows match than the 2000 listed
    bool filled = false;    // a filler ran (the grid shows its rows and message state)
    int gridRows = 2;       // the grid's row count after the filling, heading included
    QString text;           // the text as the search left it (the numeral matcher may replace it)
};

// What a search needs from the control.
struct SearchInput
{
    SearchMode mode = SearchMode::PostNo;
    QString text;
    bool limit = false;
    bool notCompany = false;
    QString addressBoxText; // the address box, for the postal-code search's tail
    // Called for every row to list, with its 1-based row number.
    std::function<void(int row, const PostRow &)> sink;
};

// Runs one search on an open dictionary. table is the instance's table cursor: replaced by the
// address and postal-code searches (kept open after an address search, released after a
// postal-code search). Throws DicError.
SearchOutcome runSearch(const DicDatabase &database, std::unique_ptr<PostZipTable> &table,
                        const SearchInput &input);

// The search text of the address search: hiragana form of the wide form of the narrow form of
// the text, trimmed of half-width blanks after each width change.
QString addressSearchText(const QString &text);

// Removes half-width blanks at both ends (and nothing else).
using platform::trimBlanks;

} // namespace adrola
