// The entry window and its list preview on a real X server with a window manager that frames
// them: the window, started as the program starts it, lies inside the work area frame and all;
// the list preview opens maximised and, restored by the operator through the manager, lies inside
// the work area frame and all. Run once per screen size, each run on its own display.
#include "EntryFitMeeting.h"
#include "EntryFixture.h"
#include "FileFixture.h"
#include "FitCheck.h"
#include "TestSupport.h"
#include "XDesktop.h"

#include "ModalWindow.h"
#include "entry/print/EntryListCommands.h"
#include "entry/print/fomOBJPrin.h"
#include "entry/print/fomVekPrint.h"
#include "entry/shared/MainMenus.h"
#include "entry/window/fomVekMan.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using entry::fomVekMan;
using testsupport::XWindow;

class TstEntryDesktop : public QObject
{
    Q_OBJECT

private slots:
    void listPreviewRestoredFromMaximised();
};

namespace {

// Generous: the machine running the tests may be busy.
constexpr int kTimeoutMs = 30000;

QString outside(const XWindow &w)
{
    const QRect work = testsupport::xDesktop().workArea();
    return QStringLiteral("%1 is not inside the work area %2,%3 %4x%5")
        .arg(w.describe())
        .arg(work.x())
        .arg(work.y())
        .arg(work.width())
        .arg(work.height());
}

} // namespace

void TstEntryDesktop::listPreviewRestoredFromMaximised()
{
    const testsupport::XDesktop &x = testsupport::xDesktop();
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    entryfixture::writeMasters(env);
    const QString meeting = entryfitmeeting::writeMeeting(env);
    fomVekMan w;
    QVERIFY(filefixture::startShownOn(w, meeting));
    const XWindow main = x.waitInsideWorkArea(quint32(w.winId()), kTimeoutMs);
    QVERIFY2(x.insideWorkArea(main), qPrintable(outside(main)));

    bool checked = false;
    w.entryList->beforeShow = [&](QWidget *win) {
        auto *print = qobject_cast<entry::print::fomVekPrint *>(win);
        if (!print)
            return;
        QTimer::singleShot(0, print, [&, print] {
            print->lstClass->setFocus();
            for (int r = 0; r < print->lstClass->count(); ++r) {
                print->lstClass->setCurrentRow(r);
                QTest::keyClick(print->lstClass, Qt::Key_Space);
            }
            QTest::mouseClick(print->Command1[0], Qt::LeftButton);
            modalwindow::whenShown<entry::print::fomOBJPrin>([&](entry::print::fomOBJPrin *p) {
                QVERIFY(p->isMaximized());
                const quint32 id = quint32(p->winId());
                XWindow shown;
                QTRY_VERIFY_WITH_TIMEOUT((shown = x.window(id)).framed && shown.maximised,
                                         kTimeoutMs);
                QVERIFY2(x.insideWorkArea(shown), qPrintable(outside(shown)));
                // The operator restores it (the manager's restore, as its title bar button).
                bool ok = false;
                x.tool(QStringLiteral("wmctrl"),
                       {QStringLiteral("-i"), QStringLiteral("-r"), QString::number(id),
                        QStringLiteral("-b"),
                        QStringLiteral("remove,maximized_vert,maximized_horz")},
                       &ok);
                QVERIFY(ok);
                QTRY_VERIFY_WITH_TIMEOUT(!x.window(id).maximised && !p->isMaximized(), kTimeoutMs);
                const XWindow restored = x.waitInsideWorkArea(id, kTimeoutMs);
                QVERIFY2(x.insideWorkArea(restored), qPrintable(outside(restored)));
                testsupport::saveGrab(
                    p, testsupport::onThisScreen(QStringLiteral("entry-preview-restored-desktop")));
                checked = true;
                p->reject();
            });
            QTest::mouseClick(print->Command1[4], Qt::LeftButton);
            print->reject();
        });
    };
    w.menus->entryPrint->trigger();
    QVERIFY(checked);
}

TRIAL_TEST_MAIN_ON_X_DESKTOP(TstEntryDesktop)
#include "tst_entry_desktop.moc"
