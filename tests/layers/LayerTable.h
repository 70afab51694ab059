#pragma once

// The table of src/layers.txt, read as the build reads it, and the check of
// every #include "..." under a source folder against it.
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace layers {

struct Layer {
    std::string name;
    std::vector<std::string> folders;
    std::vector<std::string> below;  // the layers it may include besides its own folders
};

struct Table {
    std::vector<Layer> layers;  // bottom up
    // A folder's leave to include another folder of its own layer.
    std::map<std::string, std::set<std::string>> reads;

    const Layer* layerOf(std::string_view folder) const;
    bool mayInclude(std::string_view from, std::string_view to) const;
};

// Errors name the table's line.
std::optional<Table> parseTable(std::string_view text, std::string& error);

struct Violation {
    std::string file;  // as "src/<folder>/...", beside the folder checked
    int line = 0;      // 0: the file as a whole
    std::string what;
};
std::string describe(const Violation& v);

// Every include of the .h and .cpp files under `src` the table does not allow,
// in file and line order, and every folder of `src` in no layer.
std::vector<Violation> check(const Table& table, const std::filesystem::path& src);

}  // namespace layers
