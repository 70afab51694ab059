#pragma once

// The browser's side of saving: the game's data folder is a file system in
// memory mounted over the page's IndexedDB (web/storage.js), copied there by
// FS.syncfs. Nothing here blocks: a flush asked for while one runs is started
// again when that one ends, so the last write is always flushed.
namespace platform::web {

void flushStorage();

}  // namespace platform::web
