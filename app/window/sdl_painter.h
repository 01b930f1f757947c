#pragma once
// The engine's Painter over an SDL renderer: pictures from assets/pictures
// (SDL_image), text in DejaVu Sans (SDL_ttf). The 1280x720 reference canvas is
// scaled to fit the output and centred, with black bars on the long side.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/view/render.h"

namespace app {

// The font the game's text uses: the data folder's assets/fonts/DejaVuSans.ttf,
// else the system's DejaVu Sans.
std::filesystem::path font_path(const std::filesystem::path& data_dir);

// Reference canvas -> output pixels.
struct CanvasFit {
    float scale = 1, offset_x = 0, offset_y = 0;
    static CanvasFit of(int output_width, int output_height);
    SDL_FRect to_output(const engine::Rect& r) const;
    // Output pixels -> reference canvas.
    void to_canvas(float x, float y, float* cx, float* cy) const;
};

class SdlPainter : public engine::Painter {
public:
    // `surface`: the software renderer's target, when drawing into memory;
    // translucent fills then blend straight into it, several times faster.
    SdlPainter(SDL_Renderer* renderer, std::filesystem::path data_dir, SDL_Surface* surface = nullptr);
    ~SdlPainter() override;
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;

    // Clears the output, letterbox and canvas, for an output of this size.
    void begin_frame(int output_width, int output_height);
    // Drops cached text not drawn this frame.
    void end_frame();
    const CanvasFit& fit() const { return fit_; }

    void fill(const engine::Rect& area, const engine::Color& color) override;
    void outline(const engine::Rect& area, const engine::Color& color) override;
    void picture(const engine::Sprite& sprite, const engine::Rect& area, const engine::Rect& source,
                 const engine::Color& tint, float degrees) override;
    void polygon(std::span<const engine::Vec2> corners, const engine::Color& color) override;
    void text(const std::string& text, const engine::Rect& area, const engine::TextStyle& style) override;
    float text_width(const std::string& text, int size) override;

private:
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::uint64_t used = 0;
    };
    using TextKey = std::tuple<std::string, int, int, int>;  // text, pixel size, wrap width, alignment column
    SDL_Texture* picture_texture(const std::string& name);
    TTF_Font* font(int pixel_size);
    const TextTexture* text_texture(const std::string& text, int pixel_size, int wrap, int column);
    void set_color(const engine::Color& c);
    void blend_into_surface(const SDL_FRect& area, const engine::Color& color);

    SDL_Renderer* renderer_;
    SDL_Surface* surface_;
    std::filesystem::path data_dir_;
    std::filesystem::path font_path_;
    CanvasFit fit_;
    std::uint64_t frame_ = 0;
    bool ttf_ready_ = false;
    bool font_missing_logged_ = false;
    std::map<std::string, SDL_Texture*> pictures_;  // null: missing, logged once
    std::map<int, TTF_Font*> fonts_;
    std::map<TextKey, TextTexture> texts_;
    std::vector<SDL_Vertex> vertices_;  // kept between polygons, so drawing one allocates nothing
    std::vector<int> indices_;
};

}  // namespace app
