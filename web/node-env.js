// The headless runner under node reads the caller's environment (BUSGAME_ASSETS,
// XDG_DATA_HOME, HOME) as the native program does.
var Module = typeof Module !== "undefined" ? Module : {};
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  for (var key in process.env) ENV[key] = process.env[key];
});
// This emscripten takes node 18's fetch for a browser's and asks it for a file
// path; the module is read from beside the script instead.
Module.wasmBinary = require("fs").readFileSync(require("path").join(__dirname, "busgame_node.wasm"));
