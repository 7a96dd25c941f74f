/*
 * Brings up the entry window on the fixture's masters, logs the background its toolbar label is
 * set to and the one it paints, and saves a picture of the window.
 */
#include "EntryFixture.h"
#include "TestSupport.h"
#include "VekManParts.h"
#include <QLabel>
#include <QTest>
#include <QToolBar>
class G : public QObject
{
    Q_OBJECT
private slots:
    void grab()
    {
        testsupport::TestEnv env;
        testsupport::MsgBoxRecorder rec;
        entryfixture::writeMasters(env);
        // Declared last, so it is destroyed before the recorder and the program folder.
        entry::fomVekMan w;
        QVERIFY(w.Form_Load());
        w.resize(1600, 900);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QLabel *t = w.toolbar->Text1;
        qDebug() << t->palette().color(QPalette::Window) << t->autoFillBackground()
                 << t->backgroundRole() << t->isVisible()
                 << t->parentWidget()->metaObject()->className();
        QImage img = t->grab().toImage();
        // Both samples lie on row 2, near the left edge and halfway across: x = 50 for an image
        // 100 wide.
        qDebug() << QColor(img.pixel(2, 2)) << QColor(img.pixel(img.width() / 2, 2));
        w.grab().save("/tmp/h2/vekman.png");
    }
};
QTEST_MAIN(G)
#include "tmp_grab.moc"
