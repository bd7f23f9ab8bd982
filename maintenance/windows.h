#pragma once
// The maintenance windows: re-index TForm70, purge TForm71, undelete TForm72 (one class over the
// box table), backup TForm242, restore TForm243 (one class) and the backup log TForm244. Each
// handler hands its work to the plain runs of reindex.h, deletedrecords.h and backup.h.

#include <QList>
#include <QString>

#include "forms/catalogdialog.h"

class QCheckBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace lx {
class DBGrid;
}
namespace lx::forms {
class WindowRegistry;
}

namespace lx::maintenance {

void registerWindows(lx::forms::WindowRegistry& registry);

class TForm70 : public lx::forms::CatalogDialog {
    Q_OBJECT
public:
    explicit TForm70(lx::data::TDataModule2& data, QWidget* parent = nullptr);
    QPushButton* BitBtn2 = nullptr;  // "Indul"
    QPushButton* BitBtn3 = nullptr;  // "Alaphelyzet"
    QPushButton* BitBtn1 = nullptr;  // "Befejezés"
    QLabel* Label1 = nullptr;        // "Újraindexelt táblák száma"
    QLabel* Label2 = nullptr;        // the count
    QPlainTextEdit* Memo1 = nullptr;

    void BitBtn2Click();
    void BitBtn3Click();

protected:
    void FormShow() override { BitBtn3Click(); }
};

// TForm71 (purge) and TForm72 (undelete).
class DeletedRecordsWindow : public lx::forms::CatalogDialog {
    Q_OBJECT
public:
    DeletedRecordsWindow(lx::data::TDataModule2& data, QWidget* parent, bool undelete);
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QList<QCheckBox*> boxes;               // in the run order of deletedBoxes()
    QList<QLabel*> countLabels;            // likewise
    QProgressBar* ProgressBar1 = nullptr;  // undelete only

    void BitBtn2Click();
    void BitBtn3Click();

protected:
    void FormShow() override { BitBtn3Click(); }

private:
    bool undelete_;
};

class TForm71 : public DeletedRecordsWindow {
    Q_OBJECT
public:
    explicit TForm71(lx::data::TDataModule2& data, QWidget* parent = nullptr);
};
class TForm72 : public DeletedRecordsWindow {
    Q_OBJECT
public:
    explicit TForm72(lx::data::TDataModule2& data, QWidget* parent = nullptr);
};

// TForm242 (backup) and TForm243 (restore).
class ArchiveWindow : public lx::forms::CatalogDialog {
    Q_OBJECT
public:
    ArchiveWindow(lx::data::TDataModule2& data, QWidget* parent, bool restore);
    QLabel* Label2 = nullptr;  // "Név:" value
    QLabel* Label4 = nullptr;  // "Típus:" value
    QToolButton* SpeedButton1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;        // "Védelem"
    QLineEdit* Edit1 = nullptr;            // password
    QLineEdit* Edit2 = nullptr;            // confirmation (backup only)
    QProgressBar* ProgressBar1 = nullptr;  // current file
    QProgressBar* ProgressBar2 = nullptr;  // whole run
    QLabel* Label6 = nullptr;              // current file's percentage
    QLabel* Label8 = nullptr;              // whole run's percentage
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QFileDialog* FileDialog1 = nullptr;  // the archive to write or read

    // The archive chosen in the file dialog (also what SpeedButton1Click does with its answer).
    void chooseArchive(const QString& fileName);
    void SpeedButton1Click();
    void CheckBox1Click();
    void BitBtn2Click();
    void BitBtn3Click();

protected:
    void FormShow() override { BitBtn3Click(); }

private:
    bool restore_;
};

class TForm242 : public ArchiveWindow {
    Q_OBJECT
public:
    explicit TForm242(lx::data::TDataModule2& data, QWidget* parent = nullptr);
};
class TForm243 : public ArchiveWindow {
    Q_OBJECT
public:
    explicit TForm243(lx::data::TDataModule2& data, QWidget* parent = nullptr);
};

class TForm244 : public lx::forms::CatalogDialog {
    Q_OBJECT
public:
    explicit TForm244(lx::data::TDataModule2& data, QWidget* parent = nullptr);
    QLabel* Label2 = nullptr;  // the row count
    lx::DBGrid* DBGrid1 = nullptr;
    QPushButton* BitBtn1 = nullptr;

protected:
    void FormShow() override;
};

}  // namespace lx::maintenance
