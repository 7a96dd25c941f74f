/*
 * Keeps a table of windows as files in a folder of the user, and passes messages between those
 * windows. Each registration owns an entry file and a listening socket, both named by its number;
 * lookups read the files, sends connect to the socket. A sender writes a header and data and
 * blocks for an eight-byte answer, while the receiver gathers the frame from Qt's event loop and
 * hands it to dispatch. Windows of the same process are found through localWindows and reached
 * without a socket. Number 0 means no window.
 */
#include "messaging.h"

#include "TopMost.h"
#include "paths.h"
#include "processes.h"
#include "safesave.h"

#include <QEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <poll.h>
#include <random>
#include <signal.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform::messaging {

namespace {

// Replaces the expected folder owner in tests. It is kept apart from uidOverride, which changes
// only the uid the receiver compares its peers with.
std::optional<uid_t> &folderOwnerOverride()
{
    static std::optional<uid_t> uid;
    return uid;
}

// The owner the runtime folder must have: this process's effective uid.
uid_t folderOwner()
{
    return folderOwnerOverride() ? *folderOwnerOverride() : ::geteuid();
}

// The table and the sockets live only in a folder of our own that nobody else can enter: in a
// folder another user made (say a planted /tmp/trial-<uid>), entries and sockets could be
// forged or listened to.
bool folderIsOurs(const std::string &dir)
{
    struct stat st
    {
    };
    // lstat does not follow a symbolic link, so a link to a directory fails the S_ISDIR test even
    // when its target belongs to the user.
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != folderOwner())
        return false;
    // Group or other permissions are taken away rather than refused: a folder of mode 0755 becomes
    // 0700, and only a failing chmod rejects it.
    if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0)
        return false;
    return true;
}

// Checks the folder anew at every call, so each path built from it rests on the folder's state at
// that moment. Callers must handle nullopt.
std::optional<std::string> safeRuntimeFolder()
{
    const std::string dir = paths::runtimeFolder();
    if (!folderIsOurs(dir)) {
        qWarning("messaging: runtime folder %s is not a private folder of this user", dir.c_str());
        return std::nullopt;
    }
    return dir;
}

std::string windowsFolder()
{
    const auto rt = safeRuntimeFolder();
    if (!rt)
        return {};
    const std::string dir = *rt + "/windows";
    ::mkdir(dir.c_str(), 0700);
    // The result of mkdir is not needed: the folder usually exists already, and this check decides
    // in either case. An empty string tells callers that there is no table to use.
    return folderIsOurs(dir) ? dir : std::string();
}

// "" when the folder cannot be used.
std::string entryPath(Handle h)
{
    const std::string dir = windowsFolder();
    return dir.empty() ? std::string() : dir + "/" + std::to_string(h);
}

// Sockets lie directly in the runtime folder with a "w" before the number, so number 12 has its
// socket at w12 and its entry at windows/12. Listing the entries therefore never meets a socket.
std::string socketPath(Handle h)
{
    const auto rt = safeRuntimeFolder();
    return rt ? *rt + "/w" + std::to_string(h) : std::string();
}

bool processAlive(pid_t pid)
{
    if (pid <= 0)
        return false;
    // Signal 0 delivers nothing and only tests for the process. EPERM means that it exists but may
    // not be signalled, so it counts as alive.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Start of a process in seconds since the epoch, from /proc; nullopt when unknown.
std::optional<double> processStart(pid_t pid)
{
    // Read once per process. The value comes from the btime line of /proc/stat, and 0 stands for
    // not found, which makes every start time unknown.
    static const double bootTime = [] {
        std::ifstream in("/proc/stat");
        std::string key;
        double v = 0;
        while (in >> key) {
            if (key == "btime") {
                in >> v;
                return v;
            }
            in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        }
        return 0.0;
    }();
    const auto stat = processes::readStat(pid);
    if (bootTime <= 0 || !stat)
        return std::nullopt;
    const long hz = ::sysconf(_SC_CLK_TCK);
    // Start ticks count from boot: with a boot time of 1000, 500 ticks and 100 ticks a second, the
    // process started at 1005.
    return hz > 0 ? bootTime + double(stat->startTicks) / double(hz) : std::optional<double>();
}

// Whether the entry at path was written by the live process pid. An entry is written by its
// own process, so a process that started after the entry was last written only reuses the pid
// of one that ended without removing it.
bool entryOfLiveProcess(const std::string &path, pid_t pid)
{
    if (!processAlive(pid))
        return false;
    struct stat st
    {
    };
    const auto started = processStart(pid);
    // When the times cannot be had, the running pid alone decides, so that a doubtful entry is
    // kept rather than deleted by windows().
    if (!started || ::stat(path.c_str(), &st) != 0)
        return true;
    // Boot time and st_mtime are whole seconds, so a process that registers a window as it starts
    // may seem younger than its entry; two seconds are allowed for that. An entry written at 1003
    // fits a process started at 1005.0, one written at 1002 does not.
    return *started <= double(st.st_mtime) + 2.0;
}

// Reads an entry file; nullopt when it is not (yet) complete.
std::optional<WindowInfo> readEntry(const std::string &path, Handle h)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    WindowInfo info;
    info.handle = h;
    bool hasClass = false, hasPid = false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto eq = line.find('=');
        // Lines without "=" and unknown keys are skipped. The split is at the first "=", so a
        // caption may hold further ones: "caption=a=b" gives "a=b".
        if (eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "class") {
            info.className = value;
            hasClass = true;
        } else if (key == "caption") {
            info.caption = value;
        } else if (key == "parent") {
            info.parent = Handle(std::strtol(value.c_str(), nullptr, 10));
        } else if (key == "pid") {
            info.pid = pid_t(std::strtol(value.c_str(), nullptr, 10));
            hasPid = true;
        }
    }
    // A number just reserved has an empty entry file until writeEntry fills it; such an entry is
    // treated as no window yet.
    if (!hasClass || !hasPid)
        return std::nullopt;
    return info;
}

// Handles registered in this process.
std::map<Handle, WindowRegistration *> &localWindows()
{
    static std::map<Handle, WindowRegistration *> map;
    return map;
}

std::optional<uid_t> &uidOverride()
{
    static std::optional<uid_t> uid;
    return uid;
}

// Entries hold one key=value pair a line, so a line break in a class or caption would start a new
// pair: "a\nparent=5" is stored as "a parent=5" instead of setting the parent.
std::string oneLine(std::string s)
{
    std::replace(s.begin(), s.end(), '\n', ' ');
    std::replace(s.begin(), s.end(), '\r', ' ');
    return s;
}

using Clock = std::chrono::steady_clock;

int remainingMs(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Never negative, because poll takes a negative time as waiting without end; a passed deadline
    // gives 0, a mere look.
    return int(std::clamp<long long>(left, 0, INT_MAX));
}

// Waits until fd is ready for events or the deadline passes.
bool waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, remainingMs(deadline));
        // A hang-up or error counts as ready too: the caller's next socket call then reports it,
        // instead of the wait lasting until the deadline.
        if (r > 0)
            return (p.revents & (events | POLLHUP | POLLERR)) != 0;
        if (r == 0)
            return false;
        // An interrupted wait starts again with only the time left, so signals cannot stretch the
        // deadline.
        if (errno != EINTR)
            return false;
    }
}

} // namespace

Message copyDataText(std::int64_t wParam, std::string_view cp932Text)
{
    Message m;
    m.msg = kCopyData;
    m.wParam = wParam;
    m.dataKind = kTextDataKind;
    m.data = QByteArray(cp932Text.data(), qsizetype(cp932Text.size()));
    // The terminating zero is part of the data and of its length: a text of 3 bytes is sent as 4.
    m.data.append('\0');
    return m;
}

// --- the window table ---------------------------------------------------------------------------

std::vector<WindowInfo> windows()
{
    std::vector<WindowInfo> out;
    std::error_code ec;
    const std::string dir = windowsFolder();
    if (dir.empty())
        return out;
    for (const auto &e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        // Names with anything but digits are other files in the folder, such as ones not made by a
        // registration, and are passed over.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const long long v = std::strtoll(name.c_str(), nullptr, 10);
        // Keeps the conversion to Handle in range, since a name of digits may still be 0 or exceed
        // 32 bits.
        if (v <= 0 || v > INT32_MAX)
            continue;
        const auto h = Handle(v);
        auto info = readEntry(e.path().string(), h);
        if (!info)
            continue;
        if (!entryOfLiveProcess(e.path().string(), info->pid)) {
            // Left behind by a program that ended without closing its windows.
            fs::remove(e.path(), ec);
            // The socket lies outside the listed folder and has to be removed separately.
            fs::remove(socketPath(h), ec);
            continue;
        }
        out.push_back(std::move(*info));
    }
    std::sort(out.begin(), out.end(),
              [](const WindowInfo &a, const WindowInfo &b) { return a.handle < b.handle; });
    return out;
}

// Looks at a single entry and applies the same test for a live owner as windows(), but leaves a
// stale file where it is.
std::optional<WindowInfo> windowInfo(Handle handle)
{
    if (handle <= 0)
        return std::nullopt;
    const std::string path = entryPath(handle);
    auto info = readEntry(path, handle);
    if (!info || !entryOfLiveProcess(path, info->pid))
        return std::nullopt;
    return info;
}

// An empty argument matches every window. With several matches the lowest number wins, because
// windows() is sorted; 0 means none.
Handle FindWindow(std::string_view className, std::string_view caption)
{
    for (const WindowInfo &w : windows()) {
        if (!className.empty() && w.className != className)
            continue;
        if (!caption.empty() && w.caption != caption)
            continue;
        return w.handle;
    }
    return 0;
}

Handle GetParent(Handle handle)
{
    const auto info = windowInfo(handle);
    return info ? info->parent : 0;
}

std::string GetWindowText(Handle handle)
{
    const auto info = windowInfo(handle);
    return info ? info->caption : std::string();
}

bool IsWindow(Handle handle)
{
    return windowInfo(handle).has_value();
}

// --- frames -------------------------------------------------------------------------------------

QByteArray encodeFrame(const Message &message)
{
    // Fields are packed without padding, little-endian: message at 0, wParam at 4, data kind at
    // 12, data length at 16, ending at 20. decodeHeader reads the same offsets, so both must
    // change together.
    QByteArray f(kFrameHeaderSize, '\0');
    char *p = f.data();
    qToLittleEndian<quint32>(message.msg, p);
    qToLittleEndian<qint64>(message.wParam, p + 4);
    qToLittleEndian<quint32>(message.dataKind, p + 12);
    qToLittleEndian<quint32>(quint32(message.data.size()), p + 16);
    f.append(message.data);
    return f;
}

bool decodeHeader(const QByteArray &bytes, Message *message, std::uint32_t *length)
{
    // Too few bytes is no error: the receiver calls again when more have arrived. Neither output
    // is touched then.
    if (bytes.size() < kFrameHeaderSize)
        return false;
    const char *p = bytes.constData();
    message->msg = qFromLittleEndian<quint32>(p);
    message->wParam = qFromLittleEndian<qint64>(p + 4);
    message->dataKind = qFromLittleEndian<quint32>(p + 12);
    *length = qFromLittleEndian<quint32>(p + 16);
    return true;
}

// --- sending ------------------------------------------------------------------------------------

std::optional<std::int64_t> sendRawFrame(Handle target, const QByteArray &frame, bool wait,
                                         int timeoutMs)
{
    if (target <= 0)
        return std::nullopt;
    // One deadline covers connecting, writing and the answer together, so each phase gets what the
    // earlier ones left. A negative timeout counts as 0.
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    const std::string path = socketPath(target);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path needs room for its terminating zero, so one exactly as long as sun_path is already
    // too long.
    if (path.empty() || path.size() >= sizeof(addr.sun_path))
        return std::nullopt;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return std::nullopt;
    // Closes the descriptor on each of the many returns below.
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    // A full backlog refuses at once on a local socket; try again until the deadline.
    for (;;) {
        if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0)
            break;
        if (errno == EINTR)
            continue;
        if (errno == EINPROGRESS) {
            int err = 0;
            // Writability only says that the connection attempt has ended; SO_ERROR tells whether
            // it succeeded.
            socklen_t len = sizeof err;
            if (!waitFor(fd, POLLOUT, deadline) ||
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0)
                return std::nullopt;
            break;
        }
        if (errno != EAGAIN || remainingMs(deadline) == 0)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Only a window of our own user gets the message.
    if (const auto uid = peerUid(fd); !uid || *uid != ::geteuid())
        return std::nullopt;

    qsizetype sent = 0;
    while (sent < frame.size()) {
        // MSG_NOSIGNAL turns a receiver that has gone into an error return; without it SIGPIPE
        // would by default end this process.
        const ssize_t n =
            ::send(fd, frame.constData() + sent, std::size_t(frame.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A call may take only part of the frame, so sending goes on from sent once the socket has
        // room again.
        if (n < 0 && errno == EAGAIN && waitFor(fd, POLLOUT, deadline))
            continue;
        return std::nullopt;
    }
    // Here 0 means that the frame was handed to the socket, not that the window handled it.
    if (!wait)
        return 0;

    char answer[8];
    std::size_t got = 0;
    while (got < sizeof answer) {
        const ssize_t n = ::recv(fd, answer + got, sizeof answer - got, 0);
        if (n > 0) {
            got += std::size_t(n);
            continue;
        }
        if (n == 0)
            return std::nullopt; // closed without an answer: refused
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN && waitFor(fd, POLLIN, deadline))
            continue;
        return std::nullopt;
    }
    return qFromLittleEndian<qint64>(answer);
}

// Gives nullopt when the message was not answered, while 0 is an ordinary answer, also given by a
// window without a handler.
std::optional<std::int64_t> send(Handle target, const Message &message, int timeoutMs)
{
    if (message.data.size() > qsizetype(kMaxData))
        return std::nullopt;
    // A window of this process is called directly: waiting on its socket would block the event
    // loop that has to produce the answer. The timeout has no effect on this path.
    if (WindowRegistration *local = WindowRegistration::find(target))
        return local->dispatch(message);
    return sendRawFrame(target, encodeFrame(message), true, timeoutMs);
}

bool SetWindowTopMost(Handle target, bool topMost, int timeoutMs)
{
    const auto r = send(target, Message{kSetTopMost, topMost ? 1 : 0, 0, {}}, timeoutMs);
    // A window without a widget and handler answers 0, which counts as failure just like no answer
    // at all.
    return r && *r == 1;
}

bool post(Handle target, const Message &message, int timeoutMs)
{
    // Copy data cannot be posted: the receiver drops such a message once its sender has hung up,
    // and a post closes the connection right after writing.
    if (message.data.size() > qsizetype(kMaxData) || message.msg == kCopyData)
        return false;
    if (WindowRegistration *local = WindowRegistration::find(target)) {
        QPointer<WindowRegistration> guard(local);
        // Runs after the current event has been handled, so the caller is never re-entered. True
        // therefore means queued; the window may be gone before its turn, and the message is then
        // dropped.
        QTimer::singleShot(0, local, [guard, message] {
            if (guard)
                guard->dispatch(message);
        });
        return true;
    }
    return sendRawFrame(target, encodeFrame(message), false, timeoutMs).has_value();
}

// --- receiving ----------------------------------------------------------------------------------

bool senderHungUp(int socketDescriptor)
{
    if (socketDescriptor < 0)
        return true;
    // A timeout of 0 makes this a look, not a wait. POLLRDHUP shows that the other end has closed
    // even while sent bytes are still unread.
    pollfd p{socketDescriptor, POLLRDHUP, 0};
    int r;
    do
        r = ::poll(&p, 1, 0);
    while (r < 0 && errno == EINTR);
    return r > 0 && (p.revents & (POLLRDHUP | POLLHUP)) != 0;
}

// Asks the kernel for the uid at the other end, which the peer cannot state itself in the message.
// Both directions use it: the sender before writing, the receiver before reading.
std::optional<uid_t> peerUid(int socketDescriptor)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    if (socketDescriptor < 0 ||
        ::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 ||
        len != sizeof cred)
        return std::nullopt;
    return cred.uid;
}

bool peerAllowed(uid_t peer, uid_t self)
{
    return peer == self;
}

uid_t receiverUid()
{
    return uidOverride() ? *uidOverride() : ::geteuid();
}

void setReceiverUidForTesting(std::optional<uid_t> uid)
{
    uidOverride() = uid;
}

void setRuntimeOwnerForTesting(std::optional<uid_t> uid)
{
    folderOwnerOverride() = uid;
}

// Reserves a number, starts listening and only then fills in the entry. If a step fails, handle_
// stays or returns to 0 and the object lives on unregistered, so callers must not take
// construction as success.
WindowRegistration::WindowRegistration(std::string className, std::string caption,
                                       Handle parentHandle, QObject *parent)
    : QObject(parent), className_(oneLine(std::move(className))),
      caption_(oneLine(std::move(caption))), parentHandle_(parentHandle)
{
    const std::string dir = windowsFolder();
    if (dir.empty()) {
        qWarning("messaging: no usable runtime folder; window not registered");
        return;
    }
    std::random_device rd;
    std::mt19937 gen(rd() ^ std::uint32_t(::getpid()));
    // Starts at 1, since 0 means no window, and ends where windows() stops accepting names.
    std::uniform_int_distribution<Handle> dist(1, INT32_MAX);
    for (int attempt = 0; attempt < 100 && handle_ == 0; ++attempt) {
        const Handle h = dist(gen);
        // Creating the entry exclusively reserves the number on this machine's table.
        const std::string entry = dir + "/" + std::to_string(h);
        const int fd = ::open(entry.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            handle_ = h;
        } else if (errno != EEXIST) {
            // Only a number already taken is worth another draw; another error, such as a full
            // disk, would meet every number alike.
            break;
        }
    }
    if (handle_ == 0) {
        qWarning("messaging: cannot register a window in %s", dir.c_str());
        return;
    }
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString sock = QString::fromStdString(socketPath(handle_));
    // A socket file left under this number by an ended program would stand in the way of the new
    // one.
    QLocalServer::removeServer(sock);
    if (!server_->listen(sock)) {
        qWarning("messaging: cannot listen on %s: %s", qPrintable(sock),
                 qPrintable(server_->errorString()));
        // Gives the reserved number back, or an empty entry would stay behind in the folder.
        std::error_code ec;
        fs::remove(entryPath(handle_), ec);
        handle_ = 0;
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, &WindowRegistration::acceptConnections);
    localWindows()[handle_] = this;
    // Comes last: until now readers found the entry incomplete, so whoever finds the window can
    // already connect to it.
    writeEntry();
}

WindowRegistration::~WindowRegistration()
{
    unregister();
}

// May be called repeatedly; after the first time handle_ is 0 and nothing happens. It is cleared
// last because both paths are built from it.
void WindowRegistration::unregister()
{
    if (handle_ == 0)
        return;
    localWindows().erase(handle_);
    if (server_)
        server_->close();
    std::error_code ec;
    fs::remove(entryPath(handle_), ec);
    fs::remove(socketPath(handle_), ec);
    handle_ = 0;
}

void WindowRegistration::unregisterAll()
{
    // Each call erases its own map element, so the loop takes the first one anew instead of
    // holding an iterator that would become invalid.
    while (!localWindows().empty())
        localWindows().begin()->second->unregister();
}

WindowRegistration *WindowRegistration::find(Handle handle)
{
    const auto it = localWindows().find(handle);
    return it == localWindows().end() ? nullptr : it->second;
}

WindowRegistration *WindowRegistration::attach(QWidget *widget, std::string className,
                                               Handle parentHandle)
{
    // The widget is the parent, so the registration is deleted, and its files removed, along with
    // the widget. The caller does not own the pointer.
    auto *reg = new WindowRegistration(std::move(className), widget->windowTitle().toStdString(),
                                       parentHandle, widget);
    reg->widget_ = widget;
    widget->installEventFilter(reg);
    return reg;
}

bool WindowRegistration::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget_ && event->type() == QEvent::WindowTitleChange)
        setCaption(widget_->windowTitle().toStdString());
    // The title change is only observed; the event still reaches the widget.
    return QObject::eventFilter(watched, event);
}

void WindowRegistration::setCaption(std::string caption)
{
    // Flattened before comparing, as caption_ is stored that way; otherwise a title with a line
    // break would differ each time and be written again.
    caption = oneLine(std::move(caption));
    if (caption == caption_)
        return;
    caption_ = std::move(caption);
    writeEntry();
}

void WindowRegistration::setParentHandle(Handle parentHandle)
{
    if (parentHandle == parentHandle_)
        return;
    parentHandle_ = parentHandle;
    writeEntry();
}

// Rewrites the whole entry at each change, which also renews the file time that entryOfLiveProcess
// compares. Does nothing while unregistered.
bool WindowRegistration::writeEntry()
{
    if (handle_ == 0)
        return false;
    // Written whole through the safe save, so a reader never sees half a file.
    const std::string dir = windowsFolder();
    if (dir.empty())
        return false;
    std::ostringstream entry;
    entry << "class=" << className_ << "\ncaption=" << caption_ << "\nparent=" << parentHandle_
          << "\npid=" << ::getpid() << "\n";
    return safesave::saveFile(dir + "/" + std::to_string(handle_), entry.str()).ok;
}

std::int64_t WindowRegistration::dispatch(const Message &message)
{
    // Answered here, so the handler never sees this message when a widget is attached; without one
    // it goes to the handler like others.
    if (message.msg == kSetTopMost && widget_) {
        setTopMost(widget_, message.wParam != 0);
        return 1;
    }
    if (!handler_)
        return 0;
    // A copy, so a handler that replaces itself (a hook being removed) runs to its end.
    const Handler h = handler_;
    return h(message);
}

void WindowRegistration::acceptConnections()
{
    // One signal may stand for several waiting connections, so all are taken.
    while (QLocalSocket *s = server_->nextPendingConnection()) {
        const auto uid = peerUid(int(s->socketDescriptor()));
        if (!uid || !peerAllowed(*uid, receiverUid())) {
            qWarning("messaging: window %d refused a connection of another user", handle_);
            // The sender sees the connection close without an answer and reports nullopt.
            s->abort();
            s->deleteLater();
            continue;
        }
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        // A connection that does not deliver its frame in time is dropped.
        QTimer::singleShot(kSendTimeoutMs, s, [s] { s->abort(); });
        // Shared by the calls of the lambda below, because a frame may arrive in pieces. done
        // keeps later data from dispatching the same frame twice, also while a handler runs an
        // event loop of its own.
        auto buffer = std::make_shared<QByteArray>();
        auto done = std::make_shared<bool>(false);
        connect(s, &QLocalSocket::readyRead, this, [this, s, buffer, done] {
            if (*done)
                return;
            buffer->append(s->readAll());
            Message m;
            std::uint32_t length = 0;
            if (!decodeHeader(*buffer, &m, &length))
                return;
            // Judged from the header alone, before the data is waited for.
            if (length > kMaxData) {
                qWarning("messaging: window %d refused %u bytes of data", handle_, length);
                *done = true;
                s->abort();
                return;
            }
            if (buffer->size() < kFrameHeaderSize + qsizetype(length))
                return;
            *done = true;
            m.data = buffer->mid(kFrameHeaderSize, qsizetype(length));
            // Its sender gave up waiting (and counts it as not delivered): not handled.
            if (m.msg == kCopyData && (s->state() != QLocalSocket::ConnectedState ||
                                       senderHungUp(int(s->socketDescriptor())))) {
                s->abort();
                return;
            }
            // The handler may run an event loop or close the window, and the socket can be deleted
            // meanwhile; the answer is then dropped.
            QPointer<QLocalSocket> guard(s);
            const std::int64_t result = dispatch(m);
            if (!guard)
                return;
            char answer[8];
            qToLittleEndian<qint64>(result, answer);
            guard->write(answer, sizeof answer);
            guard->flush();
            // Closes only after the pending answer bytes are written, where abort would discard
            // them.
            guard->disconnectFromServer();
        });
    }
}

} // namespace platform::messaging
