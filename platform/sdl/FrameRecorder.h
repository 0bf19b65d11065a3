#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <variant>
#include <vector>

#include "platform/DrawTypes.h"

namespace tw {

class SdlCanvas;

// What a frame drew, kept so a screenshot can redraw it: after present the back buffer's
// contents are undefined on most renderers. Draws hold views into the caller's strings, so
// each command keeps its own copy.
class FrameRecorder {
public:
    explicit FrameRecorder(std::ostream& diag);

    void begin(Color clear);
    void sprite(const Camera2D& camera, const SpriteDraw& draw);
    void text(const TextDraw& draw);
    void rect(Vec2 topLeft, Vec2 size, Color color);
    void screenSprite(const UiDraw& draw);
    void end();  // the frame drawn is now the one shown

    // Redraws the last shown frame on `canvas` and writes it to a PNG file; a frame being
    // drawn is put back afterwards.
    bool screenshot(SdlCanvas& canvas, const std::filesystem::path& file);

private:
    struct ClearCmd {
        Color color;
    };
    struct SpriteCmd {
        Camera2D camera;
        SpriteDraw draw;
        std::string name;  // owns what draw.sprite pointed at
    };
    struct TextCmd {
        TextDraw draw;
        std::string text;
    };
    struct RectCmd {
        Vec2 topLeft;
        Vec2 size;
        Color color;
    };
    struct ScreenSpriteCmd {
        UiDraw draw;
        std::string name;
    };
    using DrawCmd = std::variant<ClearCmd, SpriteCmd, TextCmd, RectCmd, ScreenSpriteCmd>;

    static void run(const DrawCmd& cmd, SdlCanvas& canvas);

    std::ostream& diag_;
    std::vector<DrawCmd> frame_;
    std::vector<DrawCmd> lastFrame_;
    bool inFrame_ = false;
    bool haveLastFrame_ = false;
};

}  // namespace tw
