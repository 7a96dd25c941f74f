/*
 * Turns plain values into the address text, the messages and the dialog rectangles; the functions
 * keep no state, and PostalLookup and fomXpost apply the results to their widgets.
 */
#include "entry/lookups/PostalRules.h"

namespace entry::postal {

ComposedAddress composeAddress(const QString &ken, const QString &city, const QString &banti,
                               const QString &rest, bool withKen, bool wholeDistrict)
{
    ComposedAddress a;
    const QString head = (withKen ? ken : QString()) + city;
    a.text = head + banti + rest;
    if (wholeDistrict && banti == QStringLiteral("以下に掲載がない場合")) {
        a.selStart = int(head.size());
        a.selLength = int(banti.size());
    } else {
        // With 7 characters of head, 3 of district and 3 of rest, the selection starts at 10 and
        // spans 3. An empty rest gives length 0 at the end of the text.
        a.selStart = int((head + banti).size());
        a.selLength = int(rest.size());
    }
    return a;
}

QString noAddressMessage(const QString &address)
{
    return QStringLiteral("(") + address + QStringLiteral(") に該当する住所はありません。");
}

QString noPostalMessage(const QString &postalText)
{
    return QStringLiteral("(") + postalText +
           QStringLiteral("____) に該当する郵便番号はありません。");
}

QString noAddressTitle()
{
    return QStringLiteral("住所検索");
}

QString noPostalTitle()
{
    return QStringLiteral("郵便番号検索");
}

XpostPlaces xpostPlaces(int width, int height)
{
    XpostPlaces p;
    p.width = width < 1000 ? 1000 : width;
    const int okHeight = 375;
    int lookupHeight = 3705;
    // Keeps the lookup 12 twips clear of the buttons: at height 4335 it is 3313 high and ends at
    // 3373, and the buttons start at 3385.
    if (height > 1200)
        lookupHeight = height - 60 - okHeight * 3 / 2 - 400;
    p.lookup = QRect(30, 60, p.width - 250, lookupHeight);
    p.ok = QRect(3015, height - 950, 1365, okHeight);
    p.cancel = QRect(4620, height - 950, 1365, okHeight);
    p.check = QRect(120, height - 900, 1400, 255);
    return p;
}

} // namespace entry::postal
