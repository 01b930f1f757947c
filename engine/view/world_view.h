#pragma once
// The world seen from above, drawn under the UI. Roots named "Canvas" are the
// UI (see Layout); every other root is the world. Looking down the vertical
// axis, centred on the object tagged "Player" (else the origin), 32 reference
// pixels a metre, x to the right and z up the screen:
//  - a Collider is a square of its radius: the player's green, one that moves
//    by a NavAgent red, a still one (wall, crate) gray, with a notch on the
//    side it faces; a box collider is its box, without the notch;
//  - a Figure (a fighter) is drawn as it says it looks, and a shot of its
//    still in the air is a tracer from it to its mark, over every body;
//  - an Image on a world object is its bar above its parent (health bars),
//    filled and tinted as in the UI;
//  - any other object placed off the origin with components of its own and
//    no children (a coin, a prop) is a small gold marker.
//  - the ground is the colour of the Image on the shown object named "Ground"
//    (the last in the hierarchy's order), a dark green without one;
//  - an object whose Renderer is disabled is not drawn, nor anything on it.
// Nothing is drawn (not even the ground) when the world has no Collider.
#include "engine/core/object.h"
#include "engine/view/render.h"

namespace engine {

class World;

inline constexpr float world_pixels_per_metre = 32;

void draw_world(const World& world, Painter& painter);

// The whole frame: the world, then the UI over it.
void draw_frame(const World& world, Painter& painter);

}  // namespace engine
