#pragma once
// The club master as the editor's grid shows it: one row per club (columns "クラブ名" and "ID")
// and a new-record row at the end. An edited name is stored at once; a name typed into the
// new-record row adds a club, whose ID the database gives.
#include "common/ClubMaster.h"

#include <QAbstractTableModel>
#include <memory>

namespace memora {

class ClubTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ClubTableModel(QObject *parent = nullptr);

    // Opens the club master; false with the reason in error().
    bool open(const QString &path);
    const QString &error() const { return error_; }
    // True once open() has succeeded.
    bool isOpen() const { return master_ != nullptr; }
    // Reads the clubs again, in stored order or sorted by name; false when they cannot be read.
    bool reload(bool byName);
    // Deletes the club of a row; false (error() says why) on the new-record row or a failure.
    bool deleteRow(int row);
    // The number of clubs (the new-record row not counted).
    int clubCount() const { return int(rows_.size()); }
    bool isNewRecordRow(int row) const { return row == clubCount(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    // A store failed; the text says why.
    void storeFailed(const QString &reason);

private:
    std::unique_ptr<common::ClubMaster> master_;
    QList<common::ClubMaster::Row> rows_;
    QString error_;
};

} // namespace memora
