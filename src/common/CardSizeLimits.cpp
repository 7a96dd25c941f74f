/*
 * Turns a stored limit text into whole kilobytes, held within the range of int, and builds the
 * text a limit is stored as.
 */
#include "CardSizeLimits.h"

#include "platform/NumberText.h"

#include <climits>
#include <cmath>

namespace common::cardsize {

int limitKb(std::string_view text)
{
    const double v = std::nearbyint(
        platform::numtext::leadingDecimal(text, platform::numtext::Blanks::SpacesAndTabs));
    // Tested while still a double, because casting a double outside int's range is undefined.
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    return int(v);
}

std::string limitText(std::string_view number)
{
    return " " + std::string(number) + "KB";
}

} // namespace common::cardsize
