#!/bin/sh
# Runs a test program on a virtual X server of its own (Xvfb, Mesa's llvmpipe).
# The server picks a free display itself and reports it when it accepts
# connections (-displayfd), so several of these runs may start at the same
# moment (xvfb-run -a looks for a free display before starting the server, and
# two runs started together could pick the same one). Local clients only, no
# access control: nothing else connects to it. Without Xvfb the program runs on
# Qt's offscreen platform, where its OpenGL tests skip with the reason printed.
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "Xvfb not found: OpenGL tests will be skipped" >&2
    QT_QPA_PLATFORM=offscreen exec "$@"
fi

displayfile=$(mktemp) || exit 1
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -ac 3>"$displayfile" 2>/dev/null &
server=$!
child=
stop() {
    [ -n "$child" ] && kill "$child" 2>/dev/null
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    rm -f "$displayfile"
}
trap 'stop; exit 143' TERM
trap 'stop; exit 130' INT

# The server writes its display number followed by a newline once it is ready.
tries=0
until grep -q '^[0-9][0-9]*$' "$displayfile" 2>/dev/null; do
    if ! kill -0 "$server" 2>/dev/null || [ "$tries" -ge 300 ]; then
        echo "Xvfb did not start" >&2
        stop
        exit 1
    fi
    tries=$((tries + 1))
    sleep 0.1
done
DISPLAY=":$(cat "$displayfile")"
export DISPLAY
unset XAUTHORITY

# In the background, so that a stop request reaches the traps at once.
"$@" &
child=$!
wait "$child"
status=$?
child=
stop
exit "$status"
