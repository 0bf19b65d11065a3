// Which renderer draws the window: the GL driver's own name tells a CPU rasteriser, and
// TUMBLEWICK_RENDERER forces a choice.
#include "platform/sdl/RendererChoice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

namespace tw {
namespace {

TEST(RendererChoice, CpuRasterisersAreKnownByTheirGlRendererName) {
    struct Case {
        const char* glRenderer;
        bool cpu;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"LLVMPIPE (LLVM 11.0.1, 128 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer (swrast)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(namesCpuRasteriser(c.glRenderer), c.cpu) << c.glRenderer;
    }
}

// Restores the variable as it was, so the other tests see the environment they started in.
class RendererVariable {
public:
    RendererVariable() {
        if (const char* was = std::getenv("TUMBLEWICK_RENDERER")) {
            was_ = was;
        }
    }
    ~RendererVariable() {
        if (was_) {
            setenv("TUMBLEWICK_RENDERER", was_->c_str(), 1);
        } else {
            unsetenv("TUMBLEWICK_RENDERER");
        }
    }
    RendererVariable(const RendererVariable&) = delete;
    RendererVariable& operator=(const RendererVariable&) = delete;

private:
    std::optional<std::string> was_;
};

TEST(RendererChoice, TheVariableForcesARendererAndAnUnknownValueIsSaidAndIgnored) {
    struct Case {
        const char* value;  // null: unset
        RendererChoice choice;
        bool complaint;
    };
    const Case cases[] = {
        {nullptr, RendererChoice::Auto, false},
        {"", RendererChoice::Auto, false},
        {"auto", RendererChoice::Auto, false},
        {"software", RendererChoice::Software, false},
        {"accelerated", RendererChoice::Accelerated, false},
        {"Software", RendererChoice::Auto, true},
        {"gpu", RendererChoice::Auto, true},
    };
    const RendererVariable keep;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "(unset)");
        if (c.value != nullptr) {
            setenv("TUMBLEWICK_RENDERER", c.value, 1);
        } else {
            unsetenv("TUMBLEWICK_RENDERER");
        }
        std::ostringstream diag;
        EXPECT_EQ(askedRenderer(diag), c.choice);
        EXPECT_EQ(diag.str().find("TUMBLEWICK_RENDERER") != std::string::npos, c.complaint)
            << diag.str();
        // Asked for software, the window is not even made ready for GL.
        EXPECT_EQ((windowFlags() & SDL_WINDOW_OPENGL) == 0, c.choice == RendererChoice::Software);
    }
}

}  // namespace
}  // namespace tw
