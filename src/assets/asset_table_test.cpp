/*
 * Checks a generated asset table against the folders it was built from. The files are read from
 * disk and compared byte for byte with what the table decodes, and the policy hashes are compared
 * with those a separate Python script computes. Further tests cover near-miss paths and the choice
 * of media type.
 */
#include <gtest/gtest.h>

#include "src/assets/asset_table.hpp"
#include "src/assets/csp_hashes_reference.hpp"
#include "src/testing/test_support.hpp"

// Declared outside the namespaces below, so that it names a function at global scope.
const korvel::app::AssetTableData& test_assets();

namespace korvel::app {
namespace {

TEST(EmbeddedAssets, FindsEveryFileByItsExactPathDecompressed) {
  const EmbeddedAssets assets(test_assets());
  std::size_t files = 0;
  std::istringstream roots(KORVEL_TEST_ASSETS_DIRS);
  for (std::string root; std::getline(roots, root, ':');) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file()) continue;
      ++files;
      // Rebuilds the table's key from the disk path; generic_string writes "/" as the separator on
      // every platform.
      const std::string path = "/" + std::filesystem::relative(entry.path(), root).generic_string();
      auto bytes = assets.get(path);
      ASSERT_TRUE(bytes) << path;
      EXPECT_EQ(*bytes, testing::read_file(entry.path())) << path;
    }
  }
  // The loop shows that no file is missing; equal counts show that the table has no further slots.
  EXPECT_EQ(assets.size(), files);
  // Without a lower bound, empty folders and an empty table would pass together.
  EXPECT_GT(files, 40u);
}

TEST(EmbeddedAssets, FindsNothingForAnyOtherPath) {
  const EmbeddedAssets assets(test_assets());
  // One hit first, so that the misses below cannot come from an empty table.
  ASSERT_TRUE(assets.get("/index.html"));
  for (const char* path : {"/INDEX.HTML", "index.html", "/index.htm", "/index.html/", "//index.html", "",
                           "/assets/", "/assets/../index.html", "/missing.js"}) {
    EXPECT_FALSE(assets.get(path)) << path;
  }
}

std::vector<std::string> fixture_folders() {
  std::vector<std::string> folders;
  std::istringstream roots(KORVEL_TEST_ASSETS_DIRS);
  for (std::string root; std::getline(roots, root, ':');) folders.push_back(root);
  return folders;
}

TEST(EmbeddedAssets, CarriesThePolicyHashesOfThePagesAndOfTheShellsScripts) {
  const EmbeddedAssets assets(test_assets());
  const Json reference = testing::reference_csp_hashes(fixture_folders(), {KORVEL_TEST_PAGE_SCRIPT});
  ASSERT_EQ(reference["global"].size(), 1u);
  // A page without inline code must be listed with an empty array; table_csp_hashes writes null
  // for a page the table lacks, so the comparison below tells the two apart.
  ASSERT_EQ(reference["pages"]["/index.html"], Json::array());
  ASSERT_EQ(reference["pages"]["/pages/inline.html"].size(), 4u);  // a style, three inline scripts
  EXPECT_EQ(testing::table_csp_hashes(assets, reference), reference);
  // "'sha256-" has 8 characters, the Base64 of a 32-byte digest 44 and the closing quote 1: 53.
  for (const CspHash& hash : assets.global_csp_hashes()) EXPECT_EQ(hash.source.size(), 53u) << hash.source;
}

TEST(EmbeddedAssets, HasNoPolicyHashesForAPathThatIsNotAPage) {
  const EmbeddedAssets assets(test_assets());
  // The first two are paths of ordinary files, which the page table must not know.
  for (const char* path : {"/assets/app.js", "/assets/style.css", "/INDEX.HTML", "index.html", "/pages/", "/missing.html", ""}) {
    EXPECT_FALSE(assets.page_csp_hashes(path)) << path;
  }
}

TEST(EmbeddedAssets, ServesTheMediaTypeOfTheExtension) {
  EXPECT_EQ(mime_type_for("/index.html"), "text/html");
  EXPECT_EQ(mime_type_for("/assets/index-ab12.js"), "text/javascript");
  EXPECT_EQ(mime_type_for("/assets/index-ab12.css"), "text/css");
  EXPECT_EQ(mime_type_for("/assets/open-sans.woff2"), "font/woff2");
  EXPECT_EQ(mime_type_for("/assets/logo.svg"), "image/svg+xml");
  EXPECT_EQ(mime_type_for("/assets/logo.png"), "image/png");
  EXPECT_EQ(mime_type_for("/assets.d/noextension"), "application/octet-stream");
  EXPECT_EQ(mime_type_for("/assets/file.unknown"), "application/octet-stream");
}

}  // namespace
}  // namespace korvel::app
