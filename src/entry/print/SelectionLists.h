#pragma once
// The event box and the class list with check boxes that the print window and the CSV window
// both open with.
#include "entry/print/EntrySelection.h"

#include <QString>
#include <Qt>

#include <array>
#include <functional>

class QComboBox;
class QDialog;
class QGroupBox;
class QListWidget;
class QPushButton;
class QWidget;

namespace entry::print {

// Fills the event box with the offered events and selects the main window's event (by its code;
// the first event when it is not offered). Returns the events listed.
QList<common::MasterEntry> fillEventBox(QComboBox *box, const QString &programFolder,
                                        int eventCode);
// Fills the class list with the offered classes of an event, none ticked. Returns them.
QList<OfferedClass> fillClassList(QListWidget *list, const QString &programFolder, int eventCode);
// The ticked classes, in list order.
QList<OfferedClass> tickedClasses(const QListWidget *list, const QList<OfferedClass> &classes);
void tickAll(QListWidget *list, bool on);
// Buttons Command1(5) "全て選択" and (6) "全て解除" of the frame: tick or untick every class.
// True when the index was one of them.
bool tickAllButton(QListWidget *list, int index);

// Both windows are fixed-size modal dialogs, 4950 twips wide, in 9-point "ＭＳ Ｐゴシック",
// centred on the window that opens them.
inline constexpr Qt::WindowFlags kSelectionWindowFlags =
    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
void openAsSelectionWindow(QDialog &window, const QString &name, const QString &title,
                           int heightTwips);

// The frame " 種目、クラス選択 " of both windows: the event box, the class list and the buttons
// Command1(6) "全て解除", (5) "全て選択", (0) okCaption and (1) "終了", each reporting its index.
struct SelectionFrame
{
    QGroupBox *frame = nullptr;
    QComboBox *cmbSyumoku = nullptr;
    QListWidget *lstClass = nullptr;
    std::array<QPushButton *, 7> Command1{};
};
// Builds the frame in parent at (135, 225) with the given height and event box width (twips);
// eventChosen receives the code of an event the operator picks.
SelectionFrame buildSelectionFrame(QWidget *parent, int frameHeight, int eventBoxWidth,
                                   const QString &okCaption, std::function<void(int)> onClick,
                                   std::function<void(int eventCode)> eventChosen);

} // namespace entry::print
