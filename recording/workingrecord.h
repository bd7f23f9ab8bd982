#pragma once
// The working record of a photo being recorded: the values that feed the Foto row, keyed by the
// Foto field names, with the state the loading and the metadata mapping keep beside them.

#include "photos/picture/photoloader.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace lx::recording {

// Foto fields stored as whole numbers when their text is not empty.
const QStringList& integerFields();
// Foto fields stored from a memo only when it has a line.
const QStringList& memoFields();
// Foto logical fields, stored from check boxes.
const QStringList& logicalFields();

struct WorkingRecord {
    // Text of each entry by its Foto field (CIM, TIP, ..., EFMERET); logical fields hold "T" or "".
    QMap<QString, QString> values;
    QString ChosenPath;
    QString PhotoMake, PhotoModel, PhotoSoftware;
    QStringList exifLines;  // Memo5
    QStringList iptcLines;  // Memo6
    bool hasExif = false;
    lx::picture::PhotoPictures pictures;  // Image1, Image3, Image4

    QString value(const QString& field) const { return values.value(field); }
    void set(const QString& field, const QString& text) { values[field] = text; }
    bool flag(const QString& field) const { return values.value(field) == QLatin1String("T"); }
    void clear() { *this = WorkingRecord{}; }
};

}  // namespace lx::recording
