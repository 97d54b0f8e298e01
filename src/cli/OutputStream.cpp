// Standard output, written and checked.
#include "cli/OutputStream.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lumivex::cli {

bool DescriptorBuffer::writeAll(const char* text, std::size_t count) {
    if (!problem_.empty()) return false;
    while (count > 0) {
        const ssize_t written = ::write(fd_, text, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            problem_ = written < 0 ? std::strerror(errno) : "nothing could be written";
            return false;
        }
        text += written;
        count -= std::size_t(written);
    }
    return true;
}

bool DescriptorBuffer::drain() {
    const std::size_t count = std::size_t(pptr() - pbase());
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return writeAll(buffer_.data(), count);
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
    if (!drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int DescriptorBuffer::sync() {
    return drain() ? 0 : -1;
}

std::streamsize DescriptorBuffer::xsputn(const char* text, std::streamsize count) {
    const std::size_t room = std::size_t(epptr() - pptr());
    if (std::size_t(count) <= room) {
        std::memcpy(pptr(), text, std::size_t(count));
        pbump(int(count));
        return count;
    }
    // A long text goes out at once, behind what is buffered.
    if (!drain() || !writeAll(text, std::size_t(count))) return 0;
    return count;
}

} // namespace lumivex::cli
