#!/bin/sh
# Runs a test program on a virtual X server (xvfb-run, Mesa's llvmpipe). Without
# xvfb-run the program runs on Qt's offscreen platform, where its OpenGL tests
# skip with the reason printed.
if command -v xvfb-run >/dev/null 2>&1; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
fi
echo "xvfb-run not found: OpenGL tests will be skipped" >&2
QT_QPA_PLATFORM=offscreen exec "$@"
