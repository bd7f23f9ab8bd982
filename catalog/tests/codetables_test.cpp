#include <gtest/gtest.h>

#include "catalog/windows.h"
#include "forms/windowregistry.h"

namespace {

TEST(CatalogWindows, RegisterWithoutError) {
    lx::forms::WindowRegistry registry;
    lx::catalog::registerWindows(registry);
    SUCCEED();
}

}  // namespace
