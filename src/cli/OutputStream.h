// Standard output as the command line writes it: straight to the file descriptor, each failed
// write remembered with its reason, so that a full disk or a closed pipe is an error of the run
// and not a report that silently went nowhere.
#pragma once

#include <array>
#include <streambuf>
#include <string>

namespace lumivex::cli {

class DescriptorBuffer : public std::streambuf {
  public:
    // Writes to `fd` (not owned, not closed).
    explicit DescriptorBuffer(int fd) : fd_(fd) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
    ~DescriptorBuffer() override { sync(); }
    DescriptorBuffer(const DescriptorBuffer&) = delete;
    DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

    // Why the first write failed ("No space left on device"); empty while none has.
    const std::string& problem() const { return problem_; }

  protected:
    int_type overflow(int_type c) override;
    int sync() override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;

  private:
    // Writes what is buffered; false when it could not all be written.
    bool drain();
    bool writeAll(const char* text, std::size_t count);

    int fd_;
    std::array<char, 8192> buffer_{};
    std::string problem_;
};

} // namespace lumivex::cli
