/*
 * Shows a text file read-only in a modal dialog and holds up the caller until it is closed. The
 * constructor loads the whole file once, so later changes to it do not appear; showAndWait wraps
 * construction and waiting in one call.
 */
#include "TestTextWindow.h"

#include "platform/QtFileError.h"

#include "platform/CloseButtonRow.h"
#include "platform/WindowFrame.h"
#include "platform/sjis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kartolink {

TestTextWindow::TestTextWindow(const QString &path, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TestTextWindow"));
    setWindowTitle(QFileInfo(path).fileName() + QStringLiteral(" - Kartolink"));
    txtText = new QPlainTextEdit(this);
    txtText->setObjectName(QStringLiteral("txtText"));
    txtText->setReadOnly(true);
    txtText->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QFile f(path);
    // A failed open still gives a usable window: path and reason take the place of the text, and f
    // is kept for the reason.
    if (f.open(QIODevice::ReadOnly)) {
        QString text = QString::fromStdString(platform::sjis::decode(f.readAll().toStdString()));
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        txtText->setPlainText(text);
    } else {
        txtText->setPlainText(
            QStringLiteral("%1 が開けませんでした。\n%2")
                .arg(QDir::toNativeSeparators(path), platform::fileErrorReason(f)));
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(txtText);
    cmdClose = platform::addCloseButtonRow(this, layout);
    resize(420, 480);
}

void TestTextWindow::showEvent(QShowEvent *event)
{
    // The base class places the dialog first; only then can its position be corrected to fit the
    // work area.
    QDialog::showEvent(event);
    platform::stayInWorkArea(this);
}

void TestTextWindow::showAndWait(const QString &path, QWidget *parent)
{
    TestTextWindow window(path, parent);
    // exec() runs its own event loop and returns on closing, after which the window on the stack
    // is destroyed.
    window.exec();
}

} // namespace kartolink
