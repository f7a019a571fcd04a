// The shipped table of embedded files carries the policy hashes of the built front end's pages;
// the shell adds no script of its own to them.
#include <gtest/gtest.h>

#include "src/assets/asset_table.hpp"
#include "src/assets/csp_hashes_reference.hpp"

const korvel::app::AssetTableData& frontend_assets();

namespace korvel::app {
namespace {

TEST(FrontendAssets, CarryThePolicyHashesOfTheBuiltPages) {
  const EmbeddedAssets assets(frontend_assets());
  const Json reference = testing::reference_csp_hashes({KORVEL_FRONTEND_DIST}, {});
  EXPECT_EQ(reference["pages"].size(), 1u) << reference;
  EXPECT_TRUE(reference["pages"].contains("/index.html")) << reference;
  EXPECT_EQ(testing::table_csp_hashes(assets, reference), reference);
  for (const char* path : {"/", "/index.htm", "/assets/", "/INDEX.HTML"}) EXPECT_FALSE(assets.page_csp_hashes(path)) << path;
}

}  // namespace
}  // namespace korvel::app
