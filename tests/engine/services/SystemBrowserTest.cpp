/*
 * Checks which addresses open() hands to an external opener program, and what is logged when it
 * refuses or the opener fails. The fixture builds a game folder and a shell script that records
 * its arguments in a file, so a test can compare what arrived, or see from the missing file that
 * nothing ran. Openers run as separate processes, so their results may be read only after
 * waitForOpeners. The log is shared within a test, and loops that look for a message of their own
 * clear it first.
 */
#include "engine/services/SystemBrowser.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "engine/services/DevLog.h"
#include "support/TempFolder.h"

namespace {
using testing_support::readText;
using testing_support::TempFolder;
using testing_support::writeText;

bool logHas(const engine::DevLog& log, const std::string& part) {
    for (const auto& line : log.lines())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// A game folder with pages, things next to them that are not pages, and an
// opener that writes down the arguments it was given.
class SystemBrowserTest : public ::testing::Test {
  protected:
    // Declared first because the paths below are built from it, and members are initialised in
    // order of declaration.
    TempFolder temp;
    // The space in the name makes the page tests cover percent-encoding in file URLs.
    std::filesystem::path assets = temp / "game assets";
    std::filesystem::path argsFile = temp / "args.txt";
    std::filesystem::path opener = temp / "opener";
    engine::DevLog log;

    void SetUp() override {
        writeText(assets / "pages" / "privacy.html", "<p>privacy</p>");
        writeText(assets / "pages" / "sub" / "terms.html", "<p>terms</p>");
        writeText(assets / "secret.txt", "not a page");
        // The folder name begins with "pages", so comparing paths as bare text prefixes would
        // wrongly let this file in.
        writeText(assets / "pagesX" / "evil.html", "not a page either");
        std::filesystem::create_directory(assets / "pages" / "folder");
        // The target is relative to the link's own folder, so it leads to secret.txt one level
        // above pages.
        std::filesystem::create_symlink("../secret.txt", assets / "pages" / "link.html");
        // Writes the argument count first, then one argument per line; an address split in two
        // would show as a count of 2.
        writeText(opener, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + argsFile.string() + "'\n");
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    }

    // Waits for every opener to end and be collected; a bound, not a timing check.
    static void waitForOpeners(engine::SystemBrowser& browser) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (browser.runningOpeners() > 0 && std::chrono::steady_clock::now() < giveUp) {
            browser.reapFinished();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // A fatal failure here leaves only this helper, and the calling test goes on.
        ASSERT_EQ(browser.runningOpeners(), 0u);
    }

    // What the opener received for `address`, one line per argument after the count.
    std::string handOver(const std::string& address) {
        // Without this, the record of an earlier address could pass for the current one.
        std::filesystem::remove(argsFile);
        engine::SystemBrowser browser(log, assets, opener.string());
        EXPECT_TRUE(browser.open(address));
        waitForOpeners(browser);
        return readText(argsFile);
    }

    std::string pageUrl(const std::string& relative) {
        std::string url = "file://" + std::filesystem::canonical(assets).string() + "/" + relative;
        return url.replace(url.find("game assets"), 11, "game%20assets");
    }
};

TEST_F(SystemBrowserTest, WebAddressesReachTheOpenerAsOneArgument) {
    const std::string pwned = (temp / "pwned").string();
    const char* cases[] = {
        "https://example.com/",
        "http://example.com",
        "HTTPS://Example.COM/Privacy",
        "https://play.example.com/store/apps/details?id=com.example.game&hl=en",
        "https://example.com:8443/path;p=1/x#part",
        "http://[::1]:8080/",
        "https://example.com/%41%2f",
        "https://example.com/'quoted'*(x)!$,",
    };
    for (const char* address : cases) {
        SCOPED_TRACE(address);
        EXPECT_EQ(handOver(address), "1\n" + std::string(address) + "\n");
    }
    // Shell syntax is valid in an address and must stay text.
    const std::string sneaky = "https://example.com/?a=$(touch%20x)&b=;touch$IFS" + pwned + "&c='";
    // The text must arrive unchanged, with $(, ; and the quote still in it. A file at pwned would
    // show that a shell had run part of the address.
    EXPECT_EQ(handOver(sneaky), "1\n" + sneaky + "\n");
    EXPECT_FALSE(std::filesystem::exists(pwned));
    EXPECT_FALSE(logHas(log, "refused"));
}

TEST_F(SystemBrowserTest, EverythingElseIsRefusedAndLogged) {
    const char* cases[] = {
        "",
        "example.com",
        "ftp://example.com/",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "mailto:player@example.com",
        "-https://example.com/",
        "http:example.com",
        "http://",
        "https:///path",
        "https://?q",
        "http://../",
        "http://-/",
        "http://exa mple.com/",
        "http://example.com/a b",
        "https://example.com/\n",
        "https://example.com/\t",
        "https://example.com/\x01",
        "https://ex\xc3\xa4mple.com/",
        "http://user@example.com/",
        "http://example.com@evil.example/",
        "https://example.com\\@evil.example/",
        "http://exa_mple.com/",
        "http://example.com:0/",
        "http://example.com:65536/",
        "http://example.com:80x/",
        "http://example.com:/",
        "http://[::1/",
        "http://[example]/",
        "https://example.com/%zz",
        "https://example.com/%4",
        "https://example.com/<script>",
        "https://example.com/\"",
        "https://example.com/{x}",
    };
    for (const char* address : cases) {
        SCOPED_TRACE(address);
        log.clear();
        engine::SystemBrowser browser(log, assets, opener.string());
        EXPECT_FALSE(browser.open(address));
        EXPECT_EQ(browser.runningOpeners(), 0u);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.lines()[0].starts_with("warning: browser: refused to open '")) << log.lines()[0];
        // One row contains a line break, which must not reach the log raw and split the entry.
        EXPECT_EQ(log.lines()[0].find('\n'), std::string::npos);
    }
    // Checked once after the loop: no row may have started the opener.
    EXPECT_FALSE(std::filesystem::exists(argsFile));
}

TEST_F(SystemBrowserTest, TooLongAddressIsRefused) {
    engine::SystemBrowser browser(log, assets, opener.string());
    // The address is well formed and 5020 characters long, so only its length can be the cause.
    EXPECT_FALSE(browser.open("https://example.com/" + std::string(5000, 'a')));
    EXPECT_TRUE(logHas(log, "longer than"));
}

TEST_F(SystemBrowserTest, GamePagesOpenAsFilesInsideThePagesFolder) {
    const struct {
        const char* address;
        const char* page;
    } cases[] = {
        {"asset:pages/privacy.html", "pages/privacy.html"},
        {"asset:pages/sub/terms.html", "pages/sub/terms.html"},
        {"asset:pages/./sub/../privacy.html", "pages/privacy.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // The opener receives the resolved path, so "pages/./sub/../privacy.html" arrives as
        // "pages/privacy.html".
        EXPECT_EQ(handOver(c.address), "1\n" + pageUrl(c.page) + "\n");
    }
}

TEST_F(SystemBrowserTest, AddressesOutsideThePagesAreRefused) {
    // The reason is checked as well as the refusal, so a row cannot pass through the wrong check.
    // link.html lies in pages by name but is judged by its target. The "asset:" scheme must be
    // lower case, unlike HTTPS.
    const struct {
        const char* address;
        const char* reason;
    } cases[] = {
        {"asset:pages/missing.html", "no such page"},
        {"asset:pages/../secret.txt", "outside the game's pages"},
        {"asset:pages/link.html", "outside the game's pages"},
        {"asset:pagesX/evil.html", "outside the game's pages"},
        {"asset:secret.txt", "outside the game's pages"},
        {"asset:pages/folder", "not a page file"},
        {"asset:pages", "not a page file"},
        {"asset:/etc/passwd", "absolute path"},
        {"asset:", "names no page"},
        {"asset:pages/privacy.html?x=1", "character"},
        {"asset:pages/privacy.html#top", "character"},
        {"asset:pages/pri vacy.html", "character"},
        {"asset:pages\\privacy.html", "character"},
        {"Asset:pages/privacy.html", "only http"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        log.clear();
        engine::SystemBrowser browser(log, assets, opener.string());
        EXPECT_FALSE(browser.open(c.address));
        EXPECT_TRUE(logHas(log, c.reason)) << (log.lines().empty() ? "" : log.lines()[0]);
    }
    EXPECT_FALSE(std::filesystem::exists(argsFile));
}

TEST_F(SystemBrowserTest, MissingPagesFolderIsNamed) {
    // With the whole folder absent, the log names that folder instead of reporting a missing page.
    engine::SystemBrowser browser(log, temp / "nowhere", opener.string());
    EXPECT_FALSE(browser.open("asset:pages/privacy.html"));
    EXPECT_TRUE(logHas(log, "'" + (temp / "nowhere" / "pages").string() + "' is missing"));
}

TEST_F(SystemBrowserTest, OpenerThatCannotStartIsLogged) {
    // Three ways to fail at start: a bare name that is not found, a path with no file, and a
    // folder, which cannot be executed.
    for (const std::string& program :
         {std::string("busgame-no-such-opener"), (temp / "missing" / "opener").string(), assets.string()}) {
        SCOPED_TRACE(program);
        log.clear();
        engine::SystemBrowser browser(log, assets, program);
        // open() itself returns false, so it must learn of the failed start before it returns.
        EXPECT_FALSE(browser.open("https://example.com/"));
        EXPECT_EQ(browser.runningOpeners(), 0u);
        EXPECT_TRUE(logHas(log, "error: browser: cannot start '" + program + "' for 'https://example.com/'"));
    }
}

TEST_F(SystemBrowserTest, OpenerThatFailsIsLogged) {
    engine::SystemBrowser browser(log, assets, "false");
    // The program starts properly, so open() succeeds; its exit status 1 is known only once the
    // process has ended and been collected.
    EXPECT_TRUE(browser.open("https://example.com/"));
    waitForOpeners(browser);
    EXPECT_TRUE(logHas(log, "error: browser: 'false' exited with status 1 for 'https://example.com/'"));
}

TEST_F(SystemBrowserTest, FinishedOpenersLeaveNoZombies) {
    engine::SystemBrowser browser(log, assets, "true");
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(browser.open("https://example.com/"));
    waitForOpeners(browser);
    // No child of this process is left, ended or running.
    errno = 0;
    // With WNOHANG, waitpid gives 0 while a child still runs and a process id for one that ended
    // uncollected. Only -1 with ECHILD means none are left. The call covers the whole test
    // process, so a child left by another test would fail this too.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    EXPECT_FALSE(logHas(log, "error"));
}

}  // namespace
