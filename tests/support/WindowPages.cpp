#include "WindowPages.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <utility>

namespace testsupport {

namespace {

// A widget showing pages one at a time: a tab widget, a tab bar (a window switching its pages by
// its own bar), a stack.
struct Pages
{
    QPointer<QWidget> holder;
    // How many pages, and the one shown.
    std::pair<int, int> state() const
    {
        if (auto *t = qobject_cast<QTabWidget *>(holder.data()))
            return {t->count(), t->currentIndex()};
        if (auto *b = qobject_cast<QTabBar *>(holder.data()))
            return {b->count(), b->currentIndex()};
        if (auto *s = qobject_cast<QStackedWidget *>(holder.data()))
            return {s->count(), s->currentIndex()};
        return {0, -1};
    }
    int count() const { return state().first; }
    int current() const { return state().second; }
    // Page i as a failure names it: the tab's text, else its number, and the holder.
    QString name(int i) const
    {
        QString page;
        if (auto *t = qobject_cast<QTabWidget *>(holder.data()))
            page = t->tabText(i);
        else if (auto *b = qobject_cast<QTabBar *>(holder.data()))
            page = b->tabText(i);
        page.remove(QLatin1Char('&'));
        page = page.isEmpty() ? QStringLiteral("page %1").arg(i + 1)
                              : QStringLiteral("tab \"%1\"").arg(page);
        const QString of = holder->objectName().isEmpty()
                               ? QLatin1String(holder->metaObject()->className())
                               : holder->objectName();
        return page + QStringLiteral(" of ") + of;
    }
    // Shows page i, as the operator's click on its tab does; false for a tab that is disabled.
    bool show(int i) const
    {
        if (auto *t = qobject_cast<QTabWidget *>(holder.data())) {
            if (!t->isTabEnabled(i))
                return false;
            t->setCurrentIndex(i);
        } else if (auto *b = qobject_cast<QTabBar *>(holder.data())) {
            if (!b->isTabEnabled(i))
                return false;
            b->setCurrentIndex(i);
        } else if (auto *s = qobject_cast<QStackedWidget *>(holder.data())) {
            s->setCurrentIndex(i);
        } else {
            return false;
        }
        QCoreApplication::processEvents();
        return true;
    }
};

QList<Pages> pagesOf(QWidget *window)
{
    QList<Pages> all;
    // In the order of the widget tree: an outer holder before the holders on its pages.
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->window() != window || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const bool tabs = qobject_cast<QTabWidget *>(w) != nullptr;
        const bool bar =
            qobject_cast<QTabBar *>(w) && !qobject_cast<QTabWidget *>(w->parentWidget());
        const bool stack =
            qobject_cast<QStackedWidget *>(w) && !qobject_cast<QTabWidget *>(w->parentWidget());
        if (tabs || bar || stack)
            all << Pages{w};
    }
    return all;
}

} // namespace

void forEachPage(QWidget *window, const std::function<void(const QString &where)> &onEach)
{
    const QList<Pages> pages = pagesOf(window);
    QList<int> shownPages;
    for (const Pages &p : pages)
        shownPages << p.current();
    const QPointer<QWidget> focus = QApplication::focusWidget();
    QStringList opened;
    std::function<void(qsizetype)> visit = [&](qsizetype k) {
        if (k == pages.size()) {
            onEach(opened.join(QStringLiteral(", ")));
            return;
        }
        const Pages &p = pages[k];
        if (!p.holder || !p.holder->isVisible()) {
            visit(k + 1);
            return;
        }
        const int was = p.current();
        for (int i = 0; i < p.count(); ++i) {
            if (!p.show(i))
                continue;
            const bool own = i == shownPages[k];
            if (!own)
                opened << p.name(i);
            visit(k + 1);
            if (!own)
                opened.removeLast();
        }
        p.show(was);
    };
    visit(0);
    for (qsizetype k = pages.size() - 1; k >= 0; --k)
        if (pages[k].holder && pages[k].current() != shownPages[k])
            pages[k].show(shownPages[k]);
    if (focus && focus->window() == window && QApplication::focusWidget() != focus.data()) {
        focus->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
    }
}

} // namespace testsupport
