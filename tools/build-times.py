#!/usr/bin/env python3
"""Prints the compile time of every file of a build from its .ninja_log, heaviest
first, with the CPU-minutes of the whole build, of the tests and of the rest,
and the CPU-minutes of every target (library, test executable, fuzz replay),
each with its objects, precompiled header, moc run and link.

Usage: build-times.py [BUILD_DIR] [--top N] [--targets] [--cpu-log FILE]
  (default build-test, top 30; --targets prints only the sums per target;
  --cpu-log takes each compile's user and system time from FILE, written by
  tools/cpu-time.sh, in place of its wall time)
Only the last entry of each output counts (a rebuild replaces the earlier one);
times are wall times of each job, which on a machine not oversubscribed are its
CPU time (on a busy one, measure with --cpu-log). A change reports what it adds by running this on a cold build before
and after it.
"""
import os
import re
import sys

# <dir>/CMakeFiles/<target>.dir/... : an object or precompiled header.
OBJECT = re.compile(r'(?:^|/)CMakeFiles/([^/]+)\.dir/')
# <dir>/<target>_autogen/... : the moc run of a target.
AUTOGEN = re.compile(r'(?:^|/)([^/]+)_autogen/')
# <dir>/lib<target>.a : a static library's archive.
ARCHIVE = re.compile(r'(?:^|/)lib([^/]+)\.a$')


def target_of(output):
    """The CMake target an output of the build belongs to, or None."""
    for pattern in (OBJECT, AUTOGEN, ARCHIVE):
        m = pattern.search(output)
        if m:
            return m.group(1)
    base = os.path.basename(output)
    if '.' not in base and not output.startswith('CMakeFiles/'):
        return base  # an executable
    return None


def group_of(target):
    if target.startswith('ombri_') and not target.startswith(('ombri_testmain', 'ombri_fuzz')):
        return 'libraries'
    if target.startswith('test_') or target == 'ombri_testmain':
        return 'test executables'
    if target.startswith('fuzz_') or target.startswith('ombri_fuzz'):
        return 'fuzz replays'
    return 'other'


def read_log(build):
    """Seconds per job, keyed by the job's first output. A job with several
    outputs (a moc run writes its timestamp and mocs_compilation.cpp) is logged
    once per output, with the same start, end and command hash: it counts once."""
    last = {}
    with open(os.path.join(build, '.ninja_log')) as f:
        for line in f:
            if line.startswith('#'):
                continue
            parts = line.rstrip('\n').split('\t')
            if len(parts) < 5:
                continue
            start, end, output, command = int(parts[0]), int(parts[1]), parts[3], parts[4]
            last[output] = (start, end, command)
    jobs = {}
    # Relative outputs first, so a job goes by its name inside the build.
    for output, (start, end, command) in sorted(last.items(), key=lambda kv: (kv[0].startswith('/'), kv[0])):
        jobs.setdefault((start, end, command), output)
    return {output: (end - start) / 1000.0 for (start, end, _), output in jobs.items()}


def read_cpu_log(path, last):
    """Replaces the wall time of every job of the build that the CPU log
    names (its last entry, by output) with its user plus system time."""
    cpu = {}
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 4 and re.match(r'^[0-9.]+$', parts[1]) and re.match(r'^[0-9.]+$', parts[2]):
                cpu[parts[3]] = float(parts[1]) + float(parts[2])
    return {output: cpu.get(output, secs) for output, secs in last.items()}


def print_targets(last):
    per_target = {}
    for output, secs in last.items():
        target = target_of(output) or '(configure and generated files)'
        per_target[target] = per_target.get(target, 0.0) + secs
    groups = {}
    for target, secs in per_target.items():
        groups.setdefault(group_of(target), []).append((target, secs))
    print()
    print('CPU-minutes per target (objects, precompiled header, moc, link):')
    for name in ('libraries', 'test executables', 'fuzz replays', 'other'):
        rows = sorted(groups.get(name, []), key=lambda kv: -kv[1])
        if not rows:
            continue
        print('  %-40s %6.2f' % (name + ':', sum(s for _, s in rows) / 60))
        for target, secs in rows:
            print('    %-38s %6.2f' % (target, secs / 60))


def main(argv):
    top = 30
    targets_only = '--targets' in argv
    if targets_only:
        argv.remove('--targets')
    if '--top' in argv:
        i = argv.index('--top')
        top = int(argv[i + 1])
        del argv[i:i + 2]
    cpu_log = None
    if '--cpu-log' in argv:
        i = argv.index('--cpu-log')
        cpu_log = argv[i + 1]
        del argv[i:i + 2]
    build = argv[0] if argv else 'build-test'
    last = read_log(build)
    if cpu_log:
        last = read_cpu_log(cpu_log, last)
    total = sum(last.values())
    tests = sum(t for o, t in last.items() if o.startswith('tests/') or '/tests/' in o)
    print('%d jobs, %.1f CPU-minutes in all: %.1f tests, %.1f the rest'
          % (len(last), total / 60, tests / 60, (total - tests) / 60))
    if not targets_only:
        for output, secs in sorted(last.items(), key=lambda kv: -kv[1])[:top]:
            print('%8.1f s  %s' % (secs, output))
    print_targets(last)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
