#pragma once
// Drives a preview window's zoom and page buttons through a table of clicks, checking after each
// the zoom step, the page on show and which of the paging buttons are enabled; and types a zoom
// into a preview's zoom box as the operator does.
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QToolBar>
#include <QtTest>

#include <array>
#include <initializer_list>

namespace previewpaging {

struct Click
{
    int button;          // toolbar number clicked; 0 checks the preview as it stands
    int zoom;            // zoom step after the click
    int page;            // page on show after it
    const char *enabled; // the toolbar numbers of the paging buttons then enabled
};

// Each button is clicked with the mouse. A button that is disabled takes no click, so it is
// pressed through the toolbar handler as well: an end must hold there too.
template <class Preview>
void drive(Preview &p, const std::array<int, 4> &pagingButtons, std::initializer_list<Click> clicks)
{
    int row = 0;
    for (const Click &c : clicks) {
        ++row;
        if (c.button > 0) {
            QAction *a = p.buttons[std::size_t(c.button)];
            QWidget *w = p.Toolbar1->widgetForAction(a);
            QVERIFY(w && w->isVisible());
            const bool enabled = a->isEnabled();
            QTest::mouseClick(w, Qt::LeftButton);
            if (!enabled)
                p.Toolbar1_ButtonClick(c.button);
        }
        QString on;
        for (int b : pagingButtons)
            if (p.buttons[std::size_t(b)]->isEnabled())
                on += QString::number(b);
        const QString state = QStringLiteral("row %1: zoom %2 page %3 enabled %4");
        QCOMPARE(state.arg(row).arg(p.zoomIndex()).arg(p.currentPage()).arg(on),
                 state.arg(row).arg(c.zoom).arg(c.page).arg(QString::fromLatin1(c.enabled)));
    }
}

// With the preview the active window, types text over its zoom box and presses Enter, every
// message box meanwhile taking the focus as a shown box does (until takeFocus(false)); the box
// then reads *afterEnter. The boxes recorded before are cleared.
template <class Preview>
void enterZoom(Preview &p, testsupport::MsgBoxRecorder &boxes, const QString &text,
               QString *afterEnter)
{
    QApplication::setActiveWindow(&p);
    QVERIFY(QTest::qWaitForWindowActive(&p, testsupport::kWaitMs));
    boxes.clear();
    boxes.takeFocus(true);
    p.txtZoom->setFocus();
    QCOMPARE(QApplication::focusWidget(), p.txtZoom);
    p.txtZoom->selectAll();
    QTest::keyClicks(p.txtZoom, text);
    QTest::keyClick(p.txtZoom, Qt::Key_Return);
    *afterEnter = p.txtZoom->text();
}

} // namespace previewpaging
