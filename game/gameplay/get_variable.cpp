/*
 * Registers the coin count component with the engine and exposes its field by name.
 */
#include "game/gameplay/get_variable.h"

namespace {
const engine::Registration<get_variable> registration("get_variable",
                                                      [](auto& t) { t.field("ref_Get_Coin", &get_variable::ref_Get_Coin); });
}  // namespace
