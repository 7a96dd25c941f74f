#pragma once
// "パンチカード画像サイズ(KB)範囲": the scanned images forwarded by the dispatcher while this
// window is open are measured, shown, counted and deleted, and the size range the dispatcher
// accepts is proposed and stored as [Scanner] FileSizeMin / FileSizeMax of Pk98setUp.ini.
#include "cardchain/sizora/CardSizeRules.h"

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sizora {

class fomCardSize : public QDialog
{
    Q_OBJECT
public:
    explicit fomCardSize(QWidget *parent = nullptr);
    ~fomCardSize() override;

    // Handles one image path: a regular image file is shown, measured, counted and deleted;
    // anything else (a folder, a link, another kind of file, a missing file) is left alone.
    // Returns whether the image was measured.
    bool FileSize(const QString &PictureNM);
    // Shows the stored limits in the boxes and restarts the count.
    void ShowCurrentSettings();

    // The stored limits' file.
    QString settingsFile() const;

    QLabel *imgCard = nullptr;
    QFrame *Frame1 = nullptr;
    QLabel *lblIniWriteSize = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *lblGetSize = nullptr;
    QLabel *lblMsg2 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLineEdit *txtMinSize = nullptr;
    QLineEdit *txtMaxSize = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QPushButton *cmdEnd[3] = {};
    QLabel *lblMsg = nullptr;
    QFrame *Shape1 = nullptr;
    QFrame *Shape2 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildFrame();
    void buildLimitBoxes();
    void buildButtons();
    void buildInstructions();
    void hookCopyData();
    void unhookCopyData();
    void showPicture(const QString &path);
    // Sizes the window and the picture shown for the room the screen gives.
    void fitPicture();
    void setOuterSize(int widthTwips, int heightTwips);
    // The outer window size in twips that the work area of the window's screen takes.
    WindowRoom roomOnScreen();
    void cmdEnd_Click(int index);
    void storeLimits();
    // Puts a value of the window's own in a limit box, whole at any length.
    void putValue(QLineEdit *box, const QString &text);
    void showStoredLimits(const QString &text);

    Tally tally_;
    bool hooked_ = false;
};

// Whether a path names an image the window may measure and delete: a regular file (not a link)
// with a picture extension.
bool isMeasurableImage(const QString &path);

} // namespace sizora
