// The card's two date boxes at each of the entry window's five display sizes, in the Japanese era
// and in the Gregorian calendar: the digits of year, month and day fit their boxes (the fit check
// with the boxes' texts measured), and the boxes keep their places beside their labels. With
// TRIAL_GRAB_DIR set, each date box is saved there as a PNG.
#include "EntryFixture.h"
#include "FitCheck.h"
#include "TestSupport.h"

#include "VekManParts.h"
#include "controls/wakoyo/Us6NenGow.h"
#include "platform/profile.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using entry::fomVekMan;

class TestEntryDateBox : public QObject
{
    Q_OBJECT
private slots:
    void digitsFitAtEverySize_data();
    void digitsFitAtEverySize();
};

void TestEntryDateBox::digitsFitAtEverySize_data()
{
    QTest::addColumn<int>("size");
    for (int k = 1; k <= 5; ++k)
        QTest::addRow("size %d", k) << k;
}

void TestEntryDateBox::digitsFitAtEverySize()
{
    QFETCH(int, size);
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    entryfixture::writeMasters(env);
    platform::profile::putString(env.file(QStringLiteral("Pk98setUp.ini")).toStdString(),
                                 "OtherSet", "VekSize", std::to_string(size));
    fomVekMan w;
    QVERIFY(w.Form_Load());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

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

QTEST_MAIN(TestEntryDateBox)
#include "tst_entry_datebox.moc"
