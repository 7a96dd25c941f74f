#pragma once
// Driving the suite's file dialog as the operator does: a name typed into its name box and
// Save or Open pressed with the mouse; a step run on the next file dialog once it is up; the
// boxes Qt's dialog shows by itself closed, so that one fails a test instead of stopping it.
#include "TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace testsupport {

// Types text into the dialog's name box and presses Save or Open (Escape when text is empty).
// True when the dialog is still open afterwards.
inline bool typeIntoFileDialog(QFileDialog *dlg, const QString &text)
{
    auto *box = dlg->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (!box)
        return dlg->isVisible();
    if (text.isEmpty()) {
        QTest::keyClick(box, Qt::Key_Escape);
        return dlg->isVisible();
    }
    box->selectAll();
    // QTest types ASCII only; other text goes in as the input method would put it.
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        QTest::keyClicks(box, text);
    else
        box->insert(text);
    if (box->completer() && box->completer()->popup()->isVisible())
        box->completer()->popup()->hide();
    QCoreApplication::processEvents();
    auto *buttons = dlg->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QPushButton *ok = buttons ? buttons->button(dlg->acceptMode() == QFileDialog::AcceptSave
                                                    ? QDialogButtonBox::Save
                                                    : QDialogButtonBox::Open)
                              : nullptr;
    // A typed absolute path first takes the dialog through its folders (Qt selects them as the
    // name is typed); the button is pressed again until the dialog stays where it is.
    // The button comes on once the dialog's model has looked the name up, on a thread of its
    // own: a busy machine may take a while (it stays off for a name the dialog will not take).
    for (int i = 0; ok && i < 4 && dlg->isVisible(); ++i) {
        const QString folder = dlg->directory().absolutePath();
        [[maybe_unused]] const bool on = QTest::qWaitFor([ok] { return ok->isEnabled(); }, kWaitMs);
        QTest::mouseClick(ok, Qt::LeftButton);
        if (dlg->directory().absolutePath() == folder)
            break;
    }
    return dlg->isVisible();
}

// Runs step on the next modal file dialog, as soon as it is up.
inline void onFileDialog(const std::function<void(QFileDialog *)> &step)
{
    QTimer::singleShot(0, [step] {
        auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dlg) {
            onFileDialog(step);
            return;
        }
        step(dlg);
    });
}

// While it lives, closes every message box Qt shows by itself (outside platform::msgBox, which
// a test answers) and keeps its text.
class QtBoxCloser
{
public:
    QtBoxCloser()
    {
        QObject::connect(&poll_, &QTimer::timeout, &poll_, [this] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(top);
                if (box && box->isVisible()) {
                    texts << box->text();
                    box->done(QMessageBox::Ok);
                }
            }
        });
        poll_.start(20);
    }
    QStringList texts;

private:
    QTimer poll_;
};

} // namespace testsupport
