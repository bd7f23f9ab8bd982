#pragma once
// Small tables for the dataset tests, written through the file layer.

#include "platform/dataset/datasource.h"
#include "platform/dataset/errors.h"
#include "platform/dbase/structure.h"
#include "platform/dbase/table.h"
#include "tests/support/testsupport.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace lx::test {

// Creates a table and appends one record per row; values are field texts in the order of the
// fields ("" leaves a field without value).
inline QString makeTable(const QString& path, const QList<dbase::FieldDef>& fields,
                         const std::vector<QStringList>& rows) {
    dbase::TableStructure s;
    s.fields = fields;
    dbase::createTable(path, s, true);
    dbase::Table t;
    t.open(path);
    for (const QStringList& r : rows) {
        t.append();
        for (int i = 0; i < r.size() && i < fields.size(); ++i)
            if (!r[i].isEmpty()) t.setString(fields[i].name, r[i]);
        t.post();
    }
    t.close();
    return path;
}

// Field texts of the records a table lets through, in its order, read by walking it.
inline QStringList column(Table& t, const QString& field) {
    QStringList out;
    t.first();
    while (!t.eof()) {
        out << t.fieldByName(field).asString();
        t.next();
    }
    return out;
}

// Records the errors that controls hand to the application for as long as it lives.
struct CapturedErrors {
    struct Entry {
        QObject* sender;
        QString message;
        QString field;  // of a conversion error
    };
    CapturedErrors() {
        previous = lx::setControlErrorHandler([this](QObject* s, const std::exception& e) {
            const auto* c = dynamic_cast<const lx::ConversionError*>(&e);
            list.push_back({s, lx::errorMessage(e), c ? c->field() : QString()});
        });
    }
    ~CapturedErrors() { lx::setControlErrorHandler(previous); }
    std::vector<Entry> list;
    lx::ControlErrorHandler previous;
};

}  // namespace lx::test
