/*
 * Asks how to print the labels: it shows the printer, the paper kind and a diagram of the sheet on
 * which the start label is chosen. Form_Load reads the sheet file through readSheet, resets the
 * choices and lays out the window; it runs on construction and again after the settings dialog. A
 * click in the diagram reaches showStart, and the two start labels hold the position until Print
 * reads it back. The answers go into the shared module, where LblPrintOk is -1 after Print and 0
 * after any other way of closing.
 */
#include "labels/frmStikka03.h"

#include "labels/LabelDiagram.h"
#include "labels/LabelSheet.h"
#include "labels/frmStikka02.h"
#include "labels/mdlVek98_Prn.h"
#include "platform/MsgBox.h"
#include "platform/TwipsPlace.h"
#include "platform/WindowFrame.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace labels {

namespace {

using platform::Place;

const QString kTitle = QStringLiteral("印刷");

constexpr int kMargin = 150;
constexpr int kMinClientWidth = 6300;
// The zero widths here and in kKind are placeholders: placeControls gives both labels the window's
// width less the margins.
constexpr Place kPrinterName{kMargin, 120, 0, 270};
constexpr Place kKind{kMargin, 450, 0, 360};
constexpr Place kSettingsButton{kMargin, 930, 1100, 375};
constexpr Place kStartColCaption{1450, 980, 650, 270};
constexpr Place kStartColBox{2150, 950, 500, 330};
constexpr Place kStartRowCaption{2850, 980, 650, 270};
constexpr Place kStartRowBox{3550, 950, 500, 330};
constexpr Place kClassCheck{4250, 980, 1600, 270};
constexpr int kPanelTop = 1450;
constexpr int kPanelPadding = 150;
constexpr int kButtonWidth = 1150;
constexpr int kButtonHeight = 375;

int px(int twips)
{
    return platform::twipsToPixels(twips);
}

} // namespace

frmStikka03::frmStikka03(mdlVek98_Prn &module, QWidget *parent) : QDialog(parent), mdl_(module)
{
    setObjectName(QStringLiteral("frmStikka03"));
    setWindowTitle(kTitle);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    buildControls();
    Form_Load();
}

// Makes the controls but places just those whose position is fixed. The panel, the two text lines
// at the top and the print and cancel buttons depend on the diagram's size and are left to
// placeControls.
void frmStikka03::buildControls()
{
    lblPrinterName = new QLabel(this);
    lblPrinterName->setObjectName(QStringLiteral("lblPrinterName"));
    lblPrinterName->setAlignment(Qt::AlignCenter);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    QFont big = Label2->font();
    big.setPointSizeF(11.25);
    big.setUnderline(true);
    Label2->setFont(big);

    const struct
    {
        int index;
        const char *text;
    } buttons[] = {{0, "印刷設定"}, {2, "印刷"}, {1, "ｷｬﾝｾﾙ"}};
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.text), this);
        button->setObjectName(QStringLiteral("cmdItem_%1").arg(b.index));
        button->setAutoDefault(false);
        // Copied so that the lambda, which outlives the loop, captures the number by value.
        const int index = b.index;
        connect(button, &QPushButton::clicked, this, [this, index] { cmdItem_Click(index); });
        cmdItem[std::size_t(b.index)] = button;
    }
    cmdItem[0]->setGeometry(platform::pixels(kSettingsButton));

    const QString captions[3] = {QString(), QStringLiteral("開始列"), QStringLiteral("開始行")};
    const Place captionAt[3] = {{}, kStartColCaption, kStartRowCaption};
    const Place boxAt[3] = {{}, kStartColBox, kStartRowBox};
    // Slot 0 of both arrays stays null: 1 is the start column and 2 the start row.
    for (int i = 1; i <= 2; ++i) {
        auto *caption = new QLabel(captions[i], this);
        caption->setObjectName(QStringLiteral("lblCaption_%1").arg(i));
        caption->setGeometry(platform::pixels(captionAt[i]));
        lblCaption[std::size_t(i)] = caption;
        auto *box = new QLabel(QStringLiteral("1"), this);
        box->setObjectName(QStringLiteral("lblItem_%1").arg(i));
        box->setGeometry(platform::pixels(boxAt[i]));
        box->setAlignment(Qt::AlignCenter);
        // A QLabel does not paint its palette's window colour by itself; without this the grey
        // below would not show.
        box->setAutoFillBackground(true);
        QPalette pal = box->palette();
        pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
        pal.setColor(QPalette::WindowText, pal.color(QPalette::HighlightedText));
        box->setPalette(pal);
        lblItem[std::size_t(i)] = box;
    }
    Check1 = new QCheckBox(QStringLiteral("ｸﾗｽ名印字"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(platform::pixels(kClassCheck));

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setAutoFillBackground(true);
    QPalette grey = Shape1->palette();
    grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    Shape1->setPalette(grey);
    diagramArea = new QScrollArea(Shape1);
    diagramArea->setObjectName(QStringLiteral("diagramArea"));
    diagramArea->setFrameShape(QFrame::NoFrame);
    diagramArea->setPalette(grey);
    // Made without a parent because setWidget hands it over to the scroll area, which then deletes
    // it.
    diagram = new LabelDiagram;
    diagramArea->setWidget(diagram);
    connect(diagram, &LabelDiagram::startChosen, this, &frmStikka03::showStart);
}

// Returns an empty string on success, otherwise the text to show. The counts are set on success
// alone, so the caller must initialise them. A damaged file is refused here, while the settings
// dialog opens it with default values.
QString frmStikka03::readSheet(int &across, int &down, bool &continuous)
{
    QString error;
    const QString path = mdl_.labelSheetPath();
    if (!ensureLabelSheet(path, mdl_.currentPrinter, &error))
        return error;
    LabelSheet sheet;
    if (readLabelSheet(path, sheet, &error) != SheetRead::Ok)
        return error;
    // Selecting the printer and setting the paper kind come before the layout check, so the window
    // names both correctly even when the measures are refused.
    mdl_.selectPrinter(sheet.printer);
    const LabelLayout layout = sheet.layout();
    continuous = layout.continuous;
    if (QString problem = layoutProblem(layout); !problem.isEmpty())
        return problem + QStringLiteral("\r「印刷設定」でシールを設定し直して下さい。");
    across = layout.across;
    down = layout.down;
    return QString();
}

// On a problem the counts stay 0, the print button is disabled and the message is shown once the
// window is laid out. The settings button stays usable, so the sheet can be put right from here.
void frmStikka03::Form_Load()
{
    int across = 0, down = 0;
    bool continuous = true;
    const QString problem = readSheet(across, down, continuous);
    Label2->setText(continuous ? QStringLiteral("連続用紙印刷") : QStringLiteral("単票ページ印刷"));
    lblPrinterName->setText(
        QStringLiteral("使用ﾌﾟﾘﾝﾀｰ： ") +
        (mdl_.hasPrinter() ? mdl_.currentPrinter : QStringLiteral("なし（PDFファイルに保存）")));
    mdl_.LblPrintOk = 0;
    Check1->setChecked(true);
    diagram->setSheet(across, down);
    // The start goes back to the first label, since a position chosen earlier may not exist on a
    // changed sheet.
    showStart(1, 1);
    cmdItem[2]->setEnabled(problem.isEmpty());
    placeControls();
    if (!problem.isEmpty())
        platform::msgBox(problem, platform::MsgButtons::Ok, platform::MsgIcon::Exclamation, kTitle,
                         1, this);
}

// The grey panel holds the diagram (scrolled when it is larger than the screen allows); the
// window takes the panel's width and the buttons go under it, at the right.
void frmStikka03::placeControls()
{
    QSize want = diagram->sizeHint();
    // The largest view allowed. At 15 twips to the pixel this is 933 x 533; an available screen of
    // 1366 x 728, less 100 x 300 for the rest of the window, cuts it to 933 x 428. The lower bound
    // of 200 x 133 keeps a tiny screen from giving a useless or negative size.
    QSize limit(px(14000), px(8000));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        limit = limit.boundedTo(screen->availableGeometry().size() - QSize(px(1500), px(4500)));
    limit = limit.expandedTo(QSize(px(3000), px(2000)));
    QSize view = want.boundedTo(limit);
    if (view != want) // room for the scroll bars
        view += QSize(diagramArea->verticalScrollBar()->sizeHint().width(),
                      diagramArea->horizontalScrollBar()->sizeHint().height());
    // The added scroll bars may exceed the limit again. With a limit of 933 x 428, a 1000 x 300
    // diagram keeps the width 933 and grows only in height, by the horizontal bar.
    view = view.boundedTo(limit);
    const int pad = px(kPanelPadding);
    const int width = std::max(px(kMinClientWidth), view.width() + 2 * pad + 2 * px(kMargin));
    const QRect panel(px(kMargin), px(kPanelTop), width - 2 * px(kMargin), view.height() + 2 * pad);
    Shape1->setGeometry(panel);
    // Centred, because the minimum window width can make the panel wider than a small diagram
    // needs.
    diagramArea->setGeometry((panel.width() - view.width()) / 2, pad, view.width(), view.height());
    // QRect::bottom() is the last row inside the rectangle, hence the + 1.
    const int buttonsTop = panel.bottom() + 1 + px(150);
    cmdItem[1]->setGeometry(width - px(kMargin + kButtonWidth), buttonsTop, px(kButtonWidth),
                            px(kButtonHeight));
    cmdItem[2]->setGeometry(width - px(kMargin + 2 * kButtonWidth + 100), buttonsTop,
                            px(kButtonWidth), px(kButtonHeight));
    setFixedSize(width, buttonsTop + px(kButtonHeight) + px(150));
    lblPrinterName->setGeometry(px(kMargin), px(kPrinterName.top), width - 2 * px(kMargin),
                                px(kPrinterName.height));
    Label2->setGeometry(px(kMargin), px(kKind.top), width - 2 * px(kMargin), px(kKind.height));
    // Centring follows setFixedSize because rect() must already have the new size.
    if (parentWidget()) {
        const QRect owner = parentWidget()->frameGeometry();
        move(owner.center() - rect().center());
    }
    platform::keepInWorkArea(this);
    // Hands over this same method to be run again, so it has to work everything out afresh from
    // the diagram and not build on earlier positions.
    platform::fitAgainWhenFramed(this, [this] { placeControls(); });
}

void frmStikka03::showStart(int col, int row)
{
    lblItem[1]->setText(QString::number(col));
    lblItem[2]->setText(QString::number(row));
}

void frmStikka03::cmdItem_Click(int index)
{
    switch (index) {
    case 0: {
        frmStikka02 settings(mdl_, this);
        settings.exec();
        // Reloads even after a cancel, since the settings dialog changes the module's printer on
        // closing either way. The start position and the class name check go back to their
        // defaults.
        Form_Load();
        break;
    }
    case 2:
        mdl_.LblPrintOk = -1;
        // Read back from the label texts, the one place this window keeps the start. The values
        // must be in the module before accept(), which ends the dialog.
        mdl_.LblStartCol = std::int16_t(lblItem[1]->text().toInt());
        mdl_.LblStartRow = std::int16_t(lblItem[2]->text().toInt());
        mdl_.LblPrintClass = Check1->isChecked() ? 1 : 0;
        accept();
        break;
    case 1:
        reject();
        break;
    default:
        break;
    }
}

// Cancel, Esc and the title bar's close end up here with a result other than Accepted, so an
// unfinished dialog leaves LblPrintOk at 0.
void frmStikka03::done(int result)
{
    if (result != QDialog::Accepted)
        mdl_.LblPrintOk = 0;
    QDialog::done(result);
}

} // namespace labels
