#pragma once
// The named values a host keeps with its window description for one control instance. Names
// are compared without regard to case; a value equal to its default may be left out.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace platform {

class PropertyBag
{
public:
    // Stores value under name unless it equals def (then any stored value is removed).
    void write(const QString &name, const QVariant &value, const QVariant &def)
    {
        if (value == def) {
            remove(name);
            return;
        }
        set(name, value);
    }
    // The stored value, or def when none is stored.
    QVariant read(const QString &name, const QVariant &def = QVariant()) const
    {
        int i = indexOf(name);
        return i < 0 ? def : entries_[i].second;
    }
    bool contains(const QString &name) const { return indexOf(name) >= 0; }
    void set(const QString &name, const QVariant &value)
    {
        int i = indexOf(name);
        if (i < 0)
            entries_.append({name, value});
        else
            entries_[i].second = value;
    }
    void remove(const QString &name)
    {
        int i = indexOf(name);
        if (i >= 0)
            entries_.removeAt(i);
    }
    // Names in the order they were first stored.
    QStringList names() const
    {
        QStringList n;
        for (const auto &e : entries_)
            n << e.first;
        return n;
    }
    int size() const { return int(entries_.size()); }

private:
    int indexOf(const QString &name) const
    {
        for (int i = 0; i < entries_.size(); ++i)
            if (entries_[i].first.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    QList<QPair<QString, QVariant>> entries_;
};

} // namespace platform
