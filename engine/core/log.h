#pragma once
// Diagnostic log: plain lines at information or warning level. Tests and the
// automation runner read the lines back; a front end may echo them.
//
// A long run must not fill memory with it: the log keeps the newest lines
// (10,000, and at most 4 MiB of text) and lets older ones go. Lines are
// numbered from 0 in writing order, so a reader that remembers a number can
// tell whether what it has not yet seen is still all there.
#include <cstddef>
#include <deque>
#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { info, warning };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    void info(std::string_view text) { write(LogLevel::info, text); }
    void warning(std::string_view text) { write(LogLevel::warning, text); }
    void write(LogLevel level, std::string_view text);

    // Copies, because the store may log from its retry path while a reader looks.
    std::vector<LogLine> lines() const;  // the kept lines, oldest first
    // The kept lines numbered `from` on; *first is the number of the first of
    // them, more than `from` when lines in between were let go.
    std::vector<LogLine> lines_since(std::size_t from, std::size_t* first) const;
    std::size_t size() const;  // lines written since the last clear, kept or not
    bool contains(std::string_view text) const;
    void clear();

    std::size_t capacity() const { return max_lines_; }
    void set_capacity(std::size_t lines, std::size_t bytes);

    // Where lines are echoed as they are written (nullptr: nowhere).
    void set_echo(std::ostream* out);

private:
    void trim();
    mutable std::mutex mutex_;
    std::deque<LogLine> lines_;
    std::size_t dropped_ = 0;  // lines let go since the last clear
    std::size_t bytes_ = 0;
    std::size_t max_lines_ = 10000;
    std::size_t max_bytes_ = 4u << 20;
    std::ostream* echo_ = nullptr;
};

// The process-wide diagnostic log.
Log& log();

inline void log_info(std::string_view text) { log().info(text); }
inline void log_warning(std::string_view text) { log().warning(text); }

}  // namespace engine
