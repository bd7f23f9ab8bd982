// lumidex-mkdata DIR: makes (or completes) a catalogue data directory. Tables that are already
// there are left exactly as they are. --help prints the usage and exits 0; anything else but one
// directory prints it on stderr and exits 2.

#include "data/datadir.h"
#include "platform/dbase/dberror.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <exception>

namespace {

void usage(std::FILE* to) {
    std::fputs("usage: lumidex-mkdata DIR\n"
               "Creates the catalogue's tables, the album templates (Base_tbl) and the\n"
               "reference tables in DIR; existing tables are left untouched.\n",
               to);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.mid(1).contains(QStringLiteral("--help"))) {
        usage(stdout);
        return 0;
    }
    if (args.size() != 2 || args[1].startsWith(QLatin1Char('-'))) {
        usage(stderr);
        return 2;
    }
    try {
        const lx::data::DataDirReport r = lx::data::makeDataDirectory(args[1]);
        for (const QString& f : r.created) std::printf("created %s\n", qPrintable(f));
        std::printf("%lld file(s) created, %lld table(s) already present\n", static_cast<long long>(r.created.size()),
                    static_cast<long long>(r.kept.size()));
        return 0;
    } catch (const lx::dbase::DbError& e) {
        std::fprintf(stderr, "lumidex-mkdata: %s\n", qPrintable(e.message()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lumidex-mkdata: %s\n", e.what());
    }
    return 1;
}
