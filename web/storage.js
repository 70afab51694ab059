// The game's data folder (settings, progress, the log) in the page's IndexedDB.
// The game writes to the in-memory files as on the desktop; each durable write
// (a save's last step) asks for a flush here, and the folder is read back
// before main() starts, so what a save said it wrote is there after a reload.
var Module = typeof Module !== "undefined" ? Module : {};
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var folder = "/data";
  FS.mkdir(folder);
  FS.mount(IDBFS, {}, folder);
  ENV.XDG_DATA_HOME = folder;
  ENV.BUSGAME_ASSETS = "/assets";
  addRunDependency("busgame-storage");
  FS.syncfs(true, function (error) {
    if (error) console.error("busgame: the saved progress cannot be read from the browser's storage: " + error);
    Module.busgameStorage.loaded = true;
    removeRunDependency("busgame-storage");
  });
});

// A flush asked for while one runs is run again after it, so the newest files
// always reach the storage; `pending` is what a page test waits on.
Module.busgameStorage = {
  loaded: false,
  running: false,
  again: false,
  flushes: 0,
  failures: 0,
  pending: function () {
    return this.running || this.again;
  },
  flush: function () {
    var storage = this;
    if (storage.running) {
      storage.again = true;
      return;
    }
    storage.running = true;
    FS.syncfs(false, function (error) {
      storage.running = false;
      storage.flushes++;
      if (error) {
        storage.failures++;
        console.error("busgame: the browser's storage did not take the saved files: " + error);
      }
      if (storage.again) {
        storage.again = false;
        storage.flush();
      }
    });
  },
};

// A tab going to the background may never come back: what is in memory goes now.
if (typeof document !== "undefined") {
  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden" && Module.busgameStorage.loaded) Module.busgameStorage.flush();
  });
}
