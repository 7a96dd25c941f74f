// The entry window's display sizes on a screen 860 pixels high (a work area of 12 900 twips):
// the size chosen at start, the choice of the size in force, the controls scaled by their table
// (places, whole and exact font sizes, heights that follow a font, the parts left alone) and the
// main toolbar buttons that keep the window at 1.0.
#include "OffscreenScreen.h"
#include "TestSupport.h"

#include "VekManParts.h"
#include "platform/Grid.h"
#include "platform/profile.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

using entry::fomVekMan;
namespace field = entry::field;

namespace {

int px(double twips)
{
    return platform::twipsToPixels(twips);
}

std::string vekSize(const testsupport::TestEnv &env)
{
    return platform::profile::getString(env.file(QStringLiteral("Pk98setUp.ini")).toStdString(),
                                        "OtherSet", "VekSize");
}

void setVekSize(const testsupport::TestEnv &env, const char *value)
{
    platform::profile::putString(env.file(QStringLiteral("Pk98setUp.ini")).toStdString(),
                                 "OtherSet", "VekSize", value);
}

QList<int> checkedSizes(const fomVekMan &w)
{
    QList<int> checked;
    for (int i = 0; i < 5; ++i)
        if (w.menus->ScreenSet[std::size_t(i)]->isChecked())
            checked << i;
    return checked;
}

QLabel *cardLabel(const fomVekMan &w, const QString &text)
{
    for (QLabel *l : w.card->Frame1->findChildren<QLabel *>())
        if (l->text() == text)
            return l;
    return nullptr;
}

// A control's design rectangle in twips at factor s, in pixels: each edge to the nearest pixel.
QRect scaledRect(double left, double top, double width, double height, double s)
{
    const int x = px(left * s), y = px(top * s);
    return {x, y, px((left + width) * s) - x, px((top + height) * s) - y};
}

// A window in a fresh program folder whose settings hold VekSize `size` (none when null).
struct SizedWindow
{
    explicit SizedWindow(const char *size)
    {
        if (size)
            setVekSize(env, size);
    }
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    fomVekMan w;
};

} // namespace

class TestEntryScreen : public QObject
{
    Q_OBJECT
private slots:
    void noStoredSizeFitsTheWorkArea();
    void sizeInForceChangesNothing();
    void controlsFollowTheirTable();
    void toolbarButtonsKeepFactorOne();
};

void TestEntryScreen::noStoredSizeFitsTheWorkArea()
{
    SizedWindow t(nullptr);
    auto &[env, rec, w] = t;
    QVERIFY(w.Form_Load());
    // 12 900 / 8 600.
    QCOMPARE(w.startup->screenScale(), 1.5f);
    QCOMPARE(vekSize(env), std::string(" 5"));
    QCOMPARE(checkedSizes(w), QList<int>{4});
    QCOMPARE(w.menus->ScreenSet[1]->text(), QStringLiteral("標準 (1024×788)(&M)"));
    // 9.75 points at 1.5: a label 14, a card field 14.625.
    QCOMPARE(cardLabel(w, QStringLiteral("氏　 　名"))->font().pointSizeF(), 14.0);
    QCOMPARE(w.card->field(field::RiderName)->font().pointSizeF(), 14.625);
    QCOMPARE(rec.count(), 0);
}

void TestEntryScreen::sizeInForceChangesNothing()
{
    SizedWindow t("2");
    auto &[env, rec, w] = t;
    QVERIFY(w.Form_Load());
    w.show();
    QCOMPARE(w.startup->screenScale(), 1.28f);
    QCOMPARE(vekSize(env), std::string(" 2"));
    // Written without its blank, the key shows whether anything writes it again.
    setVekSize(env, "2");
    QVERIFY(!w.startup->ApplyScreenSize(2));
    w.menus->ScreenSet[1]->trigger();
    QCOMPARE(rec.count(), 0);
    QCOMPARE(vekSize(env), std::string("2"));
    QCOMPARE(checkedSizes(w), QList<int>{1});
    QCOMPARE(w.startup->screenScale(), 1.28f);
    QVERIFY(w.isVisible());

    // Another size is taken at once and written; the controls keep their size until the restart.
    const QRect licence = w.card->field(field::Licence)->geometry();
    QVERIFY(w.startup->ApplyScreenSize(3));
    QCOMPARE(w.startup->screenScale(), 1.61f);
    QCOMPARE(vekSize(env), std::string(" 3"));
    QCOMPARE(checkedSizes(w), QList<int>{2});
    QCOMPARE(w.card->field(field::Licence)->geometry(), licence);
}

void TestEntryScreen::controlsFollowTheirTable()
{
    SizedWindow t("2");
    auto &[env, rec, w] = t;
    QVERIFY(w.Form_Load());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, testsupport::kWaitMs));
    const double s = double(1.28f);
    entry::EntryCard &c = *w.card;

    // Places and sizes multiplied without rounding to whole twips; a text field's font exact, the
    // other fonts the whole part.
    QLineEdit *licence = c.field(field::Licence);
    QCOMPARE(licence->geometry(), scaledRect(1860, 1320, 1215, 285, s));
    QVERIFY(qAbs(licence->font().pointSizeF() - 12.48) < 0.001);
    QLabel *name = cardLabel(w, QStringLiteral("氏　 　名"));
    QCOMPARE(name->font().pointSizeF(), 12.0);
    QCOMPARE(name->geometry(), scaledRect(950, 3360, 915, 285, s));
    QPushButton *calendar = c.Frame1->findChild<QPushButton *>(QStringLiteral("cmdTSH0"));
    QCOMPARE(calendar->geometry(), scaledRect(3810, 990, 300, 285, s));
    QCOMPARE(calendar->font().pointSizeF(), 11.0); // 9 × 1.28 = 11.52
    QCOMPARE(c.cmdList2Del->font().pointSizeF(), 11.0);

    // The combo boxes: left, top and width scaled, the height the one their font needs.
    for (QComboBox *box : {c.cmbSyumoku, c.cmbLicenseClass, c.cmbRiderDt[0], c.cmbRiderDt[1]}) {
        QCOMPARE(box->font().pointSizeF(), 12.0);
        QCOMPARE(box->height(), box->sizeHint().height());
    }
    QCOMPARE(c.cmbSyumoku->pos(), scaledRect(1860, 645, 1920, 300, s).topLeft());
    QCOMPARE(c.cmbSyumoku->width(), px(1920 * s));

    // The entry lines: 108 twips for each point of their new font, 9 × 1.28 → 11.
    QCOMPARE(c.List2->font().pointSizeF(), 11.0);
    QCOMPARE(c.List2->height(), px(108 * 11));

    // The list pane: captions, counters and the splitter scaled; the search list placed by the
    // splitter; the divider to 5 twips above the pane's bottom.
    entry::ListPane &l = *w.lists;
    QCOMPARE(l.LblDSLcap[0]->geometry(), scaledRect(60, 60, 1000, 225, s));
    QCOMPARE(l.LblDSLcap[0]->font().pointSizeF(), 11.0);
    QCOMPARE(l.UpDownBar->height(), px(120 * s));
    QVERIFY(qAbs(l.SerchList->y() - l.UpDownBar->y() - px(710 * s)) <= 1);
    QCOMPARE(l.SerchList->x(), px(60 * s));
    QCOMPARE(l.Line1->y(), 0);
    QVERIFY(qAbs(l.Line1->geometry().bottom() + 1 - (l.FraDataList->height() - px(5))) <= 1);

    // Left alone: the edit-stop sign, the card-state label and the card frame's font.
    QCOMPARE(w.commands->PicStop->size(), QSize(px(1500), px(400)));
    QCOMPARE(w.toolbar->Text1->font().pointSizeF(), 9.0);
    QCOMPARE(c.Frame1->font(), w.font());
}

void TestEntryScreen::toolbarButtonsKeepFactorOne()
{
    SizedWindow t("4");
    auto &[env, rec, w] = t;
    // Main toolbar buttons of 288 twips.
    for (QAction *a : w.menus->Toolbar1->actions())
        if (QWidget *b = w.menus->Toolbar1->widgetForAction(a))
            b->setFixedWidth(19);
    QVERIFY(w.Form_Load());
    QCOMPARE(w.startup->screenScale(), 1.0f);
    QCOMPARE(vekSize(env), std::string(" 4"));
    QCOMPARE(checkedSizes(w), QList<int>{3});
    for (int i = 0; i < 4; ++i)
        QVERIFY(!w.menus->ScreenSet[std::size_t(i)]->isEnabled());
    QVERIFY(w.menus->ScreenSet[4]->isEnabled());
    QCOMPARE(w.card->field(field::Licence)->geometry(), scaledRect(1860, 1320, 1215, 285, 1.0));
    QCOMPARE(cardLabel(w, QStringLiteral("氏　 　名"))->font().pointSizeF(), 9.0);
    QCOMPARE(w.card->field(field::Licence)->font().pointSizeF(), 9.75);
    // The window is sized at 1.0: 12 300 twips wide on a work area wider than that.
    QCOMPARE(w.width(), px(12300));
}

TRIAL_TEST_MAIN_ON_SCREEN(TestEntryScreen, 1376, 860)
#include "tst_entry_screen.moc"
