#pragma once
// The windows of the address book Cimtar:
//   TForm185 add (unbound entries, postal-code look-ups, name probed on NEV)
//   TForm187 modify (data-aware, postal-code look-ups on the record, edit-state guard on closing)
//   TForm188 rename of the current address (rename with unique check; the name stored as typed)
//   TForm189 delete (read-only, navigator delete confirmed by the data module)
//   TForm186 address types T_Ctip (a code-table window; deletes confirmed)
//   TForm74 record view (filter, print through the print buffer, e-mail and web address opened by
//           a double click)
// The type lists show T_Ctip, read again after TForm186 closes.

#include <QHash>

#include <functional>

#include "forms/codetablewindow.h"
#include "forms/countedwindow.h"
#include "forms/renamewithuniquecheck.h"
#include "records/addressbook.h"
#include "records/modifycontrols.h"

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
class Table;
}  // namespace lx

namespace lx::forms {
class EmptyTableLock;
class WindowRegistry;
}  // namespace lx::forms

namespace lx::records {

// What the address windows share: the table, the record count and the field controls by name.
class AddressWindow : public lx::forms::CountedWindow {
    Q_OBJECT
public:
    lx::Table& table() const override;
    // The control of a field (NEV … EC, LEIRAS); null when the window has none.
    QWidget* entry(const QString& field) const { return entries_.value(field); }

protected:
    AddressWindow(lx::data::TDataModule2& data, QWidget* parent, const QString& name, const QString& caption);
    // The field controls in rows of caption and control, the description under them, below `header`.
    void layOut(QLayout* header, QWidget* typeControl, QWidget* memo, bool shortLabels = false);
    // Runs `lookUp` when `control` loses the focus to another control of the window.
    void onLeave(QWidget* control, std::function<void()> lookUp);
    // Runs `action` on a double click on `control`.
    void onDoubleClick(QWidget* control, std::function<void()> action);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QHash<QString, QWidget*> entries_;

private:
    QHash<QObject*, std::function<void()>> leave_;
    QHash<QObject*, std::function<void()>> doubleClick_;
};

class TForm185 : public AddressWindow {
    Q_OBJECT
public:
    explicit TForm185(lx::data::TDataModule2& data, QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;                 // NEV
    lx::DBLookupComboBox* ComboBox1 = nullptr;  // TIP
    QLineEdit* Edit2 = nullptr;                 // IRSZ
    QLineEdit* Edit3 = nullptr;                 // TELEP
    QLineEdit* Edit4 = nullptr;                 // UTCA
    QLineEdit* Edit5 = nullptr;                 // HAZSZ
    QLineEdit* Edit6 = nullptr;                 // TEL
    QLineEdit* Edit7 = nullptr;                 // FAX
    QLineEdit* Edit8 = nullptr;                 // EMAIL
    QLineEdit* Edit9 = nullptr;                 // WWW
    QLineEdit* Edit10 = nullptr;                // EA
    QLineEdit* Edit11 = nullptr;                // EB
    QLineEdit* Edit12 = nullptr;                // EC
    QPlainTextEdit* Memo1 = nullptr;            // LEIRAS
    QToolButton* SpeedButton1 = nullptr;        // "K": the address types
    QPushButton* BitBtn2 = nullptr;             // "Tárol"
    QPushButton* BitBtn3 = nullptr;             // "Alaphelyzet"
    QPushButton* BitBtn1 = nullptr;             // "Befejezés"

    // "Tárol": true when the address was stored (messages already shown).
    bool store();
    void BitBtn2Click() { store(); }
    void BitBtn3Click();
    void BitBtn1Click() { close(); }
    void SpeedButton1Click();
    // Leaving the postal-code and the settlement entry.
    void Edit2Exit();
    void Edit3Exit();

protected:
    void FormShow() override;

private:
    void resetEntries();
    void takePostalRow(const PostalRow& row, PostalKey found);
};

class TForm187 : public AddressWindow {
    Q_OBJECT
public:
    explicit TForm187(lx::data::TDataModule2& data, QWidget* parent = nullptr);

    lx::DBLookupComboBox* DBLookupComboBox1 = nullptr;  // TIP
    lx::DBMemo* DBMemo1 = nullptr;                      // LEIRAS
    lx::DBNavigator* DBNavigator1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;  // "K": the address types
    QToolButton* SpeedButton2 = nullptr;  // "N": the rename window
    QPushButton* BitBtn1 = nullptr;       // "Befejezés"

    lx::DBEdit* edit(const char* field) const;
    void SpeedButton1Click();
    void SpeedButton2Click();
    void BitBtn1Click() { close(); }
    // Leaving the postal-code and the settlement entry.
    void DBEdit3Exit();
    void DBEdit4Exit();
    bool locked() const;

protected:
    void FormShow() override;

private:
    void lookUp(int key, lx::DBEdit* from);
    ModifyControls modify_{this};
};

class TForm188 : public lx::forms::RenameWithUniqueCheckWindow {
    Q_OBJECT
public:
    explicit TForm188(lx::data::TDataModule2& data, QWidget* parent = nullptr);
};

class TForm189 : public AddressWindow {
    Q_OBJECT
public:
    explicit TForm189(lx::data::TDataModule2& data, QWidget* parent = nullptr);

    lx::DBLookupComboBox* DBLookupComboBox1 = nullptr;  // TIP, read-only
    lx::DBMemo* DBMemo1 = nullptr;
    lx::DBNavigator* DBNavigator1 = nullptr;
    QPushButton* BitBtn1 = nullptr;

    void BitBtn1Click() { close(); }

protected:
    void FormShow() override;

private:
    lx::forms::EmptyTableLock* lock_ = nullptr;
};

// The address types: the code-table window over T_Ctip; it counts its records after every post and
// delete itself and asks before a delete.
class TForm186 : public lx::forms::CodeTableWindow {
    Q_OBJECT
public:
    explicit TForm186(lx::data::TDataModule2& data, QWidget* parent = nullptr);
    static const lx::forms::CodeTableKind& kind186();
};

class TForm74 : public AddressWindow {
    Q_OBJECT
public:
    explicit TForm74(lx::data::TDataModule2& data, QWidget* parent = nullptr);

    lx::DBNavigator* DBNavigator1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;  // filter
    QToolButton* SpeedButton2 = nullptr;  // print
    lx::DBMemo* DBMemo1 = nullptr;
    QPushButton* BitBtn1 = nullptr;

    lx::DBEdit* edit(const char* field) const;
    void SpeedButton1Click();
    void SpeedButton2Click();
    void BitBtn1Click() { close(); }
    // Double clicks on the e-mail and the web address.
    void DBEdit9DblClick();
    void DBEdit10DblClick();

protected:
    void FormShow() override;
};

// Adds TForm74, TForm185 … TForm189 to the registry.
void registerAddressWindows(lx::forms::WindowRegistry& registry);

}  // namespace lx::records
