// The score-card display settings dialog over a loaded meeting: what its OK writes into the
// event file (only the display block, font and colours; a four-class header converted to six
// classes with everything else kept), the live preview, the number boxes that take no keys, the
// defaults, undo and cancel, taking over another file's settings, and the font and colours.
#include "EventFileBuilder.h"
#include "FileFailures.h"
#include "FitCheck.h"
#include "LoadedMeeting.h"
#include "MainWindowFixture.h"
#include "MainWindowUi.h"
#include "ModalWindow.h"
#include "TestSupport.h"

#include "common/EventFile.h"
#include "platform/Grid.h"
#include "platform/UpDown.h"
#include "scoring/ScoreCardBlock.h"
#include "scoring/setup/fomFlxHyozi.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <optional>

using namespace scoring;
using loadedmeeting::differingOffsets;
using modalwindow::whenShown;
using scoringtest::ui;
using testsupport::EventFileBuilder;
using testsupport::saveGrab;

namespace {

// Builds a meeting file, loads it into a shown main window and works the dialog with keys and
// clicks, then compares the dialog, the card grid, the competition state and the bytes on disk.
// Most tests go through withDialog: the check is queued, the toolbar button opens the dialog, and
// the check has to close it again. The expected numbers come from the header that addMeeting fills
// in, so a change there moves the expectations of several tests. What the dialog shows on the card
// is only a preview until OK stores it; cancel lays the card out from the stored settings again.
enum class Layout { SixClass, FourClass };

// Sets the display values apart from the dialog's defaults (15 sections against 20, 3 laps against
// 4, row scale 7 against 5), so a test can tell a stored value from a default. ColumnScale is left
// to the builder, and the tests count on it being 5.
void addMeeting(EventFileBuilder &b)
{
    b.event(5).slot(0, 1, 2, 10).slot(1, 2, 3, 12);
    b.penaltyLimits(291, 150).rankingOption(5).lowBibsFirst();
    b.venue(QStringLiteral("会場")).date(2026, 5, 3);
    // Four different non-zero numbers, so that okConvertsFourClassHeader notices if they land in
    // the wrong place when the header grows.
    b.header().HeaderReserveLongs = {11, 22, 33, 44};
    b.header().SectionsShown = 15;
    b.header().LapsShown = 3;
    b.header().RowScale = 7;
    b.header().GridFontName = QStringLiteral("ＭＳ ゴシック");
    b.header().GridFontSize = 12.0f;
    // Colours are stored with red in the low byte: 0x000080 is dark red, 0x008000 dark green and
    // 0x00FFFF yellow.
    b.header().GridForeColor = 0x000080;
    b.header().GridForeColorFixed = 0x008000;
    b.header().GridBackColorFixed = 0x00FFFF;
    b.rider("山田 一郎").inClass(1, 12).lap(1, "0000000000");
    b.rider("鈴木 二郎").inClass(2, 3);
}

// The default name is the one that several tests read back as VekData/Flx.vek, so the two have to
// stay the same.
QString writeMeeting(const testsupport::TestEnv &env, Layout layout,
                     const QString &name = QStringLiteral("VekData/Flx.vek"))
{
    mainwindowfixture::writeMasters(env);
    EventFileBuilder b;
    if (layout == Layout::FourClass)
        b.fourClass();
    addMeeting(b);
    return b.write(env.file(name));
}

// The toolkit's font and colour dialogs the display settings open: they fit, and the keys check
// holds in them as in the suite's own windows (the fit check leaves their boxes and keys to the
// toolkit, so the keys check is run on them here).
void checkToolkitDialog(QDialog *d, const QString &name)
{
    saveGrab(d, testsupport::onThisScreen(name));
    TRIAL_VERIFY_FITS(d);
    TRIAL_VERIFY_KEYS(d, name);
}

// The range is half open: 0 to 230 gives bytes 0 to 229, which lets one range of the header end on
// the number where the next begins.
QByteArray bytesAt(const QByteArray &b, int from, int to)
{
    return b.mid(from, to - from);
}

} // namespace

// The dialog's buttons are addressed by index throughout: cmdEnd[0] cancels, [1] is OK, [2] sets
// the defaults, [3] undoes and [4] takes over another file's settings.
class TstFlxHyozi : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each test function and each data row, so no window,
    // file or recorded message box carries over from one to the next.
    void init() { t_ = std::make_unique<mainwindowfixture::MainWindowTest>(); }
    void cleanup() { t_.reset(); }

    void okWritesOnlyTheDisplayBlock();
    void okRefusedKeepsTheFileSettings_data();
    void okRefusedKeepsTheFileSettings();
    void okConvertsFourClassHeader();
    void fileWithoutSettings();
    void upDownsAndNumberBoxes();
    void defaultsThenCancelRestore();
    void takeOverSettings();
    void fontAndColours();

private:
    // The reference returned belongs to t_ and is valid until cleanup destroys the fixture.
    fomTrComMain &startWith(const QString &path)
    {
        fomTrComMain &w = t_->startShown(path);
        ui(w).frmAutoLood->hide();
        return w;
    }
    // Opens the dialog by its toolbar button and runs check in it.
    void withDialog(fomTrComMain &w, const std::function<void(fomFlxHyozi *)> &check)
    {
        // The check is registered before the click because ButtonClick returns only when the
        // dialog is done, as the comparison straight after it shows. The check must therefore
        // close the dialog itself, or the test would wait here. Without the count, a dialog that
        // never opened would pass, since none of the assertions in the check would have run.
        int seen = 0;
        whenShown<fomFlxHyozi>(check, &seen);
        ui(w).Toolbar1_ButtonClick(QStringLiteral("Scor"));
        QCOMPARE(seen, 1);
    }
    std::unique_ptr<mainwindowfixture::MainWindowTest> t_;
};

void TstFlxHyozi::okWritesOnlyTheDisplayBlock()
{
    const QString path = writeMeeting(t_->env, Layout::SixClass);
    fomTrComMain &w = startWith(path);
    QVERIFY(ui(w).toolbarButton(QStringLiteral("Scor"))->isEnabled());
    // Taken after the meeting is loaded, so the comparison below covers what the dialog writes and
    // nothing that loading may have written.
    const QByteArray before = loadedmeeting::fileBytes(path);
    withDialog(w, [&](fomFlxHyozi *d) {
        QCOMPARE(d->txtLapSec[1]->text(), QStringLiteral("15"));
        QCOMPARE(d->txtLapSec[0]->text(), QStringLiteral("3"));
        QCOMPARE(d->txtSelSize[1]->text(), QStringLiteral("7"));
        saveGrab(d, QStringLiteral("flx-hyozi"));
        TRIAL_VERIFY_FITS(d);
        // Three changes inside the display block: sections 15 to 14, column scale 5 to 6, and the
        // font unlinked from the row scale.
        QTest::keyClick(d->updLapSec[1], Qt::Key_Down);
        QTest::keyClick(d->updSelSize[0], Qt::Key_Up);
        QTest::mouseClick(d->optFontSize[0], Qt::LeftButton);
        QTest::mouseClick(d->cmdEnd[1], Qt::LeftButton);
        QVERIFY(!d->isVisible());
    });
    const QByteArray after = loadedmeeting::fileBytes(path);
    const QList<int> changed = differingOffsets(before, after);
    // With no difference at all the loop below would pass without checking anything.
    QVERIFY(!changed.isEmpty());
    // In a six-class header the display block with font and colours is the 53 bytes 270 to 322.
    for (int offset : changed)
        QVERIFY2(offset >= 270 && offset < 323, qPrintable(QString::number(offset)));
    common::EventHeader h;
    QVERIFY(common::readHeader(path, h));
    QCOMPARE(int(h.SectionsShown), 14);
    QCOMPARE(int(h.ColumnScale), 6);
    QCOMPARE(int(h.FontLinked), 0);
    // The colour was not touched in the dialog, so OK has to write back the value it found.
    QCOMPARE(int(h.GridBackColorFixed), 0x00FFFF);
    QCOMPARE(int(ui(w).mdl.GridMaxSections), 14);
    // The card shows 14 sections.
    QCOMPARE(ui(w).grids.MSFlexGrid1.colWidth(2 + 14), 0);
    // Section n stands in grid column n + 1. Column 16 is section 15 and has width 0 when hidden;
    // column 15 is section 14, the last one shown.
    QVERIFY(ui(w).grids.MSFlexGrid1.colWidth(2 + 13) > 0);
}

// OK on a file that refuses the header, whoever runs the program (read-only) or with the disk
// full: the message, the dialog stays open, and the competition state keeps what the file holds;
// closing puts the card back as the file has it.
void TstFlxHyozi::okRefusedKeepsTheFileSettings_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("read-only") << true;
    QTest::newRow("full disk") << false;
}

void TstFlxHyozi::okRefusedKeepsTheFileSettings()
{
    // Both rows expect the same outcome; they differ only in how the write is made to fail.
    QFETCH(bool, readOnly);
    const QString path = writeMeeting(t_->env, Layout::SixClass);
    fomTrComMain &w = startWith(path);
    const QByteArray before = loadedmeeting::fileBytes(path);
    const platform::Grid &card = ui(w).grids.MSFlexGrid1;
    withDialog(w, [&](fomFlxHyozi *d) {
        QTest::keyClick(d->updLapSec[1], Qt::Key_Down);
        QTest::keyClick(d->updLapSec[0], Qt::Key_Down);
        QCOMPARE(d->txtLapSec[1]->text(), QStringLiteral("14"));
        // Drops any earlier message, so the count of 1 below can only be the refused write.
        t_->boxes.clear();
        if (readOnly)
            QVERIFY(testsupport::makeReadOnly(path));
        {
            // The size limit has to cover the click and nothing more. The optional ends with this
            // block, so the limit is lifted before the checks and the cancel that follow.
            std::optional<testsupport::FileSizeLimit> full;
            if (!readOnly)
                full.emplace(0); // the header is the file's first record
            QTest::mouseClick(d->cmdEnd[1], Qt::LeftButton);
        }
        QCOMPARE(t_->boxes.count(), 1);
        QVERIFY2(t_->boxes.last().text.startsWith(
                     QStringLiteral("大会ファイルに書き込めません。\r\n") + path),
                 qPrintable(t_->boxes.last().text));
        QVERIFY(d->isVisible());
        // The dialog's boxes read 14 and 2 at this point, yet the state still holds the file's 15
        // and 3: the values are taken over only after a write that worked.
        QCOMPARE(int(ui(w).mdl.GridMaxSections), 15);
        QCOMPARE(int(ui(w).mdl.GridMaxLaps), 3);
        QTest::mouseClick(d->cmdEnd[0], Qt::LeftButton);
        QVERIFY(!d->isVisible());
    });
    QCOMPARE(loadedmeeting::fileBytes(path), before);
    QCOMPARE(int(ui(w).mdl.GridMaxSections), 15);
    QCOMPARE(int(ui(w).mdl.GridMaxLaps), 3);
    // The preview had already hidden section 15 (column 16). After the cancel it is visible again,
    // and section 16 (column 17) is the first hidden one.
    QCOMPARE(card.colWidth(2 + 15), 0);
    QVERIFY(card.colWidth(2 + 14) > 0);
    QCOMPARE(int(card.backColorFixed()), 0x00FFFF);
}

// OK is pressed with nothing changed, so every difference in the file comes from the change of
// layout alone.
void TstFlxHyozi::okConvertsFourClassHeader()
{
    const QString path = writeMeeting(t_->env, Layout::FourClass);
    fomTrComMain &w = startWith(path);
    const QByteArray old = loadedmeeting::fileBytes(path);
    // The word at 230 tells the layouts apart: 0 for four classes, 1 for six. This makes sure that
    // the test starts from the old layout.
    QCOMPARE(old.mid(230, 2), QByteArray("\0\0", 2));
    withDialog(w, [&](fomFlxHyozi *d) { QTest::mouseClick(d->cmdEnd[1], Qt::LeftButton); });
    const QByteArray now = loadedmeeting::fileBytes(path);
    QCOMPARE(now.size(), old.size());
    // Byte ranges of the new header and where their bytes were in the four-class one.
    const struct
    {
        int from, to, oldFrom;
        const char *what;
    } moved[] = {
        {0, 230, 0, "count, path, venue, dates"},
        {232, 266, 232, "reserve, event, class codes of slots 0..3"},
        {323, 327, 319, "laps of slots 0..3"},
        {329, 333, 323, "sections of slots 0..3"},
        {335, 357, 327, "ranking option, limits, low bibs, reserve longs"},
        {357, 512, 357, "reserve"},
    };
    // The old range has the length of the new one: for laps, 323 to 327 is compared with 319 to
    // 323.
    for (const auto &m : moved)
        QVERIFY2(bytesAt(now, m.from, m.to) == bytesAt(old, m.oldFrom, m.oldFrom + m.to - m.from),
                 m.what);
    QCOMPARE(bytesAt(now, 230, 232), QByteArray("\1\0", 2));
    // Class codes, laps and sections of slots 4 and 5, which the old header did not have, start as
    // zero.
    for (const auto &[from, to] : {std::pair{266, 270}, {327, 329}, {333, 335}})
        QCOMPARE(bytesAt(now, from, to), QByteArray(to - from, '\0'));
    // The display block holds what the dialog showed, the font and colours the card's.
    QCOMPARE(bytesAt(now, 270, 279), QByteArray::fromHex("00000f030507ffff0a"));
    common::EventHeader h;
    QVERIFY(common::readHeader(path, h));
    QCOMPARE(h.GridFontName.trimmed(), QStringLiteral("ＭＳ ゴシック"));
    QCOMPARE(int(h.GridForeColorFixed), 0x008000);
    QCOMPARE(int(h.GridBackColorFixed), 0x00FFFF);
    // The riders are untouched.
    QCOMPARE(now.mid(512), old.mid(512));
}

void TstFlxHyozi::fileWithoutSettings()
{
    mainwindowfixture::writeMasters(t_->env);
    EventFileBuilder b;
    b.event(5).slot(0, 1).notSetUp();
    b.rider("山田 一郎").inClass(1, 12);
    const QString path = b.write(t_->env.file("VekData/New.vek"));
    // A hook that does nothing, so that loading a meeting which was never set up runs no setup
    // dialog here.
    mainWindowHooks().competitionSetup = [] {};
    fomTrComMain &w = startWith(path);
    const QByteArray before = loadedmeeting::fileBytes(path);
    // Built directly and opened with show() instead of through the toolbar, so the test can work
    // it line by line without a queued check and read its result at the end.
    fomFlxHyozi d(ui(w).mdl, ui(w).loader()->cardGrids(), {}, &w);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d, testsupport::kWaitMs));
    QCOMPARE(d.txtLapSec[0]->text(), QStringLiteral("4"));
    QCOMPARE(d.txtLapSec[1]->text(), QStringLiteral("20"));
    QCOMPARE(d.txtSelSize[0]->text(), QStringLiteral("5"));
    QCOMPARE(d.txtSelSize[1]->text(), QStringLiteral("5"));
    QVERIFY(d.optFontSize[1]->isChecked());
    // With 4 laps and 20 sections nothing is left to hide, so both show-all boxes are disabled.
    QVERIFY(!d.chcLap->isEnabled());
    QVERIFY(!d.chcSEc->isEnabled());
    // Undo lays out the defaults and stays open; cancel closes.
    QTest::keyClick(d.updLapSec[1], Qt::Key_Down);
    // 20 less 1 is 19 sections, which hides section 20 in column 21. The undo below has to bring
    // that column back.
    QCOMPARE(ui(w).grids.MSFlexGrid1.colWidth(21), 0);
    QTest::mouseClick(d.cmdEnd[3], Qt::LeftButton);
    QVERIFY(d.isVisible());
    QCOMPARE(d.txtLapSec[1]->text(), QStringLiteral("20"));
    QVERIFY(ui(w).grids.MSFlexGrid1.colWidth(21) > 0);
    QTest::mouseClick(d.cmdEnd[0], Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QCOMPARE(loadedmeeting::fileBytes(path), before);
}

// Follows the section count through the whole test: 15 stored, 20 after five Up keys, 19 after one
// Down, and 15 again once the dialog is cancelled.
void TstFlxHyozi::upDownsAndNumberBoxes()
{
    fomTrComMain &w = startWith(writeMeeting(t_->env, Layout::SixClass));
    const QByteArray before = t_->env.readFile("VekData/Flx.vek");
    withDialog(w, [&](fomFlxHyozi *d) {
        // 15 sections: raising to 20 disables the show-all box, lowering enables it again.
        d->chcSEc->setChecked(true);
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(d->updLapSec[1], Qt::Key_Up);
        QCOMPARE(d->txtLapSec[1]->text(), QStringLiteral("20"));
        QVERIFY(!d->chcSEc->isEnabled());
        QTest::keyClick(d->updLapSec[1], Qt::Key_Down);
        QVERIFY(d->chcSEc->isEnabled());
        // The box was checked before it was disabled; going through 20 must not lose that choice.
        QVERIFY(d->chcSEc->isChecked());
        // Keys typed into the number boxes change nothing.
        for (QLineEdit *box :
             {d->txtLapSec[0], d->txtLapSec[1], d->txtSelSize[0], d->txtSelSize[1]}) {
            const QString was = box->text();
            box->setFocus();
            QTest::keyClicks(box, "7");
            QTest::keyClick(box, Qt::Key_Backspace);
            QCOMPARE(box->text(), was);
        }
        // CollectSettings gives what OK would store, read here without writing the file.
        QCOMPARE(int(d->CollectSettings().SectionsShown), 19);
        // The live preview: with show-all off the card hides the sections beyond 19.
        d->chcSEc->setChecked(false);
        // Section 20 (column 21) is hidden and section 19 (column 20) is still shown.
        QCOMPARE(ui(w).grids.MSFlexGrid1.colWidth(21), 0);
        QVERIFY(ui(w).grids.MSFlexGrid1.colWidth(20) > 0);
        QTest::mouseClick(d->cmdEnd[0], Qt::LeftButton);
    });
    // Cancel put back the stored 15 sections and wrote nothing.
    QCOMPARE(ui(w).grids.MSFlexGrid1.colWidth(2 + 15), 0);
    QVERIFY(ui(w).grids.MSFlexGrid1.colWidth(2 + 14) > 0);
    QCOMPARE(int(ui(w).mdl.GridMaxSections), 15);
    QCOMPARE(t_->env.readFile("VekData/Flx.vek"), before);
}

// The defaults go to the boxes and the card at once but not to the file, which is why cancel can
// bring back the stored yellow header and 15 sections.
void TstFlxHyozi::defaultsThenCancelRestore()
{
    fomTrComMain &w = startWith(writeMeeting(t_->env, Layout::SixClass));
    const platform::Grid &card = ui(w).grids.MSFlexGrid1;
    QCOMPARE(int(card.backColorFixed()), 0x00FFFF);
    withDialog(w, [&](fomFlxHyozi *d) {
        QTest::mouseClick(d->cmdEnd[2], Qt::LeftButton);
        QVERIFY(d->isVisible());
        QCOMPARE(int(card.backColorFixed()), 0xC0C0C0);
        QCOMPARE(int(card.foreColorFixed()), 0);
        QCOMPARE(ui(w).MSFlexGrid1->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
        QCOMPARE(d->txtLapSec[1]->text(), QStringLiteral("20"));
        QCOMPARE(d->txtLapSec[0]->text(), QStringLiteral("4"));
        QVERIFY(d->optFontSize[1]->isChecked());
        // The caption of the fixed-size button carries the size it would use, here the default of
        // 10 points.
        QCOMPARE(d->optFontSize[0]->text(), QStringLiteral("解除 ( 10ﾎﾟｲﾝﾄ)"));
        QCOMPARE(d->lblSelColor[2]->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
        QTest::mouseClick(d->cmdEnd[0], Qt::LeftButton);
    });
    QCOMPARE(int(card.backColorFixed()), 0x00FFFF);
    QCOMPARE(int(card.foreColorFixed()), 0x008000);
    QCOMPARE(ui(w).MSFlexGrid1->font().family(), QStringLiteral("ＭＳ ゴシック"));
    QCOMPARE(int(ui(w).mdl.GridMaxSections), 15);
    QCOMPARE(card.colWidth(2 + 15), 0);
}

void TstFlxHyozi::takeOverSettings()
{
    fomTrComMain &w = startWith(writeMeeting(t_->env, Layout::SixClass));
    // Another meeting with 8 sections, 2 laps and a red header.
    EventFileBuilder other;
    other.event(5).slot(0, 1);
    other.header().SectionsShown = 8;
    other.header().LapsShown = 2;
    other.header().ColumnScale = 9;
    other.header().GridBackColorFixed = 0x0000FF;
    const QString otherPath = other.write(t_->env.file("VekData/Other.vek"));
    // A second file without display settings, for the case where there is nothing to take over.
    EventFileBuilder bare;
    bare.event(5).slot(0, 1).notSetUp();
    const QString barePath = bare.write(t_->env.file("VekData/Bare.vek"));
    const QByteArray before = t_->env.readFile("VekData/Flx.vek");

    // Has to be called before each click on cmdEnd[4], since the handler must be waiting when the
    // file dialog opens. An empty path stands for the operator cancelling.
    auto chooseFile = [](const QString &path) {
        whenShown<QFileDialog>([path](QFileDialog *f) {
            QCOMPARE(f->windowTitle(), QStringLiteral("大会を選択"));
            if (path.isEmpty()) {
                f->reject();
                return;
            }
            f->selectFile(path);
            // QFileDialog::accept is protected, so it is called by name through the meta-object.
            QMetaObject::invokeMethod(f, "accept");
        });
    };
    withDialog(w, [&](fomFlxHyozi *d) {
        // A cancelled choice and a meeting that was never set up must both leave the boxes and the
        // card as they were.
        for (const QString &path : {QString(), barePath}) {
            chooseFile(path);
            QTest::mouseClick(d->cmdEnd[4], Qt::LeftButton);
            QCOMPARE(d->txtLapSec[1]->text(), QStringLiteral("15"));
            QCOMPARE(int(ui(w).grids.MSFlexGrid1.backColorFixed()), 0x00FFFF);
        }
        chooseFile(otherPath);
        QTest::mouseClick(d->cmdEnd[4], Qt::LeftButton);
        QVERIFY(d->isVisible());
        QCOMPARE(d->txtLapSec[1]->text(), QStringLiteral("8"));
        QCOMPARE(d->txtLapSec[0]->text(), QStringLiteral("2"));
        QCOMPARE(d->txtSelSize[0]->text(), QStringLiteral("9"));
        QVERIFY(d->chcLap->isEnabled());
        QCOMPARE(int(ui(w).grids.MSFlexGrid1.backColorFixed()), 0x0000FF);
        QCOMPARE(d->lblSelColor[2]->palette().color(QPalette::Window), QColor(Qt::red));
        // The settings are only previewed up to here; the open meeting's file changes with the OK
        // that follows.
        QCOMPARE(t_->env.readFile("VekData/Flx.vek"), before);
        QTest::mouseClick(d->cmdEnd[1], Qt::LeftButton);
    });
    common::EventHeader h;
    QVERIFY(common::readHeader(t_->env.file("VekData/Flx.vek"), h));
    QCOMPARE(int(h.SectionsShown), 8);
    QCOMPARE(int(h.GridBackColorFixed), 0x0000FF);
}

void TstFlxHyozi::fontAndColours()
{
    fomTrComMain &w = startWith(writeMeeting(t_->env, Layout::SixClass));
    // A scale other than 1 makes the scaling visible: a chosen 11 points must give 11 * 1.28 =
    // 14.08 on the grids.
    ui(w).mdl.ScreenScale = 1.28f;
    withDialog(w, [&](fomFlxHyozi *d) {
        QTest::mouseClick(d->optFontSize[0], Qt::LeftButton);
        whenShown<QFontDialog>([](QFontDialog *f) {
            checkToolkitDialog(f, QStringLiteral("flx-hyozi-font"));
            QFont chosen = f->currentFont();
            chosen.setPointSize(11);
            chosen.setUnderline(true);
            f->setCurrentFont(chosen);
            // The colour dialog follows the font dialog within the same click, so its handler is
            // queued from inside the first one, before f->accept().
            whenShown<QColorDialog>([](QColorDialog *c) {
                checkToolkitDialog(c, QStringLiteral("flx-hyozi-penalty-colour"));
                c->setCurrentColor(Qt::red);
                c->accept();
            });
            f->accept();
        });
        QTest::mouseClick(d->CmdFont[0], Qt::LeftButton);
        QCOMPARE(d->optFontSize[0]->text(), QStringLiteral("解除 ( 11ﾎﾟｲﾝﾄ)"));
        // The card and the totals grid share the font, so both are measured. The caption above
        // stays at the unscaled 11.
        QVERIFY(qAbs(ui(w).MSFlexGrid1->font().pointSizeF() - 14.08) < 0.01);
        QVERIFY(qAbs(ui(w).flxTotal->font().pointSizeF() - 14.08) < 0.01);
        QVERIFY(ui(w).MSFlexGrid1->font().underline());
        // Qt::red arrives as 0x0000FF because red is the low byte.
        QCOMPARE(int(ui(w).grids.MSFlexGrid1.foreColor()), 0x0000FF);
        QCOMPARE(int(ui(w).grids.flxTotal.foreColor()), 0x0000FF);
        QCOMPARE(d->lblSelColor[0]->palette().color(QPalette::Window), QColor(Qt::red));
        // A fractional size becomes the nearest whole fixed size.
        whenShown<QFontDialog>([](QFontDialog *f) {
            QFont chosen = f->currentFont();
            chosen.setPointSizeF(11.5);
            f->setCurrentFont(chosen);
            // Rejecting the colour must not undo the font accepted just before: the size becomes
            // 12 and the text stays red.
            whenShown<QColorDialog>([](QColorDialog *c) { c->reject(); });
            f->accept();
        });
        QTest::mouseClick(d->CmdFont[0], Qt::LeftButton);
        QCOMPARE(d->optFontSize[0]->text(), QStringLiteral("解除 ( 12ﾎﾟｲﾝﾄ)"));
        QCOMPARE(int(ui(w).grids.MSFlexGrid1.foreColor()), 0x0000FF);
        // Linked, the card takes the size of the row scale 7: (7 \ 4 + 8) points.
        QTest::mouseClick(d->optFontSize[1], Qt::LeftButton);
        QVERIFY(qAbs(ui(w).MSFlexGrid1->font().pointSizeF() - 9 * 1.28) < 0.01);

        // Header text colour: chosen; a cancelled choice changes nothing.
        whenShown<QColorDialog>([](QColorDialog *c) {
            checkToolkitDialog(c, QStringLiteral("flx-hyozi-header-colour"));
            c->setCurrentColor(Qt::blue);
            c->accept();
        });
        QTest::mouseClick(d->CmdFont[1], Qt::LeftButton);
        QCOMPARE(int(ui(w).grids.MSFlexGrid1.foreColorFixed()), 0xFF0000);
        QCOMPARE(d->lblSelColor[1]->palette().color(QPalette::Window), QColor(Qt::blue));
        // CmdFont[2] chooses the header background; as the choice is rejected, the yellow from the
        // file stays.
        whenShown<QColorDialog>([](QColorDialog *c) { c->reject(); });
        QTest::mouseClick(d->CmdFont[2], Qt::LeftButton);
        QCOMPARE(int(ui(w).grids.MSFlexGrid1.backColorFixed()), 0x00FFFF);
        QTest::mouseClick(d->cmdEnd[1], Qt::LeftButton);
    });
    common::EventHeader h;
    QVERIFY(common::readHeader(t_->env.file("VekData/Flx.vek"), h));
    QCOMPARE(int(h.GridForeColor), 0x0000FF);
    QCOMPARE(int(h.GridForeColorFixed), 0xFF0000);
    // Flags are stored as -1 for true and 0 for false.
    QCOMPARE(int(h.GridFontUnderline), -1);
    // The fixed size 12 is stored even though the font is linked again, so it is still there when
    // the operator unlinks it.
    QCOMPARE(int(h.FixedFontSize), 12);
    QCOMPARE(int(h.FontLinked), -1);
}

QTEST_MAIN(TstFlxHyozi)
#include "tst_flx_hyozi.moc"
