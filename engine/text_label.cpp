/*
 * Registers Text and its two fields by name during static initialization.
 */
#include "engine/text_label.h"

#include "engine/registry.h"

namespace engine {
namespace {
const Registration<Text> registration("Text", [](TypeBuilder<Text>& t) {
    t.field("text", &Text::text).field("color", &Text::color);
});
}
}  // namespace engine
