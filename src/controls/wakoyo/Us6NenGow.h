#pragma once
// The era date box: an era name and three boxes for year, month and day (平成[17]年[ 3]月[ 7]日).
// It holds one date as "yyyy/mm/dd" text with a Gregorian year and shows it in a Japanese era
// or in the Gregorian calendar; the era table comes from an era file or the built-in rows.
//
// Properties, methods and events carry the names the hosts bind to. Errors are thrown as
// WakoyoError (number, source, description). Events hand their arguments by pointer so a
// handler can change them, as hosts do with key codes.
#include "EraDate.h"
#include "ModUs6.h"
#include "platform/InputMethodOff.h"
#include "platform/PropertyBag.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVariant>

namespace wakoyo {

// The key codes the control reports to its host in KeyDown and KeyUp.
namespace boxkey {
constexpr short Back = 8, Return = 13, Left = 37, Up = 38, Right = 39, Down = 40, Delete = 46,
                X = 88, Process = 229;
} // namespace boxkey

using platform::PropertyBag;

class Us6NenGow;

// A collection as the host sees it: items under text keys, in the order added.
struct Us6Collection
{
    QStringList keys;
    QVariantList items;
    int Count() const { return int(items.size()); }
    QVariant Item(const QString &key) const
    {
        qsizetype i = keys.indexOf(key);
        return i < 0 ? QVariant() : items.at(i);
    }
    void Add(const QVariant &item, const QString &key)
    {
        items << item;
        keys << key;
    }
    void Clear()
    {
        items.clear();
        keys.clear();
    }
    bool operator==(const Us6Collection &o) const { return keys == o.keys && items == o.items; }
};

// One of the year, month and day boxes.
class Us6Box : public platform::InputMethodOffEdit
{
    Q_OBJECT
public:
    Us6Box(Us6NenGow *owner, int index, QWidget *parent);
    int index() const { return index_; }
    // The edit's own handling of a key.
    void defaultKey(QKeyEvent *e) { QLineEdit::keyPressEvent(e); }
    // The width in pixels the box's text is drawn in (inside its frame, margins and caret).
    int textRoom() const;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    Us6NenGow *owner_;
    int index_;
};

// The era label and the "年", "月", "日" labels.
class Us6Label : public QLabel
{
    Q_OBJECT
public:
    Us6Label(Us6NenGow *owner, int index, QWidget *parent);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    Us6NenGow *owner_;
    int index_;
};

class Us6NenGow : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QObject *NenReiControl READ NenReiControl WRITE setNenReiControl)
    Q_PROPERTY(wakoyo::Us6Collection RekiMembers READ RekiMembers WRITE setRekiMembers)
    Q_PROPERTY(wakoyo::Us6Collection KeyMembers READ KeyMembers WRITE setKeyMembers)
    Q_PROPERTY(QString YyMmDd READ YyMmDd WRITE setYyMmDd)
    Q_PROPERTY(QString NewDate READ NewDate WRITE setNewDate)
    Q_PROPERTY(bool TextStop READ TextStop WRITE setTextStop)
    Q_PROPERTY(short SelPos READ SelPos WRITE setSelPos DESIGNABLE false)
    Q_PROPERTY(bool UsYear READ UsYear WRITE setUsYear DESIGNABLE false)
    Q_PROPERTY(bool UsDefYear READ UsDefYear WRITE setUsDefYear)
    Q_PROPERTY(uint BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(uint BackColorYMD READ BackColorYMD WRITE setBackColorYMD)
    Q_PROPERTY(uint BackColorSel READ BackColorSel WRITE setBackColorSel)
    Q_PROPERTY(QFont Font READ Font WRITE setFont)
    Q_PROPERTY(uint ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(uint ForeColorYMD READ ForeColorYMD WRITE setForeColorYMD)
    Q_PROPERTY(short BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
    Q_PROPERTY(short Appearance READ Appearance WRITE setAppearance)
    Q_PROPERTY(QString Text READ Text WRITE setText DESIGNABLE false)
    Q_PROPERTY(bool LostFocusCheck READ LostFocusCheck WRITE setLostFocusCheck)
    Q_PROPERTY(bool RekiChange READ RekiChange WRITE setRekiChange)
    Q_PROPERTY(short RekiDefault READ RekiDefault DESIGNABLE false)
    Q_PROPERTY(float Style READ Style WRITE setStyle)
    Q_PROPERTY(QString NenFileName READ NenFileName WRITE setNenFileName)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)
    Q_PROPERTY(bool CleanEnbL READ CleanEnbL WRITE setCleanEnbL)
    Q_PROPERTY(QVariant RekiNameItem READ RekiNameItem WRITE setRekiNameItem)
    Q_PROPERTY(QVariant Years READ Years WRITE setYears DESIGNABLE false)
    Q_PROPERTY(QVariant YearsUS READ YearsUS WRITE setYearsUS DESIGNABLE false)
    Q_PROPERTY(QVariant Months READ Months WRITE setMonths DESIGNABLE false)
    Q_PROPERTY(QVariant Days READ Days WRITE setDays DESIGNABLE false)
    Q_PROPERTY(bool KeyStop READ KeyStop WRITE setKeyStop)
    Q_PROPERTY(bool UwEvent READ UwEvent WRITE setUwEvent)
    Q_PROPERTY(bool ZeroMdOrder READ ZeroMdOrder WRITE setZeroMdOrder)
    Q_PROPERTY(bool SelectOn READ SelectOn WRITE setSelectOn)

public:
    explicit Us6NenGow(QWidget *parent = nullptr);
    ~Us6NenGow() override;

    // The help text of a member (what development tools show), empty when it has none.
    static QString description(const QString &member);

    // --- properties ---
    QObject *NenReiControl() const { return nenReiControl_; }
    void setNenReiControl(QObject *control) { nenReiControl_ = control; }
    Us6Collection RekiMembers() const { return rekiMembers_; }
    void setRekiMembers(const Us6Collection &c) { rekiMembers_ = c; }
    Us6Collection KeyMembers() const { return keyMembers_; }
    void setKeyMembers(const Us6Collection &c) { keyMembers_ = c; }
    QString YyMmDd();
    void setYyMmDd(const QString &value);
    QString NewDate() const { return newDate_; }
    void setNewDate(const QString &value);
    bool TextStop() const { return textStop_; }
    void setTextStop(bool value);
    short SelPos() const;
    void setSelPos(short value);
    bool UsYear() const { return currentEra_ == kGregorianRow; }
    void setUsYear(bool value);
    bool UsDefYear() const { return usDefYear_; }
    void setUsDefYear(bool value);
    uint BackColor() const { return backColor_; }
    void setBackColor(uint value);
    uint BackColorYMD() const { return backColorYMD_; }
    void setBackColorYMD(uint value);
    uint BackColorSel() const { return backColorSel_; }
    void setBackColorSel(uint value);
    // The day label's font; reading it schedules one re-layout a moment later.
    QFont Font();
    void setFont(const QFont &font);
    uint ForeColor() const { return foreColor_; }
    void setForeColor(uint value);
    uint ForeColorYMD() const { return foreColorYMD_; }
    void setForeColorYMD(uint value);
    short BorderStyle() const { return borderStyle_; }
    void setBorderStyle(short value);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool value);
    short Appearance() const { return appearance_; }
    void setAppearance(short value);
    QString Text() const;
    void setText(const QString &value);
    bool LostFocusCheck() const { return lostFocusCheck_; }
    void setLostFocusCheck(bool value);
    bool RekiChange() const { return rekiChange_; }
    void setRekiChange(bool value);
    short RekiDefault() const { return table_.rekiDefault; }
    float Style() const { return style_; }
    void setStyle(float value);
    QString NenItemGet(const QVariant &Number_0to6);
    QString NenFileName() const { return nenFileName_; }
    void setNenFileName(const QString &value);
    bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool value);
    bool CleanEnbL() const { return cleanEnbL_; }
    void setCleanEnbL(bool value);
    QVariant RekiNameItem() const { return rekiNameItem_; }
    void setRekiNameItem(const QVariant &value);
    QVariant Years() const;
    void setYears(const QVariant &value);
    QVariant YearsUS() const;
    void setYearsUS(const QVariant &value);
    QVariant Months() const;
    void setMonths(const QVariant &value);
    QVariant Days() const;
    void setDays(const QVariant &value);
    bool KeyStop() const { return keyStop_; }
    void setKeyStop(bool value);
    bool UwEvent() const { return uwEvent_; }
    void setUwEvent(bool value);
    bool ZeroMdOrder() const { return zeroMdOrder_; }
    void setZeroMdOrder(bool value);
    bool SelectOn() const { return selectOn_; }
    void setSelectOn(bool value);

    // --- methods ---
    void MainteNance();
    void UsYearToggle();
    bool ErrCheck(bool Message_True_Or_False = false);
    void Clear();
    short NenRei();
    QString TextGet() const;
    void ReSet();

    // --- saved properties ---
    void initProperties();
    void readProperties(const PropertyBag &bag);
    void writeProperties(PropertyBag &bag) const;

    // --- the control's own elements (hosts use the properties; tests look inside) ---
    Us6Box *txtReki(int i) const { return boxes_[i]; }
    Us6Label *lblReki(int i) const { return labels_[i]; }
    QString txtData() const { return txtData_; }
    int currentEra() const { return currentEra_; }
    bool eraFileLoaded() const { return eraFileLoaded_; }
    const EraTable &eraTable() const { return table_; }
    QString dateText() const { return dateText_; }

signals:
    void Click();
    void DblClick();
    void KeyPress(short *KeyAscii);
    void KeyDown(short *KeyCode, short *Shift);
    void KeyUp(short *KeyCode, short *Shift);
    void MouseUp(short *Button, short *Shift, float *X, float *Y);
    void MouseDown(short *Button, short *Shift, float *X, float *Y);
    void Change();
    // The container is told that a stored property changed.
    void propertyChanged(const QString &name);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    friend class Us6Box;
    friend class Us6Label;

    // Era table.
    void LoadDefaultEras();
    void LoadEraFile();
    void WriteEraFile();
    void rebuildCollections();

    // Date and display.
    void ComposeDateFromBoxes();
    void ComputeAge();
    void SendAgeToControl();
    QString EraYearText();
    QString GregorianYearText();
    void setBoxText(int i, const QString &text);
    void showEraName();
    void setEraLabel(const QString &text);
    void setTxtData(const QString &text);
    void takeInData();
    void fillBoxesFromDate();
    int lastVisibleBox() const;
    int maxChars(int i) const;
    QString febCalendarYear() const;

    // Input.
    void boxEdited(int i);
    void boxKeyEvent(int i, QKeyEvent *e);
    bool boxKeyDown(int i, short &keyCode, short shift);
    short boxKeyPress(int i, short keyAscii);
    void applyCharacter(int i, short keyAscii, QChar ch);
    void ByteLimitOvertype(int i, short &keyAscii);
    void boxKeyUp(int i, QKeyEvent *e);
    void boxMouse(int i, QMouseEvent *e, bool down);
    void labelMouse(int i, QMouseEvent *e, bool down);
    void EraByMouse(int label);
    void boxFocusIn(int i, QFocusEvent *e);
    void boxFocusOut(int i);
    void onFocusChanged(QWidget *old, QWidget *now);
    void controlLostFocus();
    void focusBox(int i, int caret);
    void focusOutOfControl(int fromBox);
    void raiseChangeIfPending();

    // Layout and look.
    void ApplyAppearance();
    void ApplyBoxColours();
    void PlaceBoxes();
    void UserControl_Resize();
    void LayoutBoxes();
    void EraLabelLook();
    void SetBoxesEnabled(bool enabled);
    int labelWidth(int i) const;
    void FitBoxFonts();
    QFont containerFont() const;

    // Elements.
    Us6Box *boxes_[3] = {};
    Us6Label *labels_[4] = {};
    QString txtData_ = QStringLiteral("Text1");
    QTimer Timer1;

    // Era table of this box.
    EraTable table_;
    short storedRekiDefault_ = kBuiltInDefaultEra;
    bool eraFileLoaded_ = false;
    QVariant rekiNameItem_ = QStringLiteral("平成");
    Us6Collection rekiMembers_, keyMembers_;

    // Date.
    QString dateText_;
    int currentEra_ = kBuiltInDefaultEra;
    QString age_;
    QString newDate_;

    // Input state.
    int caretBox_ = 0;
    short lastKeyCode_ = 0;
    bool hasFocus_ = false;
    bool keyDownCancelled_ = false;
    bool updating_ = false;
    bool dataBusy_ = false;
    bool changePending_ = false;
    bool quietDataChange_ = false;
    bool settingBox_ = false; // the control itself is filling a box

    // Properties.
    QPointer<QObject> nenReiControl_;
    bool textStop_ = false, usDefYear_ = false, autoSize_ = false, cleanEnbL_ = false;
    bool lostFocusCheck_ = false, rekiChange_ = false, keyStop_ = false, uwEvent_ = false;
    bool zeroMdOrder_ = false, selectOn_ = false, enabled_ = true;
    uint backColor_ = 0x8000000Eu, backColorYMD_ = 0x8000000Eu, backColorSel_ = 0x8000000Eu;
    uint foreColor_ = 0x80000012u, foreColorYMD_ = 0x80000012u;
    short borderStyle_ = 1, appearance_ = 1;
    float style_ = 3;
    QString nenFileName_;

    // Layout.
    int boxWidth_ = 0;
    int laidOutEra_ = -1;
};

} // namespace wakoyo

Q_DECLARE_METATYPE(wakoyo::Us6Collection)
