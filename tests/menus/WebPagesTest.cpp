// The web buttons: addresses come from the links file, only safe addresses
// are opened, and a broken file opens nothing but says why.
#include <gtest/gtest.h>

#include <ostream>

#include "MenuTesting.h"
#include "menus/MenuManager.h"
#include "menus/WebLinks.h"
#include "menus/loadingscript.h"
#include "menus/nexttolevelselection.h"

using engine::SceneObject;
using game::WebLinks;
using menus_testing::call;
using menus_testing::LinkFolder;
using testing_support::TestWorld;

namespace {

// The five addresses all differ, so a button that reads the wrong key opens the wrong address and
// fails its row. One is plain http and one is a page inside the game, so the rows cover those
// kinds as well as https.
const char* const kLinks = R"({
  "privacyPolicy": "asset:pages/privacy.html",
  "rateUs": "https://store.example/rate",
  "developerPage": "https://store.example/developer",
  "promotedGameA": "https://store.example/game-a",
  "promotedGameB": "http://store.example/game-b"
})";

// True only when one single line holds every part. Parts spread over two lines do not count, which
// ties a reason to the file and key it is about. With an empty log the answer is false.
bool logHas(TestWorld& tw, std::initializer_list<std::string> parts) {
    for (const std::string& line : tw.log().lines()) {
        bool all = true;
        for (const std::string& p : parts) all &= line.find(p) != std::string::npos;
        if (all) return true;
    }
    return false;
}

// One component of `cls`, made from its registered name, on an object "Host".
engine::Component& hostOf(TestWorld& tw, const std::string& cls) {
    SceneObject& host = tw.make("Host");
    const engine::ClassInfo* info = engine::Registry::instance().find(cls);
    EXPECT_NE(info, nullptr) << cls;
    return host.attach(info->make());
}

}  // namespace

// One button: the component's registered name, the operation that call() runs on it, and the links
// key it should use. The address matters only to the test with a complete file, the key only to
// the one where it is missing.
struct PageCase {
    const char* cls;
    const char* op;
    const char* key;
    const char* address;  // in kLinks
};

// googletest finds this function by the argument's type, so it stays in the namespace of PageCase.
// Failure messages then show, say, gotocarslection.More instead of raw bytes.
void PrintTo(const PageCase& c, std::ostream* out) {
    std::ostream& os = *out;
    os << c.cls << "." << c.op;
}

class PageButtons : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageButtons, OpenTheAddressStoredUnderTheirKey) {
    const PageCase& c = GetParam();
    LinkFolder folder(kLinks);
    TestWorld tw;
    tw.world().assets().loadFolder(folder.path(), tw.log());
    engine::Component& target = hostOf(tw, c.cls);
    // The cast gives null for the other classes, so only nexttolevelselection gets its img, the
    // object that rateus switches off.
    if (auto* n = dynamic_cast<game::nexttolevelselection*>(&target)) n->img = &tw.make("Image");
    tw.start();
    tw.step();
    call(target, c.op);
    // Comparing the whole list also catches a second opening, and an address that was altered on
    // the way.
    EXPECT_EQ(tw.browser().opened, (std::vector<std::string>{c.address}));
    EXPECT_TRUE(tw.log().lines().empty());
}

TEST_P(PageButtons, OpenNothingAndNameTheFileAndKeyWhenTheKeyIsMissing) {
    const PageCase& c = GetParam();
    // The file itself is valid and holds a good address under another key, so the missing key is
    // the only thing left to complain about.
    LinkFolder folder(R"({"someOtherPage": "https://store.example/other"})");
    TestWorld tw;
    tw.world().assets().loadFolder(folder.path(), tw.log());
    engine::Component& target = hostOf(tw, c.cls);
    if (auto* n = dynamic_cast<game::nexttolevelselection*>(&target)) n->img = &tw.make("Image");
    tw.start();
    tw.step();
    call(target, c.op);
    EXPECT_TRUE(tw.browser().opened.empty());
    // The key is searched with its quotes, so a longer key that merely contains it would not
    // match.
    EXPECT_TRUE(logHas(tw, {folder.linksPath(), std::string("\"") + c.key + "\""}))
        << "the error names file and key";
}

// The class is part of each test name because operations repeat: carparking appears under four
// classes, and googletest needs unique names.
INSTANTIATE_TEST_SUITE_P(
    Table, PageButtons,
    ::testing::Values(
        PageCase{"loadingscript", "privacy", "privacyPolicy", "asset:pages/privacy.html"},
        PageCase{"mainmenumanager", "carracing", "promotedGameB", "http://store.example/game-b"},
        PageCase{"mainmenumanager", "carparking", "promotedGameA", "https://store.example/game-a"},
        PageCase{"nexttolevelselection", "rateus", "rateUs", "https://store.example/rate"},
        PageCase{"nexttolevelselection", "carparking", "promotedGameA", "https://store.example/game-a"},
        PageCase{"nexttolevelselection", "carracing", "promotedGameB", "http://store.example/game-b"},
        PageCase{"gotocarslection", "rateus", "rateUs", "https://store.example/rate"},
        PageCase{"gotocarslection", "More", "developerPage", "https://store.example/developer"},
        PageCase{"gotocarslection", "racinggame", "promotedGameB", "http://store.example/game-b"},
        PageCase{"gotocarslection", "careparking", "promotedGameA", "https://store.example/game-a"},
        PageCase{"backtomainmenue", "carparking", "promotedGameA", "https://store.example/game-a"},
        PageCase{"backtomainmenue", "carracing", "promotedGameB", "http://store.example/game-b"},
        PageCase{"lockmanager", "carracing", "promotedGameB", "http://store.example/game-b"},
        PageCase{"lockmanager", "carparking", "promotedGameA", "https://store.example/game-a"}),
    [](const auto& info) { return std::string(info.param.cls) + "_" + info.param.op; });

struct BrokenFileCase {
    const char* what;
    const char* text;  // nullptr: no links file at all
    const char* because;
};

void PrintTo(const BrokenFileCase& c, std::ostream* out) {
    std::ostream& os = *out;
    os << c.what;
}

class BrokenLinksFile : public ::testing::TestWithParam<BrokenFileCase> {};

TEST_P(BrokenLinksFile, OpensNothingAndSaysWhereAndWhy) {
    const BrokenFileCase& c = GetParam();
    // A null text becomes an empty string plus a false flag, so a folder without a links file is
    // told apart from one with an empty file.
    LinkFolder folder(c.text ? c.text : "", c.text != nullptr);
    TestWorld tw;
    tw.world().assets().loadFolder(folder.path(), tw.log());
    auto& n = tw.add<game::nexttolevelselection>(tw.make("Host"));
    SceneObject& img = tw.make("Image");
    n.img = &img;
    tw.start();
    tw.step();
    call(n, "rateus");
    EXPECT_TRUE(tw.browser().opened.empty());
    // The lambda runs only when the check fails; it joins the log so the message shows what was
    // reported instead.
    EXPECT_TRUE(logHas(tw, {folder.linksPath(), "\"rateUs\"", c.because})) << "log: " << [&] {
        std::string all;
        for (const auto& l : tw.log().lines()) all += l + "\n";
        return all;
    }();
    EXPECT_FALSE(img.activeSelf()) << "the rest of the button's work still happens";
}

// The rows fail at different stages: reading, parsing, the type of the whole, the type of the
// value, then the address. shell_text has a good scheme and fails on its space, while page_outside
// starts in pages/ but climbs out with two dots. The script row needs a raw string with its own
// delimiter, since its text contains a bracket followed by a quote, which would end a plain one.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenLinksFile,
    ::testing::Values(
        BrokenFileCase{"no_file", nullptr, "cannot read the file"},
        BrokenFileCase{"not_json", "{\"rateUs\": ", "not valid JSON"},
        BrokenFileCase{"not_an_object", "[\"https://store.example/rate\"]", "must be a JSON object"},
        BrokenFileCase{"not_a_string", R"({"rateUs": 42})", "must be a string"},
        BrokenFileCase{"empty_address", R"({"rateUs": ""})", "only http:// and https://"},
        BrokenFileCase{"file_scheme", R"({"rateUs": "file:///etc/passwd"})", "only http:// and https://"},
        BrokenFileCase{"script", R"x({"rateUs": "javascript:alert(1)"})x", "only http:// and https://"},
        BrokenFileCase{"shell_text", R"({"rateUs": "https://x.example/; rm -rf ~"})", "space"},
        BrokenFileCase{"option_like", R"({"rateUs": "--new-window"})", "only http:// and https://"},
        BrokenFileCase{"no_host", R"({"rateUs": "https://"})", "no host"},
        BrokenFileCase{"page_outside", R"({"rateUs": "asset:pages/../links.json"})",
                       "outside the game's pages folder"},
        BrokenFileCase{"page_missing", R"({"rateUs": "asset:pages/nothere.html"})", "there is no such page"}),
    [](const auto& info) { return std::string(info.param.what); });

struct AddressCase {
    const char* address;
    bool accepted;
};

void PrintTo(const AddressCase& c, std::ostream* out) {
    std::ostream& os = *out;
    // Dumped as JSON, the address with a line break prints on one line, and the empty one as a
    // pair of quotes.
    os << nlohmann::json(c.address).dump();
}

class BusMenuOpenURL : public ::testing::TestWithParam<AddressCase> {};

TEST_P(BusMenuOpenURL, OpensOnlyWebAndGamePages) {
    const AddressCase& c = GetParam();
    LinkFolder folder(kLinks);
    TestWorld tw;
    tw.world().assets().loadFolder(folder.path(), tw.log());
    auto& mm = tw.add<game::MenuManager>(tw.make("Menu"));
    mm.selectBtn = &tw.make("Select");
    mm.buyBtn = &tw.make("Buy");
    mm.lockImage = &tw.make("Lock");
    tw.start();
    tw.step();
    call(mm, "OpenURL", std::string(c.address));
    if (c.accepted) {
        EXPECT_EQ(tw.browser().opened, (std::vector<std::string>{c.address}));
    } else {
        // A refusal must show in two ways: nothing reaches the browser, and one log line names the
        // operation.
        EXPECT_TRUE(tw.browser().opened.empty());
        EXPECT_TRUE(logHas(tw, {"MenuManager.OpenURL", "is not opened"}));
    }
}

// A query with & and = passes, but a space or a line break is refused even after a good scheme. A
// bare host without a scheme is refused, and so are an asset path with two dots and one into a
// subfolder of pages/.
INSTANTIATE_TEST_SUITE_P(
    Table, BusMenuOpenURL,
    ::testing::Values(AddressCase{"https://store.example/page?id=1&x=2", true},
                      AddressCase{"http://store.example/", true},
                      AddressCase{"asset:pages/privacy.html", true},
                      AddressCase{"ftp://store.example/", false}, AddressCase{"file:///etc/passwd", false},
                      AddressCase{"store.example", false}, AddressCase{"https://store.example/a b", false},
                      AddressCase{"https://store.example/\n--flag", false},
                      AddressCase{"asset:pages/../../etc/passwd", false},
                      AddressCase{"asset:pages/sub/page.html", false}, AddressCase{"", false}));

TEST(ShippedLinks, EveryKeyHoldsAnAddressTheBrowserMayOpen) {
    TestWorld tw;  // the game's own asset folder
    for (const std::string_view key : {WebLinks::kPrivacyPolicy, WebLinks::kRateUs, WebLinks::kDeveloperPage,
                                       WebLinks::kPromotedGameA, WebLinks::kPromotedGameB}) {
        const auto address = WebLinks::address(tw.world(), key);
        EXPECT_TRUE(address.has_value()) << key;
    }
    // An empty optional compares unequal to any text, so a missing address simply fails here.
    EXPECT_EQ(WebLinks::address(tw.world(), WebLinks::kPrivacyPolicy), "asset:pages/privacy.html")
        << "the privacy policy is the game's own page, readable offline";
    EXPECT_TRUE(tw.log().lines().empty());
}
