#pragma once
// The windows of the events table T_Esem:
//   TForm11 add (unbound entries, time check, name probed on MEGNEV)
//   TForm13 modify (data-aware, edit-state guard)
//   TForm14 rename of the current event (rename with unique check; the name stored as typed)
//   TForm15 delete (read-only, navigator delete confirmed by the data module)
// The type choosers list the event-type table T_Esem_tip, read again after its window TForm12 closes.

#include "forms/countedwindow.h"
#include "forms/renamewithuniquecheck.h"
#include "records/modifycontrols.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace lx {
class DBEdit;
class DBLookupComboBox;
class DBMemo;
class DBNavigator;
class MaskEdit;
class Table;
}  // namespace lx

namespace lx::forms {
class EmptyTableLock;
class WindowRegistry;
}  // namespace lx::forms

namespace lx::records {

// What the event windows share: the table and the record count.
class EventWindow : public lx::forms::CountedWindow {
    Q_OBJECT
public:
    lx::Table& table() const override;

protected:
    EventWindow(lx::data::TDataModule2& data, QWidget* parent, const QString& name, const QString& caption);
};

class TForm11 : public EventWindow {
    Q_OBJECT
public:
    explicit TForm11(lx::data::TDataModule2& data, QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;                 // "Esemény megnevezése"
    lx::DBLookupComboBox* ComboBox1 = nullptr;  // "Esemény típusa"
    QDateEdit* DateTimePicker1 = nullptr;       // "Dátum"
    lx::MaskEdit* MaskEdit1 = nullptr;          // "Időpont - tól"
    lx::MaskEdit* MaskEdit2 = nullptr;          // "Időpont - ig"
    QPlainTextEdit* Memo1 = nullptr;            // "Leírás"
    QToolButton* SpeedButton1 = nullptr;        // the event-type window
    QPushButton* BitBtn2 = nullptr;             // "Tárol"
    QPushButton* BitBtn3 = nullptr;             // "Elvet"
    QPushButton* BitBtn1 = nullptr;             // "Befejezés"

    // "Tárol": true when the record was stored (messages already shown).
    bool store();
    void BitBtn2Click() { store(); }
    void BitBtn3Click();
    void BitBtn1Click() { close(); }
    void SpeedButton1Click();

protected:
    void FormShow() override;

private:
    void resetEntries();
};

class TForm13 : public EventWindow {
    Q_OBJECT
public:
    explicit TForm13(lx::data::TDataModule2& data, QWidget* parent = nullptr);

    lx::DBEdit* DBEdit1 = nullptr;                      // MEGNEV, read-only
    lx::DBLookupComboBox* DBLookupComboBox1 = nullptr;  // TIP
    lx::DBEdit* DBEdit2 = nullptr;                      // DAT
    lx::DBEdit* DBEdit3 = nullptr;                      // TIMETOL
    lx::DBEdit* DBEdit4 = nullptr;                      // TIMEIG
    lx::DBMemo* DBMemo1 = nullptr;                      // LEIR
    lx::DBNavigator* DBNavigator1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;  // the event-type window
    QToolButton* SpeedButton2 = nullptr;  // the rename window
    QPushButton* BitBtn1 = nullptr;       // "Befejezés"

    void SpeedButton1Click();
    void SpeedButton2Click();
    void BitBtn1Click() { close(); }
    bool locked() const;

protected:
    void FormShow() override;

private:
    ModifyControls modify_{this};
};

class TForm14 : public lx::forms::RenameWithUniqueCheckWindow {
    Q_OBJECT
public:
    explicit TForm14(lx::data::TDataModule2& data, QWidget* parent = nullptr);
};

class TForm15 : public EventWindow {
    Q_OBJECT
public:
    explicit TForm15(lx::data::TDataModule2& data, QWidget* parent = nullptr);

    lx::DBEdit* DBEdit1 = nullptr;  // MEGNEV
    lx::DBEdit* DBEdit2 = nullptr;  // TIP
    lx::DBEdit* DBEdit3 = nullptr;  // DAT
    lx::DBEdit* DBEdit4 = nullptr;  // TIMETOL
    lx::DBEdit* DBEdit5 = nullptr;  // TIMEIG
    lx::DBMemo* DBMemo1 = nullptr;  // LEIR
    lx::DBNavigator* DBNavigator1 = nullptr;
    QPushButton* BitBtn1 = nullptr;

    void BitBtn1Click() { close(); }

protected:
    void FormShow() override;

private:
    lx::forms::EmptyTableLock* lock_ = nullptr;
};

// Adds TForm11, TForm13, TForm14 and TForm15 to the registry.
void registerEventWindows(lx::forms::WindowRegistry& registry);

}  // namespace lx::records
