#pragma once
// The start window shown while the main window loads, and the lock that keeps a second copy of
// the program from running.
#include "common/widgets/SplashWindow.h"

#include <QString>

namespace scoring {

class fomSplash : public common::SplashWindow
{
    Q_OBJECT
public:
    explicit fomSplash(QWidget *parent = nullptr);

    // Takes the lock of the running copy. Without it this copy may start only when the command
    // line begins with "ReLood"; otherwise the operator is told and false returned.
    static bool claimRunningCopy(const QString &commandLine);

    // Name of the lock that marks a running copy, in the runtime folder.
    static QString lockPath();
};

} // namespace scoring
