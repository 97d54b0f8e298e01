// Whole-file reads with a size limit, exclusive temporary files renamed into place, and file text
// made fit for the log.
#include "base/TextFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace lumivex {
namespace {

constexpr std::size_t kReadChunk = 64 * kKiB;
// Attempts at a fresh temporary name before the write gives up (a clash is already unlikely).
constexpr int kTempNameAttempts = 16;
constexpr mode_t kPrivateMode = 0600;
constexpr mode_t kSharedMode = 0666; // less the user's umask
constexpr mode_t kPermissionBits = 0777;

int closeKeepingErrno(int fd) {
    const int saved = errno;
    const int r = ::close(fd);
    errno = saved;
    return r;
}

// A short name beside `file` that no file has yet: ".lvx-<8 hex digits>.tmp", whatever the
// length of the file's own name.
std::filesystem::path tempNameBeside(const std::filesystem::path& file) {
    static std::mt19937 textFileTempNames{std::random_device{}()};
    char name[24];
    std::snprintf(name, sizeof name, ".lvx-%08x.tmp", unsigned(textFileTempNames()));
    return file.parent_path() / name;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

// The rename itself reaches the disk only with the folder.
void syncFolder(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

FileRead readFile(const std::filesystem::path& file, std::size_t limit) {
    FileRead r;
    // Non-blocking, so that a pipe in the file's place cannot hang the window at the open.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        r.status =
            (errno == ENOENT || errno == ENOTDIR) ? FileReadStatus::Missing : FileReadStatus::Unreadable;
        return r;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        r.status = FileReadStatus::Unreadable;
    } else if (!S_ISREG(info.st_mode)) {
        r.status = FileReadStatus::NotAFile;
    } else if (std::size_t(info.st_size) > limit) {
        r.status = FileReadStatus::TooLarge;
    } else {
        r.status = FileReadStatus::Ok;
        r.bytes.reserve(std::size_t(info.st_size));
        char chunk[kReadChunk];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                r.status = FileReadStatus::Unreadable;
                break;
            }
            if (n == 0) break;
            if (r.bytes.size() + std::size_t(n) > limit) { // it grew while being read
                r.status = FileReadStatus::TooLarge;
                break;
            }
            r.bytes.append(chunk, std::size_t(n));
        }
    }
    ::close(fd);
    if (r.status != FileReadStatus::Ok) r.bytes.clear();
    return r;
}

bool fileExists(const std::filesystem::path& file, std::string& problem) {
    std::error_code ec;
    const bool there = std::filesystem::exists(file, ec);
    problem = ec ? ec.message() : std::string();
    return there && !ec;
}

std::string sizeText(std::size_t bytes) {
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
    return std::to_string(bytes) + " bytes";
}

std::string readFailureText(const FileRead& read, std::size_t limit) {
    switch (read.status) {
    case FileReadStatus::Ok:
        return {};
    case FileReadStatus::Missing:
        return "was not found";
    case FileReadStatus::NotAFile:
        return "could not be read: it is not a file";
    case FileReadStatus::TooLarge:
        return "is larger than " + sizeText(limit) + ", far larger than such a file gets: it is not read";
    case FileReadStatus::Unreadable:
        break;
    }
    return "could not be read";
}

AtomicFile::AtomicFile(std::filesystem::path file, FileAccess access)
    : file_(std::move(file)), access_(access) {}

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::fail(int errorNumber) {
    if (error_.empty()) error_ = std::strerror(errorNumber);
    discard();
    return false;
}

void AtomicFile::discard() {
    if (fd_ >= 0) closeKeepingErrno(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

bool AtomicFile::open() {
    if (fd_ >= 0) return true;
    // A rewritten file keeps its permissions (a private one is always the user's alone).
    mode_t mode = access_ == FileAccess::Private ? kPrivateMode : kSharedMode;
    bool keepMode = false;
    struct stat old {};
    if (access_ == FileAccess::Shared && ::lstat(file_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        mode = old.st_mode & kPermissionBits;
        keepMode = true;
    }
    for (int attempt = 0; attempt < kTempNameAttempts && fd_ < 0; ++attempt) {
        temp_ = tempNameBeside(file_);
        // O_EXCL: a name that exists (a leftover, or a link planted there) is never opened.
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     access_ == FileAccess::Private ? kPrivateMode : kSharedMode);
        if (fd_ < 0 && errno != EEXIST) {
            temp_.clear();
            return fail(errno);
        }
    }
    if (fd_ < 0) {
        temp_.clear();
        return fail(EEXIST);
    }
    if ((access_ == FileAccess::Private || keepMode) && ::fchmod(fd_, mode) != 0) return fail(errno);
    return true;
}

bool AtomicFile::write(std::string_view bytes) {
    if (fd_ < 0) return error_.empty() ? fail(EBADF) : false;
    if (!writeAll(fd_, bytes)) return fail(errno);
    return true;
}

bool AtomicFile::commit() {
    if (fd_ < 0) return error_.empty() ? fail(EBADF) : false;
    if (::fsync(fd_) != 0) return fail(errno); // the data is on disk before the name points at it
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return fail(errno);
    // rename() replaces whatever has the name, a link included; it never writes through one.
    if (::rename(temp_.c_str(), file_.c_str()) != 0) return fail(errno);
    temp_.clear();
    syncFolder(file_);
    return true;
}

bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, FileAccess access,
                         std::string* why) {
    AtomicFile out(file, access);
    const bool ok = out.open() && out.write(bytes) && out.commit();
    if (!ok && why) *why = out.error();
    return ok;
}

std::string notReplaceableText(const std::filesystem::path& file, bool linkReplaced) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return {};
    if (linkReplaced && S_ISLNK(info.st_mode)) return {};
    return "is not a regular file";
}

std::string excerpt(std::string_view text, std::size_t maxChars) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (out.size() >= maxChars) {
            out += "...";
            break;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += kHexDigits[c >> 4];
            out += kHexDigits[c & 0x0F];
        } else {
            out += char(c);
        }
    }
    return out;
}

void FileProblemLog::add(std::string_view line) {
    ++count_;
    if (count_ <= shown_) log_.addLine(line);
}

void FileProblemLog::finish() {
    if (finished_) return;
    finished_ = true;
    if (count_ > shown_)
        log_.addLine("   ... " + std::to_string(count_ - shown_) + " more problems in " + fileName_ +
                     " not shown");
}

} // namespace lumivex
