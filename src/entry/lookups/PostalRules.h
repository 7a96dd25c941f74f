#pragma once
// The arithmetic of the card's postal lookups without widgets: the address a hit writes into
// address line 1 and the part of it selected, the no-hit messages, and the layout of the
// postal-code dialog.
#include <QRect>
#include <QString>

namespace entry::postal {

// The address of a hit: the prefecture first when asked, then city, district and the rest of the
// typed address the dictionary did not match; `selStart`/`selLength` give the part to select:
// the district when it is the catch-all "以下に掲載がない場合" and wholeDistrict is set, else the
// unmatched rest.
struct ComposedAddress
{
    QString text;
    int selStart = 0;
    int selLength = 0;
};
ComposedAddress composeAddress(const QString &ken, const QString &city, const QString &banti,
                               const QString &rest, bool withKen, bool wholeDistrict);

// The message of a lookup that found nothing, and its title.
QString noAddressMessage(const QString &address);
QString noPostalMessage(const QString &postalText);
QString noAddressTitle();
QString noPostalTitle();

// The postal-code dialog's places, in twips, for a dialog of width × height twips (its outer
// size): a width below 1000 counts as 1000; the lookup control follows the width, and the height
// when the dialog is higher than 1200; the buttons and the check box stay at the foot.
struct XpostPlaces
{
    int width = 0;
    QRect lookup;
    QRect check;
    QRect ok;
    QRect cancel;
};
XpostPlaces xpostPlaces(int width, int height);
// Outer size of the dialog when it first opens (wide enough for the lookup control's own
// layout at 10.5 pt once the control is 250 twips narrower than the dialog), and what its frame
// and caption take of it.
inline constexpr int kXpostWidth = 6310;
inline constexpr int kXpostHeight = 4335;
inline constexpr int kXpostFrameWidth = 120;
inline constexpr int kXpostFrameHeight = 390;

} // namespace entry::postal
