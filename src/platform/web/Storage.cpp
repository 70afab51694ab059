/*
 * Passes the game's storage requests to the page's Module.busgameStorage object; without it a
 * flush does nothing and no problem or other holder is reported.
 */
#include "platform/web/Storage.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>

namespace platform::web {
namespace {

// The page's answer as a string the game owns; empty without web/storage.js (under node).
EM_JS(char*, busgameStorageProblem, (), {
    var storage = Module.busgameStorage;
    var why = storage ? storage.why() : "";
    if (!why) return 0;
    var size = lengthBytesUTF8(why) + 1;
    var text = _malloc(size);
    stringToUTF8(why, text, size);
    return text;
});

}  // namespace

void flushStorage() {
    EM_ASM({
        if (Module.busgameStorage) Module.busgameStorage.flush();
    });
}

std::string storageProblem() {
    // The text came from _malloc, so free releases it, also if the copy throws; null means no
    // problem.
    const std::unique_ptr<char, decltype(&std::free)> why(busgameStorageProblem(), &std::free);
    return why ? std::string(why.get()) : std::string();
}

bool savesHeldElsewhere() {
    return EM_ASM_INT({ return Module.busgameStorage && !Module.busgameStorage.holder ? 1 : 0; }) != 0;
}

}  // namespace platform::web
