#pragma once
// Helpers for the entry window's file-command tests: a started main window in a fresh program
// folder, answering the file dialogs it shows, and the rider slots of an event file.
#include "EntryFixture.h"
#include "EventFileBuilder.h"
#include "TestSupport.h"
#include "VekManParts.h"
#include "entry/files/FileCommands.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

namespace filefixture {

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The rider slots (everything after the first 512-byte slot) of a file.
inline QByteArray riderSlots(const QString &path)
{
    return readAll(path).mid(512);
}

// An event file as the entry program leaves it, with riders named in `names`.
inline QString writeRiders(const QString &path, const QStringList &names)
{
    testsupport::EventFileBuilder b;
    b.notSetUp().event(2);
    int bib = 10;
    for (const QString &n : names) {
        b.rider(n).entry(201, bib).licence(QStringLiteral("%1").arg(bib, 6, 10, QChar('0')));
        ++bib;
    }
    return b.write(path);
}

// Answers the next modal file dialog: accepts `path` (typed into the dialog), or cancels it when
// path is empty. *seen gets the dialog's title and the name it offered.
struct DialogSeen
{
    QString title;
    QString offered;
    int shown = 0;
};

// `then` runs once the dialog was answered (to answer the next one).
inline void answerFileDialog(const QString &path, DialogSeen *seen = nullptr,
                             std::function<void()> then = {})
{
    QTimer::singleShot(0, [path, seen, then] {
        auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dlg) {
            answerFileDialog(path, seen, then);
            return;
        }
        if (then)
            then();
        if (seen) {
            seen->title = dlg->windowTitle();
            seen->offered = dlg->selectedFiles().value(0);
            ++seen->shown;
        }
        if (path.isEmpty()) {
            dlg->reject();
            return;
        }
        dlg->selectFile(path);
        QMetaObject::invokeMethod(dlg, "accept", Qt::DirectConnection);
    });
}

// Opens a file through the window's open command, answering its dialog.
inline void openFile(entry::fomVekMan &w, const QString &path)
{
    answerFileDialog(path);
    w.files->OldFile_Click();
}

// Starts the window, waits until it is shown and opens the file at path; false when the window
// did not start or show.
inline bool startShownOn(entry::fomVekMan &w, const QString &path)
{
    if (!w.Form_Load())
        return false;
    w.show();
    if (!QTest::qWaitForWindowExposed(&w, testsupport::kWaitMs))
        return false;
    openFile(w, path);
    return true;
}

// Starts the window (shown) and opens VEKDATA/meet.vek holding riders `names`; returns its path,
// empty when the window did not start.
inline QString startOn(const testsupport::TestEnv &env, entry::fomVekMan &w,
                       const QStringList &names)
{
    const QString source = writeRiders(env.file(QStringLiteral("VEKDATA/meet.vek")), names);
    if (!w.Form_Load())
        return QString();
    w.show();
    openFile(w, source);
    return source;
}

// Registers one more rider, typed on the card and entered with F1: the working copy then holds
// unsaved riders.
inline void addRider(entry::fomVekMan &w, const QString &name = QStringLiteral("追加"))
{
    w.show();
    w.activateWindow(); // back from a file dialog
    QVERIFY(QTest::qWaitForWindowActive(&w, testsupport::kWaitMs));
    w.card->txtRiderDt[entry::field::RiderName]->setFocus();
    testsupport::typeText(w.card->txtRiderDt[entry::field::RiderName], name);
    QTest::keyClick(w.card->txtRiderDt[entry::field::RiderName], Qt::Key_F1);
    QCOMPARE(w.files->workCopyDirty(), std::uint8_t(1));
}

} // namespace filefixture
