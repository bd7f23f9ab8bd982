#!/usr/bin/env python3
"""No exception passes from the program into Qt: every slot and event handler that can throw runs
under the one guard.

Guarded code is what runs inside lx::forms::safely() or lx::forms::guarded() (or a forms::handle()
connection), and what a try block with a catch-all (`catch (...)` or `catch (const std::exception&)`)
surrounds; the catch hands the error on (lx::reportCurrentException) to the program's one handler.
Slidora (slideshow/) is a program of its own with a guard of the same shape and name,
slidora::safely(), whose errors go to slidora::reportCurrentException.

Checked are
  - the slots of connect() (and the functors given to QTimer::singleShot / QMetaObject::invokeMethod);
    a slot fed by a signal of lx::DataSource or lx::data::TDataModule2 always runs under the guard,
    since those signals fire while tables move and every table read can throw;
  - the Qt event handlers a class overrides (keyPressEvent, showEvent, closeEvent, event(),
    eventFilter(), done(), reject(), ...).

Can throw: code that reaches a `throw` outside guarded code, followed through the program's own
functions (by name: free functions of the file and the headers it includes, methods of the class,
its bases and, for virtual calls, its subclasses; members, parameters and locals by their declared
type), or that calls a std::function (in the window folders) or a program method without a body to
follow. Qt and the
standard library are taken not to throw; a call whose receiver's type is not known is not followed.
Signals are not followed either: their slots are checked on their own.

Usage: check_boundary.py ROOT lists each finding and exits 1 when there is one;
check_boundary.py --planted ROOT exits 0 when the findings in ROOT are exactly the lines marked
`// found` there (the check's own test).
"""
import os
import re
import sys

SOURCES = ('.cpp', '.h')
SKIP_DIRS = ('tests', 'bench', 'fuzz')
# The folders of the windows. Below them (platform/, photos/, common/) a callback is code of the
# window that handed it over, which guards it where it makes it, as it guards a slot; there a call
# of a callback is not followed. Slidora's transition control is no such layer: its event handlers
# run the callbacks of its window (a double click, the end of a transition) and guard them themselves.
WINDOW_FOLDERS = ('app', 'catalog', 'forms', 'recording', 'browse', 'records', 'stats', 'maintenance', 'slideshow')
DATA_SIGNAL = re.compile(r'&(lx::)?(data::)?(DataSource|TDataModule2)::\w+')
GUARD = re.compile(r'\bsafely\(|\bguarded\(|\btry\s*\{|\breportCurrentException\(')
HANDLER = re.compile(r'^(\w+Event|event|eventFilter|done|accept|reject)$')
# Calls whose functor arguments run later (a slot, checked on its own; or a task of a thread pool) or
# under the guard.
DEFERRED = {'connect', 'singleShot', 'invokeMethod', 'start'}
GUARDED = {'safely', 'guarded', 'handle'}
KEYWORDS = {'if', 'for', 'while', 'switch', 'return', 'catch', 'sizeof', 'alignof', 'decltype', 'static_cast',
            'dynamic_cast', 'reinterpret_cast', 'const_cast', 'qobject_cast', 'noexcept', 'new', 'delete', 'throw',
            'emit', 'Q_EMIT', 'defined', 'typeid', 'static_assert', 'alignas', 'co_return', 'else', 'do', 'case',
            'default', 'operator', 'template', 'typename', 'using', 'explicit', 'const', 'constexpr', 'auto',
            'void', 'bool', 'int', 'unsigned', 'char', 'double', 'float', 'long', 'short', 'signed', 'this',
            'requires', 'goto', 'try', 'public', 'private', 'protected', 'virtual', 'override', 'final', 'mutable'}
BUILTIN = {'void', 'bool', 'int', 'unsigned', 'char', 'double', 'float', 'long', 'short', 'signed', 'auto', 'size_t',
           'qint64', 'quint64', 'qint32', 'quint32', 'qint16', 'quint16', 'qint8', 'quint8', 'qreal', 'uchar',
           'uint', 'ulong', 'ushort', 'qsizetype', 'int64_t', 'uint64_t', 'int32_t', 'uint32_t', 'uint8_t',
           'int8_t', 'uint16_t', 'int16_t', 'ptrdiff_t', 'intptr_t', 'uintptr_t', 'WId'}
POINTERS = {'QPointer', 'QScopedPointer', 'QSharedPointer', 'unique_ptr', 'shared_ptr', 'optional', 'weak_ptr'}
ACCESS = re.compile(r'\b(public|protected|private|signals|slots|Q_SIGNALS|Q_SLOTS)\s*$')


def blank_comments_and_strings(s):
    """The text with comments, literal contents and preprocessor lines blanked, offsets and line
    breaks kept."""
    out = list(s)
    i, n = 0, len(s)

    def blank(a, b):
        for k in range(a, b):
            if out[k] != '\n':
                out[k] = ' '

    line_start = True
    while i < n:
        if line_start and s[i] == '#':
            j = i
            while True:  # a directive with its continuation lines
                e = s.find('\n', j)
                e = n if e < 0 else e
                if e > 0 and s[e - 1] == '\\' and e < n:
                    j = e + 1
                    continue
                break
            blank(i, e)
            i = e
            continue
        if s[i] == '\n':
            line_start = True
            i += 1
            continue
        if not s[i].isspace():
            line_start = False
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


def last_name(qualified):
    return qualified.split('::')[-1].strip()


# ---- the index of the program ----------------------------------------------------------------------------

class Function:
    """A function or method as written: its body is the span of its braces (None for a declaration)."""

    def __init__(self, file, owner, namespace, name, params, body, line, returns, noexcept):
        self.file, self.owner, self.namespace, self.name = file, owner, namespace, name
        self.params, self.body, self.line, self.returns = params, body, line, returns
        self.noexcept = noexcept


class Class:
    def __init__(self, key, file):
        self.key, self.file = key, file
        self.bases = []
        self.methods = {}  # name -> {'noexcept', 'virtual', 'override': bool, 'returns': declared type}
        self.signals = set()
        self.members = {}  # name -> declared type


class Index:
    def __init__(self):
        self.classes = {}  # key -> [Class]
        self.methods = {}  # (class key, name) -> [Function]
        self.free = {}  # name -> [Function] of the functions at namespace scope
        self.files = {}  # path -> (text, includes)
        self.subclasses = {}  # key -> set of keys
        self.aliases = {}  # name -> aliased type (using X = T; typedef T X;)

    def add_class(self, cls):
        self.classes.setdefault(cls.key, []).append(cls)


FUNC_TAIL = re.compile(r'\s*((const|noexcept|override|final|mutable|volatile|&&|&|->\s*[\w:<>*&, ]+|'
                       r'=\s*0|=\s*default|=\s*delete|noexcept\s*\([^)]*\))\s*)*')


def scan_file(index, path, raw):
    text = blank_comments_and_strings(raw)
    includes = re.findall(r'^\s*#\s*include\s*"([^"]+)"', raw, re.M)
    index.files[path] = (text, includes)
    n = len(text)
    # Scope stack: ('ns', name) or ('class', Class).
    stack = []
    section = ['']  # the access section in each class scope: 'signals' or ''
    stmt = 0
    i = 0

    def namespace():
        return '::'.join(s[1] for s in stack if s[0] == 'ns' and s[1])

    def current_class():
        return stack[-1][1] if stack and stack[-1][0] == 'class' else None

    def declaration(head):
        """A type alias, or a member variable of the class (name and type)."""
        cls = current_class()
        head = re.sub(r'^\s*((static|mutable|inline|constexpr|const)\s+)*', '', head.strip())
        alias = re.match(r'^using\s+(\w+)\s*=\s*(.*)$', head, re.S) or re.match(r'^typedef\s+(.*\S)\s+(\w+)$', head, re.S)
        if alias:
            name, aliased = (alias.group(1), alias.group(2)) if head.startswith('using') else (alias.group(2),
                                                                                                 alias.group(1))
            index.aliases.setdefault(name, aliased.strip())
            return
        m = re.match(r'^([\w:]+(?:\s*<.*>)?(?:\s*const)?)\s*([*&]*)\s*(\w+)\s*(=.*|\{.*|\[.*|,.*)?$', head, re.S)
        if cls is not None and m and m.group(1) not in ('using', 'friend', 'typedef', 'enum', 'class', 'struct'):
            cls.members[m.group(3)] = m.group(1) + m.group(2)
            # More names declared with the same type: `T a, b, c;`
            rest = m.group(4) or ''
            if rest.startswith(','):
                for more in re.findall(r',\s*([*&]*)\s*(\w+)', rest):
                    cls.members[more[1]] = m.group(1) + more[0]

    while i < n:
        c = text[i]
        if c == '{':
            head = text[stmt:i]
            h = head.strip()
            if re.match(r'^(inline\s+)?namespace\b', h) or re.match(r'^extern\s+""$', h) or h.startswith('extern "'):
                stack.append(('ns', re.sub(r'^(inline\s+)?namespace\s*', '', h).strip()))
                stmt = i + 1
                i += 1
                continue
            m = re.match(r'^(template\s*<.*>\s*)?(class|struct|union)\s+(?:\w+\s+)*?([\w:]+)\s*(final\s*)?(:\s*(.*))?$',
                         h, re.S)
            if m and '(' not in (m.group(6) or '') and '=' not in h:
                outer = current_class()
                key = (outer.key + '::' if outer else '') + m.group(3)
                cls = Class(key, path)
                for base in re.split(r',(?![^<]*>)', m.group(6) or ''):
                    base = re.sub(r'\b(public|protected|private|virtual)\b', '', base).strip()
                    if base:
                        cls.bases.append(re.sub(r'<.*', '', base).strip())
                index.add_class(cls)
                stack.append(('class', cls))
                section.append('')
                stmt = i + 1
                i += 1
                continue
            # An initializer or an enum body: the statement goes on after it. Anything else is a body
            # this scan does not follow; the next statement starts after it.
            i = closing(text, i) + 1
            if '=' not in h and not re.match(r'^(typedef\s+)?enum\b', h):
                stmt = i
            continue
        if c == '}':
            if stack:
                if stack[-1][0] == 'class':
                    section.pop()
                stack.pop()
            stmt = i + 1
            i += 1
            continue
        if c == ';':
            declaration(text[stmt:i])
            stmt = i + 1
            i += 1
            continue
        if c == ':' and text[i + 1:i + 2] != ':' and text[i - 1:i] != ':':
            word = ACCESS.search(text[stmt:i])
            if word and current_class() is not None:
                section[-1] = 'signals' if re.search(r'signals|Q_SIGNALS', text[stmt:i]) else ''
                stmt = i + 1
                i += 1
                continue
        if c == '(':
            prefix = text[stmt:i]
            m = re.search(r'((?:\w+\s*::\s*)*(?:operator\s*(?:\(\s*\)|[^\s(\w][^\s(]*|\w+)|~?\w+))\s*$', prefix)
            close = closing(text, i)
            if m and '=' not in prefix[:m.start()] and not re.search(r'\b(return|if|while|for|switch|using|typedef)\b',
                                                                    prefix):
                name = re.sub(r'\s+', '', m.group(1))
                j = close + 1
                tail = FUNC_TAIL.match(text, j)
                k = tail.end()
                quals = text[j:k]
                nxt = text[k:k + 1]
                returns = prefix[:m.start()].strip()
                owner_cls = current_class()
                parts = name.split('::')
                fname = parts[-1]
                body = None
                if nxt == ':' and text[k + 1:k + 2] != ':':
                    # A constructor's initializer list, then the body.
                    p = k + 1
                    while p < n:
                        q = re.compile(r'\s*[\w:]+(?:<[^;{}()]*>)?\s*').match(text, p)
                        p = q.end()
                        if text[p:p + 1] in '({':
                            p = closing(text, p) + 1
                        q = re.compile(r'\s*').match(text, p)
                        p = q.end()
                        if text[p:p + 1] == ',':
                            p += 1
                            continue
                        break
                    if text[p:p + 1] == '{':
                        body = (p, closing(text, p))
                elif nxt == '{':
                    body = (k, closing(text, k))
                elif nxt != ';':
                    i = close + 1
                    continue
                line = text.count('\n', 0, i) + 1
                is_noexcept = bool(re.search(r'\bnoexcept\b(?!\s*\(\s*false)', quals))
                is_virtual = 'virtual' in returns or 'override' in quals or '= 0' in quals.replace('=0', '= 0')
                returns = re.sub(r'\b(virtual|static|inline|explicit|constexpr|friend|Q_INVOKABLE)\b', '',
                                 re.sub(r'^template\s*<.*?>', '', returns, flags=re.S)).strip()
                if owner_cls is not None and len(parts) == 1:
                    owner = owner_cls.key
                    if section[-1] == 'signals':
                        owner_cls.signals.add(fname)
                    info = owner_cls.methods.setdefault(fname, {'noexcept': True, 'virtual': False,
                                                                'returns': returns, 'override': False})
                    info['noexcept'] = info['noexcept'] and is_noexcept
                    info['virtual'] = info['virtual'] or is_virtual
                    info['override'] = info['override'] or 'override' in quals
                elif len(parts) > 1:
                    owner = '::'.join(parts[:-1])
                else:
                    owner = None
                fn = Function(path, owner, namespace(), fname, text[i + 1:close], body, line, returns, is_noexcept)
                if owner is not None:
                    if body is not None:
                        index.methods.setdefault((last_key(owner), fname), []).append(fn)
                elif not stack or stack[-1][0] == 'ns':
                    index.free.setdefault(fname, []).append(fn)
                if body is not None:
                    i = body[1] + 1
                    stmt = i
                else:
                    i = k
                continue
            i = close + 1
            continue
        i += 1


def last_key(owner):
    """The key a class is found by: its name with the names of classes it is nested in."""
    parts = [p for p in owner.split('::') if p]
    # Namespaces are lower case in this program; classes start with a capital.
    while len(parts) > 1 and not parts[0][:1].isupper():
        parts.pop(0)
    return '::'.join(parts)


def build_index(root):
    index = Index()
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith(('.', 'build')) and d not in SKIP_DIRS)
        for name in sorted(files):
            if name.endswith(SOURCES):
                path = os.path.join(folder, name)
                with open(path, encoding='utf-8') as f:
                    scan_file(index, os.path.relpath(path, root), f.read())
    for key, classes in index.classes.items():
        for cls in classes:
            for base in cls.bases:
                index.subclasses.setdefault(last_key(base), set()).add(key)
    return index


# ---- can it throw? ----------------------------------------------------------------------------------------

def lambdas(text, a, b):
    """The body spans of the lambdas written between a and b."""
    out = []
    for m in re.finditer(r'(?<![\w\])])\[', text[a:b]):
        o = a + m.start()
        e = closing(text, o)
        t = re.compile(r'\s*(\([^{;]*?\))?\s*(mutable\s*)?(->\s*[\w:<>*&, ]+)?\s*\{').match(text, e + 1)
        if t and e < b:
            x = t.end() - 1
            out.append((x + 1, closing(text, x)))
    return out


def blank_regions(text, a, b):
    """The body text between a and b with guarded code and deferred functors blanked."""
    s = list(text[a:b])

    def blank(x, y):
        for k in range(x, y):
            if s[k - a] != '\n':
                s[k - a] = ' '

    for m in re.finditer(r'\b(\w+)\s*\(', text[a:b]):
        o = a + m.end() - 1
        if m.group(1) in GUARDED:
            blank(o + 1, closing(text, o))
        elif m.group(1) in DEFERRED:
            for x, y in lambdas(text, o + 1, closing(text, o)):
                blank(x, y)
    for m in re.finditer(r'\btry\s*\{', text[a:b]):
        o = a + m.end() - 1
        e = closing(text, o)
        handlers = []
        p = e + 1
        while True:
            c = re.compile(r'\s*catch\s*\(([^)]*)\)\s*\{').match(text, p)
            if not c:
                break
            handlers.append(c.group(1))
            p = closing(text, c.end() - 1) + 1
        if any(h.strip() == '...' or re.search(r'std::exception\b', h) for h in handlers):
            blank(o + 1, e)
    return ''.join(s)


class Checker:
    def __init__(self, index):
        self.index = index
        self.memo = {}

    # -- types

    def classes(self, key):
        key = last_key(key) if key else key
        if key in self.index.classes:
            return self.index.classes[key]
        short = last_name(key or '')
        return self.index.classes.get(short, [])

    def ancestry(self, key, seen=None):
        """The class keys of `key` and its program bases, nearest first."""
        seen = seen if seen is not None else []
        for cls in self.classes(key):
            if cls.key in seen:
                continue
            seen.append(cls.key)
            for base in cls.bases:
                self.ancestry(base, seen)
        return seen

    def descendants(self, key):
        out, todo = set(), [last_key(key)]
        while todo:
            k = todo.pop()
            for sub in self.index.subclasses.get(k, ()):
                if sub not in out:
                    out.add(sub)
                    todo.append(sub)
        return out

    def method_info(self, key, name):
        for k in self.ancestry(key):
            for cls in self.classes(k):
                if name in cls.methods:
                    return cls, cls.methods[name]
        return None, None

    def member_type(self, key, name):
        for k in self.ancestry(key):
            for cls in self.classes(k):
                if name in cls.members:
                    return cls.members[name]
        return None

    def core_type(self, t, through_arrow, depth=0):
        """The class a value of declared type `t` calls into; '' for Qt, std and builtin types."""
        if not t:
            return None
        t = re.sub(r'\b(const|volatile|struct|class|typename)\b', '', t).strip()
        t = t.rstrip('*& ').strip()
        if last_name(t) in self.index.aliases and depth < 5:
            return self.core_type(self.index.aliases[last_name(t)], through_arrow, depth + 1)
        m = re.match(r'^([\w:]+)\s*<(.*)>$', t, re.S)
        if m:
            outer = last_name(m.group(1))
            if outer == 'function' and m.group(1).startswith('std'):
                return 'std::function'
            if outer in POINTERS and through_arrow:
                return self.core_type(m.group(2), False, depth + 1)
            t = m.group(1)
        t = t.strip()
        if t in BUILTIN:
            return None if t == 'auto' else ''
        name = last_name(t)
        if t.startswith('std::') or name[:1] == 'Q' or (name[:1] == 'q' and name[1:2].isupper()):
            return ''
        return t

    def local_type(self, fn, body, name):
        """The declared type of a parameter or local variable of `fn` named `name`, or None."""
        for param in arguments('(' + fn.params + ')', 0) if fn is not None and fn.params.strip() else []:
            m = re.match(r'^(.*?)\b' + re.escape(name) + r'\s*(=.*)?$', param, re.S)
            if m and m.group(1).strip():
                return m.group(1).strip()
        for m in re.finditer(r'(?<![\w.>:])((?:const\s+)?[\w:]+(?:<(?:[^<>;{}]|<[^<>;{}]*>)*>)?)\s*([*&]*)\s*\b'
                             + re.escape(name)
                             + r'\s*(=|\(|\{|;|:)', body):
            t = m.group(1).strip()
            if last_name(t) in ('return', 'else', 'delete', 'new', 'case', 'throw', 'goto', 'co_return'):
                continue
            if re.sub(r'^const\s+', '', t) == 'auto' and m.group(3) == '=':
                init = body[m.end():m.end() + 200]
                c = re.match(r'\s*(?:new\s+([\w:]+)|(?:qobject_cast|static_cast|dynamic_cast)\s*<([^>]+)>)', init)
                if c:
                    return c.group(1) or c.group(2)
                call = re.match(r'\s*([\w:]+\s*\([^;]*?\))\s*;', init)
                if call and not call.group(1).startswith(name):
                    return self.receiver_type(fn, body, call.group(1)) or 'auto'
                return 'auto'
            return t + m.group(2)
        return None

    def receiver_type(self, fn, body, chain):
        """The declared type of the receiver expression `chain` (text before a `.` or `->`)."""
        chain = chain.strip()
        m = re.match(r'^(this|\*?this|[\w:]+)(.*)$', chain, re.S)
        if not m:
            return None
        root, rest = m.group(1), m.group(2)
        owner = fn.owner if fn is not None else None
        if root in ('this', '*this'):
            t = owner
        elif rest.startswith('('):  # a call: its declared return type
            end = closing(rest, 0)
            if '::' in root:
                q, name = root.rsplit('::', 1)
                cls, info = self.method_info(q, name)
            else:
                cls, info = self.method_info(owner, root) if owner else (None, None)
            if info is None:
                free = self.index.free.get(last_name(root), [])
                t = free[0].returns if free else None
            else:
                t = info['returns']
            rest = rest[end + 1:]
        else:
            t = self.local_type(fn, body, root)
            if t is None and owner:
                t = self.member_type(owner, root)
        # Field accesses and calls after the root.
        for step in re.finditer(r'(\.|->)\s*(\w+)\s*(\(\s*\)|\([^()]*\))?', rest):
            core = self.core_type(t, step.group(1) == '->')
            if not core or core == 'std::function':
                return None
            if step.group(3) is not None:
                _, info = self.method_info(core, step.group(2))
                t = info['returns'] if info else None
            else:
                t = self.member_type(core, step.group(2))
            if t is None:
                return None
        return t

    # -- functions

    def definitions(self, key, name, virtual):
        """The bodies a call of method `name` on class `key` may run."""
        found = []
        for k in self.ancestry(key):
            found = self.index.methods.get((k, name), [])
            if found:
                break
        if virtual:
            for sub in self.descendants(key):
                found = found + self.index.methods.get((sub, name), [])
        return found

    def function_throws(self, fn):
        """Why a call of `fn` can throw ('' when it cannot)."""
        k = id(fn)
        if k in self.memo:
            return self.memo[k]
        self.memo[k] = ''  # a call back into itself adds nothing
        if fn.body is None:
            why = '' if fn.noexcept else fn.name + ' has no body to follow'
        else:
            text = self.index.files[fn.file][0]
            why = self.body_throws(fn, text, fn.body[0] + 1, fn.body[1])
            if why and fn.name != why.split(' ')[0]:
                why = f'{fn.name} -> {why}'
        self.memo[k] = why
        return why

    def call_throws(self, fn, body, name, qualifier, receiver):
        """Why calling `name` (written `qualifier::name`, or on `receiver`) can throw, or ''."""
        owner = fn.owner if fn is not None else None
        if name[:1] == 'Q' or (name[:1] == 'q' and name[1:2].isupper()) or name in KEYWORDS:
            return ''
        if qualifier:
            first = qualifier.split('::')[0]
            if first == 'std' or any(p[:1] == 'Q' for p in qualifier.split('::')):
                return ''
            cls_key = last_key(qualifier)
            if cls_key[:1].isupper():
                if fn is not None and fn.name == name and owner and last_name(cls_key) in [
                        last_name(b) for c in self.classes(owner) for b in c.bases]:
                    return ''  # the base class's own handler: checked where it is defined
                return self.method_throws(cls_key, name, virtual=False)
            return self.free_throws(fn, name, qualifier)
        if receiver is not None:
            t = self.receiver_type(fn, body, receiver)
            core = self.core_type(t, receiver_arrow(receiver))
            if not core or core == 'std::function':
                return ''  # Qt's, the standard library's, or a member function of a callback object
            return self.method_throws(core, name, virtual=True)
        # Unqualified: a method of the class, a std::function, or a free function in reach.
        if owner:
            cls, info = self.method_info(owner, name)
            if info is not None:
                if name in cls.signals:
                    return ''
                return self.method_throws(owner, name, virtual=True)
            t = self.member_type(owner, name)
            if self.core_type(t, False) == 'std::function' and in_windows(fn):
                return f'{name} (a callback)'
        t = self.local_type(fn, body, name)
        if self.core_type(t, False) == 'std::function' and in_windows(fn):
            return f'{name} (a callback)'
        return self.free_throws(fn, name, None)

    def method_throws(self, key, name, virtual):
        cls, info = self.method_info(key, name)
        if info is None:
            return ''  # not declared by the program: Qt's own
        if name in cls.signals or info['noexcept']:
            return ''
        defs = self.definitions(key, name, virtual and info['virtual'])
        if not defs:
            return f'{last_name(key)}::{name} (no body to follow)'
        for d in defs:
            why = self.function_throws(d)
            if why:
                return why
        return ''

    def free_throws(self, fn, name, qualifier):
        candidates = self.index.free.get(name, [])
        if qualifier:
            ns = qualifier.split('::')[-1]
            candidates = [c for c in candidates if c.namespace.split('::')[-1:] == [ns]]
        elif fn is not None:
            reach = {fn.file} | self.reach(fn.file)
            candidates = [c for c in candidates if c.file in reach]
        if any(c.noexcept for c in candidates):
            return ''
        for c in candidates:
            if c.body is not None:
                why = self.function_throws(c)
                if why:
                    return why
        return ''

    def reach(self, path):
        """The program files `path` includes, with the header of a source file's own name."""
        out = set()
        includes = self.index.files.get(path, ('', []))[1]
        for inc in includes:
            out.add(inc)
        base = os.path.splitext(path)[0] + '.h'
        if base in self.index.files:
            out.add(base)
            out |= set(self.index.files[base][1])
        return out

    def body_throws(self, fn, text, a, b):
        """Why the code between a and b can throw ('' when it cannot)."""
        body = blank_regions(text, a, b)
        if re.search(r'\bthrow\b', body):
            return 'throw'
        for m in re.finditer(r'((?:\w+\s*::\s*)*)(~?\w+)\s*\(', body):
            name = m.group(2)
            if name in KEYWORDS:
                continue
            before = body[:m.start()].rstrip()
            qualifier = re.sub(r'\s+', '', m.group(1)).rstrip(':')
            if re.search(r'\bnew$', before) or re.search(r'\bemit$', before):
                if before.endswith('new') and (qualifier or name[:1].isupper()):
                    why = self.method_throws(last_key((qualifier + '::' if qualifier else '') + name), name, False)
                    if why:
                        return why
                continue
            receiver = None
            if not qualifier and (before.endswith('.') or before.endswith('->')):
                receiver = receiver_text(body, len(before))
                if receiver is None:
                    continue
            why = self.call_throws(fn, body, name, qualifier, receiver)
            if why:
                return why
        return ''


def in_windows(fn):
    """Whether `fn` is code of the window folders, where a callback is followed."""
    return fn is not None and fn.file.split(os.sep)[0] in WINDOW_FOLDERS


def receiver_arrow(receiver):
    return receiver.rstrip().endswith('->')


def receiver_text(body, end):
    """The receiver expression that ends (with its `.` or `->`) at `end`; None when it is not plain."""
    k = end
    if body[k - 2:k] == '->':
        k -= 2
    elif body[k - 1:k] == '.':
        k -= 1
    else:
        return None
    start = k
    while start > 0:
        while start > 0 and body[start - 1].isspace():
            start -= 1
        ch = body[start - 1] if start > 0 else ''
        if ch in ')]':
            depth, p = 0, start - 1
            while p >= 0:
                if body[p] in ')]':
                    depth += 1
                elif body[p] in '([':
                    depth -= 1
                    if depth == 0:
                        break
                p -= 1
            start = p
            continue
        if ch.isalnum() or ch == '_':
            while start > 0 and (body[start - 1].isalnum() or body[start - 1] == '_'):
                start -= 1
            if body[start - 2:start] == '::':
                start -= 2
                continue
            if body[start - 1:start] == '.':
                start -= 1
                continue
            if body[start - 2:start] == '->':
                start -= 2
                continue
            if body[start - 1:start] == '*' and (start < 2 or not body[start - 2].isalnum()):
                start -= 1
            break
        break
    chain = body[start:end]
    chain = chain[:-2] if chain.endswith('->') else chain[:-1]
    if not chain.strip() or chain.strip().startswith('('):
        return None
    return chain + ('->' if body[end - 2:end] == '->' else '.')


# ---- the checks ------------------------------------------------------------------------------------------

def enclosing_function(index, path, pos):
    for fns in list(index.methods.values()) + list(index.free.values()):
        for fn in fns:
            if fn.file == path and fn.body and fn.body[0] <= pos <= fn.body[1]:
                return fn
    return None


def lambda_body(text):
    """The span of a lambda's body in `text`, or None."""
    m = re.match(r'^\s*\[', text)
    if not m:
        return None
    o = text.find('{', closing(text, m.end() - 1))
    return (o, closing(text, o)) if o >= 0 else None


def check(root):
    index = build_index(root)
    checker = Checker(index)
    found = []
    # Event handlers.
    for (key, name), fns in sorted(index.methods.items()):
        if not HANDLER.match(name):
            continue
        _, info = checker.method_info(key, name)
        if not info or not info.get('override'):
            continue
        for fn in fns:
            text = index.files[fn.file][0]
            why = checker.body_throws(fn, text, fn.body[0] + 1, fn.body[1])
            if why:
                found.append((fn.file, fn.line, f'{key}::{name} can throw without the guard ({why})'))
    # Slots.
    for path, (text, _) in sorted(index.files.items()):
        for m in re.finditer(r'(?<![\w])(connect|singleShot|invokeMethod)\s*\(', text):
            args = arguments(text, m.end() - 1)
            line = text.count('\n', 0, m.start()) + 1
            if m.group(1) == 'connect':
                if len(args) < 3:
                    continue
                signal, slot = args[1], args[-1]
            else:
                signal, slot = '&' + m.group(1), args[-1]
            slot_at = text.find(slot, m.end())
            if slot.startswith('&Q') or slot.startswith(('guarded(', 'lx::forms::guarded(')) or GUARD.match(slot):
                continue
            if DATA_SIGNAL.search(signal):
                if slot.startswith('[') and GUARD.search(slot[slot.find('{'):]):
                    continue
                found.append((path, line, f'slot of {signal} runs without the guard'))
                continue
            fn = enclosing_function(index, path, m.start())
            span = lambda_body(slot)
            why = ''
            if span:
                why = checker.body_throws(fn, text, slot_at + span[0] + 1, slot_at + span[1])
            elif re.match(r'^&[\w:]+$', slot):
                q, name = slot[1:].rsplit('::', 1)
                why = checker.method_throws(last_key(q), name, virtual=True)
            if why:
                found.append((path, line, f'slot of {signal} can throw without the guard ({why})'))
    return [f'{p}:{line}: {msg}' for p, line, msg in sorted(set(found))]


def marked(root):
    """The places a planted tree marks as findings: lines whose comment says `found`."""
    out = []
    for folder, dirs, files in os.walk(root):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCES):
                path = os.path.join(folder, name)
                with open(path, encoding='utf-8') as f:
                    for number, line in enumerate(f, 1):
                        if re.search(r'//\s*found\b', line):
                            out.append(f'{os.path.relpath(path, root)}:{number}')
    return sorted(out)


def self_test(root):
    """The check on a planted tree reports exactly the marked lines."""
    problems = check(root)
    for p in problems:
        print(p)
    reported = sorted(':'.join(p.split(':')[:2]) for p in problems)
    expected = marked(root)
    for place in sorted(set(expected) - set(reported)):
        print(f'{place}: marked but not reported')
    for place in sorted(set(reported) - set(expected)):
        print(f'{place}: reported but not marked')
    return 0 if expected and reported == expected else 1


if __name__ == '__main__':
    if len(sys.argv) == 3 and sys.argv[1] == '--planted':
        sys.exit(self_test(sys.argv[2]))
    problems = check(sys.argv[1])
    for p in problems:
        print(p)
    sys.exit(1 if problems else 0)
