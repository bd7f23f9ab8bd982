#pragma once
// Searches of the reference tables with a choice of two keys: settlements by name or postal code
// (TForm86 on Irsz) and countries by name or country code (TForm87 on Orsz). The table's index in
// use when the window opens is given back whenever it closes.

#include <QString>
#include <QVector>

#include "forms/catalogdialog.h"
#include "platform/dataset/dbgrid.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lx {
class DataSource;
class DBNavigator;
class Table;
}  // namespace lx

namespace lx::forms {
class WindowRegistry;
}

namespace lx::records {

struct SearchKey {
    QString button;  // "Település"
    QString tag;     // "TELEP"
    int length;      // 38
    QString prompt;  // "Keresendő település"
};

struct TwoKeySearchParams {
    QString name;
    QString caption;
    QString source;
    QString errorCaption;
    SearchKey first;
    SearchKey second;
    QVector<lx::GridColumn> columns;
};

class TwoKeySearchWindow : public lx::forms::CatalogDialog {
    Q_OBJECT
public:
    TwoKeySearchWindow(lx::data::TDataModule2& data, QWidget* parent, TwoKeySearchParams params);

    lx::DBNavigator* DBNavigator1 = nullptr;
    QLabel* Label1 = nullptr;  // "Tárolt rekordok száma"
    QLabel* Label2 = nullptr;  // the count
    QPushButton* BitBtn1 = nullptr;
    QLabel* Label3 = nullptr;  // the prompt
    QLineEdit* Edit1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    lx::DBGrid* DBGrid1 = nullptr;

    const TwoKeySearchParams& params() const { return params_; }
    void Edit1Change();
    void chooseKey(bool second);

protected:
    void FormShow() override;
    void FormClose() override;
    lx::Table& table() const;

private:
    const SearchKey& key() const;
    TwoKeySearchParams params_;
    lx::DataSource* source_ = nullptr;
    QString savedTag_;
    bool saved_ = false;
};

class TForm86 : public TwoKeySearchWindow {
    Q_OBJECT
public:
    explicit TForm86(lx::data::TDataModule2& data, QWidget* parent = nullptr);
};

class TForm87 : public TwoKeySearchWindow {
    Q_OBJECT
public:
    explicit TForm87(lx::data::TDataModule2& data, QWidget* parent = nullptr);
};

void registerTwoKeySearchWindows(lx::forms::WindowRegistry& registry);

}  // namespace lx::records
