#pragma once
// The kana-reading box: a text box that copies the reading of what is typed through the input
// method into a second control of the host (its kana control), keeps typed keys within a byte
// limit, and can draw a flat frame around itself.
//
// Properties, methods and events carry the names hosts bind to. Events hand their arguments by
// pointer so a handler can change them (a KeyAscii of 0 drops the key).
#include "platform/PropertyBag.h"
#include "platform/ReadingCapture.h"

#include <QFont>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <cstdint>

namespace furiko {

using platform::PropertyBag;

class usTextKana;

// The inner text box Text1: it holds the text and receives the keyboard and the mouse.
class KanaTextBox : public QLineEdit
{
    Q_OBJECT
public:
    KanaTextBox(usTextKana *owner, QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    // Types one character as the key value k (after the control's key-press handling).
    void typeKeyValue(std::int16_t k, const QString &typed);
    usTextKana *owner_;
};

class usTextKana : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QObject *KanaControl READ KanaControl WRITE setKanaControl DESIGNABLE false)
    Q_PROPERTY(short Alignment READ Alignment WRITE setAlignment)
    Q_PROPERTY(short Appearance READ Appearance WRITE setAppearance)
    Q_PROPERTY(uint BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(short BMaxLength READ BMaxLength WRITE setBMaxLength)
    Q_PROPERTY(short BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
    Q_PROPERTY(QFont Font READ Font WRITE setFont)
    Q_PROPERTY(uint ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(short IMEMode READ IMEMode WRITE setIMEMode)
    Q_PROPERTY(bool Locked READ Locked WRITE setLocked)
    Q_PROPERTY(short MousePointer READ MousePointer WRITE setMousePointer)
    Q_PROPERTY(qint32 SelLength READ SelLength WRITE setSelLength DESIGNABLE false)
    Q_PROPERTY(qint32 SelStart READ SelStart WRITE setSelStart DESIGNABLE false)
    Q_PROPERTY(QString SelText READ SelText WRITE setSelText DESIGNABLE false)
    Q_PROPERTY(QString Text READ Text WRITE setText USER true)
    Q_PROPERTY(bool KanaHMode READ KanaHMode WRITE setKanaHMode)
    Q_PROPERTY(qint32 hWnd READ hWnd)
    Q_PROPERTY(bool BKanaFlag READ BKanaFlag WRITE setBKanaFlag)
    Q_PROPERTY(bool BorderStyle2 READ BorderStyle2 WRITE setBorderStyle2)

public:
    explicit usTextKana(QWidget *parent = nullptr);

    // The help text of a member (what development tools show), empty when it has none.
    static QString description(const QString &member);

    // --- properties ---
    QObject *KanaControl() const { return kanaControl_; }
    void setKanaControl(QObject *control) { kanaControl_ = control; }
    short Alignment() const;
    void setAlignment(short value);
    short Appearance() const { return appearance_; }
    void setAppearance(short value);
    uint BackColor() const { return backColor_; }
    void setBackColor(uint value);
    short BMaxLength() const { return bMaxLength_; }
    void setBMaxLength(short value);
    short BorderStyle() const { return Text1->hasFrame() ? 1 : 0; }
    void setBorderStyle(short value);
    bool Enabled() const { return isEnabled(); }
    void setEnabled(bool value);
    QFont Font() const { return Text1->font(); }
    void setFont(const QFont &font);
    uint ForeColor() const { return foreColor_; }
    void setForeColor(uint value);
    short IMEMode() const { return imeMode_; }
    void setIMEMode(short value);
    bool Locked() const { return Text1->isReadOnly(); }
    void setLocked(bool value);
    short MousePointer() const { return mousePointer_; }
    void setMousePointer(short value);
    qint32 SelLength() const { return qint32(Text1->selectedText().size()); }
    void setSelLength(qint32 value);
    qint32 SelStart() const;
    void setSelStart(qint32 value);
    QString SelText() const { return Text1->selectedText(); }
    void setSelText(const QString &value);
    QString Text() const { return Text1->text(); }
    void setText(const QString &value);
    bool KanaHMode() const { return kanaHMode_; }
    void setKanaHMode(bool value);
    qint32 hWnd() const;
    bool BKanaFlag() const { return bKanaFlag_; }
    void setBKanaFlag(bool value);
    bool BorderStyle2() const { return borderStyle2_; }
    void setBorderStyle2(bool value);

    // --- methods ---
    Q_INVOKABLE void Refresh();
    // The longest beginning of Dat within Leng bytes; Leng is left unchanged. Throws
    // std::invalid_argument when Leng is negative.
    Q_INVOKABLE QString StringCutPos(const QString &Dat, short &Leng) const;

    // --- host notifications ---
    // A new instance placed on a form: the display name becomes the text.
    void initProperties(const QString &displayName);
    void readProperties(const PropertyBag &bag);
    void writeProperties(PropertyBag &bag) const;
    // The host's ambient font, the default of the stored Font.
    void setAmbientFont(const QFont &font) { ambientFont_ = font; }

    // --- inside the control (hosts use the members above; tests look inside) ---
    KanaTextBox *Text1 = nullptr;
    // The reading handed on last; forgotten when the box becomes empty.
    const QString &lastReading() const { return lastReading_; }
    // Captures the result reading the input context holds and hands it to the kana control.
    void CaptureImeReading();
    // Hands a text to the kana control; every failure is ignored.
    void TransferReading(const QString &t);
    // The key-press handling of Text1: byte limit, direct transfer, the KeyPress event.
    void text1KeyPress(std::int16_t &KeyAscii);
    // The key-down handling of Text1: the capture for a key the input method processed when it
    // leaves a new result reading, then the KeyDown event. A key typed without the input method
    // leaves none, whatever its code.
    void text1KeyDown(short &KeyCode, short &Shift, bool newReading = false);
    platform::ReadingCapture &readingCapture() { return capture_; }

signals:
    void Change();
    void Click();
    void DblClick();
    void KeyDown(short *KeyCode, short *Shift);
    void KeyPress(short *KeyAscii);
    void KeyUp(short *KeyCode, short *Shift);
    void MouseDown(short *Button, short *Shift, float *X, float *Y);
    void MouseUp(short *Button, short *Shift, float *X, float *Y);
    // The container is told that a stored property changed.
    void propertyChanged(const QString &name);

protected:
    void resizeEvent(QResizeEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    friend class KanaTextBox;
    void Text1_Change();
    void layoutText();
    void applyColors();
    void changed(const char *name) { emit propertyChanged(QString::fromLatin1(name)); }

    QPointer<QObject> kanaControl_;
    short appearance_ = 1;
    uint backColor_ = 0x80000005u;
    uint foreColor_ = 0x80000008u;
    short bMaxLength_ = 0;
    short imeMode_ = 0;
    short mousePointer_ = 0;
    bool kanaHMode_ = false;
    bool bKanaFlag_ = false;
    bool borderStyle2_ = false;
    QString lastReading_;
    platform::ReadingCapture capture_;
    QFont ambientFont_;
};

} // namespace furiko
