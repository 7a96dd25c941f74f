#pragma once
// Lists of riders of the working copy: one line per rider, its text the rider's name and its item
// data the record number, in ascending record order. The main window's data list and the search
// list show such a model.
#include <QAbstractListModel>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <functional>
#include <vector>

namespace entry {

class RecordList : public QAbstractListModel
{
    Q_OBJECT
public:
    // Item data (the record number) of a line, under Qt::UserRole.
    static constexpr int RecordNoRole = Qt::UserRole;

    explicit RecordList(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    int count() const { return int(lines_.size()); }
    QString text(int row) const { return lines_.at(row).text; }
    using QAbstractListModel::itemData;
    std::int16_t itemData(int row) const { return lines_.at(row).recordNo; }

    void append(const QString &text, std::int16_t recordNo);
    // Appends many lines at once: texts[i] with item data recordNos[i].
    void append(const QStringList &texts, const std::vector<std::int16_t> &recordNos);
    void insert(int row, const QString &text, std::int16_t recordNo);
    void setText(int row, const QString &text);
    void removeAt(int row);
    void clear();

private:
    struct Line
    {
        QString text;
        std::int16_t recordNo = 0;
    };
    QVector<Line> lines_;
};

// Index of the line whose item data equals Mdat in a list whose item data ascend, halving the range
// at each step; -1 when there is none or the list is empty.
int PosiSyon(int count, const std::function<std::int32_t(int)> &itemData, std::int16_t Mdat);
int PosiSyon(const RecordList &list, std::int16_t Mdat);

} // namespace entry
