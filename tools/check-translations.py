#!/usr/bin/env python3
"""Checks that a language's translation files cover every text the code translates.

Qt's lupdate extracts every (context, source text, comment) that the library
folders (cmake/layers.txt) pass to tr(), translate() or mark with
QT_TRANSLATE_NOOP. For each language given, the files
resources/translations/*_<lang>.ts together must hold, for every one of them:
  - a finished, non-empty translation (the translator falls back from a comment
    to the entry without one, and so does this check);
  - the same %1..%99 and %n placeholders as the source text;
  - where the source text has one & shortcut mark, exactly one in the
    translation ("&&" is a literal ampersand);
  - for a source text that looks like a key (all capitals with underscores, a
    Hint_/HINT_ prefix, TEXT at the end or as a word, or one of the own file
    dialog's keys), a translation other than the key itself;
and "startTEXT" (context "PluginUI") holds its title in the exact form
<FONT COLOR="#18115A"> that the hint pane looks for; so does every other
title: the title colour #18115A in any other spelling (lower case, without
quotes, another attribute form) is a fault, for the hint pane would leave that
title dark on its grey. Two files of one language
that translate the same entry differently are a fault too: the one asked first
would hide the other.

Usage: check-translations.py [--root DIR] [--ts-dir DIR] LANG...
       check-translations.py --self-test
Exit 0 when every language is clean, 1 with one line per fault.
"""
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

PLACEHOLDER = re.compile(r'%L?(\d{1,2}|n)')
# The own file dialog's keys, which read like words.
DIALOG_KEYS = {'LookIn', 'FileName', 'FileType', 'AcceptOpen', 'AcceptSave', 'Reject'}
START_CONTEXT, START_KEY = 'PluginUI', 'startTEXT'
START_TITLE = '<FONT COLOR="#18115A">'
UNDONE = ('unfinished', 'obsolete', 'vanished')
TITLE_COLOUR = re.compile(re.escape('#18115A'), re.I)


def odd_title_colours(text):
    """How many times the title colour appears other than in START_TITLE."""
    return len(TITLE_COLOUR.findall(text)) - text.count(START_TITLE)


# Texts that sit together in one menu or one row of buttons: their shortcut
# letters must differ in every language.
MENUS = {
    'menu bar': [('MacMenuBar', 'File'), ('MacMenu', '&Run'), ('MacMenu', '&Help')],
    'File menu': [('MacMenu', '&Open...'), ('OptionsUIClass', 'Recent Files'), ('MacMenu', '&Save...'),
                  ('MacMenu', '&Print...')],
    'Run menu': [('MacMenu', '&Run'), ('MacMenu', 'Batch processing...')],
    'Help menu': [('MacMenu', '&help...'), ('MacMenu', 'OMBRI web-site'), ('MacMenu', '%1 home page...'),
                  ('MacMenu', 'About OMBRI'), ('MacMenu', 'Quit'), ('MacMenu', 'Preferences...')],
    'file dialog menu': [('FileFormat', '&Rename'), ('FileFormat', '&Delete'), ('FileFormat', 'Show &hidden files'),
                         ('FileFormat', '&New Folder')],
    'save question': [('QuitDialog', '&Don\'t save'), ('QuitDialog', 'Cancel'), ('QuitDialog', '&Save')],
}


def mark_letter(text):
    """The shortcut letter of a text (lower case), or None."""
    m = re.search(r'&([^&])', text.replace('&&', ''))
    return m.group(1).lower() if m else None


def looks_like_key(source):
    if source in DIALOG_KEYS:
        return True
    if source.startswith(('Hint_', 'HINT_')):
        return True
    if source.endswith('TEXT') or re.search(r'\bTEXT\b', source):
        return True
    return re.fullmatch(r'[A-Z][A-Z0-9]*(_[A-Z0-9]+)+', source) is not None


def placeholders(text):
    return sorted(m.group(1) for m in PLACEHOLDER.finditer(text))


def marks(text):
    """Number of shortcut marks: & not part of &&."""
    return len(re.findall(r'&(?!&)', text.replace('&&', '')))


def read_ts(path):
    """{(context, source, comment): (forms, finished)} of one .ts file."""
    out = {}
    for ctx in ET.parse(path).getroot().iter('context'):
        name = ctx.findtext('name') or ''
        for m in ctx.iter('message'):
            source = m.findtext('source') or ''
            comment = m.findtext('comment') or ''
            tr = m.find('translation')
            if tr is None:
                out[(name, source, comment)] = ([], False)
                continue
            forms = [f.text or '' for f in tr.iter('numerusform')] if m.get('numerus') == 'yes' else [tr.text or '']
            out[(name, source, comment)] = (forms, tr.get('type') not in UNDONE)
    return out


def library_folders(root):
    folders = []
    with open(os.path.join(root, 'cmake', 'layers.txt')) as f:
        for line in f:
            line = line.split('#', 1)[0].strip().strip('/')
            if line and '/' not in line and os.path.isdir(os.path.join(root, line)) and line not in folders:
                folders.append(line)
    return folders


def extract(root):
    """Every (context, source, comment) the code translates, by lupdate."""
    with tempfile.TemporaryDirectory() as tmp:
        ts = os.path.join(tmp, 'all.ts')
        folders = [os.path.join(root, d) for d in library_folders(root)]
        run = subprocess.run(['lupdate', '-silent', '-no-obsolete', '-locations', 'none', *folders, '-ts', ts],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, universal_newlines=True)
        if run.returncode != 0 or not os.path.exists(ts):
            raise RuntimeError('lupdate failed:\n' + run.stdout)
        return sorted(read_ts(ts))


def check_language(used, ts_dir, lang, menus=MENUS):
    faults = []
    files = sorted(f for f in os.listdir(ts_dir) if f.endswith('_%s.ts' % lang))
    if not files:
        return ['%s: no file *_%s.ts in %s' % (lang, lang, ts_dir)]
    entries = {}
    for name in files:
        for key, value in read_ts(os.path.join(ts_dir, name)).items():
            if key in entries and value[1] and entries[key][0][1] and value[0] != entries[key][0][0]:
                faults.append('%s: %s | %s: %s and %s translate it differently'
                              % (lang, key[0], key[1], entries[key][1], name))
            if key not in entries or (value[1] and not entries[key][0][1]):
                entries[key] = (value, name)
    for context, source, comment in used:
        where = '%s: %s | %s%s' % (lang, context, source.replace('\n', '\\n'), ' (%s)' % comment if comment else '')
        found = entries.get((context, source, comment)) or entries.get((context, source, ''))
        if found is None:
            faults.append(where + ': no translation')
            continue
        (forms, finished), _ = found
        if not finished:
            faults.append(where + ': translation not finished')
            continue
        if not forms or any(not f for f in forms):
            faults.append(where + ': empty translation')
            continue
        for text in forms:
            if placeholders(text) != placeholders(source) and not (
                    # A plural form may leave out the count ("one file").
                    len(forms) > 1 and placeholders(text) == [p for p in placeholders(source) if p != 'n']):
                faults.append(where + ': placeholders %s, the source has %s'
                              % (' '.join('%' + p for p in placeholders(text)) or 'none',
                                 ' '.join('%' + p for p in placeholders(source)) or 'none'))
            if marks(source) == 1 and marks(text) != 1:
                faults.append(where + ': %d shortcut marks, the source has one' % marks(text))
            if looks_like_key(source) and text == source:
                faults.append(where + ': a key translated as itself')
        if any(odd_title_colours(text) for text in forms):
            faults.append(where + ': a title colour not written %s' % START_TITLE)
        elif (context, source) == (START_CONTEXT, START_KEY) and not forms[0].startswith(START_TITLE):
            faults.append(where + ': the title is not written %s...</FONT>' % START_TITLE)
    used_pairs = {(c, s) for c, s, _ in used}
    for menu, items in sorted(menus.items()):
        letters = {}
        for context, source in items:
            if (context, source) not in used_pairs:
                continue
            found = entries.get((context, source, ''))
            text = found[0][0][0] if found and found[0][1] and found[0][0] else source
            letter = mark_letter(text)
            if letter:
                letters.setdefault(letter, []).append(text)
        for letter, texts in sorted(letters.items()):
            if len(texts) > 1:
                faults.append('%s: %s: the shortcut %s is on %s' % (lang, menu, letter, ', '.join(texts)))
    return faults


def self_test():
    """On a scratch tree: a clean file passes, and each kind of fault is reported."""
    code = '''
#include <QCoreApplication>
const char* a = QT_TRANSLATE_NOOP("Ctx", "Open %1");
const char* b = QT_TRANSLATE_NOOP("Ctx", "HINT_Thing");
const char* c = QT_TRANSLATE_NOOP("Ctx", "&File");
const char* d = QT_TRANSLATE_NOOP3("Ctx", "Layers", "Attention");
const char* f = QT_TRANSLATE_NOOP("Ctx", "&Edit");
QString e() { return QCoreApplication::translate("PluginUI", "startTEXT"); }
'''
    good = {('Ctx', 'Open %1', ''): 'Open %1',
            ('Ctx', 'HINT_Thing', ''): '<FONT COLOR="#18115A"><b>Thing</b></FONT><br>',
            ('Ctx', '&File', ''): '&File', ('Ctx', 'Layers', ''): 'Layers', ('Ctx', '&Edit', ''): '&Edit',
            ('PluginUI', 'startTEXT', ''): '<FONT COLOR="#18115A"><b>Hello</b></FONT><br>'}
    bad = [('missing', ('Ctx', 'Layers', ''), None, 'no translation'),
           ('unfinished', ('Ctx', 'Open %1', ''), 'unfinished', 'not finished'),
           ('empty', ('Ctx', 'Open %1', ''), '', 'empty translation'),
           ('placeholder', ('Ctx', 'Open %1', ''), 'Open', 'placeholders'),
           ('key', ('Ctx', 'HINT_Thing', ''), 'HINT_Thing', 'key translated as itself'),
           ('marks', ('Ctx', '&File', ''), '&Fi&le', 'shortcut marks'),
           ('no mark', ('Ctx', '&File', ''), 'File', 'shortcut marks'),
           ('start', ('PluginUI', 'startTEXT', ''), '<b>Hello</b><br>', 'the title'),
           ('start in lower case', ('PluginUI', 'startTEXT', ''), '<font color="#18115A"><b>Hello</b></font>',
            'title colour'),
           ('title in lower case', ('Ctx', 'HINT_Thing', ''), '<b><font color="#18115A">Thing</font></b>',
            'title colour'),
           ('title without quotes', ('Ctx', 'HINT_Thing', ''), '<b><FONT COLOR=#18115A>Thing</FONT></b>',
            'title colour'),
           ('title in lower-case digits', ('Ctx', 'HINT_Thing', ''), '<FONT COLOR="#18115a"><b>Thing</b></FONT>',
            'title colour'),
           ('second title in lower case', ('Ctx', 'HINT_Thing', ''),
            '<FONT COLOR="#18115A"><b>Thing</b></FONT> <font color="#18115A">More</font>', 'title colour'),
           ('menu clash', ('Ctx', '&Edit', ''), '&Fix', 'the shortcut f')]
    menus = {'menu': [('Ctx', '&File'), ('Ctx', '&Edit')]}

    def write_ts(path, entries):
        root = ET.Element('TS', version='2.1', language='xx')
        contexts = {}
        for (context, source, comment), text in entries.items():
            if context not in contexts:
                contexts[context] = ET.SubElement(root, 'context')
                ET.SubElement(contexts[context], 'name').text = context
            m = ET.SubElement(contexts[context], 'message')
            ET.SubElement(m, 'source').text = source
            if comment:
                ET.SubElement(m, 'comment').text = comment
            tr = ET.SubElement(m, 'translation')
            if text == 'unfinished':
                tr.set('type', 'unfinished')
                tr.text = source
            else:
                tr.text = text
        ET.ElementTree(root).write(path, encoding='utf-8', xml_declaration=True)

    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        os.makedirs(os.path.join(tmp, 'cmake'))
        os.makedirs(os.path.join(tmp, 'lib'))
        os.makedirs(os.path.join(tmp, 'ts'))
        with open(os.path.join(tmp, 'cmake', 'layers.txt'), 'w') as f:
            f.write('lib\n')
        with open(os.path.join(tmp, 'lib', 'a.cpp'), 'w') as f:
            f.write(code)
        used = extract(tmp)
        if len(used) != len(good):
            failures.append('extraction found %d texts, expected %d: %r' % (len(used), len(good), used))
        ts = os.path.join(tmp, 'ts', 'app_xx.ts')
        write_ts(ts, good)
        clean = check_language(used, os.path.join(tmp, 'ts'), 'xx', menus)
        if clean:
            failures.append('the clean file was refused: %r' % clean)
        for name, key, text, expected in bad:
            entries = dict(good)
            if text is None:
                del entries[key]
            else:
                entries[key] = text
            write_ts(ts, entries)
            found = check_language(used, os.path.join(tmp, 'ts'), 'xx', menus)
            if len(found) != 1 or expected not in found[0]:
                failures.append('%s: expected one fault "%s", got %r' % (name, expected, found))
        # Two files of the language that disagree.
        write_ts(ts, good)
        other = dict(good)
        other[('Ctx', 'Open %1', '')] = 'Load %1'
        write_ts(os.path.join(tmp, 'ts', 'lib_xx.ts'), other)
        found = check_language(used, os.path.join(tmp, 'ts'), 'xx')
        if len(found) != 1 or 'differently' not in found[0]:
            failures.append('two files: expected one fault "differently", got %r' % found)
    for f in failures:
        print('self-test:', f)
    if not failures:
        print('check-translations self-test: every kind of fault is reported, a clean file passes')
    return 1 if failures else 0


def main(argv):
    if '--self-test' in argv:
        return self_test()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ts_dir = None
    langs = []
    i = 0
    while i < len(argv):
        if argv[i] in ('--root', '--ts-dir') and i + 1 < len(argv):
            if argv[i] == '--root':
                root = argv[i + 1]
            else:
                ts_dir = argv[i + 1]
            i += 2
            continue
        langs.append(argv[i])
        i += 1
    if not langs:
        print(__doc__)
        return 2
    ts_dir = ts_dir or os.path.join(root, 'resources', 'translations')
    used = extract(root)
    faults = []
    for lang in langs:
        found = check_language(used, ts_dir, lang)
        print('%s: %d texts in the code, %d faults' % (lang, len(used), len(found)))
        faults += found
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
