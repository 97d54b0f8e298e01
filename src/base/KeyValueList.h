// The ordered KEY=VALUE list behind every text file of the program (settings, device names,
// parameter descriptions, device configurations, curve files).
//
// Keys match without regard to ASCII letter case and the first matching line wins. Text is kept as
// raw single-byte characters (Windows-1252), so every byte read comes back unchanged when written.
// Files are written with CR LF line ends to a temporary file that is then renamed into place, so a
// crash mid-write leaves the old file whole (base/TextFile.h).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/TextFile.h"

namespace lumivex {

class KeyValueList {
  public:
    struct Line {
        std::string key;   // empty for a line without '='
        std::string value; // the whole line when it has no '='
        bool hasEquals = false;
    };

    // Replaces the content with the lines of `text` (CR LF, LF or CR line ends).
    void parse(std::string_view text);
    std::string serialize() const;

    // Reads a whole file of at most `limit` bytes; false (and the content left empty) when it
    // cannot be read, with the reason in the result.
    FileRead load(const std::filesystem::path& file, std::size_t limit = kDefaultFileLimit);
    // Returns false when the file cannot be written; the old file is then unchanged.
    bool save(const std::filesystem::path& file, FileAccess access = FileAccess::Shared) const;

    std::optional<std::string> value(std::string_view key) const;
    std::string valueOr(std::string_view key, std::string_view fallback) const;
    // The value as a decimal integer; a missing key or a value that is not a whole number gives `fallback`.
    long long intValue(std::string_view key, long long fallback = 0) const;
    // Sets the first line with this key, or appends a line.
    void set(std::string_view key, std::string_view value);
    void remove(std::string_view key);
    void clear() { lines_.clear(); }

    const std::vector<Line>& lines() const { return lines_; }
    std::size_t size() const { return lines_.size(); }

  private:
    std::vector<Line>::iterator find(std::string_view key);
    std::vector<Line>::const_iterator find(std::string_view key) const;
    std::vector<Line> lines_;
};

// True when two keys are equal without regard to ASCII letter case.
bool sameKey(std::string_view a, std::string_view b);

// Strict decimal parse of a whole text (optional sign, digits only); nullopt otherwise.
std::optional<long long> parseInteger(std::string_view text);

// Reads a whole regular file of at most `limit` bytes; nullopt when it cannot be read.
std::optional<std::string> readFileBytes(const std::filesystem::path& file,
                                         std::size_t limit = kDefaultFileLimit);

} // namespace lumivex
