/*
 * Checks how JSON is read from disk and from memory under size and depth limits. The file tests
 * put one case at a time into a temporary folder, call readJsonFile, and compare the status, the
 * reason and the error text built from path and reason. The last test calls parseJson on strings,
 * where the result is a bool plus an error that starts with the given name.
 */
#include "engine/services/JsonInput.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/TempFolder.h"

namespace {
using engine::JsonFile;
using engine::JsonLimits;
using testing_support::TempFolder;
using testing_support::writeText;

TEST(JsonInput, ReadsARegularFileWithinItsLimitsAndRefusesEverythingElseByName) {
    TempFolder temp;
    constexpr JsonLimits limits{100, 4};
    // Sizes count the two brackets: 98 spaces make 100 bytes and pass, 99 make 101 and fail.
    // Brackets inside a string add no depth, even after an escaped quote. The NUL rows pass an
    // explicit length because a plain literal would end at the NUL.
    const struct {
        const char* what;
        std::string content;
        JsonFile::Status status;
        const char* reason;
    } cases[] = {
        {"fits", R"({"a": [1, 2, {"b": "[[[[[[\"]]"}]})", JsonFile::Status::Good, ""},
        {"exactly the size limit", "[" + std::string(98, ' ') + "]", JsonFile::Status::Good, ""},
        {"exactly the depth limit", "[[[[1]]]]", JsonFile::Status::Good, ""},
        {"a byte over the size limit", "[" + std::string(99, ' ') + "]", JsonFile::Status::Damaged,
         "101 bytes, over the limit of 100 bytes"},
        {"a level too deep", "[[[[[1]]]]]", JsonFile::Status::Damaged, "nested deeper than 4 levels"},
        {"a number out of range", "[1E400]", JsonFile::Status::Damaged, "number overflow"},
        {"cut short", "{\"a\": ", JsonFile::Status::Damaged, "parse error"},
        {"empty", "", JsonFile::Status::Damaged, "parse error"},
        {"whitespace after the value", "[1] \t\r\n\n", JsonFile::Status::Good, ""},
        {"text after a NUL byte", std::string("[1]\0[2]", 7), JsonFile::Status::Damaged,
         "a NUL byte at line 1"},
        {"a NUL byte on a later line", std::string("{\"a\":\n 1}\n\0", 11), JsonFile::Status::Damaged,
         "a NUL byte at line 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = temp / "data.json";
        writeText(file, c.content);
        const JsonFile read = engine::readJsonFile(file, limits);
        EXPECT_EQ(read.status, c.status) << read.error;
        // An empty expected reason matches any text, so for Good rows the status is what counts.
        EXPECT_NE(read.reason.find(c.reason), std::string::npos) << read.reason;
        if (c.status != JsonFile::Status::Good) {
            EXPECT_EQ(read.error, file.string() + ": " + read.reason);
        }
    }
}

TEST(JsonInput, AFifoOrAFolderIsRefusedAtOnceAndAMissingFileIsOnlyMissing) {
    TempFolder temp;
    // Nothing ever writes to this FIFO, so a reader that opened it in blocking mode would hang
    // here.
    ASSERT_EQ(::mkfifo((temp / "fifo.json").c_str(), 0644), 0);
    std::filesystem::create_directory(temp / "folder.json");
    const struct {
        const char* name;
        JsonFile::Status status;
        const char* reason;
    } cases[] = {
        {"fifo.json", JsonFile::Status::Refused, "not a regular file (a FIFO)"},
        {"folder.json", JsonFile::Status::Refused, "not a regular file (a folder)"},
        {"missing.json", JsonFile::Status::Missing, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const JsonFile read = engine::readJsonFile(temp / c.name, engine::kSaveJson);
        EXPECT_EQ(read.status, c.status);
        if (c.status == JsonFile::Status::Missing) {
            EXPECT_EQ(read.error, "");
        } else {
            EXPECT_EQ(read.error, (temp / c.name).string() + ": " + read.reason);
        }
        EXPECT_NE(read.reason.find(c.reason), std::string::npos) << read.reason;
    }
}

TEST(JsonInput, TextIsHeldToTheSameDepthLimitAndNeverThrows) {
    nlohmann::json out;
    std::string error;
    // The brackets are never closed either, yet the depth error must win over a parse error.
    EXPECT_FALSE(engine::parseJson(std::string(1'000'000, '['), "deep.json", 64, out, error));
    EXPECT_EQ(error, "deep.json: nested deeper than 64 levels (at line 1)");
    EXPECT_FALSE(engine::parseJson("{\"a\":\n[1E400]}", "big.json", 64, out, error));
    EXPECT_NE(error.find("big.json: "), std::string::npos);
    // The JSON string holds an escaped backslash, so the quote after it does close the string.
    EXPECT_TRUE(engine::parseJson("{\"a\": \"\\\\\"}", "ok.json", 1, out, error)) << error;
    EXPECT_EQ(out["a"], "\\");
}

}  // namespace
