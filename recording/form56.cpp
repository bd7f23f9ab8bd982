#include "recording/form56.h"

#include "common/sourcetext.h"
#include "data/names.h"

using lx::S;

namespace {
lx::forms::RenameParams titleParams(lx::recording::PhotoChange& change) {
    lx::forms::RenameParams p;
    p.name = lx::names::TForm56;
    p.caption = S("Fotó címének módosítása:");
    p.source = lx::names::dsr_Foto;
    p.tag = QStringLiteral("CIM");
    p.keyField = QStringLiteral("CIM");
    p.entryCaption = S("Cím");
    p.entryMaxLength = 60;
    p.emptyMessage = S("A fotó címének megadása kötelező !!!");
    p.errorCaption = S("Fotó címadat módosítás:");
    p.takenMessage = S("Már szerepel ilyen című fotó az albumban !!!");
    p.store = [&change](lx::Table&, const QString& value) { return change.retitle(value); };
    p.afterPost = [](lx::Table& photos, const QString&, const QString&) {
        // The photo table stays on the title order after a new title, whatever order was chosen.
        photos.setIndexName(QStringLiteral("CIM"));
    };
    return p;
}
}  // namespace

// change_ is built before the base's params are used: the lambdas only keep its address.
TForm56::TForm56(lx::data::TDataModule2& data, QWidget* parent)
    : RenameWithUniqueCheckWindow(data, parent, titleParams(change_)), change_(data) {}
