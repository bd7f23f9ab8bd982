#pragma once
// Renaming a key field after checking that the new value is not taken. One window class serves
// every rename window of the catalogue (album name, equipment maker and type, photo title); each
// TFormN fills a RenameParams with its table, tag, key field, messages and the extra steps it runs
// before the record is posted.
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
    QString name;     // "TForm49"
    QString caption;  // "Név módosítása:"
    QString source;   // data source of the data module, "dsr_Album"
    QString tag;      // index tag of the key, "NEV"
    QString keyField; // "NEV"
    QString entryCaption = QStringLiteral("Új név:");
    QString entryHint;
    int entryMaxLength = 0;  // 0: the key field's width
    // The three messages and their captions.
    QString emptyMessage = QStringLiteral("Név megadása kötelező !!!");
    QString emptyCaption = QStringLiteral("Figyelem:");
    QString errorMessage = QStringLiteral("Hiba történt !!!");
    QString errorCaption;  // "Album adat módosítás:"
    QString takenMessage;  // "Már szerepel ilyen nevű album az adatállományban !!!"
    QString takenCaption = QStringLiteral("Hiba történt:");
    // Extra steps before the record is posted, run on the record being renamed (current, browsing)
    // with the new trimmed key; false stops the rename.
    std::function<bool(lx::Table& table, const QString& newKey)> beforePost;
    // Extra steps after the record was posted with the new key.
    std::function<void(lx::Table& table, const QString& oldKey, const QString& newKey)> afterPost;
    // Builds the new key text from the entry (default: the trimmed entry).
    std::function<QString(const QString& entry)> keyOf;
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
    // The key the record had when the window was shown.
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
