// Reading the numbers cells hold.
#include "platform/GridModel.h"

#include "platform/QtText.h"

namespace platform {

// The text must be a number as a whole, blanks around it aside. "12.5" gives 12.5; "1-2" passes
// the character test but fails the conversion, giving 0 with ok false. Callers that must tell a
// real 0 from text need ok, which may be null.
double Grid::cellNumber(const QString &text, bool *ok)
{
    const QString t = text.trimmed();
    bool good = false;
    double v = 0;
    if (!t.isEmpty()) {
        // Only plain decimal notation counts; "inf", "nan" and hex do not.
        const QChar c0 = t.at(0);
        if (c0.isDigit() || c0 == QLatin1Char('-') || c0 == QLatin1Char('+') ||
            c0 == QLatin1Char('.')) {
            bool allowed = true;
            for (QChar ch : t) {
                if (!(ch.isDigit() || ch == QLatin1Char('.') || ch == QLatin1Char('-') ||
                      ch == QLatin1Char('+') || ch == QLatin1Char('e') || ch == QLatin1Char('E')))
                    allowed = false;
            }
            if (allowed)
                v = t.toDouble(&good);
        }
    }
    if (ok)
        *ok = good;
    return good ? v : 0.0;
}

// Returns no sign of whether a number was found, unlike cellNumber(); value() reads cells through
// this one.
double Grid::leadingNumber(const QString &t)
{
    return numtext::leadingDecimal(utf16View(t), numtext::Blanks::SpacesAndTabs);
}

} // namespace platform
