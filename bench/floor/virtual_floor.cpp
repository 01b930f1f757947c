/*
 * Supplies the frame loop's floor with a component-sized object whose update is a single float
 * addition.
 */
#include "virtual_floor.h"

namespace bench_floor {
namespace {
struct Spinner : Updater {
    float angle = 0;
    // With 8-byte pointers: 64 - 8 - 4 = 52.
    char rest_of_a_component[spinner_bytes - sizeof(void*) - sizeof(float)];
    void update() override { angle += 1.5f; }
};
static_assert(sizeof(Spinner) == spinner_bytes);
}  // namespace

std::unique_ptr<Updater> make_spinner() { return std::make_unique<Spinner>(); }

}  // namespace bench_floor
