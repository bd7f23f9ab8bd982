#pragma once
// The six pages of a photo record, described once as data, and the window pieces built from them:
// the entries of each page (object name, label, kind, width, the Foto field they feed, the
// look-up's list table) and the detail-row editors (a "Tárol" button with its inputs, a grid and a
// "Törlés" pop-up item) whose target tables are a parameter: the staging tables while a photo is
// recorded, an album's detail tables while one is modified.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QRadioButton;
class QLabel;
class QTabWidget;
class QToolButton;

namespace lx {
class DBGrid;
class DBLookupComboBox;
class DataSource;
class DBNavigator;
class MaskEdit;
}  // namespace lx
namespace lx::data {
class TDataModule2;
}

namespace lx::picture {
class PictureHolder;
class PictureFitPopup;
}  // namespace lx::picture

namespace lx::forms {

enum class EntryKind {
    Text,      // a line entry of `width` characters
    ReadOnly,  // a line entry the user cannot change
    Mask,      // a masked entry (`source` holds the mask)
    Lookup,    // an unbound look-up listing `source` ("T_Tip.TIP")
    Grade,     // one character, list "0" to "9"
    Memo,      // a multi-line entry
    Check,     // a check box (the label is its caption)
    Grid,      // an editable grid of the detail table `source` with a navigator; `field` names the
               // columns as "KAT=Kategória" pairs separated by ";"
    Editor,    // a detail-row editor; `source` names its kind ("Filter", "Background", ...)
    Picture,   // the thumbnail
};

struct PhotoEntry {
    const char* name;   // object name ("Edit1")
    const char* label;  // the label beside it
    EntryKind kind;
    int width = 0;
    const char* field = "";   // the Foto field it feeds
    const char* source = "";  // mask, look-up list or detail table
};

struct PhotoPage {
    const char* caption;
    QList<PhotoEntry> entries;
};

// The six pages in order: "Általános adatok", "Hardver adatok", "Fotó / fotózási információk",
// "Szerkesztési műveletek", "Modellek és ügynökség", "Fájl adatok".
const QList<PhotoPage>& photoPages();

// The five detail-row editors.
enum class DetailKind { Filter, Background, Editing, Model, Lighting };

class DetailRowEditor : public QWidget {
    Q_OBJECT
public:
    // `tablePrefix` + "_tmp" or "" picks the target: "Foto_szuro" + suffix. suffix "_tmp" for the
    // staging tables, "" for the album's own detail tables.
    DetailRowEditor(DetailKind kind, lx::data::TDataModule2& data, const QString& suffix, QWidget* parent = nullptr);

    DetailKind kind() const { return kind_; }
    QString targetTable() const { return target_; }  // "Foto_szuro_tmp"

    // The button: adds a row from the inputs, or says what is missing.
    void store();
    // The pop-up item: deletes the grid's current row without a confirmation, or says that there
    // is nothing to delete.
    void deleteRow();
    // Empties the inputs; the lighting editor checks its first radio button.
    void clearInputs();

    QToolButton* button = nullptr;  // SpeedButton5 .. SpeedButton9
    lx::DBGrid* grid = nullptr;
    QMenu* popup = nullptr;
    QAction* deleteItem = nullptr;         // "Törlés"
    QList<lx::DBLookupComboBox*> lookups;  // the look-up(s) of the editor
    QList<QLineEdit*> edits;               // its line entries
    QList<QRadioButton*> radios;           // lighting only

private:
    lx::DBLookupComboBox* activeLookup() const;

    DetailKind kind_;
    lx::data::TDataModule2& data_;
    QString target_;
};

// The pages built into a tab control: every entry as a child with its object name.
class PhotoPageSet : public QObject {
    Q_OBJECT
public:
    // `detailSuffix`: "_tmp" for the staging tables, "" for the album's detail tables.
    PhotoPageSet(QTabWidget* tabs, lx::data::TDataModule2& data, const QString& detailSuffix);
    // The pages bound to the fields of `record` (the album's photo table): every entry is a
    // data-aware control that shows and changes the current record. `readOnly`: nothing can be
    // changed; the editors show only their grids and the navigators only move.
    PhotoPageSet(QTabWidget* tabs, lx::data::TDataModule2& data, const QString& detailSuffix, lx::DataSource* record,
                 bool readOnly = false);

    // The value of each Foto field as its entry shows it (memos with CR LF line ends, check boxes
    // "T" or "").
    QMap<QString, QString> values() const;
    // Shows the values; fields not given are left as they are. A check box is checked by "T" or
    // "True" (a logical field's text).
    void setValues(const QMap<QString, QString>& values);
    // Empties every entry and the editors' inputs (bound pages: only the editors' inputs).
    void clear();
    // Enables or disables every entry, grid, navigator and editor.
    void setEditable(bool on);

    QWidget* entry(const QString& name) const { return entries_.value(name); }
    const QList<DetailRowEditor*>& editors() const { return editors_; }
    QList<QWidget*> pages() const { return pages_; }

private:
    void buildPages(QTabWidget* tabs, lx::data::TDataModule2& data, const QString& suffix);
    QWidget* build(const PhotoEntry& e, QWidget* page, lx::data::TDataModule2& data, const QString& suffix);

    QMap<QString, QWidget*> entries_;  // by object name
    QMap<QString, QString> fieldOf_;   // object name -> Foto field
    QList<DetailRowEditor*> editors_;
    QList<lx::DBNavigator*> navigators_;
    QList<lx::DBGrid*> grids_;
    QList<QWidget*> pages_;
    lx::DataSource* record_ = nullptr;
    bool readOnly_ = false;
};

// The thumbnail of the page "Fájl adatok": the picture Image1 in its panel with its fit pop-up
// PopupMenu1 and, when `notice` is set, the red "Nézőkép nem található vagy hibás !!!" (Label83,
// hidden) under the panel.
struct PhotoThumbnail {
    lx::picture::PictureHolder* Image1 = nullptr;
    lx::picture::PictureFitPopup* PopupMenu1 = nullptr;
    QLabel* Label83 = nullptr;
};
PhotoThumbnail addPhotoThumbnail(PhotoPageSet& pages, bool notice);

}  // namespace lx::forms
