/*
 * Builds the tabbed pages on which a photo's data is entered or shown, from one static table of
 * entries, and the small editors that add and delete detail rows. buildPages() walks the table,
 * build() makes the control of an entry and registers it by name and field, and values(),
 * setValues() and clear() work from these registers. Without a record the controls stand alone and
 * their text travels as a map from field to value; with one, they are bound to its data source.
 * Grids and detail editors bypass that map and use their own tables, whose names end in the
 * caller's suffix.
 */
#include "forms/photopages.h"

#include "common/sourcetext.h"
#include "common/ui/msgbox.h"
#include "data/datamodule.h"
#include "forms/catalogdialog.h"
#include "forms/entermovesfocus.h"
#include "forms/requiredkey.h"
#include "photos/picture/pictureholder.h"
#include "platform/dataset/datasource.h"
#include "platform/dataset/dbcontrols.h"
#include "platform/dataset/dbgrid.h"
#include "platform/dataset/dbnavigator.h"
#include "platform/dataset/maskedit.h"
#include "platform/dataset/table.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QToolButton>

#include <optional>

namespace lx::forms {

namespace {

using K = EntryKind;

// `source` is "table.field": "T_Tip.TIP" lists from the data source "dsr_T_Tip" and uses TIP both
// as key and as displayed field. The key value read back from the box is therefore the text the
// user saw, not a number.
lx::DBLookupComboBox* makeLookup(QWidget* parent, lx::data::TDataModule2& data, const QString& name,
                                 const QString& source) {
    auto* box = new lx::DBLookupComboBox(parent);
    box->setObjectName(name);
    const QString table = source.section(QLatin1Char('.'), 0, 0);
    const QString field = source.section(QLatin1Char('.'), 1, 1);
    box->setListSource(data.dataSource(QStringLiteral("dsr_") + table));
    box->setKeyField(field);
    box->setListField(field);
    return box;
}

// The place entries, from "GPS Szélesség ref." to "IPTC O. kód", and the caption of their group in
// the windows that show a stored photo.
constexpr const char* kPlaceFirst = "Edit35";
// Both names are matched by buildPages() while it walks the entries, so they must stay on one page
// and in this order. If the last one were renamed, the entries after it, such as DBGrid3, would
// land inside the place group.
constexpr const char* kPlaceLast = "Edit46";
constexpr const char* kPlaceCaption = " Helymeghatározás ";
// The GPS latitude and longitude entries show the longest coordinate text whole.
const QStringList kCoordinateEntries{QStringLiteral("Edit36"), QStringLiteral("Edit47")};
// This text is only measured, never entered; it has the three-digit degrees that a longitude can
// reach.
constexpr const char* kWidestCoordinate = "179 Degrees 59 Minutes 59 Seconds";

// Widens an entry so that `sample` shows whole in it (Qt's own measure of a line entry's text).
void fitEntryTo(QLineEdit* e, const QString& sample) {
    // The option carries the entry's own font, state and frame width, so the style measures this
    // very widget and not a default one.
    QStyleOptionFrame option;
    option.initFrom(e);
    option.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, e);
    const QMargins margins = e->textMargins();
    const QSize text(e->fontMetrics().horizontalAdvance(sample) + 2 * 2 + 1 + margins.left() + margins.right(),
                     e->fontMetrics().height());
    // sizeFromContents() adds the style's frame around the text size. The result is set as a
    // minimum, so the layout may still make the entry wider but can't cut the sample off.
    e->setMinimumWidth(e->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, e).width());
}

// `width` counts characters, not pixels. With 0 the length stays at Qt's default; passing 0 on to
// setMaxLength() would let nothing be typed.
QLineEdit* makeEdit(QWidget* parent, const QString& name, int width) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (width > 0) e->setMaxLength(width);
    return e;
}

}  // namespace

// An entry gives the object name, label, kind, maximum length, field and source, and the last two
// are read according to the kind. The source is "table.field" for a look-up, the input mask for a
// mask entry, a table name without suffix for a grid and the editor's name for an editor. A grid's
// field text lists its columns as "FIELD=Caption", parted by semicolons. The order of the entries
// is their order on the page. The list is built once, on the first call, and shared by reference.
const QList<PhotoPage>& photoPages() {
    static const QList<PhotoPage> pages{
        {"Általános adatok",
         {
             {"Edit1", "Cím", K::Text, 60, "CIM"},
             {"DBLookupComboBox2", "Típus", K::Lookup, 0, "TIP", "T_Tip.TIP"},
             {"DBLookupComboBox1", "Téma", K::Lookup, 0, "TEMA", "T_Tema.TEMA"},
             {"DBLookupComboBox3", "Esemény", K::Lookup, 0, "ESEMENY", "T_Esem.MEGNEV"},
             {"ComboBox1", "Osztályzat", K::Grade, 1, "OSZTALYZ"},
             {"MaskEdit1", "Ár", K::Mask, 0, "AR", "9999999;1;_"},
             {"MaskEdit2", "Nyomtatva (pld)", K::Mask, 0, "NYOMTVA", "9999999;1;_"},
             {"Edit2", "Készítette", K::Text, 30, "KESZITETT"},
             {"Edit3", "Készítés dátuma és idelye", K::Text, 20, "KDATTIME"},
             {"MaskEdit3", "Tárolás dátuma", K::Mask, 0, "TAROLDAT", "9999.99.99;1;_"},
             {"Edit4", "Egyéb - A", K::Text, 30, "ALTEA"},
             {"Edit5", "Egyéb - B", K::Text, 30, "ALTEB"},
             {"DBGrid1", "Kategória", K::Grid, 0, "KAT=Kategória", "Foto_kateg"},
             {"DBGrid2", "Kulcszó", K::Grid, 0, "KSZO=Kulcsszó", "Foto_kszo"},
             {"Memo1", "Egyéb általános leírás", K::Memo, 0, "ALTLEIR"},
         }},
        {"Hardver adatok",
         {
             {"DBLookupComboBox10", "Kamera", K::Lookup, 0, "KAMERA", "T_Kamera.NEV"},
             {"DBLookupComboBox11", "Optika", K::Lookup, 0, "OPTIKA", "T_Optika.NEV"},
             {"Lighting", " Használt világítás ", K::Editor, 0, "", "Lighting"},
             {"Filter", "Használt szűrő", K::Editor, 0, "", "Filter"},
             {"Background", "Használt háttér", K::Editor, 0, "", "Background"},
             {"Edit16", "Egyéb - A", K::Text, 30, "HWEA"},
             {"Edit17", "Egyéb - B", K::Text, 30, "HWEB"},
             {"Memo2", "Egyéb hardver leírás", K::Memo, 0, "HWLEIR"},
         }},
        {"Fotó / fotózási információk",
         {
             {"Edit18", "Fókusz távilság", K::Text, 20, "FOKTAV"},
             {"Edit19", "Záridő", K::Text, 20, "ZARIDO"},
             {"Edit20", "Rekesz", K::Text, 15, "REKESZ"},
             {"Edit21", "Expozíció kompenzáció", K::Text, 15, "EXPKOMP"},
             {"Edit22", "Vakuzási mód", K::Text, 25, "VAKUMOD"},
             {"Edit23", "Fehér egyensúly", K::Text, 25, "FEGYENS"},
             {"Edit24", "Szaturáció", K::Text, 20, "SZATUR"},
             {"Edit31", "Fókusz mód", K::Text, 25, "FOKUSZM"},
             {"Edit25", "Kontraszt", K::Text, 20, "KONTR"},
             {"Edit26", "Élesség", K::Text, 20, "ELESSEG"},
             {"Edit27", "Színtér", K::Text, 20, "SZINTER"},
             {"Edit28", "Fotózási mód", K::Text, 25, "FOTOZMOD"},
             {"Edit29", "Fénymérési mód", K::Text, 25, "FENYMMOD"},
             {"Edit30", "Érzékenység (ISO)", K::Text, 15, "ISO"},
             {"CheckBox1", "Makró kép", K::Check, 0, "MAKRO"},
             {"CheckBox2", "Sorozat felvétel", K::Check, 0, "SOROZAT"},
             {"Edit32", "Orientáció", K::Text, 20, "ORIENTAC"},
             {"MaskEdit4", "Szélesség", K::Mask, 0, "SZELESS", "999999;1;_"},
             {"MaskEdit5", "Magasság", K::Mask, 0, "MAGASS", "999999;1;_"},
             {"MaskEdit6", "EXIF szélesség", K::Mask, 0, "EXSZELESS", "999999;1;_"},
             {"MaskEdit7", "EXIF magasság", K::Mask, 0, "EXMAGASS", "999999;1;_"},
             {"Edit33", "Egyéb - A", K::Text, 30, "FIEA"},
             {"Edit34", "Egyéb - B", K::Text, 30, "FIEB"},
             {"Edit35", "GPS Szélesség ref.", K::Text, 10, "GPSSZELR"},
             {"Edit36", "GPS Szélesség", K::Text, 40, "GPSSZ"},
             {"Edit37", "GPS hosszúság ref.", K::Text, 10, "GPSHR"},
             {"Edit47", "GPS Hosszúság", K::Text, 40, "GPSH"},
             {"Edit39", "GPS Magasság ref.", K::Text, 10, "GPSMR"},
             {"Edit40", "GPS Magasság", K::Text, 25, "GPSM"},
             {"Edit41", "GPS Info", K::Text, 20, "GPSI"},
             {"Edit42", "IPTC település", K::Text, 40, "IPTCVAR"},
             {"Edit43", "IPTC település rész", K::Text, 45, "IPTCSUBL"},
             {"Edit44", "IPTC állam / megye", K::Text, 40, "IPTCALLAM"},
             {"Edit45", "IPTC Ország", K::Text, 40, "IPTCORSZ"},
             {"Edit46", "IPTC O. kód", K::Text, 10, "IPTCORSZK"},
             {"DBGrid3", "Egyéb EXIF és IPTC adatok", K::Grid, 0, "AZON=Azonosító;ERTEK=Érték", "Foto_eexifiptc"},
         }},
        {"Szerkesztési műveletek",
         {
             {"Editing", "Szerkesztő program", K::Editor, 0, "", "Editing"},
             {"Edit48", "Egyéb - A", K::Text, 30, "SZPREA"},
             {"Edit49", "Egyéb - B", K::Text, 30, "SZPREB"},
             {"Memo3", "Egyéb szerkesztési leírás", K::Memo, 0, "SZPRLEIR"},
         }},
        {"Modellek és ügynökség",
         {
             {"Edit50", "Modell ügynökség", K::Text, 40, "MUGYNSEG"},
             {"Edit51", "Egyéb - A", K::Text, 30, "MUEA"},
             {"Edit52", "Egyéb - B", K::Text, 30, "MUEB"},
             {"Model", "Modell", K::Editor, 0, "", "Model"},
             {"Memo4", "Egyéb modell / ügynökség leírás", K::Memo, 0, "MULEIR"},
         }},
        {"Fájl adatok",
         {
             {"Edit55", "Fájl neve", K::ReadOnly, 254, "EFNEV"},
             {"Edit56", "Fájl helye - könyvtár", K::ReadOnly, 254, "EFHELY"},
             {"Edit57", "Fotó azonosítója (albumban)", K::ReadOnly, 7, "FOTOAZ"},
             {"Edit58", "Lemez / meghajtó név", K::ReadOnly, 40, "EFDNEV"},
             {"Edit59", "Lemez / meghajtó típusa", K::ReadOnly, 25, "EFDT"},
             {"Edit14", "Fájl mérete", K::ReadOnly, 11, "EFMERET"},  // the field's digits: sizes of 1 GB and more
             {"Image1", "Fotó", K::Picture},
         }},
    };
    return pages;
}

// ---- detail-row editors ------------------------------------------------------------------------------

namespace {
// What differs between the detail editors apart from their inputs. `table` is the bare name: the
// constructor appends the suffix and then puts "dsr_" in front for the grid's data source, while
// store() and deleteRow() put "tbl_" in front for the table.
struct EditorKind {
    DetailKind kind;
    const char* table;
    const char* button;
    const char* hint;
    const char* deleteHint;
    const char* emptyMessage;
    // The field names here are also written out in store(); a field renamed in one place has to be
    // renamed in the other.
    QVector<lx::GridColumn> columns;
};
const EditorKind& editorKind(DetailKind k) {
    static const QList<EditorKind> kinds{
        {DetailKind::Filter,
         "Foto_szuro",
         "SpeedButton5",
         "Tárol|Használt szűrő tárolása a fotóhoz !",
         "Használt szűrő adat törlése !",
         "Nincs kiválasztva a használt szűrő !!!",
         {{"SZURO", "Szűrő", 220}}},
        {DetailKind::Background,
         "Foto_hatter",
         "SpeedButton6",
         "Tárol|Használt háttér tárolása a fotóhoz !",
         "Használt háttér adat törlése !",
         "Nincs megadva a használt háttér !!!",
         {{"HATTER", "Háttér", 220}}},
        {DetailKind::Editing,
         "Foto_szerkmuv",
         "SpeedButton7",
         "Tárol|Művelet tárolása !",
         "Szerkesztési művelet törlése !",
         "Nincs megadva a szerkesztőprogram és a szerkesztési művelet !!!",
         {{"PRG", "Program", 200}, {"MUV", "Művelet", 220}}},
        {DetailKind::Model,
         "Foto_modell",
         "SpeedButton8",
         "Tárol|Modell tárolása !",
         "Modell adat törlése törlése !",
         "Nincs megadva a modell és az egyéb információ !!!",
         {{"MODELL", "Modell", 220}, {"EGYEB", "Egyéb", 160}}},
        {DetailKind::Lighting,
         "Foto_hvilleszk",
         "SpeedButton9",
         "Tárol|Világítás tárolása a fotóhoz !",
         "Használt világítási adat törlése !",
         "Nincs a használt világításról mit tárolni !!!",
         {{"NEV", "Eszköz neve", 160},
          {"EA", "Egyéb - A", 80},
          {"EB", "Egyéb - B", 80},
          {"EC", "Egyéb - C", 80},
          {"ED", "Egyéb - D", 80}}},
    };
    for (const EditorKind& e : kinds)
        if (e.kind == k) return e;
    // Reached only by a kind that has no row above. It would then get the Filter row and so work
    // on Foto_szuro, which is why a new DetailKind needs its own row here.
    return kinds.first();
}
}  // namespace

// Makes the inputs of one kind, then the store button, the grid of stored rows and its delete
// menu, which are common to the kinds. `suffix` picks the set of tables: it becomes part of
// target_, from which the names of both the data source and the table are formed.
DetailRowEditor::DetailRowEditor(DetailKind kind, lx::data::TDataModule2& data, const QString& suffix, QWidget* parent)
    : QWidget(parent), kind_(kind), data_(data) {
    const EditorKind& k = editorKind(kind);
    target_ = QString::fromLatin1(k.table) + suffix;
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    // Puts a label and its input on the next free row, in columns 0 and 1; column 2 is kept for
    // the store button.
    auto addRow = [&](const QString& label, QWidget* w) {
        if (!label.isEmpty()) layout->addWidget(new QLabel(label, this), row, 0);
        layout->addWidget(w, row, 1);
        ++row;
    };
    // The order in which inputs are appended matters, because store() reads them by index: for
    // Editing, lookups[0] is the program and edits[0] the operation.
    switch (kind) {
    case DetailKind::Filter:
        lookups << makeLookup(this, data, QStringLiteral("DBLookupComboBox9"), QStringLiteral("T_Szuro.TIP"));
        addRow(S("Használt szűrő"), lookups.last());
        break;
    case DetailKind::Background:
        edits << makeEdit(this, QStringLiteral("Edit15"), 35);
        addRow(S("Használt háttér"), edits.last());
        break;
    case DetailKind::Editing:
        lookups << makeLookup(this, data, QStringLiteral("DBLookupComboBox4"), QStringLiteral("T_Szprogr.NEV"));
        addRow(S("Szerkesztő program"), lookups.last());
        edits << makeEdit(this, QStringLiteral("Edit38"), 35);
        addRow(S("Szerkesztési művelet"), edits.last());
        break;
    case DetailKind::Model:
        edits << makeEdit(this, QStringLiteral("Edit53"), 40);
        addRow(S("Modell"), edits.last());
        edits << makeEdit(this, QStringLiteral("Edit54"), 25);
        addRow(S("Egyéb"), edits.last());
        break;
    // Four radio buttons, each paired with the look-up of the same index: RadioButton1 to 4 go
    // with DBLookupComboBox5 to 8. activeLookup(), setEditable() and the handler below rely on the
    // two lists running in step.
    case DetailKind::Lighting: {
        const char* sources[] = {"T_Rvaku.NEV", "T_Svaku.NEV", "T_Mufenyl.NEV", "T_Egyebvil.NEV"};
        const char* labels[] = {"Rendszervaku / Stúdió vaku", "", "Műfénylámpa / Egyéb világítási eszköz", ""};
        for (int i = 0; i < 4; ++i) {
            auto* radio = new QRadioButton(this);
            radio->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
            radios << radio;
            lookups << makeLookup(this, data, QStringLiteral("DBLookupComboBox%1").arg(5 + i),
                                  QString::fromLatin1(sources[i]));
            // An empty label takes no row. The captions thus fall on rows 0 and 3, the look-ups on
            // rows 1, 2, 4 and 5, and the four text entries on row 6, which leaves `row` at 7 for
            // the height of the grid beside them.
            if (*labels[i]) layout->addWidget(new QLabel(S(labels[i]), this), row++, 1);
            auto* line = new QHBoxLayout;
            line->addWidget(radio);
            line->addWidget(lookups.last(), 1);
            layout->addLayout(line, row++, 1);
            // Every toggle sets all the look-ups anew, so just the one beside the checked button
            // can be used. isEnabled() keeps them shut when a button changes while the whole
            // editor is disabled, as clearInputs() can cause.
            connect(radio, &QRadioButton::toggled, this, [this] {
                for (int j = 0; j < radios.size(); ++j) lookups[j]->setEnabled(radios[j]->isChecked() && isEnabled());
            });
        }
        auto* line = new QHBoxLayout;
        // Edit6 to Edit9 become edits[0] to edits[3], which store() writes to EA, EB, EC and ED.
        for (int i = 0; i < 4; ++i) {
            edits << makeEdit(this, QStringLiteral("Edit%1").arg(6 + i), 25);
            line->addWidget(edits.last());
        }
        layout->addWidget(new QLabel(S("Egyéb - A - B- C- D"), this), row, 0);
        layout->addLayout(line, row++, 1);
        break;
    }
    }
    button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(k.button));
    button->setText(S("Tárol"));
    setHint(button, S(k.hint));
    layout->addWidget(button, 0, 2);
    grid = new lx::DBGrid(this);
    grid->setObjectName(QStringLiteral("DBGrid_") + QString::fromLatin1(k.table));
    // The same target_ names the table that store() appends to, so the grid shows the very rows
    // this editor writes.
    grid->setDataSource(data.dataSource(QStringLiteral("dsr_") + target_));
    grid->setColumns(k.columns);
    // Rows come in through the button and go out through the menu; the grid itself takes no
    // typing.
    grid->setReadOnly(true);
    setHint(grid, S("Jobb klikk: Törlés|Jobb klikk: Törlés !"));
    grid->setMinimumHeight(64);
    if (kind == DetailKind::Lighting) {
        // The lighting rows stand beside the radio buttons and their look-ups.
        layout->addWidget(grid, 0, 3, row, 1);
        layout->setColumnStretch(1, 2);
        layout->setColumnStretch(3, 3);
    } else {
        // Below the inputs, across the label, input and button columns.
        layout->addWidget(grid, row, 0, 1, 3);
    }
    popup = new QMenu(this);
    deleteItem = popup->addAction(S("Törlés"));
    deleteItem->setStatusTip(S(k.deleteHint));
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the click in the coordinates of its viewport, so the viewport does the
    // mapping; the grid's own mapping would shift the menu by the size of the headers.
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { popup->popup(grid->viewport()->mapToGlobal(p)); });
    handle(deleteItem, &QAction::triggered, [this] { deleteRow(); });
    handle(button, &QToolButton::clicked, [this] { store(); });
    // Has to follow the creation of the inputs: for lighting it checks the first radio button, and
    // the toggled handler then disables the other three look-ups. Before this call no button is
    // checked.
    clearInputs();
}

// The look-up beside the checked radio button, or the first one when there are no buttons or none
// is checked. It is null for the kinds without look-ups, Background and Model; store() calls it
// for Lighting alone, which has four.
lx::DBLookupComboBox* DetailRowEditor::activeLookup() const {
    for (int i = 0; i < radios.size(); ++i)
        if (radios[i]->isChecked()) return lookups[i];
    return lookups.isEmpty() ? nullptr : lookups.first();
}

// Empties the look-ups beside unchecked buttons too, so a value chosen earlier doesn't reappear
// when its button is checked again. Stored rows are not touched.
void DetailRowEditor::clearInputs() {
    for (auto* l : lookups) l->setKeyValue(QString());
    for (auto* e : edits) e->clear();
    if (!radios.isEmpty()) radios.first()->setChecked(true);
}

// Appends one detail row made of the inputs. The switch gathers field and value pairs first and
// leaves `row` empty when nothing was entered, so the table is not touched until there is
// something to write.
void DetailRowEditor::store() {
    const EditorKind& k = editorKind(kind_);
    QList<QPair<QString, QString>> row;
    auto text = [](QLineEdit* e) { return e->text().trimmed(); };
    switch (kind_) {
    case DetailKind::Filter:
        if (lookups[0]->keyValue().trimmed().isEmpty()) break;
        row = {{"SZURO", lookups[0]->keyValue()}};
        break;
    case DetailKind::Background:
        if (text(edits[0]).isEmpty()) break;
        row = {{"HATTER", text(edits[0])}};
        break;
    case DetailKind::Editing:
        // One of the two is enough: a program without an operation is stored with an empty MUV,
        // and an operation without a program with an empty PRG.
        if (lookups[0]->keyValue().isEmpty() && text(edits[0]).isEmpty()) break;
        row = {{"PRG", lookups[0]->keyValue().trimmed()}, {"MUV", text(edits[0])}};
        break;
    case DetailKind::Model:
        if (text(edits[0]).isEmpty() && text(edits[1]).isEmpty()) break;
        row = {{"MODELL", text(edits[0])}, {"EGYEB", text(edits[1])}};
        break;
    case DetailKind::Lighting: {
        // Only the look-up beside the checked button counts; the other three can still hold a
        // value, but it is not stored.
        const QString name = activeLookup()->keyValue();
        bool any = !name.isEmpty();
        // A row is worth storing with the device or any one of the four texts. With just Edit7
        // filled, NEV, EA, EC and ED are written empty and EB gets the text.
        for (auto* e : edits) any = any || !text(e).isEmpty();
        if (!any) break;
        row = {{"NEV", name},
               {"EA", text(edits[0])},
               {"EB", text(edits[1])},
               {"EC", text(edits[2])},
               {"ED", text(edits[3])}};
        break;
    }
    }
    // Empty here means that the case above broke off before filling it; the warning names what
    // this kind expects.
    if (row.isEmpty()) {
        lx::msg::warning(S(k.emptyMessage));
        return;
    }
    lx::Table* t = data_.table(QStringLiteral("tbl_") + target_);
    // append() opens a new record, the loop fills it and post() writes it, so the fields must be
    // set between the two calls. The pairs hold the inputs alone, with no key of the photo among
    // them.
    t->append();
    for (const auto& [field, value] : row) t->fieldByName(field).setAsString(value);
    t->post();
}

void DetailRowEditor::deleteRow() {
    lx::Table* t = data_.table(QStringLiteral("tbl_") + target_);
    // The order of the tests matters: a closed table is caught before it is asked whether it has
    // rows. Otherwise the table's current record is the one to go.
    if (!t->active() || t->isEmpty()) {
        lx::msg::warning(S("Nincs mit törölni !!!"));
        return;
    }
    // Detail rows are deleted without a confirmation (the data module asks none for these tables).
    t->deleteRecord();
}

// ---- the page set --------------------------------------------------------------------------------

PhotoPageSet::PhotoPageSet(QTabWidget* tabs, lx::data::TDataModule2& data, const QString& detailSuffix)
    : QObject(tabs) {
    buildPages(tabs, data, detailSuffix);
}

// record_ and readOnly_ are set in the initializer list because buildPages() already branches on
// them: they decide which controls are made, so they can't be changed for finished pages. The set
// is a child of the tab widget and is deleted with it.
PhotoPageSet::PhotoPageSet(QTabWidget* tabs, lx::data::TDataModule2& data, const QString& detailSuffix,
                           lx::DataSource* record, bool readOnly)
    : QObject(tabs), record_(record), readOnly_(readOnly) {
    buildPages(tabs, data, detailSuffix);
}

// Lays out the pages entry by entry. A cursor holds the next free place; `at` points to the page's
// cursor, or to that of the place group while its entries are being laid out, so the code below
// serves both grids.
void PhotoPageSet::buildPages(QTabWidget* tabs, lx::data::TDataModule2& data, const QString& detailSuffix) {
    // Where the next entry goes: a grid of `columns` label-and-entry pairs.
    struct Cursor {
        QGridLayout* grid;
        int columns;
        int row = 0;
        int col = 0;
        // Ends a started row and does nothing at column 0, so that two wide entries in succession
        // leave no blank row between them.
        void newRow() {
            if (col == 0) return;
            ++row;
            col = 0;
        }
    };
    for (const PhotoPage& p : photoPages()) {
        auto* page = new QWidget;
        pages_ << page;
        // These are pairs of label and entry, so the grid has twice as many columns. The page of
        // photographic data, with 36 entries, gets three pairs; the first page, with 15, gets two.
        const int columns = p.entries.size() > 20 ? 3 : 2;
        Cursor pageCursor{new QGridLayout(page), columns};
        Cursor* at = &pageCursor;
        // Declared outside the entry loop because `at` points into it for as long as the place
        // entries last.
        std::optional<Cursor> placeCursor;
        for (const PhotoEntry& e : p.entries) {
            const QString name = QString::fromLatin1(e.name);
            if (name == QLatin1String(kPlaceFirst)) {
                // The place entries stand two to a row, wide enough for a coordinate; a stored
                // photo's in the group " Helymeghatározás ".
                pageCursor.newRow();
                QWidget* place = nullptr;
                if (record_) {
                    place = new QGroupBox(S(kPlaceCaption), page);
                    place->setObjectName(QStringLiteral("GroupBox_Place"));
                } else {
                    place = new QWidget(page);
                    place->setObjectName(QStringLiteral("Panel_Place"));
                }
                auto* grid = new QGridLayout(place);
                if (!record_) grid->setContentsMargins(0, 0, 0, 0);
                // The whole group takes one row of the page. The 23 entries before it fill rows 0
                // to 6 and two places of row 7; newRow() moves on to row 8, the group goes there,
                // and the grid after the group starts at row 9.
                pageCursor.grid->addWidget(place, pageCursor.row++, 0, 1, columns * 2);
                placeCursor.emplace(Cursor{grid, 2});
                at = &*placeCursor;
            }
            // The control becomes a child of the place group or of the page, whichever grid is
            // being filled.
            QWidget* parent = at->grid->parentWidget();
            QWidget* w = build(e, parent, data, detailSuffix);
            if (kCoordinateEntries.contains(name))
                if (auto* edit = qobject_cast<QLineEdit*>(w)) fitEntryTo(edit, S(kWidestCoordinate));
            const bool wide = e.kind == K::Grid || e.kind == K::Editor || e.kind == K::Memo || e.kind == K::Picture;
            // A wide entry has a row to itself, so a half-filled row is closed first.
            if (wide) at->newRow();
            QGridLayout* layout = at->grid;
            const int row = at->row, col = at->col;
            // A check box carries its caption itself, so the label column beside it stays empty:
            // in the third pair, col 2, the box goes to grid column 5.
            if (e.kind == K::Check) {
                layout->addWidget(w, row, col * 2 + 1);
            } else if (e.kind == K::Editor) {
                layout->addWidget(w, row, 0, 1, at->columns * 2);
            } else if (wide) {
                auto* label = new QLabel(S(e.label), parent);
                layout->addWidget(label, row, 0, Qt::AlignTop);
                if (e.kind == K::Picture)
                    layout->addWidget(w, row, 1, Qt::AlignLeft);
                else
                    layout->addWidget(w, row, 1, 1, at->columns * 2 - 1);
            } else {
                auto* label = new QLabel(S(e.label), parent);
                label->setBuddy(w);
                layout->addWidget(label, row, col * 2);
                layout->addWidget(w, row, col * 2 + 1);
            }
            // For a wide entry the test stops before ++col, and the row ends at once. For the
            // others it ends when the last pair is filled: with three pairs, at the entry placed
            // in col 2.
            if (wide || ++at->col == at->columns) {
                ++at->row;
                at->col = 0;
            }
            // The last place entry has been laid out by now, so the next one goes to the page's
            // own grid again.
            if (at != &pageCursor && name == QLatin1String(kPlaceLast)) at = &pageCursor;
        }
        // The spare height goes to an empty row under the entries and keeps them at the top. row +
        // 1 is right for a half-filled last row too, where `row` itself is still in use.
        pageCursor.grid->setRowStretch(pageCursor.row + 1, 1);
        tabs->addTab(page, S(p.caption));
    }
}

// Makes the control of one entry and registers it. The widget returned is the one to lay out,
// which is not always the one registered: a grid comes back inside a box with its navigator, and
// the lighting editor inside a group box.
QWidget* PhotoPageSet::build(const PhotoEntry& e, QWidget* page, lx::data::TDataModule2& data, const QString& suffix) {
    const QString name = QString::fromLatin1(e.name);
    QWidget* w = nullptr;
    // Grids are left out because their field text is a list of columns and they have a data source
    // of their own. Editors and the picture name no field and also go on to the switch further
    // down.
    if (record_ && *e.field && e.kind != K::Grid) {
        // A control bound to its field of the current record; its width is the field's.
        const QString field = QString::fromLatin1(e.field);
        switch (e.kind) {
        case K::Lookup: {
            auto* box = makeLookup(page, data, name, QString::fromLatin1(e.source));
            box->setDataSource(record_);
            box->setDataField(field);
            box->setReadOnly(readOnly_);
            w = box;
            break;
        }
        case K::Memo: {
            auto* m = new lx::DBMemo(page);
            m->setObjectName(name);
            m->setMaximumHeight(70);
            m->setDataSource(record_);
            m->setDataField(field);
            m->setReadOnly(readOnly_);
            w = m;
            break;
        }
        case K::Check: {
            auto* c = new lx::DBCheckBox(S(e.label), page);
            c->setObjectName(name);
            c->setDataSource(record_);
            c->setDataField(field);
            c->setReadOnly(readOnly_);
            w = c;
            break;
        }
        // Takes text, mask, grade and read-only entries alike: when bound, a grade has no
        // drop-down list and a mask entry no mask.
        default: {
            auto* edit = new lx::DBEdit(page);
            edit->setObjectName(name);
            edit->setDataSource(record_);
            edit->setDataField(field);
            // The file data stay read-only even in a set whose other entries may be edited.
            edit->setReadOnly(readOnly_ || e.kind == K::ReadOnly);
            if (e.kind == K::ReadOnly) markInfoTip(edit);
            w = edit;
            break;
        }
        }
        entries_.insert(name, w);
        fieldOf_.insert(name, field);
        // Memos are left out, since Enter has to start a new line in them.
        if (e.kind != K::Memo) onKeyPress(w, [w](QKeyEvent* k) { return EnterMovesFocus(w, k); });
        return w;
    }
    switch (e.kind) {
    case K::Text:
    case K::ReadOnly: {
        auto* edit = makeEdit(page, name, e.width);
        if (e.kind == K::ReadOnly) {
            edit->setReadOnly(true);
            markInfoTip(edit);
        }
        w = edit;
        break;
    }
    case K::Mask: {
        auto* m = new lx::MaskEdit(QString::fromLatin1(e.source), page);
        m->setObjectName(name);
        w = m;
        break;
    }
    case K::Lookup: w = makeLookup(page, data, name, QString::fromLatin1(e.source)); break;
    case K::Grade: {
        auto* c = new QComboBox(page);
        c->setObjectName(name);
        // Must come before lineEdit() is used below, because a combo box has a line edit only
        // while it is editable.
        c->setEditable(true);
        for (int i = 0; i <= 9; ++i) c->addItem(QString::number(i));
        c->lineEdit()->setMaxLength(1);
        // Qt makes the first item added the current one; without this line an untouched entry
        // would read as grade 0 instead of no grade.
        c->setCurrentIndex(-1);
        w = c;
        break;
    }
    case K::Memo: {
        auto* m = new QPlainTextEdit(page);
        m->setObjectName(name);
        m->setMaximumHeight(70);
        w = m;
        break;
    }
    case K::Check: {
        auto* c = new QCheckBox(S(e.label), page);
        c->setObjectName(name);
        w = c;
        break;
    }
    case K::Grid: {
        auto* box = new QWidget(page);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        auto* nav = new lx::DBNavigator(box);
        nav->setObjectName(name + QStringLiteral("_Navigator"));
        // For DBGrid1 the name is "dsr_Foto_kateg" plus the suffix. Navigator and grid share this
        // source, so the buttons act on the row shown as current in the grid.
        lx::DataSource* ds = data.dataSource(QStringLiteral("dsr_") + QString::fromLatin1(e.source) + suffix);
        nav->setDataSource(ds);
        nav->setHints(kNavigatorHints);
        auto* grid = new lx::DBGrid(box);
        grid->setObjectName(name);
        grid->setDataSource(ds);
        // Leaves the buttons that move between rows and drops those that change them.
        if (readOnly_) {
            nav->setVisibleButtons(
                {lx::NavButton::First, lx::NavButton::Prior, lx::NavButton::Next, lx::NavButton::Last});
            grid->setReadOnly(true);
        }
        QVector<lx::GridColumn> cols;
        // "AZON=Azonosító;ERTEK=Érték" gives two columns, AZON and ERTEK, with the captions after
        // the equals signs. The text is read as UTF-8 because the captions have accented letters.
        for (const QString& c : QString::fromUtf8(e.field).split(QLatin1Char(';')))
            cols << lx::GridColumn(c.section(QLatin1Char('='), 0, 0), c.section(QLatin1Char('='), 1, 1), 240);
        grid->setColumns(cols);
        // The first column listed is passed on as the key: KAT, KSZO and AZON in the three grids.
        // A column put in front of it in the page table would become the key instead.
        if (!readOnly_) requireGridKey(nav, grid, cols.first().field);
        grid->setMinimumHeight(60);
        v->addWidget(nav);
        v->addWidget(grid);
        navigators_ << nav;
        grids_ << grid;
        // The grid is registered, not the box around it, so entry() finds it by its name. It gets
        // no entry in fieldOf_, and values() and setValues() therefore pass it by.
        entries_.insert(name, grid);
        return box;
    }
    case K::Editor: {
        const QString kind = QString::fromLatin1(e.source);
        // A name that matches none of the four becomes Lighting, so a new editor needs its own
        // branch here as well as a row in editorKind().
        const DetailKind k = kind == QLatin1String("Filter")       ? DetailKind::Filter
                             : kind == QLatin1String("Background") ? DetailKind::Background
                             : kind == QLatin1String("Editing")    ? DetailKind::Editing
                             : kind == QLatin1String("Model")      ? DetailKind::Model
                                                                   : DetailKind::Lighting;
        auto* editor = new DetailRowEditor(k, data, suffix, page);
        editor->setObjectName(name);
        editors_ << editor;
        // The search stops at direct children: deeper, it would also hide the grid's own viewport
        // and headers.
        if (readOnly_) {
            // Only the rows are shown: no inputs, no button, no deletion.
            for (QWidget* w : editor->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (w != editor->grid) w->hide();
            editor->deleteItem->setEnabled(false);
            editor->grid->setContextMenuPolicy(Qt::NoContextMenu);
        }
        // The lighting editor has no label for the whole, so the entry's label becomes the title
        // of a group box; the other editors label their inputs themselves.
        if (k == DetailKind::Lighting) {
            auto* group = new QGroupBox(S(e.label), page);
            group->setObjectName(QStringLiteral("GroupBox_Lighting"));
            auto* v = new QVBoxLayout(group);
            editor->setParent(group);
            v->addWidget(editor);
            return group;
        }
        return editor;
    }
    case K::Picture: {
        // A framed panel; the window puts its own picture control into it.
        auto* frame = new QFrame(page);
        // The panel is registered as "Image1Panel", the name addPhotoThumbnail() looks up;
        // "Image1" is left for the picture control itself.
        frame->setObjectName(name + QStringLiteral("Panel"));
        frame->setFrameShape(QFrame::Panel);
        frame->setFrameShadow(QFrame::Sunken);
        frame->setFixedSize(190, 190);
        // Empty for now, but needed: addPhotoThumbnail() adds the picture through frame->layout().
        new QVBoxLayout(frame);
        entries_.insert(frame->objectName(), frame);
        return frame;
    }
    }
    entries_.insert(name, w);
    if (e.kind != K::Memo) onKeyPress(w, [w](QKeyEvent* k) { return EnterMovesFocus(w, k); });
    if (*e.field) fieldOf_.insert(name, QString::fromLatin1(e.field));
    return w;
}

// Collects the entries as field to text, so the title typed into Edit1 comes back under "CIM".
// Rows of grids and detail editors are not included.
QMap<QString, QString> PhotoPageSet::values() const {
    QMap<QString, QString> out;
    for (auto it = fieldOf_.begin(); it != fieldOf_.end(); ++it) {
        QWidget* w = entries_.value(it.key());
        QString v;
        // The special classes are tried before the plain Qt ones: a control that is also a line
        // edit or combo box would match the later casts too and give the wrong text. A checked box
        // yields "T", an unchecked one an empty text.
        if (auto* m = qobject_cast<lx::MaskEdit*>(w))
            v = m->text();
        else if (auto* l = qobject_cast<lx::DBLookupComboBox*>(w))
            v = l->keyValue();
        else if (auto* c = qobject_cast<QCheckBox*>(w))
            v = c->isChecked() ? QStringLiteral("T") : QString();
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
            v = memoText(p);
        else if (auto* c = qobject_cast<QComboBox*>(w))
            v = c->currentText();
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            v = e->text();
        out.insert(it.value(), v);
    }
    return out;
}

void PhotoPageSet::setValues(const QMap<QString, QString>& values) {
    for (auto it = fieldOf_.begin(); it != fieldOf_.end(); ++it) {
        // A field that is absent from the map keeps what its control shows. Without this test
        // value() would return an empty text for it and wipe the control; to empty a control, pass
        // its field with an empty text.
        if (!values.contains(it.value())) continue;
        const QString v = values.value(it.value());
        QWidget* w = entries_.value(it.key());
        if (auto* m = qobject_cast<lx::MaskEdit*>(w))
            m->setText(v);
        else if (auto* l = qobject_cast<lx::DBLookupComboBox*>(w))
            l->setKeyValue(v);
        else if (auto* c = qobject_cast<QCheckBox*>(w))
            c->setChecked(v == QLatin1String("T") || v == QLatin1String("True"));  // stored or shown
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
            setMemoText(p, v);
        else if (auto* c = qobject_cast<QComboBox*>(w))
            c->setEditText(v);
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(v);
    }
}

// With a record the entries show its fields, so they are left alone and just the inputs of the
// detail editors are emptied.
void PhotoPageSet::clear() {
    if (record_) {
        for (auto* e : editors_) e->clearInputs();
        return;
    }
    QMap<QString, QString> empty;
    // Looping over the map gives its values, the field names, which is what setValues() expects as
    // keys. An empty text also unchecks the check boxes, as it is neither "T" nor "True".
    for (const QString& f : fieldOf_) empty.insert(f, QString());
    setValues(empty);
    for (auto* e : editors_) e->clearInputs();
}

void PhotoPageSet::setEditable(bool on) {
    // Grids and memos are QFrames too, through QAbstractScrollArea, and have to be switched; a
    // plain QFrame is the picture panel, which stays enabled so that the picture isn't greyed out.
    for (QWidget* w : entries_)
        if (!qobject_cast<QFrame*>(w) || qobject_cast<QAbstractScrollArea*>(w)) w->setEnabled(on);
    for (auto* n : navigators_) n->setEnabled(on);
    for (auto* e : editors_) {
        e->setEnabled(on);
        // Enabling the editor doesn't bring back look-ups that were disabled one by one, and no
        // button toggles here to do it. With the third button checked, lookups[2] is enabled and
        // the other three are not.
        if (!e->radios.isEmpty())
            for (int j = 0; j < e->radios.size(); ++j) e->lookups[j]->setEnabled(on && e->radios[j]->isChecked());
    }
}

// Puts the picture control and its popup into the panel that build() made, and a hidden error
// label under it if `notice` is set. The panel must exist, as it is used without a test; the
// Image1 entry of photoPages() provides it.
PhotoThumbnail addPhotoThumbnail(PhotoPageSet& pages, bool notice) {
    PhotoThumbnail t;
    QWidget* frame = pages.entry(QStringLiteral("Image1Panel"));
    t.Image1 = new lx::picture::PictureHolder(frame);
    t.Image1->setObjectName(QStringLiteral("Image1"));
    frame->layout()->addWidget(t.Image1);
    t.PopupMenu1 = new lx::picture::PictureFitPopup(t.Image1);
    if (!notice) return t;
    t.Label83 = makeLabel(frame->parentWidget(), QStringLiteral("Label83"),
                          QStringLiteral("Nézőkép nem található vagy hibás !!!"), true);
    t.Label83->setStyleSheet(QStringLiteral("color: red"));
    // The label goes one row under the panel, in the same column. Six file entries fill rows 0 to
    // 2 and the panel is on row 3, so the label gets row 4, which is free because Image1 is the
    // page's last entry; an entry added after it would share that row.
    if (auto* grid = qobject_cast<QGridLayout*>(frame->parentWidget()->layout())) {
        int row = 0, col = 0, rs = 0, cs = 0;
        grid->getItemPosition(grid->indexOf(frame), &row, &col, &rs, &cs);
        grid->addWidget(t.Label83, row + 1, col);
    }
    // Hidden explicitly, so that showing the page doesn't bring it up; the window has to show it
    // when the picture can't be displayed.
    t.Label83->hide();
    return t;
}

}  // namespace lx::forms
