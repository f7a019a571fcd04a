#pragma once
// For the tests of embedded tables: the policy hashes that csp_hashes.py computes, reading the
// pages with Python's own HTML parser, and a table's hashes in the same JSON form.
#include <span>
#include <string>
#include <vector>

#include "src/assets/asset_table.hpp"
#include "src/testing/test_support.hpp"

namespace korvel::app::testing {

// {"global": [[kind, source]...], "pages": {path: [[kind, source]...]}} of the HTML pages under
// the folders and of the scripts the shell adds to every page.
inline Json reference_csp_hashes(const std::vector<std::string>& folders, const std::vector<std::string>& scripts) {
  std::string command = std::string(KORVEL_PYTHON) + " " + KORVEL_CSP_HASHES_SCRIPT;
  for (const auto& script : scripts) command += " --script '" + script + "'";
  for (const auto& folder : folders) command += " '" + folder + "'";
  return Json::parse(run_and_capture(command));
}

inline Json csp_hash_pairs(std::span<const CspHash> hashes) {
  Json pairs = Json::array();
  for (const CspHash& hash : hashes) pairs.push_back({hash.kind == CspHashKind::script ? "script" : "style", hash.source});
  return pairs;
}

// The table's hashes in the reference's form, for the pages the reference found.
inline Json table_csp_hashes(const EmbeddedAssets& assets, const Json& reference) {
  Json pages = Json::object();
  for (const auto& [path, hashes] : reference.at("pages").items()) {
    const auto page = assets.page_csp_hashes(path);
    pages[path] = page ? csp_hash_pairs(*page) : Json();
  }
  return Json{{"global", csp_hash_pairs(assets.global_csp_hashes())}, {"pages", pages}};
}

}  // namespace korvel::app::testing
