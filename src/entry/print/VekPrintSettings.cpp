/*
 * Loads and saves the entry list's print settings and corrects what is typed in the margin and
 * zoom boxes. Loading replaces empty values and out-of-range list steps by defaults. The boxes are
 * corrected in two stages: a mild rule after each key, so that a number can still be typed, and
 * the full limits when the box is left.
 */
#include "entry/print/VekPrintSettings.h"

#include "common/mdlTryal.h"
#include "common/widgets/mdlResibu.h"
#include "entry/print/EntrySelection.h"
#include "platform/FieldValidator.h"
#include "platform/Grid.h"

#include <cmath>

namespace entry::print {

namespace {

QString readKey(const char *key)
{
    return QString::fromStdString(common::mdlResibu::GetIniString(
        kPrinterSection, key, common::mdlTryal::settingsFilePath().toStdString()));
}

int readNumber(const char *key, int fallback)
{
    const QString text = readKey(key);
    // Only an empty text takes the fallback. A text that does not begin with a number goes to
    // wholeNumber and gives 0.
    if (text.isEmpty())
        return fallback;
    return wholeNumber(text);
}

int readStep(const char *key, int fallback)
{
    const int v = readNumber(key, fallback);
    // 0 is a valid step and is kept, while 7 or -1 gives the fallback.
    return v < 0 || v > 4 ? fallback : v;
}

void writeKey(const char *key, const QString &value)
{
    common::mdlTryal::PutIniString(QString::fromLatin1(kPrinterSection), QString::fromLatin1(key),
                                   value);
}

} // namespace

VekPrintSettings LoadPrintSettings(const QString &defaultPrinter)
{
    VekPrintSettings s;
    s.PrinterNM = readKey("PrinterNM");
    if (s.PrinterNM.isEmpty())
        s.PrinterNM = defaultPrinter;
    s.Top = readNumber("Top", 500);
    s.Left = readNumber("Left", 200);
    s.Zoom = readNumber("Zoom", 100);
    s.PaperNum = readStep("PaperNum", 2);
    s.Kana = readNumber("Kana", 0);
    s.Z499over = readNumber("Z499over", 0);
    s.PreviewSiz = readStep("PreviewSiz", 3);
    return s;
}

void SavePrintSettings(const VekPrintSettings &s)
{
    writeKey("PrinterNM", s.PrinterNM);
    writeKey("Top", QString::number(s.Top));
    writeKey("Left", QString::number(s.Left));
    writeKey("Zoom", QString::number(s.Zoom));
    // The leading blank does no harm on reading, since wholeNumber skips it: " 2" loads as 2.
    writeKey("PaperNum", QLatin1Char(' ') + QString::number(s.PaperNum));
    writeKey("Kana", QString::number(s.Kana));
    writeKey("Z499over", QString::number(s.Z499over));
    writeKey("PreviewSiz", QLatin1Char(' ') + QString::number(s.PreviewSiz));
}

QString setUpBoxAfterKey(int index, const QString &text)
{
    // Only 0 is replaced here. In the zoom box "0" becomes "75", but "8" stays although it is
    // below the minimum, because the operator may be on the way to "80".
    return wholeNumber(text) == 0 ? QString::number(kSetUpLimits.at(std::size_t(index)).minimum)
                                  : text;
}

platform::FieldValidator *setUpBoxRule(QLineEdit *box, int index, int length)
{
    auto *rule = new platform::NumberTextValidator(box, length);
    rule->setAfterKey([index](const QString &text) { return setUpBoxAfterKey(index, text); },
                      platform::FieldValidator::SelectText);
    return rule;
}

QString setUpBoxLeft(int index, const QString &text)
{
    const BoxLimits &l = kSetUpLimits.at(std::size_t(index));
    // The comparison uses the unrounded number, so a zoom of "100.4" becomes "100" instead of
    // passing as 100 after rounding. Likewise "120" gives "100", "60" gives "75", and "80" is
    // returned as typed.
    const double v = platform::Grid::leadingNumber(text);
    if (v > l.maximum)
        return QString::number(l.maximum);
    if (v <= l.minimum)
        return QString::number(l.minimum);
    return text;
}

} // namespace entry::print
