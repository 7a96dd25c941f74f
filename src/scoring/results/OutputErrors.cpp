/*
 * Tells the operator, in an information box with an OK button, that no ranking data is registered.
 */
#include "scoring/results/OutputErrors.h"

#include "platform/MsgBox.h"

namespace scoring::results {

void showNothingRegistered(QWidget *parent)
{
    platform::msgBox(QStringLiteral("順位データが未登録です。"), platform::MsgButtons::Ok,
                     platform::MsgIcon::Information, QStringLiteral("PK98 リザルト"), 1, parent);
}

} // namespace scoring::results
