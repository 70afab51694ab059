#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frontend/Overlays.h"
#include "frontend/Settings.h"

namespace fs = std::filesystem;
using frontend::Action;
using frontend::Settings;

TEST(DataFolder, OnlyAnAbsoluteXdgDataHomeCountsElseHome) {
    struct Case {
        const char* xdg;
        const char* home;
        std::optional<std::string> folder;
    };
    const Case cases[] = {
        {"/data", "/home/p", "/data/busgame"},
        {"", "/home/p", "/home/p/.local/share/busgame"},
        {"relative/dir", "/home/p", "/home/p/.local/share/busgame"},
        {nullptr, "/home/p", "/home/p/.local/share/busgame"},
        {nullptr, nullptr, std::nullopt},
        {"rel", "also-relative", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frontend::dataFolder(c.xdg, c.home), c.folder) << (c.xdg ? c.xdg : "(unset)");
}

TEST(SettingsText, RoundTripsEverySetting) {
    Settings s;
    s.width = 1600;
    s.height = 900;
    s.fullscreen = true;
    s.masterVolume = 0.3f;
    s.showFrameRate = true;
    s.bindings.bind(Action::Camera, "V");
    std::string problems;
    const Settings back = frontend::parseSettings(frontend::formatSettings(s), problems);
    EXPECT_EQ(problems, "");
    EXPECT_EQ(back, s);
}

TEST(SettingsText, EachBadValueKeepsItsDefaultAndIsNamed) {
    struct Case {
        const char* text;
        const char* named;
    };
    const Case cases[] = {
        {R"({"width": 10})", "\"width\""},
        {R"({"height": "tall"})", "\"height\""},
        {R"({"fullscreen": 1})", "\"fullscreen\""},
        {R"({"masterVolume": 1.5})", "\"masterVolume\""},
        {R"({"showFrameRate": null})", "\"showFrameRate\""},
        {R"({"keys": {"Fly": ["F"]}})", "Fly"},
        {R"({"keys": {"Camera": []}})", "Camera"},
        {R"({"keys": {"Camera": ["A", "B", "C"]}})", "Camera"},
        {R"({"keys": {"Camera": [3]}})", "Camera"},
        {R"([1, 2])", "JSON object"},
        {R"({"width": )", "parse error"},
    };
    for (const Case& c : cases) {
        std::string problems;
        const Settings s = frontend::parseSettings(c.text, problems);
        EXPECT_EQ(s, Settings{}) << c.text;
        EXPECT_NE(problems.find(c.named), std::string::npos) << c.text << " -> " << problems;
    }
    std::string problems;
    const Settings s =
        frontend::parseSettings(R"({"width": 5, "height": 1000, "keys": {"Back": ["Q"]}})", problems);
    EXPECT_EQ(s.width, 1280);
    EXPECT_EQ(s.height, 1000);
    EXPECT_EQ(s.bindings.keys(Action::Back), (std::vector<std::string>{"Q"}));
}

class SettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("busgame-settings-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path() const { return (dir_ / "busgame" / "settings.json").string(); }
    fs::path dir_;
};

TEST_F(SettingsFileTest, MissingFileGivesDefaultsQuietly) {
    std::string message;
    EXPECT_EQ(frontend::SettingsFile(path()).load(message), Settings{});
    EXPECT_EQ(message, "");
}

TEST_F(SettingsFileTest, SavedSettingsComeBackAndNoTemporaryFileStays) {
    Settings s;
    s.masterVolume = 0.5f;
    s.bindings.bind(Action::Handbrake, "H");
    std::string message;
    ASSERT_TRUE(frontend::SettingsFile(path()).save(s, message)) << message;
    EXPECT_FALSE(fs::exists(path() + ".tmp"));
    EXPECT_EQ(frontend::SettingsFile(path()).load(message), s);
    EXPECT_EQ(message, "");
}

TEST_F(SettingsFileTest, DamagedFileIsKeptAsideReportedAndDefaultsUsed) {
    fs::create_directories(fs::path(path()).parent_path());
    std::ofstream(path()) << "{\"width\": 1600, \"fullscreen\": \"yes\"";
    std::string message;
    const Settings s = frontend::SettingsFile(path()).load(message);
    EXPECT_EQ(s, Settings{});
    EXPECT_NE(message.find(path()), std::string::npos);
    ASSERT_TRUE(fs::exists(path() + ".damaged"));
    std::ifstream kept(path() + ".damaged");
    std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "{\"width\": 1600, \"fullscreen\": \"yes\"");
}

TEST_F(SettingsFileTest, UnwritableFolderFailsWithAReason) {
    fs::create_directories(dir_);
    std::ofstream(dir_ / "busgame") << "a file where the folder should be";
    std::string message;
    EXPECT_FALSE(frontend::SettingsFile(path()).save(Settings{}, message));
    EXPECT_FALSE(message.empty());
}

TEST(SettingsScreen, ChangingAKeyWaitsForTheNextKey) {
    frontend::SettingsScreen screen;
    Settings s;
    screen.setOpen(true);
    screen.press(frontend::SettingsScreen::FirstBinding + static_cast<int>(Action::Camera), s);
    ASSERT_EQ(screen.waitingForKey(), Action::Camera);
    EXPECT_TRUE(screen.key("F12", s));  // the front end's keys are not offered
    EXPECT_EQ(screen.waitingForKey(), Action::Camera);
    screen.key("V", s);
    EXPECT_FALSE(screen.waitingForKey().has_value());
    EXPECT_EQ(s.bindings.keys(Action::Camera), (std::vector<std::string>{"V", "C"}));
    EXPECT_TRUE(screen.open());

    screen.press(frontend::SettingsScreen::FirstBinding + static_cast<int>(Action::Brake), s);
    screen.key("Escape", s);  // cancels
    EXPECT_EQ(s.bindings.keys(Action::Brake), (std::vector<std::string>{"Down", "S"}));

    screen.press(frontend::SettingsScreen::FirstBinding + static_cast<int>(Action::Back), s);
    screen.key("Escape", s);  // the back key itself may be Escape
    EXPECT_EQ(s.bindings.keys(Action::Back), (std::vector<std::string>{"Escape"}));

    screen.key("Escape", s);
    EXPECT_FALSE(screen.open());
}

TEST(SettingsScreen, VolumeAndWindowSizeStepWithinTheirRanges) {
    using S = frontend::SettingsScreen;
    S screen;
    Settings s;
    screen.setOpen(true);
    EXPECT_TRUE(screen.press(S::VolumeUp, s));
    EXPECT_FLOAT_EQ(s.masterVolume, 1.0f);
    for (int i = 0; i < 3; ++i) screen.press(S::VolumeDown, s);
    EXPECT_NEAR(s.masterVolume, 0.7f, 1e-6);
    for (int i = 0; i < 20; ++i) screen.press(S::VolumeDown, s);
    EXPECT_FLOAT_EQ(s.masterVolume, 0.0f);

    screen.press(S::ResolutionNext, s);
    EXPECT_EQ(std::pair(s.width, s.height), std::pair(1366, 768));
    for (int i = 0; i < 10; ++i) screen.press(S::ResolutionNext, s);
    EXPECT_EQ(std::pair(s.width, s.height), frontend::resolutions().back());
    s.width = 1000;  // a size the player dragged the window to
    screen.press(S::ResolutionPrev, s);
    EXPECT_EQ(std::pair(s.width, s.height), frontend::resolutions().front());

    screen.press(S::Fullscreen, s);
    EXPECT_TRUE(s.fullscreen);
    screen.press(S::Close, s);
    EXPECT_FALSE(screen.open());
}

TEST(SettingsScreen, ButtonsStayInsideThePanelAndApart) {
    frontend::SettingsScreen screen;
    const auto buttons = screen.buttons(Settings{});
    const auto panel = screen.panel();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const auto& r = buttons[i].rect;
        EXPECT_TRUE(panel.contains(r.x, r.y) && panel.contains(r.x + r.w - 1, r.y + r.h - 1))
            << buttons[i].label;
        for (std::size_t j = i + 1; j < buttons.size(); ++j) {
            const auto& o = buttons[j].rect;
            const bool overlap = r.x < o.x + o.w && o.x < r.x + r.w && r.y < o.y + o.h && o.y < r.y + r.h;
            EXPECT_FALSE(overlap) << buttons[i].label << " / " << buttons[j].label;
        }
    }
}
