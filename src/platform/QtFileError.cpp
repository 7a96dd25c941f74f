/*
 * Turns a failed Qt file operation into Japanese text for the operator, working back from the
 * error text Qt left behind. That text is looked up in a table of system error wordings. A hit
 * gives the number whose reason safesave words, so the same failure reads alike whichever way it
 * was reported. Without a hit the kind of failure chooses the sentence.
 */
#include "platform/QtFileError.h"

#include "platform/safesave.h"

#include <QCoreApplication>
#include <QHash>
#include <cerrno>

namespace platform {

QString systemErrorReason(int errorNumber)
{
    return QString::fromStdString(safesave::reasonText(errorNumber));
}

int systemErrorOfText(const QString &qtText)
{
    // Built once: Qt's text of every error number the C library knows, the lowest number first
    // where two share a text.
    static const QHash<QString, int> numbers = [] {
        // The table keeps the wording in force at the first call, so a translation of Qt's texts
        // has to be installed before then for later texts to match.
        QHash<QString, int> h;
        for (int e = 1; e < 256; ++e) {
            const QString text = qt_error_string(e);
            if (!text.isEmpty() && !h.contains(text))
                h.insert(text, e);
        }
        return h;
    }();
    if (qtText.isEmpty())
        return 0;
    if (const auto it = numbers.constFind(qtText); it != numbers.constEnd())
        return it.value();
    // Qt's own wording, with no error number behind it in the table. It is looked up through the
    // same translation Qt uses, so it matches in Japanese as well as in English.
    if (qtText == QCoreApplication::translate("QIODevice", "file to open is a directory"))
        return EISDIR;
    return 0;
}

QString fileErrorReason(const QFileDevice &file)
{
    return fileErrorReason(file.error(), file.errorString());
}

QString fileErrorReason(QFileDevice::FileError error, const QString &qtText)
{
    // 0 is no system error, so it can stand for "not recognised" and lets the switch below decide.
    if (const int e = systemErrorOfText(qtText))
        return systemErrorReason(e);
    QString what;
    switch (error) {
    case QFileDevice::ReadError:
        what = QStringLiteral("ファイルを読み込めませんでした");
        break;
    case QFileDevice::WriteError:
        what = QStringLiteral("ファイルに書き込めませんでした");
        break;
    case QFileDevice::FatalError:
        what = QStringLiteral("ファイルの操作を続けられなくなりました");
        break;
    case QFileDevice::ResourceError:
        what = QStringLiteral("システムの資源が足りません");
        break;
    case QFileDevice::OpenError:
        what = QStringLiteral("ファイルを開けませんでした");
        break;
    case QFileDevice::AbortError:
        what = QStringLiteral("ファイルの操作が中止されました");
        break;
    case QFileDevice::TimeOutError:
        what = QStringLiteral("ファイルの操作が時間切れになりました");
        break;
    case QFileDevice::RemoveError:
        what = QStringLiteral("ファイルを削除できませんでした");
        break;
    case QFileDevice::RenameError:
        what = QStringLiteral("ファイルの名前を変えられませんでした");
        break;
    case QFileDevice::PositionError:
        what = QStringLiteral("ファイルの読み書きの位置を移せませんでした");
        break;
    case QFileDevice::ResizeError:
        what = QStringLiteral("ファイルの大きさを変えられませんでした");
        break;
    case QFileDevice::PermissionsError:
        what = QStringLiteral("ファイルの属性を変えられませんでした");
        break;
    case QFileDevice::CopyError:
        what = QStringLiteral("ファイルをコピーできませんでした");
        break;
    default:
        // Also reached by UnspecifiedError, the value passed when only a text is known. An
        // unrecognised text with OpenError (5) would instead end in "(エラー種別 5)".
        what = QStringLiteral("ファイルの操作でエラーが起きました");
        break;
    }
    // The kind's number lets the failure be looked up.
    return QStringLiteral("%1 (エラー種別 %2)").arg(what).arg(int(error));
}

} // namespace platform
