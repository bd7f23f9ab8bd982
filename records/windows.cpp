#include "records/windows.h"

#include "forms/windowregistry.h"
#include "records/addresswindows.h"
#include "records/diarywindows.h"
#include "records/equipmentwindows.h"
#include "records/eventwindows.h"
#include "records/recordfilters.h"
#include "records/recordsearches.h"
#include "records/recordviews.h"
#include "records/tableviews.h"
#include "records/twokeysearch.h"

namespace lx::records {

void registerWindows(lx::forms::WindowRegistry& registry) {
    // equipment: add, modify, rename maker and type, delete of the six kinds
    registerEquipmentWindows(registry);
    // events: add, modify, rename, delete
    registerEventWindows(registry);
    // record filters of the six equipment kinds, events and address book
    registerRecordFilterWindows(registry);
    // one-key searches of the six equipment kinds, events and address book
    registerRecordSearchWindows(registry);
    // settlement and country searches on two keys
    registerTwoKeySearchWindows(registry);
    // table views of the six equipment kinds, events and address book
    registerTableViewWindows(registry);
    // record views of the six equipment kinds and events
    registerRecordViewWindows(registry);
    // address book: record view, add, address types, modify, rename, delete
    registerAddressWindows(registry);
    // deadline diary
    registry.add<TForm142>(QStringLiteral("TForm142"));
    registry.add<TForm143>(QStringLiteral("TForm143"));
    registry.add<TForm144>(QStringLiteral("TForm144"));
    registry.add<TForm145>(QStringLiteral("TForm145"));
    registry.add<TForm146>(QStringLiteral("TForm146"));
    registry.add<TForm147>(QStringLiteral("TForm147"));
    registry.add<TForm148>(QStringLiteral("TForm148"));
    registerScannerWindow(registry);
}

}  // namespace lx::records
