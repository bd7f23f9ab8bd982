/*
 * Builds the read-only views of the equipment kinds and the events from one table of rows. The
 * constructor takes a row, collects its fields and lays out a navigator, the bound entries, a memo
 * and, for equipment, a picture. Everything is bound to the same data source, so a move of the
 * navigator changes all the controls together. The filter button opens the window named in the row
 * and refreshes the count; the print button gets its report from the row's function at the moment
 * of the click.
 */
#include "records/recordviews.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include "data/datamodule.h"
#include "data/names.h"
#include "forms/entermovesfocus.h"
#include "forms/printcurrentrecord.h"
#include "forms/windowregistry.h"
#include "photos/picture/pictureholder.h"
#include "platform/dataset/dbcontrols.h"
#include "platform/dataset/dbnavigator.h"
#include "records/equipmentkinds.h"
#include "reports/listreports.h"

namespace lx::records {

using lx::forms::kNavigatorHints;
namespace {
// The kind's one list report of the run: the global instance when it prints this table, else one
// made now that lives with the view (and is the global instance from then on).
template <class R>
RecordViewKind::ReportOf make(R** global) {
    // The address of the global pointer is captured, not its value, because the table is built
    // before a report need exist. Each call looks at the pointer afresh, and an instance bound to
    // another table is not reused.
    return [global](lx::data::TDataModule2* dm, lx::Table* table, QObject* owner) -> lx::reports::ListReport* {
        if (*global && (*global)->dataSet() == table) return *global;
        return new R(dm, owner);
    };
}
}  // namespace

// The number after the key field is an index into equipmentKinds(), so the two lists must keep the
// same order. The events have no entry there and carry -1, which selects the branches for events
// in the constructor. The rows are static because the registered factories point to them.
const QList<RecordViewKind>& recordViewKinds() {
    static const QList<RecordViewKind> kinds = {
        {lx::names::TForm94, "Kamera adatok áttekintése:", lx::names::dsr_T_Kamera, lx::names::TForm97, "NEV", 0,
         make(&QuickReport91)},
        {lx::names::TForm98, "Optika adatok áttekintése:", lx::names::dsr_T_Optika, lx::names::TForm100, "NEV", 1,
         make(&QuickReport99)},
        {lx::names::TForm102, "Rendszervaku adatok áttekintése:", lx::names::dsr_T_Rvaku, lx::names::TForm104, "NEV", 2,
         make(&QuickReport103)},
        {lx::names::TForm106, "Stúdióvaku adatok áttekintése", lx::names::dsr_T_Svaku, lx::names::TForm108, "NEV", 3,
         make(&QuickReport107)},
        {lx::names::TForm110, "Műfénylámpa adatok áttekintése:", lx::names::dsr_T_Mufenyl, lx::names::TForm113, "NEV",
         4, make(&QuickReport111)},
        {lx::names::TForm114, "Egyéb világítási eszközök áttekintése:", lx::names::dsr_T_Egyebvil, lx::names::TForm117,
         "NEV", 5, make(&QuickReport115)},
        {lx::names::TForm90, "Esemény adatok áttekintése:", lx::names::dsr_T_Esem, lx::names::TForm92, "MEGNEV", -1,
         make(&QuickReport95)},
    };
    return kinds;
}

namespace {
// The most rows a column of fields may have before another column is opened.
constexpr int kRowsPerColumn = 15;
}  // namespace

RecordViewWindow::RecordViewWindow(lx::data::TDataModule2& data, QWidget* parent, const RecordViewKind& kind)
    : CountedWindow(data, parent, QString::fromLatin1(kind.window), QString::fromUtf8(kind.caption)), kind_(kind) {
    lx::DataSource* source = data.dataSource(QString::fromLatin1(kind.source));
    DBNavigator1 = new lx::DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(source);
    DBNavigator1->setVisibleButtons(
        {lx::NavButton::First, lx::NavButton::Prior, lx::NavButton::Next, lx::NavButton::Last});
    DBNavigator1->setHints(kNavigatorHints);
    SpeedButton1 = lx::forms::makeToolButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("view-filter"),
                                             QStringLiteral("Szűrés|Adatok szűrése !"));
    SpeedButton2 = lx::forms::makeToolButton(this, QStringLiteral("SpeedButton2"), QStringLiteral("document-print"),
                                             QStringLiteral("Nyomtatás|Adatok nyomtatása !"));
    BitBtn1 =
        lx::forms::makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"), lx::forms::kCloseHint);

    // The fields: the equipment kind's entries in their order, or the event fields.
    struct Field {
        QString field;
        QString label;
        bool logical;
        int width;
    };
    QList<Field> fields;
    QString memoField = QStringLiteral("LEIR");
    QString memoLabel = QStringLiteral("Leírás");
    if (kind.equipment >= 0) {
        const EquipmentKind& eq = equipmentKinds().at(kind.equipment);
        // An entry with a mask takes its width from the mask's length less 4, so a mask of 14
        // characters gives 10; without a mask the entry's own length counts.
        for (const EquipmentEntry& e : eq.entries)
            fields.append({QString::fromLatin1(e.field), QString::fromUtf8(e.label),
                           entryKind(eq, e) == EntryKind::Logical, e.mask ? int(qstrlen(e.mask)) - 4 : e.length});
        memoField = QStringLiteral("LEIRAS");
        memoLabel = QString::fromUtf8(eq.descriptionLabel);
    } else {
        fields = {{QStringLiteral("MEGNEV"), QStringLiteral("Esemény megnevezése"), false, 30},
                  {QStringLiteral("TIP"), QStringLiteral("Esemény típusa"), false, 25},
                  {QStringLiteral("DAT"), QStringLiteral("Dátum"), false, 10},
                  {QStringLiteral("TIMETOL"), QStringLiteral("Időpont - tól"), false, 5},
                  {QStringLiteral("TIMEIG"), QStringLiteral("Időpont - ig"), false, 5}};
    }
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    auto* grid = new QGridLayout;
    // Both divisions round up. With 22 fields there are (22 + 14) / 15 = 2 columns of (22 + 1) / 2
    // = 11 rows; the five event fields give one column of five. At least one field is needed, as
    // zero columns would make the second division fail.
    const int columns = (int(fields.size()) + kRowsPerColumn - 1) / kRowsPerColumn;
    const int rows = (int(fields.size()) + columns - 1) / columns;
    // Label numbers start after Label1 and Label2, the counter labels placed at the top. In the
    // event view the fields thus get Label3 to Label7 and the memo gets Label8.
    int edits = 0, boxes = 0, labels = 2;
    for (int i = 0; i < fields.size(); ++i) {
        const Field& f = fields[i];
        // Fields run down a column before the next one starts. Each column takes two grid cells,
        // label and entry, so with 11 rows the field at index 11 lands in grid column 2, row 0.
        const int col = (i / rows) * 2, row = i % rows;
        QWidget* control = nullptr;
        if (f.logical) {
            auto* box = new lx::DBCheckBox(f.label, this);
            box->setObjectName(QStringLiteral("DBCheckBox%1").arg(++boxes));
            box->setDataSource(source);
            box->setDataField(f.field);
            box->setReadOnly(true);
            // A check box carries its own caption and so spans both cells; it uses up no label
            // number.
            grid->addWidget(box, row, col, 1, 2);
            control = box;
        } else {
            auto* edit = new lx::DBEdit(this);
            edit->setObjectName(QStringLiteral("DBEdit%1").arg(++edits));
            edit->setDataSource(source);
            edit->setDataField(f.field);
            edit->setReadOnly(true);
            // Long fields are cut to 30 digits of width plus 3, while a time field of 5 gets 8.
            // This limits the display width, not the text.
            edit->setFixedWidth(digit * (qMin(f.width, 30) + 3));
            grid->addWidget(lx::forms::makeLabel(this, QStringLiteral("Label%1").arg(++labels), f.label), row, col);
            grid->addWidget(edit, row, col + 1, Qt::AlignLeft);
            control = edit;
        }
        lx::forms::onKeyPress(control, [control](QKeyEvent* k) { return lx::forms::EnterMovesFocus(control, k); });
        // Controls are filed under their field name, the memo included further down, so a field
        // name must not occur twice in one view.
        entries_.insert(f.field, control);
    }
    DBMemo1 = new lx::DBMemo(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(source);
    DBMemo1->setDataField(memoField);
    DBMemo1->setReadOnly(true);
    DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBMemo1->setMinimumHeight(150);
    entries_.insert(memoField, DBMemo1);

    auto* lower = new QHBoxLayout;
    auto* memoBox = new QVBoxLayout;
    memoBox->addWidget(lx::forms::makeLabel(this, QStringLiteral("Label%1").arg(++labels), memoLabel));
    memoBox->addWidget(DBMemo1, 1);
    lower->addLayout(memoBox, 1);
    // The event view has no picture, so DBImage1 and PictureFit are made for equipment rows alone.
    if (kind.equipment >= 0) {
        DBImage1 = new lx::DBImage(this);
        DBImage1->setObjectName(QStringLiteral("DBImage1"));
        DBImage1->setDataSource(source);
        DBImage1->setDataField(QStringLiteral("FOTO"));
        DBImage1->setFixedSize(169, 169);
        DBImage1->setFrameShape(QFrame::StyledPanel);
        DBImage1->setFocusPolicy(Qt::NoFocus);
        // The popup does not touch the image itself; it switches centring and stretching through
        // these two callbacks.
        PictureFit = new lx::picture::PictureFitPopup(
            DBImage1, [this](bool on) { DBImage1->setCenter(on); }, [this](bool on) { DBImage1->setStretch(on); });
        auto* pictureBox = new QVBoxLayout;
        pictureBox->addWidget(
            lx::forms::makeLabel(this, QStringLiteral("Label%1").arg(++labels), QStringLiteral("Fotó")));
        pictureBox->addWidget(DBImage1);
        pictureBox->addStretch(1);
        lower->addLayout(pictureBox);
    }

    auto* top = new QHBoxLayout;
    top->addWidget(DBNavigator1);
    top->addWidget(SpeedButton1);
    top->addWidget(SpeedButton2);
    top->addStretch(1);
    auto* counter = new QVBoxLayout;
    counter->addWidget(Label1);
    counter->addWidget(Label2);
    top->addLayout(counter);
    top->addStretch(1);
    top->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grid);
    layout->addLayout(lower);

    lx::forms::handle(SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    lx::forms::handle(SpeedButton2, &QToolButton::clicked, [this] { SpeedButton2Click(); });
    lx::forms::handle(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    fixSize();
}

// The table is reached through the navigator, so this works only after the constructor has given
// the navigator its data source.
lx::Table& RecordViewWindow::table() const { return *DBNavigator1->dataSource()->dataSet(); }

void RecordViewWindow::FormShow() {
    showCount();
    // PictureFit is not set in the event view, hence the test.
    if (PictureFit) PictureFit->reset();
}

void RecordViewWindow::SpeedButton1Click() {
    lx::forms::WindowRegistry::instance().exec(QString::fromLatin1(kind_.filter));
    // The filter window may have changed which records the table shows, so the count is read again
    // after it.
    showCount();
}

void RecordViewWindow::SpeedButton2Click() {
    // The view is passed as owner for a report that has to be made now. The titles below are read
    // from the report, so it must be fetched before the parameters are filled.
    lx::reports::ListReport* report = kind_.report(&data_, &table(), this);
    lx::forms::PrintCurrentRecordParams p;
    p.table = &table();
    p.keyField = QString::fromLatin1(kind_.keyField);
    p.report = report;
    p.title = report->QRLabel1;
    p.recordTitle = report->recordTitle();
    p.listTitle = report->listTitle();
    lx::forms::PrintCurrentRecord(p, this);
}

void registerRecordViewWindows(lx::forms::WindowRegistry& registry) {
    for (const RecordViewKind& kind : recordViewKinds()) {
        // The factory keeps the address of the static row, which is still valid whenever the
        // registry makes the window.
        const RecordViewKind* k = &kind;
        registry.add(QString::fromLatin1(kind.window), [k](const lx::forms::WindowContext& c) -> QWidget* {
            return new RecordViewWindow(c.data, c.mainWindow, *k);
        });
    }
}

}  // namespace lx::records
