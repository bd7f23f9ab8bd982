#pragma once
// Detail-data distributions: eight windows (TForm162-167, TForm169, TForm170) count how often each
// value of one field of an album detail table occurs among the detail rows of the photos that the
// shared photo table lets through (its filter and order), and put one row per value into Stat_tmp
// (SZOV the value, NA the number of detail rows carrying it; a blank value is a row too).

#include <QList>
#include <QString>

#include <functional>

namespace lx::data {
class TDataModule2;
}

namespace lx::stats {

struct DetailKind {
    const char* name;         // "TForm162"
    const char* caption;      // window caption
    const char* table;        // detail table component ("tbl_Foto_kateg")
    const char* field;        // counted field
    const char* countLabel;   // text of Label1
    const char* lookupError;  // caption of the look-up error box
};
const QList<DetailKind>& detailKinds();
const DetailKind* findDetailKind(const QString& name);

struct DetailCount {
    QString value;
    qint64 count = 0;
};

// Counts the detail rows of every photo the photo table shows (progress(photos done) after each
// photo) and leaves the photo table on its last record. Values compare as whole texts without
// trailing blanks, letter case included. The result is in no particular order.
QList<DetailCount> countDetailValues(lx::data::TDataModule2& data, const DetailKind& kind,
                                     const std::function<void(qint64)>& progress = {});

// Empties Stat_tmp, counts and writes one row per value (SZOV, NA). False, with the table layer's
// message shown, when Stat_tmp could not be emptied; nothing is counted then.
bool CountDetailValues(lx::data::TDataModule2& data, const DetailKind& kind,
                       const std::function<void(qint64)>& progress = {});

}  // namespace lx::stats
