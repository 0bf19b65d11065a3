#include "platform/FrameRecorder.h"

#include <SDL2/SDL_image.h>

#include <ostream>
#include <utility>

#include "platform/SdlCanvas.h"

namespace tw {

FrameRecorder::FrameRecorder(std::ostream& diag) : diag_(diag) {}

void FrameRecorder::begin(Color clear) {
    frame_.clear();
    inFrame_ = true;
    frame_.emplace_back(ClearCmd{clear});
}

void FrameRecorder::sprite(const Camera2D& camera, const SpriteDraw& draw) {
    frame_.emplace_back(SpriteCmd{camera, draw, std::string(draw.sprite)});
}

void FrameRecorder::text(const TextDraw& draw) {
    frame_.emplace_back(TextCmd{draw, std::string(draw.text)});
}

void FrameRecorder::rect(Vec2 topLeft, Vec2 size, Color color) {
    frame_.emplace_back(RectCmd{topLeft, size, color});
}

void FrameRecorder::screenSprite(const UiDraw& draw) {
    frame_.emplace_back(ScreenSpriteCmd{draw, std::string(draw.sprite)});
}

void FrameRecorder::end() {
    std::swap(frame_, lastFrame_);
    frame_.clear();
    inFrame_ = false;
    haveLastFrame_ = true;
}

void FrameRecorder::run(const DrawCmd& cmd, SdlCanvas& canvas) {
    if (const auto* c = std::get_if<ClearCmd>(&cmd)) {
        canvas.clear(c->color);
    } else if (const auto* s = std::get_if<SpriteCmd>(&cmd)) {
        SpriteDraw draw = s->draw;
        draw.sprite = s->name;
        canvas.sprite(s->camera, draw);
    } else if (const auto* t = std::get_if<TextCmd>(&cmd)) {
        TextDraw draw = t->draw;
        draw.text = t->text;
        canvas.text(draw);
    } else if (const auto* r = std::get_if<RectCmd>(&cmd)) {
        canvas.rect(r->topLeft, r->size, r->color);
    } else if (const auto* u = std::get_if<ScreenSpriteCmd>(&cmd)) {
        UiDraw draw = u->draw;
        draw.sprite = u->name;
        canvas.screenSprite(draw);
    }
}

bool FrameRecorder::screenshot(SdlCanvas& canvas, const std::filesystem::path& file) {
    if (!haveLastFrame_) {
        diag_ << "SdlWindow: no frame has been shown yet, no screenshot written\n";
        return false;
    }
    for (const DrawCmd& cmd : lastFrame_) {
        run(cmd, canvas);
    }
    const SurfacePtr shot = canvas.readPixels();
    if (!shot) {
        diag_ << "SdlWindow: cannot read the frame back: " << SDL_GetError() << '\n';
    }
    if (inFrame_) {
        // Put back the frame being drawn, which the redraw above painted over.
        for (const DrawCmd& cmd : frame_) {
            run(cmd, canvas);
        }
    }
    if (!shot) {
        return false;
    }
    if (IMG_SavePNG(shot.get(), file.string().c_str()) != 0) {
        diag_ << "SdlWindow: cannot write screenshot " << file.string() << ": " << IMG_GetError()
              << '\n';
        return false;
    }
    return true;
}

}  // namespace tw
