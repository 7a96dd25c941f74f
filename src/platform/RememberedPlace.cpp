/*
 * Keeps a window's place in twips between closing and reopening, converting from pixels and back.
 */
#include "platform/RememberedPlace.h"

#include "platform/Grid.h"

#include <QWidget>
#include <algorithm>

namespace platform {

namespace {

std::int16_t toTwips16(int pixels)
{
    // Clamped before the cast: 40000 twips is kept as 32767, where the bare cast would wrap to
    // -25536.
    return std::int16_t(std::clamp(pixelsToTwips(pixels), -32768, 32767));
}

} // namespace

void RememberedPlace::remember(const QWidget *window)
{
    left_ = toTwips16(window->x());
    top_ = toTwips16(window->y());
}

void RememberedPlace::restore(QWidget *window) const
{
    window->move(twipsToPixels(left_), twipsToPixels(top_));
}

} // namespace platform
