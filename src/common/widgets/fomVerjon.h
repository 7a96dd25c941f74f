#pragma once
// The version window "ﾊﾞｰｼﾞｮﾝ情報": the program's version line, three notice lines and a line
// about the program's owner, with an "OK" button that closes it. The scoring program shows it as
// it is; the entry program compiles the same window in under a title of its own.
#include <QDialog>
#include <QString>

class QPainter;
class QPushButton;

namespace common {

// The version of this release of the scoring program.
inline constexpr int kVersionMajor = 4;
inline constexpr int kVersionMinor = 3;
inline constexpr int kVersionRevision = 19;

// "Pk98 トライアル競技 Ver 4.03.0019 / for Windows" for version 4.3.19: the minor number as two
// digits and the revision as four, with leading zeros.
QString versionLine(int major, int minor, int revision);

class fomVerjon : public QDialog
{
    Q_OBJECT
public:
    explicit fomVerjon(QWidget *parent = nullptr,
                       const QString &title = QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));

    QPushButton *cmdOK = nullptr;
    // The lines the window prints, top to bottom.
    QStringList lines() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void cmdOK_Click();
    void drawFitted(QPainter &p, int x, int baseline, const QString &line) const;
};

} // namespace common
