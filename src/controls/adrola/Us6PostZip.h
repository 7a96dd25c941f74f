#pragma once
// The postal lookup control: a postal-code box, an address box, four search buttons and a
// five-column result grid over the postal dictionary. The host writes the folder, the postal code
// and the address, calls Search, and reads the count and the parts of the row taken (the first
// row after a search, or the row the operator picks).
//
// Properties, methods and events carry the names the hosts bind to. Events hand their arguments
// by pointer so a handler can change them (a host that sets KeyCode to 0 cancels the key).
#include "PostDic.h"
#include "PostSearch.h"
#include "platform/Grid.h"
#include "platform/PropertyBag.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <stdexcept>

namespace adrola {

using platform::PropertyBag;

class Us6PostZip;

// An error a member passes to its caller (number and description).
class AdrolaError : public std::runtime_error
{
public:
    AdrolaError(qint32 number, const QString &description)
        : std::runtime_error(description.toStdString()), number_(number)
    {
    }
    qint32 number() const { return number_; }

private:
    qint32 number_;
};

// The address box: its composition is captured while it has the focus.
class AddressBox : public QLineEdit
{
    Q_OBJECT
public:
    AddressBox(Us6PostZip *owner, QWidget *parent);
    // The composition the input method shows in the box now.
    QString composition() const { return composition_; }

protected:
    void inputMethodEvent(QInputMethodEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    Us6PostZip *owner_;
    QString composition_;
};

// The postal-code box with the mask "###-####".
class PostNoBox : public QLineEdit
{
    Q_OBJECT
public:
    PostNoBox(Us6PostZip *owner, QWidget *parent);
    // The text with its prompt characters, as the box shows it.
    QString maskedText() const;
    // The digits without the literal and prompt characters.
    QString clipText() const;
    // Sets the mask afresh and puts text into the box through it.
    void putText(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    Us6PostZip *owner_;
};

// The result grid, relaying its key and mouse events to the control.
class PostGridView : public platform::GridView
{
    Q_OBJECT
public:
    PostGridView(Us6PostZip *owner, platform::Grid *grid, QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    Us6PostZip *owner_;
};

// A label that reports clicks.
class ClickLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
};

class Us6PostZip : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString DicPath READ hostDicPath WRITE setDicPath DESIGNABLE false)
    Q_PROPERTY(short PostWidth READ PostWidth WRITE setPostWidth)
    Q_PROPERTY(short KenWidth READ KenWidth WRITE setKenWidth)
    Q_PROPERTY(short CityWidth READ CityWidth WRITE setCityWidth)
    Q_PROPERTY(short BantiWidth READ BantiWidth WRITE setBantiWidth)
    Q_PROPERTY(short ComPanyWidth READ ComPanyWidth WRITE setComPanyWidth)
    Q_PROPERTY(uchar BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(float FontSize READ FontSize WRITE setFontSize)
    Q_PROPERTY(QString AddRess READ addressWritten WRITE setAddRess DESIGNABLE false)
    Q_PROPERTY(QString PostNo READ postNoWritten WRITE setPostNo DESIGNABLE false)
    Q_PROPERTY(QString GetPostNo READ GetPostNo)
    Q_PROPERTY(QString GetKenName READ GetKenName)
    Q_PROPERTY(QString GetCityName READ GetCityName)
    Q_PROPERTY(QString GetBantiName READ GetBantiName)
    Q_PROPERTY(QString GetModAddress READ GetModAddress)
    Q_PROPERTY(qint32 HitCount READ HitCount)
    Q_PROPERTY(QString GetCompanyName READ GetCompanyName)
    Q_PROPERTY(uchar NotCompany READ NotCompany WRITE setNotCompany)

public:
    explicit Us6PostZip(QWidget *parent = nullptr);
    ~Us6PostZip() override;

    // The help text of a member (what development tools show), empty when it has none.
    static QString description(const QString &member);

    // --- properties ---
    void setDicPath(const QString &folder);
    short PostWidth() const { return columnWidth(0); }
    void setPostWidth(short twips) { setColumnWidth(0, twips); }
    short KenWidth() const { return columnWidth(1); }
    void setKenWidth(short twips) { setColumnWidth(1, twips); }
    short CityWidth() const { return columnWidth(2); }
    void setCityWidth(short twips) { setColumnWidth(2, twips); }
    short BantiWidth() const { return columnWidth(3); }
    void setBantiWidth(short twips) { setColumnWidth(3, twips); }
    short ComPanyWidth() const { return columnWidth(4); }
    void setComPanyWidth(short twips) { setColumnWidth(4, twips); }
    uchar BorderStyle() const { return borderStyle_; }
    void setBorderStyle(uchar value);
    float FontSize() const { return fontSize_; }
    void setFontSize(float points);
    void setAddRess(const QString &address);
    void setPostNo(const QString &postNo);
    QString GetPostNo() const { return result_.postNo; }
    QString GetKenName() const { return result_.kenName; }
    QString GetCityName() const { return result_.cityName; }
    QString GetBantiName() const { return result_.bantiName; }
    QString GetModAddress() const { return result_.modAddress; }
    QString GetCompanyName() const { return result_.companyName; }
    qint32 HitCount() const { return hitCount_; }
    uchar NotCompany() const { return notCompany_; }
    void setNotCompany(uchar value);

    // --- methods ---
    Q_INVOKABLE void Search(bool AddRess, bool Limit = false);
    // Throws AdrolaError when the grid cannot take the focus.
    Q_INVOKABLE void ListSetFocus();

    // --- host notifications ---
    // Whether the host is being designed (the control then opens no dictionary).
    void setDesignMode(bool design) { designMode_ = design; }
    void readProperties(const PropertyBag &bag);
    void writeProperties(PropertyBag &bag) const;

    // --- the control's own elements (hosts use the members above; tests look inside) ---
    QLabel *Label1 = nullptr;
    PostNoBox *txtPostNo = nullptr;
    QLabel *Label2 = nullptr;
    AddressBox *txtAdress = nullptr;
    ClickLabel *lblDic = nullptr;
    QPushButton *cmdSer[4] = {};
    QCheckBox *chkNotComPany = nullptr;
    PostGridView *grdView = nullptr;
    QFrame *frmMsg = nullptr;
    ClickLabel *lblMsg = nullptr;
    QMenu *CopyS = nullptr;
    QAction *PostCopy[6] = {};
    QTimer Timer1;
    platform::Grid *grid() const { return grid_; }
    // Back colour of a search button (0x00BBGGRR or a system colour).
    quint32 buttonColor(int index) const { return buttonColors_[index]; }
    bool dictionaryOpen() const { return database_ != nullptr; }
    bool tableOpen() const { return table_ != nullptr; }

    // Shows the dictionary folder dialog and opens the dictionary of the folder chosen; true when
    // a dictionary is open afterwards. *chosen tells whether the operator closed the dialog with
    // a choice (OK or DelReg).
    bool ChooseDictionary(bool *chosen = nullptr);

signals:
    void Click();
    void DblClick();
    void EnterCell();
    void KeyDown(short *KeyCode, short *Shift);
    void KeyPress(short *KeyAscii);
    void KeyUp(short *KeyCode, short *Shift);
    void MouseDown(short *Button, short *Shift, float *X, float *Y);
    void MouseUp(short *Button, short *Shift, float *X, float *Y);
    // The container is told that a stored property changed.
    void propertyChanged(const QString &name);

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    friend class AddressBox;
    friend class PostNoBox;
    friend class PostGridView;

    QString hostDicPath() const { return PostDic::HostDicFolder(); }
    QString addressWritten() const { return txtAdress->text(); }
    QString postNoWritten() const { return txtPostNo->maskedText(); }

    // Construction.
    void createChildren();
    void createCopyMenu();
    void setUpGrid();

    // Dictionary.
    void UserControl_Show();
    void releaseDictionary();
    void openDictionary();
    void showCompanySearch(bool show);
    void reportNoDictionary();
    // The missing-dictionary message, then the folder dialog.
    void askForDictionaryFolder();

    // Searches and the grid.
    void cmdSer_Click(int index);
    void RunSearch(quint8 mode, const QString &text, bool limit);
    void emptyGrid();
    void beginFill();
    void writeRow(int row, const PostRow &r);
    void endFill(const SearchOutcome &outcome);
    void selectFirstRow();
    void ShowHitMessage(bool overLimit);
    void setButtonColor(int index, quint32 color);
    void highlightButton(int index);
    void fitRowHeights(int first, int last);

    // Result selection and the grid's events.
    void TakeSelectedRow();
    void gridClicked(int row, int col);
    void gridEnterCell();
    void gridMouseUp(QMouseEvent *e);
    void gridRightPress();
    void PostCopy_Click(int index);

    // The two boxes.
    void addressGotFocus();
    void addressLostFocus();
    void Timer1_Timer();

    // Layout.
    void ApplyFontAndBorder();
    void LayoutChildren();
    short columnWidth(int col) const;
    void setColumnWidth(int col, short twips);
    void applyBorder();
    QRect placeOf(double left, double top, double width, double height) const;
    double widthTwips(const QWidget *w) const;
    void placeDicLabel(double r);

    // State.
    platform::Grid *grid_ = nullptr;
    std::unique_ptr<DicDatabase> database_;
    std::unique_ptr<PostZipTable> table_;
    ResultValues result_;
    qint32 hitCount_ = 0;
    short widths_[5] = {900, 855, 1230, 2055, 3195};
    float fontSize_ = 9;
    uchar borderStyle_ = 1;
    uchar notCompany_ = 0;
    quint32 buttonColors_[4] = {};
    bool designMode_ = false;
    bool filling_ = false;
    bool progressShown_ = false;
    QElapsedTimer fillClock_;
};

} // namespace adrola
