#pragma once
// Placing the entry window's controls in twips. Each control keeps its design rectangle and font
// size, so the window can scale all of them for the display size.
#include <QFont>

class QWidget;

namespace entry::layout {

// Puts w at a rectangle given in twips and remembers it as its design rectangle.
void place(QWidget *w, double left, double top, double width, double height);
// Remembers w's font size in points; `exact` keeps a scaled size's fraction.
void setDesignFont(QWidget *w, double pointSize, bool exact = false);
// The card's proportional and fixed-pitch gothic fonts.
QFont cardFont(double pointSize);
QFont fixedFont(double pointSize);
// Every control under root with a design rectangle or font takes it scaled by s.
void scaleToDesign(QWidget *root, double s);

} // namespace entry::layout
