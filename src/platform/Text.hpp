// Text objects: one line, or wrapped in a box, in a font file at a size in content points,
// coloured flat or with a linear gradient. Each text keeps its own texture, drawn at the
// screen's pixel density and made again only when what it shows changes.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/DisplayObject.hpp"
#include "platform/Paint.hpp"
#include "platform/Renderer.hpp"

namespace iq::platform {

enum class TextAlign { Left, Center, Right };

// The face a text with no font file is drawn in: the system's DejaVu Sans.
inline constexpr const char* DEFAULT_FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct TextStyle {
    std::string fontPath;   // empty: DEFAULT_FONT_PATH
    double size = 12;       // content points
    double boxWidth = 0;    // 0: one line, no wrapping
    double boxHeight = 0;   // 0: as high as the wrapped lines
    TextAlign align = TextAlign::Left;
    bool emboldened = false;  // strokes thickened, for a face that has no bold of its own
    // The face that draws a text with a character the first face has no glyph for (a
    // player's name in another script); empty: none.
    std::string fallbackFontPath{};
    bool fallbackEmboldened = false;
};

// A face file and its fallback, as a font choice hands them to a text.
struct FaceFiles {
    std::string path;
    bool emboldened = false;
    std::string fallbackPath;
    bool fallbackEmboldened = false;
};

// The kinds of text the platform's own panels draw.
enum class PanelText { Title, Message, Button };

// Picks the faces of a panel text from its characters and the player's language; the game
// hands its choice down so that the panels draw in the faces of the game's own texts.
using FaceChooser = std::function<FaceFiles(std::string_view text, PanelText kind)>;

class Text : public DisplayObject {
public:
    // The renderer measures the text at once, so its size is known before it is drawn.
    static std::shared_ptr<Text> make(Renderer& r, std::string text, TextStyle style);

    const std::string& text() const { return text_; }
    void setText(std::string t);
    double size() const { return style_.size; }
    void setSize(double s);
    void setFont(std::string path, bool emboldened = false);
    void setFaces(const FaceFiles& faces);
    // The face file the text was last laid out in: its own, or the fallback when the own
    // face lacks a glyph of it.
    const std::string& drawnFontPath() const { return drawnFont_; }
    const TextStyle& style() const { return style_; }
    void setTextColor(const Color& c);
    void setTextGradient(const Gradient& g);
    const Color& textColor() const { return color_; }

    Rect localBounds() const override { return {-w_ / 2, -h_ / 2, w_, h_}; }
    double get(Prop p) const override;
    void set(Prop p, double v) override;
    void draw(Renderer& r, const Affine& parentTransform, double parentAlpha) override;

    // How many times the texture was made (the cache is per object).
    int renderCount() const { return renders_; }

private:
    void layout(Renderer& r);
    void changed();
    bool stale(const Renderer& r) const;

    std::weak_ptr<Renderer*> renderer_;
    std::string text_;
    TextStyle style_;
    Color color_{255, 255, 255, 255};
    std::optional<Gradient> gradient_;
    bool dirty_ = true;
    TexturePtr tex_;
    double renderedPpp_ = 0;   // pixels per point the texture was made for
    double texW_ = 0, texH_ = 0;  // the texture's size in content points
    double w_ = 0, h_ = 0;
    int renders_ = 0;
    std::string drawnFont_;
};

using TextPtr = std::shared_ptr<Text>;

}  // namespace iq::platform
