#pragma once
// The master-data hub TForm195 ("Törszadatok karbantartása:"): the photo windows open any of 30
// maintenance windows from it by name. The name in the list (or typed, at most 16 characters) is
// compared exactly with the operation names; the first equal one's window is shown modally and the
// hub stays open behind it. A window that is not part of the program yet shows the registry's
// notice.

#include <QString>
#include <QVector>

#include "forms/catalogdialog.h"

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace lx::catalog {

struct HubOperation {
    QString name;    // "Kamera - Módosítás"
    QString window;  // "TForm17"
};

// The 30 operations in the order of the list.
const QVector<HubOperation>& hubOperations();
// The window of an operation name (compared exactly); empty when none.
QString hubWindowFor(const QString& name);

class TForm195 : public lx::forms::CatalogDialog {
    Q_OBJECT
public:
    static constexpr int kTypedLength = 16;

    explicit TForm195(lx::data::TDataModule2& data, QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    QPushButton* BitBtn2 = nullptr;  // "Végrehajt"
    QPushButton* BitBtn1 = nullptr;  // "Befejezés"
    QFrame* Panel2 = nullptr;
    QLabel* Label1 = nullptr;  // "Eljárás"
    QComboBox* ComboBox1 = nullptr;

    void BitBtn2Click();
    void BitBtn1Click();
};

}  // namespace lx::catalog

using lx::catalog::TForm195;
