#pragma once
// The record windows of the six equipment kinds, each built once from a row of the kind table
// (records/equipmentkinds.h):
//   add      TForm16 TForm21 TForm26 TForm31 TForm36 TForm41  (unbound entries, checked and stored)
//   modify   TForm17 TForm22 TForm27 TForm32 TForm37 TForm42  (data-aware, edit-state guard)
//   maker    TForm18 TForm23 TForm28 TForm33 TForm38 TForm43  (rename with unique check)
//   type     TForm19 TForm24 TForm29 TForm34 TForm39 TForm44  (rename with unique check)
//   delete   TForm20 TForm25 TForm30 TForm35 TForm40 TForm45  (read-only, navigator delete)
// The TFormN classes are thin subclasses naming their kind. Tests reach an entry by its field name
// (entry("ZOOM")) besides the control names.

#include <QHash>
#include <QString>

#include "forms/countedwindow.h"
#include "forms/renamewithuniquecheck.h"
#include "records/equipmentkinds.h"
#include "records/modifycontrols.h"

class QAction;
class QCheckBox;
class QFileDialog;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace lx {
class DBEdit;
class DBImage;
class DBMemo;
class DataSource;
class DBNavigator;
class MaskEdit;
class Table;
}  // namespace lx

namespace lx::picture {
class PictureFitPopup;
class PictureHolder;
}  // namespace lx::picture

namespace lx::forms {
class EmptyTableLock;
class WindowRegistry;
}  // namespace lx::forms

namespace lx::records {

// What the windows of a kind share: the kind, its table and the count labels.
class EquipmentWindow : public lx::forms::CountedWindow {
    Q_OBJECT
public:
    const EquipmentKind& kind() const { return kind_; }
    lx::Table& table() const override;

    // The control of a field (entry, check box, memo); null when the window has none.
    QWidget* entry(const QString& field) const { return entries_.value(field); }

protected:
    EquipmentWindow(lx::data::TDataModule2& data, QWidget* parent, const EquipmentKind& kind, const QString& name,
                    const QString& caption);
    // Lays the field controls out in columns, then the description and the picture side by side.
    void layOut(const QList<QPair<QString, QWidget*>>& fields, QLabel* memoLabel, QWidget* memo, QLabel* pictureLabel,
                QWidget* picture, QLayout* top, QLayout* bottom);
    QLabel* newLabel(const QString& text);
    int entryWidth(int characters) const;

    const EquipmentKind& kind_;
    QHash<QString, QWidget*> entries_;
    int labels_ = 2;
};

// ---- add -------------------------------------------------------------------------------------------

class EquipmentAddWindow : public EquipmentWindow {
    Q_OBJECT
public:
    EquipmentAddWindow(lx::data::TDataModule2& data, QWidget* parent, const EquipmentKind& kind);

    QPushButton* BitBtn2 = nullptr;  // "Tárol"
    QPushButton* BitBtn3 = nullptr;  // "Elvet"
    QPushButton* BitBtn1 = nullptr;  // "Befejezés"
    QPlainTextEdit* Memo1 = nullptr;
    lx::picture::PictureHolder* Image1 = nullptr;
    lx::picture::PictureFitPopup* PictureFit = nullptr;
    QAction* LoadItem = nullptr;   // "Betöltés fájlból"
    QAction* ScanItem = nullptr;   // "Beolvasás szkennerről"
    QAction* ClearItem = nullptr;  // "Törlés"
    QFileDialog* OpenPictureDialog1 = nullptr;

    // The index tag the key is probed on (GYARTOPNEV).
    QString keyTag = QString::fromLatin1(kKeyTag);

    // "Tárol": true when the record was stored (messages already shown).
    bool store();
    void BitBtn2Click() { store(); }
    void BitBtn3Click();
    void BitBtn1Click();
    void LoadItemClick();
    void ScanItemClick();
    void ClearItemClick();

protected:
    void FormShow() override;

private:
    // Empties every entry and the picture; with `fit` the picture is centred and not stretched.
    void resetEntries(bool fit);
    // The first number entry whose text does not pass its check; null when all pass.
    const EquipmentEntry* firstBadNumber() const;
    void writeRecord(const QString& maker, const QString& type, const QString& key);
};

// ---- modify and delete ---------------------------------------------------------------------------------

// What the modify and the delete window of a kind share: the data-aware controls of the fields, the
// description, the picture, the navigator and "Befejezés"; read-only (the navigator deleting) in the
// delete window, editable (the navigator posting and cancelling) in the modify window.
class EquipmentRecordWindow : public EquipmentWindow {
    Q_OBJECT
public:
    lx::DBMemo* DBMemo1 = nullptr;
    lx::DBImage* DBImage1 = nullptr;
    lx::picture::PictureFitPopup* PictureFit = nullptr;
    lx::DBNavigator* DBNavigator1 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "Befejezés"

    void BitBtn1Click();

protected:
    EquipmentRecordWindow(lx::data::TDataModule2& data, QWidget* parent, const EquipmentKind& kind, const QString& name,
                          const QString& caption, bool readOnly);
    // Lays out fields_, the description and the picture under the navigator's row.
    void layOutRecord();

    lx::DataSource* source_ = nullptr;
    // The caption and control of each field, in the order they are laid out.
    QList<QPair<QString, QWidget*>> fields_;
};

class EquipmentModifyWindow : public EquipmentRecordWindow {
    Q_OBJECT
public:
    EquipmentModifyWindow(lx::data::TDataModule2& data, QWidget* parent, const EquipmentKind& kind);

    QAction* LoadItem = nullptr;
    QAction* ScanItem = nullptr;
    QAction* ClearItem = nullptr;
    QToolButton* SpeedButton1 = nullptr;  // maker rename
    QToolButton* SpeedButton2 = nullptr;  // type rename
    QFileDialog* OpenPictureDialog1 = nullptr;

    void SpeedButton1Click();
    void SpeedButton2Click();
    void LoadItemClick();
    void ScanItemClick();
    void ClearItemClick();
    bool locked() const;

protected:
    void FormShow() override;

private:
    ModifyControls modify_{this};
};

class EquipmentDeleteWindow : public EquipmentRecordWindow {
    Q_OBJECT
public:
    EquipmentDeleteWindow(lx::data::TDataModule2& data, QWidget* parent, const EquipmentKind& kind);

protected:
    void FormShow() override;

private:
    lx::forms::EmptyTableLock* lock_ = nullptr;
};

// ---- rename ------------------------------------------------------------------------------------------

enum class RenamePart { Maker, Type };
lx::forms::RenameParams equipmentRenameParams(const EquipmentKind& kind, RenamePart part);

class EquipmentRenameWindow : public lx::forms::RenameWithUniqueCheckWindow {
    Q_OBJECT
public:
    EquipmentRenameWindow(lx::data::TDataModule2& data, QWidget* parent, const EquipmentKind& kind, RenamePart part);
};

// ---- the thirty windows --------------------------------------------------------------------------------

const EquipmentKind& equipmentKind(int index);

#define LX_EQUIPMENT_WINDOW(N, Base, index, ...)                                                                       \
    class TForm##N : public Base {                                                                                     \
    public:                                                                                                            \
        explicit TForm##N(lx::data::TDataModule2& data, QWidget* parent = nullptr)                                     \
            : Base(data, parent, equipmentKind(index) __VA_OPT__(, ) __VA_ARGS__) {}                                   \
    };
LX_EQUIPMENT_WINDOW(16, EquipmentAddWindow, 0)
LX_EQUIPMENT_WINDOW(17, EquipmentModifyWindow, 0)
LX_EQUIPMENT_WINDOW(18, EquipmentRenameWindow, 0, RenamePart::Maker)
LX_EQUIPMENT_WINDOW(19, EquipmentRenameWindow, 0, RenamePart::Type)
LX_EQUIPMENT_WINDOW(20, EquipmentDeleteWindow, 0)
LX_EQUIPMENT_WINDOW(21, EquipmentAddWindow, 1)
LX_EQUIPMENT_WINDOW(22, EquipmentModifyWindow, 1)
LX_EQUIPMENT_WINDOW(23, EquipmentRenameWindow, 1, RenamePart::Maker)
LX_EQUIPMENT_WINDOW(24, EquipmentRenameWindow, 1, RenamePart::Type)
LX_EQUIPMENT_WINDOW(25, EquipmentDeleteWindow, 1)
LX_EQUIPMENT_WINDOW(26, EquipmentAddWindow, 2)
LX_EQUIPMENT_WINDOW(27, EquipmentModifyWindow, 2)
LX_EQUIPMENT_WINDOW(28, EquipmentRenameWindow, 2, RenamePart::Maker)
LX_EQUIPMENT_WINDOW(29, EquipmentRenameWindow, 2, RenamePart::Type)
LX_EQUIPMENT_WINDOW(30, EquipmentDeleteWindow, 2)
LX_EQUIPMENT_WINDOW(31, EquipmentAddWindow, 3)
LX_EQUIPMENT_WINDOW(32, EquipmentModifyWindow, 3)
LX_EQUIPMENT_WINDOW(33, EquipmentRenameWindow, 3, RenamePart::Maker)
LX_EQUIPMENT_WINDOW(34, EquipmentRenameWindow, 3, RenamePart::Type)
LX_EQUIPMENT_WINDOW(35, EquipmentDeleteWindow, 3)
LX_EQUIPMENT_WINDOW(36, EquipmentAddWindow, 4)
LX_EQUIPMENT_WINDOW(37, EquipmentModifyWindow, 4)
LX_EQUIPMENT_WINDOW(38, EquipmentRenameWindow, 4, RenamePart::Maker)
LX_EQUIPMENT_WINDOW(39, EquipmentRenameWindow, 4, RenamePart::Type)
LX_EQUIPMENT_WINDOW(40, EquipmentDeleteWindow, 4)
LX_EQUIPMENT_WINDOW(41, EquipmentAddWindow, 5)
LX_EQUIPMENT_WINDOW(42, EquipmentModifyWindow, 5)
LX_EQUIPMENT_WINDOW(43, EquipmentRenameWindow, 5, RenamePart::Maker)
LX_EQUIPMENT_WINDOW(44, EquipmentRenameWindow, 5, RenamePart::Type)
LX_EQUIPMENT_WINDOW(45, EquipmentDeleteWindow, 5)
#undef LX_EQUIPMENT_WINDOW

// Adds the thirty windows to the registry.
void registerEquipmentWindows(lx::forms::WindowRegistry& registry);

}  // namespace lx::records
