#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/HeadlessRun.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// The shipped assets, but the bus's model cut short, the traffic car's with
// half its binary buffer gone and the jeep's missing: the level is played to
// its end all the same, and each broken file is named once with what is wrong.
TEST(BrokenModels, TheLevelStillPlaysAndEachFileIsNamed) {
    const fs::path shipped = BUSGAME_ASSET_DIR;
    const testing_support::TempFolder temp("broken-models");
    const fs::path& dir = temp.path();
    fs::create_directories(dir / "models");
    for (const auto& e : fs::directory_iterator(shipped))
        if (e.path().filename() != "models")
            fs::create_directory_symlink(e.path(), dir / e.path().filename());
    for (const auto& e : fs::directory_iterator(shipped / "models"))
        if (e.path().filename() != "jeep.glb")
            fs::create_symlink(e.path(), dir / "models" / e.path().filename());

    fs::remove(dir / "models" / "bus1.glb");
    const std::string bus = read(shipped / "models" / "bus1.glb");
    write(dir / "models" / "bus1.glb", bus.substr(0, bus.size() / 3));

    fs::remove(dir / "models" / "car.glb");
    std::string car = read(shipped / "models" / "car.glb");
    std::uint32_t jsonLength, binLength;
    std::memcpy(&jsonLength, car.data() + 12, 4);
    std::memcpy(&binLength, car.data() + 20 + jsonLength, 4);
    binLength /= 2;
    std::memcpy(car.data() + 20 + jsonLength, &binLength, 4);
    car.resize(28 + jsonLength + binLength);
    const auto total = static_cast<std::uint32_t>(car.size());
    std::memcpy(car.data() + 8, &total, 4);
    write(dir / "models" / "car.glb", car);

    // The development log is echoed on the process's own error output.
    ::testing::internal::CaptureStderr();
    const auto r =
        testing_support::headless({"--headless", "--assets", dir.string(), "--autoplay", "--level", "1"});
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("level 1 completed"), std::string::npos) << r.out;
    for (const char* file : {"models/bus1.glb", "models/car.glb"}) {
        const std::string named = (dir / file).string() + ": ";
        const auto at = logged.find(named);
        ASSERT_NE(at, std::string::npos) << file << "\n" << logged;
        EXPECT_EQ(logged.find(named, at + 1), std::string::npos) << file << " named twice\n" << logged;
        // A reason follows the name.
        EXPECT_GT(logged.find("; drawn as a placeholder box", at), at + named.size() + 3) << logged;
    }
    // The missing jeep, wherever a scene of the run asks for it, is named at most once.
    const auto jeep = logged.find("models/jeep.glb");
    if (jeep != std::string::npos) {
        EXPECT_EQ(logged.find("models/jeep.glb", jeep + 1), std::string::npos) << logged;
    }
}

}  // namespace
