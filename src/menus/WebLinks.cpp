#include "menus/WebLinks.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/World.h"

namespace game {
namespace {

constexpr std::size_t kMaxAddressLength = 2048;

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// A plain file name: no folders, no way out of pages/, nothing a shell or the
// browser could read as an option.
bool plainFileName(std::string_view name) {
    if (name.empty() || name.front() == '.' || name.front() == '-') return false;
    for (const char ch : name) {
        const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                        ch == '.' || ch == '_' || ch == '-';
        if (!ok) return false;
    }
    return name.find("..") == std::string_view::npos;
}

}  // namespace

std::string WebLinks::problem(std::string_view address, const std::string& assetFolder) {
    if (address.size() > kMaxAddressLength) return "the address is longer than 2048 characters";
    for (const char ch : address)
        if (static_cast<unsigned char>(ch) <= 0x20 || static_cast<unsigned char>(ch) == 0x7f)
            return "the address holds a space or a control character";
    if (startsWith(address, kAssetPagePrefix)) {
        const std::string_view name = address.substr(kAssetPagePrefix.size());
        if (!plainFileName(name)) return "a game page must be a plain file name under pages/";
        std::error_code ec;
        const std::filesystem::path file = std::filesystem::path(assetFolder) / "pages" / std::string(name);
        if (!std::filesystem::is_regular_file(file, ec))
            return "the game page " + file.string() + " does not exist";
        return {};
    }
    for (const std::string_view scheme : {std::string_view("https://"), std::string_view("http://")})
        if (startsWith(address, scheme)) {
            if (address.size() == scheme.size() || address[scheme.size()] == '/')
                return "the address names no host";
            return {};
        }
    return "only http, https and asset:pages/ addresses are opened";
}

std::optional<std::string> WebLinks::address(engine::World& world, std::string_view key) {
    const std::string path = world.assets().folder() + "/" + std::string(kFile);
    const std::string quotedKey = "\"" + std::string(key) + "\"";
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        world.log().error(path + ": " + why + " (the page for " + quotedKey + " is not opened)");
        return std::nullopt;
    };
    std::ifstream in(path);
    if (!in) return fail("cannot read the file");
    nlohmann::json links;
    try {
        links = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        return fail(std::string("not valid JSON: ") + e.what());
    }
    if (!links.is_object()) return fail("must be a JSON object of addresses");
    const auto it = links.find(std::string(key));
    if (it == links.end()) return fail("has no address under " + quotedKey);
    if (!it->is_string()) return fail(quotedKey + " must be a string, found " + it->dump());
    std::string value = it->get<std::string>();
    if (const std::string why = problem(value, world.assets().folder()); !why.empty())
        return fail(quotedKey + ": " + why);
    return value;
}

}  // namespace game
