#pragma once
// The field distributions: twelve windows (TForm149-154 on the equipment tables, TForm156-161 on the
// current album's photo table) that count how often each distinct non-blank value of a chosen field
// occurs in the table's file. Each window is one row of the table of kinds below; its choices are
// the DistributionChoice entries, offered in their order.

#include "platform/dbase/groupcount.h"

#include <QList>
#include <QString>

namespace lx::data {
class TDataModule2;
}

namespace lx::stats {

struct DistributionChoice {
    const char* caption;     // the item of the choice list, compared exactly with the list's text
    const char* field;       // the counted field
    const char* title;       // title of the value column
    const char* countLabel;  // text above the number of distinct values (may be empty)
};

struct DistributionKind {
    const char* name;     // "TForm149"
    const char* caption;  // window caption
    const char* table;    // the data module's table component ("tbl_T_Kamera", "tbl_Foto")
    QList<DistributionChoice> choices;
};

// The twelve windows in their numbering order.
const QList<DistributionKind>& distributionKinds();
const DistributionKind* findDistributionKind(const QString& name);
// The entry whose caption equals `text` exactly (letter case included); null when none does.
const DistributionChoice* findDistributionChoice(const DistributionKind& kind, const QString& text);

// The file the window counts in: the .DBF the data module's table is bound to (for the photo
// windows the current album's photo table). Empty when the table is not bound.
QString distributionSourceFile(lx::data::TDataModule2& data, const DistributionKind& kind);

// One row per distinct non-blank value of the field over every record of the file that is not
// deleted, ascending; no filter or cursor of the shared table applies.
QList<lx::dbase::GroupCount> fieldDistribution(const QString& dbfPath, const QString& field);

}  // namespace lx::stats
