#pragma once
// Placing the entry window's controls in twips. Each control keeps its design rectangle and font
// size, so the window can scale all of them for the display size.
#include <QFont>
#include <QRect>

class QWidget;

namespace entry::layout {

// The pixels of a rectangle given in twips, each edge rounded to the nearest pixel.
QRect pixelRect(double left, double top, double width, double height);
// Puts w at a rectangle given in twips and remembers it as its design rectangle.
void place(QWidget *w, double left, double top, double width, double height);
// Remembers w's font size in points; `exact` keeps a scaled size's fraction.
void setDesignFont(QWidget *w, double pointSize, bool exact = false);
// The card's proportional and fixed-pitch gothic fonts.
QFont cardFont(double pointSize);
QFont fixedFont(double pointSize);
// A box whose height is not scaled: it takes the height its (scaled) font needs, as a combo box
// does.
void setHeightFollowsFont(QWidget *w);
// Every control under root with a design rectangle or font takes it scaled by s: places and
// sizes without rounding to whole twips, a font the whole part of its scaled size (a field marked
// exact keeps the fraction).
void scaleToDesign(QWidget *root, float s);

} // namespace entry::layout
