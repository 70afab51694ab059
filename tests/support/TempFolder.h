#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace testing_support {

// A fresh folder of this process's own under gtest's temporary folder
// (TEST_TMPDIR when set, as scripts/test sets it to the build folder's
// test-tmp; /tmp otherwise), removed with everything in it. Its name is made
// unique by mkdtemp, so test programs running side by side, from one build
// folder or from several, never share one.
class TempFolder {
  public:
    explicit TempFolder(const std::string& name = "busgame-test") {
        const std::filesystem::path root = ::testing::TempDir();
        std::error_code ec;
        std::filesystem::create_directories(root, ec);
        std::string pattern = (root / (name + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// A test with a fresh folder of its own, as a TempFolder: `folder` while the test runs.
class TempFolderTest : public ::testing::Test {
  protected:
    TempFolder temp;
    const std::filesystem::path folder = temp.path();
};

inline void writeText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

inline std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace testing_support
