#pragma once
// Why a database operation failed, as the operator is told it (Japanese), from a Qt SQL error of
// the SQLite driver.
#include <QSqlError>
#include <QString>

namespace platform {

// The text of an SQLite result code (its primary code: an extended code reads as its primary
// one); a code without its own text is named by its number.
QString sqliteCodeReason(int code);

// Why the operation failed: the text of the error's SQLite code; an error the driver gave no
// code (no database driver, a statement it could not prepare) reads by its type, with its number.
QString sqlErrorReason(const QSqlError &error);

} // namespace platform
