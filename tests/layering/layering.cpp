/*
 * Reads the project's C++ sources as text and reports includes that cross the allowed borders
 * between folders. sourceFiles() finds the files, and readSource() extracts from each its
 * includes, its TFormN classes and its window macros. A second pass expands macro uses, since a
 * macro may be defined in another file's header. checkIncludeDirections() then tests every include
 * against the folder rules and returns at most one finding for each, which describe() turns into a
 * line of text.
 */
#include "tests/layering/layering.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTextStream>

#include <algorithm>

namespace lx::test {

namespace {

// Folders of the catalogue, among them those that hold windows, and the libraries that the window
// folders share.
const QStringList kCatalogue{"data",    "app",   "catalog", "forms",       "recording", "browse",
                             "records", "stats", "photos",  "maintenance", "slideshow", "reports"};
const QStringList kWindowFolders{"app", "catalog", "forms", "recording", "browse", "records", "stats", "maintenance"};
// "forms" is also a window folder, so it may be included by the others yet is itself bound by the
// rule. "reports" holds no windows but is bound by it in the same way.
const QStringList kSharedByWindows{"forms", "reports"};
// Path prefixes, not only top folders: of platform/ only the jpeg part is open to the slideshow.
// Its own folder is listed so that its internal includes pass.
const QStringList kSlidoraMayUse{"slideshow", "common", "platform/jpeg"};
const QStringList kWindowSystemModules{"QtGui", "QtWidgets", "QtPrintSupport"};

struct Include {
    int line;
    QString written;  // between the quotes or brackets
    bool angled;      // <...>
    QString project;  // the included file relative to the root; empty when not ours
};

// A macro that declares or defines a window class from one of its parameters, as in
//   #define LX_CODE_TABLE_WINDOW(N) class TForm##N : public CodeTableWindow { ... };
// Each use, LX_CODE_TABLE_WINDOW(3), then declares (or defines) TForm3.
struct WindowMacro {
    int parameter = 0;      // the position of the parameter glued to "TForm"
    bool declares = false;  // `class TForm##N`, not only `TForm##N::`
};

// A line that starts with a macro-like name and its arguments: LX_EQUIPMENT_WINDOW(16, Base, 0).
struct MacroUse {
    QString name;
    QStringList arguments;
};

// What one file contributes to the checks. Each name in `declares` is also in `windows`; the first
// says what including this file brings in, the second which windows the file may know.
struct Source {
    QString path;  // relative to the root
    QList<Include> includes;
    QSet<QString> windows;               // TFormN classes the file declares or defines
    QSet<QString> declares;              // TFormN classes the file declares (a window header)
    QHash<QString, WindowMacro> macros;  // the window macros the file defines
    QList<MacroUse> uses;
};

// The added slash keeps a folder from matching a longer name: "app" covers "app/main.cpp" but not
// "apple/main.cpp".
bool under(const QString& path, const QString& folder) { return path.startsWith(folder + QLatin1Char('/')); }

bool underAny(const QString& path, const QStringList& folders) {
    for (const QString& f : folders)
        if (under(path, f)) return true;
    return false;
}

// Covers both the top-level tests folder and those nested in a module, such as
// stats/tests/ranges_test.cpp.
bool isTestSource(const QString& path) {
    return path.startsWith(QLatin1String("tests/")) || path.contains(QLatin1String("/tests/"));
}

bool isSourceFile(const QString& name) {
    static const QStringList exts{"h", "hpp", "cpp", "cc"};
    return exts.contains(QFileInfo(name).suffix());
}

// The window macros a file defines, by name. A definition runs over its continuation lines.
QHash<QString, WindowMacro> windowMacros(const QStringList& lines) {
    // The bracket must follow the name directly, as the preprocessor requires for a macro with
    // parameters. The groups are the name, the parameter list and the rest of the line.
    static const QRegularExpression defineRe(QStringLiteral(R"(^\s*#\s*define\s+(\w+)\(([^)]*)\)(.*)$)"));
    // The first group is filled only when "class", perhaps with a word in capitals after it,
    // stands before the glued name. That is what tells a declaration from a use like `TForm##N::`.
    static const QRegularExpression gluedRe(QStringLiteral(R"((class\s+(?:[A-Z_]+\s+)?)?\bTForm\s*##\s*(\w+))"));
    QHash<QString, WindowMacro> out;
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = defineRe.match(lines[i]);
        if (!m.hasMatch()) continue;
        QString body = m.captured(3);
        // Tests that a next line exists before stepping to it, so a file that ends in a backslash
        // does not run past the list.
        for (int j = i; lines[j].trimmed().endsWith(QLatin1Char('\\')) && j + 1 < lines.size();)
            body += QLatin1Char(' ') + lines[++j];
        QStringList params = m.captured(2).split(QLatin1Char(','));
        for (QString& p : params) p = p.trimmed();
        for (auto it = gluedRe.globalMatch(body); it.hasNext();) {
            const QRegularExpressionMatch g = it.next();
            const int parameter = params.indexOf(g.captured(2));
            // What follows "##" is not one of the macro's parameters, so no argument of a use
            // could supply the number.
            if (parameter < 0) continue;
            // The entry is created only here, so macros that glue no parameter to "TForm" never
            // get into the result.
            WindowMacro& macro = out[m.captured(1)];
            macro.parameter = parameter;
            // One body may hold both `class TForm##N` and `TForm##N::`. Once seen, the declaration
            // is kept, whichever comes last.
            macro.declares = macro.declares || !g.captured(1).isEmpty();
        }
    }
    return out;
}

Source readSource(const QDir& root, const QString& rel, const QStringList& topFolders) {
    static const QRegularExpression includeRe(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
    // The lookahead leaves out forward declarations: `class TForm3;` does not count, `class TForm3
    // : public Base` does.
    static const QRegularExpression declRe(QStringLiteral(R"(\bclass\s+(?:[A-Z_]+\s+)?(TForm\d+)\b(?!\s*;))"));
    static const QRegularExpression defRe(QStringLiteral(R"(\b(TForm\d+)::)"));
    // Takes any name in capitals with brackets at the start of a line, so TEST_F(...) matches too.
    // Names that are no window macros drop out later, when findMacro() does not find them.
    static const QRegularExpression useRe(QStringLiteral(R"(^\s*([A-Z][A-Z0-9_]*)\s*\(([^)]*)\))"));
    Source s;
    s.path = rel;
    QFile f(root.filePath(rel));
    // A file that cannot be opened is returned with its path alone and so takes part in no rule as
    // an includer.
    if (!f.open(QIODevice::ReadOnly)) return s;
    QStringList lines;
    for (QTextStream in(&f); !in.atEnd();) lines << in.readLine();
    s.macros = windowMacros(lines);
    const QString dir = QFileInfo(rel).path();
    int lineNo = 0;
    for (const QString& line : lines) {
        ++lineNo;
        const QRegularExpressionMatch m = includeRe.match(line);
        if (m.hasMatch()) {
            Include inc{lineNo, m.captured(2), m.captured(1) == QLatin1String("<"), {}};
            // A quoted include is first looked up beside the including file, then by its top
            // folder. From stats/tests/ranges_test.cpp, "stats/windows.h" is not found as
            // stats/tests/stats/windows.h, but "stats" is a top folder, so it becomes
            // stats/windows.h. cleanPath() also resolves "..", so that the result matches the
            // paths used as keys.
            const QString relToFile = QDir::cleanPath(dir + QLatin1Char('/') + inc.written);
            if (!inc.angled && QFileInfo(root.filePath(relToFile)).isFile())
                inc.project = relToFile;
            else if (topFolders.contains(inc.written.section(QLatin1Char('/'), 0, 0)))
                inc.project = QDir::cleanPath(inc.written);
            s.includes.append(inc);
        }
        for (auto it = declRe.globalMatch(line); it.hasNext();) {
            const QString name = it.next().captured(1);
            s.declares.insert(name);
            s.windows.insert(name);
        }
        for (auto it = defRe.globalMatch(line); it.hasNext();) s.windows.insert(it.next().captured(1));
        if (const QRegularExpressionMatch use = useRe.match(line); use.hasMatch()) {
            QStringList arguments = use.captured(2).split(QLatin1Char(','));
            for (QString& a : arguments) a = a.trimmed();
            s.uses.append({use.captured(1), arguments});
        }
    }
    return s;
}

// The window macro `name` as `s` sees it: its own definition first, else one of a project header that
// it includes, directly or through others.
const WindowMacro* findMacro(const Source& s, const QString& name, const QHash<QString, const Source*>& byPath,
                             QSet<QString>& seen) {
    // The result points into the file's own table of macros, which must not change while the
    // pointer is in use.
    if (const auto it = s.macros.constFind(name); it != s.macros.cend()) return &*it;
    for (const Include& inc : s.includes) {
        // Includes from outside the project have an empty path, which no source has, so the lookup
        // gives null and they are skipped.
        const Source* target = byPath.value(inc.project);
        if (!target || seen.contains(target->path)) continue;
        // Marked before descending, so that headers which include each other do not recurse
        // without end.
        seen.insert(target->path);
        if (const WindowMacro* macro = findMacro(*target, name, byPath, seen)) return macro;
    }
    return nullptr;
}

// Adds the windows that the file's uses of window macros declare or define.
void addMacroWindows(Source& s, const QHash<QString, const Source*>& byPath) {
    for (const MacroUse& use : s.uses) {
        // Starts with the file itself, whose own macros findMacro() looks at first.
        QSet<QString> seen{s.path};
        const WindowMacro* macro = findMacro(s, use.name, byPath, seen);
        // Skips ordinary macros and uses with too few arguments to hold the window's number.
        if (!macro || macro->parameter >= use.arguments.size()) continue;
        // With parameter 0, LX_EQUIPMENT_WINDOW(16, Base, 0) gives "TForm16".
        const QString name = QStringLiteral("TForm") + use.arguments[macro->parameter];
        s.windows.insert(name);
        if (macro->declares) s.declares.insert(name);
    }
}

// The window-system module that a Qt include belongs to; empty for any other include.
QString windowSystemModule(const QString& written, const QString& qtHeaders) {
    const QString first = written.section(QLatin1Char('/'), 0, 0);
    if (kWindowSystemModules.contains(first)) return first;
    // Only a bare Qt-style name such as <QLabel> is worth looking up on disk; a path with another
    // first part belongs to no window-system module.
    if (written.contains(QLatin1Char('/')) || !written.startsWith(QLatin1Char('Q'))) return {};
    // The module is the one whose header folder holds a file of that name: QLabel is found under
    // QtWidgets. QString is in none of the three and gives an empty result.
    for (const QString& module : kWindowSystemModules)
        if (QFileInfo::exists(qtHeaders + QLatin1Char('/') + module + QLatin1Char('/') + written)) return module;
    return {};
}

}  // namespace

namespace {
QStringList topFoldersOf(const QDir& root) {
    QStringList topFolders;
    // Build folders are left out, as they may hold generated sources and copies.
    for (const QString& d : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (!d.startsWith(QLatin1String("build"))) topFolders << d;
    return topFolders;
}
}  // namespace

QStringList sourceFiles(const QString& rootPath) {
    const QDir root(QFileInfo(rootPath).absoluteFilePath());
    QStringList files;
    for (const QString& top : topFoldersOf(root)) {
        QDirIterator it(root.filePath(top), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString abs = it.next();
            const QString rel = root.relativeFilePath(abs);
            // The fixtures are left out of the list, so sources kept there are not checked as part
            // of the project.
            if (isSourceFile(abs) && !rel.startsWith(QLatin1String("tests/fixtures/"))) files << rel;
        }
    }
    // QDirIterator promises no order; sorting keeps the list, and with it the order of the
    // findings, the same on every run.
    files.sort();
    return files;
}

QList<IncludeViolation> checkIncludeDirections(const QString& rootPath, const QString& qtHeaders) {
    const QDir root(QFileInfo(rootPath).absoluteFilePath());
    const QStringList topFolders = topFoldersOf(root);
    QList<Source> sources;
    for (const QString& rel : sourceFiles(rootPath)) sources.append(readSource(root, rel, topFolders));
    // Holds pointers into `sources`, so it is built only when the list is complete. Appending to
    // the list later could move its elements, and sharing a copy could make the next loop detach;
    // either would leave the pointers wrong.
    QHash<QString, const Source*> byPath;
    for (const Source& s : sources) byPath.insert(s.path, &s);
    // Needs all files read, since the macro a file uses may be defined in a header that comes
    // later in the list.
    for (Source& s : sources) addMacroWindows(s, byPath);

    QList<IncludeViolation> out;
    for (const Source& s : sources) {
        const bool test = isTestSource(s.path);
        const bool textServices =
            under(s.path, QStringLiteral("common")) && !under(s.path, QStringLiteral("common/ui")) && !test;
        const QString from = s.path.section(QLatin1Char('/'), 0, 0);
        for (const Include& inc : s.includes) {
            const QString written = inc.angled ? QLatin1Char('<') + inc.written + QLatin1Char('>')
                                               : QLatin1Char('"') + inc.written + QLatin1Char('"');
            bool failed = false;  // one finding for an include: the first rule it breaks
            // Later rules are still evaluated but add nothing, so the order of the rules below
            // decides which text is reported.
            auto fail = [&](const QString& rule) {
                if (!failed) out.append({s.path, inc.line, written, rule});
                failed = true;
            };
            const QString& p = inc.project;
            // Stands before the test for an empty project path, because Qt headers have none and
            // would be skipped there.
            if (textServices) {
                const QString module = windowSystemModule(inc.written, qtHeaders);
                if (!module.isEmpty())
                    fail(QStringLiteral("the text services (common/) use Qt Core only, not %1").arg(module));
            }
            if (p.isEmpty()) continue;
            // Tests may use the shared support code from any folder. Their other includes still go
            // through the folder rules below, apart from those that exempt tests themselves.
            if (test && under(p, QStringLiteral("tests/support"))) continue;
            if (under(s.path, QStringLiteral("platform")) && underAny(p, kCatalogue))
                fail(QStringLiteral("a platform layer never reaches the catalogue"));
            if (under(s.path, QStringLiteral("data")) && underAny(p, kWindowFolders))
                fail(QStringLiteral("the data module never reaches the windows"));
            if (under(s.path, QStringLiteral("slideshow")) && !underAny(p, kSlidoraMayUse))
                fail(QStringLiteral("Slidora uses only common/ and platform/jpeg/ of Lumidex"));
            if (textServices && under(p, QStringLiteral("common/ui")))
                fail(QStringLiteral("the text services (common/) never reach the window services (common/ui)"));
            const Source* target = byPath.value(p);
            // A file that has no window of its own is free to include window headers as far as
            // this rule goes.
            if (target && !s.windows.isEmpty()) {
                QStringList others;
                for (const QString& w : target->declares)
                    if (!s.windows.contains(w)) others << w;
                if (!others.isEmpty()) {
                    // A QSet has no fixed order; sorting makes the one name in the message the
                    // same on every run.
                    std::sort(others.begin(), others.end());
                    fail(QStringLiteral("a window never includes another window's header (%1): open it by name")
                             .arg(others.first()));
                }
            }
            const QString to = p.section(QLatin1Char('/'), 0, 0);
            // An include of records/ from stats/ fails, while one of forms/ or of stats/ itself
            // passes. Tests and app/ may reach any window folder under this rule.
            if (!test && from != QLatin1String("app")
                && (kWindowFolders.contains(from) || kSharedByWindows.contains(from)) && kWindowFolders.contains(to)
                && !kSharedByWindows.contains(to) && to != from)
                fail(QStringLiteral("a window folder never reaches another (%1/): what two of them share lives in "
                                    "forms/ or reports/, and only app/ assembles them")
                         .arg(to));
        }
    }
    return out;
}

QString describe(const IncludeViolation& v) {
    // The include and the rule are filled in by a single arg() call, so a "%" with a digit in the
    // include text is not taken for a place to fill.
    return QStringLiteral("%1:%2: #include %3: %4").arg(v.file).arg(v.line).arg(v.include, v.rule);
}

}  // namespace lx::test
