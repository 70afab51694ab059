// src/layers.txt is the one table of which folder of src/ may include which:
// the build gives each layer's target only the folders it lists, and this
// program checks every include of src/ against it, naming the file and line.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "layers/LayerTable.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readText;
using testing_support::TempFolder;
using testing_support::writeText;

// Lets the tests compare plain strings, so a mismatch prints the messages themselves.
std::vector<std::string> described(const std::vector<layers::Violation>& found) {
    std::vector<std::string> out;
    for (const layers::Violation& v : found) out.push_back(layers::describe(v));
    return out;
}

// Runs the check on the real source tree, so an include added there against the table fails this
// test without any change to it.
TEST(Layers, EveryIncludeOfSrcIsOneTheTableAllows) {
    const fs::path src = fs::path(BUSGAME_SOURCE_DIR) / "src";
    std::string error;
    const auto table = layers::parseTable(readText(src / "layers.txt"), error);
    // ASSERT rather than EXPECT, because the table is dereferenced below and there is none after a
    // parse error.
    ASSERT_TRUE(table) << "src/layers.txt, " << error;
    std::string found;
    // Joined into one string so that a single failure shows all the offending includes together.
    for (const std::string& line : described(layers::check(*table, src))) found += line + "\n";
    EXPECT_TRUE(found.empty()) << "includes the layers do not allow:\n" << found;
}

// A small table of the same shape as the game's: a layer of several folders
// of which one reads another, and two layers over it that see only the base.
constexpr const char* kTable = R"(# bottom up
base:  base |
mid:   alpha beta gamma | base
top:   top | mid base
ui:    ui | top base      # not mid
alpha -> beta
)";

struct Case {
    const char* what;
    // Only the including files are needed. The check reads the text of an include and does not
    // look for its target, so "alpha/Rule.h" need not exist.
    std::vector<std::pair<std::string, std::string>> files;  // under src/
    // In the order the check reports: folders without a layer first, then the files by sorted
    // path, then by line.
    std::vector<std::string> expected;
};

TEST(Layers, TheCheckNamesEveryIncludeTheTableDoesNotAllow) {
    const Case cases[] = {
        {"what each layer may include",
         {{"ui/View.cpp", "#include \"ui/View.h\"\n#include \"top/Run.h\"\n#include \"base/Core.h\"\n"},
          {"top/Run.cpp", "#include \"alpha/Rule.h\"\n#include \"base/Core.h\"\n"},
          {"alpha/Rule.cpp", "#include \"beta/Other.h\"\n  #  include \"base/Core.h\"\n"},
          {"base/Core.cpp", "#include \"Core.h\"\n#include <vector>\n#include <glm/glm.hpp>\n"}},
         {}},
        {"a layer over the one it may not see",
         {{"ui/View.cpp", "#include <vector>\n#include \"alpha/Rule.h\"\n"}},
         {"src/ui/View.cpp:2: #include \"alpha/Rule.h\": the ui layer may not include the mid layer "
          "(src/layers.txt)"}},
        {"a layer under the one it includes",
         {{"gamma/Rule.cpp", "#include \"top/Run.h\"\n"}, {"base/Core.h", "\n\n#include \"ui/View.h\"\n"}},
         {"src/base/Core.h:3: #include \"ui/View.h\": the base layer may not include the ui layer (src/layers.txt)",
          "src/gamma/Rule.cpp:1: #include \"top/Run.h\": the mid layer may not include the top layer "
          "(src/layers.txt)"}},
        {"a folder of the same layer without the table's leave",
         {{"beta/Other.cpp", "#include \"alpha/Rule.h\"\n"}},
         {"src/beta/Other.cpp:1: #include \"alpha/Rule.h\": beta may not include alpha, another folder of the "
          "mid layer (src/layers.txt)"}},
        {"angle brackets, a path from the file, a folder in no layer",
         {{"ui/View.cpp", "#include <alpha/Rule.h>\n#include \"../alpha/Rule.h\"\n#include \"extra/Thing.h\"\n"},
          {"extra/Thing.h", "#include \"base/Core.h\"\n"}},
         {"src/extra: a folder in no layer of the table",
          "src/ui/View.cpp:1: #include <alpha/Rule.h>: the ui layer may not include the mid layer (src/layers.txt)",
          "src/ui/View.cpp:2: #include \"../alpha/Rule.h\": a path from its own file; name the folder of src/",
          "src/ui/View.cpp:3: #include \"extra/Thing.h\": extra is no folder of the table (src/layers.txt)"}},
        {"an include in a comment is no include",
         {{"ui/View.cpp", "// #include \"alpha/Rule.h\"\nint x; // #include \"alpha/Rule.h\"\n"}},
         {}},
    };
    std::string error;
    const auto table = layers::parseTable(kTable, error);
    ASSERT_TRUE(table) << error;
    for (const Case& c : cases) {
        // A folder for each case, so that the files of one are not checked along with those of the
        // next.
        const TempFolder temp("layers");
        const fs::path src = temp / "src";
        for (const auto& [file, text] : c.files) writeText(src / file, text);
        // Compares the whole list, so an extra, missing or misplaced message fails as well as a
        // wrong one.
        EXPECT_EQ(described(layers::check(*table, src)), c.expected) << c.what;
    }
}

TEST(Layers, ATableThatCannotHoldIsRefusedWithItsLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"top: top | mid\nmid: mid |\n", "line 1: top includes mid, which is not a layer under it"},
        {"a: x |\n# b\nb: x | a\n", "line 3: x is in two layers"},
        {"a: x |\nb: y | a\nx -> y\n", "line 3: y is not a folder of a, as x is"},
        {"a: x |\nz -> x\n", "line 2: z is in no layer"},
        {"a: x\n", "line 1: neither \"layer: folders | layers\" nor \"folder -> folders\""},
    };
    for (const auto& [text, expected] : cases) {
        // Declared inside the loop so that a message left by one case cannot satisfy the next.
        std::string error;
        EXPECT_FALSE(layers::parseTable(text, error)) << text;
        EXPECT_EQ(error, expected) << text;
    }
}

}  // namespace
