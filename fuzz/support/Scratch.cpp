/*
 * Builds a uniquely named folder in the constructor, fills it through write() and link(), and
 * deletes it in the destructor. A failure to create the folder, write an input or make a link ends
 * the process through fail(), so callers get no error to handle.
 */
#include "support/Scratch.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace fuzzing {

namespace fs = std::filesystem;

Scratch::Scratch(std::string_view name) {
    std::string pattern =
        (fs::temp_directory_path() / ("busgame-fuzz-" + std::string(name) + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer, and `pattern` holds the
    // real folder name afterwards.
    if (!::mkdtemp(pattern.data())) fail("cannot create a scratch folder from " + pattern);
    path_ = pattern;
}

Scratch::~Scratch() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void Scratch::clear() const {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(path_, ec)) fs::remove_all(entry.path(), ec);
}

fs::path Scratch::write(const fs::path& relative, const std::uint8_t* data, std::size_t size) const {
    const fs::path file = path_ / relative;
    std::error_code ec;
    // `ec` goes unread here: without its folder the file cannot open, and the stream test below
    // reports that.
    fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) fail("cannot write the input to " + file.string());
    return file;
}

void Scratch::link(const fs::path& relative, const fs::path& target) const {
    const fs::path at = path_ / relative;
    std::error_code ec;
    fs::create_directories(at.parent_path(), ec);
    // create_symlink refuses a name that exists, so an earlier link goes first; remove() takes the
    // link itself, not its target.
    fs::remove(at, ec);
    fs::create_symlink(target, at, ec);
    if (ec) fail("cannot link " + at.string() + " to " + target.string() + ": " + ec.message());
}

fs::path shippedAssets() {
    return BUSGAME_ASSET_DIR;
}

void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::abort();
}

}  // namespace fuzzing
