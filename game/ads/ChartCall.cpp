#include "game/ads/ChartCall.h"

#include "game/persistence/PrefsStore.h"

void ChartCall::Call() {
    // The flag has no effect on which ads are requested.
    (void)PrefsStore::GetInt("removeAds", 0);
}

void ChartCall::CallRequest() {}

void ChartCall::describe(engine::TypeBuilder<ChartCall>& t) {
    t.op("Call", &ChartCall::Call).op("CallRequest", &ChartCall::CallRequest);
}

namespace {
const engine::Registration<ChartCall> registration("ChartCall", &ChartCall::describe);
}  // namespace
