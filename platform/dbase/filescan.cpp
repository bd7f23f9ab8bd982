/*
 * Resolves the field names and the filter against the table's layout once, then runs over the raw
 * records and cuts each text out of the record bytes in place. A bad field name, field type or
 * filter is thrown before the first callback, so fn never gets part of a walk whose arguments are
 * refused. The QStringList variant is a thin layer that decodes the bytes handed over by the other
 * one.
 */
#include "platform/dbase/filescan.h"

#include "common/cp1250.h"
#include "platform/dbase/dbffile.h"
#include "platform/dbase/filterexpr.h"

#include <memory>
#include <string_view>
#include <vector>

namespace lx::dbase {

using namespace detail;

void scanTextBytes(const QString& dbfPath, const QStringList& fields, const QString& filter, bool caseInsensitive,
                   const std::function<void(Bookmark, const std::vector<std::string_view>&)>& fn) {
    DbfFile file;
    file.open(dbfPath, false, true);
    std::vector<const FieldLayout*> wanted;
    for (const QString& name : fields) {
        const QString upper = name.trimmed().toUpper();
        const FieldLayout* found = nullptr;
        for (const FieldLayout& f : file.layout())
            if (f.def.name == upper) found = &f;
        if (!found)
            throw DbError(file.tableName(), QStringLiteral("nincs ilyen mező: %1").arg(name), DbCode::NoSuchField);
        if (found->def.type != FieldType::Char)
            throw DbError(file.tableName(), QStringLiteral("nem szöveg mező: %1").arg(found->def.name),
                          DbCode::InvalidParam);
        // Texts come out in the order of fields, and a name given twice yields its text twice. The
        // pointers go into the layout of file, which must outlive the scan.
        wanted.push_back(found);
    }
    std::shared_ptr<const FilterProgram> program;
    if (!filter.trimmed().isEmpty()) program = FilterProgram::compile(file.tableName(), filter, file.layout());
    if (program && program->alwaysTrue()) program.reset();

    std::vector<char> buf;
    std::vector<std::string_view> texts(wanted.size());
    file.scanRecords(1, file.recordCount(), buf, [&](uint32_t recno, const char* p) {
        // Deleted records are dropped first, so no condition is evaluated for them.
        if (p[0] == '*') return;
        if (program && !program->matches(p, caseInsensitive)) return;
        for (size_t i = 0; i < wanted.size(); ++i) {
            const char* v = p + wanted[i]->offset;
            // A field of width 5 holding "ab" and three blanks ends with n = 2; an all-blank field
            // gives an empty view.
            int n = wanted[i]->def.width;
            while (n > 0 && (v[n - 1] == ' ' || v[n - 1] == '\0')) --n;
            texts[i] = std::string_view(v, size_t(n));
        }
        fn(Bookmark(recno), texts);
    });
}

void scanTextFields(const QString& dbfPath, const QStringList& fields, const QString& filter, bool caseInsensitive,
                    const std::function<void(Bookmark, const QStringList&)>& fn) {
    QStringList texts;
    scanTextBytes(dbfPath, fields, filter, caseInsensitive,
                  [&](Bookmark recno, const std::vector<std::string_view>& bytes) {
                      texts.clear();
                      for (const std::string_view b : bytes) texts.append(lx::fromCp1250(b));
                      fn(recno, texts);
                  });
}

}  // namespace lx::dbase
