#pragma once
// TForm140 "Fotó adatok szűrése /általános/:": the general photo filter, a FilterBuilderWindow on
// the photo table with five rows and the 62 photo fields (eight of them numbers written without
// quotes). The condition text is rebuilt when a row control is left; "Beállít" is refused while the
// detail-data filter marks photos; after it the record counts of the photo record view (Label2) and
// the photo table view (Label10) follow, where those windows are showing.

#include <QVector>

#include "forms/filterbuilder.h"

namespace lx::browse {

// The caption-to-field table of the general photo filter, in the order of the field lists.
const QVector<lx::forms::FilterField>& photoFilterFields();
lx::forms::FilterBuilderParams generalFilterParams(lx::data::TDataModule2& data);

}  // namespace lx::browse

class TForm140 : public lx::forms::FilterBuilderWindow {
    Q_OBJECT
public:
    TForm140(lx::data::TDataModule2& data, QWidget* parent = nullptr);
};
