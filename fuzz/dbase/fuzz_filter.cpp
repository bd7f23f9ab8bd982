// Feeds arbitrary text to the filter parser (filter texts come from the user's condition box) and
// evaluates what it accepts on a few records: a DbError or an answer, never a crash or a hang.

#include "platform/dbase/dbffile.h"
#include "platform/dbase/filterexpr.h"

#include <QString>

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lx::dbase;
    using namespace lx::dbase::detail;
    static const std::vector<FieldLayout> fields = [] {
        std::vector<FieldLayout> f;
        int off = 1;
        for (const FieldDef& d : {FieldDef::text("NEV", 10), FieldDef::integer("N", 5), FieldDef::number("A", 8, 2),
                                  FieldDef::logical("OK"), FieldDef::memo("M")}) {
            f.push_back(FieldLayout{d, off});
            off += d.width;
        }
        return f;
    }();
    static const char* records[] = {
        " Nyár         12    1.50T         1",
        "*árvíztűrő    -3          F          ",
        "                               ?   x",
    };
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        auto prog = FilterProgram::compile(QStringLiteral("t"), text, fields);
        for (const char* r : records) {
            std::string rec(r);
            rec.resize(1 + 10 + 5 + 8 + 1 + 10, ' ');
            (void)prog->matches(rec.data(), false);
            (void)prog->matches(rec.data(), true);
        }
    } catch (const DbError&) {}
    return 0;
}
