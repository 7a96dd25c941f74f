// The competition setup dialog driven by keys and clicks offscreen: what it shows, its checks,
// the header it writes and the settings file.
#include "FileFailures.h"
#include "TestSupport.h"
#include "TextRoads.h"
#include "platform/profile.h"
#include "scoring/CompetitionState.h"
#include "scoring/setup/CompetitionSetup.h"
#include "scoring/setup/fomSyuClassSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtEndian>
#include <QtTest>

#include <optional>

using namespace scoring;
using testsupport::cp932;

namespace {

// Works the setup dialog against an event file built byte by byte and then compares the file, the
// competition state, the settings file and the message boxes. Fixture plays the loader's part: it
// writes masters and file, fills CompetitionState from the header and records what the dialog's
// hooks report. A test builds the Fixture, adjusts its state if needed and calls open() last,
// since the dialog shows the state it finds then. Command1[0] is OK, [1] cancels and [2] reverts.
// Offsets are those of the 512-byte header, where the word at 230 is 1 for six classes and 0 for
// four.
QByteArray masterLines(const QList<QPair<int, QString>> &lines)
{
    QByteArray out;
    for (const auto &l : lines)
        out += QByteArray::number(l.first) + ",#TRUE#,\"" + cp932(l.second) + "\"\r\n";
    return out;
}

// Each line is a code, #TRUE# and a quoted name in code page 932. The number in OzrClass.Fnn is
// the event code, so events 0, 5 and 12 have classes and any other event has no class master. The
// codes of event 5 have gaps on purpose: list position 5 is code 7 and position 6 is code 9, so a
// position stored in place of a code is noticed.
void writeMasters(const testsupport::TestEnv &env)
{
    env.writeFile("OZR.FIL", masterLines({{0, QStringLiteral("未定")},
                                          {5, QStringLiteral("国際Ａ級")},
                                          {12, QStringLiteral("ジュニア")}}));
    env.writeFile("OzrClass.F00", masterLines({{0, QStringLiteral("なし")}}));
    env.writeFile("OzrClass.F05", masterLines({{0, QStringLiteral("なし")},
                                               {1, QStringLiteral("IAスーパー")},
                                               {2, QStringLiteral("IA")},
                                               {3, QStringLiteral("IB")},
                                               {4, QStringLiteral("NA")},
                                               {7, QStringLiteral("NB")},
                                               {9, QStringLiteral("レディース")}}));
    env.writeFile("OzrClass.F12",
                  masterLines({{1, QStringLiteral("中学生")}, {2, QStringLiteral("小学生")}}));
}

// Header numbers are 16-bit little-endian whatever the machine. The caller sees to it that offset
// and offset + 1 lie within the array.
void putInt16(QByteArray &b, int offset, int v)
{
    qToLittleEndian<qint16>(qint16(v), b.data() + offset);
}

// Reads with a sign: the bytes ff ff give -1, not 65535.
int int16At(const QByteArray &b, int offset)
{
    return qFromLittleEndian<qint16>(b.constData() + offset);
}

// A rider record: name, one entry (event*100+class) with a bib.
QByteArray riderRecord(const QString &name, int entryCode, int bib)
{
    QByteArray r(512, ' ');
    r.replace(0, 6, "000123");
    // Padding counts bytes, not characters: a kanji takes two in code page 932. leftJustified does
    // not cut, so a name longer than 14 bytes would make the record longer than 512 and shift the
    // riders after it.
    QByteArray n = cp932(name).leftJustified(14, ' ');
    r.replace(14, 14, n);
    // Number fields must be zero, not blank: two blanks read as a 16-bit number are 0x2020, that
    // is 8224.
    for (int i = 256; i < 356; ++i)
        r[i] = 0;
    // The first entry code is at 256 and the first bib at 306; the entries after them stay 0.
    putInt16(r, 256, entryCode);
    putInt16(r, 306, bib);
    for (int i = 356; i < 494; ++i)
        r[i] = 0;
    return r;
}

// An event file as the entry program leaves it: header bytes 0..229 set, the rest zero
// (four-class, never set up), then the riders.
QByteArray neverSetUpFile(int riders)
{
    QByteArray h(512, '\0');
    // The count at the start includes the header record, so a file with 3 riders says 4.
    qToLittleEndian<qint32>(riders + 1, h.data());
    h.replace(22, 10, "C:\\x\\a.vek");
    h.replace(198, 4, cp932(QStringLiteral("茂木")));
    putInt16(h, 224, 2009);
    h[226] = 5;
    h[227] = 10;
    QByteArray file = h;
    for (int i = 0; i < riders; ++i)
        file += riderRecord(QStringLiteral("選手%1").arg(i + 1), 500 + (i % 2 ? 2 : 1), 10 + i);
    // Riders alternate between classes 1 and 2 of event 5 (codes 501 and 502) and have bibs from
    // 10 upwards.
    return file;
}

// Holds everything the dialog works on. The dialog's hooks point into this object and its changes
// arrive in state, so a Fixture has to outlive the dialogs it opens; the tests get that by
// declaring it first.
struct Fixture
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    CompetitionState state;
    QString path;
    std::array<QString, 6> captions;
    int reloads = 0;
    GridLook look;

    explicit Fixture(const QByteArray &file)
    {
        writeMasters(env);
        path = env.writeFile("VekData/Users1.vek", file);
        // What the loader leaves for the dialog.
        state.MasterFolder = env.home().toStdString() + "/";
        state.CurrentEventPath = path.toStdString();
        // Depth 3 is what the dialog shows as Option1[4] and stores as ranking option 5.
        state.TieBreakDepth = 3;
        state.PenaltyOverPoints = {291, 291};
        // Padded with zeros, so a file shorter than a header still reads as one that was never set
        // up.
        const QByteArray h = file.left(512).leftJustified(512, '\0');
        const bool six = int16At(h, 230) == 1;
        state.LoadedEventCode = int16At(h, 256);
        // A four-class header has no slots 4 and 5, so those keep the values of a new
        // CompetitionState.
        for (int s = 0; s < (six ? 6 : 4); ++s) {
            state.SlotClassCode[s] = int16At(h, 258 + 2 * s);
            // Laps and sections sit 4 and 6 bytes further on in the six-class layout: 319 becomes
            // 323, and 323 becomes 329.
            const int laps = quint8(h[(six ? 323 : 319) + s]);
            const int secs = quint8(h[(six ? 329 : 323) + s]);
            // The two counts are judged together: if either is 0, the slot gets 4 laps and 20
            // sections. A slot with 3 laps and 0 sections therefore does not keep its 3.
            state.SlotLapCount[s] = laps && secs ? laps : 4;
            state.SlotSectionCount[s] = laps && secs ? secs : 20;
        }
        state.LowBibsFirst = quint8(h[six ? 340 : 332]);
        look.fontName = QStringLiteral("ＭＳ Ｐゴシック");
        look.fontSize = 9.75f;
        // 12632256 is 0xC0C0C0, a light grey; neverSetUpFileFilledByKeys finds it again at offset
        // 319.
        look.backColorFixed = 12632256;
    }

    // Opened with show(), not as a blocking call, so each test goes straight on with its keys.
    std::unique_ptr<fomSyuClassSet> open()
    {
        fomSyuClassSet::Hooks hooks;
        hooks.setClassCaption = [this](int slot, const QString &c) { captions[slot] = c; };
        hooks.cardLook = [this] { return look; };
        hooks.reload = [this] { ++reloads; };
        auto dlg = std::make_unique<fomSyuClassSet>(state, hooks);
        dlg->show();
        // The tests compare QApplication::focusWidget(), which needs an active window. If
        // activation fails there is only a warning here, and the focus checks later would then
        // fail.
        dlg->activateWindow();
        if (!QTest::qWaitForWindowActive(dlg.get(), testsupport::kWaitMs))
            qWarning("setup dialog not active");
        return dlg;
    }

    // Reads the file anew at each call, so it shows what is on disk at that moment.
    QByteArray bytes() const
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    std::string ini() const { return env.file("Pk98setUp.ini").toStdString(); }
};

// Replaces a number box's text by typing, as the operator does: a click (which selects the whole
// number in the section, lap and penalty boxes), then keys.
void typeInto(QLineEdit *box, const QString &text, bool clickSelects = true)
{
    box->setFocus();
    QTest::mouseClick(box, Qt::LeftButton);
    // The comparison is a check of its own: the click must have selected the whole number. If it
    // fails, only this helper returns and the calling test goes on.
    if (clickSelects)
        QCOMPARE(box->selectedText(), box->text());
    else
        box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    testsupport::typeText(box, text);
}

// On a list at its first line, the number of presses is the position reached: 5 presses in the
// class list of event 5 end on code 7.
void pressDown(QWidget *w, int times = 1)
{
    w->setFocus();
    for (int i = 0; i < times; ++i)
        QTest::keyClick(w, Qt::Key_Down);
}

} // namespace

class TestSetupDialog : public QObject
{
    Q_OBJECT
private slots:
    void opensWithListsCountsAndTimeLimit();
    void missingCodesShownForChecking();
    void neverSetUpFileFilledByKeys();
    void eventZeroWithoutClassMaster();
    void duplicateClassRefused();
    void zeroClassCodesAllowed();
    void countsOutOfRangeRefused_data();
    void countsOutOfRangeRefused();
    void timeLimitOutOf16BitsRefused();
    void fourClassFileBecomesSixClass();
    void setUpFileKeepsDisplayBlock();
    void failedWriteChangesNothing_data();
    void failedWriteChangesNothing();
    void cancelAndRevert();
    void boxKeys();
    void countBoxesByEveryRoad();
    void listsTakeNoTyping();
};

void TestSetupDialog::opensWithListsCountsAndTimeLimit()
{
    Fixture fx(neverSetUpFile(2));
    auto dlg = fx.open();
    QCOMPARE(dlg->windowTitle(), QStringLiteral("PK98 種目、クラス、レギュレーション"));
    QCOMPARE(dlg->cmbSyumoku->count(), 3);
    QCOMPARE(dlg->cmbSyumoku->currentText(), QStringLiteral("未定"));
    QVERIFY(dlg->cmbSyumoku->isEnabled());
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(dlg->cmbClass[i]->currentText(), QStringLiteral("なし"));
        QCOMPARE(dlg->txtSec[i]->text(), QStringLiteral("20"));
        QCOMPARE(dlg->txtLap[i]->text(), QStringLiteral("4"));
    }
    QCOMPARE(dlg->lblSecLap[5]->text(), QStringLiteral(" ｸﾗｽ④＋②"));
    QCOMPARE(dlg->chk1099->text(), QStringLiteral("ｾﾞｯｹﾝ01～099を先に表示"));
    QVERIFY(!dlg->chk1099->isChecked());
    // Taken from TieBreakDepth 3. The option buttons and the penalty limits are hidden below but
    // still hold values that OK writes.
    QVERIFY(dlg->Option1[4]->isChecked());
    for (auto *o : dlg->Option1)
        QVERIFY(!o->isVisible());
    QVERIFY(!dlg->txtPGover[0]->isVisible());
    QCOMPARE(dlg->txtPGover[0]->text(), QStringLiteral("291"));
    // A missing time limit shows 10 and is written back at once.
    QCOMPARE(dlg->txt9100->text(), QStringLiteral(" 10"));
    // Nothing has been confirmed yet: opening the dialog is enough to put the default into the
    // settings file. The blank before the number is part of the stored text.
    QCOMPARE(platform::profile::getString(fx.ini(), "Pk98Regulation", "DisqualifiedPassOverTime"),
             std::string(" 10"));
}

void TestSetupDialog::missingCodesShownForChecking()
{
    QByteArray file = neverSetUpFile(0);
    Fixture fx(file);
    // The state is changed after the Fixture has been built, so the file still says event 0. The
    // codes that the last part finds in the file can only have come from the state.
    fx.state.LoadedEventCode = 12;
    fx.state.SlotClassCode = {1, 5, 2, 0, 0, 0};
    {
        // The block closes the first dialog before the state changes for the second one.
        auto dlg = fx.open();
        QCOMPARE(dlg->cmbSyumoku->currentText(), QStringLiteral("ジュニア"));
        QCOMPARE(dlg->cmbClass[0]->currentText(), QStringLiteral("中学生"));
        // Class 5 is not in the master of event 12; neither is 0.
        QCOMPARE(dlg->cmbClass[1]->currentIndex(), -1);
        QCOMPARE(dlg->cmbClass[1]->placeholderText(), QStringLiteral("クラスコード５ 確認"));
        QVERIFY(!dlg->cmbClass[1]->isEnabled());
        QCOMPARE(dlg->cmbClass[2]->currentText(), QStringLiteral("小学生"));
        // The master of event 12 starts at class 1, so code 0 counts as missing here, although it
        // is an ordinary choice in event 5.
        QVERIFY(!dlg->cmbClass[3]->isEnabled());
    }
    fx.state.LoadedEventCode = 25;
    auto dlg = fx.open();
    QCOMPARE(dlg->cmbSyumoku->currentIndex(), -1);
    QCOMPARE(dlg->cmbSyumoku->placeholderText(), QStringLiteral("種目コード２５ 確認"));
    QVERIFY(!dlg->cmbSyumoku->isEnabled());
    // The first event's classes are listed.
    QCOMPARE(dlg->cmbClass[3]->count(), 1);
    QCOMPARE(dlg->cmbClass[3]->currentText(), QStringLiteral("なし"));
    // OK keeps the codes the lists could not show.
    QTest::mouseClick(dlg->Command1[0], Qt::LeftButton);
    QCOMPARE(fx.boxes.count(), 0);
    const QByteArray b = fx.bytes();
    QCOMPARE(int16At(b, 256), 25);
    QCOMPARE(int16At(b, 258), 1); // row 0 could not show class 1 and keeps it
    QCOMPARE(int16At(b, 264), 0); // row 3 showed "なし" (code 0)
    QCOMPARE(fx.state.LoadedEventCode, 25);
}

// The event has to be chosen first: changing it refills all six class lists and puts them back on
// their first line, which would undo classes chosen earlier.
void TestSetupDialog::neverSetUpFileFilledByKeys()
{
    const QByteArray original = neverSetUpFile(3);
    Fixture fx(original);
    auto dlg = fx.open();
    // Event: Down from "未定" to "国際Ａ級" (code 5); every row takes its first class.
    pressDown(dlg->cmbSyumoku);
    QCOMPARE(dlg->cmbSyumoku->currentText(), QStringLiteral("国際Ａ級"));
    QCOMPARE(dlg->cmbClass[4]->count(), 7);
    // Rows: IAスーパー(1), IA(2), IB(3), NA(4), なし(0), NB(7).
    pressDown(dlg->cmbClass[0], 1);
    pressDown(dlg->cmbClass[1], 2);
    pressDown(dlg->cmbClass[2], 3);
    pressDown(dlg->cmbClass[3], 4);
    // Row 4 is left out and stays on code 0, which gives an empty slot between two used ones.
    pressDown(dlg->cmbClass[5], 5);
    typeInto(dlg->txtSec[0], "12");
    typeInto(dlg->txtLap[0], "3");
    typeInto(dlg->txtSec[1], "10");
    typeInto(dlg->txtLap[1], "2");
    typeInto(dlg->txtSec[5], "8");
    typeInto(dlg->txtLap[5], "1");
    QTest::mouseClick(dlg->chk1099, Qt::LeftButton);
    QVERIFY(dlg->chk1099->isChecked());
    // The last argument is false because this box does not select its text on a click.
    typeInto(dlg->txt9100, "15", false);

    QTest::mouseClick(dlg->Command1[0], Qt::LeftButton);
    QCOMPARE(fx.boxes.count(), 0);
    QVERIFY(!dlg->isVisible());
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    QCOMPARE(fx.reloads, 1);

    const QByteArray b = fx.bytes();
    QCOMPARE(b.size(), original.size());
    // Bytes 0 to 229 belong to the entry program (count, path, venue, date) and must come through
    // unchanged.
    QCOMPARE(b.left(230), original.left(230));
    QCOMPARE(int16At(b, 230), 1);
    // The file had no display settings, so OK stores defaults: 20 sections (14 in hex), 4 laps,
    // both scales 5, the font linked (ffff) and size 10 (0a).
    QCOMPARE(b.mid(270, 9), QByteArray::fromHex("000014040505ffff0a"));
    // The font name and the colours come from the card through the cardLook hook. The name fills
    // 20 bytes, padded with blanks.
    QCOMPARE(b.mid(279, 20), cp932(QStringLiteral("ＭＳ Ｐゴシック")).leftJustified(20, ' '));
    QCOMPARE(qFromLittleEndian<qint32>(b.constData() + 319), 12632256);
    QCOMPARE(int16At(b, 256), 5);
    const int classes[6] = {1, 2, 3, 4, 0, 7};
    // Rows 2, 3 and 4 were not typed into and keep 4 laps and 20 sections.
    const int laps[6] = {3, 2, 4, 4, 4, 1};
    const int secs[6] = {12, 10, 20, 20, 20, 8};
    for (int s = 0; s < 6; ++s) {
        QCOMPARE(int16At(b, 258 + 2 * s), classes[s]);
        QCOMPARE(int(quint8(b[323 + s])), laps[s]);
        QCOMPARE(int(quint8(b[329 + s])), secs[s]);
    }
    QCOMPARE(int(quint8(b[335])), 5);
    QCOMPARE(int16At(b, 336), 291);
    QCOMPARE(int16At(b, 338), 291);
    // The box for bibs 01 to 99 first was clicked on, and it is stored as 1.
    QCOMPARE(int(quint8(b[340])), 1);
    // From 341 on, the reserve bytes and the rider records must be as they were.
    QCOMPARE(b.mid(341), original.mid(341, 512 - 341) + original.mid(512));
    // Module values and class buttons follow the header.
    QCOMPARE(fx.state.LoadedEventCode, 5);
    QCOMPARE(fx.state.SlotClassCode, (std::array<int, 6>{1, 2, 3, 4, 0, 7}));
    QCOMPARE(fx.captions[0], QStringLiteral("IAスーパー"));
    QCOMPARE(fx.captions[5], QStringLiteral("NB"));
    QCOMPARE(platform::profile::getString(fx.ini(), "Pk98Regulation", "DisqualifiedPassOverTime"),
             std::string(" 15"));
}

// A file not set up yet (event 0) and no OzrClass.F00, as a new installation has it: the class
// lists show the default line and stay usable, so choosing the event fills them.
void TestSetupDialog::eventZeroWithoutClassMaster()
{
    Fixture fx(neverSetUpFile(1));
    // Only the master of event 0 is removed; the one for event 5 stays, so the lists can fill once
    // that event is chosen.
    QVERIFY(QFile::remove(fx.env.file("OzrClass.F00")));
    auto dlg = fx.open();
    for (QComboBox *list : dlg->cmbClass) {
        QVERIFY(list->isEnabled());
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->currentText(), QStringLiteral("(なし)"));
    }
    pressDown(dlg->cmbSyumoku);
    QCOMPARE(dlg->cmbSyumoku->currentText(), QStringLiteral("国際Ａ級"));
    for (QComboBox *list : dlg->cmbClass) {
        QVERIFY(list->isEnabled());
        QCOMPARE(list->count(), 7);
    }
    pressDown(dlg->cmbClass[0], 1);
    QCOMPARE(dlg->cmbClass[0]->currentText(), QStringLiteral("IAスーパー"));
    QTest::mouseClick(dlg->Command1[0], Qt::LeftButton);
    QCOMPARE(fx.boxes.count(), 0);
    // Event and class reach the file although the dialog opened on the default line.
    QCOMPARE(int16At(fx.bytes(), 256), 5);
    QCOMPARE(int16At(fx.bytes(), 258), 1);
    // Nothing was written for the default line.
    QVERIFY(!QFile::exists(fx.env.file("OzrClass.F00")));

    // Another event without its class master still shows its lists for checking.
    fx.state.LoadedEventCode = 7;
    fx.state.SlotClassCode = {1, 0, 0, 0, 0, 0};
    auto again = fx.open();
    QVERIFY(!again->cmbClass[0]->isEnabled());
}

void TestSetupDialog::duplicateClassRefused()
{
    const QByteArray original = neverSetUpFile(2);
    Fixture fx(original);
    auto dlg = fx.open();
    pressDown(dlg->cmbSyumoku);
    // Two presses in rows 1 and 4 give both of them code 2.
    pressDown(dlg->cmbClass[1], 2);
    pressDown(dlg->cmbClass[4], 2);
    QTest::mouseClick(dlg->Command1[0], Qt::LeftButton);
    QCOMPARE(fx.boxes.count(), 1);
    QCOMPARE(fx.boxes.last().title, QStringLiteral("PK98 設定不可"));
    QCOMPARE(fx.boxes.last().icon, platform::MsgIcon::Critical);
    QCOMPARE(fx.boxes.last().text,
             QStringLiteral("クラス名の設定が不適当です。\r\n\r\n同じクラス名を重複して\r\n"
                            "設定することは出来ません。"));
    QVERIFY(dlg->isVisible());
    // The refusal comes before anything is written: file, reload count and event code are all as
    // before the click.
    QCOMPARE(fx.bytes(), original);
    QCOMPARE(fx.reloads, 0);
    QCOMPARE(fx.state.LoadedEventCode, 0);
}

void TestSetupDialog::zeroClassCodesAllowed()
{
    Fixture fx(neverSetUpFile(1));
    auto dlg = fx.open();
    // Six rows with the same code 0 pass, because 0 means no class and is exempt from the check
    // for duplicates.
    pressDown(dlg->cmbSyumoku); // every row "なし" (0)
    QTest::mouseClick(dlg->Command1[0], Qt::LeftButton);
    QCOMPARE(fx.boxes.count(), 0);
    QCOMPARE(fx.reloads, 1);
}

// The limits are 1 to 20 sections and 1 to 4 laps. 21 and 0 lie just outside on either side, and
// an empty box counts as out of range too.
void TestSetupDialog::countsOutOfRangeRefused_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("section");
    QTest::addColumn<QString>("text");
    QTest::newRow("21 sections") << 2 << true << "21";
    QTest::newRow("empty section box") << 0 << true << "";
    QTest::newRow("0 sections") << 5 << true << "0";
    QTest::newRow("lap 5 typed unfiltered") << 3 << false << "";
}

void TestSetupDialog::countsOutOfRangeRefused()
{
    QFETCH(int, row);
    QFETCH(bool, section);
    QFETCH(QString, text);
    const QByteArray original = neverSetUpFile(2);
    Fixture fx(original);
    auto dlg = fx.open();
    QLineEdit *box = section ? dlg->txtSec[row] : dlg->txtLap[row];
    typeInto(box, text);
    if (!section)
        QCOMPARE(box->text(), QString()); // "5" is not a lap key: it never reaches the box
    // Moves the focus elsewhere first, so finding it on the wrong box afterwards shows that the
    // dialog put it there.
    dlg->txt9100->setFocus();
    QTest::mouseClick(dlg->Command1[0], Qt::LeftButton);
    QCOMPARE(fx.boxes.count(), 1);
    QCOMPARE(fx.boxes.last().title, QStringLiteral("PK98 設定不可"));
    QCOMPARE(
        fx.boxes.last().text,
        QStringLiteral("セクション又はラップの設定が不適当です。\r\n\r\n"
                       "セクション数は１～２０迄、ラップ数は１～４迄\r\nの範囲に設定して下さい"));
    QCOMPARE(QApplication::focusWidget(), box);
    // The rejected text comes back fully selected, so the operator can type straight over it.
    QCOMPARE(box->selectedText(), box->text());
    QCOMPARE(fx.bytes(), original);
    QCOMPARE(fx.reloads, 0);
}

void TestSetupDialog::timeLimitOutOf16BitsRefused()
{
    const QByteArray original = neverSetUpFile(2);
    Fixture fx(original);
    // Stored before the dialog opens, so the box shows 20 and not the default 10, and a later
    // change to the settings file would be noticed.
    platform::profile::putString(fx.ini(), "Pk98Regulation", "DisqualifiedPassOverTime", " 20");
    auto dlg = fx.open();
    QCOMPARE(dlg->txt9100->text(), QStringLiteral(" 20"));
    // The largest signed 16-bit number is 32767, so 40000 does not fit.
    typeInto(dlg->txt9100, "40000", false);
    QTest::mouseClick(dlg->Command1[0], Qt::LeftButton);
    QCOMPARE(fx.boxes.count(), 1);
    QCOMPARE(fx.boxes.last().title, QStringLiteral("PK98 設定不可"));
    QCOMPARE(QApplication::focusWidget(), dlg->txt9100);
    QCOMPARE(fx.bytes(), original);
    QCOMPARE(platform::profile::getString(fx.ini(), "Pk98Regulation", "DisqualifiedPassOverTime"),
             std::string(" 20"));
    // An empty box is a number (0) and is written as it is.
    typeInto(dlg->txt9100, "", false);
    QTest::mouseClick(dlg->Command1[0], Qt::LeftButton);
    // Still the one box from the refused 40000: the empty limit raised no new message.
    QCOMPARE(fx.boxes.count(), 1);
    QCOMPARE(platform::profile::getString(fx.ini(), "Pk98Regulation", "DisqualifiedPassOverTime"),
             std::string(" 0"));
}

void TestSetupDialog::fourClassFileBecomesSixClass()
{
    // A four-class header that was set up: event 5, classes 1, 2, 3, 4, display block stored.
    QByteArray h(512, '\0');
    for (int i = 0; i < 512; ++i)
        h[i] = char(0x30 + i % 61); // every byte recognisable
    qToLittleEndian<qint32>(3, h.data());
    putInt16(h, 230, 0);
    putInt16(h, 256, 5);
    for (int s = 0; s < 4; ++s)
        putInt16(h, 258 + 2 * s, s + 1);
    const QByteArray block4 = QByteArray::fromHex("01000c0207086400") + "0";
    // The old display block is 266 to 318: nine bytes of settings, then the 20-byte font name from
    // 275. Bytes 295 to 318 keep the pattern, so moving them is checked as well.
    h.replace(266, 9, block4.left(9));
    h.replace(275, 20, QByteArray("Courier New").leftJustified(20, ' '));
    for (int s = 0; s < 4; ++s) {
        // Each slot gets its own numbers (laps 1 to 4, sections 10 to 13), so swapped slots would
        // show.
        h[319 + s] = char(s + 1);  // laps
        h[323 + s] = char(10 + s); // sections
    }
    h[327] = 5;
    putInt16(h, 328, 291);
    putInt16(h, 330, 291);
    h[332] = 0;
    const QByteArray riders =
        riderRecord(QStringLiteral("一"), 501, 1) + riderRecord(QStringLiteral("二"), 502, 2);
    const QByteArray original = h + riders;
    Fixture fx(original);
    auto dlg = fx.open();
    QCOMPARE(dlg->cmbSyumoku->currentText(), QStringLiteral("国際Ａ級"));
    QCOMPARE(dlg->cmbClass[3]->currentText(), QStringLiteral("NA"));
    QCOMPARE(dlg->txtSec[2]->text(), QStringLiteral("12"));
    QCOMPARE(dlg->txtLap[4]->text(), QStringLiteral("4")); // slot 4 did not exist: 4 and 20
    // The new slots 4 and 5 take classes 7 and 9.
    pressDown(dlg->cmbClass[4], 5);
    pressDown(dlg->cmbClass[5], 6);
    typeInto(dlg->txtSec[4], "6");
    typeInto(dlg->txtLap[5], "2");
    QTest::mouseClick(dlg->Command1[0], Qt::LeftButton);
    QCOMPARE(fx.boxes.count(), 0);

    const QByteArray b = fx.bytes();
    QCOMPARE(b.size(), original.size());
    QCOMPARE(b.mid(512), riders);
    QCOMPARE(b.left(230), h.left(230));
    QCOMPARE(int16At(b, 230), 1);
    // The bytes between the layout word and the event code lie in front of the inserted classes
    // and do not move.
    QCOMPARE(b.mid(232, 24), h.mid(232, 24)); // HeaderReserve24
    QCOMPARE(int16At(b, 256), 5);
    for (int s = 0; s < 4; ++s)
        QCOMPARE(int16At(b, 258 + 2 * s), s + 1);
    QCOMPARE(int16At(b, 266), 7);
    QCOMPARE(int16At(b, 268), 9);
    // Display block, font and colours move from 266..318 to 270..322 unchanged.
    QCOMPARE(b.mid(270, 53), h.mid(266, 53));
    // Slots 0 to 3 keep the stored counts. Slot 4 takes the typed 6 sections with the default 4
    // laps, slot 5 the typed 2 laps with the default 20 sections.
    const int laps[6] = {1, 2, 3, 4, 4, 2};
    const int secs[6] = {10, 11, 12, 13, 6, 20};
    for (int s = 0; s < 6; ++s) {
        QCOMPARE(int(quint8(b[323 + s])), laps[s]);
        QCOMPARE(int(quint8(b[329 + s])), secs[s]);
    }
    QCOMPARE(int(quint8(b[335])), 5);
    QCOMPARE(int16At(b, 336), 291);
    QCOMPARE(int16At(b, 338), 291);
    QCOMPARE(int(quint8(b[340])), 0);
    // Eight bytes were inserted before this point, so 333 moves to 341. The 16 bytes then end at
    // 357, where old and new layout meet again.
    QCOMPARE(b.mid(341, 16), h.mid(333, 16)); // HeaderReserveLongs
    QCOMPARE(b.mid(357, 155), h.mid(357, 155));
}

void TestSetupDialog::setUpFileKeepsDisplayBlock()
{
    QByteArray h(512, '\0');
    qToLittleEndian<qint32>(1, h.data());
    putInt16(h, 230, 1);
    putInt16(h, 256, 5);
    putInt16(h, 258, 2);
    // The stored font and settings differ from what the cardLook hook offers, so if OK took the
    // card's look for a file that already has its own, the comparison at the end would fail.
    h.replace(270, 9, QByteArray::fromHex("01010c02070800000c"));
    h.replace(279, 20, QByteArray("Sans").leftJustified(20, ' '));
    for (int s = 0; s < 6; ++s) {
        h[323 + s] = 4;
        h[329 + s] = 20;
    }
    Fixture fx(h);
    fx.state.TieBreakDepth = 3;
    auto dlg = fx.open();
    QTest::mouseClick(dlg->Command1[0], Qt::LeftButton);
    QCOMPARE(fx.boxes.count(), 0);
    const QByteArray b = fx.bytes();
    QCOMPARE(b.mid(270, 53), h.mid(270, 53));
    // Byte 335 was 0 in the file; it becomes 5 because the dialog stores the option that belongs
    // to depth 3.
    QCOMPARE(int(quint8(b[335])), 5);
}

void TestSetupDialog::failedWriteChangesNothing_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("reason");
    QTest::newRow("file gone") << QStringLiteral("gone")
                               << QStringLiteral("フォルダまたはファイルがありません");
    QTest::newRow("folder in its place")
        << QStringLiteral("folder") << QStringLiteral("同じ名前のフォルダがあります");
    // The reason text differs in each row: the box has to name the actual cause and not a general
    // failure.
    QTest::newRow("read-only") << QStringLiteral("read-only")
                               << QStringLiteral("読取り専用のファイルです");
    QTest::newRow("full disk") << QStringLiteral("full")
                               << QStringLiteral("ファイルの大きさが許される上限を超えました");
}

// A header the file does not take: the box names the file and the reason; nothing of the setup
// is taken into the competition state (the tie-break depth chosen goes back to the one the
// dialog opened with), the dialog stays open.
void TestSetupDialog::failedWriteChangesNothing()
{
    QFETCH(QString, failure);
    QFETCH(QString, reason);
    const QByteArray original = neverSetUpFile(1);
    Fixture fx(original);
    auto dlg = fx.open();
    pressDown(dlg->cmbSyumoku);
    pressDown(dlg->cmbClass[0]);
    // Unlike the other fields, the tie-break choice goes into the state at once: option 2 makes
    // the depth 1 before OK. That is why a failed write has to put it back.
    dlg->Option1_Click(2);
    QCOMPARE(fx.state.TieBreakDepth, 1);
    // Declared outside the branches so that the limit is still in force at the OK click; reset()
    // lifts it before the results are read.
    std::optional<testsupport::FileSizeLimit> full;
    if (failure == QStringLiteral("gone") || failure == QStringLiteral("folder"))
        QVERIFY(QFile::remove(fx.path));
    if (failure == QStringLiteral("folder"))
        QVERIFY(QDir().mkdir(fx.path));
    else if (failure == QStringLiteral("read-only"))
        QVERIFY(testsupport::makeReadOnly(fx.path));
    else
        full.emplace(0); // the header is the file's first record
    QTest::mouseClick(dlg->Command1[0], Qt::LeftButton);
    full.reset();
    QCOMPARE(fx.boxes.count(), 1);
    QCOMPARE(fx.boxes.last().title, QStringLiteral("PK98 エラー"));
    QCOMPARE(
        fx.boxes.last().text,
        QStringLiteral("大会ファイルに設定を書き込めませんでした。\r\n設定は変更されていません。"
                       "\r\n\r\n") +
            fx.path + QStringLiteral("\r\n") + reason);
    QCOMPARE(fx.boxes.last().icon, platform::MsgIcon::Critical);
    QVERIFY(dlg->isVisible());
    QCOMPARE(fx.state.LoadedEventCode, 0);
    QCOMPARE(fx.state.SlotClassCode[0], 0);
    // Both the state and the option button return to what the dialog opened with.
    QCOMPARE(fx.state.TieBreakDepth, 3);
    QVERIFY(dlg->Option1[4]->isChecked());
    QCOMPARE(fx.captions[0], QString());
    QCOMPARE(fx.reloads, 0);
    if (failure == QStringLiteral("gone"))
        QVERIFY(!QFile::exists(fx.path));
    else if (failure == QStringLiteral("folder"))
        QVERIFY(QFileInfo(fx.path).isDir());
    else
        QCOMPARE(fx.bytes(), original);
    // A wait cursor set for the write has to be gone on the failure path too.
    QVERIFY(!QApplication::overrideCursor());
}

void TestSetupDialog::cancelAndRevert()
{
    const QByteArray original = neverSetUpFile(1);
    Fixture fx(original);
    // Set apart from the defaults, so the revert has to bring back the values the dialog opened
    // with: the box checked and 15 sections in row 1.
    fx.state.LowBibsFirst = 1;
    fx.state.SlotSectionCount[1] = 15;
    auto dlg = fx.open();
    QVERIFY(dlg->chk1099->isChecked());
    // Two presses choose event 12, whose first class then stands in every row.
    pressDown(dlg->cmbSyumoku, 2);
    QCOMPARE(dlg->cmbClass[0]->currentText(), QStringLiteral("中学生"));
    typeInto(dlg->txtSec[1], "3");
    typeInto(dlg->txt9100, "30", false);
    QTest::mouseClick(dlg->chk1099, Qt::LeftButton);
    QTest::mouseClick(dlg->Command1[2], Qt::LeftButton);
    QVERIFY(dlg->isVisible());
    QCOMPARE(dlg->cmbSyumoku->currentText(), QStringLiteral("未定"));
    QCOMPARE(dlg->cmbClass[0]->currentText(), QStringLiteral("なし"));
    QCOMPARE(dlg->txtSec[1]->text(), QStringLiteral("15"));
    QVERIFY(dlg->chk1099->isChecked());
    QCOMPARE(dlg->txt9100->text(), QStringLiteral("30")); // the time limit is kept
    // Read after the revert, so the comparison below covers the cancel alone: the 30 still in the
    // box must not reach the settings file.
    const std::string iniBefore =
        platform::profile::getString(fx.ini(), "Pk98Regulation", "DisqualifiedPassOverTime");
    QTest::mouseClick(dlg->Command1[1], Qt::LeftButton);
    QVERIFY(!dlg->isVisible());
    QCOMPARE(fx.bytes(), original);
    QCOMPARE(platform::profile::getString(fx.ini(), "Pk98Regulation", "DisqualifiedPassOverTime"),
             iniBefore);
    QCOMPARE(fx.reloads, 0);
}

void TestSetupDialog::boxKeys()
{
    Fixture fx(neverSetUpFile(0));
    auto dlg = fx.open();
    // Up and Down move between rows of the same column; not past the first and last rows.
    dlg->txtSec[0]->setFocus();
    // At the top row there is nowhere to go, so the focus stays and does not jump to another
    // column.
    QTest::keyClick(dlg->txtSec[0], Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), dlg->txtSec[0]);
    QTest::keyClick(dlg->txtSec[0], Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), dlg->txtSec[1]);
    dlg->txtLap[5]->setFocus();
    QTest::keyClick(dlg->txtLap[5], Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), dlg->txtLap[5]);
    QTest::keyClick(dlg->txtLap[5], Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), dlg->txtLap[4]);
    // Enter goes from sections to laps of the row and back, caret at the start.
    dlg->txtSec[2]->setFocus();
    QTest::keyClick(dlg->txtSec[2], Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dlg->txtLap[2]);
    QCOMPARE(dlg->txtLap[2]->cursorPosition(), 0);
    QTest::keyClick(dlg->txtLap[2], Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dlg->txtSec[2]);
    // Enter in a dialog normally presses the default button. Here it only moves between the boxes
    // and must not confirm the setup.
    QVERIFY(dlg->isVisible());
    // Overwrite with a byte limit: "20", caret at 0, "1" gives "10"; at the end it is refused.
    QLineEdit *sec = dlg->txtSec[2];
    sec->setCursorPosition(0);
    QTest::keyClick(sec, Qt::Key_1);
    QCOMPARE(sec->text(), QStringLiteral("10"));
    sec->setCursorPosition(2);
    // The recorder counts beeps over its whole life, so the test compares with the count just
    // before the key.
    const int beeps = fx.boxes.beeps();
    QTest::keyClick(sec, Qt::Key_5);
    QCOMPARE(sec->text(), QStringLiteral("10"));
    QCOMPARE(fx.boxes.beeps(), beeps + 1);
    // The lap box takes one of "1234 ": "4" replaces "4", "7" is not filtered and goes in.
    QLineEdit *lap = dlg->txtLap[2];
    lap->setFocus();
    lap->setCursorPosition(0);
    // The box holds the 4 it opened with and has room for one digit, so the 2 replaces it. The
    // letter typed next is not one of the box's keys: it is put in front, without overwriting and
    // without regard to the limit.
    QTest::keyClick(lap, Qt::Key_2);
    QCOMPARE(lap->text(), QStringLiteral("2"));
    lap->setCursorPosition(0);
    QTest::keyClick(lap, Qt::Key_A);
    QCOMPARE(lap->text(), QStringLiteral("a2"));
}

// Whatever road brings text into a section or lap box, it gives what typing it gives: the box's
// keys (a full-width digit as its digit) within its byte limit, each key past it refused with a
// beep, other characters unlimited; OK stores the counts those texts begin with. (The middle
// button pastes as the others do: only the left click selects the box's number.) The time limit
// box drops a pasted line end as typing it does.
void TestSetupDialog::countBoxesByEveryRoad()
{
    struct Case
    {
        bool section;
        int row;
        QString start, text, typed;
        int beeps;
    };
    // Worked through: "1" plus "12345" has room for one more digit, giving "11" with 4 beeps for
    // 2, 3, 4 and 5. With "2" plus "-6", the minus goes in as an ordinary character, and the 6 is
    // then past the two bytes and beeps once.
    const Case cases[] = {
        {true, 0, "1", "12345", "11", 4},
        {true, 1, "2", "-6", "2-", 1},
        {false, 2, "", "３", "3", 0},
        {true, 3, "", "１５", "15", 0},
    };
    // Each road gets its own file and dialog, so the counts stored by one cannot hide a failure in
    // the next. The road's name goes into the messages because there are no data rows to tell them
    // apart.
    for (textroads::Road road : textroads::kRoads) {
        const QByteArray name(textroads::roadName(road));
        Fixture fx(neverSetUpFile(0));
        auto dlg = fx.open();
        const int quiet = fx.boxes.beeps();
        QVERIFY2(textroads::enter(dlg->txt9100, road, QStringLiteral("1\n2")), name.constData());
        // The box opens with the default " 10" and the text is added at its end. The line end
        // disappears without a beep, leaving 1012, which still fits 16 bits and lets OK through.
        QVERIFY2(dlg->txt9100->text() == QStringLiteral(" 1012"), name.constData());
        QVERIFY2(fx.boxes.beeps() == quiet, name.constData());
        for (const Case &c : cases) {
            QLineEdit *box = c.section ? dlg->txtSec[c.row] : dlg->txtLap[c.row];
            box->setText(c.start);
            const int before = fx.boxes.beeps();
            QVERIFY2(textroads::enter(box, road, c.text), name.constData());
            QVERIFY2(box->text() == c.typed, qPrintable(name + ": " + box->text().toUtf8()));
            QVERIFY2(fx.boxes.beeps() - before == c.beeps, name.constData());
        }
        QTest::mouseClick(dlg->Command1[0], Qt::LeftButton);
        QVERIFY2(fx.boxes.count() == 0, name.constData());
        const QByteArray b = fx.bytes();
        QCOMPARE(int(quint8(b[329 + 0])), 11);
        // The box reads "2-", and the count it begins with is 2.
        QCOMPARE(int(quint8(b[329 + 1])), 2);
        QCOMPARE(int(quint8(b[323 + 2])), 3);
        QCOMPARE(int(quint8(b[329 + 3])), 15);
    }
}

// Only Up and Down may change a list. A letter or a paging key pressed by mistake would otherwise
// pick another class unnoticed.
void TestSetupDialog::listsTakeNoTyping()
{
    Fixture fx(neverSetUpFile(0));
    auto dlg = fx.open();
    pressDown(dlg->cmbSyumoku);
    QComboBox *list = dlg->cmbClass[0];
    list->setFocus();
    QTest::keyClick(list, Qt::Key_N); // would jump to "NA"
    QTest::keyClick(list, Qt::Key_End);
    QTest::keyClick(list, Qt::Key_PageDown);
    QCOMPARE(list->currentIndex(), 0);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentIndex(), 1);
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(list->currentIndex(), 0);
}

QTEST_MAIN(TestSetupDialog)
#include "tst_fomSyuClassSet.moc"
