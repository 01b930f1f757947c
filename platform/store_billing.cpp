/*
 * Plays the part of a billing service whose answers arrive later than the payments. A purchase
 * settles its answer at once and queues it in memory, and closed_sheets hands it out when the
 * sheet's time is up. Approved orders also go into the key-value record, where they stay until
 * consumed, whatever happens to the queue. Both changes to that list decode the whole text, edit
 * it and write it back.
 */
#include "platform/store_billing.h"

#include <charconv>
#include <sstream>

#include "engine/store/key_value_store.h"
#include "engine/core/log.h"
#include "engine/core/test_setting.h"

namespace platform {

namespace {

// The service's record: the last order number it gave out, and the orders
// not consumed yet, one "ID PRODUCT" a line.
constexpr std::string_view kLastOrderKey = "billing.last_order";
constexpr std::string_view kUnconsumedKey = "billing.unconsumed";

std::string encode(const std::vector<BillingOrder>& orders) {
    std::string out;
    // The product comes last, so it may contain spaces: "7 red pack" reads back as id 7 and "red
    // pack". A newline would split the entry, which is why purchase refuses one.
    for (const auto& o : orders) out += std::to_string(o.id) + ' ' + o.product + '\n';
    return out;
}

std::vector<BillingOrder> decode(const std::string& text) {
    std::vector<BillingOrder> out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const auto space = line.find(' ');
        BillingOrder order;
        const char* end = line.data() + (space == std::string::npos ? line.size() : space);
        // The number must fill everything before the first space, so "12x pack" is refused. An
        // empty or overflowing number leaves the id at 0, which the last test catches. A skipped
        // line is gone from the record once the list is next written.
        if (space == std::string::npos || std::from_chars(line.data(), end, order.id).ptr != end || order.id <= 0) {
            engine::log_warning("store billing: unreadable order record line '" + line + "' skipped");
            continue;
        }
        order.product = line.substr(space + 1);
        out.push_back(std::move(order));
    }
    return out;
}

}  // namespace

void StoreBilling::purchase(engine::KeyValueStore& record, const std::string& product, double now) {
    // The answer is copied now, so a later set_answer does not change a sheet already open.
    BillingResult result{answer_, {}};
    if (product.empty() || product.find('\n') != std::string::npos) {
        engine::log_warning("store billing: no such product '" + product + "'; the sheet is cancelled");
        result.answer = BillingAnswer::cancel;
    }
    if (result.answer == BillingAnswer::approve) {
        // The order number is spent before the order exists: a kill between
        // the two writes loses a number, never a payment.
        const int id = record.get_int(kLastOrderKey, 0) + 1;
        record.set_int(kLastOrderKey, id);
        auto orders = unconsumed(record);
        orders.push_back({id, product});
        record.set_string(kUnconsumedKey, encode(orders));
        result.order = {id, product};
    }
    engine::log_info("store billing: '" + product + "' " + std::string(billing_answer_name(result.answer)));
    // A cancelled or declined payment opens a sheet too, and the app hears of it after the same
    // delay.
    open_.push_back({now + sheet_seconds, std::move(result)});
}

std::vector<BillingResult> StoreBilling::closed_sheets(double now) {
    std::vector<BillingResult> closed;
    std::erase_if(open_, [&](OpenSheet& sheet) {
        // A sheet opened at 5 closes at 6 and is handed out when `now` is exactly 6.
        if (sheet.closes_at > now) return false;
        closed.push_back(std::move(sheet.result));
        return true;
    });
    return closed;
}

std::vector<BillingOrder> StoreBilling::unconsumed(const engine::KeyValueStore& record) const {
    return decode(record.get_string(kUnconsumedKey, ""));
}

void StoreBilling::consume(engine::KeyValueStore& record, int order) {
    auto orders = unconsumed(record);
    // An unknown or already consumed id changes nothing and writes nothing.
    if (std::erase_if(orders, [order](const BillingOrder& o) { return o.id == order; }) == 0) return;
    record.set_string(kUnconsumedKey, encode(orders));
}

StoreBilling& store_billing() {
    static StoreBilling billing;
    return billing;
}

namespace {
// Scripts: `set billing approve|decline|cancel`.
const engine::TestSettingRegistration answer_setting("billing", [](engine::World&, std::string_view value) {
    // Any word but "approve" and "decline" means cancel.
    store_billing().set_answer(value == "approve"   ? BillingAnswer::approve
                               : value == "decline" ? BillingAnswer::decline
                                                    : BillingAnswer::cancel);
});
}  // namespace

std::string_view billing_answer_name(BillingAnswer answer) {
    switch (answer) {
        case BillingAnswer::approve: return "approve";
        case BillingAnswer::decline: return "decline";
        case BillingAnswer::cancel: return "cancel";
    }
    return "?";
}

}  // namespace platform
