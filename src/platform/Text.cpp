/*
 * Turns a string into a cached texture with SDL_ttf and draws it as one image. The setters return
 * early when nothing changes; otherwise they go through changed, which marks the texture outdated
 * and runs layout at once if the renderer still exists. layout picks the face, renders white
 * glyphs, tints them pixel by pixel, uploads the result and sets the measured size. draw repeats
 * the layout only when stale says the texture no longer fits.
 */
#include "platform/Text.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>

namespace iq::platform {

namespace {

// Whether the face draws every character of a UTF-8 text (line breaks need none); bytes that
// are not UTF-8 are left to the face's replacement glyph.
bool hasEveryGlyph(TTF_Font* font, const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte tells how many continuation bytes follow; -1 marks a byte that cannot
        // start a character.
        const int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        // A stray byte or a character cut off by the end is stepped over one byte at a time and
        // does not count as missing.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte. For C3 A9 that is 3, and the loop below makes
        // it 3 * 64 + 0x29 = 0xE9.
        auto cp = static_cast<Uint32>(extra == 0 ? b : b & (0x3F >> extra));
        for (int j = 1; j <= extra; ++j)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(j)]) & 0x3F);
        i += static_cast<std::size_t>(extra) + 1;
        if (cp != '\n' && cp != '\r' && !TTF_GlyphIsProvided32(font, cp)) return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<Text> Text::make(Renderer& r, std::string text, TextStyle style) {
    auto t = std::make_shared<Text>();
    t->text_ = std::move(text);
    t->style_ = std::move(style);
    // Held weakly: the text does not keep the renderer alive, and changed() checks whether it is
    // still there.
    t->renderer_ = r.handle();
    t->layout(r);
    return t;
}

void Text::setText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    changed();
}

void Text::setSize(double s) {
    if (s == style_.size) return;
    style_.size = s;
    changed();
}

void Text::setFont(std::string path, bool emboldened) {
    if (path == style_.fontPath && emboldened == style_.emboldened) return;
    style_.fontPath = std::move(path);
    style_.emboldened = emboldened;
    changed();
}

void Text::setFaces(const FaceFiles& f) {
    // The four values are compared and set together, so switching both faces costs one layout
    // instead of several.
    if (f.path == style_.fontPath && f.emboldened == style_.emboldened &&
        f.fallbackPath == style_.fallbackFontPath &&
        f.fallbackEmboldened == style_.fallbackEmboldened)
        return;
    style_.fontPath = f.path;
    style_.emboldened = f.emboldened;
    style_.fallbackFontPath = f.fallbackPath;
    style_.fallbackEmboldened = f.fallbackEmboldened;
    changed();
}

void Text::setTextColor(const Color& c) {
    // Setting the same colour still matters while a gradient is active, because a plain colour
    // replaces it.
    if (c == color_ && !gradient_) return;
    color_ = c;
    gradient_.reset();
    changed();
}

void Text::setTextGradient(const Gradient& g) {
    if (gradient_ && *gradient_ == g) return;
    gradient_ = g;
    changed();
}

double Text::get(Prop p) const {
    switch (p) {
        case Prop::FillR: return color_.r;
        case Prop::FillG: return color_.g;
        case Prop::FillB: return color_.b;
        case Prop::FillA: return color_.a;
        case Prop::Size: return style_.size;
        default: return DisplayObject::get(p);
    }
}

void Text::set(Prop p, double v) {
    // Changes one channel of the plain colour and leaves the rest. Going through setTextColor
    // means that a changed channel renders the text again and drops a gradient.
    Color c = color_;
    switch (p) {
        case Prop::FillR: c.r = v; setTextColor(c); break;
        case Prop::FillG: c.g = v; setTextColor(c); break;
        case Prop::FillB: c.b = v; setTextColor(c); break;
        case Prop::FillA: c.a = v; setTextColor(c); break;
        case Prop::Size: setSize(v); break;
        default: DisplayObject::set(p, v);
    }
}

// Measured again at once, so that anchors and bounds read right before the next drawing.
void Text::changed() {
    // Stays set when the renderer is gone, so the next draw does the layout.
    dirty_ = true;
    if (auto r = renderer_.lock()) layout(**r);
}

bool Text::stale(const Renderer& r) const {
    // A new pixel density also counts, since glyphs rendered for the old one would be scaled. A
    // text whose layout failed has no texture and is therefore tried again at the next visible
    // draw.
    return dirty_ || !tex_ || !tex_->validFor(r) || renderedPpp_ != r.pixelsPerPoint();
}

void Text::layout(Renderer& r) {
    dirty_ = false;
    ++renders_;
    tex_.reset();
    const double ppp = r.pixelsPerPoint();
    renderedPpp_ = ppp;
    // Sizes are reset before anything can fail, so the early returns below leave the box size and
    // no texture.
    texW_ = texH_ = 0;
    w_ = style_.boxWidth;
    h_ = style_.boxHeight;
    const int pixels = static_cast<int>(std::lround(style_.size * ppp));
    drawnFont_ = style_.fontPath.empty() ? DEFAULT_FONT_PATH : style_.fontPath;
    TTF_Font* font = r.font(drawnFont_, pixels, style_.emboldened);
    // The fallback replaces the face for the whole text, even if a single character is missing. If
    // it cannot be loaded, the first face stays in use.
    if (!style_.fallbackFontPath.empty() && (!font || !hasEveryGlyph(font, text_))) {
        if (TTF_Font* other = r.font(style_.fallbackFontPath, pixels, style_.fallbackEmboldened)) {
            font = other;
            drawnFont_ = style_.fallbackFontPath;
        }
    }
    if (!font) return;
    SDL_Surface* s = nullptr;
    const SDL_Color white{255, 255, 255, 255};
    // SDL_ttf renders nothing for an empty string; a blank gives the text the height of a line.
    const char* txt = text_.empty() ? " " : text_.c_str();
    if (style_.boxWidth > 0) {
        int align = style_.align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                    : style_.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                       : TTF_WRAPPED_ALIGN_LEFT;
        // The alignment is a setting of the font, not of the render call, so it has to be set
        // before rendering.
        TTF_SetFontWrappedAlign(font, align);
        // The wrap width is in pixels and at least 1, because 0 would mean breaking only at line
        // feeds.
        auto wrap = static_cast<Uint32>(std::max(1.0, std::floor(style_.boxWidth * ppp)));
        s = TTF_RenderUTF8_Blended_Wrapped(font, txt, white, wrap);
    } else if (text_.find('\n') != std::string::npos) {
        // No box: lines break only where the text says so.
        s = TTF_RenderUTF8_Blended_Wrapped(font, txt, white, 0);
    } else {
        s = TTF_RenderUTF8_Blended(font, txt, white);
    }
    if (!s) return;
    // A fixed format lets the loop below take the channels apart by shifting.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!argb) return;
    // Paint the white glyphs: the colour (or the gradient across the text's box) scales them.
    for (int y = 0; y < argb->h; ++y) {
        // Rows are found through the pitch, which may be larger than the width times four.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(argb->pixels) +
                                                     y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            std::uint32_t p = row[x];
            // The gradient is sampled at pixel centres: in a surface 4 pixels wide the first one
            // lies at 0.5 / 4 = 0.125.
            Color c = gradient_ ? gradient_->at((x + 0.5) / argb->w, (y + 0.5) / argb->h) : color_;
            auto ch = [](std::uint32_t v, double k) {
                return static_cast<std::uint32_t>(Color::byte(v * k / 255.0));
            };
            std::uint32_t a = ch(p >> 24, c.a), rr = ch((p >> 16) & 0xFF, c.r),
                          gg = ch((p >> 8) & 0xFF, c.g), bb = ch(p & 0xFF, c.b);
            row[x] = (a << 24) | (rr << 16) | (gg << 8) | bb;
        }
    }
    tex_ = r.textureFromSurface(argb);
    // Back from pixels to content points: 80 pixels at 2 pixels per point are 40. The surface must
    // be read before it is freed below.
    texW_ = argb->w / ppp;
    texH_ = argb->h / ppp;
    SDL_FreeSurface(argb);
    // A side without a fixed box takes the size of the rendered text.
    if (style_.boxWidth <= 0) w_ = texW_;
    if (style_.boxHeight <= 0) h_ = texH_;
}

void Text::draw(Renderer& r, const Affine& parentTransform, double parentAlpha) {
    if (!isVisible || removed_) return;
    const double a = parentAlpha * alpha;
    if (a <= 0) return;
    if (stale(r)) layout(r);
    if (!tex_) return;
    // The lines sit at the top of their box, placed across it by the alignment.
    double left = -w_ / 2;
    // The texture can be narrower than the box, so alignment inside it is not enough. In a box of
    // 100 a texture of 60 starts at -50 on the left, -30 centred and 50 - 60 = -10 on the right.
    if (style_.boxWidth > 0 && style_.align == TextAlign::Center) left = -texW_ / 2;
    if (style_.boxWidth > 0 && style_.align == TextAlign::Right) left = w_ / 2 - texW_;
    Rect dst{left, -h_ / 2, texW_, texH_};
    r.drawTexture(*tex_, nullptr, parentTransform * localTransform(), dst, a, blendMode);
}

}  // namespace iq::platform
