/*
 * Pairs eight form classes with text keys spelled like the class names, in a registry the caller
 * owns. The compiler does not check a key against its type, so a renamed or added form needs both
 * halves of its line kept in step.
 */
#include "recording/windows.h"

#include "forms/windowregistry.h"
#include "recording/form123.h"
#include "recording/form53.h"
#include "recording/form54.h"
#include "recording/form55.h"
#include "recording/form56.h"
#include "recording/form57.h"
#include "recording/form58.h"
#include "recording/form59.h"

namespace lx::recording {

void registerWindows(lx::forms::WindowRegistry& registry) {
    registry.add<TForm53>(QStringLiteral("TForm53"));
    registry.add<TForm54>(QStringLiteral("TForm54"));
    registry.add<TForm55>(QStringLiteral("TForm55"));
    registry.add<TForm56>(QStringLiteral("TForm56"));
    registry.add<TForm57>(QStringLiteral("TForm57"));
    registry.add<TForm58>(QStringLiteral("TForm58"));
    registry.add<TForm59>(QStringLiteral("TForm59"));
    registry.add<TForm123>(QStringLiteral("TForm123"));
}

}  // namespace lx::recording
