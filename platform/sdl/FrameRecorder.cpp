#include "platform/sdl/FrameRecorder.h"

#include <SDL2/SDL_image.h>

#include <ostream>
#include <string>
#include <utility>

#include "platform/WholeFile.h"
#include "platform/sdl/SdlCanvas.h"

namespace tw {

namespace {

// A PNG encoded into memory, so that the file can then be written whole or not at all.
bool encodePng(SDL_Surface* surface, std::string& png) {
    SDL_RWops* rw = SDL_AllocRW();
    if (rw == nullptr) {
        return false;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &png;
    rw->size = [](SDL_RWops* ctx) -> Sint64 {
        return Sint64(static_cast<std::string*>(ctx->hidden.unknown.data1)->size());
    };
    // Written front to back: only "where am I" can be answered.
    rw->seek = [](SDL_RWops* ctx, Sint64 offset, int whence) -> Sint64 {
        const auto end = Sint64(static_cast<std::string*>(ctx->hidden.unknown.data1)->size());
        const bool here = (whence == RW_SEEK_CUR && offset == 0) ||
                          (whence == RW_SEEK_END && offset == 0) ||
                          (whence == RW_SEEK_SET && offset == end);
        return here ? end : -1;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* ctx, const void* bytes, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(ctx->hidden.unknown.data1)
            ->append(static_cast<const char*>(bytes), size * count);
        return count;
    };
    rw->close = [](SDL_RWops* ctx) -> int {
        SDL_FreeRW(ctx);
        return 0;
    };
    return IMG_SavePNG_RW(surface, rw, 1) == 0;
}

}  // namespace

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
    std::string png;
    if (!encodePng(shot.get(), png)) {
        diag_ << "SdlWindow: cannot encode the screenshot: " << IMG_GetError() << '\n';
        return false;
    }
    std::string error;
    if (!writeWholeFile(file, png, error)) {
        diag_ << "SdlWindow: cannot write the screenshot " << file.string() << ": " << error
              << '\n';
        return false;
    }
    return true;
}

}  // namespace tw
