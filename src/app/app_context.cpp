#include "src/app/app_context.hpp"

#include <cctype>
#include <stdexcept>

namespace korvel::app {
namespace {

unsigned parse_number(const std::string& text) {
  if (text.empty() || text.size() > 9 || (text.size() > 1 && text[0] == '0')) {
    throw std::invalid_argument("not a version number: " + text);
  }
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) throw std::invalid_argument("not a version number: " + text);
  }
  return static_cast<unsigned>(std::stoul(text));
}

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

std::string AppContext::content_security_policy() const {
  std::string policy;
  for (const auto& [directive, sources] : csp) {
    if (!policy.empty()) policy += "; ";
    policy += directive;
    policy += ' ';
    policy += sources;
  }
  return policy;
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
  context.assets = std::move(assets);
  return context;
}

}  // namespace korvel::app
