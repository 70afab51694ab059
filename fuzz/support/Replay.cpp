// Runs fuzz inputs through a target's entry point without libFuzzer, so that
// any compiler builds it and the test run replays every corpus and every past
// crash. Arguments are files or folders (read recursively; names starting
// with a dot are skipped).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fs = std::filesystem;

namespace {

bool hidden(const fs::path& p) {
    return p.filename().string().starts_with(".");
}

void collect(const fs::path& arg, std::vector<fs::path>& files) {
    if (!fs::is_directory(arg)) {
        files.push_back(arg);
        return;
    }
    std::vector<fs::path> found;
    for (auto it = fs::recursive_directory_iterator(arg); it != fs::recursive_directory_iterator(); ++it) {
        if (hidden(it->path())) {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file()) found.push_back(it->path());
    }
    // A fixed order, so that a failure repeats the same way on every machine.
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        if (!fs::exists(argv[i])) {
            std::fprintf(stderr, "replay: no file or folder %s\n", argv[i]);
            return 2;
        }
        collect(argv[i], files);
    }
    if (files.empty()) {
        std::fprintf(stderr, "replay: no inputs given\n");
        return 2;
    }
    for (const fs::path& f : files) {
        std::ifstream in(f, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!in.good() && !in.eof()) {
            std::fprintf(stderr, "replay: cannot read %s\n", f.c_str());
            return 2;
        }
        // Named before it runs, so a crash is traced to its input.
        std::fprintf(stderr, "replay: %s\n", f.c_str());
        // libFuzzer never passes a null pointer, not even for an empty input.
        static const std::uint8_t nothing = 0;
        LLVMFuzzerTestOneInput(bytes.empty() ? &nothing : reinterpret_cast<const std::uint8_t*>(bytes.data()),
                               bytes.size());
    }
    std::printf("replayed %zu inputs\n", files.size());
    return 0;
}
