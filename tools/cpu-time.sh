#!/bin/sh
# Runs one compile and appends its wall, user and system seconds and its output
# file to $OMBRI_CPU_LOG, for tools/build-times.py --cpu-log. The build's own
# log holds wall times only, which a busy machine stretches; user and system
# time hardly change with the load. Run it as ccache's prefix command:
#   CCACHE_DISABLE=1 CCACHE_PREFIX=$PWD/tools/cpu-time.sh OMBRI_CPU_LOG=$PWD/<dir>/cpu-times.log \
#     cmake --build <dir>
log=${OMBRI_CPU_LOG:?OMBRI_CPU_LOG names the file the times go to}
out=$(printf '%s\n' "$@" | grep -A1 '^-o$' | tail -n 1)
exec /usr/bin/time -a -o "$log" -f "%e %U %S $out" "$@"
