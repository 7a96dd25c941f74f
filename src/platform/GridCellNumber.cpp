// Reading the numbers cells hold.
#include "platform/GridModel.h"

namespace platform {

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

double Grid::leadingNumber(const QString &t)
{
    int i = 0;
    while (i < t.size() && (t[i] == QLatin1Char(' ') || t[i] == QLatin1Char('\t')))
        ++i;
    const int start = i;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        ++i;
    auto isAsciiDigit = [&](int k) { return t[k] >= QLatin1Char('0') && t[k] <= QLatin1Char('9'); };
    bool digits = false;
    while (i < t.size() && isAsciiDigit(i)) {
        ++i;
        digits = true;
    }
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        while (i < t.size() && isAsciiDigit(i)) {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    return t.mid(start, i - start).toDouble();
}

} // namespace platform
