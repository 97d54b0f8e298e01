// Where the engine writes its message-log lines (one whole line per call).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumivex {

class LogSink {
  public:
    virtual ~LogSink() = default;
    // Lines are single-byte text (Windows-1252), without line end.
    virtual void addLine(std::string_view line) = 0;
};

// Keeps the lines in memory; used by byte-level tests and benchmarks.
class MemoryLog : public LogSink {
  public:
    void addLine(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

} // namespace lumivex
