#!/bin/sh
# One scenario script on the web build's headless runner under node, from an
# emptied data folder; skipped (77) without node or without the web build.
#   node_scenario.sh DATA-FOLDER RUNNER.js ASSETS SCENARIO
if [ ! -f "$2" ] || ! command -v node >/dev/null; then
    echo "no node or no web build: skipped"
    exit 77
fi
rm -rf "$1" && exec node "$2" --headless --assets "$3" --scenario "$4"
