// Reading and writing the program's small text files whole, and putting their text into the log.
//
// A file is read only when it is a regular file no larger than the limit its reader gives (the
// limits are far above any real file, so that a file of junk cannot fill memory or the window).
// A file is written to a new temporary file of a unique name in the same folder, created
// exclusively (never through a link someone put there), flushed to disk, then renamed into
// place; on any failure the temporary file is removed and the old file stays as it was. Files
// that hold a secret are written readable by the user alone.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/LogSink.h"

namespace lumivex {

// Limits of the readers, by file kind. Real files are a few hundred bytes to a few kilobytes.
inline constexpr std::size_t kKiB = 1024;
inline constexpr std::size_t kMiB = 1024 * kKiB;
// The default of a KEY=VALUE file (settings, device configurations): a thousand times a real one.
inline constexpr std::size_t kDefaultFileLimit = 1 * kMiB;

enum class FileReadStatus {
    Ok,
    Missing,    // no such file
    NotAFile,   // a folder, a device, a pipe ...
    TooLarge,   // larger than the reader's limit
    Unreadable, // it exists, but opening or reading it failed
};

struct FileRead {
    FileReadStatus status = FileReadStatus::Missing;
    std::string bytes;
    explicit operator bool() const { return status == FileReadStatus::Ok; }
};

// Reads the whole file if it is a regular file of at most `limit` bytes.
FileRead readFile(const std::filesystem::path& file, std::size_t limit = kDefaultFileLimit);
// Whether anything is at `file`, never throwing. When that cannot be told (a loop of symbolic
// links, a folder without search permission) it is false and `problem` gets the system's reason
// ("Too many levels of symbolic links") for one log line; otherwise `problem` is emptied.
bool fileExists(const std::filesystem::path& file, std::string& problem);

// Why a read failed, as the end of a log line after the file name: "could not be read (it is a
// folder)", "is larger than 1 MiB, far larger than such a file gets: it is not read". Empty for Ok.
std::string readFailureText(const FileRead& read, std::size_t limit);
// "1 MiB", "64 KiB", "300 bytes".
std::string sizeText(std::size_t bytes);

enum class FileAccess {
    Shared,  // a new file gets the usual permissions; a rewritten one keeps its own
    Private, // read and written by the user alone (0600), also when an older file was not
};

// A file written piece by piece and put in place whole (see the header comment): open(), any
// number of write()s, commit(). The temporary file has a short name of its own beside the file
// (".lvx-" and 8 hexadecimal digits, ".tmp"), so that a name as long as the system allows can be
// written. commit() renames it over the name: a symbolic link (or anything else) there is
// replaced, never followed. Destroyed uncommitted, the temporary file is removed and the old
// file stays as it was.
class AtomicFile {
  public:
    explicit AtomicFile(std::filesystem::path file, FileAccess access = FileAccess::Shared);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool open();
    bool write(std::string_view bytes);
    // The data on disk, then the name pointing at it; false (and nothing changed) otherwise.
    bool commit();
    // Why the first step that failed failed ("No such file or directory"); empty when none did.
    const std::string& error() const { return error_; }

  private:
    bool fail(int errorNumber);
    void discard();

    std::filesystem::path file_, temp_;
    FileAccess access_;
    int fd_ = -1;
    std::string error_;
};

// Writes `bytes` as the whole new content of `file` with an AtomicFile. Returns false when the
// file could not be written (`why`, if given, says why); the old file is then unchanged and no
// temporary file is left.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                         FileAccess access = FileAccess::Shared, std::string* why = nullptr);

// For a file the user names to be written (the command line's output, a saved log): the reason
// the name must not be replaced, or empty when nothing or a regular file has it. A device, a pipe
// or a folder in its place is never replaced: "is not a regular file"; a symbolic link neither,
// unless `linkReplaced` (the link itself is then replaced, its target left alone).
std::string notReplaceableText(const std::filesystem::path& file, bool linkReplaced = false);

// Text from a file as it may go into the log or a message box: control bytes (below 0x20 and
// 0x7F) written as \xNN, and cut to `maxChars` characters with "..." after them.
inline constexpr std::size_t kExcerptChars = 40;
std::string excerpt(std::string_view text, std::size_t maxChars = kExcerptChars);

// The problems found in one file: the first few go into the log, the rest are only counted, and
// finish() (or the destructor) adds one line with their number, so a garbled file cannot flood
// the log.
class FileProblemLog {
  public:
    static constexpr std::size_t kShownProblems = 8;
    FileProblemLog(LogSink& log, std::string fileName, std::size_t shown = kShownProblems)
        : log_(log), fileName_(std::move(fileName)), shown_(shown) {}
    ~FileProblemLog() { finish(); }
    FileProblemLog(const FileProblemLog&) = delete;
    FileProblemLog& operator=(const FileProblemLog&) = delete;

    // One whole log line (escape file text with excerpt()).
    void add(std::string_view line);
    // "   ... 199995 more problems in X.cfg not shown", once, if any were held back.
    void finish();
    std::size_t count() const { return count_; }

  private:
    LogSink& log_;
    std::string fileName_;
    std::size_t shown_;
    std::size_t count_ = 0;
    bool finished_ = false;
};

} // namespace lumivex
