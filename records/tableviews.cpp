/*
 * Shows whole database tables as read-only grids, with one entry of a static list describing each
 * window: cameras, lenses, flashes, lamps, events and the address book. registerTableViewWindows()
 * gives the registry a factory for each entry, and the factory passes its entry to the one window
 * class, which takes caption, data source, columns and column menu from it. Navigator, grid and
 * record counter work on the same data source, so stepping with the navigator also moves the
 * grid's current record. Another table of this sort needs another list entry, not another class.
 */
#include "records/tableviews.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/datamodule.h"
#include "data/names.h"
#include "forms/columnchooser.h"
#include "forms/windowregistry.h"
#include "platform/dataset/dbgrid.h"
#include "platform/dataset/dbnavigator.h"

namespace lx::records {

// The list is built on the first call and lives until the program ends. Callers get a reference to
// that one list, so the address of an entry stays valid; registerTableViewWindows() relies on this
// when it keeps pointers to the entries.
const QList<TableViewKind>& tableViewKinds() {
    // Each entry gives, in this order, the window's registered name, its caption, the data source,
    // the window opened by "Normál", the kind of column menu and the columns. A column is its
    // field name, its grid title and a menu caption, which is null unless the menu needs a wording
    // other than the title. The values are matched by position, so their order must follow the
    // struct. The order of the columns matters as well: the column menus address them by index.
    static const QList<TableViewKind> kinds = {
        {lx::names::TForm96,
         "Kamera adatok áttekintése - Táblázatos:",
         lx::names::dsr_T_Kamera,
         lx::names::TForm94,
         ChooserKind::PerColumn,
         {{"GYARTO", "Gyártó", nullptr},
          {"NEV", "Név", nullptr},
          {"PIXELSZAM", "Pixel szám", nullptr},
          {"SZENZORTIP", "Szenzor típus", nullptr},
          {"SZENZMERET", "Szenzor méret", nullptr},
          {"ZOOM", "Zoom", nullptr},
          {"DIGITZOOM", "Digitális zoom", nullptr},
          {"LCDCOL", "LCD mérete", nullptr},
          {"LCDPIXELSZ", "LCD pixel szám", nullptr},
          {"STABILIZ", "Képstabilizátor", nullptr},
          {"MKARTYAFA", "Memória kártya foglalat - 1", nullptr},
          {"MKARTYAFB", "Memória kártya foglalat - 2", nullptr},
          {"VAKUKSZ", "Beépített vaku k.sz.", "Beépített vaku k. sz."},
          {"ISOMIN", "ISO min.", "ISO minimum"},
          {"ISOMAX", "ISO max.", "ISO maximum"},
          {"MANFOKUSZ", "Manuális fókusz", nullptr},
          {"AUTOFOKUSZ", "Autofókusz", nullptr},
          {"FOKUSZPSZ", "Fókuszp. sz.", "Fókusz pontok száma"},
          {"MAKRO", "Makró", nullptr},
          {"SZUROMERET", "Szűrő m.", "Szűrő méret"},
          {"KERESOTIP", "Kereső típusa", nullptr},
          {"KERESOLEF", "Kereső lefedettsége", nullptr},
          {"FEHEREGYS", "Fehéregyensúly", nullptr},
          {"FEHERESFH", "F. egyens. finom h.", nullptr},
          {"REKESZTART", "Rekesz tartomány", nullptr},
          {"ZARSEBTART", "Zársebesség tartomány", nullptr},
          {"KVAKUPAP", "Külső vakupapucs", nullptr},
          {"VAKUOPCIOK", "Vaku opciók", nullptr},
          {"EXPCOMP", "Expozíció kompenzáció", nullptr},
          {"FENYMERES", "Fénymérés", nullptr},
          {"REKESZELOV", "Rekesz előv.", "Rekesz előválasztás"},
          {"ZARSEBELOV", "Zárseb. előv.", "Zársebesség előválasztás"},
          {"SOROZFSZ", "Sorozat felv. sz.", "Sorozat felv. száma"},
          {"VIDEOFELV", "Filmfelvétel", nullptr},
          {"TAVKIOLDO", "Távkioldó", nullptr},
          {"ALLVANYMEN", "Állványmenet", nullptr},
          {"ONKIOLDO", "Önkioldó", nullptr},
          {"BELSOMEM", "Belső memória", nullptr},
          {"BURKANYAG", "Burkolat anyaga", nullptr},
          {"RAW", "RAW form.", "RAW formátum"},
          {"AKKUTIP", "Akkumulátor típusa", nullptr},
          {"VIDEOKIM", "Video kim.", "Video kimenet"},
          {"USB", "USB kim.", "USB kimenet"},
          {"MERET", "Méret", nullptr},
          {"SULY", "Súly", nullptr}}},
        {lx::names::TForm101,
         "Optika adatok áttekintése - Táblázatos:",
         lx::names::dsr_T_Optika,
         lx::names::TForm98,
         ChooserKind::PerColumn,
         {{"GYARTO", "Gyártó", nullptr},
          {"NEV", "Név", nullptr},
          {"GYUJTOTAV", "Gyújtótávolság", nullptr},
          {"KOMPATIB", "Kompatibilitás", nullptr},
          {"FELEP", "Felépítés", nullptr},
          {"SZUROMERET", "Szűrő méret", nullptr},
          {"APERTURAT", "Apertura tartomány", nullptr},
          {"MINFOKTAV", "Minimum fókustávolság", "Minimum fókusztávolság"},
          {"NAGYITAS", "Nagyítás", nullptr},
          {"LATOSZOG", "Látószög", nullptr},
          {"HOSSZ", "Hossz", nullptr},
          {"ATMERO", "Átmérő", nullptr},
          {"SULY", "Súly", nullptr}}},
        {lx::names::TForm105,
         "Rendszervaku adatok áttekintése - Táblázatos:",
         lx::names::dsr_T_Rvaku,
         lx::names::TForm102,
         ChooserKind::PerColumn,
         {{"GYARTO", "Gyártó", nullptr},
          {"NEV", "Név", nullptr},
          {"KOMPATIB", "Kompatibilitás", nullptr},
          {"CSATLAKOZO", "Csatlakozó", nullptr},
          {"KULCSSZAM", "Kulcsszám", nullptr},
          {"LATOSZOG", "Látószög", nullptr},
          {"TAVOLSAGM", "Távolságmérés", nullptr},
          {"FENYMERES", "Fénymérés", nullptr},
          {"TTLRENDSZ", "TTL Rendszer", "TTL rendszer"},
          {"DONTHETO", "Dönthető", nullptr},
          {"FORGATHATO", "Forgatható", nullptr},
          {"ZOOMTART", "ZOOM tartomány", nullptr},
          {"UJRATIDO", "Újratöltési idő", nullptr},
          {"TAPELL", "Tápellátás", nullptr},
          {"MERET", "Méret", nullptr},
          {"SULY", "Súly", nullptr}}},
        {lx::names::TForm109,
         "Stúdióvaku adatok áttekintése - Táblázatos:",
         lx::names::dsr_T_Svaku,
         lx::names::TForm106,
         ChooserKind::PerColumn,
         {{"GYARTO", "Gyártó", nullptr},
          {"NEV", "Név", nullptr},
          {"TELJES", "Teljesítmény", nullptr},
          {"TELJATFOG", "Teljesítmény átfogás", nullptr},
          {"TELJSZAB", "Teljesítmény szabályozás", nullptr},
          {"TELJFOKOZ", "Teljesítmény fokozatok", nullptr},
          {"VILLIDO", "Villanási idő", "Villanási diő"},
          {"UJRATIDO", "Űjratöltési idő", "Újratöltési idő"},
          {"SZINHOFOK", "Színhőmérséklet", nullptr},
          {"BEALLIZZO", "Beállító izzó", nullptr},
          {"BEALLIZZOF", "Beállító izzó foglalat", nullptr},
          {"SULY", "Súly", nullptr},
          {"HOSSZ", "Hossz", nullptr},
          {"SZELESS", "Szélesség", nullptr},
          {"VNELKSZINK", "Vez. nélk. szinkr.", nullptr},
          {"VNELKTAVIR", "Vez. nélk. tavir.", "Vez. nélk. távir."},
          {"SZINKRMOD", "Szinkronizációs mód", nullptr},
          {"KIJELZES", "Kijelzés", nullptr},
          {"HUTES", "Hűtés", nullptr},
          {"TARTOZCSAT", "Tartozékok csatlakozása", nullptr}}},
        {lx::names::TForm112,
         "Műfénylámpa adatok áttekintése - Táblázatos:",
         lx::names::dsr_T_Mufenyl,
         lx::names::TForm110,
         ChooserKind::PerColumn,
         {{"GYARTO", "Gyártó", nullptr},
          {"NEV", "Név", nullptr},
          {"TELJESITM", "Teljesítmény", nullptr},
          {"SZABALYOZH", "Szabályozható", "Teljesítmény szabályozás"},
          {"SZINHOMERS", "Színhőmérséklet", nullptr},
          {"IZZOTIP", "Izzó típusa", "Izzó típus"},
          {"IZZOELETT", "Izzó élettartam", nullptr},
          {"IZZOFOGL", "Izzó foglalat", nullptr},
          {"IZZOVEDOBU", "Izzó védőbúra", nullptr},
          {"TARTOZCSAT", "Tartozék csatlakozása", nullptr},
          {"HOSSZ", "Hossz", nullptr},
          {"ATMERO", "Átmérő", nullptr},
          {"SULY", "Súly", nullptr},
          {"HUTES", "Hűtés", nullptr}}},
        {lx::names::TForm116,
         "Egyéb világítási eszköz adatok áttekintése - Táblázatos:",
         lx::names::dsr_T_Egyebvil,
         lx::names::TForm114,
         ChooserKind::PerColumn,
         {{"GYARTO", "Gyártó", nullptr},
          {"NEV", "Név", nullptr},
          {"EGYEBA", "Egyéb - A", nullptr},
          {"EGYEBB", "Egyéb - B", nullptr},
          {"EGYEBC", "Egyéb - C", nullptr},
          {"EGYEBD", "Egyéb - D", nullptr}}},
        {lx::names::TForm93,
         "Esemény adatok áttekintése - Táblázatos:",
         lx::names::dsr_T_Esem,
         lx::names::TForm90,
         ChooserKind::None,
         {{"MEGNEV", "Esemény megnevezése", nullptr},
          {"TIP", "Esemény típusa", nullptr},
          {"DAT", "Dátum", nullptr},
          {"TIMETOL", "Időpont - tól", nullptr},
          {"TIMEIG", "Időpont - ig", nullptr}}},
        {lx::names::TForm76,
         " Címtár megjelenítés - Táblázatos:",
         lx::names::dsr_Cimtar,
         lx::names::TForm74,
         ChooserKind::Grouped,
         {{"NEV", "Név", nullptr},
          {"TIP", "Típus", nullptr},
          {"IRSZ", "Ir. szám", nullptr},
          {"TELEP", "Település", nullptr},
          {"UTCA", "Utca", nullptr},
          {"HAZSZ", "Ház szám", nullptr},
          {"TEL", "Telefon", nullptr},
          {"FAX", "Fax", nullptr},
          {"EMAIL", "E-mail", nullptr},
          {"WWW", "Internet", nullptr},
          {"EA", "Egyéb - A", nullptr},
          {"EB", "Egyéb - B", nullptr},
          {"EC", "Egyéb - C", nullptr}}},
    };
    return kinds;
}

using lx::forms::kNavigatorHints;
namespace {

// The address-book menu: separator lines between name, type, address, telephone, internet and the
// three free fields.
QVector<lx::forms::ColumnChooserItem> groupedItems(const TableViewKind& kind) {
    QVector<lx::forms::ColumnChooserItem> items;
    // Indexes into the address-book columns, so they must be adjusted when a column is added,
    // removed or moved there. They yield the groups 0, 1, 2-5, 6-7, 8-9 and 10-12: for example,
    // TEL is column 6 and opens the telephone group that FAX, column 7, shares.
    const QList<int> separatorsBefore = {1, 2, 6, 8, 10};
    for (int c = 0; c < kind.columns.size(); ++c) {
        // Index -1 with an empty text stands for a separator line and belongs to no column. The
        // thirteen address-book columns thus give eighteen items, five of them separators, so an
        // item's place in the menu is not its column index; that is why each item carries its own.
        if (separatorsBefore.contains(c)) items.append(lx::forms::ColumnChooserItem{-1, QString()});
        items.append(lx::forms::ColumnChooserItem{c, QString::fromUtf8(kind.columns[c].title)});
    }
    return items;
}
}  // namespace

// Builds the window from its entry in three steps: the controls bound to the entry's data source,
// then the column menu if the kind has one, then the layout and the click handlers. The names and
// captions are converted differently on purpose: window, source and field names are plain ASCII,
// whereas captions and titles hold Hungarian letters and must be read as UTF-8.
TableViewWindow::TableViewWindow(lx::data::TDataModule2& data, QWidget* parent, const TableViewKind& kind)
    : CatalogDialog(data, parent, QString::fromLatin1(kind.window), QString::fromUtf8(kind.caption)), kind_(kind) {
    // The source is looked up in the data module, not created here. Navigator and grid must get
    // the same one, otherwise the buttons would step through records the grid does not follow.
    lx::DataSource* source = data.dataSource(QString::fromLatin1(kind.source));
    DBNavigator1 = new lx::DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(source);
    // Only the four moving buttons are shown; inserting, deleting and posting have no place in a
    // read-only overview.
    DBNavigator1->setVisibleButtons(
        {lx::NavButton::First, lx::NavButton::Prior, lx::NavButton::Next, lx::NavButton::Last});
    DBNavigator1->setHints(kNavigatorHints);
    Label1 = lx::forms::makeLabel(this, QStringLiteral("Label1"), QStringLiteral("Tárolt rekordok száma"), true);
    // The zero is a placeholder until FormShow() writes the real count.
    Label2 = lx::forms::makeLabel(this, QStringLiteral("Label2"), QStringLiteral("0"), true);
    Label1->setAlignment(Qt::AlignCenter);
    Label2->setAlignment(Qt::AlignCenter);
    BitBtn2 = lx::forms::makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("Normál"),
                                    QStringLiteral("Normál|Váltás normál nézetre !"));
    BitBtn1 =
        lx::forms::makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"), lx::forms::kCloseHint);

    DBGrid1 = new lx::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(source);
    QVector<lx::GridColumn> columns;
    for (const TableViewColumn& c : kind.columns)
        columns.append(lx::GridColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title), 110));
    // The grid gets its columns in list order before a column menu is made, so index c in the menu
    // items means the same column as kind.columns[c].
    DBGrid1->setColumns(columns);
    DBGrid1->setReadOnly(true);
    // This minimum also sets a lower bound for the window, because the layout cannot make the grid
    // smaller.
    DBGrid1->setMinimumSize(760, 380);
    switch (kind.chooser) {
    case ChooserKind::None: break;
    case ChooserKind::PerColumn: {
        QVector<QPair<int, QString>> captions;
        // Collects only the columns whose menu caption differs from the grid title, each with its
        // column index. For the TForm112 entry that is {3, "Teljesítmény szabályozás"} and {5,
        // "Izzó típus"}; its other twelve columns have a null caption and are left out.
        for (int c = 0; c < kind.columns.size(); ++c)
            if (kind.columns[c].item) captions.append({c, QString::fromUtf8(kind.columns[c].item)});
        PopupMenu1 = new lx::forms::ColumnChooser(DBGrid1, lx::forms::ColumnChooser::itemPerColumn(DBGrid1, captions),
                                                  QStringLiteral("PopupMenu1"));
        break;
    }
    case ChooserKind::Grouped:
        PopupMenu1 = new lx::forms::ColumnChooser(DBGrid1, groupedItems(kind), QStringLiteral("PopupMenu1"));
        break;
    }
    // The hint tells the user to right-click for the column menu, so a grid without one, as in the
    // event table, must not get it.
    if (PopupMenu1)
        lx::forms::setHint(DBGrid1, QStringLiteral("Használja a jobb egér gombot|Oszlopok megjelenítéséhez és "
                                                   "elrejtéséhez használja a jobb egér gombot !"));

    // The equal stretches on both sides of the counter share the spare width, keeping the
    // navigator at the left edge and the two buttons at the right.
    auto* top = new QHBoxLayout;
    top->addWidget(DBNavigator1);
    top->addStretch(1);
    auto* counter = new QVBoxLayout;
    counter->addWidget(Label1);
    counter->addWidget(Label2);
    top->addLayout(counter);
    top->addStretch(1);
    top->addWidget(BitBtn2);
    top->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // The grid alone has a stretch factor here, so extra height goes to it and not to the top row.
    layout->addWidget(DBGrid1, 1);

    lx::forms::handle(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    lx::forms::handle(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    // The table is passed as a function, so it is looked up through the grid when the function is
    // called. The grid must already have its data source by then, which is why this comes after
    // the grid is set up.
    followRecordCount(Label2, [this]() -> lx::Table& { return table(); });
    // Called last, when the layout already holds all the controls and the grid's minimum size is
    // set.
    fixSize();
}

// Goes through the grid's data source, so there is one place that decides which table the window
// shows. Neither pointer is checked: the entry's source name must resolve to a data source with a
// dataset attached.
lx::Table& TableViewWindow::table() const { return *DBGrid1->dataSource()->dataSet(); }

// Counts afresh each time it runs, as the table may have changed since the window was built.
void TableViewWindow::FormShow() { Label2->setText(QString::number(table().recordCount())); }

// Runs the single-record window named by the entry, for example TForm94 from the camera table. The
// name must be registered as well. This method does not close the table window, and it ignores the
// dialog's result.
void TableViewWindow::BitBtn2Click() { lx::forms::WindowRegistry::instance().exec(QString::fromLatin1(kind_.view)); }

// Registers one factory per entry; no window is built in this loop. The list is static, so the
// entries are still there when a factory runs later.
void registerTableViewWindows(lx::forms::WindowRegistry& registry) {
    for (const TableViewKind& kind : tableViewKinds()) {
        // Declared inside the loop, so each factory captures a pointer to its own entry. A copy of
        // the entry would work too but would duplicate its column list.
        const TableViewKind* k = &kind;
        registry.add(QString::fromLatin1(kind.window), [k](const lx::forms::WindowContext& c) -> QWidget* {
            return new TableViewWindow(c.data, c.mainWindow, *k);
        });
    }
}

}  // namespace lx::records
