#pragma once
// The start window: refuses a second running copy, then loads and shows the main window.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

class QLockFile;

namespace scoring {

class fomTrComMain;

class fomSplash : public QWidget
{
    Q_OBJECT
public:
    explicit fomSplash(QWidget *parent = nullptr);
    ~fomSplash() override;

    // Runs the start-up with the program's arguments. Returns the main window, shown, or nullptr
    // when this copy must end (a second copy refused, or a start-up error).
    static fomTrComMain *Form_Load(const QStringList &arguments);

    // Name of the lock that marks a running copy, in the runtime folder.
    static QString lockPath();

protected:
    void keyPressEvent(QKeyEvent *event) override; // Form_KeyPress: any key closes
    void paintEvent(QPaintEvent *event) override;
};

} // namespace scoring
