/*
 * Paints small 32-bit surfaces in memory, turns them into textures and lays them out with shapes
 * and text in one group on the stage. Each painted surface lives just until the renderer has been
 * asked for its texture; the texture is then wrapped in a sheet that images and the sprite take
 * numbered frames from. The backdrop goes into the group before everything else. Positions are
 * fixed content coordinates, and only the backdrop takes its size from the screen.
 */
#include "platform/testscene/PlatformTestScene.hpp"

#include <SDL.h>

#include <cmath>
#include <cstdint>

#include "platform/Engine.hpp"
#include "platform/Image.hpp"
#include "platform/Mask.hpp"
#include "platform/Renderer.hpp"
#include "platform/Shapes.hpp"
#include "platform/Sprite.hpp"
#include "platform/Stage.hpp"
#include "platform/Text.hpp"

namespace iq::platform {

namespace {

using Pixel = std::uint32_t;

// Each channel must lie in 0 to 255: nothing is clamped, so a larger value would spill into the
// channel above it. For example argb(255, 30, 20, 40) gives 0xFF1E1428.
Pixel argb(int a, int r, int g, int b) {
    return (static_cast<Pixel>(a) << 24) | (static_cast<Pixel>(r) << 16) |
           (static_cast<Pixel>(g) << 8) | static_cast<Pixel>(b);
}

// A round monster face in a w x h cell of the surface at (ox, oy), tinted by hue.
void paintFace(SDL_Surface* s, int ox, int oy, int w, int h, int r, int g, int b) {
    auto* px = static_cast<Pixel*>(s->pixels);
    // SDL gives the pitch in bytes and may pad a row, so the step from row to row is pitch / 4
    // pixels and not the width. This holds only for surfaces of 32 bits a pixel.
    const int pitch = s->pitch / 4;
    // In a cell of 64 the centre is 32 and the radius 28.8, which leaves a margin of 3.2 pixels on
    // each side.
    const double cx = w / 2.0, cy = h / 2.0, rad = std::min(w, h) * 0.45;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Distances are taken from pixel centres, which keeps the face symmetric: columns 31
            // and 32 of a 64 cell lie at -0.5 and +0.5.
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::hypot(dx, dy);
            // Outside the circle the pixel is written as 0, fully transparent, so every pixel of
            // the cell gets a value.
            Pixel p = 0;
            if (d < rad) {
                // The dark rim is the outer 5% of the width, 3.2 pixels in a cell of 64. Eyes and
                // mouth are tested later and paint over this colour.
                p = d > rad - w * 0.05 ? argb(255, 30, 20, 40) : argb(255, r, g, b);
                // eyes
                for (double ex : {-0.35, 0.35}) {
                    // y grows downwards, so adding 0.2 * rad puts the eye's centre above the
                    // middle of the face.
                    double ed = std::hypot(dx - ex * rad, dy + 0.2 * rad);
                    if (ed < rad * 0.22) p = argb(255, 255, 255, 255);
                    // The pupil sits a little right of and below the centre of the white. It must
                    // be tested after the white, or the white would cover it.
                    if (std::hypot(dx - ex * rad - rad * 0.05, dy + 0.15 * rad) < rad * 0.1)
                        p = argb(255, 20, 20, 20);
                }
                // mouth
                if (dy > rad * 0.25 && dy < rad * 0.45 && std::abs(dx) < rad * 0.45)
                    p = argb(255, 120, 20, 30);
            }
            px[(oy + y) * pitch + ox + x] = p;
        }
    }
}

TexturePtr facesTexture(Renderer& r, int cell, int count) {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, cell * count, cell, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    static constexpr int HUES[4][3] = {
        {240, 140, 40}, {90, 200, 90}, {80, 150, 240}, {230, 80, 120}};
    // The hues repeat after four faces, so a fifth would look like the first.
    for (int i = 0; i < count; ++i)
        paintFace(s, i * cell, 0, cell, cell, HUES[i % 4][0], HUES[i % 4][1], HUES[i % 4][2]);
    TexturePtr t = r.textureFromSurface(s);
    SDL_FreeSurface(s);
    return t;
}

TexturePtr checkerTexture(Renderer& r, int size) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    auto* px = static_cast<Pixel*>(s->pixels);
    // Integer division groups pixels into squares of 8. Pixel (8, 0) gives 1 + 0, odd, so yellow;
    // (8, 8) gives 1 + 1, even, so magenta.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            px[y * (s->pitch / 4) + x] = ((x / 8 + y / 8) % 2) ? argb(255, 250, 230, 60)
                                                                : argb(255, 200, 40, 160);
    TexturePtr t = r.textureFromSurface(s);
    SDL_FreeSurface(s);
    return t;
}

std::shared_ptr<Mask> roundMask(int size) {
    // One byte per pixel, 0 outside the circle and 255 inside, with no soft edge. The size is
    // widened before the multiplication, so the product is not computed as an int.
    std::vector<std::uint8_t> levels(static_cast<std::size_t>(size) * size, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (std::hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0) < size * 0.4)
                levels[static_cast<std::size_t>(y) * size + x] = 255;
    return Mask::fromLevels(size, size, std::move(levels));
}

}  // namespace

GroupPtr buildPlatformTestScene(Engine& engine) {
    Renderer& r = engine.renderer();
    Stage& stage = engine.stage();
    auto scene = Group::make();
    stage.root()->insert(scene);

    // Backdrop over the whole visible screen, past the content area where it shows.
    double left = r.screenOriginX(), top = r.screenOriginY();
    // The origin is negative when the screen reaches past the content, so taking it off twice adds
    // both margins: with left = -20 and a content width of 320 the backdrop runs from -20 to 340.
    // This relies on equal margins on opposite sides.
    auto bg = Rectangle::make(left, top, stage.contentWidth() - 2 * left,
                              stage.contentHeight() - 2 * top);
    bg->setFillGradient({{30, 40, 90, 255}, {110, 40, 110, 255}, GradientDirection::Down});
    scene->insert(bg);

    auto rect = Rectangle::make(20, 20, 100, 60);
    rect->setFillColor({220, 50, 50, 255});
    rect->strokeWidth = 3;
    rect->setStrokeColor({255, 255, 255, 255});
    scene->insert(rect);

    auto rounded = RoundedRectangle::make(140, 20, 160, 60, 14);
    rounded->setFillGradient({{250, 250, 120, 255}, {40, 170, 80, 255}, GradientDirection::Right});
    rounded->strokeWidth = 2;
    rounded->setStrokeColor({20, 20, 20, 255});
    scene->insert(rounded);

    auto circle = Circle::make(60, 140, 30);
    circle->setFillColor({250, 210, 60, 255});
    circle->strokeWidth = 4;
    circle->setStrokeColor({120, 60, 10, 255});
    scene->insert(circle);

    auto line = Line::make(110, 110, 130, 170);
    line->append(150, 110);
    line->append(170, 170);
    line->strokeWidth = 4;
    line->setColor({120, 230, 255, 255});
    scene->insert(line);

    // Faces at twice their content size, as a 2x sprite sheet is.
    const int cell = 64;
    // The texture is 256 x 64 pixels but the sheet is declared as 128 x 32, so a face of 64 pixels
    // takes 32 content units.
    auto faces = ImageSheet::fromTexture(facesTexture(r, cell, 4),
                                         {{0, 0, cell, cell}, {cell, 0, cell, cell},
                                          {2 * cell, 0, cell, cell}, {3 * cell, 0, cell, cell}},
                                         cell * 2, cell / 2);
    // Frames count from 1, so this is the blue face. An empty result leaves out this object alone
    // and the rest of the scene is still built.
    if (auto still = Image::make(faces, 3)) {
        still->x = 210;
        still->y = 140;
        scene->insert(still);
    }
    SpriteSequence walk;
    walk.name = "walk";
    walk.start = 1;
    walk.count = 4;
    walk.timeMs = 400;
    walk.loopDirection = LoopDirection::Bounce;
    if (auto sprite = Sprite::make(faces, {walk}, stage.sprites())) {
        sprite->x = 270;
        sprite->y = 140;
        sprite->xScale = sprite->yScale = 1.5;
        sprite->play();
        scene->insert(sprite);
    }

    auto checker = ImageSheet::fromTexture(checkerTexture(r, 48), {{0, 0, 48, 48}});
    if (auto img = Image::make(checker, 1)) {
        img->x = 160;
        img->y = 140;
        img->rotation = 30;
        scene->insert(img);
    }

    TextStyle latin{LATIN_FONT, 22};
    auto title = Text::make(r, "Inkquake 1.1 — Ready!", latin);
    title->x = 160;
    title->y = 215;
    scene->insert(title);

    auto shaded = Text::make(r, "GRADIENT", {LATIN_FONT, 34});
    shaded->setTextGradient({{255, 240, 80, 255}, {240, 60, 40, 255}, GradientDirection::Down});
    shaded->x = 160;
    shaded->y = 255;
    scene->insert(shaded);

    auto cjk = Text::make(r, "你好，世界 こんにちは 안녕", {CJK_FONT, 20});
    cjk->x = 160;
    cjk->y = 295;
    cjk->setTextColor({180, 255, 200, 255});
    scene->insert(cjk);

    TextStyle box{LATIN_FONT, 14, 200, 0, TextAlign::Center};
    auto para = Text::make(r, "Draw a line with your finger and keep the ball in play.", box);
    para->x = 160;
    para->y = 340;
    scene->insert(para);

    // Additive glow: three lights that add up to white where they meet.
    const Color lights[3] = {{255, 60, 60, 200}, {60, 255, 60, 200}, {60, 60, 255, 200}};
    for (int i = 0; i < 3; ++i) {
        // The centres lie 120 degrees apart, starting straight up: about (80, 402), (95.6, 429)
        // and (64.4, 429). Each is 18 from the middle and has a radius of 30, so all three cover
        // the point (80, 420).
        double ang = i * 2 * M_PI / 3 - M_PI / 2;
        auto glow = Circle::make(80 + 18 * std::cos(ang), 420 + 18 * std::sin(ang), 30);
        glow->setFillColor(lights[i]);
        glow->blendMode = BlendMode::Add;
        scene->insert(glow);
    }

    auto masked = ImageSheet::fromTexture(checkerTexture(r, 96), {{0, 0, 96, 96}});
    if (auto img = Image::make(masked, 1)) {
        img->x = 240;
        img->y = 420;
        img->mask = roundMask(96);
        // The mask's circle has a radius of 38.4, so moved by 6 it reaches 44.4 from the middle
        // and still fits inside the image's half width of 48.
        img->maskX = 6;
        scene->insert(img);
    }
    return scene;
}

}  // namespace iq::platform
