#!/bin/sh
# Without a display the game fails with 1: its own message comes first (no
# line of SDL's before it), names the way to a virtual screen, and the
# autopilot command as it was started, so that it can be pasted as it stands.
#   no_display.sh GAME
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR "$1" 2>&1)
rc=$?
echo "$out"
[ $rc -eq 1 ] || { echo "exit $rc, not 1"; exit 1; }
echo "$out" | head -n 1 | grep -q '^busgame: cannot open a window: ' || { echo "the game's message is not first"; exit 1; }
echo "$out" | grep -qF 'xvfb-run -a -s "-screen 0 1280x720x24" scripts/play' || { echo "no xvfb-run line"; exit 1; }
echo "$out" | grep -qF -- "$1 --headless --autoplay --level 1" || { echo "no autopilot command"; exit 1; }
