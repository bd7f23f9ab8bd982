/*
 * Lets the user pick or type the name of a maintenance operation and opens the window that belongs
 * to it. One table of name and window pairs fills the combo box and also answers the lookup, so a
 * name taken from the list is found again. The execute button reads the box's text, translates it
 * to a window name and hands that to the window registry; text that matches no operation ends in
 * an error message instead.
 */
#include "catalog/hub.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

#include "common/ui/msgbox.h"
#include "forms/entermovesfocus.h"
#include "forms/windowregistry.h"

namespace lx::catalog {

namespace {

// Typing is limited to a number of characters; a name chosen from the list may be longer.
class TypedLengthValidator : public QValidator {
public:
    TypedLengthValidator(int length, QObject* parent) : QValidator(parent), length_(length) {}
    // Invalid makes the line edit refuse a keystroke that would take acceptable text over the
    // limit; Intermediate would let it through. With a limit of 16, "Kamera - Törlés" (15
    // characters) fits, while "Kamera - Módosítás" (18) is too long. Text set by the program is
    // not refused, so the list can still supply it.
    State validate(QString& input, int&) const override { return input.size() <= length_ ? Acceptable : Invalid; }

private:
    int length_;
};

}  // namespace

// The names serve as both display text and lookup keys, so rewording one changes what has to be
// typed. The window strings must be names the window registry knows, since they are passed to it
// unchanged.
const QVector<HubOperation>& hubOperations() {
    static const QVector<HubOperation> ops = {
        {QStringLiteral("Típus"), QStringLiteral("TForm3")},
        {QStringLiteral("Téma"), QStringLiteral("TForm4")},
        {QStringLiteral("Esemény - Felvétel"), QStringLiteral("TForm11")},
        {QStringLiteral("Esemény - Módosítás"), QStringLiteral("TForm13")},
        {QStringLiteral("Esemény - Törlés"), QStringLiteral("TForm15")},
        {QStringLiteral("Kamera - Felvétel"), QStringLiteral("TForm16")},
        {QStringLiteral("Kamera - Módosítás"), QStringLiteral("TForm17")},
        {QStringLiteral("Kamera - Törlés"), QStringLiteral("TForm20")},
        {QStringLiteral("Optika - Felvétel"), QStringLiteral("TForm21")},
        {QStringLiteral("Optika - Módosítás"), QStringLiteral("TForm22")},
        {QStringLiteral("Optika - Törlés"), QStringLiteral("TForm25")},
        {QStringLiteral("Rendszervaku - Felvétel"), QStringLiteral("TForm26")},
        {QStringLiteral("Rendszervaku - Módosítás"), QStringLiteral("TForm27")},
        {QStringLiteral("Rendszervaku - Törlés"), QStringLiteral("TForm30")},
        {QStringLiteral("Stúdióvaku - Felvétel"), QStringLiteral("TForm31")},
        {QStringLiteral("Stúdióvaku - Módosítás"), QStringLiteral("TForm32")},
        {QStringLiteral("Stúdióvaku - Törlés"), QStringLiteral("TForm35")},
        {QStringLiteral("Műfénylámpa - Felvétel"), QStringLiteral("TForm36")},
        {QStringLiteral("Műfénylámpa - Módosítás"), QStringLiteral("TForm37")},
        {QStringLiteral("Műfénylámpa - Törlés"), QStringLiteral("TForm40")},
        {QStringLiteral("Egyéb világítási eszköz - Felvétel"), QStringLiteral("TForm41")},
        {QStringLiteral("Egyéb világítási eszköz - Módosítás"), QStringLiteral("TForm42")},
        {QStringLiteral("Egyéb világítási eszköz - Törlés"), QStringLiteral("TForm45")},
        {QStringLiteral("Szűrő"), QStringLiteral("TForm5")},
        {QStringLiteral("Vakuzási mód"), QStringLiteral("TForm6")},
        {QStringLiteral("Színtér"), QStringLiteral("TForm7")},
        {QStringLiteral("Fényképezési mód"), QStringLiteral("TForm8")},
        {QStringLiteral("Fénymérési mód"), QStringLiteral("TForm9")},
        {QStringLiteral("Fókusz mód"), QStringLiteral("TForm10")},
        {QStringLiteral("Szerkesztő program"), QStringLiteral("TForm46")},
    };
    return ops;
}

// Scans in list order: "Téma" matches the second entry and gives TForm4, while "téma" or "Téma "
// with a trailing space gives nothing.
QString hubWindowFor(const QString& name) {
    for (const HubOperation& op : hubOperations())
        if (op.name == name) return op.window;
    // An empty string can stand for "not found" because no operation has an empty window name.
    return {};
}

TForm195::TForm195(lx::data::TDataModule2& data, QWidget* parent)
    : CatalogDialog(data, parent, QStringLiteral("TForm195"), QStringLiteral("Törszadatok karbantartása:")) {
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    BitBtn2 = lx::forms::makeButton(Panel1, QStringLiteral("BitBtn2"), QStringLiteral("Végrehajt"),
                                    QStringLiteral("Végrehajt|Kiválasztott karbantartási eljárás végrehajtása !"));
    BitBtn1 = lx::forms::makeButton(Panel1, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"),
                                    QStringLiteral("Befejezés|Befejezés !"));
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addWidget(BitBtn2);
    // The stretch between the buttons pushes them to opposite ends of the panel.
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::StyledPanel);
    Label1 = new QLabel(QStringLiteral("Eljárás"), Panel2);
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboBox1 = new QComboBox(Panel2);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Must come before the validator and the edit text are set: both act on the line edit, which
    // exists only in an editable box.
    ComboBox1->setEditable(true);
    // Without this, pressing Enter on typed text would add it to the list as an item that has no
    // operation.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    // Makes room for the whole list to drop down without scrolling, and follows the table if
    // operations are added.
    ComboBox1->setMaxVisibleItems(hubOperations().size());
    for (const HubOperation& op : hubOperations()) ComboBox1->addItem(op.name);
    // The combo box is the validator's parent and so deletes it.
    ComboBox1->setValidator(new TypedLengthValidator(kTypedLength, ComboBox1));
    // Adding the first item to the empty box selected it. Clearing the selection also clears the
    // text, so this has to precede setEditText. The box then shows "Típus" with no item selected,
    // which is enough for the execute button, as it goes by the text and not the index.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(QStringLiteral("Típus"));
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lx::forms::setHint(ComboBox1, QStringLiteral("Végrehajtandó karbantartási eljárás !"));
    Label1->setBuddy(ComboBox1);
    auto* choice = new QVBoxLayout(Panel2);
    choice->addWidget(Label1);
    choice->addWidget(ComboBox1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    // The stretch factor gives any spare height to the choice panel, leaving the button row at its
    // natural height.
    layout->addWidget(Panel2, 1);

    lx::forms::onKeyPress(ComboBox1, [this](QKeyEvent* e) { return lx::forms::EnterMovesFocus(ComboBox1, e); });
    lx::forms::handle(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    lx::forms::handle(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    // Needs the finished layouts, since the size is computed from their contents. expandedTo takes
    // the larger value per dimension: a computed 300 x 90 becomes 300 x 112. The result is then
    // fixed, so the user cannot resize the window.
    adjustSize();
    setFixedSize(size().expandedTo(QSize(264, 112)));
}

void TForm195::BitBtn2Click() {
    // Takes the text rather than the selected index, so typed and chosen names go the same way.
    const QString window = hubWindowFor(ComboBox1->currentText());
    if (window.isEmpty()) {
        lx::MessageService::show(lx::MsgKind::Error, QStringLiteral("Hiba történt:"),
                                 QStringLiteral("Hibás (nem létező) eljárás !!!"), lx::MsgButtons::Ok);
        // The dialog stays open with the text unchanged, ready to be corrected.
        return;
    }
    lx::forms::WindowRegistry::instance().exec(window);
}

void TForm195::BitBtn1Click() { close(); }

}  // namespace lx::catalog
