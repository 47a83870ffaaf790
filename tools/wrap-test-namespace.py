#!/usr/bin/env python3
"""Puts the code of test files, after their includes, in a namespace named
after the file (FooTest.cpp: namespace FooTestFile), the form a test file
needs to share a compile batch with its neighbours (see docs/build-time.md).
Where the code is one named namespace closed at the end of the file
(namespace OmbriTest { ... }), the file's namespace goes inside it, so that the
code still sees that namespace's names. A file that already has its namespace
is left alone. Check the result by building: a function that must stay at
global scope (a resource's qInitResources_<name>) moves before the namespace
by hand.

Usage: wrap-test-namespace.py FILE...
"""
import os
import re
import sys

PREPROCESSOR_IF = re.compile(r'#\s*if')
PREPROCESSOR_ENDIF = re.compile(r'#\s*endif')
INCLUDE = re.compile(r'\s*#\s*include')
FIRST_NAMESPACE = re.compile(r'((?:\s*(?://[^\n]*|/\*.*?\*/))*\s*)namespace\s+([A-Za-z_][\w:]*)\s*\{', re.S)
COMMENTS = re.compile(r'//[^\n]*|/\*.*?\*/', re.S)


def code_positions(text):
    """Yields the index of every character of text outside comments, string
    and character literals and preprocessor lines."""
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            i = n if j < 0 else j
            continue
        if text.startswith('/*', i):
            j = text.find('*/', i + 2)
            i = n if j < 0 else j + 2
            continue
        raw = None
        if c == 'R' and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            raw = re.match(r'R"([^(\s]*)\(', text[i:i + 20])
        if raw:
            end = ')' + raw.group(1) + '"'
            j = text.find(end, i + len(raw.group(0)))
            i = n if j < 0 else j + len(end)
            continue
        if c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            i = j + 1
            continue
        if c == '#' and (i == 0 or text[i - 1] == '\n'):
            j = i
            while True:
                k = text.find('\n', j)
                if k < 0:
                    k = n
                    break
                if text[k - 1] == '\\':
                    j = k + 1
                    continue
                break
            i = k
            continue
        yield i
        i += 1


def last_include_line(lines):
    """Index of the line after which the code starts: the last include, or the
    end of the conditional block that holds it."""
    last = max((i for i, l in enumerate(lines) if INCLUDE.match(l)), default=-1)
    depth = 0
    for line in lines[:last + 1]:
        if PREPROCESSOR_IF.match(line.strip()):
            depth += 1
        elif PREPROCESSOR_ENDIF.match(line.strip()):
            depth -= 1
    for i in range(last + 1, len(lines)):
        if depth == 0:
            break
        if PREPROCESSOR_IF.match(lines[i].strip()):
            depth += 1
        elif PREPROCESSOR_ENDIF.match(lines[i].strip()):
            depth -= 1
            last = i
    return last


def wrap(path):
    text = open(path).read()
    name = os.path.splitext(os.path.basename(path))[0] + 'File'
    if re.search(r'\bnamespace\s+%s\s*\{' % name, text):
        return 'already has its namespace'
    lines = text.split('\n')
    last = last_include_line(lines)
    if any(INCLUDE.match(l) for l in lines[last + 1:]):
        return 'not changed: an include follows code'
    head = '\n'.join(lines[:last + 1]) + '\n'
    body = '\n'.join(lines[last + 1:])
    # Is the code one named namespace that closes at the end of the file?
    first = FIRST_NAMESPACE.match(body)
    close = None
    if first:
        depth = 0
        for i in code_positions(body):
            if body[i] == '{':
                depth += 1
            elif body[i] == '}':
                depth -= 1
                if depth == 0:
                    close = i
                    break
    if close is not None and COMMENTS.sub('', body[close + 1:]).strip() == '':
        line_start = body.rfind('\n', 0, close) + 1
        body = (body[:first.end()] + '\nnamespace %s {\n' % name + body[first.end():line_start].rstrip('\n')
                + '\n\n} // namespace %s\n' % name + body[line_start:])
        open(path, 'w').write(head + body)
        return 'inside namespace ' + first.group(2)
    body = body.rstrip('\n')
    lead = '' if body.startswith('\n') else '\n'
    open(path, 'w').write(head + '\nnamespace %s {\n' % name + lead + body + '\n\n} // namespace %s\n' % name)
    return 'wrapped'


def main(argv):
    for path in argv:
        print('%s: %s' % (path, wrap(path)))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
