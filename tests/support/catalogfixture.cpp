/*
 * Keeps one generated data directory per test suite and copies it into each test's temporary
 * folder, so that a test can change its tables without touching another's. The helpers that work
 * on table files find them through fileOf. Once data() has made the data module, addRows writes
 * through the module's open tables instead.
 */
#include "tests/support/catalogfixture.h"

#include <QDir>
#include <QFileInfo>

#include "common/fileutil.h"
#include "data/album.h"
#include "data/datadir.h"
#include "data/schema.h"
#include "forms/windowregistry.h"
#include "platform/dbase/table.h"

namespace lx::test {

namespace {
// Null until SetUpTestSuite makes the folder; TearDownTestSuite deletes it and sets this back to
// null, so that a later suite makes a new one.
TempDir* pristine = nullptr;

// The file of a table named by its component suffix ("Hinaplo", "T_Kamera") or, for an album table,
// by the album identifier and the suffix ("0042_Foto", "0042_Foto_kateg").
QString fileOf(const QString& dir, const QString& table) {
    QString albumId;
    QString suffix = table;
    // "0042_Foto" has its underscore at index 4 and a number above 0 before it, so it splits into
    // "0042" and "Foto". "T_Kamera" has none there and stays whole.
    if (table.size() > 5 && table[4] == QLatin1Char('_') && table.left(4).toInt() > 0) {
        albumId = table.left(4);
        suffix = table.mid(5);
    }
    const lx::data::TableSchema* schema = lx::data::findTable(QStringLiteral("tbl_") + suffix);
    if (!schema) return {};
    const QString path = albumId.isEmpty() ? QDir(dir).filePath(schema->fileName)
                                           : lx::data::albumTableFile(dir, albumId, schema->fileName);
    // The file's name on disk may differ in letter case from the schema's, so it is looked up
    // without regard to case; no match gives an empty string.
    const QFileInfo fi(path);
    return lx::findFileNoCase(fi.absolutePath(), fi.fileName()).value_or(QString());
}
}  // namespace

bool copyTree(const QString& from, const QString& to) {
    if (!QDir().mkpath(to)) return false;
    for (const QFileInfo& fi : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + fi.fileName();
        // QFile::copy does not overwrite, so a target file that already exists makes the copy
        // fail. The first failure ends the whole copy and leaves what was copied so far.
        if (fi.isDir() ? !copyTree(fi.absoluteFilePath(), target) : !QFile::copy(fi.absoluteFilePath(), target))
            return false;
    }
    return true;
}

void CatalogTest::SetUpTestSuite() {
    if (pristine) return;
    pristine = new TempDir;
    lx::data::makeDataDirectory(pristine->path());
}

void CatalogTest::TearDownTestSuite() {
    delete pristine;
    pristine = nullptr;
}

void CatalogTest::SetUp() {
    dir = tmp_.path();
    ASSERT_TRUE(copyTree(pristine->path(), dir)) << "cannot copy the catalogue fixture";
}

void CatalogTest::TearDown() {
    // The registry holds a bare pointer to the module, so it is cleared before the module is
    // destroyed.
    lx::forms::WindowRegistry::instance().reset();
    module_.reset();
}

void CatalogTest::addRows(const QString& table, const QList<Row>& rows) {
    if (module_) {
        lx::Table* t = module_->table(QStringLiteral("tbl_") + table);
        // The module's album tables carry no identifier in their names: "0042_Foto" is looked up
        // as "tbl_Foto".
        if (!t && table.size() > 5 && table[4] == QLatin1Char('_'))
            t = module_->table(QStringLiteral("tbl_") + table.mid(5));
        ASSERT_TRUE(t && t->active()) << "no open table " << table.toStdString();
        for (const Row& row : rows) {
            t->append();
            for (const auto& [field, value] : row) t->fieldByName(field).setAsString(value);
            ASSERT_TRUE(t->post());
        }
        t->refresh();
        return;
    }
    const QString path = fileOf(dir, table);
    ASSERT_FALSE(path.isEmpty()) << "no table file " << table.toStdString() << " in the fixture";
    lx::dbase::Table t;
    t.open(path);
    for (const Row& row : rows) {
        t.append();
        for (const auto& [field, value] : row) t.setString(field, value);
        t.post();
    }
}

void CatalogTest::makeAlbum(const QString& id, const QString& name, const QList<Row>& photos) {
    lx::data::createAlbumTables(dir, id);
    QDir().mkpath(lx::data::AlbumFolder(dir, id));
    // Goes through the module when it is open. FOTOKSZ gets the number of photo records written
    // below.
    addRows(QStringLiteral("Album"), {{{"NEV", name}, {"AZONOSITO", id}, {"FOTOKSZ", QString::number(photos.size())}}});
    // The photo records go straight into the new table's file, whether or not the module is open.
    if (!photos.isEmpty()) {
        const QString path = fileOf(dir, id + QStringLiteral("_Foto"));
        ASSERT_FALSE(path.isEmpty());
        lx::dbase::Table t;
        t.open(path);
        for (const Row& row : photos) {
            t.append();
            for (const auto& [field, value] : row) t.setString(field, value);
            t.post();
        }
    }
}

QString CatalogTest::tableFile(const QString& table) const { return fileOf(dir, table); }

QStringList CatalogTest::fileValues(const QString& table, const QString& field) const {
    QStringList r;
    const QString path = fileOf(dir, table);
    if (path.isEmpty()) {
        // ASSERT macros need a void function, so the failure is recorded and an empty list
        // returned.
        ADD_FAILURE() << "no table file " << table.toStdString();
        return r;
    }
    lx::dbase::Table t;
    t.open(path);
    for (t.first(); !t.eof(); t.next()) r << t.asString(field);
    return r;
}

QString screenshotFolder() { return qEnvironmentVariable("LX_SCREENSHOTS"); }

int CatalogTest::exec(const QString& name) { return lx::forms::WindowRegistry::instance().exec(name); }

lx::data::TDataModule2& CatalogTest::data() {
    if (!module_) {
        module_ = std::make_unique<lx::data::TDataModule2>(dir);
        module_->state().DataDir = dir;
        module_->state().setAlbumPanel = [this](const QString& s) { albumPanel_ = s; };
        lx::forms::WindowRegistry::instance().setContext(module_.get(), nullptr);
    }
    return *module_;
}

}  // namespace lx::test
