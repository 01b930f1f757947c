#pragma once
// The current frame drawn by SDL's software renderer into memory: no display
// needed. Screenshots, pixel checks and the drawing benchmark use it.
#include <SDL.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "app/window/sdl_painter.h"
#include "engine/core/world.h"

namespace app {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

class OffscreenFrame {
public:
    explicit OffscreenFrame(std::filesystem::path data_dir, int width = 1280, int height = 720);
    ~OffscreenFrame();
    OffscreenFrame(const OffscreenFrame&) = delete;
    OffscreenFrame& operator=(const OffscreenFrame&) = delete;

    void render(const engine::World& world);
    // False with the reason when the file cannot be written.
    bool save_png(const std::filesystem::path& path, std::string* error) const;
    // The colour at a point of the reference canvas (clamped to the canvas).
    Rgb pixel(float x, float y) const;

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlPainter> painter_;
};

}  // namespace app
