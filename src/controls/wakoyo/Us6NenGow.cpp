// The era date box: its construction, era table, the date it holds and shows, and its methods.
// Key, mouse and focus input is in Us6NenGowInput.cpp, the properties in Us6NenGowProperties.cpp,
// the layout and look in Us6NenGowLayout.cpp.
#include "Us6NenGow.h"

#include "Us6Raise.h"
#include "frmUs6NenList.h"
#include "platform/MsgBox.h"
#include "platform/OleColor.h"
#include "platform/sjis.h"

#include <QApplication>

namespace wakoyo {

// ---------------------------------------------------------------------------------------------
// Construction

Us6NenGow::Us6NenGow(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Us6NenGow"));
    labels_[0] = new Us6Label(this, 0, this);
    for (int i = 0; i < 3; ++i) {
        // Label 0 is the era name, and box i is followed by label i + 1.
        boxes_[i] = new Us6Box(this, i, this);
        labels_[i + 1] = new Us6Label(this, i + 1, this);
    }
    labels_[1]->setText(QStringLiteral("年"));
    labels_[2]->setText(QStringLiteral("月"));
    labels_[3]->setText(QStringLiteral("日"));
    setTabOrder(boxes_[0], boxes_[1]);
    setTabOrder(boxes_[1], boxes_[2]);
    setFocusProxy(boxes_[0]);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    labels_[3]->setFont(containerFont());

    // One shot after a millisecond, so the new layout runs from the event loop and not inside the
    // call that started the timer.
    Timer1.setSingleShot(true);
    Timer1.setInterval(1);
    connect(&Timer1, &QTimer::timeout, this, [this] {
        Timer1.stop();
        EraLabelLook();
        UserControl_Resize();
    });
    connect(qApp, &QApplication::focusChanged, this, &Us6NenGow::onFocusChanged);

    initProperties();
}

Us6NenGow::~Us6NenGow()
{
    // Qt would drop the connection only in the QObject destructor. A focus change while the child
    // widgets are being deleted would reach this object after its own members are gone.
    disconnect(qApp, &QApplication::focusChanged, this, &Us6NenGow::onFocusChanged);
}

QFont Us6NenGow::containerFont() const
{
    return parentWidget() ? parentWidget()->font() : QApplication::font();
}

// ---------------------------------------------------------------------------------------------
// Era table

void Us6NenGow::rebuildCollections()
{
    rekiMembers_.Clear();
    keyMembers_.Clear();
    // The Gregorian row comes first under "1". Eras use a leading blank, so row 0 is " 1" and does
    // not clash with it.
    rekiMembers_.Add(table_.names[kGregorianRow], QStringLiteral("1"));
    keyMembers_.Add(int(table_.keys[kGregorianRow]), QStringLiteral("1"));
    // The second bound keeps row 5 from being added twice, because loadBuiltInTable can count as
    // far as row 5.
    for (int i = 0; i <= table_.lastEraIndex && i < kEraRows; ++i) {
        const QString key = QStringLiteral(" ") + QString::number(i + 1);
        rekiMembers_.Add(table_.names[i], key);
        keyMembers_.Add(int(table_.keys[i]), key);
    }
}

void Us6NenGow::LoadDefaultEras()
{
    // This also resets the start dates shared with the other boxes.
    loadBuiltInTable(table_, ModUs6::EraStartDates());
    rebuildCollections();
    currentEra_ = usDefYear_ ? kGregorianRow : table_.rekiDefault;
    showEraName();
}

void Us6NenGow::LoadEraFile()
{
    // Cleared before anything can return or throw, so the flag is true only after a file was
    // accepted; ReSet falls back to the built-in rows on false.
    eraFileLoaded_ = false;
    if (nenFileName_.isEmpty())
        return;
    BoxFileRead r = boxLoadEraFile(nenFileName_, table_, ModUs6::EraStartDates());
    if (!r.loaded)
        return;
    rebuildCollections();
    eraFileLoaded_ = true;
}

void Us6NenGow::WriteEraFile()
{
    boxWriteEraFile(nenFileName_, table_, ModUs6::EraStartDates());
}

// ---------------------------------------------------------------------------------------------
// Date and display

void Us6NenGow::ComposeDateFromBoxes()
{
    dateText_ = composeDate(boxes_[0]->text(), boxes_[1]->text(), boxes_[2]->text(), currentEra_,
                            ModUs6::EraStartDates());
}

void Us6NenGow::ComputeAge()
{
    age_ = computeAge(dateText_, newDate_, QDate::currentDate());
    // Under TextStop age_ is still brought up to date, but the linked control is left alone.
    if (nenReiControl_ && !textStop_)
        SendAgeToControl();
}

void Us6NenGow::SendAgeToControl()
{
    // The QPointer member reads as null once the linked control has been deleted.
    QObject *target = nenReiControl_;
    if (!target)
        return;
    // Into its text; failing that its caption; failing that nowhere.
    const QMetaObject *mo = target->metaObject();
    // setProperty returns false when the text property does not take the value, and then the
    // caption is tried.
    if (mo->indexOfProperty("text") >= 0 && target->setProperty("text", age_))
        return;
    if (mo->indexOfProperty("caption") >= 0)
        target->setProperty("caption", age_);
}

QString Us6NenGow::EraYearText()
{
    QString t = eraYearText(dateText_, table_, ModUs6::EraStartDates(), currentEra_);
    // The era name item follows the display only when there is a date shown in an era; an empty
    // date or the Gregorian row leaves it as it was.
    if (leadingNumber(dateText_) != 0 && currentEra_ < kGregorianRow)
        rekiNameItem_ = table_.names[currentEra_];
    return t;
}

QString Us6NenGow::GregorianYearText()
{
    return gregorianYearText(dateText_, currentEra_);
}

void Us6NenGow::setBoxText(int i, const QString &text)
{
    // Text put in by the control leaves the caret at the start of the box.
    Raise set(settingBox_);
    boxes_[i]->setText(text);
    boxes_[i]->setCursorPosition(0);
}

void Us6NenGow::setEraLabel(const QString &text)
{
    // Reset ahead of the comparison, so this happens even when the label text stays the same.
    laidOutEra_ = -1;
    if (labels_[0]->text() == text)
        return;
    labels_[0]->setText(text);
    // The era label's change counts like a box change.
    changePending_ = true;
}

void Us6NenGow::showEraName()
{
    setEraLabel(table_.names[currentEra_]);
}

void Us6NenGow::setTxtData(const QString &text)
{
    // Setting the same text again raises neither propertyChanged nor Change.
    if (txtData_ == text)
        return;
    txtData_ = text;
    takeInData();
}

void Us6NenGow::takeInData()
{
    emit propertyChanged(QStringLiteral("Text"));
    // While Clear holds dataBusy_, the new text is announced but neither refills the boxes nor
    // raises Change.
    if (dataBusy_)
        return;
    updating_ = true;
    dateText_ = txtData_;
    if (textStop_)
        return; // edits stay quiet until the next Clear, ReSet, TextStop or RekiNameItem
    fillBoxesFromDate();
    updating_ = false;
    // Filling the boxes can mark a change through the era label; dropping the mark leaves just the
    // one Change below.
    changePending_ = false;
    if (!quietDataChange_)
        emit Change();
}

void Us6NenGow::fillBoxesFromDate()
{
    DateParts p = splitTextDate(dateText_, zeroMdOrder_);
    ComputeAge();
    // The year text is worked out before showEraName, since both use currentEra_.
    setBoxText(0, usDefYear_ ? GregorianYearText() : EraYearText());
    setBoxText(1, p.month);
    setBoxText(2, p.day);
    showEraName();
    LayoutBoxes();
}

int Us6NenGow::lastVisibleBox() const
{
    // The style's fraction is cut off and the result held to 1..3: 2.5 becomes 2, so the month
    // box, index 1, is the last one.
    return std::clamp(int(style_), 1, 3) - 1;
}

int Us6NenGow::maxChars(int i) const
{
    return i == 0 && currentEra_ == kGregorianRow ? 4 : 2;
}

QString Us6NenGow::febCalendarYear() const
{
    // The year is padded to suit the label: "17" gives "平成 17", while " 2005" loses its blank in
    // right(4) and gives "西暦2005".
    return labels_[0]->text() + (QStringLiteral(" ") + boxes_[0]->text()).right(4);
}

void Us6NenGow::raiseChangeIfPending()
{
    if (changePending_) {
        // Cleared before the signal, so a handler that leads back here does not raise the same
        // change twice.
        changePending_ = false;
        emit Change();
    }
}

// ---------------------------------------------------------------------------------------------
// Methods

void Us6NenGow::MainteNance()
{
    if (nenFileName_.isEmpty() && !eraFileLoaded_) {
        platform::msgBox(QStringLiteral("NenFileName にﾌｧｲﾙ名が設定されていません。"),
                         platform::MsgButtons::Ok, platform::MsgIcon::None, QString(), 1, this);
        return;
    }
    {
        // The inner block destroys the dialog before ReSet runs.
        frmUs6NenList dialog(this);
        dialog.FileChek = eraFileLoaded_;
        dialog.RekiDefault = table_.rekiDefault;
        dialog.m_NenFileName = nenFileName_;
        dialog.openList();
        dialog.exec();
    }
    // After the dialog's cancel or revert, SkipReSetOnce makes this call return without reloading.
    ReSet();
}

void Us6NenGow::UsYearToggle()
{
    if (textStop_)
        return;
    {
        Raise upd(updating_);
        if (currentEra_ == kGregorianRow) {
            usDefYear_ = false;
            setBoxText(0, EraYearText());
        } else {
            usDefYear_ = true;
            setBoxText(0, GregorianYearText());
        }
    }
    showEraName();
    LayoutBoxes();
    // Without UwEvent the toggle is silent, so the mark left by the new era label is dropped
    // before the last step.
    if (!uwEvent_)
        changePending_ = false;
    raiseChangeIfPending();
}

bool Us6NenGow::ErrCheck(bool Message_True_Or_False)
{
    // The added slashes guarantee three parts: an empty date becomes "//" and splits into three
    // empty texts.
    QStringList parts = (dateText_ + QStringLiteral("//")).split(u'/');
    const int style = lastVisibleBox() + 1;
    MonthDayFault f =
        checkMonthDay(leadingNumber(parts[0]), leadingNumber(parts[1]), leadingNumber(parts[2]),
                      style > 1, style == 3, febCalendarYear());
    if (f.code == 0)
        return false;
    if (Message_True_Or_False)
        platform::msgBox(f.message, platform::MsgButtons::Ok, platform::MsgIcon::None,
                         QStringLiteral("年月日の入力"), 1, this);
    // Set on every fault, also when no message was asked for.
    keyDownCancelled_ = true;
    return true;
}

void Us6NenGow::Clear()
{
    {
        Raise busy(dataBusy_), upd(updating_);
        caretBox_ = 0;
        dateText_.clear();
        for (auto *b : boxes_)
            b->setText(QString());
        // Restores the order year, month, day and sends focus to the year box again.
        setTabOrder(boxes_[0], boxes_[1]);
        setTabOrder(boxes_[1], boxes_[2]);
        setFocusProxy(boxes_[0]);
        setTxtData(QString());
        // The age is emptied and sent even under TextStop, unlike in ComputeAge.
        age_.clear();
        if (nenReiControl_)
            SendAgeToControl();
    }
    // Edits count again, also after data taken in while TextStop held them.
    dataBusy_ = updating_ = false;
    raiseChangeIfPending();
}

short Us6NenGow::NenRei()
{
    // Brings the age up to date on request; ComputeAge does not send it to the linked control in
    // this state.
    if (textStop_)
        ComputeAge();
    return static_cast<short>(leadingNumber(age_));
}

QString Us6NenGow::TextGet() const
{
    return textGet(labels_[0]->text(), boxes_[0]->text(), boxes_[1]->text(), boxes_[2]->text(),
                   currentEra_ == kGregorianRow, lastVisibleBox() + 1);
}

void Us6NenGow::ReSet()
{
    if (ModUs6::SkipReSetOnce()) {
        ModUs6::SkipReSetOnce() = false;
        return;
    }
    // This can throw, so it runs before the two flags are raised; a failure then cannot leave them
    // set.
    LoadEraFile();
    dataBusy_ = updating_ = true;
    if (!eraFileLoaded_)
        LoadDefaultEras();
    setBoxText(0, usDefYear_ ? GregorianYearText() : EraYearText());
    showEraName();
    LayoutBoxes();
    // The pending mark from the era label is dropped as well, so ReSet leaves no Change waiting.
    dataBusy_ = updating_ = changePending_ = false;
}

} // namespace wakoyo
