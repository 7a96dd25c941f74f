#pragma once
// Shared module routines: the settings writer, the key code of a typed character and the value
// swap (the byte-limited overwrite key filter of the module is in
// common/widgets/ByteLimitKeyFilter.h). Byte lengths are CP932 lengths (a double-byte character
// counts two).
#include <QString>

#include <cstdint>
#include <utility>

namespace common::mdlTryal {

// File name of the shared settings file in the program folder.
inline constexpr const char *kSettingsFileName = "Pk98setUp.ini";

// Path of the settings file of this program's folder; an existing file whose name differs only
// in letter case is used.
QString settingsFilePath();

// Writes Value under Key of Section into the settings file of the program folder, creating the
// file and section as needed. False when the file cannot be written (it keeps its old contents);
// *error then gets the reason.
bool PutIniString(const QString &Section, const QString &Key, const QString &Value,
                  QString *error = nullptr);

// A write of a settings file that failed: the file, why, and whether it failed because the file is
// read-only.
struct SettingsWriteFailure
{
    QString file; // native separators
    QString reason;
    bool readOnly = false;
};

// The failure of a write of the settings file at path (just refused with message), as the
// operator is told it.
SettingsWriteFailure settingsWriteFailure(const QString &path, const QString &message);

// Watches the writes of PutIniString for its lifetime: a program's start-up writes its sizes,
// handles and defaults while one is alive and then tells the operator once what the file could not
// keep (common/widgets/SettingsNotice.h). Watches may nest; the innermost one sees the writes.
class SettingsWriteWatch
{
public:
    SettingsWriteWatch();
    ~SettingsWriteWatch();
    SettingsWriteWatch(const SettingsWriteWatch &) = delete;
    SettingsWriteWatch &operator=(const SettingsWriteWatch &) = delete;

    // The first write that failed while watching; empty file when none did.
    const SettingsWriteFailure &failure() const { return failure_; }
    bool failed() const { return !failure_.file.isEmpty(); }
    void note(const SettingsWriteFailure &f);

private:
    SettingsWriteFailure failure_;
    SettingsWriteWatch *outer_ = nullptr;
};

// The operator's message for a settings or master file that cannot be written: the file,
// " に書き込めません。", a carriage return and the reason.
QString cannotWriteText(const QString &file, const QString &reason);

// The key code for one typed character: its CP932 byte, or both bytes of a double-byte
// character as one negative 16-bit value. A character CP932 cannot hold gives '?'.
std::int16_t keyAsciiFor(const QString &ch);

// Exchanges A and B.
template <typename T> void SwapVariant(T &A, T &B)
{
    using std::swap;
    swap(A, B);
}

} // namespace common::mdlTryal
