#pragma once
// The platform services a game reaches through the World: time, input, the
// random source, the device, the clock and the host platform.
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Time {
    double delta = 0;           // this frame, scaled
    double unscaled_delta = 0;  // this frame, real
    double scaled = 0;          // scaled time since the run began
    double unscaled = 0;
    double scale = 1;
    std::uint64_t frame = 0;
};

// Held keys and pointer. Changes made between frames become visible at the
// start of the next frame, so "went down" lasts exactly one frame.
class Input {
public:
    void press(std::string_view key);
    void release(std::string_view key);
    void set_pointer(bool held) { pointer_next_ = held; }

    bool key_held(std::string_view key) const;
    bool key_went_down(std::string_view key) const;
    bool pointer_held() const { return pointer_; }

    void begin_frame();  // called by the frame loop

private:
    std::set<std::string, std::less<>> next_, held_, down_;
    std::set<std::string, std::less<>> pressed_since_frame_, released_since_frame_;
    bool pointer_next_ = false, pointer_ = false;
};

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : engine_(seed) {}
    void seed(std::uint64_t seed) { engine_.seed(seed); }
    // [min, max); min when the range is empty.
    int range(int min, int max_exclusive);
    // [min, max); min when the range is empty.
    float range(float min, float max);

private:
    std::mt19937_64 engine_;
};

enum class Orientation { portrait, portrait_upside_down, landscape_left, landscape_right, auto_rotation };
enum class Reachability { none, mobile_data, local_network };

struct Device {
    Orientation orientation = Orientation::landscape_left;
    int screen_width = 1280;
    int screen_height = 720;
    Reachability network = Reachability::local_network;
    bool in_editor = false;
};

struct DateTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    auto operator<=>(const DateTime&) const = default;

    // The one text form the game stores: "YYYY-MM-DD HH:MM:SS".
    std::string to_string() const;
    static std::optional<DateTime> parse(std::string_view text);
    // Saturates at 0000-01-01 00:00:00 and 9999-12-31 23:59:59.
    DateTime plus_seconds(std::int64_t seconds) const;
    std::int64_t seconds_since(const DateTime& earlier) const;
};

// Local date and time: the real clock, or a fixed one that tests set and move.
class Clock {
public:
    DateTime now() const;
    void set(const DateTime& fixed) { fixed_ = fixed; }
    void advance(std::int64_t seconds);  // stops at the ends of the years 0000-9999, with a warning
    void use_real_time() { fixed_.reset(); }
    bool fixed() const { return fixed_.has_value(); }

private:
    std::optional<DateTime> fixed_;
};

// Addresses and quitting go to the host. Headless runs record them; a front
// end installs a handler that opens the address (never through a shell).
class Platform {
public:
    void open_url(const std::string& address);
    void quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }
    const std::vector<std::string>& opened_urls() const { return opened_; }
    void set_url_handler(std::function<void(const std::string&)> handler) { handler_ = std::move(handler); }

private:
    std::vector<std::string> opened_;
    std::function<void(const std::string&)> handler_;
    bool quit_requested_ = false;
};

// Opens an address with the desktop's opener, as an argument vector.
bool open_address_with_desktop(const std::string& address);

}  // namespace engine
