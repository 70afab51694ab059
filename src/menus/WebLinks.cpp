/*
 * Looks up a web address by key in a JSON file of the asset folder and checks that it can be
 * opened before handing it out. The file is read afresh on every lookup, so an edit counts from
 * the next call. Each failure goes through one lambda that logs the reason and returns nothing.
 */
#include "menus/WebLinks.h"

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/services/JsonInput.h"
#include "engine/services/PageAddress.h"

namespace game {
std::string WebLinks::problem(std::string_view address, const std::string& assetFolder) {
    std::string why;
    // Only the reason is kept; the resolved form is dropped, so address() returns the string as
    // the file has it.
    engine::resolvePageAddress(address, assetFolder, why);
    return why;
}

std::optional<std::string> WebLinks::address(engine::World& world, std::string_view key) {
    const std::string path = world.assets().folder() + "/" + std::string(kFile);
    const std::string quotedKey = "\"" + std::string(key) + "\"";
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        world.log().error(path + ": " + why + " (the page for " + quotedKey + " is not opened)");
        return std::nullopt;
    };
    engine::JsonFile file = engine::readJsonFile(path, engine::kDataJson);
    if (file.status == engine::JsonFile::Status::Missing) return fail("cannot read the file");
    if (file.status == engine::JsonFile::Status::Refused) return fail(file.reason);
    if (!file.good()) return fail("not valid JSON: " + file.reason);
    const nlohmann::json& links = file.value;
    if (!links.is_object()) return fail("must be a JSON object of addresses");
    const auto it = links.find(std::string(key));
    if (it == links.end()) return fail("has no address under " + quotedKey);
    // get<std::string>() throws on a JSON value of another type, so the type is checked first.
    if (!it->is_string()) return fail(quotedKey + " must be a string, found " + it->dump());
    std::string value = it->get<std::string>();
    if (const std::string why = problem(value, world.assets().folder()); !why.empty())
        return fail(quotedKey + ": " + why);
    return value;
}

}  // namespace game
