/*
 * Hands each form type below to the registry as a template argument, so every type named here must
 * be declared by one of the included headers. A new catalogue window needs its own add line, kept
 * under the group it belongs to.
 */
#include "catalog/windows.h"

#include "catalog/albumwindows.h"
#include "catalog/codetablewindows.h"
#include "catalog/hub.h"
#include "forms/windowregistry.h"

namespace lx::catalog {

void registerWindows(lx::forms::WindowRegistry& registry) {
    // albums
    registry.add<TForm47>();
    registry.add<TForm48>();
    registry.add<TForm49>();
    registry.add<TForm50>();
    registry.add<TForm51>();
    registry.add<TForm52>();
    registry.add<TForm85>();
    registry.add<TForm118>();
    registry.add<TForm120>();
    registry.add<TForm121>();
    // code tables
    registry.add<TForm3>();
    registry.add<TForm4>();
    registry.add<TForm5>();
    registry.add<TForm6>();
    registry.add<TForm7>();
    registry.add<TForm8>();
    registry.add<TForm9>();
    registry.add<TForm10>();
    registry.add<TForm12>();
    registry.add<TForm46>();
    // master-data hub
    registry.add<TForm195>();
}

}  // namespace lx::catalog
