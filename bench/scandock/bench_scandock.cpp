// bench_scandock [COPIES] [RUNS]: the dispatcher with the real analyser against a window that
// stands for the scoring program. Prints the time from start to card message of one copy alone
// (median of RUNS), then the time until the last card when COPIES copies (10) are started at
// once, beside its bound: COPIES times the single-card time plus one second. Every card must
// arrive exactly once.
#include "CardImage.h"
#include "platform/messaging.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

using platform::messaging::Message;
using platform::messaging::WindowRegistration;

namespace {

// The scoring program's side: a main window whose receive box's handle is published.
class ListeningWindow
{
public:
    // The main window is registered first because the receive box is created with its handle.
    ListeningWindow()
    {
        main_.setWindowTitle("Pakal98");
        main_.show();
        mainReg_ = WindowRegistration::attach(&main_, "fomTrComMain");
        recept_ = std::make_unique<WindowRegistration>("txtRecept", "", mainReg_->handle());
        // The text ends at the first NUL, or at the end of the data if there is none. What follows
        // the first backspace is the card's key; without a backspace indexOf gives -1 and the
        // whole text is the key.
        mainReg_->setHandler([this](const Message &m) {
            const QByteArray text = m.data.left(m.data.indexOf('\0'));
            ++cards_[text.mid(text.indexOf('\b') + 1)];
            return std::int64_t(0);
        });
    }
    platform::messaging::Handle receptHandle() const { return recept_->handle(); }
    // Counts messages, not distinct cards: a card that arrives twice adds 2.
    int received() const
    {
        int n = 0;
        for (const auto &card : cards_)
            n += card.second;
        return n;
    }
    const std::map<QByteArray, int> &cards() const { return cards_; }
    void clear() { cards_.clear(); }

private:
    QWidget main_;
    WindowRegistration *mainReg_ = nullptr;
    std::unique_ptr<WindowRegistration> recept_;
    std::map<QByteArray, int> cards_;
};

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Waits, handling events, until n cards have arrived; the elapsed time in ms, or -1.
double waitForCards(const ListeningWindow &w, int n, const QElapsedTimer &since, int limitMs)
{
    while (w.received() < n) {
        if (since.elapsed() > limitMs)
            return -1;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return double(since.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home, runtime;
    // Set before QApplication is built, which picks its platform plugin then; the copies started
    // later inherit all three variables.
    qputenv("TRIAL_HOME", home.path().toUtf8());
    qputenv("TRIAL_RUNTIME", runtime.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // atoi gives 0 for text that is no number, and max turns that into 1, so the median below has
    // at least one value.
    const int copies = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    // The window must exist before the settings are written, because its box's handle goes into
    // Pk98setUp.ini.
    ListeningWindow window;
    const QString install = home.filePath("pk98");
    if (!writeAll(home.filePath("Kartolink.ini"),
                  "[bike]\r\ninstall_folder=" + install.toUtf8() + "\r\n") ||
        !writeAll(install + "/Pk98setUp.ini",
                  "[Pk98Hwnd]\r\nReceptHD= " + QByteArray::number(window.receptHandle()) +
                      "\r\n[Scanner]\r\nFileSizeMin= 1KB\r\nFileSizeMax= 900KB\r\n")) {
        std::fprintf(stderr, "bench_scandock: cannot write the settings in %s\n",
                     qPrintable(home.path()));
        return 1;
    }
    cardimage::CardDrawing drawing;
    drawing.grid = cardimage::makeGrid(3, 2, "2 5 13 20", "3,1 4,2 9,5 14,3 22,5");
    const cv::Mat card = cardimage::drawCard(drawing);
    int serial = 0;
    // The serial is never reset, so each image has its own name and its own key in the window's
    // map. With the defaults the single runs use card1 to card3 and the batch card4 to card13.
    auto newImage = [&] {
        const QString path = home.filePath(QString("scans/card%1.jpg").arg(++serial));
        QDir().mkpath(home.filePath("scans"));
        cardimage::writeImage(path.toStdString(), card);
        return path;
    };
    const QString scandock = QStringLiteral(TRIAL_BIN_DIR "/Scandock");
    constexpr int kLimitMs = 300000;

    std::vector<double> singles;
    for (int r = 0; r < runs; ++r) {
        // Without this the card of the previous run would end the wait at once.
        window.clear();
        const QString image = newImage();
        QElapsedTimer t;
        t.start();
        QProcess p;
        p.start(scandock, {image});
        const double ms = waitForCards(window, 1, t, kLimitMs);
        // The time is already taken when the message arrives; waiting for the exit keeps this copy
        // from overlapping the next run.
        p.waitForFinished(30000);
        if (ms < 0) {
            std::fprintf(stderr, "bench_scandock: no card from a single copy\n");
            return 1;
        }
        singles.push_back(ms);
    }
    // With an even number of runs this takes the upper of the two middle values.
    std::sort(singles.begin(), singles.end());
    const double single = singles[singles.size() / 2];

    window.clear();
    QStringList images;
    // All images are written before the clock starts, so the figure holds no drawing or JPEG
    // encoding.
    for (int i = 0; i < copies; ++i)
        images << newImage();
    // Each process object is kept to the end, because destroying a QProcess kills a program that
    // is still running.
    std::vector<std::unique_ptr<QProcess>> procs;
    QElapsedTimer t;
    t.start();
    for (const QString &image : images) {
        procs.push_back(std::make_unique<QProcess>());
        procs.back()->start(scandock, {image});
    }
    const double last = waitForCards(window, copies, t, kLimitMs);
    for (auto &p : procs)
        p->waitForFinished(30000);
    // Late duplicates would arrive while the copies end.
    QElapsedTimer settle;
    settle.start();
    // Events must be handled here, or a late message would not reach the count.
    while (settle.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    int once = 0;
    for (const QString &image : images) {
        // The key is the file name without folder and extension: scans/card7.jpg is looked up as
        // card7. A missing card or one received twice adds nothing.
        const auto it = window.cards().find(QFileInfo(image).completeBaseName().toUtf8());
        once += it != window.cards().end() && it->second == 1;
    }
    // For example, 10 copies at 400 ms each give a bound of 5000 ms.
    const double bound = copies * single + 1000.0;
    std::printf("one copy alone, start to card message  %9.1f ms (median of %d)\n", single, runs);
    std::printf("%2d copies at once, until the last card %9.1f ms   bound %9.1f ms   %s\n", copies,
                last, bound, last >= 0 && last <= bound ? "within" : "OVER");
    std::printf("cards arrived exactly once             %6d of %d   (%d messages)\n", once, copies,
                window.received());
    // The exit code rests on delivery alone; a run over the bound is only printed. The total is
    // compared too, so that a message under an unexpected name also fails the bench.
    return last >= 0 && once == copies && window.received() == copies ? 0 : 1;
}
