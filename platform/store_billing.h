#pragma once
// Stand-in for the store-billing service the packs are sold through.
//
// The device decides how the next payment sheets end (approve, decline,
// cancel). An approved payment is recorded at once in the billing service's
// own durable record, as an order the app has not consumed yet; the app hears
// the answer when the sheet closes, credits the order and consumes it. An
// order the app never consumed (it was killed first) is still there at its
// next start, as with real store billing.
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class KeyValueStore;
}

namespace platform {

enum class BillingAnswer { approve, decline, cancel };

struct BillingOrder {
    int id = 0;
    std::string product;
    bool operator==(const BillingOrder&) const = default;
};

// What the app hears when a payment sheet closes; `order` is 0 unless approved.
struct BillingResult {
    BillingAnswer answer = BillingAnswer::cancel;
    BillingOrder order;
};

class StoreBilling {
public:
    // How long the payment sheet stays open, in real (unscaled) seconds.
    static constexpr double sheet_seconds = 1.0;

    void set_answer(BillingAnswer answer) { answer_ = answer; }
    BillingAnswer answer() const { return answer_; }

    // The player pays for `product` at `now` (unscaled seconds of this run).
    // `record` is where the service keeps its orders on this device.
    void purchase(engine::KeyValueStore& record, const std::string& product, double now);
    // Answers of the sheets that have closed by `now`, oldest first; taken.
    std::vector<BillingResult> closed_sheets(double now);
    bool sheet_open() const { return !open_.empty(); }

    std::vector<BillingOrder> unconsumed(const engine::KeyValueStore& record) const;
    void consume(engine::KeyValueStore& record, int order);

    // A new app start: sheets still open are gone with the old process (an
    // approved one stays recorded). The device's answer stays.
    void reset() { open_.clear(); }

private:
    struct OpenSheet {
        double closes_at;
        BillingResult result;
    };
    std::vector<OpenSheet> open_;
    BillingAnswer answer_ = BillingAnswer::approve;
};

// The process-wide service, as the real one is.
StoreBilling& store_billing();

std::string_view billing_answer_name(BillingAnswer answer);

}  // namespace platform
