#pragma once
// The access check of the shell's and plug-ins' own commands ("plugin:fs|write_text_file"):
// a call is accepted when a grant of its command key allows the application's own pages and
// names the calling window; every other shell or plug-in command is refused. The grants'
// scopes go to the command, which applies them to the paths it is given.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/bridge/call.hpp"
#include "src/bridge/glob.hpp"

namespace korvel::app {

struct ScopeLists {
  std::vector<Json> allow;
  std::vector<Json> deny;
};

struct Grant {
  bool local = true;
  std::vector<GlobPattern> windows;
  std::vector<GlobPattern> webviews;
  std::optional<std::uint64_t> scope;
};

// What an accepted call may reach: the scope of its grant and its module's global scope.
struct Permit {
  const ScopeLists* command_scope = nullptr;
  const ScopeLists* global_scope = nullptr;

  // A path is allowed when no deny pattern of either scope matches it and an allow pattern of
  // one does. Patterns are texts or {"path": pattern}; the path is taken lexically normalised.
  bool allows_path(const std::string& path) const;
};

class AccessControl {
 public:
  // The resolved table as config/access_control.json holds it. Throws on a malformed table or
  // a window pattern that does not compile.
  static AccessControl from_json(const Json& table);

  // A permit when the call may run; nothing when it is refused.
  std::optional<Permit> check(std::string_view command_key, std::string_view window_label) const;

  std::size_t command_count() const { return allowed_.size(); }
  std::size_t grant_count() const;

 private:
  std::map<std::string, std::vector<Grant>, std::less<>> allowed_;
  std::map<std::string, std::vector<Grant>, std::less<>> denied_;
  std::map<std::uint64_t, ScopeLists> command_scopes_;
  std::map<std::string, ScopeLists, std::less<>> global_scopes_;
};

// "Command plugin:fs|remove not allowed by ACL".
std::string acl_refusal(std::string_view command_key);

// "plugin:fs|write_text_file" -> "fs"; "" for a key without the plug-in form.
std::string_view command_module(std::string_view command_key);

}  // namespace korvel::app
