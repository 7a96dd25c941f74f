/*
 * Builds the setup window around the printer combo. The constructor selects the starting printer
 * and calls showPrinter, which runs again at every later change of the combo. showPrinter takes
 * the labels from printerDetailsSource, the papers from standardPapersOf and the preselected paper
 * from printerPaperCode. Nothing is stored until accept hands the two combo values to
 * setProgramPrinter.
 */
#include "PrintSetupDialog.h"

#include "PaperTables.h"
#include "PrinterChoice.h"
#include "PrinterDetails.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace platform::print {

namespace {

QLabel *valueLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Shows text in a value label, cut with an ellipsis at width pixels (the whole text in its tip),
// so a long name from the system never widens the dialog past the screen.
void showValue(QLabel *label, const QString &text, int width)
{
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, width);
    label->setText(shown);
    // The labels are reused from printer to printer, so a tip left by a longer text is cleared
    // when the new one fits.
    label->setToolTip(shown == text ? QString() : text);
}

} // namespace

PrintSetupDialog::PrintSetupDialog(const QString &current, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("PrintSetupDialog"));
    setWindowTitle(QStringLiteral("プリンター設定"));

    auto *printerBox = new QGroupBox(QStringLiteral("プリンター"), this);
    printerBox->setObjectName(QStringLiteral("framePrinter"));
    auto *printerForm = new QFormLayout(printerBox);
    cmbPrinter = new QComboBox(printerBox);
    cmbPrinter->setObjectName(QStringLiteral("cmbPrinter"));
    cmbPrinter->setMinimumContentsLength(24);
    cmbPrinter->addItems(printerChoices());
    printerForm->addRow(QStringLiteral("プリンター名(&N):"), cmbPrinter);
    lblState = valueLabel(printerBox, QStringLiteral("lblState"));
    printerForm->addRow(QStringLiteral("状態:"), lblState);
    lblModel = valueLabel(printerBox, QStringLiteral("lblModel"));
    printerForm->addRow(QStringLiteral("種類:"), lblModel);
    lblLocation = valueLabel(printerBox, QStringLiteral("lblLocation"));
    printerForm->addRow(QStringLiteral("場所:"), lblLocation);
    lblComment = valueLabel(printerBox, QStringLiteral("lblComment"));
    printerForm->addRow(QStringLiteral("コメント:"), lblComment);

    auto *paperBox = new QGroupBox(QStringLiteral("用紙"), this);
    paperBox->setObjectName(QStringLiteral("framePaper"));
    auto *paperForm = new QFormLayout(paperBox);
    cmbPaper = new QComboBox(paperBox);
    cmbPaper->setObjectName(QStringLiteral("cmbPaper"));
    paperForm->addRow(QStringLiteral("サイズ(&Z):"), cmbPaper);

    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(printerBox);
    layout->addWidget(paperBox);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // findText gives -1 for a name not in the list; max turns that into row 0, so a printer is
    // selected in any case.
    cmbPrinter->setCurrentIndex(std::max(0, cmbPrinter->findText(currentPrinterFor(current))));
    showPrinter();
    // Connected only after the first selection, so the constructor fills the fields once. The
    // direct call before it is needed because selecting row 0, already current once the items were
    // added, sends no change signal.
    connect(cmbPrinter, &QComboBox::currentIndexChanged, this, [this] { showPrinter(); });
}

QString PrintSetupDialog::printer() const
{
    return cmbPrinter->currentText();
}

// An empty paper list has no current row (-1) and gives 0, the same value setProgramPrinter takes
// for no paper.
int PrintSetupDialog::paperCode() const
{
    return cmbPaper->currentIndex() >= 0 ? cmbPaper->currentData().toInt() : 0;
}

void PrintSetupDialog::accept()
{
    setProgramPrinter(printer(), paperCode());
    QDialog::accept();
}

void PrintSetupDialog::showPrinter()
{
    const QString name = printer();
    // As wide as 28 full-width characters, or the printer box when that is wider.
    const int width = std::max(cmbPrinter->sizeHint().width(),
                               fontMetrics().horizontalAdvance(QString(28, QChar(0x3042))));
    PrinterDetails d;
    // The PDF entry is no installed printer, so its state and model are set here and the details
    // source is not asked; location and comment stay empty.
    if (name == kPdfFilePrinter) {
        d.state = QStringLiteral("印刷のたびにファイル名を指定します");
        d.makeAndModel = kPdfFilePrinter;
    } else {
        d = printerDetailsSource()(name);
        if (!d.found)
            d.state = QStringLiteral("情報を取得できません");
    }
    showValue(lblState, d.state, width);
    showValue(lblModel, d.makeAndModel, width);
    showValue(lblLocation, d.location, width);
    showValue(lblComment, d.description, width);
    cmbPaper->clear();
    const auto list = PaperList();
    // Each row carries its paper code as item data, which paperCode() and the findData calls below
    // rely on; the row number differs with the papers a printer takes.
    for (int code : standardPapersOf(name))
        cmbPaper->addItem(list[std::size_t(paperRowOfCode(code))].text, code);
    // The preferred code may be 0 or a paper not listed. The order is then A4, then the first row,
    // then no row at all. For a printer taking only A3 and B4 with no known preference, both
    // searches give -1, count is 2, and row 0 (A3) is selected.
    int row = cmbPaper->findData(printerPaperCode(name));
    if (row < 0)
        row = cmbPaper->findData(kPaperA4);
    cmbPaper->setCurrentIndex(row < 0 && cmbPaper->count() > 0 ? 0 : row);
    cmbPaper->setEnabled(cmbPaper->count() > 0);
}

} // namespace platform::print
