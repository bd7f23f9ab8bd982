#pragma once
// The six equipment kinds (cameras, optics, system flashes, studio flashes, continuous-light lamps,
// other lighting devices) as one table of data: per kind its table, its windows, captions, the
// entries of its add window in their order and every message that differs between the kinds. The
// generic equipment windows (records/equipmentwindows.h) are built from a row of this table; the
// field kinds and stored widths come from the catalogue's schema (data/schema.h).

#include <QList>
#include <QString>

#include "platform/dbase/structure.h"

namespace lx::records {

enum class EntryKind { Text, Decimal, Integer, Logical };

// One entry of an add window, in the window's order (manufacturer and type included).
struct EquipmentEntry {
    const char* field;  // "ZOOM"
    const char* label;  // "Zoom"
    int length = 0;     // text entries: the entry's maximum length
    // Number entries only.
    const char* mask = nullptr;           // "999,9;1;_"
    const char* addMessage = nullptr;     // the add window's check message
    const char* modifyMessage = nullptr;  // the modify window's conversion message
};

struct EquipmentKind {
    const char* component;  // "tbl_T_Kamera" (the data source is "dsr_" + the rest)
    // Windows.
    const char* addWindow;         // "TForm16"
    const char* modifyWindow;      // "TForm17"
    const char* makerWindow;       // "TForm18"
    const char* typeWindow;        // "TForm19"
    const char* deleteWindow;      // "TForm20"
    const char* addCaption;        // "Kamera adatok felvétele:"
    const char* modifyCaption;     // "Kamera adatok módosítása:"
    const char* deleteCaption;     // "Kamera adatok törlése:"
    const char* seekErrorCaption;  // add window: "Kamera adatok keresése:"
    const char* duplicateMessage;  // add window
    // Rename windows.
    const char* renameErrorCaption;  // "Kamera adat módosítás:"
    const char* makerLabel;          // "Kamera gyártó"
    const char* typeLabel;           // "Kamera típus"
    const char* makerTakenMessage;
    const char* typeTakenMessage;
    // Small differences.
    const char* descriptionLabel;  // "Egyéb leírás" (camera) / "Leírás"
    bool keepFitAfterStore;        // the camera keeps the picture's centre/stretch setting after a store
    QList<EquipmentEntry> entries;

    QString table() const { return QString::fromLatin1(component); }
    QString dataSource() const { return QStringLiteral("dsr_") + table().mid(4); }
};

// The six kinds in the order above.
const QList<EquipmentKind>& equipmentKinds();
// The kind that owns a window ("TForm16" ... "TForm45"); null when none does.
const EquipmentKind* equipmentKindOfWindow(const QString& window);

// The stored kind of a field of a kind's table (from the schema).
lx::dbase::FieldDef equipmentFieldDef(const EquipmentKind& kind, const QString& field);
EntryKind entryKind(const EquipmentKind& kind, const EquipmentEntry& entry);

// The control names of the modify window: DBEdit1, DBEdit2, ... over the text and number entries in
// their order, DBCheckBox1, ... over the logical ones.
QString modifyControlName(const EquipmentKind& kind, const EquipmentEntry& entry);

// One conversion message of a modify window: its window, control and text (the navigator's
// "Hibás numerikus adatformátum !!!" included).
struct EquipmentFieldMessage {
    QString window;
    QString control;
    QString text;
};
QList<EquipmentFieldMessage> equipmentFieldMessages();

inline const char* const kKeyTag = "GYARTOPNEV";

}  // namespace lx::records
