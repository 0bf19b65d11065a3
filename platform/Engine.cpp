#include "platform/Engine.h"

#include <ostream>

#include "platform/Scene.h"
#include "platform/SdlWindow.h"
#include "platform/SettingsStore.h"

namespace tw {

Engine::Engine(SettingsStore& store, AudioOut& audio, std::uint64_t seed, std::ostream& diag,
               SoundBank* sounds)
    : store_(store),
      audio_(audio),
      diag_(diag),
      input_(kScreenWidth, kScreenHeight),
      random_(seed),
      sounds_(sounds != nullptr ? *sounds : ownSounds_) {}

Engine::~Engine() = default;

void Engine::registerScene(const std::string& name, SceneBuilder builder) {
    builders_[name] = std::move(builder);
}

void Engine::loadScene(const std::string& name) {
    if (scene_ == nullptr) {
        doLoad(name);
    } else {
        pendingLoad_ = name;
    }
}

void Engine::doLoad(const std::string& name) {
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        diag_ << "tumblewick: no scene named '" << name << "'\n";
        return;
    }
    scene_.reset();    // the old scene goes first: nothing of it survives but the services
    store_.refresh();  // another game on the same folder may have saved since
    Services services{time_,
                      input_,
                      random_,
                      store_,
                      audio_,
                      sounds_,
                      trace_,
                      [this](const std::string& n) { pendingLoad_ = n; },
                      [this] { quit_ = true; }};
    scene_ = std::make_unique<Scene>(name, std::move(services));
    it->second(*scene_);
    scene_->load();
}

void Engine::frame(float realDelta) {
    store_.retryPending();  // writes that met a locked file land a few frames late
    input_.beginFrame();
    if (window_ != nullptr) {
        events_.clear();
        window_->pollEvents(events_);
        for (const auto& e : events_) {
            input_.handle(e);
        }
    }
    if (script_) {
        script_->feed(input_, time_.frameCount(), time_.gameTime());
    }
    if (touchSource_) {
        touchSource_(*this);
    }
    input_.endEvents();
    if (input_.quitRequested()) {
        quit_ = true;
    }
    if (scene_ != nullptr) {
        scene_->frame(realDelta);
    }
    if (pendingLoad_) {
        const std::string name = *pendingLoad_;
        pendingLoad_.reset();
        doLoad(name);
    }
    if (window_ != nullptr) {
        draw();
    }
}

void Engine::draw() {
    static_assert(kScreenWidth * 16 == kScreenHeight * 9, "the canvas is 9:16 portrait");
    std::vector<SpriteDraw> sprites;
    std::vector<TextDraw> texts;
    std::vector<Scene::PanelDraw> panels;
    Camera2D camera;
    if (scene_ != nullptr) {
        camera = scene_->camera();
        scene_->collectDraws(sprites, texts);
        scene_->collectPanels(panels);
    }
    window_->beginFrame({120, 190, 240, 255});
    for (const auto& s : sprites) {
        window_->drawSprite(camera, s);
    }
    for (const auto& p : panels) {
        window_->drawRect(p.topLeft, p.size, p.color);
    }
    for (const auto& t : texts) {
        window_->drawText(t);
    }
    window_->endFrame();
}

}  // namespace tw
