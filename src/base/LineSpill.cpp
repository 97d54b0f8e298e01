// The spill file of a log: an unnamed temporary file written at its end, cut back on a failed write.
#include "base/LineSpill.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

namespace lumivex {
namespace {

// The pieces copyTo hands on.
constexpr std::size_t kSpillReadPiece = 64 * 1024;

std::string systemError(int code) {
    return std::strerror(code);
}

} // namespace

LineSpill::LineSpill(std::filesystem::path folder) : folder_(std::move(folder)) {}

LineSpill::~LineSpill() {
    clear();
}

std::filesystem::path LineSpill::folder() const {
    if (!folder_.empty()) return folder_;
    std::error_code ec;
    std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
    return ec ? std::filesystem::path("/tmp") : tmp;
}

bool LineSpill::open() {
    if (fd_ >= 0) return true;
    const std::filesystem::path dir = folder();
    // An unnamed file where the file system allows it; otherwise a new name, removed at once.
    fd_ = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd_ < 0) {
        std::string name = (dir / "lumivex-log-XXXXXX").string();
        std::vector<char> buffer(name.begin(), name.end());
        buffer.push_back('\0');
        fd_ = ::mkostemp(buffer.data(), O_CLOEXEC);
        if (fd_ >= 0) ::unlink(buffer.data());
    }
    if (fd_ < 0) {
        error_ = systemError(errno);
        return false;
    }
    return true;
}

bool LineSpill::append(std::string_view text, std::uint64_t lines) {
    if (!open()) return false;
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n =
            ::pwrite(fd_, text.data() + written, text.size() - written, off_t(bytes_ + written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = systemError(n < 0 ? errno : ENOSPC);
            // What went of these lines is cut off again: the file ends with a whole line.
            if (::ftruncate(fd_, off_t(bytes_)) != 0) error_ += ", " + systemError(errno);
            return false;
        }
        written += std::size_t(n);
    }
    bytes_ += text.size();
    lines_ += lines;
    return true;
}

bool LineSpill::copyTo(const std::function<bool(std::string_view)>& sink) const {
    if (fd_ < 0) return true;
    std::vector<char> piece(kSpillReadPiece);
    std::uint64_t at = 0;
    while (at < bytes_) {
        const std::size_t want = std::size_t(std::min<std::uint64_t>(piece.size(), bytes_ - at));
        const ssize_t n = ::pread(fd_, piece.data(), want, off_t(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = n < 0 ? systemError(errno) : std::string("the file is shorter than written");
            return false;
        }
        if (!sink(std::string_view(piece.data(), std::size_t(n)))) return false;
        at += std::uint64_t(n);
    }
    return true;
}

void LineSpill::setFolder(std::filesystem::path folder) {
    clear();
    folder_ = std::move(folder);
}

void LineSpill::clear() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    lines_ = 0;
    bytes_ = 0;
}

} // namespace lumivex
