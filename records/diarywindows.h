#pragma once
// The windows of the deadline diary, all on the data module's diary table tbl_Hinaplo:
//   TForm142  maintenance: month calendar, the chosen day's entries and name day, mark done
//   TForm146  add an entry for the day chosen in TForm142
//   TForm147  modify the current entry
//   TForm148  delete the current entry
//   TForm143  search the entries by their text
//   TForm144  the due tasks, filtered by the caller (ShowDiaryPeriod)
//   TForm145  view and print the entries one by one
// They open each other by name through the window registry.

#include <QString>

#include "forms/catalogdialog.h"
#include "forms/incrementalsearch.h"

class QCalendarWidget;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace lx {
class DBEdit;
class DBGrid;
class DBMemo;
class DBNavigator;
class MaskEdit;
class Table;
}  // namespace lx

namespace lx::records {

// ---- maintenance ----------------------------------------------------------------------------------

class TForm142 : public lx::forms::CatalogDialog {
    Q_OBJECT
public:
    TForm142(lx::data::TDataModule2& data, QWidget* parent = nullptr);

    QCalendarWidget* MonthCalendar1 = nullptr;
    QLabel* Label1 = nullptr;  // "Napi bejegyzések:"
    QLabel* Label2 = nullptr;  // the chosen day
    QLabel* Label3 = nullptr;  // "Névnap:"
    QLabel* Label4 = nullptr;  // the names of the day
    QLabel* Label5 = nullptr;  // "Jelentés:"
    QLabel* Label6 = nullptr;  // their meaning
    QLabel* Label7 = nullptr;  // "Leírás:"
    lx::DBGrid* DBGrid1 = nullptr;
    lx::DBMemo* DBMemo1 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "Új tétel"
    QPushButton* BitBtn2 = nullptr;  // "Módosítás"
    QPushButton* BitBtn3 = nullptr;  // "Törlés"
    QPushButton* BitBtn5 = nullptr;  // "OK"
    QPushButton* BitBtn4 = nullptr;  // "Befejezés"

    // The day chosen in the calendar, as the diary stores it.
    QString chosenDay() const;

    void Hiv();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn5Click();
    void BitBtn4Click();

protected:
    void FormShow() override;
    void FormClose() override;

private:
    bool dayHasEntries();
    struct SavedFilter {
        QString text;
        bool on = false;
    };
    SavedFilter diaryFilter_;
    SavedFilter nameDayFilter_;
    bool saved_ = false;
};

// ---- add and modify ------------------------------------------------------------------------------

// The entries of the add and modify windows: "Dátum" (read-only), "Időpont" (mask 99:99), "Szöveg"
// (at most 50 characters), "Leírás"; "Tárol", "Elvet", "Befejezés".
class DiaryEntryWindow : public lx::forms::CatalogDialog {
    Q_OBJECT
public:
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Edit1 = nullptr;         // "Dátum"
    lx::MaskEdit* MaskEdit1 = nullptr;  // "Időpont"
    QLineEdit* Edit3 = nullptr;         // "Szöveg"
    QPlainTextEdit* Memo1 = nullptr;    // "Leírás"
    QPushButton* BitBtn2 = nullptr;     // "Tárol" / "Töröl"
    QPushButton* BitBtn3 = nullptr;     // "Elvet" (not in the delete window)
    QPushButton* BitBtn1 = nullptr;     // "Befejezés"

    bool Edit1KeyPress(QKeyEvent* key);
    bool MaskEdit1KeyPress(QKeyEvent* key);
    bool Edit3KeyPress(QKeyEvent* key);
    void BitBtn1Click();

protected:
    DiaryEntryWindow(lx::data::TDataModule2& data, QWidget* parent, const QString& name, const QString& caption,
                     const QString& storeCaption, bool readOnly);
    lx::Table& diary() const;
    // Puts an entry into the entries.
    void showEntry(const QString& day, const QString& time, const QString& text, const QString& description);
    // The warning that refuses the entries, or "".
    QString problem() const;
};

class TForm146 : public DiaryEntryWindow {
    Q_OBJECT
public:
    TForm146(lx::data::TDataModule2& data, QWidget* parent = nullptr);
    void BitBtn2Click();
    void BitBtn3Click();

protected:
    void FormShow() override;

private:
    void emptyEntries();
};

class TForm147 : public DiaryEntryWindow {
    Q_OBJECT
public:
    TForm147(lx::data::TDataModule2& data, QWidget* parent = nullptr);
    void BitBtn2Click();
    void BitBtn3Click();

protected:
    void FormShow() override;

private:
    void loadEntry();
};

class TForm148 : public DiaryEntryWindow {
    Q_OBJECT
public:
    TForm148(lx::data::TDataModule2& data, QWidget* parent = nullptr);
    void BitBtn2Click();

protected:
    void FormShow() override;
};

// ---- search, due tasks, entry view ----------------------------------------------------------------

class TForm143 : public lx::forms::IncrementalSearchWindow {
    Q_OBJECT
public:
    TForm143(lx::data::TDataModule2& data, QWidget* parent = nullptr);
};

class TForm144 : public lx::forms::CatalogDialog {
    Q_OBJECT
public:
    TForm144(lx::data::TDataModule2& data, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;  // the period's heading, set by the caller
    QLabel* Label2 = nullptr;  // the number of listed entries
    lx::DBGrid* DBGrid1 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "Befejezés"

    void DBGrid1DblClick();
    void BitBtn1Click();

protected:
    void FormShow() override;
};

class TForm145 : public lx::forms::CatalogDialog {
    Q_OBJECT
public:
    TForm145(lx::data::TDataModule2& data, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;  // "Naplóbejegyzések száma"
    QLabel* Label2 = nullptr;  // the count
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    lx::DBEdit* DBEdit1 = nullptr;  // DAT
    lx::DBEdit* DBEdit2 = nullptr;  // TIME
    lx::DBEdit* DBEdit4 = nullptr;  // SZOV
    lx::DBMemo* DBMemo1 = nullptr;  // LEIR
    lx::DBNavigator* DBNavigator1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;  // print
    QPushButton* BitBtn1 = nullptr;       // "Befejezés"

    bool DBEdit1KeyPress(QKeyEvent* key);
    bool DBEdit2KeyPress(QKeyEvent* key);
    bool DBEdit4KeyPress(QKeyEvent* key);
    void SpeedButton1Click();
    void BitBtn1Click();

protected:
    void FormShow() override;
};

}  // namespace lx::records
