/*
 * Hands argument lists straight to frontend::parseOptions and checks its return value, the Options
 * it fills and the error text it leaves. The lists hold no program name: they start at the first
 * option. Every parse gets an Options of its own, so a value found there comes from that list or
 * is a default. Accepted lines are checked field by field, along with scripted(), which tells a
 * run driven by the command line from one a person plays. Refused lines are checked through a
 * fragment of their error.
 */
#include <gtest/gtest.h>

#include "frontend/Options.h"

// The line mixes options that stand alone with ones taking one or two values, so a parser that
// takes too few or too many arguments after one of them misreads the next. --screenshot-at, for
// example, has to take both 2.5 and shot.png before --quit-after is looked at.
TEST(Options, ScriptOptionsAreRead) {
    frontend::Options o;
    std::string error;
    ASSERT_TRUE(frontend::parseOptions(
        {"--scene-file", "a.json", "--screenshot-at", "2.5", "shot.png", "--quit-after", "3", "--size",
         "800x600", "--gles", "--verbose", "--quality", "medium"},
        o, error))
        << error;
    EXPECT_EQ(o.sceneFile, "a.json");
    // An assertion, not an expectation, because the next lines index the list and an empty one has
    // no element 0.
    ASSERT_EQ(o.screenshots.size(), 1u);
    EXPECT_EQ(o.screenshots[0].at, 2.5);
    EXPECT_EQ(o.screenshots[0].file, "shot.png");
    EXPECT_EQ(o.quitAfter, 3.0);
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_TRUE(o.gles);
    EXPECT_TRUE(o.verbose);
    EXPECT_EQ(o.quality, frontend::Quality::Medium);
    EXPECT_TRUE(o.scripted());
    // The baseline: no arguments at all is a valid line, and it leaves a run that is not scripted.
    frontend::Options plain;
    EXPECT_TRUE(frontend::parseOptions({}, plain, error));
    EXPECT_FALSE(plain.scripted());
    EXPECT_TRUE(plain.screenshots.empty());
    // No quality asked for stays an absent value and does not become some default level, so a
    // caller can still tell the two apart.
    EXPECT_EQ(plain.quality, std::nullopt);
}

// The times 24, 12, 24 need sorting and also hold a tie. A sort that is not stable could put
// same-frame.png ahead of late.png and fail here.
TEST(Options, SeveralScreenshotsAreTakenInTimeOrder) {
    frontend::Options o;
    std::string error;
    ASSERT_TRUE(
        frontend::parseOptions({"--level", "1", "--screenshot-at", "24", "late.png", "--screenshot-at", "12",
                                "early.png", "--screenshot-at", "24", "same-frame.png"},
                               o, error))
        << error;
    // Sorted by their seconds; two at the same second keep the order given.
    ASSERT_EQ(o.screenshots.size(), 3u);
    EXPECT_EQ(o.screenshots[0].at, 12.0);
    EXPECT_EQ(o.screenshots[0].file, "early.png");
    EXPECT_EQ(o.screenshots[1].at, 24.0);
    EXPECT_EQ(o.screenshots[1].file, "late.png");
    EXPECT_EQ(o.screenshots[2].at, 24.0);
    EXPECT_EQ(o.screenshots[2].file, "same-frame.png");
    EXPECT_TRUE(o.scripted());
    // A bad one among good ones still refuses the whole line.
    frontend::Options bad;
    // Only the refusal and its message are checked. What the Options hold afterwards, such as the
    // good first screenshot, is left open, so callers should not count on it.
    EXPECT_FALSE(frontend::parseOptions(
        {"--screenshot-at", "1", "a.png", "--screenshot-at", "later", "b.png"}, bad, error));
    EXPECT_NE(error.find("later"), std::string::npos) << error;
}

TEST(Options, LevelStartsAreRead) {
    frontend::Options o;
    std::string error;
    // Level 20 and bus 5 are the highest numbers accepted; the refusal table below tries 21 and 6,
    // so the two tests together pin the upper ends of both ranges.
    ASSERT_TRUE(
        frontend::parseOptions({"--level", "20", "--bus", "5", "--autoplay", "--fixed-step"}, o, error))
        << error;
    EXPECT_EQ(o.level, 20);
    EXPECT_EQ(o.bus, 5);
    EXPECT_TRUE(o.autoplay);
    EXPECT_TRUE(o.fixedStep);
    // Nobody watches the focus of a window the autopilot drives in.
    EXPECT_TRUE(o.scripted());

    frontend::Options free;
    ASSERT_TRUE(frontend::parseOptions({"--free-level", "12"}, free, error)) << error;
    EXPECT_EQ(free.freeLevel, 12);
    EXPECT_FALSE(free.level);
    // Choosing a level is not enough to make a run scripted: someone may be about to play it.
    // Adding --autoplay to the same kind of start, as below, changes the answer.
    EXPECT_FALSE(free.scripted());

    // The autopilot drives a free-drive level as well as a bus level.
    frontend::Options freeAuto;
    ASSERT_TRUE(frontend::parseOptions({"--free-level", "3", "--autoplay"}, freeAuto, error)) << error;
    EXPECT_EQ(freeAuto.freeLevel, 3);
    EXPECT_TRUE(freeAuto.autoplay);
    EXPECT_TRUE(freeAuto.scripted());

    // The key pilot starts from the first screen, so no level is opened for it.
    frontend::Options keys;
    ASSERT_TRUE(frontend::parseOptions(
        {"--keypilot", "free:2", "--end-screenshot", "end.png", "--fixed-step"}, keys, error))
        << error;
    // The pilot's goal is kept as the text that was given, although its kind and number are
    // checked while parsing: bus:21 and train:1 are refused further down.
    EXPECT_EQ(keys.keyPilot, "free:2");
    EXPECT_EQ(keys.endScreenshot, "end.png");
    EXPECT_FALSE(keys.level);
    EXPECT_FALSE(keys.freeLevel);
    EXPECT_FALSE(keys.autoplay);
    // Parsed without the other options of the line above, so that scripted() can be true here only
    // because of --keypilot.
    frontend::Options keysOnly;
    ASSERT_TRUE(frontend::parseOptions({"--keypilot", "bus:11"}, keysOnly, error)) << error;
    // Nobody watches the focus of a window the key pilot plays in.
    EXPECT_TRUE(keysOnly.scripted());

    frontend::Options scene;
    ASSERT_TRUE(frontend::parseOptions({"--scene", "Garage"}, scene, error)) << error;
    EXPECT_EQ(scene.scene, "Garage");
}

TEST(Options, ScriptedInputComesInTimeOrderAndAdPlaceholdersAreOffUnlessAsked) {
    frontend::Options o;
    std::string error;
    // Given as 4, 2, 1.5, 4, 4, 5 and expected as 1.5, 2, 4, 4, 4, 5. The three at 4 are a key, a
    // click and a key, and they keep that order, so inputs of different kinds share one stable
    // order. The -300 shows that a value may begin with a minus without being taken for an option.
    ASSERT_TRUE(frontend::parseOptions(
        {"--key-at", "4",        "Escape",   "--look-at", "2",          "-300",
         "40",       "--key-at", "1.5",      "C",         "--click-at", "4",
         "640",      "440",      "--key-at", "4",         "Return",     "--hold-at",
         "5",        "190",      "555",      "290",       "470",        "--show-ad-placeholders"},
        o, error))
        << error;
    using Kind = frontend::ScriptedInput::Kind;
    // The last two members default to 0, so only the Hold row, which drags from one point to
    // another, has to give them.
    const struct {
        Kind kind;
        double at;
        const char* key;
        int x, y;
        int toX = 0, toY = 0;
    } expected[] = {{Kind::Key, 1.5, "C", 0, 0},    {Kind::Look, 2, "", -300, 40},
                    {Kind::Key, 4, "Escape", 0, 0}, {Kind::Click, 4, "", 640, 440},
                    {Kind::Key, 4, "Return", 0, 0}, {Kind::Hold, 5, "", 190, 555, 290, 470}};
    // Has to hold before the loop, which counts by the parsed list but also indexes the expected
    // one: a longer parsed list would read past the end of the array.
    ASSERT_EQ(o.inputs.size(), std::size(expected));
    for (std::size_t i = 0; i < o.inputs.size(); ++i) {
        EXPECT_EQ(o.inputs[i].kind, expected[i].kind) << i;
        EXPECT_EQ(o.inputs[i].at, expected[i].at) << i;
        EXPECT_EQ(o.inputs[i].key, expected[i].key) << i;
        EXPECT_EQ(o.inputs[i].x, expected[i].x) << i;
        EXPECT_EQ(o.inputs[i].y, expected[i].y) << i;
        EXPECT_EQ(o.inputs[i].toX, expected[i].toX) << i;
        EXPECT_EQ(o.inputs[i].toY, expected[i].toY) << i;
    }
    // This flag comes right after the five values of --hold-at, so it is seen only if that option
    // takes exactly five.
    EXPECT_TRUE(o.showAdPlaceholders);
    // Input played on a timer is a script: a window losing focus must not pause it.
    EXPECT_TRUE(o.scripted());

    frontend::Options plain;
    ASSERT_TRUE(frontend::parseOptions({"--level", "1"}, plain, error)) << error;
    EXPECT_FALSE(plain.showAdPlaceholders);
    EXPECT_TRUE(plain.inputs.empty());
}

TEST(Options, HelpListsEveryOption) {
    // The space in "--scene " matters: without it the search would be satisfied by "--scene-file"
    // and could not notice a missing --scene.
    for (const char* option :
         {"--scene-file", "--scene ", "--level", "--bus", "--autoplay", "--free-level", "--fixed-step",
          "--screenshot-at", "--quit-after", "--bench-render", "--size", "--gles", "--verbose", "--key-at",
          "--hold-at", "--show-ad-placeholders", "--keypilot", "--end-screenshot", "--quality"})
        EXPECT_NE(std::string(frontend::usage()).find(option), std::string::npos) << option;
}

TEST(Options, BadArgumentsAreRefusedWithTheReason) {
    struct Case {
        std::vector<std::string> args;
        // A fragment the error must contain: the option, the value refused, the range allowed or
        // the rule broken. The wording around it is free to change.
        const char* says;
    };
    // Besides missing values and unknown options, the table holds input that a loose number reader
    // would let through: "3s" starts with a number, and "nan" can be read as one. The later rows
    // are lines whose options are fine alone but clash or need a partner, such as --bus without
    // --level.
    const Case cases[] = {
        {{"--screenshot-at", "2"}, "--screenshot-at"},
        {{"--screenshot-at", "soon", "x.png"}, "soon"},
        {{"--screenshot-at", "-1", "x.png"}, "-1"},
        {{"--quit-after"}, "--quit-after"},
        {{"--quit-after", "3s"}, "3s"},
        {{"--quit-after", "nan"}, "nan"},
        {{"--size", "800"}, "800"},
        {{"--size", "10x10"}, "10x10"},
        {{"--bench-frames", "0"}, "0"},
        {{"--quality"}, "--quality"},
        {{"--quality", "auto"}, "auto"},
        {{"--quality", "ultra"}, "ultra"},
        {{"--scene-file"}, "--scene-file"},
        {{"--fly"}, "--fly"},
        {{"--key-at", "2"}, "--key-at"},
        {{"--key-at", "later", "C"}, "later"},
        {{"--key-at", "2", ""}, "--key-at"},
        {{"--look-at", "2", "10"}, "--look-at"},
        {{"--look-at", "2", "left", "0"}, "left"},
        {{"--look-at", "2", "0", "99999"}, "99999"},
        {{"--click-at", "soon", "1", "1"}, "--click-at: \"soon\""},
        {{"--click-at", "1", "1"}, "--click-at"},
        {{"--hold-at", "1", "10", "10", "20"}, "four numbers of pixels"},
        {{"--hold-at", "1", "10", "10", "20", "far"}, "--hold-at: \"far\""},
        {{"--scene", ""}, "--scene"},
        {{"--level", "0"}, "1 to 20"},
        {{"--level", "21"}, "1 to 20"},
        {{"--level", "two"}, "two"},
        {{"--level", "1", "--bus", "6"}, "0 to 5"},
        {{"--free-level", "13"}, "1 to 12"},
        {{"--autoplay"}, "--autoplay needs --level or --free-level"},
        {{"--keypilot"}, "--keypilot"},
        {{"--keypilot", "bus:21"}, "1 to 20"},
        {{"--keypilot", "free:0"}, "1 to 12"},
        {{"--keypilot", "train:1"}, "bus:N or free:N"},
        {{"--keypilot", "bus:1", "--level", "1"}, "first screen"},
        {{"--keypilot", "free:1", "--scene", "Garage"}, "first screen"},
        {{"--keypilot", "bus:1", "--autoplay"}, "first screen"},
        {{"--end-screenshot", "end.png"}, "--end-screenshot needs --keypilot"},
        {{"--replay"}, "--replay"},
        {{"--replay", "run.replay", "--level", "2"}, "plays the run as it was"},
        {{"--replay", "run.replay", "--keypilot", "bus:1"}, "plays the run as it was"},
        {{"--keypilot", "bus:1", "--end-screenshot"}, "--end-screenshot"},
        {{"--bus", "2"}, "--bus needs --level"},
        {{"--level", "1", "--scene", "Garage"}, "choose one"},
        {{"--scene-file", "a.json", "--free-level", "1"}, "choose one"},
    };
    for (const Case& c : cases) {
        frontend::Options o;
        std::string error;
        // Expectations, not assertions, so one wrong case does not hide those after it. The label
        // reads the first argument, so a row needs at least one.
        EXPECT_FALSE(frontend::parseOptions(c.args, o, error)) << c.args[0];
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}
