/*
 * Logs ad calls in memory and answers from that log whether an ad can be shown. Setting the
 * testing flag, initializing and showing draw numbers from one counter, so their order can be
 * compared across kinds. A show before its type was initialized is still recorded, as not shown.
 */
#include "platform/mediation_sdk.h"

#include "engine/core/test_setting.h"

namespace platform {

namespace {
std::uint64_t fnv1a(const std::string& text) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}
}  // namespace

void MediationSdk::set_testing(bool testing) {
    testing_ = testing;
    testing_order_ = calls_++;
}

void MediationSdk::initialize(const std::string& app_key, int ad_type_mask, bool consent_given) {
    InitializeCall call;
    call.key_given = !app_key.empty();
    call.key_hash = app_key.empty() ? 0 : fnv1a(app_key);
    call.ad_type_mask = ad_type_mask;
    call.consent_given = consent_given;
    call.order = calls_++;
    initialize_calls_.push_back(call);
}

int MediationSdk::initialized_mask() const {
    int mask = 0;
    // Masks add up over calls: 3 and then 128 give 131, so both types count.
    for (const auto& call : initialize_calls_) mask |= call.ad_type_mask;
    return mask;
}

bool MediationSdk::is_loaded(int ad_type) const {
    if (ad_type != interstitial && ad_type != banner && ad_type != rewarded_video) return false;
    // An interstitial is two bits, so all of them must be there: a mask of 1 gives 1 & 3 = 1,
    // which is not 3.
    if ((initialized_mask() & ad_type) != ad_type) return false;
    return ad_type != rewarded_video || rewarded_ready_;
}

bool MediationSdk::show(int ad_type) {
    bool shown = is_loaded(ad_type);
    shows_.push_back({ad_type, shown, calls_++});
    return shown;
}

void MediationSdk::reset() {
    // Saved first, because the assignment below restores every member to its default, the call
    // counter included.
    bool ready = rewarded_ready_;
    *this = MediationSdk{};
    rewarded_ready_ = ready;
}

MediationSdk& mediation_sdk() {
    static MediationSdk sdk;
    return sdk;
}

namespace {
// Scripts: `set ad rewarded ready|none`.
const engine::TestSettingRegistration rewarded_fill("ad rewarded", [](engine::World&, std::string_view value) {
    mediation_sdk().set_rewarded_ready(value == "ready");
});
}  // namespace

std::string ad_type_name(int ad_type) {
    switch (ad_type) {
        case MediationSdk::interstitial: return "interstitial";
        case MediationSdk::banner: return "banner";
        case MediationSdk::rewarded_video: return "rewarded";
    }
    return std::to_string(ad_type);
}

}  // namespace platform
