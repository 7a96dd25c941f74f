#pragma once
// The club master: the table "ｸﾗﾌﾞﾏｽﾀｰ" (ID given by the database, ClabName) in the SQLite file
// MST/Clbmst.mdb of the program folder, shared by the entry card and the club master program.
// Names reach SQL only as bound parameters; "*", "?", "%", "_" and quotes in a name are plain
// characters. A file whose owner may not write it is never changed, whoever runs the program.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace common {

class ClubMaster
{
public:
    // The table and the file below the program folder.
    static QString tableName();
    static QString pathIn(const QString &programFolder);

    // How a name is matched: every club, the clubs whose name begins with the text, or the club of
    // exactly that name (letter case aside, as the database compares).
    enum class Match { All, Prefix, Exact };

    struct Row
    {
        qint64 id = 0;
        QString name;
    };

    explicit ClubMaster(QString path);
    ~ClubMaster();
    ClubMaster(const ClubMaster &) = delete;
    ClubMaster &operator=(const ClubMaster &) = delete;

    // Opens the file. With createMissing a missing file (and its folder and table) is made empty,
    // as the entry card does; without it nothing is made or changed: a missing or empty file, a
    // folder, or a database without the table is an error. False when it cannot be opened;
    // error() says why.
    bool open(bool createMissing);
    bool isOpen() const { return !connection_.isEmpty(); }
    const QString &path() const { return path_; }
    const QString &error() const { return error_; }

    // Club names matching text, sorted by name; nothing when the query fails.
    std::optional<QStringList> names(Match match, const QString &text = QString());
    // Adds a club by its name; the database gives its ID. False when the insert fails. The
    // writers below refuse a name code page 932 cannot hold (error() names the character).
    bool add(const QString &name);

    // Rows for the master program: in stored order or sorted by name.
    std::optional<QList<Row>> rows(bool byName);
    // The database's ID of a new club named name; nothing when the insert fails.
    std::optional<qint64> insert(const QString &name);
    bool rename(qint64 id, const QString &name);
    bool remove(qint64 id);

private:
    void close();
    bool fail(const QString &what);
    // False, with error() naming the character, for a name code page 932 cannot hold.
    bool writable(const QString &name);
    // False, with error() saying so, for a file its owner may not write: refused whoever runs the
    // program, as the database refuses it to every other user.
    bool mayChange();
    QString path_;
    QString connection_;
    QString error_;
    // Opened only to read (its owner could not write it then).
    bool readOnly_ = false;
};

} // namespace common
