// Ordered key/value list with case-insensitive keys and crash-safe file writes.
#include "base/KeyValueList.h"

#include <algorithm>

namespace lumivex {
bool sameKey(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : char(c); };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

void KeyValueList::parse(std::string_view text) {
    lines_.clear();
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        std::string_view raw =
            text.substr(pos, end == std::string_view::npos ? text.size() - pos : end - pos);
        Line line;
        if (auto eq = raw.find('='); eq != std::string_view::npos) {
            line.key = std::string(raw.substr(0, eq));
            line.value = std::string(raw.substr(eq + 1));
            line.hasEquals = true;
        } else {
            line.value = std::string(raw);
        }
        lines_.push_back(std::move(line));
        if (end == std::string_view::npos) break;
        pos = end + 1;
        if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    }
}

std::string KeyValueList::serialize() const {
    std::string out;
    for (const Line& line : lines_) {
        if (line.hasEquals) out += line.key + '=';
        out += line.value;
        out += "\r\n";
    }
    return out;
}

FileRead KeyValueList::load(const std::filesystem::path& file, std::size_t limit) {
    lines_.clear();
    FileRead read = readFile(file, limit);
    if (read) parse(read.bytes);
    read.bytes.clear();
    read.bytes.shrink_to_fit();
    return read;
}

bool KeyValueList::save(const std::filesystem::path& file, FileAccess access) const {
    return writeFileAtomically(file, serialize(), access);
}

std::vector<KeyValueList::Line>::iterator KeyValueList::find(std::string_view key) {
    return std::find_if(lines_.begin(), lines_.end(),
                        [&](const Line& l) { return l.hasEquals && sameKey(l.key, key); });
}

std::vector<KeyValueList::Line>::const_iterator KeyValueList::find(std::string_view key) const {
    return std::find_if(lines_.begin(), lines_.end(),
                        [&](const Line& l) { return l.hasEquals && sameKey(l.key, key); });
}

std::optional<std::string> KeyValueList::value(std::string_view key) const {
    auto it = find(key);
    if (it == lines_.end()) return std::nullopt;
    return it->value;
}

std::string KeyValueList::valueOr(std::string_view key, std::string_view fallback) const {
    auto v = value(key);
    return v ? *v : std::string(fallback);
}

long long KeyValueList::intValue(std::string_view key, long long fallback) const {
    auto v = value(key);
    if (!v) return fallback;
    auto n = parseInteger(*v);
    return n ? *n : fallback;
}

void KeyValueList::set(std::string_view key, std::string_view value) {
    auto it = find(key);
    if (it != lines_.end()) {
        it->value = std::string(value);
        return;
    }
    lines_.push_back(Line{std::string(key), std::string(value), true});
}

void KeyValueList::remove(std::string_view key) {
    auto it = find(key);
    if (it != lines_.end()) lines_.erase(it);
}

std::optional<long long> parseInteger(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::size_t i = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        i = 1;
    }
    if (i == text.size() || text.size() - i > 18) return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

std::optional<std::string> readFileBytes(const std::filesystem::path& file, std::size_t limit) {
    FileRead read = readFile(file, limit);
    if (!read) return std::nullopt;
    return std::move(read.bytes);
}

} // namespace lumivex
