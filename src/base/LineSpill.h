// Lines moved out of memory into a temporary file, kept in order to be read back whole: the older
// part of a log that a window keeps short.
//
// The file is made in the temporary folder when the first lines come, readable by this user only
// and without a name (removed from the folder at once, or never named where the system allows),
// so it goes with the program even when the program does not end cleanly. An append is all or
// nothing: a write that fails part way (a full disk) is cut back, so the file always holds whole
// lines and the caller keeps the lines that did not go.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace lumivex {

class LineSpill {
  public:
    // `folder`: where the file is made; empty: the system's temporary folder (TMPDIR).
    explicit LineSpill(std::filesystem::path folder = {});
    ~LineSpill();
    LineSpill(const LineSpill&) = delete;
    LineSpill& operator=(const LineSpill&) = delete;

    // Appends `text` (whole lines with their line ends; `lines` of them). False when the file
    // cannot be made or written: it then holds what it held before, and error() says why.
    bool append(std::string_view text, std::uint64_t lines);
    // Gives the whole content, oldest first, to `sink` in pieces of at most 64 KiB. False when the
    // file cannot be read back (error() says why) or `sink` returns false.
    bool copyTo(const std::function<bool(std::string_view)>& sink) const;
    // Forgets everything (the file goes).
    void clear();
    // Forgets everything; the next file is made in `folder` (empty: the temporary folder).
    void setFolder(std::filesystem::path folder);

    std::uint64_t lines() const { return lines_; }
    std::uint64_t bytes() const { return bytes_; }
    bool empty() const { return lines_ == 0; }
    // The folder the file is (or would be) made in.
    std::filesystem::path folder() const;
    // Why the last append or read failed, as the system tells it.
    const std::string& error() const { return error_; }

  private:
    bool open();
    std::filesystem::path folder_;
    int fd_ = -1;
    std::uint64_t lines_ = 0;
    std::uint64_t bytes_ = 0;
    mutable std::string error_;
};

} // namespace lumivex
