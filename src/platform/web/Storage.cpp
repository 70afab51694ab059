/*
 * Asks the page's storage object to flush, and does nothing while the page has none.
 */
#include "platform/web/Storage.h"

#include <emscripten.h>

namespace platform::web {

void flushStorage() {
    EM_ASM({
        if (Module.busgameStorage) Module.busgameStorage.flush();
    });
}

}  // namespace platform::web
