/*
 * Builds the four photo search windows from one list of rows and hands them to the window
 * registry. Each row passes through searchParams, which turns it into the settings of the base
 * search window; the constructor then adds the two filter buttons and the grid's pop-up to what
 * the base has built. The row's tag is also the field name of a grid column, and that link picks
 * the coloured column. The filters and the larger picture are left to the shared view actions,
 * which work on the data module and not on state kept here.
 */
#include "browse/photosearches.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QToolButton>

#include "browse/viewactions.h"
#include "data/datamodule.h"
#include "forms/windowregistry.h"

namespace lx::browse {

// The list is built on the first call and lives until the program ends, so the reference returned
// stays valid. The number in each row is the longest text the entry takes: 60 characters for a
// title, 25 for a type or a theme, 30 for an event.
const QList<PhotoSearchKind>& photoSearchKinds() {
    static const QList<PhotoSearchKind> kinds = {
        {"TForm88", " Fotó adat keresés - Cím alapján:", "CIM", 60, "Keresendő cím megadása !"},
        {"TForm192", " Fotó adat keresés - Típus alapján:", "TIP", 25, "Keresendő típus megadása !"},
        {"TForm193", " Fotó adat keresés - Téma alapján:", "TEMA", 25, "Keresendő téma megadása !"},
        {"TForm194", " Fotó adat keresés - Esemény alapján:", "ESEMENY", 30, "Keresendő esemény megadása !"},
    };
    return kinds;
}

QVector<lx::GridColumn> photoSearchColumns(const QString& keyField, const QColor& keyColor) {
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignVCenter;
    QVector<lx::GridColumn> columns = {
        {QStringLiteral("CIM"), QStringLiteral("Cím"), 385},
        {QStringLiteral("TIP"), QStringLiteral("Típus"), 165},
        {QStringLiteral("TEMA"), QStringLiteral("Téma"), 165},
        {QStringLiteral("ESEMENY"), QStringLiteral("Esemény"), 190},
        {QStringLiteral("OSZTALYZ"), QStringLiteral("Osztályzat"), 80, centred},
        {QStringLiteral("AR"), QStringLiteral("Ár"), 80, centred},
        {QStringLiteral("NYOMTVA"), QStringLiteral("Nyomtatva"), 80, centred},
        {QStringLiteral("KESZITETT"), QStringLiteral("Készítette"), 195},
        {QStringLiteral("KDATTIME"), QStringLiteral("Készítés időpontja"), 130, centred},
        {QStringLiteral("ALTEA"), QStringLiteral("Egyéb - A"), 190},
        {QStringLiteral("ALTEB"), QStringLiteral("Egyéb - B"), 190},
        {QStringLiteral("KAMERA"), QStringLiteral("Kamera"), 250},
        {QStringLiteral("OPTIKA"), QStringLiteral("Optika"), 310},
        {QStringLiteral("MAGASS"), QStringLiteral("Magasság"), 80, centred},
        {QStringLiteral("SZELESS"), QStringLiteral("Szélesség"), 80, centred},
    };
    // The fields are compared exactly, letter case included. With "TEMA" only the third column is
    // coloured; a name that matches no column leaves the whole grid in its default colours.
    for (lx::GridColumn& c : columns)
        if (c.field == keyField) c.color = keyColor;
    return columns;
}

namespace {

// Names and tags are plain ASCII and go through fromLatin1. Captions and hints hold accented
// letters, among them "ő", which Latin-1 lacks, so they must go through fromUtf8.
lx::forms::IncrementalSearchParams searchParams(const PhotoSearchKind& kind, const QColor& keyColor) {
    lx::forms::IncrementalSearchParams p;
    p.name = QString::fromLatin1(kind.window);
    p.caption = QString::fromUtf8(kind.caption);
    p.source = QStringLiteral("dsr_Foto");
    p.tag = QString::fromLatin1(kind.tag);
    p.errorCaption = QStringLiteral("Fotó keresés:");
    p.viewWindow = QStringLiteral("TForm122");
    // Reads p.tag, so the tag has to be set before this line; with an empty tag no column would
    // get the key colour.
    p.columns = photoSearchColumns(p.tag, keyColor);
    p.entryHint = QString::fromUtf8(kind.hint);
    p.entryMaxLength = kind.length;
    p.viewHint = QStringLiteral("Megtekint|Kiválasztott rekord megtekintése !");
    p.gridHint = QStringLiteral(
        "Dupla click: rekord megtekintése - Jobb click: nézőkép mutatása|Dupla click: rekord megtekintése - Jobb "
        "click: nézőkép mutatása !");
    p.restoreTagByFinishOnly = true;
    return p;
}

// The info-tip background, as entries that must be filled show it.
QColor infoTipColor() { return QPalette().color(QPalette::ToolTipBase); }

}  // namespace

// The base constructor runs first and needs the finished parameters, which is why they come from
// free functions and not from members. DBGrid1 and BitBtn2 come from the base and exist by the
// time the body uses them.
PhotoSearchWindow::PhotoSearchWindow(lx::data::TDataModule2& data, QWidget* parent, const PhotoSearchKind& kind)
    : IncrementalSearchWindow(data, parent, searchParams(kind, infoTipColor())) {
    SpeedButton1 = lx::forms::makeTextToolButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("- Á"),
                                                 QStringLiteral("Szűrés|Szűrés az általános adatok alapján !"));
    SpeedButton3 = lx::forms::makeTextToolButton(this, QStringLiteral("SpeedButton3"), QStringLiteral("- E"),
                                                 QStringLiteral("Szűrés|Szűrés az egyéb adatok alapján !"));
    // The grid scrolls sideways through its 15 columns rather than widening the window past a screen.
    DBGrid1->setMinimumSize(980, 320);
    // The two filter buttons stand between "Megtekint" and "Befejezés".
    for (QHBoxLayout* row : findChildren<QHBoxLayout*>()) {
        // indexOf gives -1 for a row that does not hold the button, and that row is passed over.
        // With BitBtn2 at place 0 the new buttons go to 1 and 2, and whatever stood at 1 moves to
        // 3. The search stops at the first match, so the buttons are placed once.
        const int at = row->indexOf(BitBtn2);
        if (at < 0) continue;
        row->insertWidget(at + 1, SpeedButton1);
        row->insertWidget(at + 2, SpeedButton3);
        break;
    }

    PopupMenu1 = new QMenu(DBGrid1);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Nezokep1 = PopupMenu1->addAction(QStringLiteral("Nézőkép"));
    Nezokep1->setObjectName(QStringLiteral("Nezokep1"));
    Nezokep1->setStatusTip(QStringLiteral("Nézőkép mutatása !"));
    // Without this policy Qt does not send customContextMenuRequested, and a right click would not
    // bring up the pop-up.
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The point arrives in the coordinates of the grid's viewport, so it is mapped from there;
    // mapping it from the grid itself would shift the menu by the height of the header.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });

    lx::forms::handle(SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    lx::forms::handle(SpeedButton3, &QToolButton::clicked, [this] { SpeedButton3Click(); });
    lx::forms::handle(Nezokep1, &QAction::triggered, [this] { Nezokep1Click(); });
    // Stands last because the size depends on the grid's minimum and on the two buttons added to
    // the row above.
    fixSize();
}

void PhotoSearchWindow::SpeedButton1Click() { openGeneralFilter(dataModule()); }

void PhotoSearchWindow::SpeedButton3Click() { openDetailFilter(); }

void PhotoSearchWindow::Nezokep1Click() {
    showStoredPhoto(dataModule(), QStringLiteral("A nézőkép nem található !!!"));
}

// Each factory captures its row by copy. The copy holds pointers to string literals, so it stays
// usable however long the registry keeps the factory. A window is built only when its factory is
// called, with the main window as parent.
void registerPhotoSearchWindows(lx::forms::WindowRegistry& registry) {
    for (const PhotoSearchKind& kind : photoSearchKinds())
        registry.add(QString::fromLatin1(kind.window), [kind](const lx::forms::WindowContext& c) -> QWidget* {
            return new PhotoSearchWindow(c.data, c.mainWindow, kind);
        });
}

}  // namespace lx::browse
