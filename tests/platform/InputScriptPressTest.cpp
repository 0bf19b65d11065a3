// Script lines for what a player presses: buttons by name, the back key and Enter, played
// through the real game scene.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/InputScript.h"
#include "platform/Time.h"
#include "platform/Trace.h"
#include "screens/ButtonHandler.h"
#include "tests/support/PlayScenario.h"
#include "tests/support/ScratchFile.h"

namespace tw {
namespace {

// Checks the press, back and confirm lines of an input script, first as parsed data and refusal
// messages, then played into a running game. The played script is laid out so that each batch of
// frames covers one stage, and the results are read from the pause state, the panels and the trace
// file.
TEST(ScriptPresses, LinesReadAndRefused) {
    std::string error;
    const auto script = InputScript::parse("3 press Pause_Button\n4 back\n5 confirm\n", error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->lines().size(), 3u);
    EXPECT_EQ(script->lines()[0].kind, InputScript::Line::Kind::Press);
    EXPECT_EQ(script->lines()[0].button, "Pause_Button");
    EXPECT_EQ(script->lines()[1].kind, InputScript::Line::Kind::Back);
    EXPECT_EQ(script->lines()[2].kind, InputScript::Line::Kind::Confirm);

    // Each pair is a script and a part of the message it must give; matching a part leaves the
    // rest of the wording free.
    const std::pair<const char*, const char*> bad[] = {
        {"3 press\n", "press <button name>"},
        {"3 press A B\n", "press <button name>"},
        {"3 back now\n", "'now' after back"},
        {"x press A\n", "neither a frame number"},
    };
    for (const auto& [text, message] : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(InputScript::parse(text, error));
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

TEST(ScriptPresses, APressActsOnTheNamedButtonAndAMissIsTraced) {
    test::GameHarness game(3);
    const std::string file = test::scratchFile("script_press_trace.jsonl");
    std::ostringstream diag;
    ASSERT_TRUE(game.engine().trace().open(file, diag));
    std::string error;
    // Script frames are absolute, so the lines are placed relative to wherever the harness's
    // counter stands.
    const long long now = game.time().frameCount();
    auto script = InputScript::parse(std::to_string(now + 2) + " press Pause_Button\n" +
                                         std::to_string(now + 6) + " press Retry_Button\n" +
                                         std::to_string(now + 8) + " confirm\n" +
                                         std::to_string(now + 12) + " back\n",
                                     error);
    ASSERT_TRUE(script) << error;
    game.engine().setInputScript(std::move(*script));
    // Noted before the script runs, to compare after the press.
    const int lane = game.ball().m_CurrentLane;

    // The batches end near now+5, now+10 and now+15. The first covers the press at +2, the second
    // the miss at +6 and the confirm at +8, the third the back key at +12.
    game.frames(5);
    EXPECT_TRUE(game.time().paused());
    EXPECT_TRUE(game.scene().findAny("Pause_Pannel")->activeInHierarchy());
    EXPECT_EQ(game.ball().m_CurrentLane, lane) << "a press is the UI's, not a lane change";
    game.frames(5);  // Retry is hidden during play: missed; Enter presses Resume
    EXPECT_FALSE(game.time().paused());
    game.frames(5);
    EXPECT_TRUE(game.scene().findAny("Quit_Pannel")->activeInHierarchy());
    EXPECT_TRUE(game.time().paused());

    // The harness is still alive here, so the trace lines must have reached the file without the
    // trace being closed.
    std::ifstream in(file);
    const std::string trace((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // These searches rely on the order of keys within a trace line: "handler" directly before
    // "name", with no spaces.
    EXPECT_NE(trace.find(R"("handler":"Paused_Button","name":"Pause_Button")"), std::string::npos)
        << trace;
    EXPECT_NE(trace.find(R"("missed":true,"name":"Retry_Button")"), std::string::npos) << trace;
    EXPECT_NE(trace.find(R"("handler":"Resume_Button_Function")"), std::string::npos) << trace;
    EXPECT_NE(trace.find(R"({"event":"panel")"), std::string::npos) << trace;
}

}  // namespace
}  // namespace tw
