/*
 * Keeps a copy of the club list in rows_ and puts it before the grid. Inserts, renames and
 * deletions go to master_ first and reach rows_ only after they succeed, so a refused store leaves
 * the grid showing what is stored. Until open() has succeeded there is no master_, and the grid
 * has only the new-record row, which cannot be edited.
 */
#include "ClubTableModel.h"

namespace memora {

ClubTableModel::ClubTableModel(QObject *parent) : QAbstractTableModel(parent) {}

bool ClubTableModel::open(const QString &path)
{
    master_ = std::make_unique<common::ClubMaster>(path);
    if (master_->open(false))
        return reload(false);
    // The reason is taken before reset() destroys the object that gives it.
    error_ = master_->error();
    master_.reset();
    return false;
}

bool ClubTableModel::reload(bool byName)
{
    if (!master_)
        return false;
    const auto rows = master_->rows(byName);
    if (!rows) {
        error_ = master_->error();
        return false;
    }
    beginResetModel();
    rows_ = *rows;
    endResetModel();
    return true;
}

bool ClubTableModel::deleteRow(int row)
{
    if (!master_ || row < 0 || row >= clubCount()) {
        error_ = QStringLiteral("カレント レコードがありません。");
        return false;
    }
    if (!master_->remove(rows_[row].id)) {
        error_ = master_->error();
        return false;
    }
    beginRemoveRows({}, row, row);
    rows_.removeAt(row);
    endRemoveRows();
    return true;
}

int ClubTableModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so a valid parent gives 0. With no clubs there is still
    // one row.
    return parent.isValid() ? 0 : clubCount() + 1;
}

int ClubTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant ClubTableModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::TextAlignmentRole && index.column() == 1)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    // The new-record row must be turned away here, because its number is one past the end of
    // rows_.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole) ||
        isNewRecordRow(index.row()))
        return {};
    const common::ClubMaster::Row &r = rows_[index.row()];
    return index.column() == 0 ? QVariant(r.name) : QVariant(r.id);
}

bool ClubTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!master_ || role != Qt::EditRole || index.column() != 0)
        return false;
    const QString name = value.toString();
    if (isNewRecordRow(index.row())) {
        if (name.isEmpty())
            return false;
        const auto id = master_->insert(name);
        if (!id) {
            emit storeFailed(master_->error());
            return false;
        }
        // With 3 clubs (rows 0 to 2) the new one becomes row 3, and the new-record row moves to 4.
        beginInsertRows({}, clubCount(), clubCount());
        rows_.append({*id, name});
        endInsertRows();
        return true;
    }
    common::ClubMaster::Row &r = rows_[index.row()];
    // An unchanged name counts as stored, without a database write or a dataChanged signal.
    if (r.name == name)
        return true;
    if (!master_->rename(r.id, name)) {
        emit storeFailed(master_->error());
        return false;
    }
    r.name = name;
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags ClubTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0 && master_)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant ClubTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section == 0 ? QStringLiteral("クラブ名") : QStringLiteral("ID");
    return isNewRecordRow(section) ? QStringLiteral("*") : QString();
}

} // namespace memora
