#include "PostSearch.h"

#include "Numerals.h"
#include "platform/TextForms.h"

namespace adrola {

namespace {

const QString kPrefectureSuffixes = QStringLiteral("都道府県");
const QString kCitySuffixes = QStringLiteral("市郡区");
const QString kKeyAddress = QStringLiteral("Address");
const QString kKeyCityBanti = QStringLiteral("CityBanti");
const QString kKeyBanti = QStringLiteral("BantiName");

// The address walk gives up after this many records in a row that do not match.
constexpr int kMissLimit = 10;

PostRow rowOf(const PostZipTable &t)
{
    return {t.text(QStringLiteral("PostNo")),
            t.text(QStringLiteral("KenName")),
            t.text(QStringLiteral("CityName")),
            t.text(QStringLiteral("BantiName")),
            t.optionalText(QStringLiteral("BantiName2")),
            t.optionalText(QStringLiteral("ComPanyName"))};
}

void takeResult(ResultValues &r, const PostRow &row)
{
    r.postNo = formatPostNo(row.postNo);
    r.kenName = row.kenName;
    r.cityName = row.cityName;
    r.bantiName = row.bantiName;
    r.companyName = row.companyName;
}

// Counts listed rows and decides when a walk stops. After the 2000th row the walk goes on only to
// learn whether one more record matches: only then is the list over the limit.
class RowCounter
{
public:
    RowCounter(const SearchInput &input) : input_(input) {}
    // A matching record: lists it unless probing. Returns false when the walk ends.
    bool take(const PostRow &row)
    {
        if (listed_ == kRowLimit) {
            overLimit_ = true;
            return false;
        }
        ++listed_;
        if (!input_.limit && input_.sink)
            input_.sink(listed_, row);
        return !(input_.limit && listed_ > 1);
    }
    void finish(SearchOutcome &out) const
    {
        out.filled = true;
        out.overLimit = overLimit_;
        out.hitCount = listed_;
        out.listed = input_.limit ? 0 : listed_;
        out.gridRows = listed_ + 1 < 2 ? 2 : listed_ + 1;
    }

private:
    const SearchInput &input_;
    int listed_ = 0;
    bool overLimit_ = false;
};

// The tail of the postal-code search: what the address box holds after the first record's district
// (its city when the district is empty).
QString postNoTail(const QString &box, const ResultValues &r)
{
    const QString k = r.bantiName.isEmpty() ? r.cityName : r.bantiName;
    const qsizetype p = box.indexOf(k);
    return p < 0 ? QString() : box.mid(p + k.size());
}

void FillGridFromPostNo(PostZipTable &table, const QString &text, const SearchInput &input,
                        SearchOutcome &out)
{
    takeResult(out.result, rowOf(table));
    out.result.modAddress = postNoTail(input.addressBoxText, out.result);
    RowCounter counter(input);
    while (table.hasRecord()) {
        // Codes that begin with the typed digits; the index order puts them in one run.
        if (!table.text(QStringLiteral("PostNo")).startsWith(text))
            break;
        if (!counter.take(rowOf(table)))
            break;
        table.moveNext();
    }
    counter.finish(out);
}

void FillGridFromAddress(PostZipTable &table, const QString &keyField, const QString &search,
                         bool tailFlag, const SearchInput &input, SearchOutcome &out)
{
    takeResult(out.result, rowOf(table));
    const QString t = platform::hiraganaForm(platform::wideForm(search));
    qsizetype tailFrom = 0;
    if (keyField == kKeyAddress)
        tailFrom = (out.result.kenName + out.result.cityName).size();
    else if (keyField == kKeyCityBanti)
        tailFrom = out.result.cityName.size();

    RowCounter counter(input);
    int misses = 0;
    while (table.hasRecord()) {
        const PostRow row = rowOf(table);
        if (tailFlag && t.indexOf(platform::hiraganaForm(row.bantiName), tailFrom) < 0)
            break;
        const bool excluded = input.notCompany && !row.companyName.isEmpty();
        if (excluded)
            misses = 0;
        const QString v = platform::hiraganaForm(table.text(keyField));
        if (excluded || v.left(t.size()) != t) {
            if (++misses > kMissLimit)
                break;
            table.moveNext();
            continue;
        }
        misses = 0;
        if (!counter.take(row))
            break;
        table.moveNext();
    }
    counter.finish(out);
}

// Chooses the index for the search text: the prefecture index when the text begins with a
// prefecture, the city index when it begins with a city, else the district index. Returns the
// key field.
QString chooseIndex(PostZipTable &table, const QString &s)
{
    for (QChar x : kPrefectureSuffixes) {
        const qsizetype p = s.indexOf(x, 1);
        if (p < 0)
            continue;
        table.setIndex(QStringLiteral("idxAddress"));
        const QString probe = s.left(p + 1);
        if (table.seek(probe) &&
            platform::hiraganaForm(table.text(QStringLiteral("KenName"))) == probe)
            return kKeyAddress;
    }
    for (QChar x : kCitySuffixes) {
        const qsizetype p = s.indexOf(x, 1);
        if (p < 0)
            continue;
        table.setIndex(QStringLiteral("idxCityBanti"));
        const QString probe = s.left(p + 1);
        if (!table.seek(probe))
            continue;
        const QString city = platform::hiraganaForm(table.text(QStringLiteral("CityName")));
        const short n = table.cityLeng();
        if (city.contains(probe) && (n == 0 || s.left(n) == city.left(n)))
            return kKeyCityBanti;
    }
    table.setIndex(QStringLiteral("idxBanti"));
    return kKeyBanti;
}

// Positions the table at the first record of the walk. With business rows excluded, the search
// text loses characters from its end (into the tail) until it lands on an address row. False
// when nothing is found.
bool seekStart(PostZipTable &table, NumeralMatch &m, bool notCompany)
{
    if (!notCompany)
        return table.seek(m.search);
    for (;;) {
        if (m.search.isEmpty() || !table.seek(m.search))
            return false;
        if (table.optionalText(QStringLiteral("ComPanyName")).isEmpty())
            return true;
        m.tail.prepend(m.search.back());
        m.search.chop(1);
    }
}

SearchOutcome addressSearch(const DicDatabase &database, std::unique_ptr<PostZipTable> &table,
                            const SearchInput &input)
{
    SearchOutcome out;
    NumeralMatch m{input.text, addressSearchText(input.text), {}};
    table.reset();
    table = std::make_unique<PostZipTable>(database);
    const QString key = chooseIndex(*table, m.search);

    auto endEarly = [&] {
        out.result.modAddress = m.tail;
        out.text = m.typed;
        return out;
    };
    if (!seekStart(*table, m, input.notCompany))
        return endEarly();

    const QString v = platform::hiraganaForm(table->text(key));
    if (!v.contains(m.search)) {
        if (m.search.contains(v))
            AlignTypedNumerals(m, v);
        else
            NarrowAddressByNumerals(m, v, key, *table);
    }
    const bool tailFlag = !m.tail.isEmpty();
    if (key == kKeyAddress && tailFlag) {
        if (!table->seek(m.search))
            return endEarly();
        const QString place = platform::hiraganaForm(table->text(QStringLiteral("KenName")) +
                                                     table->text(QStringLiteral("CityName")));
        if (!platform::hiraganaForm(m.typed).contains(place))
            return endEarly();
    }
    FillGridFromAddress(*table, key, m.search, tailFlag, input, out);
    out.result.modAddress = m.tail;
    out.text = m.typed;
    return out;
}

SearchOutcome postNoSearch(const DicDatabase &database, std::unique_ptr<PostZipTable> &table,
                           const SearchInput &input)
{
    SearchOutcome out;
    out.text = StripPostNoHyphen(input.text);
    table.reset();
    table = std::make_unique<PostZipTable>(database);
    table->setIndex(QStringLiteral("idxPostNo"));
    table->moveFirst();
    if (table->seek(out.text))
        FillGridFromPostNo(*table, out.text, input, out);
    table.reset();
    return out;
}

SearchOutcome querySearch(const DicDatabase &database, const SearchInput &input)
{
    SearchOutcome out;
    out.text = input.text;
    const bool company = input.mode == SearchMode::Company;
    const QueryResult q =
        company ? containsQuery(database, {QStringLiteral("CompanyName")}, input.text,
                                QStringLiteral("CompanyName"), kRowLimit)
                : containsQuery(database, {QStringLiteral("Address"), QStringLiteral("BantiName2")},
                                input.text, QStringLiteral("BantiName"), kRowLimit);
    if (q.count < 1)
        return out;
    const QueryRow &first = q.rows.first();
    out.result.postNo = formatPostNo(first.postNo);
    out.result.kenName = first.kenName;
    out.result.cityName = first.cityName;
    out.result.bantiName = first.bantiName;
    out.result.companyName = first.companyName;
    // The count of a pattern search is the grid's row count: the records found plus the heading.
    out.hitCount = qMin(q.count + 1, kRowLimit + 1);
    out.overLimit = q.count > kRowLimit;
    out.filled = true;
    out.gridRows = out.hitCount;
    for (const QueryRow &r : q.rows) {
        ++out.listed;
        if (input.sink)
            input.sink(out.listed,
                       {r.postNo, r.kenName, r.cityName, r.bantiName, r.bantiName2, r.companyName});
    }
    return out;
}

} // namespace

QString formatPostNo(const QString &postNo)
{
    return postNo.left(3) + u'-' + postNo.mid(3);
}

QString StripPostNoHyphen(const QString &text)
{
    QString out = text;
    const qsizetype p = out.indexOf(u'-');
    if (p >= 0)
        out.remove(p, 1);
    return out;
}

QString addressSearchText(const QString &text)
{
    return platform::hiraganaForm(
        trimBlanks(platform::wideForm(trimBlanks(platform::narrowForm(text)))));
}

SearchOutcome runSearch(const DicDatabase &database, std::unique_ptr<PostZipTable> &table,
                        const SearchInput &input)
{
    SearchOutcome out;
    switch (input.mode) {
    case SearchMode::Address:
        out = addressSearch(database, table, input);
        break;
    case SearchMode::Contains:
    case SearchMode::Company:
        out = querySearch(database, input);
        break;
    default:
        out = postNoSearch(database, table, input);
        break;
    }
    if (out.filled && out.hitCount == 0)
        out.result.clear();
    return out;
}

} // namespace adrola
