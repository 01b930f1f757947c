#pragma once
// A body that says more about its looks than its collider does (a fighter of
// one kind or another): a component that is also a Figure is asked, each
// frame the world is drawn, how its object looks from above (and a shot it
// fires, as a tracer flying to its mark).
#include "engine/core/math.h"

namespace engine {

enum class FigureShape { square, disc, diamond, triangle };

struct FigureLook {
    FigureShape shape = FigureShape::square;
    Color color;          // the body's, and its health bar's
    float flash = 0;      // 0..1: what still shows of the flash of a hit
    float fallen = 0;     // 0 standing .. 1 lying: it falls when it dies
    bool on_top = false;  // drawn over every other body, never hidden under them
    float shot = 0;       // 0..1: how far its last shot has flown; 0 when none is in the air
    Vec3 shot_at;         // where that shot goes
};

class Figure {
public:
    virtual ~Figure() = default;
    virtual FigureLook figure_look() const = 0;
};

}  // namespace engine
