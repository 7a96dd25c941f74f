/*
 * Shows one PrinterDetails as a column of captions and values. showPrinterProperties fetches the
 * details, stops with a message when the printer is not found, and otherwise runs the dialog
 * modally. The constructor turns everything into text at once and keeps no reference to the
 * details, so the window does not follow later changes of the printer.
 */
#include "PrinterProperties.h"

#include "PrinterDetails.h"
#include "platform/CloseButtonRow.h"
#include "platform/MsgBox.h"

#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform::print {

namespace {

// Widest a value is shown; longer ones end in an ellipsis with the whole text in the tip.
constexpr int kValueWidth = 360;

// Adds one caption and value to the form and returns the label. An empty text becomes a dash, so a
// row is never blank. The tip is set only when the text was cut, which is enough because each
// label is filled once.
QLabel *valueRow(QFormLayout *form, const QString &caption, const QString &name,
                 const QString &text)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    const QString value = text.isEmpty() ? QStringLiteral("―") : text;
    const QString shown = label->fontMetrics().elidedText(value, Qt::ElideRight, kValueWidth);
    label->setText(shown);
    if (shown != value)
        label->setToolTip(value);
    form->addRow(caption, label);
    return label;
}

// Gives the size's name with whole millimetres: 215.9 by 279.4 is shown as 216×279. An invalid
// size gives an empty text, which valueRow shows as a dash.
QString pageSizeText(const QPageSize &size)
{
    if (!size.isValid())
        return QString();
    const QSizeF mm = size.size(QPageSize::Millimeter);
    return QStringLiteral("%1 (%2×%3mm)")
        .arg(size.name())
        .arg(qRound(mm.width()))
        .arg(qRound(mm.height()));
}

} // namespace

PrinterPropertiesDialog::PrinterPropertiesDialog(const PrinterDetails &d, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("PrinterPropertiesDialog"));
    setWindowTitle(d.name + QStringLiteral(" のプロパティ"));
    auto *form = new QFormLayout;
    auto *layout = new QVBoxLayout(this);
    // The form joins the dialog's layout before its rows are added, so the labels, made without a
    // parent, pass to the dialog as they are added.
    layout->addLayout(form);
    lblName = valueRow(form, QStringLiteral("プリンター名:"), QStringLiteral("lblName"), d.name);
    lblModel = valueRow(form, QStringLiteral("種類:"), QStringLiteral("lblModel"), d.makeAndModel);
    lblLocation =
        valueRow(form, QStringLiteral("場所:"), QStringLiteral("lblLocation"), d.location);
    lblComment =
        valueRow(form, QStringLiteral("コメント:"), QStringLiteral("lblComment"), d.description);
    lblState = valueRow(form, QStringLiteral("状態:"), QStringLiteral("lblState"), d.state);
    lblDefaultPaper = valueRow(form, QStringLiteral("既定の用紙:"),
                               QStringLiteral("lblDefaultPaper"), pageSizeText(d.defaultPageSize));
    lstPapers = new QListWidget(this);
    lstPapers->setObjectName(QStringLiteral("lstPapers"));
    for (const QPageSize &size : d.pageSizes)
        lstPapers->addItem(pageSizeText(size));
    if (d.customSizes)
        lstPapers->addItem(QStringLiteral("ユーザー定義サイズ"));
    // The dash also guarantees a row 0, whose height is measured below; for an empty list
    // sizeHintForRow gives -1.
    if (lstPapers->count() == 0)
        lstPapers->addItem(QStringLiteral("―"));
    lstPapers->setSelectionMode(QAbstractItemView::NoSelection);
    // Room for five rows plus the frame at top and bottom, the rest reached by scrolling: rows of
    // 20 pixels and a frame of 1 give 20 * 5 + 2 * 1 = 102.
    lstPapers->setFixedHeight(lstPapers->sizeHintForRow(0) * 5 + 2 * lstPapers->frameWidth());
    form->addRow(QStringLiteral("使える用紙:"), lstPapers);
    lblDuplex = valueRow(form, QStringLiteral("両面印刷:"), QStringLiteral("lblDuplex"),
                         d.duplexModes.join(QStringLiteral("、")));
    lblColor = valueRow(form, QStringLiteral("カラー:"), QStringLiteral("lblColor"),
                        d.colorModes.join(QStringLiteral("、")));
    // Resolutions of 600 and 1200 are joined to "600dpi、1200dpi"; with none the joined text is
    // empty and valueRow shows the dash.
    QStringList dpi;
    for (int r : d.resolutions)
        dpi << QStringLiteral("%1dpi").arg(r);
    lblResolution = valueRow(form, QStringLiteral("解像度:"), QStringLiteral("lblResolution"),
                             dpi.join(QStringLiteral("、")));

    cmdClose = addCloseButtonRow(this, layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool showPrinterProperties(const QString &printer, const QString &title, QWidget *parent)
{
    const PrinterDetails details = printerDetailsSource()(printer);
    // Only found decides. A printer that is known but reports little still gets the window, with
    // dashes for what is absent.
    if (!details.found) {
        msgBox(
            QStringLiteral("プリンター \"%1\" には表示できるプロパティがありません。").arg(printer),
            MsgButtons::Ok, MsgIcon::Exclamation, title, 1, parent);
        return false;
    }
    PrinterPropertiesDialog dialog(details, parent);
    dialog.exec();
    // True means the window was shown, however it was closed.
    return true;
}

} // namespace platform::print
