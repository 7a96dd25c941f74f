// The era date box's properties: their defaults, accessors, help texts and the saved set.
#include "Us6NenGow.h"

#include "Us6Raise.h"
#include "platform/Grid.h"
#include "platform/OleColor.h"
#include "platform/PropertyBag.h"
#include "platform/sjis.h"

#include <QApplication>

namespace wakoyo {

namespace {

// Compared exactly, case and all, with the text given to setRekiNameItem; a match selects the
// Gregorian row, which the name search over the era rows does not cover.
const char16_t *const kSeireki = u"西暦";

struct HelpText
{
    const char *member;
    const char16_t *text;
};

// Help texts of the members, as development tools show them.
const HelpText kHelp[] = {
    {"NenReiControl", u"年齢を他のﾗﾍﾞﾙやﾃｷｽﾄｺﾝﾄﾛｰﾙに送ります。"},
    {"MainteNance",
     u"暦名と西暦の関係や切り替えｷｰの設定ﾘｽﾄを表示します。このﾘｽﾄから設定の変更が行えます。"},
    {"UsYearToggle", u"表示の和暦と西暦を交互に切り替え、これをﾃﾞﾌｫﾙﾄにします。"},
    {"YyMmDd", u"表示する年月日を設定します。値の取得も可能です。\r\n年月日は／で区切り、年数は西暦"
               u"でなければなりません。"},
    {"ZeroMdOrder", u"YyMmDdﾌﾟﾛﾊﾟﾃｨの取得設定の時、月日にｾﾞﾛを付加するかを設定します。"},
    {"ErrCheck", u"表示の年月日が適正かをﾁｴｯｸします。引数にTrueを指定すると、不適の場合にﾒｯｾｰｼﾞを表"
                 u"示させる事ができます。又不適正の場合にはTrueを返します。"},
    {"Clear", u"実行時に作成した、年月日の数値をｸﾘｱします。"},
    {"NenRei", u"年齢を取得します。"},
    {"TextGet", u"現在表示中の内容を取得します。"},
    {"NewDate", u"年齢の計算基準となる年月日を設定します。年月日は／で区切り、年数は西暦でなければ"
                u"なりません。"},
    {"TextStop", u"YyMmDd、Years、Months、Days等のﾌﾟﾛﾊﾟﾃｨや、ﾃﾞｰﾀｰｺﾝﾄﾛｰﾙから取り込んだﾃﾞｰﾀの表示を"
                 u"行うかどうかを設定します。"},
    {"SelPos", u"ｶｰｿﾙの現在位置を取得します。"},
    {"UsYear", u"表示の暦名が西暦の時Trueを返します。\r\n値の取得のみ可能です。"},
    {"UsDefYear", u"年号をTrueの時は西暦、Falseの時は和暦又はﾃﾞﾌﾙﾄの暦名で表示します。"},
    {"BackColor", u"ｵﾌﾞｼﾞｪｸﾄの背景色を設定します。値の取得も可能です"},
    {"BackColorYMD", u"Appearanceに2又は3が設定されている時、年月日の入力欄の背景色を設定します。値"
                     u"の取得も可能です"},
    {"BackColorSel", u"Appearanceに2又は3が設定されている時、ﾌｫｰｶｽのある入力欄の背景色を設定します"
                     u"。値の取得も可能です"},
    {"Font", u"Font ｵﾌﾞｼﾞｪｸﾄを返します"},
    {"ForeColor", u"暦名及び年月日の＜文字＞の色を設定します。値の取得も可能です。"},
    {"ForeColorYMD", u"年月日の＜数字＞の色を設定します。値の取得も可能です。"},
    {"KeyStop", u"和暦や西暦の切り替えｷｰを使用禁止にします。"},
    {"Enabled", u"ﾕｰｻﾞｰの操作で発生したｲﾍﾞﾝﾄを、ｵﾌﾞｼﾞｪｸﾄに認識させるかどうかを設定します。値の取得"
                u"も可能です。"},
    {"Appearance",
     u"ｵﾌﾞｼﾞｪｸﾄが、実行時に立体的に表示されるかどうかを設定します。値の取得も可能です。"},
    {"LostFocusCheck", u"ﾌｫｰｶｽを失う時に年月日が適正でない場合はﾒｯｾｰｼﾞを表示し、ﾌｫｰｶｽを失わないよう"
                       u"にするかを設定します。"},
    {"RekiChange", u"暦名の切り替えを、ﾏｳｽでも行えるかどうかを設定します。値の取得も可能です。"},
    {"Style",
     u"表示する年月日の範囲を１～３で設定します。１は年、２は年と月、３は全てを表示します。"},
    {"UwEvent", u"西暦から該当する和暦へ、相互に表示を切替えた場合でもTrueに設定するとChangeｲﾍﾞﾝﾄが"
                u"発生します。"},
    {"SelectOn", u"True にするとフォーカスを得たとき、年月日は上書き可能状態になります。"},
    {"NenItemGet", u"年月日を指定の形式で取得します。指定の引数には 0～5 を指定します。"},
    {"NenFileName",
     u"和暦と西暦の関連したﾌｧｲﾙをﾛｰドします。ﾌｧｲﾙの保存場所はﾊｰﾄﾞﾃﾞｽｸでなければなりません。\r\n"},
    {"AutoSize", u"ｺﾝﾄﾛｰﾙのｻｲｽﾞが、その内容にあわせて自動的に変更されるかどうかを設定します。値の取"
                 u"得も可能です。"},
    {"CleanEnbL",
     u"EnabledがFalseの時も色を変えずに表示するかどうかを設定します。値の取得も可能です。"},
    {"RekiNameItem", u"年数が空の時ﾃﾞﾌｫﾙﾄで表示する暦名。設定した暦名がﾒﾝﾊﾞｰにあれば表示します。１"
                     u"～６の数字での設定も可能です。"},
    {"ReSet", u"ｱﾌﾟﾘｹｰｼｮﾝ実行時に、変更された和暦と西暦の関係を最新に更新します。"},
};

} // namespace

// Searches kHelp from the top, ignoring case, so "yymmdd" finds the entry for YyMmDd. A member
// without an entry gives a null QString, not an error.
QString Us6NenGow::description(const QString &member)
{
    for (const auto &h : kHelp)
        if (member.compare(QLatin1String(h.member), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(h.text);
    return {};
}

// Puts the fields at their defaults by direct assignment rather than through the setters, so no
// propertyChanged comes from the assignments themselves. The widgets are brought into line
// afterwards: colours first, then the look, the eras and the size. Defaults changed here must also
// be changed in writeProperties and readProperties, which repeat them.
void Us6NenGow::initProperties()
{
    appearance_ = 1;
    borderStyle_ = 1;
    autoSize_ = false;
    style_ = 3;
    backColor_ = backColorYMD_ = backColorSel_ = platform::kSysHighlightText;
    foreColor_ = foreColorYMD_ = platform::kSysButtonText;
    usDefYear_ = keyStop_ = textStop_ = lostFocusCheck_ = rekiChange_ = cleanEnbL_ = false;
    uwEvent_ = zeroMdOrder_ = selectOn_ = false;
    dateText_.clear();
    nenFileName_.clear();
    // Two copies of the default row are kept. storedRekiDefault_ is the one saved with the
    // properties, and setNenFileName and readProperties copy it back into table_.rekiDefault
    // before they load eras.
    storedRekiDefault_ = table_.rekiDefault = kBuiltInDefaultEra;
    rekiNameItem_ = QStringLiteral("平成");
    for (auto *l : labels_) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, platform::oleColor(foreColor_));
        l->setPalette(p);
    }
    for (auto *b : boxes_) {
        QPalette p = b->palette();
        p.setColor(QPalette::Text, platform::oleColor(foreColorYMD_));
        b->setPalette(p);
    }
    ApplyAppearance();
    ApplyBoxColours();
    LoadDefaultEras();
    resize(platform::twipsToPixels(1790), platform::twipsToPixels(270));
    UserControl_Resize();
    // Cleared last, so that a change noted during the steps above is not raised as if the user had
    // made it.
    changePending_ = false;
}

// ---------------------------------------------------------------------------------------------
// Properties

QString Us6NenGow::YyMmDd()
{
    // Called for its effect on dateText_, which it rewrites in place with or without the leading
    // zeros; the parts it returns are dropped. Reading the property can therefore change the
    // stored text, for instance after zeroMdOrder_ was switched.
    splitTextDate(dateText_, zeroMdOrder_);
    return dateText_;
}

// Takes a date text, or the word "Date" in any case for today. With textStop_ up the value is
// passed on under dataBusy_ and the method ends there, with neither propertyChanged nor a pending
// change raised. Otherwise it is passed on under updating_ and both follow.
void Us6NenGow::setYyMmDd(const QString &value)
{
    dateText_ = value;
    if (value.compare(QStringLiteral("Date"), Qt::CaseInsensitive) == 0)
        dateText_ = formatDate(QDate::currentDate());
    else
        splitTextDate(dateText_, zeroMdOrder_);
    if (textStop_) {
        Raise busy(dataBusy_);
        setTxtData(dateText_);
        return;
    }
    {
        // The block ends before the signal is emitted, so slots and raiseChangeIfPending find
        // updating_ as it was before the call.
        Raise upd(updating_);
        setTxtData(dateText_);
    }
    emit propertyChanged(QStringLiteral("YyMmDd"));
    raiseChangeIfPending();
}

// The text is checked before anything is stored: a refused value throws and leaves newDate_ and
// the computed age as they were. An accepted one is stored exactly as given, and the age is
// computed again before the signal goes out.
void Us6NenGow::setNewDate(const QString &value)
{
    if (!isAcceptedNewDate(value))
        throw WakoyoError(kErrBadProperty, kErrSource,
                          value + QStringLiteral("  ←設定が正しくありません。") + u'\r' +
                              QStringLiteral("書式は文字列で　年/月/日 を / 記号で区切ります。") +
                              u'\r' +
                              QStringLiteral("年数の最大桁数は４桁までが可能です。又 "
                                             "年月日のいずれも省略することはできません。"));
    newDate_ = value;
    ComputeAge();
    emit propertyChanged(QStringLiteral("NewDate"));
}

// Switching the stop on only tidies dateText_ and leaves the boxes alone. Switching it off
// compares what the boxes show with dateText_, which the setters may have changed while the
// display was stopped, and fills the boxes again only on a difference.
void Us6NenGow::setTextStop(bool value)
{
    textStop_ = value;
    emit propertyChanged(QStringLiteral("TextStop"));
    updating_ = true;
    splitTextDate(dateText_, zeroMdOrder_);
    if (!value) {
        const QString composed =
            composeDate(boxes_[0]->text(), boxes_[1]->text(), boxes_[2]->text(), currentEra_,
                        ModUs6::EraStartDates());
        // The date alone is not enough to compare: the same day can be shown under another era, so
        // the era label is checked against the current era's name as well.
        if (composed != dateText_ || labels_[0]->text() != table_.names[currentEra_]) {
            fillBoxesFromDate();
            raiseChangeIfPending();
        }
    }
    // Set by hand, not through Raise: updating_ ends false even if it was up on entry, and
    // raiseChangeIfPending above still runs with it up.
    updating_ = false;
}

// Turns the caret into one number: 0 is the start of the year box, 1 further inside it, 2 the
// month box, 3 the day box, and 4 the end of the last visible box. With all three boxes visible
// and "08" in the day box, position 1 gives 3 and position 2 gives 4.
short Us6NenGow::SelPos() const
{
    const int box = std::clamp(caretBox_, 0, 2);
    const Us6Box *b = boxes_[box];
    const int pos = b->cursorPosition();
    // An empty year box that is the only visible one has its start and end at the same place; the
    // last condition makes that 0, not 4. An empty month or day box in last place does give 4.
    if (box == lastVisibleBox() && pos >= b->text().size() && (box > 0 || pos > 0))
        return 4;
    if (box == 0)
        return pos == 0 ? 0 : 1;
    return box == 1 ? 2 : 3;
}

// The counterpart of SelPos. Values outside 0 to 4 are ignored without a message, and a value
// naming a hidden box falls back to the end of the last visible one: with only the year visible, 2
// and 3 both go to the end of the year box.
void Us6NenGow::setSelPos(short value)
{
    if (value < 0 || value > 4)
        return;
    const int style = lastVisibleBox() + 1;
    int box = 0;
    bool atEnd = false;
    switch (value) {
    case 0:
        break;
    case 1:
        atEnd = true;
        break;
    case 2:
        box = style == 1 ? 0 : 1;
        atEnd = style == 1;
        break;
    case 3:
        box = style == 1 ? 0 : (style == 2 ? 1 : 2);
        atEnd = style < 3;
        break;
    case 4:
        box = style - 1;
        atEnd = true;
        break;
    }
    caretBox_ = box;
    // The proxy is set even without the focus, so that focus given to the control later lands in
    // the chosen box. Focus is moved at once only when the control already has it, so setting the
    // property does not take it from another widget.
    setFocusProxy(boxes_[box]);
    boxes_[box]->setCursorPosition(atEnd ? int(boxes_[box]->text().size()) : 0);
    if (hasFocus_)
        boxes_[box]->setFocus(Qt::OtherFocusReason);
}

// The property is read-only, so any assignment throws, whatever the value.
void Us6NenGow::setUsYear(bool)
{
    throw WakoyoError(kErrReadOnlyAtRunTime, QStringLiteral("Wakoyo"),
                      runtimeErrorText(kErrReadOnlyAtRunTime));
}

// Changes how the year is shown, by the Gregorian count or by the era. While textStop_ is up only
// the setting is stored, and the boxes stay as they are.
void Us6NenGow::setUsDefYear(bool value)
{
    usDefYear_ = value;
    emit propertyChanged(QStringLiteral("UsDefYear"));
    // No era has the index -1, so the layout remembered for the last era cannot match the one
    // LayoutBoxes is about to place.
    laidOutEra_ = -1;
    if (textStop_)
        return;
    {
        Raise upd(updating_);
        setBoxText(0, value ? GregorianYearText() : EraYearText());
        showEraName();
        LayoutBoxes();
    }
    // A mere switch of the display counts as a change only when uwEvent_ asks for it; otherwise
    // the pending mark left by filling the boxes is dropped, so that a later call does not raise
    // it.
    if (!uwEvent_)
        changePending_ = false;
    else
        raiseChangeIfPending();
}

void Us6NenGow::setBackColor(uint value)
{
    backColor_ = value;
    emit propertyChanged(QStringLiteral("BackColor"));
    ApplyBoxColours();
}

void Us6NenGow::setBackColorYMD(uint value)
{
    backColorYMD_ = value;
    emit propertyChanged(QStringLiteral("BackColorYMD"));
    ApplyBoxColours();
}

// Unlike the two setters above, this one does not call ApplyBoxColours, so nothing is recoloured
// at this point.
void Us6NenGow::setBackColorSel(uint value)
{
    backColorSel_ = value;
    emit propertyChanged(QStringLiteral("BackColorSel"));
}

// Reading has a side effect, the start of Timer1, which is why the method is not const. The font
// itself lives in labels_[3], which writeProperties also reads; the caller gets a copy, so changes
// to it must come back through setFont.
QFont Us6NenGow::Font()
{
    Timer1.start();
    return labels_[3]->font();
}

void Us6NenGow::setFont(const QFont &font)
{
    // The label is set first because it is the only store of the font; the look of the era label
    // and the sizes are then worked out again from it.
    labels_[3]->setFont(font);
    emit propertyChanged(QStringLiteral("Font"));
    EraLabelLook();
    UserControl_Resize();
}

void Us6NenGow::setForeColor(uint value)
{
    foreColor_ = value;
    for (auto *l : labels_) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, platform::oleColor(value));
        l->setPalette(p);
    }
    emit propertyChanged(QStringLiteral("ForeColor"));
}

void Us6NenGow::setForeColorYMD(uint value)
{
    foreColorYMD_ = value;
    for (auto *b : boxes_) {
        QPalette p = b->palette();
        p.setColor(QPalette::Text, platform::oleColor(value));
        b->setPalette(p);
    }
    emit propertyChanged(QStringLiteral("ForeColorYMD"));
}

// Only 0 and 1 are taken; other values are dropped without an error. The look and colours are
// applied before the boxes are placed and laid out again.
void Us6NenGow::setBorderStyle(short value)
{
    if (value < 0 || value >= 2)
        return;
    borderStyle_ = value;
    emit propertyChanged(QStringLiteral("BorderStyle"));
    ApplyAppearance();
    ApplyBoxColours();
    PlaceBoxes();
    laidOutEra_ = -1;
    LayoutBoxes();
}

void Us6NenGow::setEnabled(bool value)
{
    enabled_ = value;
    emit propertyChanged(QStringLiteral("Enabled"));
    SetBoxesEnabled(value);
}

// Accepts 0 to 3 and ignores the rest. It repeats the steps of setBorderStyle and then also runs
// the resize.
void Us6NenGow::setAppearance(short value)
{
    if (value < 0 || value >= 4)
        return;
    emit propertyChanged(QStringLiteral("Appearance"));
    appearance_ = value;
    ApplyAppearance();
    ApplyBoxColours();
    PlaceBoxes();
    laidOutEra_ = -1;
    LayoutBoxes();
    UserControl_Resize();
}

// Built from dateText_, not from txtData_, although writeProperties saves txtData_ under the name
// "Text".
QString Us6NenGow::Text() const
{
    return textValue(dateText_);
}

// Differs from setYyMmDd: the word "Date" has no special meaning here, textStop_ is not looked at,
// and setTxtData runs with neither updating_ nor dataBusy_ raised.
void Us6NenGow::setText(const QString &value)
{
    dateText_ = value;
    splitTextDate(dateText_, zeroMdOrder_);
    setTxtData(dateText_);
    emit propertyChanged(QStringLiteral("Text"));
}

void Us6NenGow::setLostFocusCheck(bool value)
{
    lostFocusCheck_ = value;
    emit propertyChanged(QStringLiteral("LostFocusCheck"));
}

void Us6NenGow::setRekiChange(bool value)
{
    rekiChange_ = value;
    emit propertyChanged(QStringLiteral("RekiChange"));
}

void Us6NenGow::setStyle(float value)
{
    // Written as a negated range so that a NaN, which fails every comparison, is refused too.
    // Fractions such as 2.5 pass and are stored as they are.
    if (!(value >= 1 && value <= 3))
        throw WakoyoError(kErrBadProperty, kErrSource,
                          QStringLiteral("ﾌﾟﾛﾊﾟﾃｨの設定が不正です。ｽﾀｲﾙは1～３が設定可能です"));
    style_ = value;
    emit propertyChanged(QStringLiteral("Style"));
    UserControl_Resize();
}

// The argument must convert to an integer, or a type mismatch goes to raiseFileError. Besides
// returning the formatted date, the call sets rekiNameItem_ to the current era's name, so it is
// not a pure read.
QString Us6NenGow::NenItemGet(const QVariant &Number_0to6)
{
    bool ok = false;
    const int form = Number_0to6.toInt(&ok);
    if (!ok)
        raiseFileError(kErrTypeMismatch);
    QString s = nenItemGet(form, dateText_, zeroMdOrder_, table_, ModUs6::EraStartDates());
    rekiNameItem_ = table_.names[currentEra_];
    return s;
}

// Loads the eras of the named file through ReSet. If that leaves eraFileLoaded_ down, the saved
// default row is put back, the built-in eras are loaded and ReSet runs once more over them. Either
// way rekiNameItem_ is then taken from the table now in force.
void Us6NenGow::setNenFileName(const QString &value)
{
    nenFileName_ = value;
    emit propertyChanged(QStringLiteral("NenFileName"));
    ReSet();
    if (!eraFileLoaded_) {
        table_.rekiDefault = storedRekiDefault_;
        LoadDefaultEras();
        ReSet();
    }
    rekiNameItem_ = table_.names[currentEra_];
}

void Us6NenGow::setAutoSize(bool value)
{
    autoSize_ = value;
    emit propertyChanged(QStringLiteral("AutoSize"));
    laidOutEra_ = -1;
    UserControl_Resize();
}

void Us6NenGow::setCleanEnbL(bool value)
{
    cleanEnbL_ = value;
    emit propertyChanged(QStringLiteral("CleanEnbL"));
    // The enabled state itself has not changed; it is applied again because cleanEnbL_ decides how
    // disabled boxes look.
    SetBoxesEnabled(enabled_);
}

// Selects an era by name or by number: 1 is the Gregorian row and n from 2 upwards is table row n
// - 2, so 4 picks row 2. Only the numeric types listed count as numbers; a string "4" is looked up
// as a name. A value that matches nothing is ignored, without a signal.
void Us6NenGow::setRekiNameItem(const QVariant &value)
{
    const QString seireki = QString::fromUtf16(kSeireki);
    const bool isNumber = value.typeId() == QMetaType::Int || value.typeId() == QMetaType::Short ||
                          value.typeId() == QMetaType::LongLong ||
                          value.typeId() == QMetaType::Double ||
                          value.typeId() == QMetaType::Float || value.typeId() == QMetaType::UInt;
    const double number = isNumber ? value.toDouble() : 0;
    if ((!isNumber && value.toString() == seireki) || (isNumber && number == 1)) {
        // The era is changed before the date is composed from the boxes, so that their digits are
        // read under the new era; the age then follows from the new date.
        currentEra_ = kGregorianRow;
        ComposeDateFromBoxes();
        ComputeAge();
        if (!textStop_) {
            showEraName();
            LayoutBoxes();
        }
        {
            Raise busy(dataBusy_), upd(updating_);
            setTxtData(dateText_);
        }
        // Raise has just put back the old value; this clears updating_ even when it was up on
        // entry, before the signals go out.
        updating_ = false;
        rekiNameItem_ = seireki;
        emit propertyChanged(QStringLiteral("RekiNameItem"));
        raiseChangeIfPending();
        return;
    }
    int target = -1;
    if (isNumber) {
        // The floor test refuses fractions such as 2.5, and the upper bound follows the table:
        // with lastEraIndex 3 the highest number taken is 5.
        if (number == std::floor(number) && number >= 2 && number <= table_.lastEraIndex + 2)
            target = int(number) - 2;
    } else {
        for (int r = 0; r <= table_.lastEraIndex && r < kEraRows; ++r)
            if (table_.names[r] == value.toString()) {
                target = r;
                break;
            }
    }
    if (target < 0)
        return;
    currentEra_ = target;
    ComposeDateFromBoxes();
    ComputeAge();
    {
        Raise busy(dataBusy_), upd(updating_);
        setTxtData(dateText_);
    }
    updating_ = false;
    if (!textStop_) {
        // An era year has two digits at most, so a four-digit year left from the Gregorian display
        // is cut to its first two: "1989" becomes "19".
        if (leadingNumber(boxes_[0]->text()) > 99)
            setBoxText(0, boxes_[0]->text().left(2));
        showEraName();
        LayoutBoxes();
    }
    rekiNameItem_ = table_.names[currentEra_];
    emit propertyChanged(QStringLiteral("RekiNameItem"));
    raiseChangeIfPending();
}

QVariant Us6NenGow::Years() const
{
    return yearsValue(dateText_, table_, ModUs6::EraStartDates());
}

// Takes the year as the current era counts it, cut to four characters for the Gregorian row and to
// two for the others. With textStop_ up it is converted and put into dateText_ and the boxes stay
// as they are; otherwise only the year box is written here.
void Us6NenGow::setYears(const QVariant &value)
{
    const QString s = partValueText(value).left(currentEra_ == kGregorianRow ? 4 : 2);
    if (textStop_) {
        // splitTextDate rewrites its argument, so it works on a copy and dateText_ changes only
        // once, when the joined date is stored.
        QString d = dateText_;
        DateParts p = splitTextDate(d, zeroMdOrder_);
        dateText_ = joinDate(composeYear(s, currentEra_, ModUs6::EraStartDates()), p.month, p.day);
        return;
    }
    setBoxText(0, s);
}

QVariant Us6NenGow::YearsUS() const
{
    return yearsUSValue(dateText_);
}

// The year goes into the date as given, without the conversion setYears makes, because it is
// already Gregorian. The date is passed on whether or not textStop_ is up.
void Us6NenGow::setYearsUS(const QVariant &value)
{
    const QString s = partValueText(value);
    QString d = dateText_;
    DateParts p = splitTextDate(d, zeroMdOrder_);
    dateText_ = joinDate(s, p.month, p.day);
    setTxtData(dateText_);
}

QVariant Us6NenGow::Months() const
{
    return monthDayValue(dateText_, 1, zeroMdOrder_);
}

QVariant Us6NenGow::Days() const
{
    return monthDayValue(dateText_, 2, zeroMdOrder_);
}

namespace {
// Keeps the first two characters and turns them into a number: "123" gives "12", and "5" gives
// "05" or "5" depending on zeroMdOrder. A zero gives an empty text, which is how a month or day is
// cleared.
QString monthDayText(const QVariant &value, bool zeroMdOrder)
{
    const long long n = leadingNumber(partValueText(value).left(2));
    if (n == 0)
        return {};
    return zeroMdOrder ? QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) : QString::number(n);
}
} // namespace

// Same split as in setYears: with textStop_ up only dateText_ changes, otherwise only the month
// box is written here.
void Us6NenGow::setMonths(const QVariant &value)
{
    const QString s = monthDayText(value, zeroMdOrder_);
    if (textStop_) {
        QString d = dateText_;
        DateParts p = splitTextDate(d, zeroMdOrder_);
        dateText_ = joinDate(p.year, s, p.day);
        return;
    }
    setBoxText(1, s);
}

void Us6NenGow::setDays(const QVariant &value)
{
    const QString s = monthDayText(value, zeroMdOrder_);
    if (textStop_) {
        QString d = dateText_;
        DateParts p = splitTextDate(d, zeroMdOrder_);
        dateText_ = joinDate(p.year, p.month, s);
        return;
    }
    setBoxText(2, s);
}

void Us6NenGow::setKeyStop(bool value)
{
    keyStop_ = value;
    emit propertyChanged(QStringLiteral("KeyStop"));
}

void Us6NenGow::setUwEvent(bool value)
{
    uwEvent_ = value;
    emit propertyChanged(QStringLiteral("UwEvent"));
}

void Us6NenGow::setZeroMdOrder(bool value)
{
    zeroMdOrder_ = value;
    emit propertyChanged(QStringLiteral("ZeroMdOrder"));
    // Stays raised until the method returns, so it covers the whole of takeInData, which brings
    // the data in again under the new zero setting.
    Raise quiet(quietDataChange_);
    takeInData();
}

void Us6NenGow::setSelectOn(bool value)
{
    selectOn_ = value;
    emit propertyChanged(QStringLiteral("SelectOn"));
}

// ---------------------------------------------------------------------------------------------
// Saved properties

void Us6NenGow::writeProperties(PropertyBag &bag) const
{
    // The last argument of each write is the default that readProperties uses for the same name.
    // The two lists must agree, or a value left out as a default would come back as something
    // else.
    bag.write(QStringLiteral("AutoSize"), autoSize_, false);
    bag.write(QStringLiteral("Font"), labels_[3]->font(), containerFont());
    bag.write(QStringLiteral("ForeColor"), foreColor_, platform::kSysButtonText);
    bag.write(QStringLiteral("BackColor"), backColor_, platform::kSysHighlightText);
    bag.write(QStringLiteral("BackColorYMD"), backColorYMD_, platform::kSysHighlightText);
    bag.write(QStringLiteral("BackColorSel"), backColorSel_, platform::kSysHighlightText);
    bag.write(QStringLiteral("KeyStop"), keyStop_, false);
    bag.write(QStringLiteral("ForeColorYMD"), foreColorYMD_, platform::kSysButtonText);
    bag.write(QStringLiteral("Enabled"), enabled_, true);
    bag.write(QStringLiteral("YyMmDd"), dateText_, QString());
    bag.write(QStringLiteral("UsDefYear"), usDefYear_, false);
    // The default is a number, so the text is always stored.
    bag.set(QStringLiteral("NewDate"), newDate_);
    bag.write(QStringLiteral("BorderStyle"), int(borderStyle_), 1);
    bag.write(QStringLiteral("Appearance"), int(appearance_), 1);
    bag.write(QStringLiteral("Text"), txtData_, QStringLiteral("Text1"));
    bag.write(QStringLiteral("NenFileName"), nenFileName_, QString());
    bag.write(QStringLiteral("TextStop"), textStop_, false);
    bag.write(QStringLiteral("LostFocusCheck"), lostFocusCheck_, false);
    bag.write(QStringLiteral("CleanEnbL"), cleanEnbL_, false);
    bag.write(QStringLiteral("RekiChange"), rekiChange_, false);
    // Saves the control's own default row, not table_.rekiDefault, which belongs to the eras
    // loaded at the moment.
    bag.write(QStringLiteral("RekiDefault"), int(storedRekiDefault_), int(kBuiltInDefaultEra));
    bag.write(QStringLiteral("Style"), double(style_), 3.0);
    bag.write(QStringLiteral("UwEvent"), uwEvent_, false);
    bag.write(QStringLiteral("ZeroMdOrder"), zeroMdOrder_, false);
    bag.write(QStringLiteral("SelectOn"), selectOn_, false);
}

// Restores the fields first, replacing values out of range by their defaults instead of throwing,
// and then brings the widgets into line. The eras must be loaded before the boxes are filled,
// because the year text and the era name depend on them.
void Us6NenGow::readProperties(const PropertyBag &bag)
{
    auto flag = [&bag](const char *name, bool def) {
        return bag.read(QLatin1String(name), def).toBool();
    };
    auto colour = [&bag](const char *name, uint def) {
        return bag.read(QLatin1String(name), def).toUInt();
    };
    labels_[3]->setFont(bag.read(QStringLiteral("Font"), containerFont()).value<QFont>());
    autoSize_ = flag("AutoSize", false);
    textStop_ = flag("TextStop", false);
    foreColor_ = colour("ForeColor", platform::kSysButtonText);
    backColor_ = colour("BackColor", platform::kSysHighlightText);
    backColorYMD_ = colour("BackColorYMD", platform::kSysHighlightText);
    backColorSel_ = colour("BackColorSel", platform::kSysHighlightText);
    keyStop_ = flag("KeyStop", false);
    foreColorYMD_ = colour("ForeColorYMD", platform::kSysButtonText);
    enabled_ = flag("Enabled", true);
    QWidget::setEnabled(enabled_ || cleanEnbL_);
    usDefYear_ = flag("UsDefYear", false);
    newDate_ = bag.read(QStringLiteral("NewDate"), 0).toString();
    // A missing entry reads as the number 0: no reference date.
    if (newDate_ == QStringLiteral("0") || !isAcceptedNewDate(newDate_))
        newDate_.clear();
    nenFileName_ = bag.read(QStringLiteral("NenFileName"), QString()).toString();
    const int border = bag.read(QStringLiteral("BorderStyle"), 1).toInt();
    // Anything but 0 counts as 1 here, and an appearance outside 0 to 3 becomes 1, so a damaged
    // entry cannot bring in a value the setters would refuse.
    borderStyle_ = short(border == 0 ? 0 : 1);
    const int appearance = bag.read(QStringLiteral("Appearance"), 1).toInt();
    appearance_ = short(appearance >= 0 && appearance <= 3 ? appearance : 1);
    dateText_ = bag.read(QStringLiteral("YyMmDd"), QString()).toString();
    lostFocusCheck_ = flag("LostFocusCheck", false);
    cleanEnbL_ = flag("CleanEnbL", false);
    rekiChange_ = flag("RekiChange", false);
    const int stored = bag.read(QStringLiteral("RekiDefault"), int(kBuiltInDefaultEra)).toInt();
    // Rows 0 to 4 are eras and 5 is the Gregorian row; another number would index past the names
    // when the default's name is read below.
    storedRekiDefault_ = short(stored >= 0 && stored <= 5 ? stored : kBuiltInDefaultEra);
    const float style = bag.read(QStringLiteral("Style"), 3.0).toFloat();
    style_ = style >= 1 && style <= 3 ? style : 3;
    uwEvent_ = flag("UwEvent", false);
    zeroMdOrder_ = flag("ZeroMdOrder", false);
    selectOn_ = flag("SelectOn", false);
    setTxtData(bag.read(QStringLiteral("Text"), QStringLiteral("Text1")).toString());

    // The fields already hold these colours; the setters are called because they also put them
    // into the palettes of the labels and boxes.
    setForeColor(foreColor_);
    setForeColorYMD(foreColorYMD_);
    ApplyAppearance();
    ApplyBoxColours();
    UserControl_Resize();

    {
        // Covers loading and filling, and is put back even when the era file throws.
        Raise upd(updating_);
        table_.rekiDefault = storedRekiDefault_;
        try {
            LoadEraFile();
        } catch (...) {
            // The built-in eras are loaded before the exception goes on, so the table is not left
            // half filled. The caller still gets the error, and the filling of the boxes below is
            // skipped.
            LoadDefaultEras();
            throw;
        }
        if (!eraFileLoaded_)
            LoadDefaultEras();
        rekiNameItem_ = table_.names[table_.rekiDefault];
        // Tidies dateText_ in place and supplies the month and day; the year is written separately
        // because its form depends on usDefYear_.
        DateParts p = splitTextDate(dateText_, zeroMdOrder_);
        if (usDefYear_)
            setBoxText(0, GregorianYearText());
        else
            setBoxText(0, EraYearText());
        setBoxText(1, p.month);
        setBoxText(2, p.day);
        showEraName();
        LayoutBoxes();
    }
    SetBoxesEnabled(enabled_);
    // Filling the boxes from saved values is no change by the user, so nothing stays pending.
    changePending_ = false;
}

} // namespace wakoyo
