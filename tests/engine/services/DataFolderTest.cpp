/*
 * Checks which folder is picked for the game's saved data. The table passes the two environment
 * values straight in, while the other tests change the real environment through a scope guard and
 * ask the function that reads it.
 */
#include "engine/services/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// An absolute first value wins. Otherwise an absolute home gets .local/share added, and with
// neither the result is an empty path. Relative values such as "data" or "./data" count as unset.
TEST(DataFolder, ChosenFromTheEnvironment) {
    const struct {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/data", "/home/p", "/data/busgame"},
        {nullptr, "/home/p", "/home/p/.local/share/busgame"},
        {"", "/home/p", "/home/p/.local/share/busgame"},
        {"data", "/home/p", "/home/p/.local/share/busgame"},
        {"./data", "/home/p", "/home/p/.local/share/busgame"},
        {"/data", nullptr, "/data/busgame"},
        {nullptr, nullptr, ""},
        {"", "", ""},
        {"data", "home/p", ""},
    };
    for (const auto& c : cases) {
        // A std::string can't be built from a null pointer, so unset values get a label.
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " / " + (c.home ? c.home : "(unset)"));
        EXPECT_EQ(engine::dataFolderFrom(c.xdg, c.home, "busgame"), std::filesystem::path(c.expected));
    }
}

// Sets an environment variable for one scope.
class ScopedEnv {
  public:
    // The old value is copied before the change, because setenv may invalidate the pointer getenv
    // returned.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

  private:
    // Only the pointer is kept, so the name must outlive the guard; string literals do.
    const char* name_;
    // Empty means the variable was not set, which differs from set to "".
    std::optional<std::string> old_;
};

TEST(DataFolder, ReadsThisProcesssEnvironment) {
    {
        const ScopedEnv xdg("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ(engine::dataFolder("busgame"), std::filesystem::path("/srv/data/busgame"));
    }
    const ScopedEnv xdg("XDG_DATA_HOME", "relative");
    const ScopedEnv home("HOME", "/home/player");
    EXPECT_EQ(engine::dataFolder("busgame"), std::filesystem::path("/home/player/.local/share/busgame"));
}

// With both variables unusable only the shape of the path is checked, as the home folder depends
// on who runs the test.
TEST(DataFolder, FallsBackToTheAccountsHomeWhenHomeIsUnusable) {
    const ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    const ScopedEnv home("HOME", "");
    const auto folder = engine::dataFolder("busgame");
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(folder.is_absolute());
    EXPECT_EQ(folder.filename(), "busgame");
}

}  // namespace
