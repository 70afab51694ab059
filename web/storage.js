// The game's data folder (settings, progress, the log) in the page's IndexedDB.
// The game writes to the in-memory files as on the desktop; each durable write
// (a save's last step) asks for a flush here, and the folder is read back
// before main() starts, so what a save said it wrote is there after a reload.
//
// Several tabs of the page share one storage. One tab holds the saves (a Web
// Lock held for the tab's life); any other reads the progress and writes
// nothing, as a second copy of the desktop game does. Every flush also carries
// a generation number, and a tab that finds a newer one stored (a browser
// without Web Locks, two tabs both saving) writes no more: an older copy never
// replaces a newer one.
var Module = typeof Module !== "undefined" ? Module : {};
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var storage = Module.busgameStorage;
  FS.mkdir(storage.folder);
  ENV.XDG_DATA_HOME = storage.folder;
  ENV.BUSGAME_ASSETS = "/assets";
  var database = storage.database();
  if (!database) {
    // The game still runs, from memory: its saves say they are not kept.
    storage.problem = "this browser gives the page no storage (IndexedDB)";
    console.error("busgame: " + storage.problem + "; progress lasts until the page closes");
    storage.loaded = true;
    return;
  }
  FS.mount(IDBFS, {}, storage.folder);
  addRunDependency("busgame-storage");
  var loaded = function (error) {
    if (error) {
      // Nothing was read, so the generation stays 0: a later flush writes only where nothing is stored.
      storage.unread = "the browser's storage cannot be opened: " + storage.describe(error);
      storage.problem = storage.unread;
      console.error("busgame: the saved progress cannot be read from the browser's storage: " +
                    storage.describe(error));
    } else {
      storage.generation = storage.generationIn(storage.readLocal());
    }
    storage.loaded = true;
    removeRunDependency("busgame-storage");
  };
  storage.holdSaves(function () {
    storage.open(function (error) {
      if (error) return loaded(error);
      FS.syncfs(true, loaded);
    });
  });
});

// A flush asked for while one runs is run again after it, so the newest files
// always reach the storage; `pending` is what a page test waits on.
Module.busgameStorage = {
  folder: "/data",
  // Beside the game's folder, so the game never sees it; in the same IndexedDB
  // transaction as the files it counts.
  generationFile: "/data/generation",
  lockName: "busgame-saves",
  loaded: false,
  // Until the lock is answered, or for good without Web Locks, this tab takes itself for the holder.
  holder: true,
  // Another tab stored a newer generation: this tab's copy is older and is never written.
  stale: false,
  generation: 0,
  // Why the stored progress could not be read at the start; empty when it was.
  unread: "",
  // Why the files do not reach the storage now; empty while they do. The game shows it.
  problem: "",
  running: false,
  // A save's files are not all in the storage yet (asked for since the last flush began, or that flush failed).
  unflushed: false,
  again: false,
  flushes: 0,
  failures: 0,
  reopened: 0,
  pending: function () {
    return this.running || this.again;
  },
  database: function () {
    // Reading window.indexedDB itself throws in some sandboxed pages.
    try {
      return typeof indexedDB !== "undefined" && indexedDB ? indexedDB : null;
    } catch (e) {
      return null;
    }
  },
  describe: function (error) {
    if (!error) return "unknown error";
    return error.message || error.name || String(error);
  },
  // A reload's page asks while the page it replaces may still be letting go of
  // the lock: it waits that long for it before it takes itself for a second tab.
  lockWait: 2000,
  holdSaves: function (then) {
    var storage = this;
    var locks = typeof navigator !== "undefined" && navigator.locks;
    if (!locks || !locks.request || typeof AbortController === "undefined") {
      then();
      return;
    }
    var asked = new AbortController();
    var timer = setTimeout(function () {
      asked.abort();
    }, storage.lockWait);
    locks.request(storage.lockName, { signal: asked.signal }, function () {
      clearTimeout(timer);
      then();
      // Held until the tab goes.
      return new Promise(function () {});
    }).catch(function (error) {
      clearTimeout(timer);
      if (error && error.name === "AbortError") {
        storage.holder = false;
        console.error("busgame: another tab of the game holds the saves; this tab does not save progress");
      } else {
        console.error("busgame: the tabs cannot agree on which one saves (" + storage.describe(error) +
                      "); this tab saves");
      }
      then();
    });
  },
  generationIn: function (bytes) {
    if (!bytes) return 0;
    var n = parseInt(new TextDecoder().decode(bytes), 10);
    return isFinite(n) && n > 0 ? n : 0;
  },
  readLocal: function () {
    try {
      return FS.readFile(this.generationFile);
    } catch (e) {
      return null;
    }
  },
  // The database, opened here rather than by IDBFS, which loses the reason an opening failed;
  // IDBFS finds it in its cache and uses it.
  open: function (then) {
    var storage = this;
    if (IDBFS.dbs[storage.folder]) return then(null, IDBFS.dbs[storage.folder]);
    var request;
    try {
      request = storage.database().open(storage.folder, IDBFS.DB_VERSION);
    } catch (e) {
      return then(e);
    }
    request.onupgradeneeded = function () {
      var db = request.result;
      var files = db.objectStoreNames.contains(IDBFS.DB_STORE_NAME)
        ? request.transaction.objectStore(IDBFS.DB_STORE_NAME)
        : db.createObjectStore(IDBFS.DB_STORE_NAME);
      if (!files.indexNames.contains("timestamp")) files.createIndex("timestamp", "timestamp", { unique: false });
    };
    request.onsuccess = function () {
      var db = request.result;
      // Closed by the browser (the site's data cleared) or asked to make way: the next flush opens it again.
      var forget = function () {
        if (IDBFS.dbs[storage.folder] === db) delete IDBFS.dbs[storage.folder];
      };
      db.onclose = forget;
      db.onversionchange = function () {
        forget();
        db.close();
      };
      IDBFS.dbs[storage.folder] = db;
      then(null, db);
    };
    request.onerror = function (e) {
      e.preventDefault();
      then(request.error);
    };
  },
  // The generation the storage holds now (0 for none) and how many files it holds, read from
  // it, not from this tab's memory.
  readStored: function (then) {
    var storage = this;
    storage.open(function (error, db) {
      if (error) return then(error);
      try {
        var files = db.transaction([IDBFS.DB_STORE_NAME], "readonly").objectStore(IDBFS.DB_STORE_NAME);
        var entry = files.get(storage.generationFile);
        var count = files.count();
        count.onsuccess = function () {
          then(null, storage.generationIn(entry.result && entry.result.contents), count.result);
        };
        var failed = false;
        count.onerror = entry.onerror = function (e) {
          e.preventDefault();
          if (!failed) then(e.target.error);
          failed = true;
        };
      } catch (e) {
        then(e);
      }
    });
  },
  // Compare, count on, write: one step, which no other tab's flush runs into.
  write: function (then) {
    var storage = this;
    storage.readStored(function (error, stored, files) {
      if (error) return then(error);
      // A tab that read nothing at its start writes only into an empty storage: saves of
      // a page from before the generations have none, and must not meet a copy of nothing.
      if (stored > storage.generation || (storage.unread && files > 0)) {
        storage.stale = true;
        return then(null);
      }
      storage.generation = Math.max(stored, storage.generation) + 1;
      FS.writeFile(storage.generationFile, String(storage.generation));
      FS.syncfs(false, then);
    });
  },
  // A connection the browser closed (the site's data cleared while the page is open) is
  // forgotten and the database opened again, once: it is created anew, empty, and takes every file.
  writeOrReopen: function (then) {
    var storage = this;
    storage.write(function (error) {
      if (!error) return then(null);
      var db = IDBFS.dbs[storage.folder];
      if (!db) return then(error);
      delete IDBFS.dbs[storage.folder];
      try {
        db.close();
      } catch (e) {}
      console.warn("busgame: the browser's storage failed (" + storage.describe(error) + "); opening it again");
      storage.reopened++;
      storage.write(then);
    });
  },
  flush: function () {
    var storage = this;
    storage.unflushed = true;
    if (!storage.loaded || !storage.holder || storage.stale || !storage.database()) return;
    if (storage.running) {
      storage.again = true;
      return;
    }
    storage.running = true;
    storage.unflushed = false;
    var done = function (error) {
      storage.running = false;
      storage.flushes++;
      if (storage.stale) {
        // A tab that could not read the storage at its start meets whatever was stored before it.
        storage.problem = storage.unread || "another tab of the game saved newer progress";
        console.error("busgame: " + storage.problem + "; this tab does not save progress");
      } else if (error) {
        storage.unflushed = true;
        storage.failures++;
        storage.problem = "the browser's storage did not take the saved files: " + storage.describe(error);
        console.error("busgame: " + storage.problem);
      } else {
        storage.problem = "";
      }
      if (storage.again) {
        storage.again = false;
        storage.flush();
      }
    };
    var locks = typeof navigator !== "undefined" && navigator.locks;
    if (!locks || !locks.request) return storage.writeOrReopen(done);
    var locked = false;
    locks.request(storage.lockName + "-flush", function () {
      locked = true;
      return new Promise(function (finished) {
        storage.writeOrReopen(function (error) {
          finished();
          done(error);
        });
      });
    }).catch(function () {
      // Refused the lock (site data blocked): the storage says why itself, and the generation still guards.
      if (!locked) storage.writeOrReopen(done);
    });
  },
  // What the game shows: why the files it writes are not kept, or nothing.
  why: function () {
    if (!this.holder) return "another tab of the game holds the saves";
    return this.problem;
  },
};

// A tab going to the background may never come back: a save not yet in the
// storage goes now. A tab with nothing new writes nothing (the log's last lines
// go with the next save), so that merely switching tabs never counts as saving.
if (typeof document !== "undefined") {
  document.addEventListener("visibilitychange", function () {
    var storage = Module.busgameStorage;
    if (document.visibilityState === "hidden" && storage.unflushed) storage.flush();
  });
}
