#!/usr/bin/env bash
# The standalone program as a user runs it: a JACK server on its dummy back end, a client playing
# a 440 Hz tone, the standalone set up (in its own settings file) to take that client as its input,
# unmuted. A screenshot of its window must show A (A3 in the default naming, where middle C is C3).
#   standalone_jack.sh STANDALONE TONE_CLIENT FACE_MATCH SCREENSHOT_FOLDER
# Needs an X display (scripts/with-xvfb.sh), jackd2, xdotool and ImageMagick's import.
set -euo pipefail

standalone=$1
tone_client=$2
face_match=$3
screenshots=$4

: "${DISPLAY:?run this under an X display, e.g. scripts/with-xvfb.sh}"

work=$(mktemp -d)
pids=()
# Newest first: the clients leave before the server, which then unregisters itself. A server
# stopped under its clients stays in JACK's shared registry, and a full registry (eight servers)
# keeps any new one from starting.
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

show_logs() {
    for log in "$work"/*.log; do
        echo "--- $(basename "$log")"
        tail -n 20 "$log"
    done
}

wait_for() {
    local what=$1
    shift
    for _ in $(seq 1 100); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "timed out waiting for $what"
    show_logs
    return 1
}

# The standalone finds its settings under ~/.config, and JACK clients find the server by name.
export HOME="$work/home"
unset XDG_CONFIG_HOME
mkdir -p "$HOME/.config"
export JACK_DEFAULT_SERVER="tuner-e2e-$$"

jackd -n "$JACK_DEFAULT_SERVER" -r -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
pids+=($!)
wait_for "the JACK server" jack_lsp

"$tone_client" tuner-tone 440 0.5 >"$work/tone.log" 2>&1 &
pids+=($!)
wait_for "the tone client" bash -c 'jack_lsp | grep -qx "tuner-tone:out"'

# JUCE's JACK devices are the clients of the server: the tone client is the input device, whose
# ports the standalone connects to its own when it opens the device.
cat >"$HOME/.config/Tuner.settings" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="tuner-tone"
                 audioDeviceRate="48000.0" audioDeviceBufferSize="512" audioDeviceInChans="1"
                 audioDeviceOutChans="11"/>
  </VALUE>
  <VALUE name="shouldMuteInput" val="0"/>
  <VALUE name="windowX" val="40"/>
  <VALUE name="windowY" val="40"/>
</PROPERTIES>
EOF

"$standalone" >"$work/tuner.log" 2>&1 &
pids+=($!)
wait_for "the Tuner window" xdotool search --onlyvisible --name '^Tuner$'
window=$(xdotool search --onlyvisible --name '^Tuner$' | head -n 1)
wait_for "the tone reaching the Tuner's input" bash -c 'jack_lsp -c tuner-tone:out | grep -q "^ *Tuner:in_"'

mkdir -p "$screenshots"
shot="$screenshots/standalone.png"

# The reading settles within a few analysis frames; allow the window a few seconds.
for attempt in $(seq 1 15); do
    sleep 1
    import -window "$window" "$shot"
    if "$face_match" "$shot" A 3 >"$work/match.log" 2>&1; then
        cat "$work/match.log"
        echo "screenshot: $shot"
        exit 0
    fi
done

echo "the window never showed A3"
cat "$work/match.log"
show_logs
exit 1
