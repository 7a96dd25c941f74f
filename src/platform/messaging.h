#pragma once
// Window messages between the programs of the suite.
//
// A window that other programs find or send to registers itself: it gets a handle (a positive
// 31-bit number unique among the registered windows), and the file <runtime>/windows/<handle>
// holds the lines class=, caption=, parent= (a handle or 0) and pid=. The window listens on the
// local socket <runtime>/w<handle>. A message is one frame on a fresh connection:
//   uint32 msg, int64 wParam, uint32 dataKind, uint32 length, length bytes   (little-endian)
// answered by an int64 result. The receiver handles the frame in its event loop, accepts only
// connections of its own user and refuses data above kMaxData bytes.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

class QLocalServer;
class QWidget;

namespace platform::messaging {

using Handle = std::int32_t; // 0 = no window

inline constexpr std::uint32_t kCopyData = 0x004A;     // copy-data message
inline constexpr std::uint32_t kTextDataKind = 3;      // data kind of a text message
inline constexpr std::uint32_t kFirstRequest = 0x0400; // first value free for program requests
inline constexpr std::uint32_t kMaxData = 4096;
// The answer of a window that did not take a copy-data message (it cannot deal with it now):
// the sender keeps what it sent and may send it again. Any other answer means it was taken.
inline constexpr std::int64_t kCopyDataNotTaken = 0x4E54414B; // "NTAK"
// Not taken either, because the window has no meeting open to register the card in (a card that
// is only to be registered): the sender may wait for one a while, not for ever.
inline constexpr std::int64_t kCopyDataNoMeeting = 0x4E4D5447; // "NMTG"
// A request every window registered with WindowRegistration::attach carries out itself, before
// its window procedure sees anything: wParam 1 keeps the window above all others, 0 puts it back
// among the normal windows (place and size kept). Answered by 1 when carried out.
inline constexpr std::uint32_t kSetTopMost = 0x0300;
// A key pressed in a window: wParam is the key (kKeyReturn: Enter). Windows that take keys this
// way say so.
inline constexpr std::uint32_t kKeyPress = 0x0100;
inline constexpr std::int64_t kKeyReturn = 0x0D;
// A box shown by platform::msgBox is a window of this class, captioned with the box's title, for
// as long as it is open; Enter in it (kKeyPress) presses its default button and answers 1.
inline constexpr const char *kMsgBoxClass = "MsgBox";
inline constexpr int kSendTimeoutMs = 5000;
inline constexpr int kFrameHeaderSize = 20;

struct Message
{
    std::uint32_t msg = 0;
    std::int64_t wParam = 0;
    std::uint32_t dataKind = 0;
    QByteArray data;
};

// A window procedure: handles one message and gives its result.
using Handler = std::function<std::int64_t(const Message &)>;

// A copy-data text message as the card chain sends it: data kind 3, the text's bytes (CP932)
// followed by one NUL. The receivers keep at most 254 text bytes; the sender decides what to do
// with a longer text before calling this.
Message copyDataText(std::int64_t wParam, std::string_view cp932Text);

// --- the window table ---------------------------------------------------------------------------

struct WindowInfo
{
    Handle handle = 0;
    std::string className;
    std::string caption;
    Handle parent = 0;
    pid_t pid = 0;
};

// Registered windows of live processes. Entries whose process is gone are skipped (and their
// files removed).
std::vector<WindowInfo> windows();
std::optional<WindowInfo> windowInfo(Handle handle);
// The first window (lowest handle) with that class and caption; an empty class or caption
// matches any. 0 when there is none.
Handle FindWindow(std::string_view className, std::string_view caption);
// The parent handle of a window; 0 when it has none or is not a window.
Handle GetParent(Handle handle);
// The caption of a window; "" when it is not a window.
std::string GetWindowText(Handle handle);
bool IsWindow(Handle handle);

// --- sending ------------------------------------------------------------------------------------

// Sends a message and waits for the window's answer, at most timeoutMs. nullopt when the window
// does not exist, refuses the message, or does not answer in time. A window of this process is
// called directly (the caller's thread is the window's).
std::optional<std::int64_t> send(Handle target, const Message &message,
                                 int timeoutMs = kSendTimeoutMs);
// Asks a window to stay above all others (or no longer); false when the window did not do it.
bool SetWindowTopMost(Handle target, bool topMost, int timeoutMs = kSendTimeoutMs);
// Delivers a message without waiting for its handling. False when it could not be delivered.
// A copy-data message is never posted (false): its sender must learn whether it was taken. A
// receiver drops a copy-data message whose sender stopped waiting before it was handled, so a
// sender that timed out may send it again without it arriving twice.
bool post(Handle target, const Message &message, int timeoutMs = kSendTimeoutMs);

// Frame bytes of a message.
QByteArray encodeFrame(const Message &message);
// Reads the header of a frame; false when fewer than kFrameHeaderSize bytes are given.
bool decodeHeader(const QByteArray &bytes, Message *message, std::uint32_t *length);
// Writes raw frame bytes to a window's socket and, when wait is set, reads its answer. Used by
// send/post and by tests that need malformed frames.
std::optional<std::int64_t> sendRawFrame(Handle target, const QByteArray &frame, bool wait,
                                         int timeoutMs);

// --- receiving ----------------------------------------------------------------------------------

// Whether the process at the other end of a connected local socket has closed its end.
bool senderHungUp(int socketDescriptor);
// The uid of the process at the other end of a connected local socket.
std::optional<uid_t> peerUid(int socketDescriptor);
// Whether a receiver owned by selfUid accepts a connection from peerUid: only the same user.
bool peerAllowed(uid_t peerUid, uid_t selfUid);
// The uid receivers of this process take as their own (the effective uid). Tests can set
// another to check the refusal of foreign users.
uid_t receiverUid();
void setReceiverUidForTesting(std::optional<uid_t> uid);
// The owner the runtime folder must have (the effective uid). Tests can set another, so that the
// folder counts as another user's, as root or not.
void setRuntimeOwnerForTesting(std::optional<uid_t> uid);

// A registered window: its table entry, its socket and its window procedure.
class WindowRegistration : public QObject
{
    Q_OBJECT
public:
    WindowRegistration(std::string className, std::string caption, Handle parentHandle = 0,
                       QObject *parent = nullptr);
    ~WindowRegistration() override;

    // Registers a widget: caption taken from its window title and kept current, unregistered
    // when the widget is destroyed. For a control inside a window, pass the window's handle
    // as parentHandle.
    static WindowRegistration *attach(QWidget *widget, std::string className,
                                      Handle parentHandle = 0);
    // The registration of a handle in this process, or nullptr.
    static WindowRegistration *find(Handle handle);

    // 0 when the registration failed (runtime folder not writable...).
    Handle handle() const { return handle_; }
    bool isValid() const { return handle_ != 0; }
    const std::string &className() const { return className_; }
    const std::string &caption() const { return caption_; }
    Handle parentHandle() const { return parentHandle_; }
    void setCaption(std::string caption);
    void setParentHandle(Handle parentHandle);

    // The window procedure; without one every message gives 0.
    void setHandler(Handler handler) { handler_ = std::move(handler); }
    const Handler &handler() const { return handler_; }
    // Runs the window procedure for a message.
    std::int64_t dispatch(const Message &message);

    // Removes the table entry and closes the socket (also done by the destructor).
    void unregister();
    // Unregisters every window of this process (a program ended by a signal).
    static void unregisterAll();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool writeEntry();
    void acceptConnections();

    std::string className_;
    std::string caption_;
    Handle parentHandle_ = 0;
    Handle handle_ = 0;
    Handler handler_;
    QLocalServer *server_ = nullptr;
    QPointer<QWidget> widget_;
};

} // namespace platform::messaging
