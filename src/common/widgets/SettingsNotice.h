#pragma once
// What a program writes into its settings file at start (stored sizes, published window handles,
// defaults) that the file could not keep: the operator is told once per run, naming the file.
#include "common/mdlTryal.h"

#include <QString>

class QWidget;

namespace common {

// The notice: a read-only file "設定ファイル <file> は読取り専用のため、設定は保存されません。",
// any other failure "設定ファイル <file> に書き込めないため、設定は保存されません。" and the
// reason; then, when given, the program's own line (what else follows from it).
QString settingsNotKeptText(const mdlTryal::SettingsWriteFailure &failure,
                            const QString &consequence = QString());

// Shows the notice in an OK box with the exclamation icon and the program's default title.
void tellSettingsNotKept(const mdlTryal::SettingsWriteFailure &failure,
                         const QString &consequence = QString(), QWidget *parent = nullptr);

} // namespace common
