/*
 * Implements frame-stepped input, random ranges, calendar arithmetic, a settable clock and opening
 * addresses. Key and pointer changes collect in pending state, and begin_frame turns them into
 * what the queries answer until its next call. Dates become seconds since 1970 to be added or
 * subtracted, then turn back into fields. The clock moves by the same arithmetic once it holds a
 * fixed date.
 */
#include "engine/core/services.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/log.h"

extern char** environ;

namespace engine {

// ---- input ------------------------------------------------------------------

void Input::press(std::string_view key) {
    next_.emplace(key);
    pressed_since_frame_.emplace(key);
}
void Input::release(std::string_view key) {
    auto it = next_.find(key);
    if (it != next_.end()) next_.erase(it);
    released_since_frame_.emplace(key);
}

bool Input::key_held(std::string_view key) const { return held_.find(key) != held_.end(); }
bool Input::key_went_down(std::string_view key) const { return down_.find(key) != down_.end(); }

// The order matters: down_ is worked out against last frame's held_, before next_ replaces it. A
// key not held before that is pressed and released between two frames is therefore in down_ for
// one frame but not in held_.
void Input::begin_frame() {
    down_.clear();
    // A key pressed since the last frame went down now, even if already
    // released; one held last frame counts only if it was let go in between.
    for (const auto& k : pressed_since_frame_)
        if (held_.find(k) == held_.end() || released_since_frame_.count(k)) down_.insert(k);
    // The held set changes only with a press or release: an idle frame copies nothing.
    if (!pressed_since_frame_.empty() || !released_since_frame_.empty()) held_ = next_;
    pressed_since_frame_.clear();
    released_since_frame_.clear();
    pointer_ = pointer_next_;
}

// ---- random -----------------------------------------------------------------

int Random::range(int min, int max_exclusive) {
    // No number is drawn here, so an empty range leaves the random sequence where it was.
    if (max_exclusive <= min) return min;
    // Both ends of this distribution are inclusive, hence the minus one: range(0, 3) gives 0, 1 or
    // 2.
    std::uniform_int_distribution<long long> d(min, static_cast<long long>(max_exclusive) - 1);
    return static_cast<int>(d(engine_));
}

float Random::range(float min, float max) {
    if (max <= min) return min;
    std::uniform_real_distribution<float> d(min, max);
    return d(engine_);
}

// ---- date and time ----------------------------------------------------------

namespace {
// Days since 1970-01-01 for a civil date (proleptic Gregorian).
constexpr std::int64_t days_from_civil(std::int64_t y, int m, int d) {
    // The year is counted from March, so January and February belong to the year before and a leap
    // day comes last.
    y -= m <= 2;
    // Division truncates towards zero; the shift rounds negative years down, so year -1 falls in
    // era -1 with yoe 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March: that day gives 0, and 1 January gives (1530 + 2) / 5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years hold 146097 days, and 719468 days separate 0000-03-01 from 1970-01-01, which thus
    // gives 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civil_from_days(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Leap days are taken out before dividing by 365. The last term matters on an era's final day:
    // 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

constexpr std::int64_t to_epoch(const DateTime& t) {
    return days_from_civil(t.year, t.month, t.day) * 86400 + std::int64_t{t.hour} * 3600 + std::int64_t{t.minute} * 60 +
           t.second;
}

// The seconds the clock can show: years 0000 to 9999, the four digits of its text form.
constexpr std::int64_t first_second = to_epoch({0, 1, 1, 0, 0, 0});
constexpr std::int64_t last_second = to_epoch({9999, 12, 31, 23, 59, 59});

DateTime from_epoch(std::int64_t s) {
    // Rounds down, so rem stays within 0 to 86399 before 1970 too: second -1 is day -1 with rem
    // 86399, or 1969-12-31 23:59:59.
    std::int64_t days = s >= 0 ? s / 86400 : (s - 86399) / 86400;
    std::int64_t rem = s - days * 86400;
    DateTime t;
    civil_from_days(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rem / 3600);
    t.minute = static_cast<int>(rem % 3600 / 60);
    t.second = static_cast<int>(rem % 60);
    return t;
}

int days_in_month(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}
}  // namespace

std::string DateTime::to_string() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

std::optional<DateTime> DateTime::parse(std::string_view text) {
    // Exactly "YYYY-MM-DD HH:MM:SS".
    if (text.size() != 19) return std::nullopt;
    auto digits = [&](std::size_t at, std::size_t n, int& out) {
        out = 0;
        for (std::size_t i = at; i < at + n; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    DateTime t;
    if (!digits(0, 4, t.year) || text[4] != '-' || !digits(5, 2, t.month) || text[7] != '-' ||
        !digits(8, 2, t.day) || text[10] != ' ' || !digits(11, 2, t.hour) || text[13] != ':' ||
        !digits(14, 2, t.minute) || text[16] != ':' || !digits(17, 2, t.second))
        return std::nullopt;
    // The month test must come first, since days_in_month indexes its table with it.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > days_in_month(t.year, t.month) || t.hour > 23 ||
        t.minute > 59 || t.second > 59)
        return std::nullopt;
    return t;
}

DateTime DateTime::plus_seconds(std::int64_t seconds) const {
    // Compared before adding: any int64 offset saturates instead of overflowing.
    const std::int64_t from = std::clamp(to_epoch(*this), first_second, last_second);
    if (seconds > last_second - from) return from_epoch(last_second);
    if (seconds < first_second - from) return from_epoch(first_second);
    return from_epoch(from + seconds);
}
// Every day counts as 86400 seconds; time zones and daylight saving changes play no part.
std::int64_t DateTime::seconds_since(const DateTime& earlier) const { return to_epoch(*this) - to_epoch(earlier); }

DateTime Clock::now() const {
    if (fixed_) return *fixed_;
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

void Clock::advance(std::int64_t seconds) {
    // Advancing a real clock first freezes it at the present; it then stands still until moved,
    // set or released.
    if (!fixed_) fixed_ = now();
    const DateTime before = *fixed_;
    *fixed_ = fixed_->plus_seconds(seconds);
    if (fixed_->seconds_since(before) != seconds)
        log().warning("clock: moving " + std::to_string(seconds) + " s from " + before.to_string() +
                      " leaves the years 0000-9999; the clock stops at " + fixed_->to_string());
}

// ---- platform ---------------------------------------------------------------

void Platform::open_url(const std::string& address) {
    // Recorded first, so the address is listed even with no handler or one that throws.
    opened_.push_back(address);
    if (handler_) handler_(address);
}

bool open_address_with_desktop(const std::string& address) {
    // An argument vector, never a shell: the address cannot become a command.
    const char* argv[] = {"xdg-open", address.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return false;
    int status = 0;
    // Blocks until the opener ends, which also reaps the child and gives the status tested below.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace engine
