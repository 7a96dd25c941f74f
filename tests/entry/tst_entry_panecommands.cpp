// Closing and reopening the lists of the entry window's list pane: which controls show, where the
// remaining list goes, the closed-list bits, the menu commands, "画面分割" and the pane itself; on
// a pane of its own and in the entry window.
#include "VekManParts.h"
#include "entry/panes/CardToolbarDock.h"
#include "entry/panes/ListPaneCommands.h"
#include "entry/window/MainCommands.h"

#include "FitCheck.h"
#include "TestSupport.h"
#include "platform/Grid.h"

#include <QAction>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>

using entry::ListPaneCommands;

namespace {

// Loads w and shows it; false (with a warning naming the step) when it does not load or does not
// come up on the screen.
bool loadShown(entry::fomVekMan &w)
{
    if (!w.Form_Load()) {
        qWarning("the entry window did not load");
        return false;
    }
    w.show();
    if (!QTest::qWaitForWindowExposed(&w, testsupport::kWaitMs)) {
        qWarning("the entry window is not shown");
        return false;
    }
    return true;
}

int px(double twips)
{
    return platform::twipsToPixels(twips);
}

// A pane of 7320 twips with both lists and their controls at their design places, the pane's
// hooks counted.
struct Pane
{
    QWidget window;
    QFrame *frame = new QFrame(&window);
    std::array<ListPaneCommands::List, 2> lists;
    QPushButton *splitter = new QPushButton(frame);
    QAction showData{QStringLiteral("入力データリスト表示(&D)")};
    QAction showSearch{QStringLiteral("検索結果リスト表示(&R)")};
    QAction splitTool{QStringLiteral("画面分割")};
    QAction splitMenu{QStringLiteral("画面分割(&A)")};
    int layouts = 0;
    int snaps = 0;
    std::unique_ptr<ListPaneCommands> commands;

    Pane()
    {
        window.resize(px(3000), px(8000));
        frame->setGeometry(0, 0, px(1920), px(7320));
        for (int i = 0; i < 2; ++i) {
            const double top = i == 0 ? 60 : 3910;
            auto &l = lists[std::size_t(i)];
            l.caption = new QLabel(QStringLiteral("cap"), frame);
            l.caption->setGeometry(px(60), px(top), px(1000), px(225));
            l.counter = new QLabel(QStringLiteral("0/ 0"), frame);
            l.counter->setGeometry(px(60), px(top + 240), px(1440), px(225));
            l.close = new QPushButton(QStringLiteral("X"), frame);
            l.close->setGeometry(px(1530), px(top), px(300), px(270));
            l.list = new QListView(frame);
            l.list->setGeometry(px(60), px(top + 540), px(1800), px(2000));
        }
        splitter->setGeometry(px(60), px(3670), px(1800), px(120));
        ListPaneCommands::Parts parts;
        parts.pane = frame;
        parts.lists = lists;
        parts.splitter = splitter;
        parts.showDataList = &showData;
        parts.showSearchList = &showSearch;
        parts.splitTool = &splitTool;
        parts.splitMenu = &splitMenu;
        parts.LayoutListPanes = [this] { ++layouts; };
        parts.ToggleListPane = [this] { frame->setVisible(frame->isHidden()); };
        parts.SnapFloatingToolbar = [this] { ++snaps; };
        commands = std::make_unique<ListPaneCommands>(parts);
        window.show();
    }

    // Visibility of caption, counter, "X" and list of one list: "cnxl" or dots.
    QString shown(int i) const
    {
        const auto &l = lists[std::size_t(i)];
        QString out;
        for (QWidget *w : {l.caption, l.counter, static_cast<QWidget *>(l.close), l.list})
            out += w->isHidden() ? QLatin1Char('.') : QLatin1Char('v');
        return out;
    }
};

} // namespace

class TestPaneCommands : public QObject
{
    Q_OBJECT
private slots:
    void closeSearchListFirst();
    void closeDataListFirst();
    void closeButtonsTakeTheMouse_data();
    void closeButtonsTakeTheMouse();
    void inTheEntryWindow();
};

void TestPaneCommands::closeSearchListFirst()
{
    Pane pn;
    QVERIFY(!pn.showData.isEnabled());
    QVERIFY(!pn.showSearch.isEnabled());
    // The search list's "X": the data list reaches down to 100 twips above the pane's bottom.
    QTest::mouseClick(pn.lists[1].close, Qt::LeftButton);
    QCOMPARE(pn.commands->PaneClosed, std::uint8_t(2));
    QCOMPARE(pn.shown(0), QStringLiteral("vvvv"));
    QCOMPARE(pn.shown(1), QStringLiteral("...."));
    QVERIFY(pn.splitter->isHidden());
    QCOMPARE(pn.lists[0].list->height(), pn.frame->height() - pn.lists[0].list->y() - px(100));
    QVERIFY(pn.showSearch.isEnabled());
    QVERIFY(!pn.frame->isHidden());
    QVERIFY(pn.splitTool.isEnabled());

    // Then the data list's: nothing is left, the pane goes and cannot be split back.
    QTest::mouseClick(pn.lists[0].close, Qt::LeftButton);
    QCOMPARE(pn.commands->PaneClosed, std::uint8_t(3));
    QVERIFY(pn.frame->isHidden());
    QVERIFY(!pn.splitTool.isEnabled());
    QVERIFY(!pn.splitMenu.isEnabled());
    QCOMPARE(pn.snaps, 1);
    QVERIFY(pn.showData.isEnabled());

    // The data list shown again: the pane comes back holding it alone.
    pn.showData.trigger();
    QCOMPARE(pn.commands->PaneClosed, std::uint8_t(2));
    QVERIFY(!pn.frame->isHidden());
    QCOMPARE(pn.shown(0), QStringLiteral("vvvv"));
    QCOMPARE(pn.shown(1), QStringLiteral("...."));
    QVERIFY(pn.splitTool.isEnabled());
    QVERIFY(pn.splitMenu.isEnabled());
    QVERIFY(!pn.showData.isEnabled());
    QVERIFY(pn.showSearch.isEnabled());

    // And the search list: both lists around the splitter again.
    pn.showSearch.trigger();
    QCOMPARE(pn.commands->PaneClosed, std::uint8_t(0));
    QCOMPARE(pn.shown(1), QStringLiteral("vvvv"));
    QVERIFY(!pn.splitter->isHidden());
    QCOMPARE(pn.layouts, 1);
    QVERIFY(!pn.showSearch.isEnabled());
}

void TestPaneCommands::closeDataListFirst()
{
    Pane pn;
    const int dataTop = pn.lists[0].list->y();
    const int captionTop = pn.lists[0].caption->y();
    // The data list's "X": the search list and its controls move up into the data list's places
    // and reach down to the bottom.
    QTest::mouseClick(pn.lists[0].close, Qt::LeftButton);
    QCOMPARE(pn.commands->PaneClosed, std::uint8_t(1));
    QCOMPARE(pn.shown(0), QStringLiteral("...."));
    QCOMPARE(pn.shown(1), QStringLiteral("vvvv"));
    QCOMPARE(pn.lists[1].list->y(), dataTop);
    QCOMPARE(pn.lists[1].caption->y(), captionTop);
    QCOMPARE(pn.lists[1].close->y(), pn.lists[0].close->y());
    QCOMPARE(pn.lists[1].list->height(), pn.frame->height() - dataTop - px(100));
    QVERIFY(pn.splitter->isHidden());
    QVERIFY(pn.showData.isEnabled());

    // The data list back: the lists are laid out around the splitter.
    pn.showData.trigger();
    QCOMPARE(pn.commands->PaneClosed, std::uint8_t(0));
    QCOMPARE(pn.shown(0), QStringLiteral("vvvv"));
    QVERIFY(!pn.splitter->isHidden());
    QCOMPARE(pn.layouts, 1);

    // Both closed, then the search list shown: it takes the data list's place in the pane.
    QTest::mouseClick(pn.lists[0].close, Qt::LeftButton);
    QTest::mouseClick(pn.lists[1].close, Qt::LeftButton);
    QVERIFY(pn.frame->isHidden());
    pn.showSearch.trigger();
    QCOMPARE(pn.commands->PaneClosed, std::uint8_t(1));
    QVERIFY(!pn.frame->isHidden());
    QCOMPARE(pn.shown(0), QStringLiteral("...."));
    QCOMPARE(pn.shown(1), QStringLiteral("vvvv"));
    QCOMPARE(pn.lists[1].list->y(), dataTop);
    QVERIFY(pn.splitTool.isEnabled());
}

void TestPaneCommands::inTheEntryWindow()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    entry::fomVekMan w;
    QVERIFY(loadShown(w));
    entry::ListPane &l = *w.lists;
    QAction *split = w.menus->tool(entry::MainTool::Split);
    QVERIFY(!w.menus->showDataList->isEnabled());
    QVERIFY(!w.menus->showSearchList->isEnabled());

    QTest::mouseClick(l.comDSList[1], Qt::LeftButton);
    QVERIFY(l.SerchList->isHidden());
    QVERIFY(l.UpDownBar->isHidden());
    QCOMPARE(l.DataList->geometry().bottom() + 1, l.FraDataList->height() - px(100));
    QVERIFY(w.menus->showSearchList->isEnabled());
    QVERIFY(!l.FraDataList->isHidden());
    QTest::mouseClick(l.comDSList[0], Qt::LeftButton);
    QVERIFY(l.FraDataList->isHidden());
    QVERIFY(!split->isEnabled());
    QVERIFY(!w.menus->split->isChecked());

    // The search list alone comes back in the data list's place.
    w.menus->showSearchList->trigger();
    QVERIFY(!l.FraDataList->isHidden());
    QVERIFY(split->isEnabled());
    QVERIFY(w.menus->split->isChecked());
    QVERIFY(l.DataList->isHidden());
    QVERIFY(!l.SerchList->isHidden());
    QCOMPARE(l.SerchList->y(), l.DataList->y());
    QCOMPARE(l.LblDSLcap[1]->y(), l.LblDSLcap[0]->y());
    testsupport::saveGrab(l.FraDataList, testsupport::onThisScreen(QStringLiteral("entry-panes")));
    TRIAL_VERIFY_FITS(l.FraDataList);

    // Then the data list: both around the splitter again.
    w.menus->showDataList->trigger();
    QCOMPARE(w.panes->PaneClosed, std::uint8_t(0));
    QVERIFY(!l.DataList->isHidden());
    QVERIFY(!l.UpDownBar->isHidden());
    QVERIFY(l.SerchList->y() > l.UpDownBar->y());
    QCOMPARE(l.comDSList[1]->y(), l.LblDSLcap[1]->y());
    TRIAL_VERIFY_FITS(l.FraDataList);
}

namespace {

// Clicks a button as the operator does: at its place in the shown window, on whatever widget the
// window has there.
void clickAtPlace(QWidget *window, QWidget *button)
{
    QVERIFY(button->isVisible());
    QWidget *hit =
        testsupport::clickInWindow(window, button->mapTo(window, button->rect().center()));
    QVERIFY2(hit == button, qPrintable(QStringLiteral("%1 lies over %2")
                                           .arg(hit ? hit->objectName() : QStringLiteral("nothing"),
                                                button->objectName())));
}

} // namespace

void TestPaneCommands::closeButtonsTakeTheMouse_data()
{
    QTest::addColumn<bool>("floating");
    QTest::addColumn<bool>("suspended");
    QTest::addColumn<int>("first");
    for (bool floating : {false, true})
        for (bool suspended : {false, true})
            for (int first : {0, 1})
                QTest::addRow("%s%s, list %d first", floating ? "floating" : "docked",
                              suspended ? ", edits suspended" : "", first)
                    << floating << suspended << first;
}

void TestPaneCommands::closeButtonsTakeTheMouse()
{
    QFETCH(bool, floating);
    QFETCH(bool, suspended);
    QFETCH(int, first);
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    entry::fomVekMan w;
    QVERIFY(loadShown(w));
    entry::ListPane &l = *w.lists;
    if (floating != w.dock->floating())
        w.dock->comToolbar2_Click();
    QCOMPARE(w.dock->floating(), floating);
    if (suspended)
        w.menus->editInterrupt->trigger();
    QCOMPARE(w.commands->editSuspended(), std::uint8_t(suspended ? 1 : 0));
    QAction *reopen[2] = {w.menus->showDataList, w.menus->showSearchList};

    const int second = 1 - first;
    clickAtPlace(&w, l.comDSList[std::size_t(first)]);
    QVERIFY(reopen[first]->isEnabled());
    QVERIFY(!reopen[second]->isEnabled());
    QVERIFY(!l.FraDataList->isHidden());
    clickAtPlace(&w, l.comDSList[std::size_t(second)]);
    QVERIFY(reopen[second]->isEnabled());
    QVERIFY(l.FraDataList->isHidden());
    QCOMPARE(w.panes->PaneClosed, std::uint8_t(3));

    // The window menu opens them again.
    reopen[0]->trigger();
    QVERIFY(!l.FraDataList->isHidden());
    QVERIFY(l.DataList->isVisible());
    reopen[1]->trigger();
    QVERIFY(l.SerchList->isVisible());
    QCOMPARE(w.panes->PaneClosed, std::uint8_t(0));
    // And the buttons still take the mouse.
    clickAtPlace(&w, l.comDSList[1]);
    QVERIFY(l.SerchList->isHidden());
}

QTEST_MAIN(TestPaneCommands)
#include "tst_entry_panecommands.moc"
