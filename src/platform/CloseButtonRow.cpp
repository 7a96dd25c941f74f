/*
 * Appends a closing row; the dialog owns the button and the layout the row, so callers free
 * nothing.
 */
#include "CloseButtonRow.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

namespace platform {

QPushButton *addCloseButtonRow(QDialog *dialog, QBoxLayout *layout)
{
    auto *close = new QPushButton(QStringLiteral("閉じる"), dialog);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    auto *row = new QHBoxLayout;
    // Takes the spare width, which pushes the button right.
    row->addStretch();
    row->addWidget(close);
    layout->addLayout(row);
    return close;
}

} // namespace platform
