#pragma once
// Labels placed from twips tables were laid out for a face whose line is as high as its point
// size; the Japanese face here needs a few pixels more. A label lower than its text's line grows
// to it, equally up and down about its place (an odd pixel upwards), so no text is cut.
class QLabel;
class QWidget;

namespace platform {

// The height a label needs for its text (or, when empty, one line of Japanese text) at its
// width, font, frame and margin.
int labelTextHeight(const QLabel *label);
// Grows one label when it is lower than labelTextHeight.
void growLabelToItsText(QLabel *label);
// growLabelToItsText over every label inside top.
void growLabelsToTheirText(QWidget *top);

} // namespace platform
