#pragma once
// A value of the entry program's settings file written by a command of its windows: a write that
// fails is told to the operator with the file and the reason.
#include <QString>

class QWidget;

namespace entry {

// Writes Value under Key of [OtherSet] in Pk98setUp.ini; false (after the message
// "<file> に書き込めません。" with the reason, over parent) when the file cannot be written, which
// then keeps its old contents.
bool putOtherSetting(const QString &Key, const QString &Value, QWidget *parent);

} // namespace entry
