#!/usr/bin/env python3
"""Every slot fed by a data set or the data module runs under the one guard.

Signals of lx::DataSource and lx::data::TDataModule2 fire while tables move, post and delete, and
their slots read tables, which throw database errors. Such an error must not pass through Qt: the
slot's body runs under lx::forms::safely() (or lx::forms::guarded() wraps the slot, or the body
catches it itself). Usage: check_slots.py ROOT; lists each unguarded connect and exits 1.
"""
import os
import re
import sys

SOURCES = ('.cpp', '.h')
DATA_SIGNAL = re.compile(r'&(lx::)?(data::)?(DataSource|TDataModule2)::\w+')
GUARD = re.compile(r'\bsafely\(|\bguarded\(|\btry\s*\{|\breportCurrentException\(')


def blank_comments_and_strings(s):
    """The text with comments and literal contents blanked, offsets and line breaks kept."""
    out = list(s)
    i, n = 0, len(s)

    def blank(a, b):
        for k in range(a, b):
            if out[k] != '\n':
                out[k] = ' '

    while i < n:
        if s.startswith('//', i):
            j = s.find('\n', i)
            j = n if j < 0 else j
            blank(i, j)
            i = j
        elif s.startswith('/*', i):
            j = s.find('*/', i) + 2
            blank(i, j)
            i = j
        elif s[i] == '"' and i > 0 and s[i - 1] == 'R':
            j = s.find(')"', i) + 1
            blank(i + 1, j)
            i = j + 1
        elif s[i] == '"' or (s[i] == "'" and not s[i - 1].isalnum() and "'" in s[i + 2:i + 5]):
            q, j = s[i], i + 1
            while s[j] != q:
                j += 2 if s[j] == '\\' else 1
            blank(i + 1, j)
            i = j + 1
        else:
            i += 1
    return ''.join(out)


def closing(s, i):
    """Index of the bracket that closes the one at i."""
    pairs = {'(': ')', '{': '}', '[': ']'}
    o, c, depth = s[i], pairs[s[i]], 0
    for k in range(i, len(s)):
        if s[k] == o:
            depth += 1
        elif s[k] == c:
            depth -= 1
            if depth == 0:
                return k
    return len(s)


def arguments(s, open_paren):
    args, depth, start = [], 0, open_paren + 1
    end = closing(s, open_paren)
    for k in range(open_paren + 1, end):
        if s[k] in '([{':
            depth += 1
        elif s[k] in ')]}':
            depth -= 1
        elif s[k] == ',' and depth == 0:
            args.append(s[start:k])
            start = k + 1
    args.append(s[start:end])
    return [a.strip() for a in args]


def unguarded(root):
    found = []
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs
                         if not d.startswith(('.', 'build')) and d not in ('tests', 'bench', 'fuzz'))
        for name in sorted(files):
            if not name.endswith(SOURCES):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding='utf-8') as f:
                text = f.read()
            if 'connect(' not in text:
                continue
            text = blank_comments_and_strings(text)
            for m in re.finditer(r'(?<![\w])connect\(', text):
                args = arguments(text, m.end() - 1)
                if len(args) < 3 or not DATA_SIGNAL.search(args[1]):
                    continue
                slot = args[-1]
                if slot.startswith('&Q'):  # a slot of Qt's own
                    continue
                if slot.startswith('[') and GUARD.search(slot[slot.find('{'):]):
                    continue
                if GUARD.match(slot) or slot.startswith(('guarded(', 'lx::forms::guarded(')):
                    continue
                line = text.count('\n', 0, m.start()) + 1
                found.append(f'{os.path.relpath(path, root)}:{line}: slot of {args[1]} runs without the guard')
    return found


if __name__ == '__main__':
    problems = unguarded(sys.argv[1])
    for p in problems:
        print(p)
    sys.exit(1 if problems else 0)
