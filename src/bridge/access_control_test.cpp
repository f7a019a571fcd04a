/*
 * Tests the access check at two levels. The first tests use the application's real tables through
 * one shared context and pin their counts, decisions and scopes. The later ones build a small
 * table by hand to exercise denied paths, remote grants and malformed input, and test the glob
 * matcher on its own.
 */
#include <gtest/gtest.h>

#include "src/bridge/access_control.hpp"
#include "src/app/app_context.hpp"

namespace korvel::app {
namespace {

// Built on first use and then shared; the tests only read it, so their order does not matter.
const AppContext& context() {
  static const AppContext c = app_context(nullptr);
  return c;
}

TEST(AccessTables, HoldTheResolvedGrantsAndTheManifests) {
  // These figures pin the shipped tables, so a deliberate change to a grant or manifest has to
  // change them too. 129 grants over 121 keys means that some commands have more than one.
  EXPECT_EQ(context().access.command_count(), 121u);
  EXPECT_EQ(context().access.grant_count(), 129u);
  const Json& manifests = context().permission_manifests;
  EXPECT_EQ(manifests.size(), 17u);
  std::size_t permissions = 0, sets = 0;
  for (const auto& [name, manifest] : manifests.items()) {
    permissions += manifest.at("permissions").size();
    sets += manifest.at("sets").size();
  }
  EXPECT_EQ(permissions, 503u);
  EXPECT_EQ(sets, 151u);
  EXPECT_EQ(manifests.at("fs").at("sets").at("allow-app-meta").at("permissions"),
            Json::parse(R"(["read-meta", "scope-app-index"])"));
  EXPECT_EQ(manifests.at("os").at("default").at("permissions").size(), 7u);
}

TEST(AccessCheck, AllowsExactlyTheGrantedCommandsToTheApplicationsWindows) {
  struct Case {
    const char* key;
    const char* window;
    bool allowed;
  };
  // Besides plain grants and refusals, the rows cover window labels outside the grant ("t3", ""),
  // the case of a label ("Main") and of a module ("FS"), and a key without the plug-in form
  // ("mix").
  const Case cases[] = {
      {"plugin:fs|write_text_file", "main", true},
      {"plugin:fs|copy_file", "main", true},
      {"plugin:fs|remove", "main", false},
      {"plugin:fs|read_file", "t2", true},
      {"plugin:opener|reveal_item_in_dir", "main", true},
      {"plugin:opener|open_url", "main", false},
      {"plugin:opener|open_path", "main", false},
      {"plugin:os|hostname", "main", true},
      {"plugin:os|locale", "t1", true},
      {"plugin:shell|execute", "main", false},
      {"plugin:shell|spawn", "main", false},
      {"plugin:shell|open", "main", true},
      {"plugin:window|close", "main", true},
      {"plugin:window|set_title", "main", false},
      {"plugin:dialog|save", "main", true},
      {"plugin:path|resolve_directory", "main", true},
      {"plugin:event|listen", "main", true},
      {"plugin:process|exit", "main", true},
      {"plugin:log|log", "main", true},
      {"plugin:app|version", "main", true},
      {"plugin:app|version", "t3", false},
      {"plugin:app|version", "", false},
      {"plugin:app|version", "Main", false},
      {"plugin:FS|write_text_file", "main", false},
      {"mix", "main", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(context().access.check(c.key, c.window).has_value(), c.allowed) << c.key << " from " << c.window;
  }
  EXPECT_EQ(acl_refusal("plugin:fs|remove"), "Command plugin:fs|remove not allowed by ACL");
}

TEST(AccessCheck, HandsTheGrantsScopesToTheCommand) {
  auto reveal = context().access.check("plugin:opener|reveal_item_in_dir", "main");
  ASSERT_TRUE(reveal);
  ASSERT_NE(reveal->command_scope, nullptr);
  // A module without a global scope leaves the pointer null, and the command scope alone then
  // decides about paths.
  EXPECT_EQ(reveal->global_scope, nullptr);
  EXPECT_TRUE(reveal->allows_path("/etc/passwd"));
  auto write = context().access.check("plugin:fs|write_text_file", "main");
  ASSERT_TRUE(write);
  // The reverse of the case above: no command scope, so the module's global scope has to allow the
  // path by itself.
  EXPECT_EQ(write->command_scope, nullptr);
  ASSERT_NE(write->global_scope, nullptr);
  EXPECT_TRUE(write->allows_path("/home/trustee/Desktop/key.trustee-key"));
  auto version = context().access.check("plugin:app|version", "main");
  ASSERT_TRUE(version);
  // Permission to run a command does not bring any path with it; without a matching allow pattern
  // the answer is no.
  EXPECT_FALSE(version->allows_path("/anything"));
}

// In this table one grant has a scope with both an allow and a deny pattern, and the other is
// marked as not local.
TEST(AccessCheck, RefusesDeniedPathsAndWindowsOutsideTheGrant) {
  const Json table = Json::parse(R"({
    "allowed": {"plugin:fs|write_text_file": [{"local": true, "windows": ["ma*"], "webviews": [], "scope": 1}],
                "plugin:fs|copy_file": [{"local": false, "windows": ["main"], "webviews": [], "scope": null}]},
    "denied": {},
    "command_scopes": {"1": {"allow": [{"path": "/home/u/*"}], "deny": [{"path": "/home/u/secret"}]}},
    "global_scopes": {}
  })");
  const AccessControl acl = AccessControl::from_json(table);
  // The window does match here; the grant is passed over only because local is false.
  EXPECT_FALSE(acl.check("plugin:fs|copy_file", "main")) << "remote contexts never match the app's pages";
  auto permit = acl.check("plugin:fs|write_text_file", "main");
  ASSERT_TRUE(permit);
  // "ma*" takes in "manager" as well as "main".
  EXPECT_TRUE(acl.check("plugin:fs|write_text_file", "manager"));
  EXPECT_TRUE(permit->allows_path("/home/u/key"));
  // The path is normalised to "/home/u/key" before matching; the same step turns the later
  // "x/../secret" into the denied path.
  EXPECT_TRUE(permit->allows_path("/home/u/x/../key"));
  EXPECT_FALSE(permit->allows_path("/home/u/secret"));
  EXPECT_FALSE(permit->allows_path("/home/u/x/../secret"));
  EXPECT_FALSE(permit->allows_path("/home/u/sub/key"));
  EXPECT_FALSE(permit->allows_path("/home/v/key"));
  Json broken = table;
  // Only scope 1 exists, so from_json must refuse the table at load and not leave the failure to a
  // later check.
  broken["allowed"]["plugin:fs|write_text_file"][0]["scope"] = 9;
  EXPECT_THROW(AccessControl::from_json(broken), std::invalid_argument);
  // Starts again from the good table, so that the empty window pattern is the only fault and must
  // cause the throw itself.
  broken = table;
  broken["allowed"]["plugin:fs|write_text_file"][0]["windows"] = Json::array({""});
  EXPECT_THROW(AccessControl::from_json(broken), std::invalid_argument);
}

TEST(Glob, MatchesStarsAndSeparators) {
  struct Case {
    const char* pattern;
    const char* text;
    bool literal_separator;
    bool matches;
  };
  const Case cases[] = {
      {"**", "/any/path/at/all", true, true},
      {"**", "", true, true},
      {"main", "main", false, true},
      {"main", "mainx", false, false},
      {"t?", "t1", false, true},
      {"/home/*", "/home/a", true, true},
      {"/home/*", "/home/a/b", true, false},
      {"/home/*", "/home/a/b", false, true},
      {"/home/**", "/home/a/b", true, true},
      {"/home/**", "/home", true, false},
      {"*.zip", "logs.zip", true, true},
      {"*.zip", "logs.zip.bak", true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GlobPattern(c.pattern).matches(c.text, c.literal_separator), c.matches)
        << c.pattern << " ~ " << c.text << " (" << c.literal_separator << ")";
  }
}

}  // namespace
}  // namespace korvel::app
