/*
 * Draws rectangles, pictures, polygons and text through an SDL renderer, turning canvas
 * coordinates into output pixels with a fit worked out in begin_frame. That call comes before any
 * drawing, since it also clears the target. Pictures, fonts and rendered texts are cached on first
 * use, and end_frame trims only the texts. With a 32-bit surface at hand, translucent fills go
 * past the renderer and into its pixels.
 */
#include "app/window/sdl_painter.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/picture_size.h"

namespace app {

namespace {

constexpr SDL_Color canvas_color{18, 20, 28, 255};
constexpr std::size_t max_cached_texts = 512;

// Rounds to the nearest step, so 0.5 gives 128; values outside 0 to 1 are clamped first.
std::uint8_t channel(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }

// Relies on the alignment values running row by row, three to a row: value 5 is column 2 of row 1,
// the middle right.
int column_of(engine::TextAlignment a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
// The hot loop of translucent fills (a dialog's backdrop covers the screen).
// Red and blue ride in one word, 16 bits each, so a pixel costs two multiplies;
// (x + 1 + (x >> 8)) >> 8 divides a lane by 255.
__attribute__((optimize("tree-vectorize"))) void blend_row(std::uint32_t* row, int width, std::uint32_t keep,
                                                          std::uint32_t rb_add, std::uint32_t g_add) {
    for (int x = 0; x < width; ++x) {
        const std::uint32_t p = row[x];
        // The lanes cannot spill into each other: keep and the fill's alpha add up to 255, so a
        // lane is at most 255 * 255 = 65025, which fits in 16 bits.
        std::uint32_t rb = (p & 0x00ff00ffu) * keep + rb_add;
        std::uint32_t g = (p >> 8 & 0xffu) * keep + g_add;
        // At the largest lane, 65025 + 1 + 254 = 65280, which shifts down to exactly 255. The last
        // mask drops the red bits that slid into blue's lane.
        rb = (rb + 0x00010001u + (rb >> 8 & 0x00ff00ffu)) >> 8 & 0x00ff00ffu;
        g = (g + 1 + (g >> 8)) >> 8 & 0xffu;
        row[x] = 0xff000000u | rb | g << 8;
    }
}

int row_of(engine::TextAlignment a) { return static_cast<int>(a) / 3; }     // 0 upper, 1 middle, 2 lower

}  // namespace

// Prefers the font in the data folder. With the error code, a folder that cannot be read counts as
// having none instead of throwing.
std::filesystem::path font_path(const std::filesystem::path& data_dir) {
    auto own = data_dir / "assets" / "fonts" / "DejaVuSans.ttf";
    std::error_code ec;
    if (std::filesystem::exists(own, ec)) return own;
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

CanvasFit CanvasFit::of(int output_width, int output_height) {
    CanvasFit f;
    // The smaller ratio keeps the whole canvas in view. A 1600x720 output has ratios 1.25 and 1,
    // so the scale is 1 and offset_x is (1600 - 1280) / 2 = 160.
    f.scale = std::min(output_width / engine::canvas_width, output_height / engine::canvas_height);
    // Written as a negation so that NaN is caught as well as zero; to_canvas divides by the scale.
    if (!(f.scale > 0)) f.scale = 1;
    f.offset_x = (output_width - engine::canvas_width * f.scale) / 2;
    f.offset_y = (output_height - engine::canvas_height * f.scale) / 2;
    return f;
}

SDL_FRect CanvasFit::to_output(const engine::Rect& r) const {
    return {offset_x + r.x * scale, offset_y + r.y * scale, r.w * scale, r.h * scale};
}

void CanvasFit::to_canvas(float x, float y, float* cx, float* cy) const {
    *cx = (x - offset_x) / scale;
    *cy = (y - offset_y) / scale;
}

// Members are initialised in the order they are declared, and font_path_ reads data_dir_, so
// data_dir_ must stay declared ahead of it. A failed font library is not fatal: text is just not
// drawn.
SdlPainter::SdlPainter(SDL_Renderer* renderer, std::filesystem::path data_dir, SDL_Surface* surface)
    : renderer_(renderer), surface_(surface), data_dir_(std::move(data_dir)), font_path_(font_path(data_dir_)) {
    ttf_ready_ = TTF_Init() == 0;
    if (!ttf_ready_) engine::log_warning(std::string("window: no text, the font library failed: ") + TTF_GetError());
}

// The renderer is not owned here but must still exist, as the textures belong to it. Fonts are
// closed before the library shuts down.
SdlPainter::~SdlPainter() {
    for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
    for (auto& [name, texture] : pictures_)
        if (texture) SDL_DestroyTexture(texture);
    for (auto& [size, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (ttf_ready_) TTF_Quit();
}

void SdlPainter::begin_frame(int output_width, int output_height) {
    ++frame_;
    fit_ = CanvasFit::of(output_width, output_height);
    const SDL_FRect canvas = fit_.to_output(engine::canvas_rect());
    // Half a pixel of slack keeps float rounding in the fit from counting as bars.
    const bool bars = canvas.w < float(output_width) - 0.5f || canvas.h < float(output_height) - 0.5f;
    if (bars) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        // Clearing ignores the blend mode but filling does not, so a mode left by earlier drawing
        // is reset first.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, canvas_color.r, canvas_color.g, canvas_color.b, canvas_color.a);
        SDL_RenderFillRectF(renderer_, &canvas);
    } else {
        SDL_SetRenderDrawColor(renderer_, canvas_color.r, canvas_color.g, canvas_color.b, canvas_color.a);
        SDL_RenderClear(renderer_);
    }
}

void SdlPainter::end_frame() {
    // Above 512 texts, those not drawn in this frame are dropped. Texts on screen stay, so a frame
    // that uses more than 512 keeps them all.
    if (texts_.size() <= max_cached_texts) return;
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (it->second.used == frame_) {
            ++it;
            continue;
        }
        SDL_DestroyTexture(it->second.texture);
        it = texts_.erase(it);
    }
}

void SdlPainter::set_color(const engine::Color& c) {
    const std::uint8_t a = channel(c.a);
    // Opaque fills skip blending: the software renderer then just writes pixels.
    SDL_SetRenderDrawBlendMode(renderer_, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, channel(c.r), channel(c.g), channel(c.b), a);
}

void SdlPainter::fill(const engine::Rect& area, const engine::Color& color) {
    SDL_FRect r = fit_.to_output(area);
    const std::uint8_t a = channel(color.a);
    if (a == 0) return;
    // blend_row expects alpha, red, green and blue from the top byte down, so surfaces of another
    // format go through the renderer.
    if (surface_ && a < 255 && surface_->format->format == SDL_PIXELFORMAT_ARGB8888) {
        blend_into_surface(r, color);
        return;
    }
    set_color(color);
    SDL_RenderFillRectF(renderer_, &r);
}

void SdlPainter::blend_into_surface(const SDL_FRect& area, const engine::Color& color) {
    SDL_RenderFlush(renderer_);  // what came before is in the pixels first
    // Edges are rounded, not widths: two areas that meet at 10.4 both use 10, leaving no gap and
    // no column blended twice. Clipping to the surface keeps the writes inside its pixels.
    const int x0 = std::max(0, int(std::lround(area.x))), y0 = std::max(0, int(std::lround(area.y)));
    const int x1 = std::min(surface_->w, int(std::lround(area.x + area.w)));
    const int y1 = std::min(surface_->h, int(std::lround(area.y + area.h)));
    if (x1 <= x0) return;
    const std::uint32_t a = channel(color.a), keep = 255 - a;
    // The fill's share is the same for each pixel, so it is multiplied once. With alpha 128, keep
    // is 127: a red of 200 adds 25600, and over a red of 100 the lane holds 12700 + 25600 = 38300,
    // which comes out as 150.
    const std::uint32_t rb_add = (std::uint32_t(channel(color.r)) << 16 | channel(color.b)) * a;
    const std::uint32_t g_add = channel(color.g) * a;
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface_->pixels) + y * surface_->pitch);
        blend_row(row + x0, x1 - x0, keep, rb_add, g_add);
    }
}

void SdlPainter::outline(const engine::Rect& area, const engine::Color& color) {
    set_color(color);
    SDL_FRect r = fit_.to_output(area);
    SDL_RenderDrawRectF(renderer_, &r);
}

SDL_Texture* SdlPainter::picture_texture(const std::string& name) {
    auto it = pictures_.find(name);
    if (it != pictures_.end()) return it->second;
    auto path = engine::picture_path(data_dir_, name);
    SDL_Texture* texture = IMG_LoadTexture(renderer_, path.c_str());
    if (!texture) engine::log_warning("window: cannot load the picture '" + name + "' from " + path.string() + ": " + IMG_GetError());
    // A null is kept too, so a missing picture is logged once and picture() draws a tinted shape
    // in its place.
    pictures_.emplace(name, texture);
    return texture;
}

void SdlPainter::picture(const engine::Sprite& sprite, const engine::Rect& area, const engine::Rect& source,
                         const engine::Color& tint, float degrees) {
    SDL_Texture* texture = picture_texture(sprite.name);
    if (!texture) {
        // The missing picture still shows where it belongs.
        if (degrees == 0)
            fill(area, tint);
        else
            polygon(engine::turned_corners(area, degrees), tint);
        return;
    }
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    // source is in fractions of the picture: on one 64 pixels wide, x 0.25 and w 0.5 give 16 and
    // 32. A thin slice still gets one pixel.
    SDL_Rect src{int(std::lround(source.x * w)), int(std::lround(source.y * h)),
                 std::max(1, int(std::lround(source.w * w))), std::max(1, int(std::lround(source.h * h)))};
    SDL_FRect dst = fit_.to_output(area);
    // Sprites of the same name share this texture, so the tint is set again before each copy.
    SDL_SetTextureColorMod(texture, channel(tint.r), channel(tint.g), channel(tint.b));
    SDL_SetTextureAlphaMod(texture, channel(tint.a));
    if (degrees == 0)
        SDL_RenderCopyF(renderer_, texture, &src, &dst);
    else
        SDL_RenderCopyExF(renderer_, texture, &src, &dst, degrees, nullptr, SDL_FLIP_NONE);
}

void SdlPainter::polygon(std::span<const engine::Vec2> corners, const engine::Color& color) {
    if (corners.size() < 3 || channel(color.a) == 0) return;
    set_color(color);  // the blend mode an untextured shape is drawn with
    const SDL_Color c{channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
    vertices_.clear();
    indices_.clear();
    for (const engine::Vec2& p : corners)
        vertices_.push_back({{fit_.offset_x + p.x * fit_.scale, fit_.offset_y + p.y * fit_.scale}, c, {0, 0}});
    // Five corners give the triangles 0-1-2, 0-2-3 and 0-3-4, so the corners must go round the
    // shape in order.
    for (int i = 1; i + 1 < int(corners.size()); ++i) indices_.insert(indices_.end(), {0, i, i + 1});  // a fan
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), int(vertices_.size()), indices_.data(), int(indices_.size()));
}

TTF_Font* SdlPainter::font(int pixel_size) {
    auto it = fonts_.find(pixel_size);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = ttf_ready_ ? TTF_OpenFont(font_path_.c_str(), pixel_size) : nullptr;
    if (!f && ttf_ready_ && !font_missing_logged_) {
        engine::log_warning("window: no text, cannot open the font " + font_path_.string() + ": " + TTF_GetError());
        font_missing_logged_ = true;
    }
    // A null is kept as well, so a size that failed is not opened again; the flag above holds the
    // warning to one for all sizes.
    fonts_.emplace(pixel_size, f);
    return f;
}

const SdlPainter::TextTexture* SdlPainter::text_texture(const std::string& text, int pixel_size, int wrap,
                                                        int column) {
    // Colour is not in the key: text is rendered white and tinted when drawn, so one texture
    // serves every colour. The column is, because the alignment of wrapped lines is fixed in the
    // pixels.
    TextKey key{text, pixel_size, wrap, column};
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        TTF_Font* f = font(pixel_size);
        if (!f) return nullptr;
        static constexpr int aligns[] = {TTF_WRAPPED_ALIGN_LEFT, TTF_WRAPPED_ALIGN_CENTER, TTF_WRAPPED_ALIGN_RIGHT};
        // The alignment is a setting of the font, which other texts of this size share, so it is
        // set before each rendering.
        TTF_SetFontWrappedAlign(f, aligns[column]);
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, wrap);
        if (!s) return nullptr;  // e.g. text of blanks only
        TextTexture t{SDL_CreateTextureFromSurface(renderer_, s), s->w, s->h, 0};
        SDL_FreeSurface(s);
        if (!t.texture) return nullptr;
        it = texts_.emplace(std::move(key), t).first;
    }
    // Stamped on hits and new entries alike, so end_frame spares it. The pointer returned leads
    // into the cache and should not be kept past the frame.
    it->second.used = frame_;
    return &it->second;
}

float SdlPainter::text_width(const std::string& text, int size) {
    // Measured at the size drawn, so a caret lands between the glyphs shown.
    TTF_Font* f = font(std::max(1, int(std::lround(size * fit_.scale))));
    int w = 0;
    if (!f || TTF_SizeUTF8(f, text.c_str(), &w, nullptr) != 0) return Painter::text_width(text, size);
    // Back to canvas units: at scale 2 a size of 20 is measured at 40 pixels and the width is
    // halved.
    return float(w) / fit_.scale;
}

void SdlPainter::text(const std::string& text, const engine::Rect& area, const engine::TextStyle& style) {
    const int pixel_size = std::max(1, int(std::lround(style.size * fit_.scale)));
    const SDL_FRect box = fit_.to_output(area);
    const int column = column_of(style.alignment), row = row_of(style.alignment);
    const TextTexture* t = text_texture(text, pixel_size, std::max(0, int(box.w)), column);
    if (!t) return;
    const float w = float(t->width), h = float(t->height);
    // The column and row choose none, half or all of the free space: text 80 wide in a box 200
    // wide starts 0, 60 or 120 pixels in. Text larger than its box sticks out instead.
    SDL_FRect dst{box.x + (box.w - w) * float(column) / 2, box.y + (box.h - h) * float(row) / 2, w, h};
    SDL_SetTextureColorMod(t->texture, channel(style.color.r), channel(style.color.g), channel(style.color.b));
    SDL_SetTextureAlphaMod(t->texture, channel(style.color.a));
    SDL_RenderCopyF(renderer_, t->texture, nullptr, &dst);
}

}  // namespace app
