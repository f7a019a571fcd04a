/*
 * Turns the configuration texts compiled into the program into one AppContext and derives the
 * content-security-policy header from it. app_context parses the texts in turn and throws at the
 * first missing key, wrong type or refused value, so a caller gets a complete context or none. The
 * header is joined from the csp map or, for an embedded page, from a copy of it that the table's
 * hashes have joined, so serving a page leaves the stored policy unchanged.
 */
#include "src/app/app_context.hpp"

#include <algorithm>
#include <cctype>
#include <span>
#include <stdexcept>

namespace korvel::app {
namespace {

// Nine digits are the limit because 999999999 still fits a 32-bit unsigned, so neither stoul nor
// the cast can overflow. "0" passes, while "04" and an empty part throw.
unsigned parse_number(const std::string& text) {
  if (text.empty() || text.size() > 9 || (text.size() > 1 && text[0] == '0')) {
    throw std::invalid_argument("not a version number: " + text);
  }
  for (char c : text) {
    // stoul alone would accept "+4" or " 4", so each character must be a digit. The cast is needed
    // because isdigit is undefined for the negative values a signed char can hold.
    if (!std::isdigit(static_cast<unsigned char>(c))) throw std::invalid_argument("not a version number: " + text);
  }
  return static_cast<unsigned>(std::stoul(text));
}

// Keys read with at() are required and throw when absent. Those read with value() keep the
// WindowConfig default instead, but a present key of the wrong type still throws.
WindowConfig read_window(const Json& w) {
  WindowConfig window;
  window.label = w.at("label").get<std::string>();
  window.url = w.at("url").get<std::string>();
  window.title = w.at("title").get<std::string>();
  window.width = w.at("width").get<int>();
  window.height = w.at("height").get<int>();
  window.min_width = w.at("minWidth").get<int>();
  window.min_height = w.at("minHeight").get<int>();
  window.center = w.value("center", window.center);
  window.resizable = w.value("resizable", window.resizable);
  window.maximizable = w.value("maximizable", window.maximizable);
  window.minimizable = w.value("minimizable", window.minimizable);
  window.closable = w.value("closable", window.closable);
  window.fullscreen = w.value("fullscreen", window.fullscreen);
  window.maximized = w.value("maximized", window.maximized);
  window.decorations = w.value("decorations", window.decorations);
  window.visible = w.value("visible", window.visible);
  window.focus = w.value("focus", window.focus);
  return window;
}

// The map keeps its keys sorted, so the header lists directives alphabetically whatever their
// order in the configuration.
std::string header_value(const std::map<std::string, std::string>& directives) {
  std::string policy;
  for (const auto& [directive, sources] : directives) {
    if (!policy.empty()) policy += "; ";
    policy += directive;
    policy += ' ';
    policy += sources;
  }
  return policy;
}

// Compares whole blank-separated sources, so a longer source that merely contains the text does
// not match. In "'self' 'unsafe-inline'" the blank at 6 ends the first source, the second runs
// from 7 to the end at 22, and 23 ends the loop.
bool has_source(std::string_view sources, std::string_view source) {
  for (std::size_t at = 0; at <= sources.size();) {
    const std::size_t end = std::min(sources.find(' ', at), sources.size());
    if (sources.substr(at, end - at) == source) return true;
    at = end + 1;
  }
  return false;
}

// A hash joins only a directive that the policy has: without script-src the page's scripts stay
// under default-src as the policy says. Nor does it join one that allows 'unsafe-inline', which
// a browser ignores once a hash stands beside it.
void add_hashes(std::map<std::string, std::string>& directives, std::span<const CspHash> hashes) {
  for (const CspHash& hash : hashes) {
    const auto directive = directives.find(hash.kind == CspHashKind::script ? "script-src" : "style-src");
    if (directive == directives.end() || has_source(directive->second, "'unsafe-inline'")) continue;
    directive->second += ' ';
    directive->second += hash.source;
  }
}

}  // namespace

std::string SemanticVersion::text() const {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

SemanticVersion parse_semantic_version(const std::string& text) {
  const auto first = text.find('.');
  const auto second = first == std::string::npos ? std::string::npos : text.find('.', first + 1);
  if (second == std::string::npos) throw std::invalid_argument("not a semantic version: " + text);
  return SemanticVersion{parse_number(text.substr(0, first)), parse_number(text.substr(first + 1, second - first - 1)),
                         parse_number(text.substr(second + 1))};
}

std::string AppContext::content_security_policy() const { return header_value(csp); }

std::string AppContext::content_security_policy(std::string_view served_path) const {
  const auto page = assets ? assets->page_csp_hashes(served_path) : std::nullopt;
  if (!page) return content_security_policy();
  // A copy, because one page's hashes must stay out of the other pages' policies.
  std::map<std::string, std::string> directives = csp;
  add_hashes(directives, assets->global_csp_hashes());
  add_hashes(directives, *page);
  return header_value(directives);
}

AppContext app_context(std::shared_ptr<const EmbeddedAssets> assets) {
  const Json config = Json::parse(embedded_app_context_json());
  AppContext context;
  context.product_name = config.at("productName").get<std::string>();
  context.main_binary_name = config.at("mainBinaryName").get<std::string>();
  context.version = config.at("version").get<std::string>();
  context.identifier = config.at("identifier").get<std::string>();
  for (const auto& window : config.at("app").at("windows")) context.windows.push_back(read_window(window));
  if (context.windows.size() != 1) throw std::invalid_argument("the application has exactly one window");
  for (const auto& [directive, sources] : config.at("app").at("security").at("csp").items()) {
    context.csp[directive] = sources.get<std::string>();
  }
  context.dev_url = config.at("build").at("devUrl").get<std::string>();
  if (context.dev_url.rfind("http://", 0) != 0) throw std::invalid_argument("the development URL is not an http URL");
  context.frontend_dist = config.at("build").at("frontendDist").get<std::string>();
  for (const auto& icon : config.at("bundle").at("icon")) context.bundle_icons.push_back(icon.get<std::string>());
  const Json& package = config.at("package");
  context.package = PackageInfo{package.at("name").get<std::string>(),
                                parse_semantic_version(package.at("version").get<std::string>()),
                                package.at("authors").get<std::string>(), package.at("description").get<std::string>(),
                                package.at("crateName").get<std::string>()};
  context.window_icon = &default_window_icon();
  context.permission_manifests = Json::parse(embedded_permission_manifests_json());
  context.access = AccessControl::from_json(Json::parse(embedded_access_control_json()));
  // May be null, and then each path gets the plain policy.
  context.assets = std::move(assets);
  return context;
}

}  // namespace korvel::app
