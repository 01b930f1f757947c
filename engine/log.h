#pragma once
// Diagnostic log: plain lines at information or warning level. Tests and the
// automation runner read the lines back; a front end may echo them.
#include <cstddef>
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

    // A copy, because the store may log from its retry path while a reader looks.
    std::vector<LogLine> lines() const;
    std::size_t size() const;
    bool contains(std::string_view text) const;
    void clear();

    // Where lines are echoed as they are written (nullptr: nowhere).
    void set_echo(std::ostream* out);

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
    std::ostream* echo_ = nullptr;
};

// The process-wide diagnostic log.
Log& log();

inline void log_info(std::string_view text) { log().info(text); }
inline void log_warning(std::string_view text) { log().warning(text); }

}  // namespace engine
