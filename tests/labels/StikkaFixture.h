#pragma once
// Fixtures of the label program's tests: the masters of a program folder, event files with
// addresses, a started main window, and answering the file dialogs it shows.
#include "EventFileBuilder.h"
#include "FitCheck.h"
#include "TestSupport.h"
#include "common/Masters.h"
#include "labels/frmStikka01.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace stikkafixture {

// OZR.FIL with events 1 "トライアル" (offered), 2 "エンデューロ" (not offered) and
// 3 "モトクロス" (offered); classes of event 1: 3 "IA", 5 "IB", 7 "NA" (offered), 9 "NB" (not
// offered); event 3 has a class master without an offered class.
inline void writeMasters(const QString &home)
{
    using common::MasterEntry;
    common::writeMaster(common::eventMasterPath(home),
                        {MasterEntry{1, true, QStringLiteral("トライアル")},
                         MasterEntry{2, false, QStringLiteral("エンデューロ")},
                         MasterEntry{3, true, QStringLiteral("モトクロス")}});
    common::writeMaster(
        common::classMasterPath(home, 1),
        {MasterEntry{3, true, QStringLiteral("IA")}, MasterEntry{5, true, QStringLiteral("IB")},
         MasterEntry{7, true, QStringLiteral("NA")}, MasterEntry{9, false, QStringLiteral("NB")}});
    common::writeMaster(common::classMasterPath(home, 3),
                        {MasterEntry{0, true, QStringLiteral("(なし)")},
                         MasterEntry{4, false, QStringLiteral("A")}});
}

// A rider with a postal code and an address.
inline testsupport::RiderRef addRider(testsupport::EventFileBuilder &b, const QString &name,
                                      const QString &licence, const QString &postal,
                                      const QString &address1, const QString &address2 = {})
{
    testsupport::RiderRef r = b.rider(name);
    r.licence(licence);
    r.record().PostalCode = postal;
    r.record().Address1 = address1;
    r.record().Address2 = address2;
    return r;
}

// A started main window of a program folder: the event list loaded.
struct Started
{
    std::unique_ptr<labels::frmStikka01> window;
    labels::frmStikka01 *operator->() const { return window.get(); }
    labels::frmStikka01 &operator*() const { return *window; }
};

inline Started start(const testsupport::TestEnv &env)
{
    Started s{std::make_unique<labels::frmStikka01>(env.home())};
    s->show();
    [&] { QTRY_VERIFY_WITH_TIMEOUT(s->ListReady || !s->isVisible(), testsupport::kWaitMs); }();
    return s;
}

// Answers the next modal file dialog with path (cancels it when path is empty).
inline void answerFileDialog(const QString &path, QString *title = nullptr)
{
    QTimer::singleShot(0, [path, title] {
        auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dlg) {
            answerFileDialog(path, title);
            return;
        }
        if (title)
            *title = dlg->windowTitle();
        if (path.isEmpty()) {
            dlg->reject();
            return;
        }
        dlg->selectFile(path);
        QMetaObject::invokeMethod(dlg, "accept", Qt::DirectConnection);
    });
}

// Runs `act` on the next modal dialog of type T once it is shown and active; a dialog that act
// leaves open (a failed check returns early) is closed, so the test never hangs on it.
template <typename T> void whenModal(std::function<void(T *)> act)
{
    QTimer::singleShot(0, [act] {
        auto *w = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!w || !w->isVisible()) {
            whenModal<T>(act);
            return;
        }
        w->activateWindow();
        [&] { QTRY_VERIFY_WITH_TIMEOUT(w->isActiveWindow(), testsupport::kWaitMs); }();
        QPointer<T> guard(w);
        act(w);
        if (guard && guard->isVisible())
            guard->reject();
    });
}

// Saves a grab of a window when TRIAL_GRAB_DIR names a folder.
inline void shot(QWidget *w, const QString &name)
{
    testsupport::saveGrab(w, testsupport::onThisScreen(name));
}

// Copies a printed file there too, for a look at its pages.
inline void keep(const QString &file, const QString &name)
{
    testsupport::keepFile(file, name);
}

} // namespace stikkafixture
