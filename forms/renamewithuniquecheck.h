#pragma once
// Renaming a key field after checking that the new value is not taken. One window class serves
// every rename window of the catalogue (album name, equipment maker and type, photo title); each
// TFormN fills a RenameParams with its table, tag, key field, messages and the extra steps it runs
// before and after the record is posted (or the change that stores it).
//
// The window renames the record that was current when it was shown (kept by bookmark), also after
// a refused rename; the uniqueness probe sees every record whatever filter is set and never moves
// the cursor.

#include <QString>

#include <functional>

#include "forms/catalogdialog.h"
#include "platform/dataset/table.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lx {
class DataSource;
}

namespace lx::forms {

struct RenameParams {
    QString name;      // TForm49
    QString caption;   // "Név módosítása:"
    QString source;    // data source of the data module, "dsr_Album"
    QString tag;       // index tag the new key is probed on, "NEV"
    QString keyField;  // the field shown in the entry and renamed, "NEV"
    QString entryCaption = QStringLiteral("Új név:");
    QString entryHint;
    int entryMaxLength = 0;  // 0: the key field's width
    QString setHint = QStringLiteral("Beállít|Új érték beállítása !");
    QString undoHint = QStringLiteral("Elvet|Eredeti érték visszaállítása !");
    // The three messages and their captions.
    QString emptyMessage = QStringLiteral("Név megadása kötelező !!!");
    QString emptyCaption = QStringLiteral("Figyelem:");
    QString errorMessage = QStringLiteral("Hiba történt !!!");
    QString errorCaption;  // "Album adat módosítás:"
    QString takenMessage;  // "Már szerepel ilyen nevű album az adatállományban !!!"
    QString takenCaption = QStringLiteral("Hiba történt:");
    // The new value is the entry's text as typed, leading blanks kept (only the empty check trims).
    bool asTyped = false;
    // After a rename the entry's "Elvet" gives back the new value instead of the one shown first.
    bool keepNewValue = false;
    // The key probed on `tag` for the new value (the trimmed entry), read on the record being renamed;
    // default: the value itself. An equipment maker rename probes maker + type.
    std::function<QString(lx::Table& table, const QString& value)> keyOf;
    // Extra steps before the record is posted, run on the record being renamed (current, browsing)
    // with the new value; false stops the rename.
    std::function<bool(lx::Table& table, const QString& value)> beforePost;
    // Writes the new value into the record being edited; default: keyField := value. An equipment
    // rename also writes the probed key into its key field.
    std::function<void(lx::Table& table, const QString& value, const QString& key)> write;
    // Stores the new value in place of the window's own edit, write and post, for a rename that
    // carries the value into other tables as one change (the photo title): run on the record being
    // renamed (current, browsing); true when the record was posted, false when its before-post
    // event refused it; on false or an error it has taken back everything it wrote.
    std::function<bool(lx::Table& table, const QString& value)> store;
    // Extra steps after the record was posted.
    std::function<void(lx::Table& table, const QString& oldValue, const QString& value)> afterPost;
};

enum class RenameResult { Renamed, Empty, Taken, Failed, Gone, Stopped };

class RenameWithUniqueCheckWindow : public CatalogDialog {
    Q_OBJECT
public:
    RenameWithUniqueCheckWindow(lx::data::TDataModule2& data, QWidget* parent, RenameParams params);

    QLabel* Label1 = nullptr;        // the entry's caption
    QLineEdit* Edit1 = nullptr;      // the new key
    QPushButton* BitBtn2 = nullptr;  // "Beállít"
    QPushButton* BitBtn3 = nullptr;  // "Elvet"
    QPushButton* BitBtn1 = nullptr;  // "Befejezés"

    const RenameParams& params() const { return params_; }
    // The value of the key field when the window was shown.
    QString savedKey() const { return savedKey_; }

    // "Beállít"; the result tells what happened (messages already shown).
    RenameResult rename();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn1Click();
    bool Edit1KeyPress(QKeyEvent* key);

protected:
    void FormShow() override;
    lx::Table& table() const;

private:
    RenameParams params_;
    lx::DataSource* source_ = nullptr;
    QString savedKey_;
    lx::Bookmark savedRecord_ = 0;
};

}  // namespace lx::forms
