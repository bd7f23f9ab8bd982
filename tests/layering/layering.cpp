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

// Folders of the catalogue, and among them those that hold windows.
const QStringList kCatalogue{"data",    "app",   "catalog", "forms",       "recording", "browse",
                             "records", "stats", "photos",  "maintenance", "slideshow"};
const QStringList kWindowFolders{"app", "catalog", "forms", "recording", "browse", "records", "stats", "maintenance"};
const QStringList kSlidoraMayUse{"slideshow", "common", "platform/jpeg"};
const QStringList kWindowSystemModules{"QtGui", "QtWidgets", "QtPrintSupport"};

struct Include {
    int line;
    QString written;  // between the quotes or brackets
    bool angled;      // <...>
    QString project;  // the included file relative to the root; empty when not ours
};

struct Source {
    QString path;  // relative to the root
    QList<Include> includes;
    QSet<QString> windows;   // TFormN classes the file declares or defines
    QSet<QString> declares;  // TFormN classes the file declares (a window header)
};

bool under(const QString& path, const QString& folder) { return path.startsWith(folder + QLatin1Char('/')); }

bool underAny(const QString& path, const QStringList& folders) {
    for (const QString& f : folders)
        if (under(path, f)) return true;
    return false;
}

bool isTestSource(const QString& path) {
    return path.startsWith(QLatin1String("tests/")) || path.contains(QLatin1String("/tests/"));
}

bool isSourceFile(const QString& name) {
    static const QStringList exts{"h", "hpp", "cpp", "cc"};
    return exts.contains(QFileInfo(name).suffix());
}

Source readSource(const QDir& root, const QString& rel, const QStringList& topFolders) {
    static const QRegularExpression includeRe(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
    static const QRegularExpression declRe(QStringLiteral(R"(\bclass\s+(?:[A-Z_]+\s+)?(TForm\d+)\b(?!\s*;))"));
    static const QRegularExpression defRe(QStringLiteral(R"(\b(TForm\d+)::)"));
    Source s;
    s.path = rel;
    QFile f(root.filePath(rel));
    if (!f.open(QIODevice::ReadOnly)) return s;
    QTextStream in(&f);
    const QString dir = QFileInfo(rel).path();
    int lineNo = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        ++lineNo;
        const QRegularExpressionMatch m = includeRe.match(line);
        if (m.hasMatch()) {
            Include inc{lineNo, m.captured(2), m.captured(1) == QLatin1String("<"), {}};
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
    }
    return s;
}

// The window-system module that a Qt include belongs to; empty for any other include.
QString windowSystemModule(const QString& written, const QString& qtHeaders) {
    const QString first = written.section(QLatin1Char('/'), 0, 0);
    if (kWindowSystemModules.contains(first)) return first;
    if (written.contains(QLatin1Char('/')) || !written.startsWith(QLatin1Char('Q'))) return {};
    for (const QString& module : kWindowSystemModules)
        if (QFileInfo::exists(qtHeaders + QLatin1Char('/') + module + QLatin1Char('/') + written)) return module;
    return {};
}

}  // namespace

QList<IncludeViolation> checkIncludeDirections(const QString& rootPath, const QString& qtHeaders) {
    const QDir root(rootPath);
    QStringList topFolders;
    for (const QString& d : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (!d.startsWith(QLatin1String("build"))) topFolders << d;

    QList<Source> sources;
    for (const QString& top : topFolders) {
        QDirIterator it(root.filePath(top), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString abs = it.next();
            const QString rel = root.relativeFilePath(abs);
            if (isSourceFile(abs) && !rel.startsWith(QLatin1String("tests/fixtures/")))
                sources.append(readSource(root, rel, topFolders));
        }
    }
    std::sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) { return a.path < b.path; });
    QHash<QString, const Source*> byPath;
    for (const Source& s : sources) byPath.insert(s.path, &s);

    QList<IncludeViolation> out;
    for (const Source& s : sources) {
        const bool test = isTestSource(s.path);
        const bool textServices =
            under(s.path, QStringLiteral("common")) && !under(s.path, QStringLiteral("common/ui")) && !test;
        for (const Include& inc : s.includes) {
            const QString written = inc.angled ? QLatin1Char('<') + inc.written + QLatin1Char('>')
                                               : QLatin1Char('"') + inc.written + QLatin1Char('"');
            auto fail = [&](const QString& rule) { out.append({s.path, inc.line, written, rule}); };
            const QString& p = inc.project;
            if (textServices) {
                const QString module = windowSystemModule(inc.written, qtHeaders);
                if (!module.isEmpty())
                    fail(QStringLiteral("the text services (common/) use Qt Core only, not %1").arg(module));
            }
            if (p.isEmpty()) continue;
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
            if (target && !s.windows.isEmpty() && !target->declares.isEmpty()) {
                for (const QString& w : target->declares)
                    if (!s.windows.contains(w)) {
                        fail(QStringLiteral("a window never includes another window's header (%1): open it by name")
                                 .arg(w));
                        break;
                    }
            }
        }
    }
    return out;
}

QString describe(const IncludeViolation& v) {
    return QStringLiteral("%1:%2: #include %3: %4").arg(v.file).arg(v.line).arg(v.include, v.rule);
}

}  // namespace lx::test
