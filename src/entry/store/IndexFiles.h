#pragma once
// The entry program's two index files: 16-bit little-endian record numbers addressed by byte
// position. LicenceIndex maps a licence number to the record of its rider, ClassIndex maps an
// (event, class, stored bib) triple to the record of the rider holding that bib. 0 means none.
//
// Every single access opens the file, reads or writes one value and closes it again: the label
// program and the search windows read the same files, so nothing is cached. An entry beyond the
// end of a file reads as 0; a write beyond the end extends the file with zero bytes.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace entry {

// A file of 16-bit values read and written by byte offset.
class IndexFile
{
public:
    explicit IndexFile(std::string path) : path_(std::move(path)) {}
    const std::string &path() const { return path_; }

    // One positioned read: 0 beyond the end, for a missing file and for a negative offset.
    std::int16_t read(std::int32_t offset) const;
    // One positioned write; creates the file when missing and fills any gap with zero bytes.
    // False when the offset is negative or the file cannot be written.
    bool write(std::int32_t offset, std::int16_t value) const;
    // The errno of the first write through this object that failed (0 when none has).
    int error() const { return error_; }

    // A run of accesses to one file (rebuilding an index from the working copy): the file is read
    // once when the session opens, the accesses work on that copy, and close() writes the file
    // back in one piece when anything changed. The result on disk is the same as that of the single
    // accesses in the same order.
    class Session
    {
    public:
        explicit Session(const std::string &path);
        ~Session();
        Session(const Session &) = delete;
        Session &operator=(const Session &) = delete;
        bool isOpen() const { return open_; }
        const std::string &path() const { return path_; }
        std::int16_t read(std::int32_t offset) const;
        bool write(std::int32_t offset, std::int16_t value);
        // Writes the changes back; false when the file could not be read or written.
        bool close();
        // The errno of the failure of opening or of close() (0 when none).
        int error() const { return error_; }

    private:
        std::string path_;
        std::string bytes_;
        bool open_ = false;
        bool dirty_ = false;
        int error_ = 0;
    };

private:
    std::string path_;
    mutable int error_ = 0;
};

// Numeric value of a licence text: its leading digits ("000123" is 123); 0 when the text is empty
// or does not start with a digit. Values above 999999 count as 0 (no index entry).
std::int32_t licenceValue(std::string_view text);

// dblicen*.dbs: the entry of licence L (1..999999) lies at byte 2 x (L - 1).
class LicenceIndex
{
public:
    static constexpr std::int32_t MaxLicence = 999999;
    // Byte offset of licence L, or -1 when L is outside 1..999999.
    static std::int32_t offset(std::int32_t licence);

    explicit LicenceIndex(std::string path) : file_(std::move(path)) {}
    const std::string &path() const { return file_.path(); }
    std::int16_t get(std::int32_t licence) const;
    bool put(std::int32_t licence, std::int16_t recordNo) const;
    // The errno of the first put that failed (EINVAL for a licence outside the index).
    int error() const { return file_.error(); }

private:
    IndexFile file_;
};

// dbclass*.dbs: the entry of event E, class C (1..25) and stored bib B (1..999, or 1001..1099 for
// a bib written with a leading zero) lies at byte 24 + 55000 x (E - 1) + 2200 x (C - 1) + 2 x (B -
// 1).
class ClassIndex
{
public:
    static constexpr std::int32_t MaxCode = 25;
    static constexpr std::int32_t MaxStoredBib = 1099;
    static constexpr std::int32_t FullSize = 1375022;
    // Byte offset of an entry, or -1 when a code or the bib is outside its range (an entry there
    // would fall into another class's block).
    static std::int32_t offset(std::int32_t event, std::int32_t cls, std::int32_t storedBib);
    // Same from an EntryCode (event x 100 + class).
    static std::int32_t offsetOfEntry(std::int32_t entryCode, std::int32_t storedBib);

    explicit ClassIndex(std::string path) : file_(std::move(path)) {}
    const std::string &path() const { return file_.path(); }
    std::int16_t get(std::int32_t event, std::int32_t cls, std::int32_t storedBib) const;
    bool put(std::int32_t event, std::int32_t cls, std::int32_t storedBib,
             std::int16_t recordNo) const;
    // Reads and writes at a byte offset already computed (the bib slots a loaded card remembers).
    std::int16_t getAt(std::int32_t offset) const { return file_.read(offset); }
    bool putAt(std::int32_t offset, std::int16_t recordNo) const
    {
        return file_.write(offset, recordNo);
    }
    // The errno of the first put that failed (EINVAL for an entry outside the index).
    int error() const { return file_.error(); }

private:
    IndexFile file_;
};

} // namespace entry
