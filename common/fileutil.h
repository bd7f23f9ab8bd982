#pragma once
// File names of the catalogue are found without regard to letter case (T_Kamera.DBF = t_kamera.dbf);
// and files and folders are synced to the disk.

#include <QString>

#include <optional>

namespace lx {

// The absolute path of the entry of `dir` whose name equals `name`: the exact spelling when it exists,
// otherwise the first (in name order) that matches without regard to case. Nothing when none does.
std::optional<QString> findFileNoCase(const QString& dir, const QString& name);

// The path to use for `name` in `dir`: an existing entry of any letter case, else dir/name as given.
QString resolveNoCase(const QString& dir, const QString& name);

// Syncs the file (or, with `folder`, the folder and so the names it holds) at `path` to the disk;
// false when it cannot be opened or synced.
bool syncPath(const QString& path, bool folder = false);

}  // namespace lx
