/*
 * Keeps lines of text, each with a record number, as a flat list model and searches such a list by
 * number. Changes to lines_ are wrapped in the matching begin and end calls or followed by
 * dataChanged, so that attached views stay in step. PosiSyon needs the numbers in ascending order,
 * which insert() and append() do not check.
 */
#include "RecordList.h"

namespace entry {

RecordList::RecordList(QObject *parent) : QAbstractListModel(parent) {}

int RecordList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(lines_.size());
}

QVariant RecordList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= lines_.size())
        return {};
    const Line &l = lines_.at(index.row());
    if (role == Qt::DisplayRole)
        return l.text;
    if (role == RecordNoRole)
        return int(l.recordNo);
    return {};
}

void RecordList::append(const QString &text, std::int16_t recordNo)
{
    insert(count(), text, recordNo);
}

void RecordList::append(const QStringList &texts, const std::vector<std::int16_t> &recordNos)
{
    const int n = int(qMin(texts.size(), qsizetype(recordNos.size())));
    if (n == 0)
        return;
    // The last row is inclusive: 5 lines plus 3 new ones announce rows 5 to 7. With n at 0 the
    // range would run backwards, hence the return above.
    beginInsertRows(QModelIndex(), count(), count() + n - 1);
    lines_.reserve(lines_.size() + n);
    for (int i = 0; i < n; ++i)
        lines_.append(Line{texts.at(i), recordNos[std::size_t(i)]});
    endInsertRows();
}

void RecordList::insert(int row, const QString &text, std::int16_t recordNo)
{
    row = qBound(0, row, count());
    beginInsertRows(QModelIndex(), row, row);
    lines_.insert(row, Line{text, recordNo});
    endInsertRows();
}

void RecordList::setText(int row, const QString &text)
{
    if (row < 0 || row >= count())
        return;
    lines_[row].text = text;
    const QModelIndex i = index(row);
    emit dataChanged(i, i, {Qt::DisplayRole});
}

void RecordList::removeAt(int row)
{
    if (row < 0 || row >= count())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    lines_.removeAt(row);
    endRemoveRows();
}

void RecordList::clear()
{
    if (lines_.isEmpty())
        return;
    beginResetModel();
    lines_.clear();
    endResetModel();
}

// With rows 2, 5, 9 and Mdat 6, row 1 holds 5, so lo and mid become 2; 9 is too high, hi meets lo
// and the result is -1. Among equal values the first one hit is returned, not necessarily the
// lowest row.
int PosiSyon(int count, const std::function<std::int32_t(int)> &itemData, std::int16_t Mdat)
{
    if (count <= 0)
        return -1;
    int lo = 0;
    int hi = count - 1;
    for (;;) {
        int mid = (lo + hi) / 2;
        if (itemData(mid) < Mdat) {
            lo = mid + 1;
            mid = lo;
        }
        // True only for a single row whose value is below Mdat: lo is 1 and hi 0, and returning
        // here keeps itemData from being asked for row 1.
        if (hi < lo)
            return -1;
        const std::int32_t v = itemData(mid);
        if (v > Mdat)
            hi = mid;
        if (v == Mdat)
            return mid;
        if (lo == hi)
            return -1;
    }
}

int PosiSyon(const RecordList &list, std::int16_t Mdat)
{
    return PosiSyon(
        list.count(), [&list](int row) { return std::int32_t(list.itemData(row)); }, Mdat);
}

} // namespace entry
