#!/usr/bin/env python3
"""Checks that every library folder includes and links only the folders below it.

The order is cmake/layers.txt (bottom first). A source file belongs to the
deepest listed folder that contains it; files under tests/, bench/ and fuzz/
belong to the folder they mirror (tests/datastorage/core/X.cpp to
datastorage/core). An include of a file in a later folder is an error, and so is
a library of a later folder among the LIBS of ombri_add_library.

Usage: check-layers.py [--root DIR]   exit 0 when clean, 1 with one line per fault
       check-layers.py --self-test    proves that a wrong include and a wrong link fail
"""
import os
import re
import sys
import tempfile

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]+"([^"]+)"', re.M)
ADD_LIBRARY = re.compile(r'ombri_add_library\(\s*(\w+)([^)]*)\)', re.S)
MIRRORS = ('tests/', 'bench/', 'fuzz/')
SOURCES = ('.h', '.hpp', '.cpp', '.c', '.inl')


def read_layers(root):
    layers = []
    with open(os.path.join(root, 'cmake', 'layers.txt')) as f:
        for line in f:
            line = line.split('#', 1)[0].strip().strip('/')
            if line:
                layers.append(line)
    return layers


def layer_of(path, layers):
    """Index of the deepest layer folder containing path, or None."""
    best, best_len = None, -1
    for i, folder in enumerate(layers):
        if (path == folder or path.startswith(folder + '/')) and len(folder) > best_len:
            best, best_len = i, len(folder)
    return best


def owner_of(rel, layers):
    for m in MIRRORS:
        if rel.startswith(m):
            return layer_of(rel[len(m):], layers)
    return layer_of(rel, layers)


def check(root):
    layers = read_layers(root)
    faults = []
    targets = {}   # library target -> layer index
    links = []     # (CMakeLists path, target, [libs])
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root).replace(os.sep, '/')
        if rel_dir == '.':
            rel_dir = ''
        dirnames[:] = [d for d in dirnames if not d.startswith('.') and not d.startswith('build')]
        for name in filenames:
            rel = (rel_dir + '/' + name) if rel_dir else name
            if name == 'CMakeLists.txt':
                with open(os.path.join(dirpath, name)) as f:
                    text = f.read()
                for m in ADD_LIBRARY.finditer(text):
                    libs = []
                    args = m.group(2).split()
                    if 'LIBS' in args:
                        for a in args[args.index('LIBS') + 1:]:
                            if a.isupper():
                                break
                            libs.append(a)
                    if layer_of(rel_dir, layers) is not None:
                        targets[m.group(1)] = layer_of(rel_dir, layers)
                    links.append((rel, m.group(1), libs))
                continue
            if not name.endswith(SOURCES):
                continue
            own = owner_of(rel, layers)
            if own is None:
                continue
            with open(os.path.join(dirpath, name), errors='replace') as f:
                text = f.read()
            for m in INCLUDE.finditer(text):
                target = layer_of(m.group(1), layers)
                if target is not None and target > own:
                    line = text.count('\n', 0, m.start()) + 1
                    faults.append('%s:%d: includes "%s": %s comes after %s in cmake/layers.txt'
                                  % (rel, line, m.group(1), layers[target], layers[own]))
    for rel, target, libs in links:
        own = targets.get(target)
        if own is None:
            continue
        for lib in libs:
            other = targets.get(lib)
            if other is not None and other > own:
                faults.append('%s: %s links %s: %s comes after %s in cmake/layers.txt'
                              % (rel, target, lib, layers[other], layers[own]))
    return faults


def self_test():
    def write(root, rel, text):
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w') as f:
            f.write(text)

    with tempfile.TemporaryDirectory() as root:
        write(root, 'cmake/layers.txt', 'low\nhigh\n')
        write(root, 'low/A.h', '#pragma once\n')
        write(root, 'low/CMakeLists.txt', 'ombri_add_library(lib_low LIBS Qt5::Core PCH)\n')
        write(root, 'high/B.h', '#include "low/A.h"\n')
        write(root, 'high/CMakeLists.txt', 'ombri_add_library(lib_high LIBS lib_low)\n')
        write(root, 'tests/high/BTest.cpp', '#include "high/B.h"\n#include "low/A.h"\n')
        assert check(root) == [], check(root)
        write(root, 'low/A.cpp', '#include "low/A.h"\n\n#include "high/B.h"\n')
        faults = check(root)
        assert len(faults) == 1 and faults[0].startswith('low/A.cpp:3: includes "high/B.h"'), faults
        write(root, 'low/A.cpp', '#include "low/A.h"\n')
        write(root, 'tests/low/ATest.cpp', '#include "high/B.h"\n')
        faults = check(root)
        assert len(faults) == 1 and faults[0].startswith('tests/low/ATest.cpp:1:'), faults
        write(root, 'tests/low/ATest.cpp', '\n')
        write(root, 'low/CMakeLists.txt', 'ombri_add_library(lib_low LIBS Qt5::Core lib_high PCH)\n')
        faults = check(root)
        assert len(faults) == 1 and 'lib_low links lib_high' in faults[0], faults
    print('check-layers self-test: a wrong include and a wrong link are reported')
    return 0


def main(argv):
    if '--self-test' in argv:
        return self_test()
    root = argv[argv.index('--root') + 1] if '--root' in argv else \
        os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    faults = check(root)
    for f in faults:
        print(f)
    if faults:
        print('check-layers: %d include(s) or link(s) against the layer order' % len(faults))
        return 1
    print('check-layers: every include and link follows cmake/layers.txt')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
