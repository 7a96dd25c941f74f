#pragma once
// The start window of the entry program: it refuses a second copy unless the command line is
// "ReBoot" (the program restarts itself that way), then loads and shows the main window.
#include "common/widgets/SplashWindow.h"

#include <QStringList>
#include <functional>

namespace entry {

// The keyword of a restart that may run beside the copy that is ending.
inline const QString kReBoot = QStringLiteral("ReBoot");

// The command line as one text: the arguments (without the program) joined by single blanks.
QString commandLineText(const QStringList &arguments);
// True when the command line lets a copy start while another one runs: exactly "ReBoot".
bool allowsSecondCopy(const QString &commandLine);
// The refusal shown to a second copy.
QString secondCopyText();

class fomVekSplash : public common::SplashWindow
{
    Q_OBJECT
public:
    explicit fomVekSplash(QWidget *parent = nullptr);

    // Program start: the second-copy test, the splash, then the main window, which loadMain
    // builds and starts (nullptr when its start-up stopped). Returns the shown main window, or
    // nullptr when the program is to end.
    static QWidget *Form_Load(const QStringList &arguments,
                              const std::function<QWidget *()> &loadMain);
    // Where the running copy holds its lock.
    static QString lockPath();
};

} // namespace entry
