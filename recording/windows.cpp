#include "recording/windows.h"

#include "forms/windowregistry.h"
#include "recording/form53.h"
#include "recording/form54.h"

namespace lx::recording {

void registerWindows(lx::forms::WindowRegistry& registry) {
    registry.add<TForm53>(QStringLiteral("TForm53"));
    registry.add<TForm54>(QStringLiteral("TForm54"));
}

}  // namespace lx::recording
