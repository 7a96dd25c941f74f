#pragma once
// Colours of the entry card's controls (0x00BBGGRR) and how a control takes one.
#include "platform/OleColor.h"

#include <QPalette>
#include <QWidget>
#include <cstdint>

namespace entry::colors {

inline constexpr std::uint32_t kFocusBack = 0x80C0FF;   // a field holding the focus
inline constexpr std::uint32_t kWhite = 0xFFFFFF;       // a field without the focus; a held card
inline constexpr std::uint32_t kRed = 0x0000FF;         // an edited field of a held card
inline constexpr std::uint32_t kNewCardBack = 0xFF80FF; // the card-state box on a new card

// The text colour of a control.
inline void setFore(QWidget *w, std::uint32_t bgr)
{
    QPalette p = w->palette();
    const QColor c = platform::oleColor(bgr);
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

// The background colour of a control. A disabled field keeps the disabled look of its style, so
// that it never looks editable.
inline void setBack(QWidget *w, std::uint32_t bgr)
{
    QPalette p = w->palette();
    const QColor c = platform::oleColor(bgr);
    p.setColor(QPalette::Active, QPalette::Base, c);
    p.setColor(QPalette::Inactive, QPalette::Base, c);
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
}

} // namespace entry::colors
