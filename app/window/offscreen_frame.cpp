/*
 * Draws a world into a surface in memory and reads it back as a PNG or a single colour. Surface,
 * renderer and painter each build on the one before and are torn down in reverse. Both ways of
 * reading take what the last render left, so render comes first.
 */
#include "app/window/offscreen_frame.h"

#include <SDL_image.h>

#include <algorithm>
#include <stdexcept>

#include "engine/view/world_view.h"

namespace app {

OffscreenFrame::OffscreenFrame(std::filesystem::path data_dir, int width, int height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    // A null renderer covers both failures. The surface is freed here because a throwing
    // constructor never reaches the destructor.
    if (!renderer_) {
        std::string why = SDL_GetError();
        if (surface_) SDL_FreeSurface(surface_);
        throw std::runtime_error("cannot make an offscreen frame: " + why);
    }
    painter_ = std::make_unique<SdlPainter>(renderer_, std::move(data_dir), surface_);
}

OffscreenFrame::~OffscreenFrame() {
    painter_.reset();  // its textures belong to the renderer
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
}

void OffscreenFrame::render(const engine::World& world) {
    painter_->begin_frame(surface_->w, surface_->h);
    engine::draw_frame(world, *painter_);
    painter_->end_frame();
    SDL_RenderPresent(renderer_);
}

bool OffscreenFrame::save_png(const std::filesystem::path& path, std::string* error) const {
    if (IMG_SavePNG(surface_, path.c_str()) == 0) return true;
    if (error) *error = IMG_GetError();
    return false;
}

Rgb OffscreenFrame::pixel(float x, float y) const {
    const CanvasFit& fit = painter_->fit();
    // Goes through the painter's fit: on a 640x360 surface the scale is 0.5, so canvas point (100,
    // 50) reads pixel (50, 25).
    const float ox = fit.offset_x + std::clamp(x, 0.f, engine::canvas_width - 1) * fit.scale;
    const float oy = fit.offset_y + std::clamp(y, 0.f, engine::canvas_height - 1) * fit.scale;
    const int px = std::clamp(int(ox), 0, surface_->w - 1), py = std::clamp(int(oy), 0, surface_->h - 1);
    // pitch counts bytes and may include padding, so rows are stepped in bytes before the cast to
    // pixels.
    const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + py * surface_->pitch;
    std::uint32_t value = reinterpret_cast<const std::uint32_t*>(row)[px];
    Rgb c;
    std::uint8_t r = 0, g = 0, b = 0;
    SDL_GetRGB(value, surface_->format, &r, &g, &b);
    c.r = r;
    c.g = g;
    c.b = b;
    return c;
}

}  // namespace app
