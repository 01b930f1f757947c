/*
 * Keeps a bounded queue of log lines behind one mutex. A write appends, lets trim drop lines from
 * the front, then echoes; readers get copies made under the same lock. A line's number is dropped_
 * plus its place in the queue, so numbers survive trimming until clear restarts them at 0.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <ostream>

namespace engine {

void Log::write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(text)});
    bytes_ += text.size();
    trim();
    if (echo_) *echo_ << (level == LogLevel::warning ? "[warning] " : "[info] ") << text << '\n';
}

void Log::trim() {
    // The newest line stays even if it alone exceeds max_bytes_. Callers already hold mutex_,
    // which must not be locked twice.
    while (lines_.size() > 1 && (lines_.size() > max_lines_ || bytes_ > max_bytes_)) {
        bytes_ -= lines_.front().text.size();
        lines_.pop_front();
        ++dropped_;
    }
}

std::vector<LogLine> Log::lines() const {
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

std::vector<LogLine> Log::lines_since(std::size_t from, std::size_t* first) const {
    std::lock_guard lock(mutex_);
    // With 100 lines dropped, a from of 120 starts at queue position 20, while 30 is raised to
    // 100.
    std::size_t start = std::max(from, dropped_);
    *first = start;
    if (start >= dropped_ + lines_.size()) return {};
    return {lines_.begin() + static_cast<std::ptrdiff_t>(start - dropped_), lines_.end()};
}

std::size_t Log::size() const {
    std::lock_guard lock(mutex_);
    return dropped_ + lines_.size();
}

bool Log::contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; });
}

void Log::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
    dropped_ = 0;
    bytes_ = 0;
}

void Log::set_capacity(std::size_t lines, std::size_t bytes) {
    std::lock_guard lock(mutex_);
    max_lines_ = std::max<std::size_t>(1, lines);
    max_bytes_ = bytes;
    trim();
}

void Log::set_echo(std::ostream* out) {
    std::lock_guard lock(mutex_);
    echo_ = out;
}

Log& log() {
    static Log instance;
    return instance;
}

}  // namespace engine
