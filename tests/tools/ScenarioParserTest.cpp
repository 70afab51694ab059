/*
 * Checks the scenario language from text alone: no world is built and no command is run. A script
 * goes through parseScenario(), which returns its commands and its errors side by side with their
 * line numbers, so a bad line does not take the good ones with it. The parameterised suite feeds
 * in one malformed line at a time and compares the whole message, which means that a message
 * reworded in the parser has to be changed here too. The remaining tests cover valid commands and
 * their arguments, the splitting of a line into words, and line counting.
 */
#include <gtest/gtest.h>

#include "tools/Scenario.h"

namespace {

using tools::CommandKind;
using tools::parseScenario;

// One script line without its line end, and the message wanted after the "file:line: " prefix. The
// test framework keeps copies of these rows, so both pointers must stay valid for the whole run,
// as string literals do.
struct BadLine {
    const char* line;
    const char* message;
};

// Holds no state. It exists because TEST_P and INSTANTIATE_TEST_SUITE_P have to name the same
// suite class.
class MalformedLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(MalformedLine, IsRejectedWithFileLineAndReason) {
    const BadLine& c = GetParam();
    // The bad line sits after a comment and a blank line, so its number is 3.
    const tools::Script s = parseScenario(std::string("# setup\n\n") + c.line + "\nframes 1\n", "menu.scn");
    // Stops the test here if the count is off, since errors[0] is read next. Exactly one error is
    // wanted: a bad line yields a single message, not a second one that follows from the first.
    ASSERT_EQ(s.errors.size(), 1u) << c.line;
    EXPECT_EQ(s.where(s.errors[0].line) + ": " + s.errors[0].message,
              std::string("menu.scn:3: ") + c.message);
    // The lines around it still parse, so every fault of a file shows in one go.
    ASSERT_EQ(s.commands.size(), 1u);
    EXPECT_EQ(s.commands[0].kind, CommandKind::Frames);
    EXPECT_EQ(s.commands[0].line, 4);
}

// A missing value gives the bare message, and a wrong one adds the word as it was read: compare
// "frames" with "frames -1". Numbers are tried just past their limits: 2147483648 is one more than
// a 32-bit int can hold, and 0 is shut out of the frame times by "above 0". Quoting turns a
// keyword into plain text, so "load", "on", "true" and "absent" are refused in quotes although
// their letters are right. The last rows are faults in the quoting itself, found whatever the
// command is.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedLine,
    ::testing::Values(
        BadLine{"jump 3", "unknown command \"jump\""},
        BadLine{"\"load\" Menu", "a line starts with a command, found \"load\""},
        BadLine{"load", "load needs a scene name or build index"},
        BadLine{"load Menu Second", "unexpected \"Second\" after load"},
        BadLine{"frames", "frames needs a whole number of frames"},
        BadLine{"frames -1", "frames needs a whole number of frames, found \"-1\""},
        BadLine{"frames 2.5", "frames needs a whole number of frames, found \"2.5\""},
        BadLine{"frames ten", "frames needs a whole number of frames, found \"ten\""},
        BadLine{"frames 99999999999", "frames needs a whole number of frames, found \"99999999999\""},
        BadLine{"wait -0.5", "wait needs seconds of 0 or more, found \"-0.5\""},
        BadLine{"wait nan", "wait needs seconds of 0 or more, found \"nan\""},
        BadLine{"wait 1s", "wait needs seconds of 0 or more, found \"1s\""},
        BadLine{"frame 0", "frame needs a frame time above 0 and at most 0.1 seconds, found \"0\""},
        BadLine{"frame 0.5", "frame needs a frame time above 0 and at most 0.1 seconds, found \"0.5\""},
        BadLine{"press", "press needs an object path"},
        BadLine{"press Canvas/Play now", "unexpected \"now\" after press"},
        BadLine{"place Jeep 1 2", "place needs a world position x y z"},
        BadLine{"place Jeep 1 two 3", "place needs a world position x y z, found \"two\""},
        BadLine{"call Canvas/Menu", "call needs Class.operation after the object path"},
        BadLine{"call Canvas/Menu LevelSelction 3",
                "call needs Class.operation after the object path, found "
                "\"LevelSelction\""},
        BadLine{"call Canvas/Menu .Pause",
                "call needs Class.operation after the object path, found \".Pause\""},
        BadLine{"call Canvas/Menu A.B.C",
                "call needs Class.operation after the object path, found \"A.B.C\""},
        BadLine{"call Canvas/Menu MenuManager.LevelSelction 3 4", "unexpected \"4\" after call"},
        BadLine{"key", "key needs a key name"}, BadLine{"key Enter", "unknown key \"Enter\""},
        BadLine{"set", "set needs pref, static, timescale, volume or pause"},
        BadLine{"set speed 3", "set needs pref, static, timescale, volume or pause"},
        BadLine{"set pref Coins", "set pref needs a 32-bit whole number"},
        BadLine{"set pref Coins 2147483648", "set pref needs a 32-bit whole number, found \"2147483648\""},
        BadLine{"set pref Coins 1.5", "set pref needs a 32-bit whole number, found \"1.5\""},
        BadLine{"set static levelNumber 3",
                "set static needs a static field as Class.field, found \"levelNumber\""},
        BadLine{"set static MenuManager.levelNumber", "set static needs a value"},
        BadLine{"set volume 1.5", "set volume needs a volume from 0 to 1, found \"1.5\""},
        BadLine{"set timescale -1", "set timescale needs a time scale of 0 or more, found \"-1\""},
        BadLine{"set pause yes", "set pause needs true or false, found \"yes\""},
        BadLine{"expect",
                "expect needs pref, static, active, inactive, text, scene, timescale, volume, pause, "
                "playing, silent, log or no log"},
        BadLine{"expect visible Canvas",
                "expect needs pref, static, active, inactive, text, scene, timescale, "
                "volume, pause, playing, silent, log or no log"},
        BadLine{"expect pref Coins", "expect pref needs a 32-bit whole number or absent"},
        BadLine{"expect pref Coins none",
                "expect pref needs a 32-bit whole number or absent, found \"none\""},
        BadLine{"expect pref Coins \"absent\"",
                "expect pref needs a 32-bit whole number or absent, found "
                "\"absent\""},
        BadLine{"expect text Canvas/Title", "expect text needs a text after the object path"},
        BadLine{"expect text Canvas/Title Hello World", "unexpected \"World\" after expect text"},
        BadLine{"expect active", "expect active needs an object path"},
        BadLine{"expect timescale fast", "expect timescale needs a time scale of 0 or more, found \"fast\""},
        BadLine{"expect pause \"true\"", "expect pause needs true or false, found \"true\""},
        BadLine{"expect log", "expect log needs a log line"},
        BadLine{"expect log contains", "expect log contains needs a text"},
        BadLine{"expect log restart next", "unexpected \"next\" after expect log"},
        BadLine{"expect no restart", "expect no needs log"},
        BadLine{"expect no log contains", "expect no log contains needs a text"},
        BadLine{"dump now", "unexpected \"now\" after dump"},
        BadLine{"autopilot", "autopilot needs on or off"},
        BadLine{"autopilot \"on\"", "autopilot needs on or off, found \"on\""},
        BadLine{"autopilot maybe", "autopilot needs on or off, found \"maybe\""},
        BadLine{"autopilot on now", "unexpected \"now\" after autopilot on"},
        BadLine{"expect text Title \"Bus", "a quoted word is not closed"},
        BadLine{"expect text Title \"a\\tb\"", "unknown escape \\t in a quoted word (only \\\" and \\\\)"},
        BadLine{"expect text Title \"Bus\"Game", "a quoted word runs into \"G\"; leave a space after it"},
        BadLine{"expect text Title Bus\"Game\"", "a quote inside the word \"Bus\"\"; quote the whole word"}));

TEST(ScenarioParser, ReadsEachCommandWithItsArguments) {
    // Line n of this script becomes commands[n - 1] and row n - 1 of the table below. A line put
    // in the middle needs a row at the same place and shifts the fixed indexes used at the end of
    // this test.
    const tools::Script s = parseScenario(
        "load Gameplay\n"
        "load 2\n"
        "frames 120\n"
        "wait 1.5\n"
        "frame 0.02\n"
        "press \"Canvas/Level Panel/Level 3\"\n"
        "call Canvas/Menu MenuManager.LevelSelction 3\n"
        "call Canvas/Menu MenuManager.Pause\n"
        "call Links mainmenumanager.OpenURL \"https://example.org/a b\"\n"
        "key Escape\n"
        "set pref Unlocked -7\n"
        "set static MenuManager.levelNumber 4\n"
        "set static Timer.stop true\n"
        "set static Shop.name \"4\"\n"
        "set timescale 0.3\n"
        "set volume 0\n"
        "set pause true\n"
        "expect pref Unlocked 3\n"
        "expect pref Unlocked absent\n"
        "expect static Timer.GameOverChecker 2\n"
        "expect active Canvas/Pause\n"
        "expect inactive Canvas/Pause\n"
        "expect text Canvas/Title \"\"\n"
        "expect scene Menu\n"
        "expect timescale 1\n"
        "expect volume 0.5\n"
        "expect pause false\n"
        "expect playing Bus/Horn\n"
        "expect silent Bus/Horn\n"
        "expect log restart\n"
        "expect log contains \"has no path\"\n"
        "expect log \"contains\"\n"
        "expect no log next\n"
        "expect no log contains error:\n"
        "dump\n"
        "autopilot on\n"
        "autopilot off\n"
        "place Jeep 44.5 1.5 -81\n",
        "all.scn");
    // The message after << is evaluated only when the assertion fails, so errors[0] is not read
    // while the list is empty.
    ASSERT_TRUE(s.ok()) << s.errors[0].message;
    struct Want {
        CommandKind kind;
        const char* subject;
    };
    // Quotes can change the kind as well as the text: a bare contains after "expect log" selects
    // ExpectLogContains, while the quoted one is the log line to look for and stays an ExpectLog.
    // In the same way a bare absent gives ExpectPrefAbsent. A scene's build index stays text in
    // the subject, as "2" does here.
    const Want want[] = {
        {CommandKind::Load, "Gameplay"},
        {CommandKind::Load, "2"},
        {CommandKind::Frames, ""},
        {CommandKind::Wait, ""},
        {CommandKind::Frame, ""},
        {CommandKind::Press, "Canvas/Level Panel/Level 3"},
        {CommandKind::Call, "Canvas/Menu"},
        {CommandKind::Call, "Canvas/Menu"},
        {CommandKind::Call, "Links"},
        {CommandKind::Key, "Escape"},
        {CommandKind::SetPref, "Unlocked"},
        {CommandKind::SetStatic, "MenuManager.levelNumber"},
        {CommandKind::SetStatic, "Timer.stop"},
        {CommandKind::SetStatic, "Shop.name"},
        {CommandKind::SetTimeScale, ""},
        {CommandKind::SetVolume, ""},
        {CommandKind::SetPause, ""},
        {CommandKind::ExpectPref, "Unlocked"},
        {CommandKind::ExpectPrefAbsent, "Unlocked"},
        {CommandKind::ExpectStatic, "Timer.GameOverChecker"},
        {CommandKind::ExpectActive, "Canvas/Pause"},
        {CommandKind::ExpectInactive, "Canvas/Pause"},
        {CommandKind::ExpectText, "Canvas/Title"},
        {CommandKind::ExpectScene, "Menu"},
        {CommandKind::ExpectTimeScale, ""},
        {CommandKind::ExpectVolume, ""},
        {CommandKind::ExpectPause, ""},
        {CommandKind::ExpectPlaying, "Bus/Horn"},
        {CommandKind::ExpectSilent, "Bus/Horn"},
        {CommandKind::ExpectLog, "restart"},
        {CommandKind::ExpectLogContains, "has no path"},
        {CommandKind::ExpectLog, "contains"},
        {CommandKind::ExpectNoLog, "next"},
        {CommandKind::ExpectNoLogContains, "error:"},
        {CommandKind::Dump, ""},
        {CommandKind::Autopilot, ""},
        {CommandKind::Autopilot, ""},
        {CommandKind::Place, "Jeep"},
    };
    // The loop below indexes both lists together, so a difference in length has to end the test
    // first.
    ASSERT_EQ(s.commands.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1));
        EXPECT_EQ(s.commands[i].kind, want[i].kind);
        EXPECT_EQ(s.commands[i].line, static_cast<int>(i + 1));
        // An empty subject in the table means that the row makes no claim about it. Such commands
        // either carry their value in another field, checked by index below, or have none.
        if (*want[i].subject) {
            EXPECT_EQ(s.commands[i].subject, want[i].subject);
        }
    }
    EXPECT_EQ(s.commands[2].count, 120);
    // back() is the place command, so a line added to the script has to go before it or this check
    // reads the wrong command.
    EXPECT_DOUBLE_EQ(s.commands.back().position[0], 44.5);
    EXPECT_DOUBLE_EQ(s.commands.back().position[2], -81.0);
    EXPECT_DOUBLE_EQ(s.commands[3].number, 1.5);
    EXPECT_DOUBLE_EQ(s.commands[4].number, 0.02);
    // The word after the object path is split at its dot into class and operation, while the path
    // stays in the subject.
    EXPECT_EQ(s.commands[6].className, "MenuManager");
    EXPECT_EQ(s.commands[6].member, "LevelSelction");
    EXPECT_TRUE(s.commands[6].hasArg);
    EXPECT_EQ(s.commands[6].arg.text, "3");
    // Whether a word was quoted has to survive parsing, because the runner takes Hit 3 for an int
    // parameter but refuses Hit "3".
    EXPECT_FALSE(s.commands[6].arg.quoted);
    // Tells a call without an argument from one whose argument is an empty text.
    EXPECT_FALSE(s.commands[7].hasArg);
    EXPECT_EQ(s.commands[8].arg.text, "https://example.org/a b");
    EXPECT_TRUE(s.commands[8].arg.quoted);
    EXPECT_EQ(s.commands[9].key, engine::Key::Escape);
    EXPECT_EQ(s.commands[10].intValue, -7);
    // A static's value becomes JSON while parsing: the bare word 4 is a number and true is a
    // boolean.
    EXPECT_EQ(s.commands[11].value, nlohmann::json(4));
    EXPECT_EQ(s.commands[12].value, nlohmann::json(true));
    EXPECT_EQ(s.commands[13].value, nlohmann::json("4"));  // quoted: a string, not a number
    EXPECT_TRUE(s.commands[16].boolValue);
    // An empty text is a valid thing to expect if it is written as a pair of quotes. With no word
    // there at all, the line is malformed, as the table above shows.
    EXPECT_EQ(s.commands[22].arg.text, "");
    EXPECT_TRUE(s.commands[22].arg.quoted);
    // The words on and off end up in the same boolean field as the true and false of set pause.
    EXPECT_TRUE(s.commands[35].boolValue);
    EXPECT_FALSE(s.commands[36].boolValue);
}

TEST(ScenarioParser, SplitsWordsWithQuotesEscapesAndComments) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"# a comment", {}},
        {"   # an indented comment", {}},
        {"frames 10   # settle", {"frames", "10"}},
        {"expect text T \"# not a comment\"", {"expect", "text", "T", "# not a comment"}},
        {"expect text T \"say \\\"hi\\\" \\\\ bye\"", {"expect", "text", "T", "say \"hi\" \\ bye"}},
        {"a\tb  c\r", {"a", "b", "c"}},
        {"Coin#1 x", {"Coin#1", "x"}},
    };
    for (const Case& c : cases) {
        // New for each row, so the result does not depend on whether splitWords() empties the list
        // it is given.
        std::vector<tools::Word> words;
        std::string why;
        ASSERT_TRUE(tools::splitWords(c.line, words, why)) << c.line << ": " << why;
        // Only the texts are compared; whether a word was quoted is left to the test above.
        std::vector<std::string> got;
        for (const tools::Word& w : words) got.push_back(w.text);
        EXPECT_EQ(got, c.words) << c.line;
    }
}

TEST(ScenarioParser, CountsLinesAcrossWindowsLineEndsAndReportsEveryBadLine) {
    const tools::Script s = parseScenario("frames 1\r\n\r\nfly\r\nwait x\r\nframes 2\r\n", "w.scn");
    ASSERT_EQ(s.errors.size(), 2u);
    EXPECT_EQ(s.errors[0].line, 3);
    EXPECT_EQ(s.errors[1].line, 4);
    ASSERT_EQ(s.commands.size(), 2u);
    EXPECT_EQ(s.commands[1].line, 5);
    // The carriage return must not become part of the last word, or "2" would be refused as a
    // number.
    EXPECT_EQ(s.commands[1].count, 2);
}

}  // namespace
