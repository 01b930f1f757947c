#pragma once
// Stand-in for the ad-mediation SDK: the four calls the game makes, recorded
// so tests and the automation runner can see what was asked and shown.
// The app key is an account secret: only whether one was given and a hash of
// it are kept, never the text.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class MediationSdk {
public:
    // Ad types as the SDK numbers them; initialize takes a mask of them.
    static constexpr int interstitial = 3;
    static constexpr int banner = 4;
    static constexpr int rewarded_video = 128;
    static constexpr int all_types = interstitial | banner | rewarded_video;  // 135

    struct InitializeCall {
        bool key_given = false;
        std::uint64_t key_hash = 0;  // FNV-1a of the key; 0 when none was given
        int ad_type_mask = 0;
        bool consent_given = false;
        std::uint64_t order = 0;  // position among all calls made to the SDK
    };
    struct ShowCall {
        int ad_type = 0;
        bool shown = false;  // false: nothing was loaded for that type
        std::uint64_t order = 0;
    };

    void set_testing(bool testing);
    void initialize(const std::string& app_key, int ad_type_mask, bool consent_given);
    // An ad is loaded once its type was initialized; interstitials always fill,
    // rewarded videos only while the device's fill says ready.
    bool is_loaded(int ad_type) const;
    bool show(int ad_type);

    // What the game asked for.
    std::optional<bool> testing() const { return testing_; }
    std::optional<std::uint64_t> testing_set_at() const { return testing_order_; }
    const std::vector<InitializeCall>& initialize_calls() const { return initialize_calls_; }
    const std::vector<ShowCall>& shows() const { return shows_; }

    // The device's ad fill for rewarded videos (default: ready).
    void set_rewarded_ready(bool ready) { rewarded_ready_ = ready; }
    bool rewarded_ready() const { return rewarded_ready_; }

    // A new app start: forgets every call, keeps the device's ad fill.
    void reset();

private:
    int initialized_mask() const;

    std::optional<bool> testing_;
    std::optional<std::uint64_t> testing_order_;
    std::vector<InitializeCall> initialize_calls_;
    std::vector<ShowCall> shows_;
    std::uint64_t calls_ = 0;
    bool rewarded_ready_ = true;
};

// The process-wide SDK, as the real one is.
MediationSdk& mediation_sdk();

// Name of an ad type for messages: "interstitial", "banner", "rewarded", or the number.
std::string ad_type_name(int ad_type);

}  // namespace platform
