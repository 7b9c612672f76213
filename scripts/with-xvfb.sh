#!/usr/bin/env bash
# Runs a command with DISPLAY set to a fresh virtual X display, stopped again afterwards.
# The atoms JUCE's windows ask for are created first: a bare X server without a window manager
# has none, and a JUCE process that is not an application can die of BadAtom without them.
set -euo pipefail

display_number=$((90 + RANDOM % 400))
while [[ -e /tmp/.X${display_number}-lock ]]; do
    display_number=$((display_number + 1))
done

Xvfb ":${display_number}" -screen 0 1600x1000x24 -noreset -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
export DISPLAY=":${display_number}"

for attempt in $(seq 1 50); do
    xprop -root >/dev/null 2>&1 && break
    sleep 0.1
done

for atom in WM_PROTOCOLS WM_DELETE_WINDOW WM_TAKE_FOCUS _NET_WM_PING WM_STATE WM_CHANGE_STATE \
            _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_NORMAL _NET_WM_STATE; do
    xprop -root -f _TUNER_ATOM 32a -set _TUNER_ATOM "$atom"
done
xprop -root -remove _TUNER_ATOM

"$@"
