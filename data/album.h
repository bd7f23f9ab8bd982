#pragma once
// Names of an album's files: its nine table files (AlbumTableSet), the templates in Base_tbl from
// which they are made, its picture folder and the two pictures of each photo.

#include <QString>
#include <QStringList>

namespace lx::data {

// Folder of the album templates under the data directory.
inline constexpr const char* kTemplateFolder = "Base_tbl";

// The 19 template file names in their fixed order ("Foto.DBF", "Foto.DBT", "Foto.MDX",
// "Foto_eexifiptc.dbf", "Foto_eexifiptc.MDX", ...).
QStringList albumTemplateNames();

// The template files that a data directory actually holds for the album tables: each table's data
// file, its memo file where the table has memo fields, and its production index file; the same
// 19 names as albumTemplateNames().
QStringList albumTemplateDataFiles();

// "0042" + "_Foto.DBF": the data file of one album table (suffix from the schema).
QString albumTableFile(const QString& dataDir, const QString& albumId, const QString& suffix);

// DataDir/AZONOSITO: the album's picture folder.
QString AlbumFolder(const QString& dataDir, const QString& albumId);
// AlbumFolder/FOTOAZ_s.jpg: the photo's thumbnail.
QString ThumbnailFile(const QString& dataDir, const QString& albumId, const QString& photoId);
// AlbumFolder/FOTOAZ.jpg: the photo's preview.
QString PreviewFile(const QString& dataDir, const QString& albumId, const QString& photoId);

// The 19 file names of album `albumId`: the identifier, "_" and each template name, in the
// template order ("0042_Foto.DBF", "0042_Foto.DBT", "0042_Foto.MDX", "0042_Foto_eexifiptc.dbf", ...).
QStringList albumFileNames(const QString& albumId);

// True while anything in `dataDir` bears the album identifier's name: its folder (or any entry of
// that name) or one of its 19 table files, in any letter case.
bool albumFilesExist(const QString& dataDir, const QString& albumId);

// Makes the nine table files of album `albumId` in `dataDir` by copying the 19 templates of
// Base_tbl straight to their final names (albumFileNames). Nothing is overwritten: when a file of
// the album already exists, or a copy fails, the copies made so far are removed again and a DbError
// is raised whose table() is the template's file name ("Foto.DBT").
void createAlbumTables(const QString& dataDir, const QString& albumId);

}  // namespace lx::data
