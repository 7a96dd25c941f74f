// The postal lookup control as a host drives it and as the operator uses it: properties, the
// host's lookup, buttons, the grid and its events, the copy menu, keys, the composition capture,
// the dictionary chooser and the pictures of the control.
#include "DicFixture.h"
#include "FitCheck.h"
#include "TestSupport.h"
#include "TextRoads.h"
#include "controls/adrola/PostModule.h"
#include "controls/adrola/Us6PostZip.h"
#include "controls/adrola/fomDicFolder.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QtTest>

using namespace adrola;
using adrolatest::DicFolderFixture;
using adrolatest::DicRow;

namespace {

// A host window holding one control, shown and active.
struct Host
{
    // The control and the second box are children of this window, which deletes them with itself,
    // so the raw pointers below are valid as long as the Host.
    QWidget window;
    Us6PostZip *zip = nullptr;
    QLineEdit *other = nullptr;
    explicit Host(const QString &title = QStringLiteral(" 郵便番号検索"))
    {
        window.setWindowTitle(title);
        window.resize(420, 300);
        zip = new Us6PostZip(&window);
        zip->setGeometry(2, 4, 404, 247);
        // A second widget that can take the focus, so that tests can move it out of the control
        // and watch what the address box does then.
        other = new QLineEdit(&window);
        other->setObjectName(QStringLiteral("other"));
        other->setGeometry(2, 260, 200, 24);
    }
    void show()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        // The result is dropped on purpose: a window that does not become active is not reported
        // here but shows up in the focus checks of the test.
        [[maybe_unused]] bool active = QTest::qWaitForWindowActive(&window, testsupport::kWaitMs);
    }
    platform::Grid *grid() const { return zip->grid(); }
    // Row 0 is the heading, so the first hit stands in row 1.
    QString cell(int r, int c) const { return grid()->textMatrix(r, c); }
};

// A shown host whose control has the small dictionary as its folder.
struct ShownLookup
{
    // Declared before the host and therefore destroyed after it, so the dictionary folder still
    // exists while the control is being taken down.
    DicFolderFixture dic;
    Host host;
    Us6PostZip *zip = nullptr;
    QTableView *view = nullptr;
    ShownLookup()
    {
        // A failed write only gives a warning here; the test that uses the fixture then fails on
        // its hit counts.
        if (!dic.write(adrolatest::smallDictionary()))
            qWarning("fixture not written");
        host.show();
        zip = host.zip;
        view = zip->grdView;
        zip->setDicPath(dic.path());
    }
    // The centre of a grid cell in the view.
    QPoint cellCentre(int row, int col) const
    {
        // The point is in viewport coordinates, so clicks have to be sent to view->viewport() and
        // not to the view.
        return view->visualRect(zip->grid()->index(row, col)).center();
    }
};

// Runs fn once the next modal dialog is open.
void whenDialogOpens(std::function<void(fomDicFolder *)> fn)
{
    // The zero timer fires as soon as an event loop runs, and a modal dialog brings its own. The
    // helper therefore has to be called just before the action that opens the dialog, since that
    // action does not return until the dialog closes. Without a dialog fn is not called, which is
    // why the tests keep a dialogSeen flag.
    QTimer::singleShot(0, [fn] {
        auto *dlg = qobject_cast<fomDicFolder *>(QApplication::activeModalWidget());
        if (!dlg) {
            qWarning("no dictionary folder dialog");
            return;
        }
        fn(dlg);
    });
}

// The operator browses to folder and highlights it.
void chooseFolder(fomDicFolder *dlg, const QString &folder)
{
    // setPath makes the folder the current item; the real click on that item then highlights it
    // the way an operator would.
    dlg->Dir1->setPath(folder);
    const QRect item = dlg->Dir1->visualItemRect(dlg->Dir1->currentItem());
    QTest::mouseClick(dlg->Dir1->viewport(), Qt::LeftButton, {}, item.center());
}

// Four codes of one town: two under 001, one under 002 and one under 003.
QList<DicRow> sapporoRows()
{
    return {{QStringLiteral("0010000"),
             QStringLiteral("北海道"),
             QStringLiteral("札幌市北区"),
             QStringLiteral("イ"),
             {},
             3,
             {}},
            {QStringLiteral("0010010"),
             QStringLiteral("北海道"),
             QStringLiteral("札幌市北区"),
             QStringLiteral("ロ"),
             {},
             3,
             {}},
            {QStringLiteral("0020001"),
             QStringLiteral("北海道"),
             QStringLiteral("札幌市北区"),
             QStringLiteral("ハ"),
             {},
             3,
             {}},
            {QStringLiteral("0030000"),
             QStringLiteral("北海道"),
             QStringLiteral("札幌市北区"),
             QStringLiteral("ニ"),
             {},
             3,
             {}}};
}

void resetModule()
{
    // These accessors return references to state shared by all controls in the process. A folder
    // left by one test would count as already known in the next and change which dictionary is
    // opened.
    PostDic::DicFolder().clear();
    PostDic::HostDicFolder().clear();
    // The remembered folder is stored in the user settings, and a new Us6PostZip reads it while
    // being constructed.
    DicSetting::removeSection();
    PostModule::PendingComposition().clear();
    PostModule::UnhookAddressBox();
}

} // namespace

class TestAdrolaControl : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the first reset, so that removing and saving settings does not touch those
    // of the real user.
    void initTestCase() { adrolatest::isolateUserSettings(); }
    void init() { resetModule(); }
    void cleanup() { resetModule(); }
    void defaultsBeforeAnySearch();
    void storedPropertiesRoundTrip();
    void propertyWritesCheckTheirRange();
    void columnWidthsFollowTheFontSize();
    void layoutFollowsThePanel();
    void listSetFocus();
    void addressAndPostNoWrites();
    void dicPathOpensOnlyWhileNoFolderIsKnown();
    void hostLookupOfTheEntryCard();
    void limitedLookupWritesNoRow();
    void overLimitMessage();
    void searchButtons();
    void postalButtonSearchesTheTypedDigits();
    void postalButtonSearchesFullWidthDigitsByEveryRoad();
    void gridEventsAndTakenRow();
    void headerClickSorts();
    void copyMenu();
    void boxKeys();
    void postalCaretRule_data();
    void postalCaretRule();
    void dictionaryWithoutCompaniesHidesCompanySearch();
    void missingDictionaryAsksForTheFolder();
    void brokenDictionaryGoesToTheErrorPath();
    void compositionStaysWhenFocusLeaves();
    void confirmedCompositionIsNotRepeated();
    void clickWhileComposing();
    void pictures();
};

void TestAdrolaControl::defaultsBeforeAnySearch()
{
    Us6PostZip zip;
    QCOMPARE(zip.HitCount(), 0);
    for (const QString &s : {zip.GetPostNo(), zip.GetKenName(), zip.GetCityName(),
                             zip.GetBantiName(), zip.GetModAddress(), zip.GetCompanyName()})
        QCOMPARE(s, QString());
    QCOMPARE(zip.FontSize(), 9.0f);
    QCOMPARE(zip.BorderStyle(), uchar(1));
    QCOMPARE(zip.PostWidth(), short(900));
    QCOMPARE(zip.ComPanyWidth(), short(3195));
    QCOMPARE(zip.NotCompany(), uchar(0));
    QCOMPARE(zip.grid()->textMatrix(0, 1), QStringLiteral("都道府県"));
    QCOMPARE(zip.grid()->rows(), 2);
    QCOMPARE(zip.cmdSer[0]->text(), QStringLiteral("住所で検索"));
    // The first colour marks the button for the kind of search in use and the second the others;
    // the address search is marked from the start.
    QCOMPARE(zip.buttonColor(0), 0x00C0C0FFu);
    QCOMPARE(zip.buttonColor(1), 0x8000000Fu);
    // The control has not been shown, so isVisible would be false for all its children.
    // isVisibleTo tells whether this button would appear along with its parent.
    QVERIFY(!zip.cmdSer[3]->isVisibleTo(&zip));
    // 5235 twips at 15 twips to the pixel are 349 pixels.
    QCOMPARE(zip.width(), 349); // 5235 twips
    QCOMPARE(
        Us6PostZip::description("NotCompany"),
        QStringLiteral("個別事業所を住所での検索から、除外するかを設定します。値の取得も可能です"
                       "。（除外=１）"));
    QCOMPARE(Us6PostZip::description("Search"), QString());
    // The host binds by name.
    QCOMPARE(zip.property("HitCount").toInt(), 0);
    // setProperty returns true only for a declared property; a wrong name would create a dynamic
    // one and return false, so this also checks the spelling.
    QVERIFY(zip.setProperty("AddRess", QStringLiteral("札幌市")));
    // The lookup needs the normalised signature, without blanks or parameter names, as the host's
    // binding does.
    QVERIFY(zip.metaObject()->indexOfMethod("Search(bool,bool)") >= 0);
    QVERIFY(zip.metaObject()->indexOfMethod("ListSetFocus()") >= 0);
    QVERIFY(zip.metaObject()->indexOfSignal("KeyDown(short*,short*)") >= 0);
}

void TestAdrolaControl::storedPropertiesRoundTrip()
{
    Us6PostZip zip;
    zip.setNotCompany(1);
    zip.setFontSize(10.5f);
    zip.setBorderStyle(0);
    zip.setKenWidth(1000);
    PropertyBag bag;
    zip.writeProperties(bag);
    // Only the four changed values are stored. Properties still at their defaults, such as
    // PostWidth, are left out of the bag.
    QCOMPARE(bag.names(), (QStringList{"FontSize", "BorderStyle", "KenWidth", "NotComPany"}));
    Us6PostZip back;
    back.readProperties(bag);
    QCOMPARE(back.NotCompany(), uchar(1));
    // Reading the bag has to bring the check box into line as well as the property value.
    QVERIFY(back.chkNotComPany->isChecked());
    QCOMPARE(back.FontSize(), 10.5f);
    QCOMPARE(back.BorderStyle(), uchar(0));
    QCOMPARE(back.KenWidth(), short(1000));

    // A stored size out of the property's range is taken as it is.
    PropertyBag big;
    // The name is written in lower case, so the value is found only if the bag ignores letter
    // case.
    big.set("fontsize", 18.0f);
    Us6PostZip scaled;
    scaled.readProperties(big);
    QCOMPARE(scaled.FontSize(), 18.0f);
    QCOMPARE(scaled.txtAdress->font().pointSizeF(), 18.0);
    // Sizes scale from the 9-point base: 18 / 9 = 2, so 1095 twips become 2190, and at 15 twips to
    // the pixel that is 146.
    QCOMPARE(scaled.txtPostNo->geometry().width(), 146); // 1095 x 2 twips
    QCOMPARE(scaled.cmdSer[1]->geometry().topLeft(), QPoint(60 + 1, 70 + 1));
    // The default column width of 900 is doubled by the same factor.
    QCOMPARE(scaled.grid()->colWidth(0), 1800);
}

void TestAdrolaControl::propertyWritesCheckTheirRange()
{
    Us6PostZip zip;
    QStringList changed;
    connect(&zip, &Us6PostZip::propertyChanged, [&changed](const QString &n) { changed << n; });
    // 1 and 100 are refused as font sizes and 2 as a border style. The old values stay and no
    // change is announced.
    zip.setFontSize(1);
    zip.setFontSize(100);
    zip.setBorderStyle(2);
    QCOMPARE(zip.FontSize(), 9.0f);
    QCOMPARE(zip.BorderStyle(), uchar(1));
    QVERIFY(changed.isEmpty());
    zip.setBorderStyle(0);
    QCOMPARE(zip.frameShape(), QFrame::NoFrame);
    zip.setNotCompany(1);
    // One notice for each accepted write, in the order of the writes, under the property's own
    // spelling "NotComPany" and not the setter's.
    QCOMPARE(changed, (QStringList{"BorderStyle", "NotComPany"}));
    QVERIFY(zip.chkNotComPany->isChecked());
}

void TestAdrolaControl::columnWidthsFollowTheFontSize()
{
    Us6PostZip zip;
    zip.setPostWidth(1000);
    // At the default 9 points the factor is 1, so the grid gets the width exactly as written.
    QCOMPARE(zip.grid()->colWidth(0), 1000);
    QCOMPARE(zip.PostWidth(), short(1000));
    zip.setFontSize(18);
    QCOMPARE(zip.grid()->colWidth(0), 2000);
    // The grid column is now 2000 wide, but the property still reports the unscaled 1000. A host
    // can therefore read it and write it back at any font size without the column growing.
    QCOMPARE(zip.PostWidth(), short(1000));
    zip.setCityWidth(600);
    // A width written at 18 points is scaled on the way in: 600 x 2 = 1200.
    QCOMPARE(zip.grid()->colWidth(2), 1200);
    // A bold grid font makes the columns 1.2 times wider.
    QFont bold = zip.grdView->font();
    bold.setBold(true);
    zip.grdView->setFont(bold);
    // Setting the font on the view does not resize the columns by itself in this test; the font
    // size write does it, now with the bold factor: 1000 x 1 x 1.2 = 1200.
    zip.setFontSize(9);
    QCOMPARE(zip.grid()->colWidth(0), 1200);
    // The bold factor is not taken out on reading, unlike the size factor, so the property reports
    // 1200 here.
    QCOMPARE(zip.PostWidth(), short(1200));
}

void TestAdrolaControl::layoutFollowsThePanel()
{
    Us6PostZip zip;
    zip.show();
    zip.resize(600, 300); // inside the border: 598 x 298 pixels = 8970 x 4470 twips
    // The address box ends 1.2 grid margins from the right; the grid ends under it and 80 twips
    // above the bottom.
    QCOMPARE(zip.txtAdress->geometry(), QRect(144, 9, 450, 21));
    // Both right edges meet: 144 + 450 = 594 for the box and 5 + 589 = 594 for the grid.
    QCOMPARE(zip.grdView->geometry(), QRect(5, 65, 589, 229));
    // Too narrow and too low: those sizes stay, the grid still ends under the address box.
    zip.txtAdress->resize(300, 21);
    // The box was set to 300 by hand just before, a width the layout did not choose, so keeping it
    // shows that the narrow panel leaves it alone.
    zip.resize(150, 100);
    QCOMPARE(zip.txtAdress->width(), 300);
    // The grid starts at 5 and ends where the address box ends, at 444, which makes it 439 wide.
    QCOMPARE(zip.grdView->width(), 144 + 300 - 5);
    QCOMPARE(zip.grdView->height(), 229);
}

void TestAdrolaControl::listSetFocus()
{
    Host host;
    host.show();
    host.zip->ListSetFocus();
    QCOMPARE(QApplication::focusWidget(), host.zip->grdView);
    host.zip->grdView->setEnabled(false);
    // A disabled grid cannot take the focus, and the host is told so by an exception instead of a
    // call without effect.
    QVERIFY_THROWS_EXCEPTION(AdrolaError, host.zip->ListSetFocus());
}

void TestAdrolaControl::addressAndPostNoWrites()
{
    Us6PostZip zip;
    // Only the phrase in its full-width brackets is removed; the same words without brackets
    // belong to the address and stay.
    zip.setAddRess(QStringLiteral("札幌市北区以下に掲載がない場合（以下に掲載がない場合）"));
    QCOMPARE(zip.txtAdress->text(), QStringLiteral("札幌市北区以下に掲載がない場合"));
    // One occurrence is removed, the first; the second stays in the text.
    zip.setAddRess(QStringLiteral("A（以下に掲載がない場合）B（以下に掲載がない場合）"));
    QCOMPARE(zip.txtAdress->text(), QStringLiteral("AB（以下に掲載がない場合）"));
    // Bare digits are spread over the mask, and a text that already has the hyphen and blanks is
    // taken as well.
    zip.setPostNo(QStringLiteral("1234567"));
    QCOMPARE(zip.txtPostNo->maskedText(), QStringLiteral("123-4567"));
    zip.setPostNo(QStringLiteral("123-4___"));
    QCOMPARE(zip.txtPostNo->maskedText(), QStringLiteral("123-4___"));
    // clipText gives the digits without hyphen or blanks, while maskedText gives what the box
    // shows.
    QCOMPARE(zip.txtPostNo->clipText(), QStringLiteral("1234"));
    zip.setPostNo(QString());
    QCOMPARE(zip.txtPostNo->maskedText(), QStringLiteral("___-____"));
}

void TestAdrolaControl::dicPathOpensOnlyWhileNoFolderIsKnown()
{
    DicFolderFixture dic, other;
    QVERIFY(dic.write(adrolatest::smallDictionary()));
    QVERIFY(other.write(adrolatest::smallDictionary()));
    QTemporaryDir empty, junk;
    QFile bad(junk.filePath("postzip1.dic"));
    QVERIFY(bad.open(QIODevice::WriteOnly) && bad.write("not a database") > 0);
    bad.close();

    Us6PostZip zip;
    // An empty path is not even noted as the host's folder.
    zip.setDicPath(QString());
    QCOMPARE(PostDic::HostDicFolder(), QString());
    // A folder without a dictionary file is not accepted, so the control goes on counting as
    // having none.
    zip.setDicPath(empty.path());
    QCOMPARE(PostDic::DicFolder(), QString());
    QVERIFY(!zip.dictionaryOpen());
    // Here a file with the right name exists, in another letter case, so the folder is taken
    // although the file cannot be opened as a database. A known folder and an open dictionary are
    // two separate states.
    zip.setDicPath(junk.path());
    QCOMPARE(PostDic::DicFolder(), junk.path());
    QVERIFY(!zip.dictionaryOpen());

    // Needed because the junk folder counts as known and would keep the next path from being
    // opened.
    PostDic::DicFolder().clear();
    zip.setDicPath(dic.path());
    QCOMPARE(PostDic::DicFolder(), dic.path());
    QVERIFY(zip.dictionaryOpen());
    // A folder is already in use, so the new path is noted as the host's but does not replace it.
    zip.setDicPath(other.path());
    QCOMPARE(PostDic::DicFolder(), dic.path());
    QCOMPARE(PostDic::HostDicFolder(), other.path());

    // A remembered folder comes first.
    DicSetting::save(other.path());
    // Cleared so that the constructor below has to take the folder from the saved setting.
    PostDic::DicFolder().clear();
    Us6PostZip second;
    QCOMPARE(PostDic::DicFolder(), other.path());
    // The remembered folder is already in place, so the host's path comes too late to be opened.
    second.setDicPath(dic.path());
    QCOMPARE(PostDic::DicFolder(), other.path());
}

void TestAdrolaControl::hostLookupOfTheEntryCard()
{
    testsupport::MsgBoxRecorder boxes;
    DicFolderFixture dic;
    QVERIFY(dic.write(adrolatest::smallDictionary()));

    // The entry card's direct lookup: folder, digits, address, then a search by address.
    Us6PostZip zip;
    // The properties are set by name, the way a host binds to the control, and the folder comes
    // first so that the search has a dictionary to use.
    zip.setProperty("DicPath", dic.path());
    zip.setProperty("PostNo", QString());
    zip.setProperty("AddRess", QStringLiteral("東京都千代田区丸の内1-2-3"));
    // The first argument chooses the address search, false being the postal code; the second asks
    // for the limited form.
    zip.Search(true, true);
    QCOMPARE(zip.HitCount(), 1);
    QCOMPARE(zip.GetKenName(), QStringLiteral("東京都"));
    // The house number is not in the dictionary. It is split off the typed address and handed back
    // by GetModAddress, so the three parts joined give the full address again.
    QCOMPARE(zip.GetCityName() + zip.GetBantiName() + zip.GetModAddress(),
             QStringLiteral("千代田区丸の内1-2-3"));
    QCOMPARE(zip.GetPostNo(), QStringLiteral("100-0005"));
    QCOMPARE(zip.buttonColor(0), 0x00C0C0FFu);

    // The dialog's lookup by postal code, without Limit: every row listed.
    zip.setPostNo(QStringLiteral("100-0___"));
    zip.Search(false);
    QCOMPARE(zip.HitCount(), 3); // 1000001, 1000004, 1000005
    zip.setPostNo(QStringLiteral("100"));
    zip.Search(false);
    QCOMPARE(zip.HitCount(), 4);
    QCOMPARE(zip.buttonColor(1), 0x00C0C0FFu);
    QCOMPARE(zip.buttonColor(0), 0x8000000Fu);
    // Four hits and the heading row.
    QCOMPARE(zip.grid()->rows(), 5);
    QCOMPARE(zip.grid()->textMatrix(1, 0), QStringLiteral(" 100-0001"));
    QCOMPARE(zip.grid()->textMatrix(2, 3), QStringLiteral("大手町 (次のビルを除く)"));
    QCOMPARE(zip.grid()->textMatrix(4, 4), QStringLiteral("宮内庁"));
    // The company row has its own text colour, while an ordinary row keeps 0.
    QCOMPARE(zip.grid()->cellForeColor(4, 0), 0x0000FF);
    QCOMPARE(zip.grid()->cellForeColor(1, 0), 0);
    // After a search the first hit counts as taken, without a click.
    QCOMPARE(zip.GetPostNo(), QStringLiteral("100-0001"));
    QCOMPARE(boxes.count(), 0);

    // Blanks only: nothing searched, the grid emptied.
    zip.setAddRess(QStringLiteral("   "));
    zip.Search(true);
    QCOMPARE(zip.HitCount(), 0);
    // The grid does not shrink below the heading and one blank row, so two rows mean that it is
    // empty.
    QCOMPARE(zip.grid()->rows(), 2);
    QCOMPARE(zip.GetPostNo(), QString());
}

void TestAdrolaControl::limitedLookupWritesNoRow()
{
    DicFolderFixture dic;
    QVERIFY(dic.write(adrolatest::smallDictionary()));
    Us6PostZip zip;
    zip.setDicPath(dic.path());
    zip.setPostNo(QStringLiteral("100"));
    // Four codes start with 100, but the limited form stops at 2. It sizes the grid to 3 rows
    // without filling the cells, while the getters still give the first hit. A host that only
    // needs to know whether the match is single reads HitCount.
    zip.Search(false, true);
    QCOMPARE(zip.HitCount(), 2);
    QCOMPARE(zip.grid()->rows(), 3);
    QCOMPARE(zip.grid()->textMatrix(1, 0), QString());
    QCOMPARE(zip.GetPostNo(), QStringLiteral("100-0001"));
}

void TestAdrolaControl::overLimitMessage()
{
    DicFolderFixture dic;
    QList<DicRow> rows;
    // 2001 rows, one more than the control lists. The codes run from 1000000 to 1002000, since
    // each is a 1 followed by i padded to six digits.
    for (int i = 0; i < 2001; ++i)
        rows << DicRow{QStringLiteral("1%1").arg(i, 6, 10, QLatin1Char('0')),
                       QStringLiteral("北海道"),
                       QStringLiteral("札幌市北区"),
                       QStringLiteral("テスト%1").arg(i),
                       {},
                       3,
                       {}};
    QVERIFY(dic.write(rows));
    Host host;
    host.show();
    host.zip->setDicPath(dic.path());
    host.zip->setPostNo(QStringLiteral("1"));
    host.zip->Search(false);
    // The count stops at the limit too and does not give the true number of matches.
    QCOMPARE(host.zip->HitCount(), 2000);
    QCOMPARE(host.grid()->rows(), 2001);
    QVERIFY(host.zip->frmMsg->isVisible());
    QCOMPARE(host.zip->lblMsg->text(), QStringLiteral(" 該当数が2000を超えています。"));
    // The last row listed is the 2000th, where i is 1999, so its code is 1001999.
    QCOMPARE(host.cell(2000, 0), QStringLiteral(" 100-1999"));
    // A click on the message hides it.
    QTest::mouseClick(host.zip->lblMsg, Qt::LeftButton);
    QVERIFY(!host.zip->frmMsg->isVisible());
    // Hiding also puts the standing text back, so a later display does not begin with the
    // over-limit warning.
    QCOMPARE(host.zip->lblMsg->text(), QStringLiteral("　只今、該当データを表示中です。"));
}

void TestAdrolaControl::searchButtons()
{
    testsupport::MsgBoxRecorder boxes;
    DicFolderFixture dic;
    QVERIFY(dic.write(adrolatest::smallDictionary()));
    // Saved before the Host is built, because the control takes the remembered folder in its
    // constructor.
    DicSetting::save(dic.path());
    Host host;
    host.show();
    Us6PostZip *zip = host.zip;
    QVERIFY(zip->cmdSer[3]->isVisible()); // the dictionary has a business row

    zip->txtAdress->setFocus();
    testsupport::typeText(zip->txtAdress, QStringLiteral("大通"));
    QTest::mouseClick(zip->cmdSer[2], Qt::LeftButton);
    QCOMPARE(zip->HitCount(), 2); // one record found, plus the heading
    QCOMPARE(host.cell(1, 3), QStringLiteral("大通西"));
    QCOMPARE(zip->buttonColor(2), 0x00C0C0FFu);
    QCOMPARE(zip->buttonColor(0), 0x8000000Fu);
    // A search by button that finds something moves the focus to the list, ready for the arrow
    // keys.
    QCOMPARE(QApplication::focusWidget(), zip->grdView);
    QCOMPARE(zip->GetModAddress(), QString());

    zip->txtAdress->setText(QStringLiteral("除く"));
    // The word occurs only in the text that follows the district in brackets, so this button
    // searches that column too.
    QTest::mouseClick(zip->cmdSer[2], Qt::LeftButton);
    QCOMPARE(host.cell(1, 0), QStringLiteral(" 100-0004")); // found in the supplement

    zip->txtAdress->setText(QStringLiteral("宮内"));
    QTest::mouseClick(zip->cmdSer[3], Qt::LeftButton);
    QCOMPARE(host.cell(1, 4), QStringLiteral("宮内庁"));
    QCOMPARE(zip->GetCompanyName(), QStringLiteral("宮内庁"));

    zip->txtAdress->setText(QStringLiteral("千代田"));
    // A real click on the check box has to reach the property, and the address search after it
    // then leaves companies out.
    QTest::mouseClick(zip->chkNotComPany, Qt::LeftButton);
    QCOMPARE(zip->NotCompany(), uchar(1));
    QTest::mouseClick(zip->cmdSer[0], Qt::LeftButton);
    QCOMPARE(zip->HitCount(), 1);
    QCOMPARE(host.cell(1, 0), QStringLiteral(" 100-0001"));
    QCOMPARE(boxes.count(), 0);

    // Nothing found: the focus stays where it was.
    zip->txtAdress->setText(QStringLiteral("存在しない"));
    // The focus is set by hand so that the check below can tell "stayed here" from "moved to the
    // grid".
    zip->cmdSer[2]->setFocus();
    QTest::mouseClick(zip->cmdSer[2], Qt::LeftButton);
    QCOMPARE(zip->HitCount(), 0);
    QCOMPARE(QApplication::focusWidget(), zip->cmdSer[2]);
}

void TestAdrolaControl::postalButtonSearchesTheTypedDigits()
{
    DicFolderFixture dic;
    QVERIFY(dic.write(sapporoRows()));
    DicSetting::save(dic.path());
    Host host;
    host.show();
    host.zip->txtPostNo->setFocus();
    // The caret is put at the first place of the mask, since a click or a focus change could leave
    // it elsewhere.
    host.zip->txtPostNo->setCursorPosition(0);
    QTest::keyClicks(host.zip->txtPostNo, QStringLiteral("001"));
    QCOMPARE(host.zip->txtPostNo->maskedText(), QStringLiteral("001-____"));
    QTest::mouseClick(host.zip->cmdSer[1], Qt::LeftButton);
    // The three digits are a prefix: 0010000 and 0010010 match, while the codes under 002 and 003
    // do not.
    QCOMPARE(host.zip->HitCount(), 2);
    QCOMPARE(host.cell(1, 0), QStringLiteral(" 001-0000"));
    QCOMPARE(host.cell(2, 0), QStringLiteral(" 001-0010"));
    QCOMPARE(host.grid()->rows(), 3);
}

// Full-width digits (an input method's) by any road are the digits 0-9: 〒で検索 finds what it
// finds after typing them, and a code with no entry lists nothing, as typed.
void TestAdrolaControl::postalButtonSearchesFullWidthDigitsByEveryRoad()
{
    DicFolderFixture dic;
    QVERIFY(dic.write(sapporoRows()));
    DicSetting::save(dic.path());
    Host host;
    host.show();
    PostNoBox *box = host.zip->txtPostNo;
    for (textroads::Road road : textroads::kRoads) {
        if (road == textroads::Road::MiddleClick && !textroads::middleClickPastes())
            continue; // the X desktop keeps the selection
        const char *name = textroads::roadName(road);
        // Emptied first, so that digits left by the previous road cannot make this one pass.
        box->putText(QString());
        QVERIFY2(textroads::enterAt(box, road, QStringLiteral("００１"), 0),
                 textroads::roadName(road));
        // QVERIFY2 is used instead of QCOMPARE because its message can name the road that failed.
        QVERIFY2(box->maskedText() == QStringLiteral("001-____"), name);
        QVERIFY2(box->clipText() == QStringLiteral("001"), name);
        QTest::mouseClick(host.zip->cmdSer[1], Qt::LeftButton);
        QVERIFY2(host.zip->HitCount() == 2, name);
        QVERIFY2(host.cell(1, 0) == QStringLiteral(" 001-0000"), name);
        box->putText(QString());
        QVERIFY2(textroads::enterAt(box, road, QStringLiteral("００９"), 0),
                 textroads::roadName(road));
        QTest::mouseClick(host.zip->cmdSer[1], Qt::LeftButton);
        // No code starts with 009, so the two hits of the search before must be gone as well.
        QVERIFY2(host.zip->HitCount() == 0, name);
    }
}

void TestAdrolaControl::gridEventsAndTakenRow()
{
    ShownLookup l;
    Us6PostZip *zip = l.zip;
    zip->setPostNo(QStringLiteral("100"));
    zip->Search(false);
    QCOMPARE(zip->HitCount(), 4);
    QStringList events;
    connect(zip, &Us6PostZip::Click, [&] { events << "Click:" + zip->GetBantiName(); });
    connect(zip, &Us6PostZip::EnterCell, [&] { events << "EnterCell:" + zip->GetBantiName(); });
    connect(zip, &Us6PostZip::DblClick, [&] { events << "DblClick"; });
    // The arguments are pointers, so a handler can change the key before the grid acts on it; a
    // code of 0 cancels it.
    connect(zip, &Us6PostZip::KeyDown, [&](short *code, short *) {
        events << QStringLiteral("KeyDown:%1").arg(*code);
        if (*code == 40)
            *code = 0; // the host cancels Down
    });
    connect(zip, &Us6PostZip::MouseUp, [&](short *b, short *, float *, float *) {
        events << QStringLiteral("MouseUp:%1").arg(*b);
    });

    QTableView *view = l.view;
    const QPoint row2 = l.cellCentre(2, 3);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row2);
    // The cell shows the district with its supplement in brackets, but the getter returns the
    // district alone.
    QCOMPARE(zip->GetBantiName(), QStringLiteral("大手町")); // without its supplement
    QCOMPARE(zip->GetPostNo(), QStringLiteral("100-0004"));
    QVERIFY(events.contains("EnterCell:大手町"));
    QVERIFY(events.contains("Click:大手町"));
    QCOMPARE(events.last(), QStringLiteral("MouseUp:1"));
    // Taking a row highlights it from column 1 to column 4, so col() tells the start of the
    // highlight and not the column clicked, which was 3.
    QCOMPARE(zip->grid()->col(), 1);
    QCOMPARE(zip->grid()->colSel(), 4);

    events.clear();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row2);
    QVERIFY(events.contains("DblClick"));

    events.clear();
    QTest::keyClick(view, Qt::Key_Down);
    // The exact list matters: with the key cancelled, no EnterCell may follow.
    QCOMPARE(events, QStringList{"KeyDown:40"});
    QCOMPARE(zip->grid()->row(), 2); // cancelled by the host
    // Up is not cancelled by the handler, so the row changes and the getters follow it without a
    // click.
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(zip->grid()->row(), 1);
    QCOMPARE(zip->GetBantiName(), QStringLiteral("千代田"));
    QTest::keyClick(view, Qt::Key_Return);
    QVERIFY(events.contains("KeyDown:13"));
    // The search's tail stays with the row taken.
    QCOMPARE(zip->GetModAddress(), QString());
    QCOMPARE(zip->HitCount(), 4);
}

void TestAdrolaControl::headerClickSorts()
{
    ShownLookup l;
    Us6PostZip *zip = l.zip;
    QTableView *view = l.view;

    // On an empty grid the click sorts nothing and takes nothing.
    const QPoint heading = l.cellCentre(0, 3);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, heading);
    QCOMPARE(zip->GetBantiName(), QString());

    zip->setPostNo(QStringLiteral("100"));
    zip->Search(false);
    bool mouseUp = false;
    connect(zip, &Us6PostZip::MouseUp, [&] { mouseUp = true; });
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, heading);
    // A click on the heading sorts, but the host gets its MouseUp all the same.
    QVERIFY(mouseUp);
    QStringList districts;
    for (int r = 1; r < zip->grid()->rows(); ++r)
        districts << zip->grid()->textMatrix(r, 3);
    // The rows are in ascending order of column 3, the one clicked.
    QCOMPARE(districts, (QStringList{"丸の内", "千代田", "千代田", "大手町 (次のビルを除く)"}));
    // After sorting, the first data row is the one taken, so the getters change although no data
    // row was clicked.
    QCOMPARE(zip->grid()->row(), 1);
    QCOMPARE(zip->GetBantiName(), QStringLiteral("丸の内"));
}

void TestAdrolaControl::copyMenu()
{
    ShownLookup l;
    Us6PostZip *zip = l.zip;
    QTableView *view = l.view;
    const QPoint row1 = l.cellCentre(1, 2);

    // An empty grid: every item disabled.
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, row1);
    QVERIFY(zip->CopyS->isVisible());
    for (QAction *a : zip->PostCopy)
        QVERIFY(!a->isEnabled());
    // The menu is closed by hand between steps, so that the next visibility check does not see the
    // old one.
    zip->CopyS->hide();

    zip->setPostNo(QStringLiteral("1000004"));
    zip->Search(false);
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, row1);
    QVERIFY(zip->PostCopy[0]->isEnabled());
    QVERIFY(!zip->PostCopy[1]->isEnabled()); // no company name
    QVERIFY(zip->PostCopy[2]->isEnabled());
    zip->CopyS->hide();
    zip->PostCopy[0]->trigger();
    // The whole row is joined into one line. This row has no company, and the text ends with a
    // blank.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("100-0004 東京都千代田区大手町 (次のビルを除く) "));
    // Each of the remaining items copies a single part, and the district comes with its supplement
    // here, unlike in GetBantiName.
    zip->PostCopy[2]->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("大手町 (次のビルを除く)"));
    zip->PostCopy[5]->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("100-0004"));
    zip->PostCopy[4]->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("東京都"));

    // A host that changes the button keeps the menu away.
    connect(zip, &Us6PostZip::MouseDown,
            [](short *button, short *, float *, float *) { *button = 1; });
    zip->CopyS->hide();
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, row1);
    QVERIFY(!zip->CopyS->isVisible());
}

void TestAdrolaControl::boxKeys()
{
    DicFolderFixture dic;
    QVERIFY(dic.write(adrolatest::smallDictionary()));
    DicSetting::save(dic.path());
    Host host;
    host.show();
    Us6PostZip *zip = host.zip;
    zip->txtAdress->setFocus();
    testsupport::typeText(zip->txtAdress, QStringLiteral("大手町"));
    QTest::keyClick(zip->txtAdress, Qt::Key_Return);
    // Return moves on to the button that belongs to the box, and Down does the same; starting the
    // search is left to the button.
    QCOMPARE(QApplication::focusWidget(), zip->cmdSer[0]);
    QCOMPARE(zip->txtAdress->text(), QStringLiteral("大手町"));
    QCOMPARE(zip->HitCount(), 0); // no search
    zip->txtAdress->setFocus();
    QTest::keyClick(zip->txtAdress, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), zip->cmdSer[0]);
    zip->txtPostNo->setFocus();
    QTest::keyClick(zip->txtPostNo, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), zip->cmdSer[1]);
    QTest::keyClick(zip->cmdSer[0], Qt::Key_Space);
}

// A digit goes in right after the digits there, whatever road brings it: typed, pasted, dropped,
// the input method's commit, and keys composed by the input method as ibus sends them (its
// composition, the key releases, then the commit at the caret).
void TestAdrolaControl::postalCaretRule_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("road"); // a textroads::Road, or -1: composed as ibus sends it
    const struct
    {
        const char *what;
        QString digits;
        int caret;
        QString keys, result;
    } cases[] = {
        {"three digits, caret on the hyphen", "123", 3, "4", "123-4___"},
        {"five digits, caret at the end", "12345", 8, "4", "123-454_"},
        {"two digits, caret far right", "12", 6, "4", "124-____"},
        {"five digits, caret inside", "12345", 1, "4", "143-45__"},
        {"empty box, caret at the end", "", 8, "060", "060-____"},
    };
    // -1 is put in front of the roads as the extra one, for keys composed by the input method.
    QList<int> roads{-1};
    for (textroads::Road road : textroads::kEveryRoad)
        roads << int(road);
    // Each case is run by each road. With "12345" and caret 1 the 4 overwrites the 2 and gives
    // 143-45__; with the caret at 8, past the digits, it goes in after the 5 and gives 123-454_.
    for (const auto &c : cases)
        for (int road : roads) {
            // The pointer's roads put the caret where a click there puts it: at the hyphen, before
            // it (the caret of the keys is the case).
            const bool pointer =
                road == int(textroads::Road::Drop) || road == int(textroads::Road::MiddleClick);
            if (pointer && c.caret == 3)
                continue;
            QTest::addRow("%s, %s", c.what,
                          road < 0 ? "composed" : textroads::roadName(textroads::Road(road)))
                << c.digits << c.caret << c.keys << c.result << road;
        }
}

void TestAdrolaControl::postalCaretRule()
{
    QFETCH(QString, digits);
    QFETCH(int, caret);
    QFETCH(QString, keys);
    QFETCH(QString, result);
    QFETCH(int, road);
    Host host;
    host.show();
    PostNoBox *box = host.zip->txtPostNo;
    // The starting digits are written directly, so that the road under test brings only the new
    // keys.
    box->putText(digits);
    box->setFocus();
    // The caret placed from the left, as the arrow keys move it (it passes the hyphen).
    box->setCursorPosition(0);
    if (road < 0) {
        box->setCursorPosition(caret);
        // The composed form reads the caret from the box, which is why it is set just above, while
        // enterAt is given the caret as an argument.
        QVERIFY(textroads::composeDigits(box, keys));
    } else {
        QVERIFY(textroads::enterAt(box, textroads::Road(road), keys, caret));
    }
    QCOMPARE(box->maskedText(), result);
}

void TestAdrolaControl::dictionaryWithoutCompaniesHidesCompanySearch()
{
    DicFolderFixture dic;
    QList<DicRow> rows = adrolatest::smallDictionary();
    rows.removeAt(3); // the business row
    QVERIFY(dic.write(rows));
    DicSetting::save(dic.path());
    Host host;
    // Set before the host is shown, so that the reset to 0 below is a real change and not just the
    // default.
    host.zip->setNotCompany(1);
    host.show();
    QVERIFY(!host.zip->cmdSer[3]->isVisible());
    QVERIFY(!host.zip->chkNotComPany->isVisible());
    // With its check box hidden the operator could not take the exclusion back, so the option is
    // switched off.
    QCOMPARE(host.zip->NotCompany(), uchar(0));
    QCOMPARE(host.zip->lblDic->toolTip(), QStringLiteral("辞書の場所を選択"));

    // At design time nothing is opened and both company controls show.
    Us6PostZip designed;
    designed.setDesignMode(true);
    designed.show();
    QVERIFY(designed.cmdSer[3]->isVisible());
    QVERIFY(!designed.dictionaryOpen());
    QCOMPARE(designed.lblDic->toolTip(), QString());
}

void TestAdrolaControl::missingDictionaryAsksForTheFolder()
{
    testsupport::MsgBoxRecorder boxes;
    Host host;
    host.show();
    host.zip->setAddRess(QStringLiteral("大手町"));
    bool dialogSeen = false;
    // Armed before Search, because that call does not return until the dialog is closed.
    whenDialogOpens([&](fomDicFolder *dlg) {
        dialogSeen = true;
        QCOMPARE(dlg->windowTitle(), QStringLiteral("郵便辞書"));
        // This button leaves the dialog without a choice, so the search ends with no hits and the
        // next attempt asks again.
        dlg->cmdItem[1]->click();
    });
    host.zip->Search(true);
    QVERIFY(dialogSeen);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("設定エラー"));
    QCOMPARE(boxes.last().text,
             QStringLiteral("郵便番号辞書 PostZip1.Dic のあるフォルダーを\r\n選択して下さい。"));
    QCOMPARE(boxes.last().icon, platform::MsgIcon::Critical);
    QCOMPARE(host.zip->HitCount(), 0);

    // The buttons say the same and open the dialog.
    dialogSeen = false;
    whenDialogOpens([&](fomDicFolder *dlg) {
        dialogSeen = true;
        dlg->cmdItem[1]->click();
    });
    QTest::mouseClick(host.zip->cmdSer[0], Qt::LeftButton);
    QVERIFY(dialogSeen);
    QCOMPARE(boxes.count(), 2);

    // Choosing a folder in the dialog lets the search run.
    DicFolderFixture dic;
    QVERIFY(dic.write(adrolatest::smallDictionary()));
    QFile maker(dic.dir.filePath("Zipfora"));
    QVERIFY(maker.open(QIODevice::WriteOnly));
    maker.close();
    whenDialogOpens([&](fomDicFolder *dlg) {
        chooseFolder(dlg, dic.path());
        // The first button accepts the highlighted folder, and the interrupted search then goes on
        // by itself.
        dlg->cmdItem[0]->click();
    });
    host.zip->Search(true);
    // The message comes before the dialog on each attempt, so the third one is counted although
    // this search succeeds.
    QCOMPARE(boxes.count(), 3);
    QCOMPARE(PostDic::DicFolder(), dic.path());
    QCOMPARE(host.zip->HitCount(), 1);
}

void TestAdrolaControl::brokenDictionaryGoesToTheErrorPath()
{
    testsupport::MsgBoxRecorder boxes;
    DicFolderFixture broken;
    adrolatest::DicShape shape;
    // The file still opens as a database, so the failure comes only when the address search runs,
    // and it leads to a different message from that for a dictionary not found.
    shape.indexes.removeAt(3); // no idxBanti
    QVERIFY(broken.write(adrolatest::smallDictionary(), shape));
    Host host;
    host.show();
    host.zip->setDicPath(broken.path());
    host.zip->setAddRess(QStringLiteral("大手町"));
    bool dialogSeen = false;
    whenDialogOpens([&](fomDicFolder *dlg) {
        dialogSeen = true;
        dlg->cmdItem[1]->click();
    });
    host.zip->Search(true);
    QVERIFY(dialogSeen);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("辞書選択"));
    QCOMPARE(boxes.last().text,
             QStringLiteral(
                 "郵便番号辞書が、使用できません。\r\n他の場所にある辞書を、選択して下さい。"));
    QCOMPARE(host.zip->HitCount(), 0);
    QCOMPARE(host.grid()->rows(), 2);
    // The postal-code search of the same file still works.
    PostDic::DicFolder() = broken.path();
    host.zip->setPostNo(QStringLiteral("1000005"));
    host.zip->Search(false);
    QCOMPARE(host.zip->HitCount(), 1);
}

void TestAdrolaControl::compositionStaysWhenFocusLeaves()
{
    Host host;
    host.show();
    AddressBox *box = host.zip->txtAdress;
    box->setText(QStringLiteral("札幌市XYZ"));
    box->setFocus();
    box->setSelection(3, 3);
    // The box notes its selection at a key release, so without this event the composition would
    // not know that it has to replace "XYZ".
    QTest::keyRelease(box, Qt::Key_Shift); // the selection at the last key release
    QInputMethodEvent pre(QStringLiteral("ちゅうおうく"), {});
    // Sent as preedit text only: the box shows it, but text() does not contain it until it is
    // written in.
    QCoreApplication::sendEvent(box, &pre);
    QCOMPARE(box->composition(), QStringLiteral("ちゅうおうく"));
    host.other->setFocus();
    QCOMPARE(QApplication::focusWidget(), host.other);
    // Leaving the box writes the composition over the three selected letters and clears the
    // pending copy, so that it cannot be written a second time.
    QCOMPARE(box->text(), QStringLiteral("札幌市ちゅうおうく"));
    QCOMPARE(PostModule::PendingComposition(), QString());
    QCOMPARE(box->composition(), QString());
    // Coming back inserts nothing more.
    box->setFocus();
    QCOMPARE(box->text(), QStringLiteral("札幌市ちゅうおうく"));
}

void TestAdrolaControl::confirmedCompositionIsNotRepeated()
{
    Host host;
    host.show();
    AddressBox *box = host.zip->txtAdress;
    box->setFocus();
    testsupport::commitText(box, QStringLiteral("大手町"), QStringLiteral("おおてまち"));
    QTest::keyRelease(box, Qt::Key_Return);
    // Confirmed text is in the box already. A copy still pending here would be added again when
    // the focus leaves.
    QCOMPARE(PostModule::PendingComposition(), QString());
    host.other->setFocus();
    QCOMPARE(box->text(), QStringLiteral("大手町"));

    // A composition pending when another window becomes the active one is written in.
    box->setFocus();
    box->end(false);
    // The release after moving to the end makes the box note the new caret, which is where the
    // pending text has to go.
    QTest::keyRelease(box, Qt::Key_End);
    QInputMethodEvent pre(QStringLiteral("いっちょうめ"), {});
    QCoreApplication::sendEvent(box, &pre);
    QWidget elsewhere;
    elsewhere.setWindowTitle(QStringLiteral("other program"));
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    // Polled, since the change of the active window may be delivered only after setActiveWindow
    // has returned.
    QTRY_COMPARE_WITH_TIMEOUT(box->text(), QStringLiteral("大手町いっちょうめ"),
                              testsupport::kWaitMs);
    QCOMPARE(PostModule::PendingComposition(), QString());
}

void TestAdrolaControl::clickWhileComposing()
{
    Host host;
    host.show();
    AddressBox *box = host.zip->txtAdress;
    box->setText(QStringLiteral("ABCDEF"));
    box->setFocus();
    box->setCursorPosition(2);
    QTest::keyRelease(box, Qt::Key_Right);
    QInputMethodEvent pre(QStringLiteral("かな"), {});
    QCoreApplication::sendEvent(box, &pre);
    // The input method still shows the composition: a click changes nothing.
    const QPoint end(box->width() - 4, box->height() / 2);
    QTest::mouseClick(box, Qt::LeftButton, {}, end);
    QCOMPARE(box->text(), QStringLiteral("ABCDEF"));
    QCOMPARE(PostModule::PendingComposition(), QStringLiteral("かな"));

    // The input method dropped it (no confirmed text): the copy is written in where the
    // composition was typed, and the caret stays where the click put it, moved on by the text's
    // growth.
    box->setCursorPosition(2);
    QTest::keyRelease(box, Qt::Key_Left);
    // An event without preedit or commit text is how the input method drops a composition. The
    // pending copy outlives it and is written in at the next press.
    QInputMethodEvent dropped;
    QCoreApplication::sendEvent(box, &dropped);
    QCOMPARE(PostModule::PendingComposition(), QStringLiteral("かな"));
    QTest::mousePress(box, Qt::LeftButton, {}, end);
    QCOMPARE(box->text(), QStringLiteral("ABかなCDEF"));
    // The click would put the caret at 6, the end of "ABCDEF"; the two characters inserted before
    // it move it to 8.
    QCOMPARE(box->cursorPosition(), 8);
    QCOMPARE(PostModule::PendingComposition(), QString());
    // Sent after the checks to end the press, so that the box is not left with a button held down.
    QTest::mouseRelease(box, Qt::LeftButton, {}, end);
}

void TestAdrolaControl::pictures()
{
    DicFolderFixture dic;
    QVERIFY(dic.write(adrolatest::smallDictionary()));
    DicSetting::save(dic.path());
    Host host;
    host.show();
    host.zip->setFontSize(10.5f);
    host.zip->setBorderStyle(0);
    host.zip->setAddRess(QStringLiteral("東京都千代田区"));
    host.zip->Search(true);
    QCOMPARE(host.zip->HitCount(), 4);
    testsupport::saveGrab(host.zip, QStringLiteral("adrola-us6postzip"));
    // The address keeps what the input method gives.
    testsupport::FitOptions zipFit;
    // Names the box that may keep full-width characters as they come, so the input checks do not
    // expect digits to be converted there.
    zipFit.roads.keepsWide = {QStringLiteral("txtAdress")};
    TRIAL_VERIFY_FITS(host.zip, zipFit);

    Us6PostZip plain;
    plain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plain, testsupport::kWaitMs));
    testsupport::saveGrab(&plain, QStringLiteral("adrola-us6postzip-design"));
    TRIAL_VERIFY_FITS(&plain, zipFit);

    // The fit is checked again at twice the base font size, with the control made larger to give
    // the scaled parts room.
    host.zip->setFontSize(18);
    host.zip->resize(700, 420);
    testsupport::saveGrab(host.zip, QStringLiteral("adrola-us6postzip-18"));
    TRIAL_VERIFY_FITS(host.zip, zipFit);

    fomDicFolder dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg, testsupport::kWaitMs));
    chooseFolder(&dlg, dic.path());
    QVERIFY(dlg.lblDicName->text().startsWith(QStringLiteral("PostZip1.Dic ")));
    testsupport::saveGrab(&dlg, QStringLiteral("adrola-fomdicfolder"));
    TRIAL_VERIFY_FITS(&dlg);
}

QTEST_MAIN(TestAdrolaControl)
#include "tst_adrola_control.moc"
