#include "photos/metadata/exiftags.h"

#include <gtest/gtest.h>

TEST(ExifTags, Placeholder) { EXPECT_EQ(lx::ExifTagTable().size(), 251u); }
