// The entry window at each of its five display sizes on a screen of 2 560 × 1 600 pixels, with a
// rider on the card: every text fits its control and nothing overlaps, every card field and the
// card toolbar are in view and the entry lines show their bib column whole. With TRIAL_GRAB_DIR
// set, the window is also saved there as a PNG at each size.
#include "EntryFitMeeting.h"
#include "EntryFixture.h"
#include "FileFixture.h"
#include "FitCheck.h"
#include "OffscreenScreen.h"
#include "TestSupport.h"

#include "VekManParts.h"
#include "controls/wakoyo/Us6NenGow.h"
#include "platform/Grid.h"
#include "platform/profile.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using entry::fomVekMan;
using entryfitmeeting::entryWindowFit;
using entryfitmeeting::writeMeeting;
namespace field = entry::field;

namespace {

// The entry program's settings ask for display size `size` (1 to 5); the masters are written.
void prepareSize(const testsupport::TestEnv &env, int size)
{
    entryfixture::writeMasters(env);
    platform::profile::putString(env.file(QStringLiteral("Pk98setUp.ini")).toStdString(),
                                 "OtherSet", "VekSize", std::to_string(size));
}

// The rectangle of w in the window's coordinates.
QRect inWindow(const QWidget *w, const QWidget *window)
{
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

} // namespace

class TestEntryFit : public QObject
{
    Q_OBJECT
private slots:
    void everySize_data();
    void everySize();
    void dateDigitsFitAtEverySize_data() { everySize_data(); }
    void dateDigitsFitAtEverySize();
};

void TestEntryFit::everySize_data()
{
    QTest::addColumn<int>("size");
    for (int k = 1; k <= 5; ++k)
        QTest::addRow("size %d", k) << k;
}

void TestEntryFit::everySize()
{
    QFETCH(int, size);
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    prepareSize(env, size);
    const QString meeting = writeMeeting(env);
    fomVekMan w;
    QVERIFY(filefixture::startShownOn(w, meeting));
    QVERIFY(w.registration->RiderGet(2));
    QCOMPARE(w.card->List2->count(), 3);
    QTest::qWait(0);
    testsupport::saveGrab(&w, QStringLiteral("entry-size%1").arg(size));

    // At 1.0 the card frame's share of the window (8 990 twips less the menu bar, the main
    // toolbar, the status bar and 750) ends above the footnote's 7 245 twips: the card takes the
    // room under it, so the footnote shows whole at every size.
    TRIAL_VERIFY_FITS(&w, entryWindowFit());

    // Every card field in view, inside the card frame and the window.
    const QRect window = w.rect();
    for (int i = 0; i < field::Count; ++i) {
        QLineEdit *f = w.card->field(i);
        if (i == field::Hidden9 || i == field::Hidden10)
            continue;
        QVERIFY2(f->isVisible(), qPrintable(f->objectName()));
        QVERIFY2(window.contains(inWindow(f, &w)), qPrintable(f->objectName()));
    }

    // The entry lines show their last character, the bib column.
    QListWidget *lines = w.card->List2;
    const QFontMetrics fm(lines->font());
    for (int r = 0; r < lines->count(); ++r) {
        const QRect item = lines->visualItemRect(lines->item(r));
        const int textRight = item.left() + fm.horizontalAdvance(lines->item(r)->text()) + 4;
        QVERIFY2(textRight <= lines->viewport()->width(),
                 qPrintable(QStringLiteral("%1: %2 > %3")
                                .arg(lines->item(r)->text())
                                .arg(textRight)
                                .arg(lines->viewport()->width())));
        QVERIFY(item.bottom() < lines->viewport()->height());
    }

    // The card toolbar sits whole in the main toolbar, none of its buttons pushed into the
    // toolbar's overflow.
    QToolBar *main = w.menus->Toolbar1;
    QVERIFY(w.toolbar->Toolbar2->isVisible());
    QVERIFY(main->rect().contains(
        QRect(w.dock->dockSlot->mapTo(main, QPoint(0, 0)), w.dock->dockSlot->size())));
    if (auto *more = main->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
        QVERIFY(!more->isVisible());
    QVERIFY(window.contains(inWindow(main, &w)));
}

// The card's two date boxes, in the Japanese era and in the Gregorian calendar: the digits of
// year, month and day fit their boxes (the fit check with the boxes' texts measured), and the
// boxes keep their places beside their labels. With TRIAL_GRAB_DIR set, each date box is saved
// there as a PNG.
void TestEntryFit::dateDigitsFitAtEverySize()
{
    QFETCH(int, size);
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    prepareSize(env, size);
    fomVekMan w;
    QVERIFY(w.Form_Load());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, testsupport::kWaitMs));

    testsupport::FitOptions fit;
    fit.editTextWidth = true;
    // The boxes sit one pixel down at the control's own height, which clips them.
    fit.allowOutside = {"txtReki0", "txtReki1", "txtReki2"};
    for (wakoyo::Us6NenGow *box : w.card->txtNenGetu) {
        const QFont controlFont = box->findChild<QLabel *>(QStringLiteral("lblReki3"))->font();
        for (const char *date : {"2019/12/28", "1988/08/08", "2000/10/30"}) {
            box->setYyMmDd(QString::fromLatin1(date));
            for (bool gregorian : {false, true}) {
                if (box->UsYear() != gregorian)
                    box->UsYearToggle();
                QCOMPARE(box->UsYear(), gregorian);
                const QString where =
                    QStringLiteral("%1 %2 %3")
                        .arg(box->objectName(), QLatin1String(date),
                             gregorian ? QStringLiteral("Gregorian") : QStringLiteral("era"));
                auto *year = box->findChild<QLineEdit *>(QStringLiteral("txtReki0"));
                const qsizetype digits = year->text().trimmed().size();
                QVERIFY2(gregorian ? digits == 4 : digits <= 2, qPrintable(where));
                if (QLatin1String(date) == QLatin1String("2019/12/28"))
                    testsupport::saveGrab(box, QStringLiteral("datebox-size%1-%2-%3")
                                                   .arg(size)
                                                   .arg(box->objectName())
                                                   .arg(gregorian ? "gregorian" : "era"));
                TRIAL_VERIFY_FITS(box, fit);
                // The boxes follow their labels without a gap or an overlap, and never take a
                // larger font than the control's.
                QLabel *previous = box->findChild<QLabel *>(QStringLiteral("lblReki0"));
                for (int i = 0; i < 3; ++i) {
                    auto *edit = box->findChild<QLineEdit *>(QStringLiteral("txtReki%1").arg(i));
                    auto *unit = box->findChild<QLabel *>(QStringLiteral("lblReki%1").arg(i + 1));
                    QVERIFY2(edit->x() == previous->geometry().right() + 1, qPrintable(where));
                    QVERIFY2(unit->x() == edit->geometry().right() + 1, qPrintable(where));
                    QVERIFY2(edit->font().pointSizeF() <= controlFont.pointSizeF(),
                             qPrintable(where));
                    previous = unit;
                }
            }
        }
    }
}

TRIAL_TEST_MAIN_ON_SCREEN(TestEntryFit, 2560, 1600)
#include "tst_entry_fit.moc"
