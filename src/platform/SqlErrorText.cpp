/*
 * Words a database error for the operator in two stages. The driver's native code is tried first,
 * since it names the cause most closely; only an error without a usable code falls back to the
 * broad type Qt gave it. Either way some text comes back, with a number wherever the sentence is a
 * general one.
 */
#include "platform/SqlErrorText.h"

namespace platform {

QString sqliteCodeReason(int code)
{
    // The low byte of an extended code is its primary code: 2067 is 8 * 256 + 19 and so reads as
    // 19, a constraint.
    switch (code & 0xff) {
    case 1: // SQLITE_ERROR
        return QStringLiteral("データベースの表または項目が見つからないか、命令が誤っています");
    case 3:  // SQLITE_PERM
    case 23: // SQLITE_AUTH
        return QStringLiteral("データベースへのアクセスが拒否されました");
    case 4: // SQLITE_ABORT
    case 9: // SQLITE_INTERRUPT
        return QStringLiteral("データベースの操作が中止されました");
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return QStringLiteral("データベースは他で使用中です");
    case 7: // SQLITE_NOMEM
        return QStringLiteral("メモリが不足しています");
    case 8: // SQLITE_READONLY
        return QStringLiteral("データベースは書込みが出来ません");
    case 10: // SQLITE_IOERR
        return QStringLiteral("データベースの読み書きでエラーが起きました");
    case 11: // SQLITE_CORRUPT
        return QStringLiteral("データベースが壊れています");
    case 13: // SQLITE_FULL
        return QStringLiteral("ディスクの空き領域が不足しています");
    case 14: // SQLITE_CANTOPEN
        return QStringLiteral("データベースのファイルを開けません");
    case 18: // SQLITE_TOOBIG
        return QStringLiteral("データが大きすぎます");
    case 19: // SQLITE_CONSTRAINT
        return QStringLiteral("同じキーの行があるか、項目の制約に合いません");
    case 20: // SQLITE_MISMATCH
        return QStringLiteral("項目の型が合いません");
    case 26: // SQLITE_NOTADB
        return QStringLiteral("データベースのファイルではありません");
    default:
        // The whole code is shown, not the masked one, so the extended part can still be looked
        // up.
        return QStringLiteral("データベースのエラーです (エラー番号 %1)").arg(code);
    }
}

QString sqlErrorReason(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    // An empty or non-numeric code leaves ok false. 0 is SQLite's success code and explains no
    // failure, so it goes on to the type as well.
    if (ok && code != 0)
        return sqliteCodeReason(code);
    switch (error.type()) {
    case QSqlError::ConnectionError:
        return QStringLiteral("データベースに接続できません (エラー種別 %1)")
            .arg(int(error.type()));
    case QSqlError::StatementError:
        return QStringLiteral("データベースの命令を実行できません (エラー種別 %1)")
            .arg(int(error.type()));
    case QSqlError::TransactionError:
        return QStringLiteral("データベースの更新をまとめられません (エラー種別 %1)")
            .arg(int(error.type()));
    default:
        // Takes UnknownError, and NoError should a caller pass an error that holds none.
        return QStringLiteral("データベースのエラーです (エラー種別 %1)").arg(int(error.type()));
    }
}

} // namespace platform
