// Request data from text values and reply data to text values over a parameter's field layout,
// and the parameter lookup by name or number. Plain C++: works with or without libola.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <limits>

#include "base/Secret.h"
#include "piddefs/PidDefinitions.h"

namespace lumivex {

namespace {

std::string UpperOf(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::pair<std::int64_t, std::int64_t> KindLimits(PidFieldKind kind) {
    switch (kind) {
    case PidFieldKind::Bool:
        return {0, 1};
    case PidFieldKind::UInt8:
        return {0, 0xFF};
    case PidFieldKind::UInt16:
        return {0, 0xFFFF};
    case PidFieldKind::UInt32:
        return {0, 0xFFFFFFFFll};
    case PidFieldKind::Int8:
        return {-128, 127};
    case PidFieldKind::Int16:
        return {-32768, 32767};
    case PidFieldKind::Int32:
        return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    default:
        return {0, 0};
    }
}

const char* KindName(PidFieldKind kind) {
    static const char* const kNames[] = {"bool",  "uint8",  "uint16", "uint32", "int8", "int16",
                                         "int32", "string", "uid",    "ipv4",   "mac",  "group"};
    return kNames[static_cast<int>(kind)];
}

std::optional<std::int64_t> ParseWhole(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty() || text.size() > 20) return std::nullopt;
    std::uint64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
    if (ec != std::errc() || end != text.data() + text.size() || v > 0xFFFFFFFFull) return std::nullopt;
    return negative ? -std::int64_t(v) : std::int64_t(v);
}

std::string RangesText(const PidField& f) {
    std::string out;
    for (const auto& [lo, hi] : f.ranges) {
        if (!out.empty()) out += ", ";
        out += lo == hi ? std::to_string(lo) : std::to_string(lo) + ".." + std::to_string(hi);
    }
    return out;
}

bool InRanges(const PidField& f, std::int64_t v) {
    const auto [lo, hi] = KindLimits(f.kind);
    if (v < lo || v > hi) return false;
    if (f.ranges.empty()) return true;
    return std::any_of(f.ranges.begin(), f.ranges.end(),
                       [v](const auto& r) { return v >= r.first && v <= r.second; });
}

void PutBig(std::vector<std::uint8_t>& out, std::uint64_t v, std::size_t width) {
    for (std::size_t i = width; i-- > 0;)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

bool HexByte(std::string_view s, std::uint8_t& b) {
    unsigned v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    if (s.size() != 2 || ec != std::errc() || end != s.data() + s.size()) return false;
    b = std::uint8_t(v);
    return true;
}

// Leaf values a field takes from the value list; nothing for a group of variable length.
std::optional<std::size_t> LeafCount(const PidField& f) {
    if (f.kind != PidFieldKind::Group) return 1;
    if (f.maxBlocks != int(f.minBlocks)) return std::nullopt;
    std::size_t per = 0;
    for (const PidField& c : f.fields) {
        const auto n = LeafCount(c);
        if (!n) return std::nullopt;
        per += *n;
    }
    return per * f.minBlocks;
}

// Bytes a field takes on the wire when that is fixed.
std::optional<std::size_t> FixedBytes(const PidField& f) {
    if (f.kind == PidFieldKind::String)
        return f.minSize == f.maxSize ? std::optional<std::size_t>(f.maxSize) : std::nullopt;
    if (f.kind != PidFieldKind::Group) return f.width();
    if (f.maxBlocks != int(f.minBlocks)) return std::nullopt;
    std::size_t per = 0;
    for (const PidField& c : f.fields) {
        const auto n = FixedBytes(c);
        if (!n) return std::nullopt;
        per += *n;
    }
    return per * f.minBlocks;
}

std::string BlocksText(const PidField& f) {
    if (f.maxBlocks == int(f.minBlocks)) return std::to_string(f.minBlocks);
    if (f.maxBlocks < 0) return std::to_string(f.minBlocks) + " or more";
    return std::to_string(f.minBlocks) + " to " + std::to_string(f.maxBlocks);
}

class Encoder {
  public:
    Encoder(const PidDef& def, const std::vector<std::string>& values) : def_(def), values_(values) {}

    bool fields(const std::vector<PidField>& fields, const std::string& prefix) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const PidField& f = fields[i];
            if (f.kind != PidFieldKind::Group) {
                if (!leaf(f, prefix + f.name)) return false;
                continue;
            }
            std::size_t blocks = f.minBlocks;
            if (f.maxBlocks != int(f.minBlocks)) {
                // Variable length: the values left after the fields that follow.
                std::size_t after = 0;
                for (std::size_t j = i + 1; j < fields.size(); ++j) {
                    const auto n = LeafCount(fields[j]);
                    if (!n)
                        return fail(prefix + f.name + ": two parts of variable length cannot be told apart");
                    after += *n;
                }
                std::size_t per = 0;
                for (const PidField& c : f.fields) {
                    const auto n = LeafCount(c);
                    if (!n)
                        return fail(prefix + f.name +
                                    ": a group inside a group of variable length is not supported");
                    per += *n;
                }
                const std::size_t left = values_.size() - std::min(values_.size(), next_);
                if (per == 0 || left < after || (left - after) % per != 0)
                    return fail(prefix + f.name + ": " + std::to_string(left < after ? 0 : left - after) +
                                " values do not make whole blocks of " + std::to_string(per));
                blocks = (left - after) / per;
                if (blocks < f.minBlocks || (f.maxBlocks >= 0 && blocks > std::size_t(f.maxBlocks)))
                    return fail(prefix + f.name + ": " + std::to_string(blocks) +
                                " blocks, the parameter takes " + BlocksText(f));
            }
            for (std::size_t b = 0; b < blocks; ++b)
                if (!this->fields(f.fields, prefix + f.name + "[" + std::to_string(b) + "].")) return false;
        }
        return true;
    }

    bool finish() {
        if (next_ < values_.size())
            return fail("too many values: " + std::to_string(values_.size()) + " given, " +
                        std::to_string(next_) + " used");
        return true;
    }

    std::vector<std::uint8_t> data;
    std::string error;

  private:
    bool fail(std::string e) {
        if (error.empty()) error = std::move(e);
        return false;
    }

    bool leaf(const PidField& f, const std::string& path) {
        if (next_ >= values_.size()) return fail("too few values: no value for " + path);
        const std::string& text = values_[next_++];
        // What an error may quote of the value: a PIN is never repeated, not even mistyped.
        const bool secret = IsSecretField(def_.pid, def_.manufacturer, path);
        const std::string shown(ShownValue(text, secret));
        switch (f.kind) {
        case PidFieldKind::Bool: {
            static const char* const kTrue[] = {"true", "on", "yes", "1"};
            static const char* const kFalse[] = {"false", "off", "no", "0"};
            for (const char* t : kTrue)
                if (SameText(text, t)) {
                    data.push_back(1);
                    return true;
                }
            for (const char* t : kFalse)
                if (SameText(text, t)) {
                    data.push_back(0);
                    return true;
                }
            return fail(path + ": \"" + shown + "\" is not true or false");
        }
        case PidFieldKind::String:
            if (text.size() > f.maxSize)
                return fail(path + ": a text of " +
                            (secret ? std::string("more") : std::to_string(text.size())) +
                            " characters, the parameter takes " +
                            (f.minSize == f.maxSize ? "" : std::to_string(f.minSize) + " to ") +
                            std::to_string(f.maxSize));
            data.insert(data.end(), text.begin(), text.end());
            // A shorter text than the field's least size is padded with NULs.
            data.insert(data.end(), std::max(f.minSize, unsigned(text.size())) - text.size(), 0);
            return true;
        case PidFieldKind::Uid: {
            std::string hex;
            for (char c : text)
                if (c != ':') hex += c;
            std::vector<std::uint8_t> bytes;
            for (std::size_t i = 0; hex.size() == 12 && i < 12; i += 2) {
                std::uint8_t b = 0;
                if (!HexByte(std::string_view(hex).substr(i, 2), b)) break;
                bytes.push_back(b);
            }
            if (bytes.size() != 6) return fail(path + ": \"" + shown + "\" is not a UID (7FF0:0000000C)");
            data.insert(data.end(), bytes.begin(), bytes.end());
            return true;
        }
        case PidFieldKind::Ipv4: {
            std::vector<std::uint8_t> bytes;
            std::size_t start = 0;
            while (bytes.size() < 5) {
                const std::size_t dot = text.find('.', start);
                const std::string_view part = std::string_view(text).substr(start, dot - start);
                unsigned v = 256;
                const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
                if (part.empty() || ec != std::errc() || end != part.data() + part.size() || v > 255)
                    return fail(path + ": \"" + shown + "\" is not an IPv4 address");
                bytes.push_back(std::uint8_t(v));
                if (dot == std::string::npos) break;
                start = dot + 1;
            }
            if (bytes.size() != 4) return fail(path + ": \"" + shown + "\" is not an IPv4 address");
            data.insert(data.end(), bytes.begin(), bytes.end());
            return true;
        }
        case PidFieldKind::Mac: {
            std::vector<std::uint8_t> bytes;
            for (std::size_t i = 0; text.size() == 17 && i < 17; i += 3) {
                std::uint8_t b = 0;
                if ((i + 2 < 17 && text[i + 2] != ':') || !HexByte(std::string_view(text).substr(i, 2), b))
                    break;
                bytes.push_back(b);
            }
            if (bytes.size() != 6)
                return fail(path + ": \"" + shown + "\" is not a MAC address (00:11:22:33:44:55)");
            data.insert(data.end(), bytes.begin(), bytes.end());
            return true;
        }
        default:
            break;
        }
        std::optional<std::int64_t> v;
        for (const auto& [label, value] : f.labels)
            if (SameText(label, text)) v = value;
        if (!v) v = ParseWhole(text);
        if (!v) return fail(path + ": \"" + shown + "\" is not a whole number");
        if (!InRanges(f, *v)) {
            const auto [lo, hi] = KindLimits(f.kind);
            const std::string allowed =
                f.ranges.empty() ? std::to_string(lo) + ".." + std::to_string(hi) : RangesText(f);
            return fail(path + ": " + shown + " is not in " + allowed);
        }
        const std::size_t at = data.size();
        PutBig(data, std::uint64_t(*v), f.width());
        if (f.littleEndian) std::reverse(data.begin() + std::ptrdiff_t(at), data.end());
        return true;
    }

    const PidDef& def_;
    const std::vector<std::string>& values_;
    std::size_t next_ = 0;
};

std::string HexOf(const std::uint8_t* p, std::size_t n) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += kDigits[p[i] >> 4];
        s += kDigits[p[i] & 15];
    }
    return s;
}

class Decoder {
  public:
    Decoder(const PidDef& def, std::span<const std::uint8_t> data) : def_(def), data_(data) {}

    bool fields(const std::vector<PidField>& fields, const std::string& prefix) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const PidField& f = fields[i];
            // Bytes the fields after this one need at least (their fixed sizes, or their minimum).
            std::size_t after = 0;
            for (std::size_t j = i + 1; j < fields.size(); ++j)
                after += FixedBytes(fields[j]).value_or(MinBytes(fields[j]));
            const std::size_t left = data_.size() - pos_;
            const std::size_t room = left > after ? left - after : 0;
            if (f.kind == PidFieldKind::Group) {
                std::size_t blocks = f.minBlocks;
                if (f.maxBlocks != int(f.minBlocks)) {
                    std::size_t per = 0;
                    for (const PidField& c : f.fields)
                        per += FixedBytes(c).value_or(0);
                    if (per == 0)
                        return fail(prefix + f.name + ": blocks of variable size are not supported");
                    if (room % per != 0)
                        return fail(prefix + f.name + ": " + std::to_string(room) +
                                    " bytes are no whole number of " + std::to_string(per) + "-byte blocks");
                    blocks = room / per;
                    if (blocks < f.minBlocks || (f.maxBlocks >= 0 && blocks > std::size_t(f.maxBlocks)))
                        return fail(prefix + f.name + ": " + std::to_string(blocks) +
                                    " blocks, the parameter has " + BlocksText(f));
                }
                for (std::size_t b = 0; b < blocks; ++b)
                    if (!this->fields(f.fields, prefix + f.name + "[" + std::to_string(b) + "]."))
                        return false;
                continue;
            }
            if (!leaf(f, prefix + f.name, room)) return false;
        }
        return true;
    }

    bool finish() {
        if (pos_ < data_.size())
            return fail(std::to_string(data_.size() - pos_) + " bytes more than the layout holds");
        return true;
    }

    std::vector<PidValue> values;
    std::string error;

  private:
    static std::size_t MinBytes(const PidField& f) {
        if (f.kind == PidFieldKind::String) return f.minSize;
        if (f.kind != PidFieldKind::Group) return f.width();
        std::size_t per = 0;
        for (const PidField& c : f.fields)
            per += FixedBytes(c).value_or(MinBytes(c));
        return per * f.minBlocks;
    }

    bool fail(std::string e) {
        if (error.empty()) error = std::move(e);
        return false;
    }

    bool leaf(const PidField& f, const std::string& path, std::size_t room) {
        const std::uint8_t* p = data_.data() + pos_;
        const std::size_t left = data_.size() - pos_;
        if (f.kind == PidFieldKind::String) {
            const std::size_t n = std::min<std::size_t>(room, f.maxSize);
            if (n < f.minSize)
                return fail(path + ": " + std::to_string(left) + " bytes left, the text needs " +
                            std::to_string(f.minSize));
            std::string text(reinterpret_cast<const char*>(p), n);
            text.resize(std::min(text.size(), text.find('\0')));
            add(path, text);
            pos_ += n;
            return true;
        }
        const std::size_t w = f.width();
        if (left < w)
            return fail(path + ": " + std::to_string(left) + " bytes left, the value needs " +
                        std::to_string(w));
        pos_ += w;
        switch (f.kind) {
        case PidFieldKind::Uid:
            add(path, HexOf(p, 2) + ":" + HexOf(p + 2, 4));
            return true;
        case PidFieldKind::Ipv4:
            add(path, std::to_string(p[0]) + "." + std::to_string(p[1]) + "." + std::to_string(p[2]) + "." +
                          std::to_string(p[3]));
            return true;
        case PidFieldKind::Mac: {
            std::string text;
            for (std::size_t i = 0; i < 6; ++i)
                text += (i ? ":" : "") + HexOf(p + i, 1);
            add(path, text);
            return true;
        }
        case PidFieldKind::Bool:
            add(path, p[0] ? "true" : "false");
            return true;
        default:
            break;
        }
        std::uint64_t raw = 0;
        for (std::size_t i = 0; i < w; ++i)
            raw = (raw << 8) | p[f.littleEndian ? w - 1 - i : i];
        std::int64_t v = std::int64_t(raw);
        if (f.kind == PidFieldKind::Int8 || f.kind == PidFieldKind::Int16 || f.kind == PidFieldKind::Int32) {
            const std::uint64_t sign = std::uint64_t(1) << (8 * w - 1);
            if (raw & sign) v = std::int64_t(raw) - std::int64_t(sign << 1);
        }
        std::string label;
        for (const auto& [name, value] : f.labels)
            if (value == v) label = name;
        add(path, std::to_string(v), label);
        return true;
    }

    // The value of `path` as decoded, marked secret where it is a PIN.
    void add(const std::string& path, std::string text, std::string label = {}) {
        values.push_back(
            {path, std::move(text), std::move(label), IsSecretField(def_.pid, def_.manufacturer, path)});
    }

    const PidDef& def_;
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
};

void LayoutLines(const std::vector<PidField>& fields, const std::string& indent, std::string& out) {
    for (const PidField& f : fields) {
        out += indent + f.name + ": ";
        if (f.kind == PidFieldKind::Group) {
            out += "group of " + BlocksText(f) + "\n";
            LayoutLines(f.fields, indent + "  ", out);
            continue;
        }
        out += KindName(f.kind);
        if (f.kind == PidFieldKind::String)
            out += f.minSize == f.maxSize
                       ? " of " + std::to_string(f.maxSize)
                       : " of " + std::to_string(f.minSize) + " to " + std::to_string(f.maxSize);
        if (!f.ranges.empty()) out += " " + RangesText(f);
        if (!f.labels.empty()) {
            out += " (";
            for (std::size_t i = 0; i < f.labels.size(); ++i)
                out += (i ? ", " : "") + std::to_string(f.labels[i].second) + " " + f.labels[i].first;
            out += ")";
        }
        out += "\n";
    }
}

const std::optional<PidLayout>& RequestOf(const PidDef& def, PidCommand command) {
    return command == PidCommand::Get ? def.getRequest : def.setRequest;
}

const char* CommandName(PidCommand command) {
    return command == PidCommand::Get ? "GET" : "SET";
}

} // namespace

std::size_t PidField::width() const {
    switch (kind) {
    case PidFieldKind::Bool:
    case PidFieldKind::UInt8:
    case PidFieldKind::Int8:
        return 1;
    case PidFieldKind::UInt16:
    case PidFieldKind::Int16:
        return 2;
    case PidFieldKind::UInt32:
    case PidFieldKind::Int32:
    case PidFieldKind::Ipv4:
        return 4;
    case PidFieldKind::Uid:
    case PidFieldKind::Mac:
        return 6;
    default:
        return 0;
    }
}

PidDefinitions::PidDefinitions(std::vector<PidDef> standard, std::vector<PidDef> manufacturer)
    : standard_(std::move(standard)), manufacturer_(std::move(manufacturer)) {
    std::sort(standard_.begin(), standard_.end(),
              [](const PidDef& a, const PidDef& b) { return a.pid < b.pid; });
    std::sort(manufacturer_.begin(), manufacturer_.end(), [](const PidDef& a, const PidDef& b) {
        return std::pair(a.manufacturer, a.pid) < std::pair(b.manufacturer, b.pid);
    });
}

std::optional<std::uint16_t> ParsePidNumber(std::string_view text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    else if (text.size() != 4)
        return std::nullopt;
    if (text.empty() || text.size() > 4) return std::nullopt;
    unsigned v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 16);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return std::uint16_t(v);
}

const PidDef* PidDefinitions::find(std::uint16_t pid, std::uint16_t manufacturer) const {
    if (pid < 0x8000) {
        const auto it = std::lower_bound(standard_.begin(), standard_.end(), pid,
                                         [](const PidDef& d, std::uint16_t p) { return d.pid < p; });
        return it != standard_.end() && it->pid == pid ? &*it : nullptr;
    }
    const auto key = std::pair(manufacturer, pid);
    const auto it =
        std::lower_bound(manufacturer_.begin(), manufacturer_.end(), key,
                         [](const PidDef& d, const auto& k) { return std::pair(d.manufacturer, d.pid) < k; });
    return manufacturer != 0 && it != manufacturer_.end() && it->manufacturer == manufacturer &&
                   it->pid == pid
               ? &*it
               : nullptr;
}

const PidDef* PidDefinitions::find(std::string_view nameOrNumber, std::uint16_t manufacturer) const {
    if (const auto number = ParsePidNumber(nameOrNumber)) return find(*number, manufacturer);
    const std::string name = UpperOf(nameOrNumber);
    for (const PidDef& d : standard_)
        if (d.name == name) return &d;
    for (const PidDef& d : manufacturer_)
        if (manufacturer != 0 && d.manufacturer == manufacturer && d.name == name) return &d;
    return nullptr;
}

std::vector<const PidDef*> PidDefinitions::manufacturerPids(std::uint16_t manufacturer) const {
    std::vector<const PidDef*> out;
    for (const PidDef& d : manufacturer_)
        if (d.manufacturer == manufacturer) out.push_back(&d);
    return out;
}

EncodeResult EncodeRequest(const PidDef& def, PidCommand command, const std::vector<std::string>& values) {
    EncodeResult r;
    const std::optional<PidLayout>& layout = RequestOf(def, command);
    if (!layout) {
        r.error = def.name + " has no " + CommandName(command);
        return r;
    }
    Encoder e(def, values);
    r.ok = e.fields(layout->fields, "") && e.finish();
    if (r.ok)
        r.data = std::move(e.data);
    else
        r.error = def.name + " " + CommandName(command) + ": " + e.error;
    return r;
}

DecodeResult DecodeReply(const PidDef& def, PidCommand command, std::span<const std::uint8_t> data) {
    DecodeResult r;
    const std::optional<PidLayout>& layout = command == PidCommand::Get ? def.getResponse : def.setResponse;
    if (!layout) {
        r.error = def.name + " has no " + CommandName(command) + " reply";
        return r;
    }
    Decoder d(def, data);
    r.ok = d.fields(layout->fields, "") && d.finish();
    r.values = std::move(d.values);
    if (!r.ok)
        r.error =
            "reply of " + std::to_string(data.size()) + " bytes does not fit " + def.name + ": " + d.error;
    return r;
}

std::string LayoutText(const PidLayout& layout) {
    std::string out;
    LayoutLines(layout.fields, "", out);
    return out;
}

} // namespace lumivex
