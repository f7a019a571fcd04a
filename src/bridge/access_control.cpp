/*
 * Decides whether a window may call a command and which paths that call may touch. The JSON table
 * is read once into maps keyed by command, scope id and module; a check goes through denials, then
 * grants, and returns a permit pointing at the scopes that apply. The command then asks the permit
 * about each path. Unknown commands, windows and paths are refused by default.
 */
#include "src/bridge/access_control.hpp"

#include <filesystem>
#include <stdexcept>

namespace korvel::app {
namespace {

// Each key is read with at(), so a grant that lacks one throws instead of taking a default; only a
// null scope is accepted as "none".
std::vector<Grant> read_grants(const Json& list) {
  std::vector<Grant> grants;
  for (const auto& item : list) {
    Grant grant;
    grant.local = item.at("local").get<bool>();
    for (const auto& window : item.at("windows")) grant.windows.emplace_back(window.get<std::string>());
    for (const auto& webview : item.at("webviews")) grant.webviews.emplace_back(webview.get<std::string>());
    if (const auto& scope = item.at("scope"); !scope.is_null()) grant.scope = scope.get<std::uint64_t>();
    grants.push_back(std::move(grant));
  }
  return grants;
}

ScopeLists read_scope(const Json& scope) {
  ScopeLists lists;
  for (const auto& value : scope.at("allow")) lists.allow.push_back(value);
  for (const auto& value : scope.at("deny")) lists.deny.push_back(value);
  return lists;
}

// A value of another shape gives nothing, and any_matches passes over it.
std::optional<std::string> path_pattern(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_object() && value.contains("path") && value["path"].is_string()) return value["path"].get<std::string>();
  return std::nullopt;
}

bool any_matches(const std::vector<Json>& patterns, const std::string& path) {
  for (const auto& value : patterns) {
    if (auto pattern = path_pattern(value); pattern && !pattern->empty() && GlobPattern(*pattern).matches(path, true)) {
      return true;
    }
  }
  return false;
}

// A grant with an empty window list matches no window.
bool window_matches(const Grant& grant, std::string_view label) {
  for (const auto& pattern : grant.windows) {
    if (pattern.matches(label)) return true;
  }
  return false;
}

}  // namespace

bool Permit::allows_path(const std::string& path) const {
  // Works on the text alone, without the disk. "/home/u/x/../secret" becomes "/home/u/secret" and
  // so meets a deny pattern written for that path.
  const std::string normal = std::filesystem::path(path).lexically_normal().string();
  // Both scopes' denials come before any allow pattern, so a denial in one scope outweighs an
  // allowance in the other.
  for (const ScopeLists* scope : {command_scope, global_scope}) {
    if (scope != nullptr && any_matches(scope->deny, normal)) return false;
  }
  for (const ScopeLists* scope : {command_scope, global_scope}) {
    if (scope != nullptr && any_matches(scope->allow, normal)) return true;
  }
  return false;
}

AccessControl AccessControl::from_json(const Json& table) {
  AccessControl acl;
  for (const auto& [key, grants] : table.at("allowed").items()) acl.allowed_[key] = read_grants(grants);
  for (const auto& [key, grants] : table.at("denied").items()) acl.denied_[key] = read_grants(grants);
  for (const auto& [id, scope] : table.at("command_scopes").items()) {
    // JSON object keys are text, while grants name their scope by number.
    acl.command_scopes_[std::stoull(id)] = read_scope(scope);
  }
  for (const auto& [module, scope] : table.at("global_scopes").items()) acl.global_scopes_[module] = read_scope(scope);
  // Checked once the scopes are loaded, so that the at() in check always finds the scope of an
  // allowed grant.
  for (const auto& [key, grants] : acl.allowed_) {
    for (const auto& grant : grants) {
      if (grant.scope && acl.command_scopes_.find(*grant.scope) == acl.command_scopes_.end()) {
        throw std::invalid_argument("grant of " + key + " names an unknown scope");
      }
    }
  }
  return acl;
}

// The first local grant that matches the window decides; later ones are not consulted, and their
// scopes are not merged.
std::optional<Permit> AccessControl::check(std::string_view command_key, std::string_view window_label) const {
  if (auto denied = denied_.find(command_key); denied != denied_.end()) {
    for (const auto& grant : denied->second) {
      if (grant.local && window_matches(grant, window_label)) return std::nullopt;
    }
  }
  auto allowed = allowed_.find(command_key);
  if (allowed == allowed_.end()) return std::nullopt;
  for (const auto& grant : allowed->second) {
    if (!grant.local || !window_matches(grant, window_label)) continue;
    Permit permit;
    // The permit borrows from this object's maps, so it must not outlive the AccessControl.
    if (grant.scope) permit.command_scope = &command_scopes_.at(*grant.scope);
    if (auto global = global_scopes_.find(command_module(command_key)); global != global_scopes_.end()) {
      permit.global_scope = &global->second;
    }
    return permit;
  }
  return std::nullopt;
}

std::size_t AccessControl::grant_count() const {
  std::size_t count = 0;
  for (const auto& [key, grants] : allowed_) count += grants.size();
  return count;
}

std::string acl_refusal(std::string_view command_key) {
  return "Command " + std::string(command_key) + " not allowed by ACL";
}

// For "plugin:fs|remove" the prefix is 7 long and the bar at 9, which leaves 2 characters, "fs".
// The result is a view into the argument.
std::string_view command_module(std::string_view command_key) {
  constexpr std::string_view prefix = "plugin:";
  if (command_key.substr(0, prefix.size()) != prefix) return {};
  const auto bar = command_key.find('|');
  if (bar == std::string_view::npos) return {};
  return command_key.substr(prefix.size(), bar - prefix.size());
}

}  // namespace korvel::app
