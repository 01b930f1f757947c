#pragma once
// Memory for components, by size class: components made one after another
// lie side by side in large blocks, so the frame's walk over them reads
// memory in order, as a plain array would. A freed block goes back to its
// class and is the next one handed out. Blocks are never returned to the
// system: a game's components peak at its largest scene and are reused from
// there. Under AddressSanitizer every block is its own allocation, so a use
// after free is still caught.
#include <cstddef>

namespace engine::detail {

void* component_allocate(std::size_t size);
void component_free(void* p, std::size_t size) noexcept;

}  // namespace engine::detail
