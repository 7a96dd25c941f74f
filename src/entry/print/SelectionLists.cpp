/*
 * Builds and fills the event box, class list and buttons that two selection dialogs share.
 * buildSelectionFrame creates the controls and routes operator actions to the callbacks, the fill
 * functions load the rows, and tickedClasses turns check marks back into classes. The list widget
 * and the OfferedClass list returned by fillClassList must keep the same order, because a widget
 * item holds only the name and the mark, not the entry code.
 */
#include "entry/print/SelectionLists.h"

#include "platform/TwipsPlace.h"
#include "platform/print/DrawSurface.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>

namespace entry::print {

QList<common::MasterEntry> fillEventBox(QComboBox *box, const QString &programFolder, int eventCode)
{
    const QList<common::MasterEntry> events = offeredEvents(programFolder);
    box->clear();
    for (const common::MasterEntry &e : events)
        box->addItem(e.name, e.code);
    // An event code that is not offered gives row 0, so the empty list needs its own case: -1
    // leaves the box without a selection.
    box->setCurrentIndex(events.isEmpty() ? -1 : eventRowOfCode(events, eventCode));
    return events;
}

QList<OfferedClass> fillClassList(QListWidget *list, const QString &programFolder, int eventCode)
{
    const QList<OfferedClass> classes =
        eventCode > 0 ? offeredClasses(programFolder, eventCode) : QList<OfferedClass>{};
    list->clear();
    for (const OfferedClass &c : classes) {
        auto *it = new QListWidgetItem(c.name, list);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        it->setCheckState(Qt::Unchecked);
    }
    return classes;
}

QList<OfferedClass> tickedClasses(const QListWidget *list, const QList<OfferedClass> &classes)
{
    QList<OfferedClass> ticked;
    // Row i of the widget stands for classes.at(i). The second bound keeps the lookup inside
    // classes if the two lengths ever differ.
    for (int i = 0; i < list->count() && i < classes.size(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            ticked << classes.at(i);
    }
    return ticked;
}

void tickAll(QListWidget *list, bool on)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

bool tickAllButton(QListWidget *list, int index)
{
    // False for any other index lets the caller go on to its own buttons, such as 0 and 1.
    if (index != 5 && index != 6)
        return false;
    tickAll(list, index == 5);
    return true;
}

void openAsSelectionWindow(QDialog &window, const QString &name, const QString &title,
                           int heightTwips)
{
    window.setObjectName(name);
    window.setWindowTitle(title);
    window.setModal(true);
    window.setFont(platform::print::sheetFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    window.setFixedSize(platform::twipsToPixels(4950), platform::twipsToPixels(heightTwips));
    // Centring needs the final size, so it follows setFixedSize. With the opener's centre at (500,
    // 400) and the window's own centre at (165, 108), the top left corner goes to (335, 292).
    if (QWidget *opener = window.parentWidget())
        window.move(opener->geometry().center() - window.rect().center());
}

SelectionFrame buildSelectionFrame(QWidget *parent, int frameHeight, int eventBoxWidth,
                                   const QString &okCaption, std::function<void(int)> onClick,
                                   std::function<void(int eventCode)> eventChosen)
{
    using platform::pixels;
    SelectionFrame s;
    s.frame = new QGroupBox(QStringLiteral(" 種目、クラス選択 "), parent);
    s.frame->setObjectName(QStringLiteral("Frame1_0"));
    s.frame->setGeometry(pixels({135, 225, 4650, frameHeight}));
    s.cmbSyumoku = new QComboBox(s.frame);
    s.cmbSyumoku->setObjectName(QStringLiteral("cmbSyumoku"));
    s.cmbSyumoku->setGeometry(pixels({405, 480, eventBoxWidth, 330}));
    QComboBox *box = s.cmbSyumoku;
    // The activated signal comes only from the operator's choice, not from setCurrentIndex, so
    // filling the box does not call eventChosen. A caller that fills the box must load the classes
    // itself.
    QObject::connect(box, &QComboBox::activated, s.frame, [box, eventChosen](int row) {
        if (row >= 0)
            eventChosen(box->itemData(row).toInt());
    });
    s.lstClass = new QListWidget(s.frame);
    s.lstClass->setObjectName(QStringLiteral("lstClass"));
    s.lstClass->setGeometry(pixels({390, 930, 2535, 1740}));
    struct Button
    {
        int index;
        QString caption;
        int top;
    };
    const Button buttons[] = {{6, QStringLiteral("全て解除"), 495},
                              {5, QStringLiteral("全て選択"), 960},
                              {0, okCaption, 1425},
                              {1, QStringLiteral("終了"), 2250}};
    // The array is addressed by button index, not by position on the frame. Slots 2 to 4 stay
    // null.
    for (const Button &b : buttons)
        s.Command1[std::size_t(b.index)] = platform::makeCommandButton(
            s.frame, b.index, b.caption, {3255, b.top, 1095, 390}, onClick);
    return s;
}

} // namespace entry::print
