/*
 * Looks up bundled files by name: an exact name gives the file's whole contents, while a different
 * case, a missing extension or an added slash gives nullopt.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string_view>

#include "platform/files/Resources.h"

namespace tabuleiro::files {
namespace {

TEST(ResourcesTest, FindsAFileOfTheAssetsFolderByName) {
  const auto readme = Resource("README.txt");
  ASSERT_TRUE(readme.has_value());
  EXPECT_THAT(std::string(*readme), ::testing::HasSubstr("resources"));
  EXPECT_EQ(readme->back(), '\n') << "the whole file, no terminator counted in";
  EXPECT_THAT(ResourceNames(), ::testing::Contains("README.txt"));
}

TEST(ResourcesTest, NamesMustMatchExactly) {
  // The empty name must miss as well.
  for (std::string_view name : {"", "readme.txt", "README", "README.txt/", "/README.txt", "missing.xml"}) {
    EXPECT_EQ(Resource(name), std::nullopt) << name;
  }
}

}  // namespace
}  // namespace tabuleiro::files
