#pragma once
// Colours as the stored window descriptions write them: 0x00BBGGRR, or 0x80000000 + n for the
// system colour of index n (button face, window text...), mapped onto the application palette.
#include <QColor>
#include <QtGlobal>

namespace platform {

// A few system colour indexes.
inline constexpr quint32 kSysWindow = 0x80000005u;
inline constexpr quint32 kSysWindowText = 0x80000008u;
inline constexpr quint32 kSysHighlightText = 0x8000000Eu;
inline constexpr quint32 kSysButtonFace = 0x8000000Fu;
inline constexpr quint32 kSysButtonText = 0x80000012u;

// The colour on screen.
QColor oleColor(quint32 value);
// 0x00BBGGRR of a colour.
quint32 toOleColor(const QColor &c);

} // namespace platform
