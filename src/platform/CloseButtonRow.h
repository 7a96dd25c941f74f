#pragma once

class QBoxLayout;
class QDialog;
class QPushButton;

namespace platform {

// Adds to the bottom of a dialog's layout a row with one button "閉じる" at its right, named
// cmdClose and pressed by Enter, that closes the dialog with accept.
QPushButton *addCloseButtonRow(QDialog *dialog, QBoxLayout *layout);

} // namespace platform
