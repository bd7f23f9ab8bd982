#pragma once
// The album photo summary (TForm176): in one pass over the photos the photo table lets through, the
// smallest and largest values of eleven fields, the photos with IPTC data and per drive type; from
// the album's files (every record, whatever filter) the number of distinct values of ten fields.
// The result is 36 rows of name and value.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace lx::data {
class TDataModule2;
}

namespace lx::stats {

// The leading run of "0"-"9" and "," of a focal length, as a number; none when the run is empty
// or does not read as a number (a lone ",", two commas).
std::optional<double> focalLengthValue(const QString& stored);
// The leading run of "0"-"9", "," and "/" of a shutter time: "a/b" is a divided by b to the
// nearest 0.0001, otherwise the run as a number; none when the run is empty or does not read (a
// second "/", a comma beside a "/", a denominator of 0).
std::optional<double> shutterTimeValue(const QString& stored);

// The accumulators of one run; add() takes the texts of summaryFields() of one photo.
class PhotoSummary {
public:
    static const QStringList& summaryFields();
    void add(const QStringList& values);
    qint64 processed() const { return processed_; }

    // The 36 rows; `distinct` holds the ten distinct counts of rows 27 to 36.
    QList<QPair<QString, QString>> rows(const QList<qint64>& distinct) const;

private:
    struct IntRange {
        std::optional<qint64> lo, hi;
        void add(qint64 v);
        QString low() const { return QString::number(lo.value_or(0)); }
        QString high() const { return QString::number(hi.value_or(0)); }
    };
    struct RealRange {
        std::optional<double> lo, hi;
        void add(double v);
    };
    IntRange grade_, price_, printed_, width_, height_, exifWidth_, exifHeight_, fileSize_;
    std::optional<QString> earliest_, latest_;
    RealRange focal_, shutter_;
    qint64 iptc_ = 0, fixed_ = 0, removable_ = 0, remote_ = 0, processed_ = 0;
};

// The ten distinct counts (TIP, TEMA, ESEMENY, KAMERA, OPTIKA of the photo table; NEV, SZURO,
// HATTER, PRG, MODELL of the lighting-device, filter, background, editing-program and model
// tables) over the files of the bound album.
QList<qint64> albumDistinctCounts(lx::data::TDataModule2& data);

// One run over the bound album: walks the photo table as filtered (progress(processed, total)
// after each photo), counts the distinct values and leaves the photo table on its last record.
QList<QPair<QString, QString>> albumSummary(lx::data::TDataModule2& data,
                                            const std::function<void(qint64, qint64)>& progress = {});

}  // namespace lx::stats
