/*
 * Appends lines and answers readers under one mutex, so threads can write and read at once.
 */
#include "engine/log.h"

#include <algorithm>
#include <ostream>

namespace engine {

void Log::write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(text)});
    // Echoing inside the lock keeps the stream in the same order as lines_.
    if (echo_) *echo_ << (level == LogLevel::warning ? "[warning] " : "[info] ") << text << '\n';
}

std::vector<LogLine> Log::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::size_t Log::size() const {
    std::lock_guard lock(mutex_);
    return lines_.size();
}

// Matches a whole line, not part of one: "saved" does not find "game saved".
bool Log::contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; });
}

void Log::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

void Log::set_echo(std::ostream* out) {
    std::lock_guard lock(mutex_);
    echo_ = out;
}

// Built on first call, so static initialisers elsewhere can log already.
Log& log() {
    static Log instance;
    return instance;
}

}  // namespace engine
