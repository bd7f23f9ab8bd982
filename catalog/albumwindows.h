#pragma once
// The album windows, all on the data module's album table tbl_Album (through dsr_Album):
//   TForm47   create an album (name, date, drawn identifier, description)
//   TForm48   modify an album's description; opens the rename window
//   TForm49   rename the current album
//   TForm50   delete the current album with its folder and tables
//   TForm51   choose the album the photo windows work on
//   TForm52   view an album (from the choose window)
//   TForm118  record view with filter and one-record print
//   TForm120  table view
//   TForm85   search by name
//   TForm121  filter
// They open each other by name through the window registry.

#include <QString>

#include "forms/catalogdialog.h"
#include "forms/editstateguard.h"
#include "forms/filterbuilder.h"
#include "forms/incrementalsearch.h"
#include "forms/renamewithuniquecheck.h"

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
class Table;
}  // namespace lx

namespace lx::forms {
class EmptyTableLock;
}

namespace lx::catalog {

// The count label pair of the album windows: Label1 (caption) and Label2 (the number).
class AlbumWindow : public lx::forms::CatalogDialog {
    Q_OBJECT
public:
    QLabel* Label1 = nullptr;  // "Létrehozott albumok száma" (or "Tárolt rekordok száma")
    QLabel* Label2 = nullptr;  // the album count through the album filter

    // Label2 := the album count.
    void showCount();

protected:
    AlbumWindow(lx::data::TDataModule2& data, QWidget* parent, const QString& name, const QString& caption,
                const QString& countCaption = QStringLiteral("Létrehozott albumok száma"));
    lx::Table& albums() const;
    // A read-only entry bound to a field of the album table.
    lx::DBEdit* fieldEdit(const QString& name, const QString& field, int width);
    lx::DBMemo* fieldMemo(const QString& name, bool readOnly);
    lx::DBNavigator* browseNavigator();
};

// ---- create --------------------------------------------------------------------------------------------

class TForm47 : public AlbumWindow {
    Q_OBJECT
public:
    TForm47(lx::data::TDataModule2& data, QWidget* parent = nullptr);

    QLabel* Label3 = nullptr;         // "Név"
    QLabel* Label4 = nullptr;         // "Létrehozás dátuma"
    QLabel* Label5 = nullptr;         // "Azonosító"
    QLabel* Label6 = nullptr;         // "Leírás"
    QLineEdit* Edit1 = nullptr;       // name
    QLineEdit* Edit2 = nullptr;       // creation date (read-only)
    QLineEdit* Edit3 = nullptr;       // identifier (read-only)
    QPlainTextEdit* Memo1 = nullptr;  // description
    QPushButton* BitBtn2 = nullptr;   // "Létrehoz"
    QPushButton* BitBtn3 = nullptr;   // "Elvet"
    QPushButton* BitBtn1 = nullptr;   // "Befejezés"

    bool Edit1KeyPress(QKeyEvent* key);
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn1Click();

protected:
    void FormShow() override;

private:
    // Count, empty name, today's date, a new identifier, empty description.
    void resetEntries();
};

// ---- modify, rename -------------------------------------------------------------------------------------

class TForm48 : public AlbumWindow {
    Q_OBJECT
public:
    TForm48(lx::data::TDataModule2& data, QWidget* parent = nullptr);

    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    lx::DBEdit* DBEdit1 = nullptr;  // NEV
    lx::DBEdit* DBEdit2 = nullptr;  // LHDAT
    lx::DBEdit* DBEdit3 = nullptr;  // AZONOSITO
    lx::DBMemo* DBMemo1 = nullptr;  // LEIRAS (editable)
    lx::DBNavigator* DBNavigator1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;  // "Név módosítása"
    QPushButton* BitBtn1 = nullptr;       // "Befejezés"

    void SpeedButton1Click();
    void BitBtn1Click();

protected:
    void FormShow() override;

private:
    lx::forms::EditStateGuard guard_;
    lx::forms::EmptyTableLock* lock_ = nullptr;
};

// The album rename: the current album's name and status bar follow a rename of it.
class TForm49 : public lx::forms::RenameWithUniqueCheckWindow {
    Q_OBJECT
public:
    TForm49(lx::data::TDataModule2& data, QWidget* parent = nullptr);
};

// ---- delete --------------------------------------------------------------------------------------------

class TForm50 : public AlbumWindow {
    Q_OBJECT
public:
    TForm50(lx::data::TDataModule2& data, QWidget* parent = nullptr);

    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    lx::DBEdit* DBEdit1 = nullptr;  // NEV
    lx::DBEdit* DBEdit2 = nullptr;  // LHDAT
    lx::DBEdit* DBEdit3 = nullptr;  // AZONOSITO
    lx::DBEdit* DBEdit4 = nullptr;  // FOTOKSZ
    lx::DBMemo* DBMemo1 = nullptr;  // LEIRAS
    lx::DBNavigator* DBNavigator1 = nullptr;
    QPushButton* BitBtn2 = nullptr;  // "Törlés"
    QPushButton* BitBtn1 = nullptr;  // "Befejezés"

    void BitBtn2Click();
    void BitBtn1Click();

protected:
    void FormShow() override;
};

// ---- choose, view ----------------------------------------------------------------------------------------

class TForm51 : public AlbumWindow {
    Q_OBJECT
public:
    TForm51(lx::data::TDataModule2& data, QWidget* parent = nullptr);

    lx::DBGrid* DBGrid1 = nullptr;
    lx::DBNavigator* DBNavigator1 = nullptr;
    QPushButton* BitBtn2 = nullptr;  // "Kiválaszt"
    QPushButton* BitBtn1 = nullptr;  // "Befejezés"

    void DBGrid1DblClick();
    void BitBtn2Click();
    void BitBtn1Click();

protected:
    void FormShow() override;
};

// The read-only album record: name, date, identifier, photo count, description.
class AlbumRecordWindow : public AlbumWindow {
    Q_OBJECT
public:
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    lx::DBEdit* DBEdit1 = nullptr;   // NEV
    lx::DBEdit* DBEdit2 = nullptr;   // LHDAT
    lx::DBEdit* DBEdit3 = nullptr;   // AZONOSITO
    lx::DBEdit* DBEdit4 = nullptr;   // FOTOKSZ
    lx::DBMemo* DBMemo1 = nullptr;   // LEIRAS
    QPushButton* BitBtn1 = nullptr;  // "Befejezés"

    void BitBtn1Click();

protected:
    AlbumRecordWindow(lx::data::TDataModule2& data, QWidget* parent, const QString& name, const QString& caption);
    void FormShow() override;
    // The fields' grid, for the subclasses' layouts.
    QLayout* fieldsLayout();
};

class TForm52 : public AlbumRecordWindow {
    Q_OBJECT
public:
    TForm52(lx::data::TDataModule2& data, QWidget* parent = nullptr);
};

// ---- overviews, search ----------------------------------------------------------------------------------

class TForm118 : public AlbumRecordWindow {
    Q_OBJECT
public:
    TForm118(lx::data::TDataModule2& data, QWidget* parent = nullptr);

    lx::DBNavigator* DBNavigator1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;  // "Szűrés"
    QToolButton* SpeedButton2 = nullptr;  // "Nyomtatás"

    void SpeedButton1Click();
    void SpeedButton2Click();
};

class TForm120 : public AlbumWindow {
    Q_OBJECT
public:
    TForm120(lx::data::TDataModule2& data, QWidget* parent = nullptr);

    lx::DBGrid* DBGrid1 = nullptr;
    lx::DBNavigator* DBNavigator1 = nullptr;
    QPushButton* BitBtn2 = nullptr;  // "Normál"
    QPushButton* BitBtn1 = nullptr;  // "Befejezés"

    void BitBtn2Click();
    void BitBtn1Click();

protected:
    void FormShow() override;
};

class TForm85 : public lx::forms::IncrementalSearchWindow {
    Q_OBJECT
public:
    TForm85(lx::data::TDataModule2& data, QWidget* parent = nullptr);
};

// The album filter; the record and table views' counts follow it.
class TForm121 : public lx::forms::FilterBuilderWindow {
    Q_OBJECT
public:
    TForm121(lx::data::TDataModule2& data, QWidget* parent = nullptr);
};

}  // namespace lx::catalog
