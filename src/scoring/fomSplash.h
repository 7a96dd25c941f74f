#pragma once
// The start window shown while the main window loads, and the lock that keeps a second copy of
// the program from running.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

class QLockFile;

namespace scoring {

class fomSplash : public QWidget
{
    Q_OBJECT
public:
    explicit fomSplash(QWidget *parent = nullptr);
    ~fomSplash() override;

    // Takes the lock of the running copy. Without it this copy may start only when the command
    // line begins with "ReLood"; otherwise the operator is told and false returned.
    static bool claimRunningCopy(const QString &commandLine);

    // Name of the lock that marks a running copy, in the runtime folder.
    static QString lockPath();

protected:
    void keyPressEvent(QKeyEvent *event) override; // Form_KeyPress: any key closes
    void paintEvent(QPaintEvent *event) override;
};

} // namespace scoring
