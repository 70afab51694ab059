#pragma once

#include <string>

// The browser's side of saving: the game's data folder is a file system in
// memory mounted over the page's IndexedDB (web/storage.js), copied there by
// FS.syncfs. Nothing here blocks: a flush asked for while one runs is started
// again when that one ends, so the last write is always flushed.
namespace platform::web {

void flushStorage();

// Why the files written are not kept by the page's storage, as far as the page
// knows now (no storage, a flush that failed, another tab holding the saves or
// having saved newer progress); empty while they are.
std::string storageProblem();

// Another tab of the page holds the saves: this one reads them and writes nothing.
bool savesHeldElsewhere();

}  // namespace platform::web
