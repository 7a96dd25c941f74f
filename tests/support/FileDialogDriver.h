#pragma once
// Driving the suite's file dialog as the operator does: a name typed into its name box and
// Save or Open pressed with the mouse once the dialog has looked the name up; a step run on the
// next file dialog once it is up; the boxes Qt's dialog shows by itself closed, so that one fails
// a test instead of stopping it.
#include "TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace testsupport {

// The dialog's Save or Open button.
inline QPushButton *fileDialogButton(QFileDialog *dlg)
{
    auto *buttons = dlg->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    return buttons ? buttons->button(dlg->acceptMode() == QFileDialog::AcceptSave
                                         ? QDialogButtonBox::Save
                                         : QDialogButtonBox::Open)
                   : nullptr;
}

// Waits until the dialog's file model has answered every look-up asked of it so far. The dialog
// checks a typed name against its model as the name is typed, and turns its button on or off
// then; the folders the model lists meanwhile (the typed path's among them) come from a thread
// of its own that takes one request after another, and may still change what the model holds
// (a file its filter hides, say). So a folder of our own is given to the model to list: once
// that listing has come back, every earlier one has, and the dialog has seen them. False (with
// the test failed) when it does not come within the test's wait.
inline bool waitForFileDialogLookups(QFileDialog *dlg)
{
    auto *model = dlg->findChild<QFileSystemModel *>();
    if (!model)
        return true;
    QCoreApplication::processEvents(); // look-ups the typing left posted go out first
    const QTemporaryDir marker;
    const QModelIndex index = marker.isValid() ? model->index(marker.path()) : QModelIndex();
    if (!index.isValid() || !model->canFetchMore(index)) {
        QTest::qFail(
            qPrintable(QStringLiteral("the file dialog's model takes no folder to list (%1)")
                           .arg(marker.path())),
            __FILE__, __LINE__);
        return false;
    }
    const QString path = model->filePath(index);
    bool listed = false;
    const QMetaObject::Connection seen =
        QObject::connect(model, &QFileSystemModel::directoryLoaded,
                         [&listed, path](const QString &folder) { listed |= folder == path; });
    model->fetchMore(index);
    const bool done = QTest::qWaitFor([&listed] { return listed; }, kWaitMs);
    QObject::disconnect(seen);
    QCoreApplication::processEvents();
    if (!done)
        QTest::qFail(qPrintable(QStringLiteral("the file dialog's model did not list %1 within "
                                               "%2 s")
                                    .arg(path)
                                    .arg(kWaitMs / 1000)),
                     __FILE__, __LINE__);
    return done;
}

// Types text into the dialog's name box and presses Save or Open (Escape when text is empty),
// as the operator does: the button is pressed when it is on once the dialog has looked the name
// up; a name it keeps the button off for leaves the dialog as it is. True when the dialog is
// still open afterwards.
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
    QPushButton *ok = fileDialogButton(dlg);
    // A typed absolute path first takes the dialog through its folders (Qt selects them as the
    // name is typed); the button is pressed again until the dialog stays where it is.
    for (int i = 0; ok && i < 4 && dlg->isVisible(); ++i) {
        const QString folder = dlg->directory().absolutePath();
        if (!waitForFileDialogLookups(dlg) || !ok->isEnabled())
            break;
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
