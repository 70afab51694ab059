#!/bin/sh
# The game on a virtual display where ALSA has no card and no configuration:
# it plays silently and says so in its own line, and the sound library prints
# nothing. Skipped (77) where there is a card or a configuration, or no xvfb-run.
#   no_sound_card.sh GAME
for f in /dev/snd/controlC* /etc/asound.conf "$HOME/.asoundrc"; do
    if [ -e "$f" ]; then
        echo "ALSA has a card or a configuration here ($f): skipped"
        exit 77
    fi
done
command -v xvfb-run >/dev/null || { echo "no xvfb-run: skipped"; exit 77; }
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
out=$(env -u SDL_AUDIODRIVER -u AUDIODEVICE LIBGL_ALWAYS_SOFTWARE=1 \
      xvfb-run -a -s '-screen 0 1280x720x24' "$1" --size 320x180 --quit-after 2 2>&1)
rc=$?
echo "$out"
[ $rc -eq 0 ] || { echo "exit $rc, not 0"; exit 1; }
if echo "$out" | grep -q 'ALSA lib'; then echo "the sound library printed lines"; exit 1; fi
if echo "$out" | grep -q 'no sound:' && ! echo "$out" | grep -qF 'no sound: no sound card'; then
    echo "the no-sound line does not say there is no sound card"
    exit 1
fi
