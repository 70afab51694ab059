/*
 * Turns the text of a layer table into layers and the reads granted between folders of one layer,
 * then walks a source tree and reports the includes that the table does not grant. parseTable
 * enforces the table's rules while it reads, so the lookups afterwards only compare names. For
 * each include, check takes the first part of the path as the target folder, asks mayInclude for
 * the verdict and layerOf for the wording of the message. describe turns a violation into the one
 * line a reader sees.
 */
#include "layers/LayerTable.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace layers {

namespace {

// The result is a view into the caller's text and must not outlive it. Cutting '\r' lets a table
// with Windows line ends parse the same, and a blank line comes back empty.
std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

std::vector<std::string> words(std::string_view s) {
    std::vector<std::string> out;
    std::istringstream in{std::string(s)};
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

bool contains(const std::vector<std::string>& list, std::string_view item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

// The pointer leads into `layers` and holds only until that vector changes, so parseTable keeps
// one only once its last layer is in.
const Layer* Table::layerOf(std::string_view folder) const {
    for (const Layer& l : layers)
        if (contains(l.folders, folder)) return &l;
    return nullptr;
}

bool Table::mayInclude(std::string_view from, std::string_view to) const {
    // Comes before the lookup, so a folder may include itself even when no layer lists it.
    if (from == to) return true;
    const Layer* own = layerOf(from);
    const Layer* other = layerOf(to);
    if (!own || !other) return false;
    // Both pointers come from the same vector, so equal addresses mean the same layer.
    if (own == other) {
        // Leave runs one way and is not passed on: "alpha -> beta" lets neither beta read alpha
        // nor alpha read what beta may.
        const auto r = reads.find(std::string(from));
        return r != reads.end() && r->second.count(std::string(to)) > 0;
    }
    // Only names listed directly count. If ui lists top and top lists mid, ui still may not
    // include mid.
    return contains(own->below, other->name);
}

std::optional<Table> parseTable(std::string_view text, std::string& error) {
    Table t;
    std::istringstream in{std::string(text)};
    int number = 0;
    // Reads `number` by reference, so the message names the line being worked on at the moment of
    // failure.
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return std::nullopt;
    };
    // Held back with their line numbers until every layer is known, so a read line may stand above
    // the layers it speaks of.
    std::vector<std::pair<int, std::string>> readLines;
    for (std::string raw; std::getline(in, raw);) {
        ++number;
        // Without a '#', find gives npos and substr keeps the whole line. `line` is a view into
        // `raw`, which is why a read line is copied below.
        std::string_view line = trim(std::string_view(raw).substr(0, raw.find('#')));
        if (line.empty()) continue;
        if (const auto arrow = line.find("->"); arrow != std::string_view::npos) {
            readLines.emplace_back(number, std::string(line));
            continue;
        }
        const auto colon = line.find(':');
        const auto bar = line.find('|');
        if (colon == std::string_view::npos || bar == std::string_view::npos || bar < colon)
            return fail("neither \"layer: folders | layers\" nor \"folder -> folders\"");
        Layer l;
        l.name = std::string(trim(line.substr(0, colon)));
        // For "a: x | b" the colon is at 1 and the bar at 5, so three characters from 2 on are
        // taken: " x ".
        l.folders = words(line.substr(colon + 1, bar - colon - 1));
        l.below = words(line.substr(bar + 1));
        if (l.name.empty() || l.folders.empty()) return fail("a layer needs a name and a folder");
        // Only layers already stored count as under this one. That forces the bottom-up order and
        // rules out a layer naming itself or two layers naming each other.
        for (const std::string& b : l.below) {
            const bool under = std::any_of(t.layers.begin(), t.layers.end(),
                                           [&](const Layer& u) { return u.name == b; });
            if (!under) return fail(l.name + " includes " + b + ", which is not a layer under it");
        }
        for (const std::string& f : l.folders)
            if (t.layerOf(f)) return fail(f + " is in two layers");
        t.layers.push_back(std::move(l));
    }
    for (const auto& [at, line] : readLines) {
        // Puts the number back to the read line's own, since the first loop left it at the last
        // line of the text.
        number = at;
        const auto arrow = line.find("->");
        const std::vector<std::string> from = words(line.substr(0, arrow));
        const std::vector<std::string> to = words(line.substr(arrow + 2));
        // In "x -> y -> z" the second arrow becomes a word on the right, which the loop below
        // refuses because no layer can list it.
        if (from.size() != 1 || to.empty()) return fail("\"folder -> folders\" names one folder on the left");
        const Layer* own = t.layerOf(from.front());
        if (!own) return fail(from.front() + " is in no layer");
        for (const std::string& f : to) {
            // An unknown folder gives null, which differs from `own` too, so one test refuses both
            // a stranger and a folder of another layer.
            if (t.layerOf(f) != own) return fail(f + " is not a folder of " + own->name + ", as " + from.front() + " is");
            t.reads[from.front()].insert(f);
        }
    }
    return t;
}

std::string describe(const Violation& v) {
    return v.file + (v.line > 0 ? ":" + std::to_string(v.line) : std::string()) + ": " + v.what;
}

std::vector<Violation> check(const Table& table, const std::filesystem::path& src) {
    namespace fs = std::filesystem;
    std::vector<Violation> out;
    std::vector<fs::path> files;
    std::vector<std::string> folders;
    for (const fs::directory_entry& e : fs::directory_iterator(src))
        if (e.is_directory()) folders.push_back(e.path().filename().string());
    // Directory iteration has no fixed order; sorting here and for the files below makes the
    // report the same on each run.
    std::sort(folders.begin(), folders.end());
    for (const std::string& f : folders)
        if (!table.layerOf(f)) out.push_back({"src/" + f, 0, "a folder in no layer of the table"});
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(src)) {
        const std::string ext = e.path().extension().string();
        if (e.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());

    // "..." and <...>: a folder of src/ between angle brackets is found as well.
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]*)[>"])");
    for (const fs::path& file : files) {
        const fs::path relative = fs::relative(file, src);
        // generic_string writes forward slashes on every platform, so messages compare equal
        // everywhere.
        const std::string name = "src/" + relative.generic_string();
        const std::string folder = relative.begin()->string();
        const Layer* own = table.layerOf(folder);
        if (!own) continue;  // its folder is reported above
        std::ifstream in(file);
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const bool quoted = m[1].str() == "\"";
            const std::string path = m[2].str();
            const auto slash = path.find('/');
            // A file beside it, of its own folder, or a library's header.
            if (slash == std::string::npos) continue;
            const std::string target = path.substr(0, slash);
            // <glm/glm.hpp> is skipped here unless the table has a folder glm, while a quoted path
            // with an unknown folder goes on to be reported.
            if (!quoted && !table.layerOf(target)) continue;
            const std::string shown = "#include " + std::string(quoted ? "\"" : "<") + path + (quoted ? "\"" : ">") + ": ";
            // "../alpha/Rule.h" gives the target "..", and a path that starts with a slash gives
            // an empty one. Caught before mayInclude, which would refuse them as unknown folders
            // with a less helpful reason.
            if (target == "." || target == ".." || target.empty()) {
                out.push_back({name, number, shown + "a path from its own file; name the folder of src/"});
                continue;
            }
            if (table.mayInclude(folder, target)) continue;
            const Layer* other = table.layerOf(target);
            std::string why;
            if (!other)
                why = target + " is no folder of the table";
            else if (other == own)
                why = folder + " may not include " + target + ", another folder of the " + own->name + " layer";
            else
                why = "the " + own->name + " layer may not include the " + other->name + " layer";
            out.push_back({name, number, shown + why + " (src/layers.txt)"});
        }
    }
    return out;
}

}  // namespace layers
