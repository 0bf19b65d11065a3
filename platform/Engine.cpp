#include "platform/Engine.h"

#include <ostream>

#include <nlohmann/json.hpp>

#include "platform/JsonText.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/UiButton.h"
#include "platform/local/LocalAdService.h"
#include "platform/sdl/SdlWindow.h"

namespace tw {

Engine::Engine(SettingsStore& store, AudioOut& audio, std::uint64_t seed, std::ostream& diag,
               SoundBank* sounds)
    : store_(store),
      audio_(audio),
      diag_(diag),
      input_(kScreenWidth, kScreenHeight),
      random_(seed),
      sounds_(sounds != nullptr ? *sounds : ownSounds_),
      ads_(AdSettings{}, seed, time_, trace_, kScreenWidth, kScreenHeight) {
    scriptButtons_ = scriptButtons();
    time_.onChange([this](const Time& t) {
        if (trace_.enabled()) {
            trace_.line(jsonText(nlohmann::json{{"event", "time"},
                                                {"frame", t.frameCount()},
                                                {"time_scale", t.timeScale()},
                                                {"physics_step", t.fixedDeltaTime()},
                                                {"paused", t.paused()}}));
        }
    });
}

Engine::~Engine() = default;

void Engine::useDataDir(const std::filesystem::path& dir) {
    events_.open(dir / "events.db");
    notifications_.open(dir / "notifications.db");
    tips_.open(dir / "tips-seen");
}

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
    if (trace_.enabled()) {
        trace_.line(jsonText(
            nlohmann::json{{"event", "scene"}, {"frame", time_.frameCount()}, {"name", name}}));
    }
    Services services{time_,
                      input_,
                      random_,
                      store_,
                      audio_,
                      sounds_,
                      trace_,
                      ads_,
                      analytics_,
                      social_,
                      notifications_,
                      browser_,
                      diag_,
                      [this](const std::string& n) { pendingLoad_ = n; },
                      [this] { quit_ = true; },
                      &tips_};
    scene_ = std::make_unique<Scene>(name, std::move(services));
    ++sceneLoads_;
    it->second(*scene_);
    scene_->load();
}

void Engine::frame(float realDelta) {
    store_.retryPending();  // writes that met a locked file land a few frames late
    events_.retryPending();
    notifications_.retryPending();
    input_.beginFrame();
    if (window_ != nullptr) {
        inputEvents_.clear();
        window_->pollEvents(inputEvents_);
        for (const auto& e : inputEvents_) {
            if (!ignoreWindowInput_ || e.kind == InputEvent::Kind::Quit) {
                input_.handle(e);
            }
        }
    }
    if (script_) {
        script_->feed(input_, time_.frameCount(), time_.gameTime(), scriptButtons_);
    }
    if (touchSource_) {
        touchSource_(*this);
    }
    input_.endEvents();
    if (trace_.enabled()) {
        for (const NamedPress& press : input_.namedPresses()) {
            trace_.line(nlohmann::json{{"event", press.pad ? "pad" : "key"},
                                       {"frame", time_.frameCount()},
                                       {press.pad ? "button" : "name", press.name}}
                            .dump());
        }
    }
    // Sound stops while the player looks away and goes on when the window is back.
    if (input_.focusLost() || input_.focusGained()) {
        audio_.setPaused(input_.focusLost());
    }
    if (input_.quitRequested()) {
        quit_ = true;
    }
    // A full-screen ad takes the frame's touches and, while it is up, the game behind it
    // stands still, as a phone app does behind an ad.
    ads_.frame(realDelta, input_);
    social_.frame();
    if (ads_.coversGame()) {
        time_.advanceFrozen(realDelta);
    } else if (scene_ != nullptr) {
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

InputScript::Buttons Engine::scriptButtons() {
    InputScript::Buttons b;
    b.centre = [this](const std::string& name) -> std::optional<Vec2> {
        const GameObject* o = scene_ != nullptr ? scene_->findAny(name) : nullptr;
        const UiButton* button = o != nullptr ? o->getComponent<UiButton>() : nullptr;
        if (button == nullptr || !o->activeInHierarchy() || !button->responsive) {
            return std::nullopt;
        }
        return button->canvasRect().center();
    };
    // A press that finds nothing to press is traced; a made one is traced by the UI.
    b.pressed = [this](const std::string& name, bool found) {
        if (!found && trace_.enabled()) {
            trace_.line(jsonText(nlohmann::json{{"event", "button"},
                                                {"frame", time_.frameCount()},
                                                {"name", name},
                                                {"missed", true}}));
        }
    };
    return b;
}

void Engine::drawUi(const UiDraw& u) {
    switch (u.kind) {
        case UiDraw::Kind::Fill:
            window_->drawRect(u.rect.topLeft, u.rect.size, u.color);
            break;
        case UiDraw::Kind::Sprite:
            window_->drawScreenSprite(u);
            break;
        case UiDraw::Kind::Text:
            window_->drawText(u.text);
            break;
    }
}

void Engine::draw() {
    static_assert(kScreenWidth * 16 == kScreenHeight * 9, "the canvas is 9:16 portrait");
    sprites_.clear();
    ui_.clear();
    Camera2D camera;
    if (scene_ != nullptr) {
        camera = scene_->camera();
        scene_->collectDraws(sprites_);
        scene_->collectUi(ui_);
    }
    window_->beginFrame({120, 190, 240, 255});
    for (const auto& s : sprites_) {
        window_->drawSprite(camera, s);
    }
    for (const auto& u : ui_) {
        drawUi(u);
    }
    ui_.clear();
    ads_.collectDraws(ui_);  // ads on top of everything
    for (const auto& u : ui_) {
        drawUi(u);
    }
    window_->endFrame();
}

}  // namespace tw
