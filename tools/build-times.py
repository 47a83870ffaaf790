#!/usr/bin/env python3
"""Prints the compile time of every file of a build from its .ninja_log, heaviest
first, with the CPU-minutes of the whole build, of the tests and of the rest.

Usage: build-times.py [BUILD_DIR] [--top N]   (default build-test, top 30)
Only the last entry of each output counts (a rebuild replaces the earlier one);
times are wall times of each job, which on a machine not oversubscribed are its
CPU time.
"""
import os
import sys


def main(argv):
    top = 30
    if '--top' in argv:
        i = argv.index('--top')
        top = int(argv[i + 1])
        del argv[i:i + 2]
    build = argv[0] if argv else 'build-test'
    log = os.path.join(build, '.ninja_log')
    last = {}
    with open(log) as f:
        for line in f:
            if line.startswith('#'):
                continue
            parts = line.rstrip('\n').split('\t')
            if len(parts) < 5:
                continue
            start, end, _, output = int(parts[0]), int(parts[1]), parts[2], parts[3]
            last[output] = (end - start) / 1000.0
    total = sum(last.values())
    tests = sum(t for o, t in last.items() if o.startswith('tests/') or '/tests/' in o)
    print('%d jobs, %.1f CPU-minutes in all: %.1f tests, %.1f the rest'
          % (len(last), total / 60, tests / 60, (total - tests) / 60))
    for output, secs in sorted(last.items(), key=lambda kv: -kv[1])[:top]:
        print('%8.1f s  %s' % (secs, output))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
