#include "EventFileError.h"

#include "platform/MsgBox.h"

namespace scoring {

void showEventFileError(QWidget *parent, EventFileAccess access, const QString &path,
                        const QString &error, const QString &advice)
{
    QString text = access == EventFileAccess::Read
                       ? QStringLiteral("大会ファイルを読み込めません。")
                       : QStringLiteral("大会ファイルに書き込めません。");
    text += QStringLiteral("\r\n") + path + QStringLiteral("\r\n") + error;
    if (!advice.isEmpty())
        text += QStringLiteral("\r\n") + advice;
    platform::msgBox(text, platform::MsgButtons::Ok, platform::MsgIcon::Critical,
                     QStringLiteral("PK98 エラー"), 1, parent);
}

} // namespace scoring
