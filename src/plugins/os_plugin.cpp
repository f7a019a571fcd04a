/*
 * Answers the page's questions about the system it runs on. Locale, host name, machine and release
 * are looked up anew at each call, while the platform names are fixed texts. A failed lookup gives
 * null, an empty text or "unknown" and does not reject the call.
 */
#include <sys/utsname.h>
#include <unistd.h>

#include <glib.h>

#include "src/plugins/plugins.hpp"

namespace korvel::app {

// Cuts at the first '.' or '@' before comparing, which is why "C.UTF-8" counts as the C locale;
// without either character the whole name is kept.
std::optional<std::string> language_tag(std::string_view posix_locale) {
  std::string_view name = posix_locale.substr(0, posix_locale.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return std::nullopt;
  std::string tag(name);
  for (char& c : tag) {
    if (c == '_') c = '-';
  }
  return tag;
}

void add_os_plugin(PluginRegistry& registry) {
  registry.add("plugin:os|locale", immediate([](const PluginCall&) {
                 // The most specific entry of the user's language list (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
                 const gchar* const* names = g_get_language_names();
                 // The list belongs to GLib and must not be freed.
                 if (names == nullptr || names[0] == nullptr) return Json(nullptr);
                 auto tag = language_tag(names[0]);
                 return tag ? Json(*tag) : Json(nullptr);
               }));
  registry.add("plugin:os|hostname", immediate([](const PluginCall&) {
                 char name[256] = {};
                 // One byte less than the buffer is offered, so the last byte stays zero and ends
                 // the text.
                 if (::gethostname(name, sizeof name - 1) != 0) return Json("");
                 return Json(std::string(name));
               }));
  registry.add("plugin:os|arch", immediate([](const PluginCall&) {
                 utsname info{};
                 return Json(::uname(&info) == 0 ? std::string(info.machine) : std::string("unknown"));
               }));
  registry.add("plugin:os|version", immediate([](const PluginCall&) {
                 utsname info{};
                 // This is the release of the running kernel, not of the distribution.
                 return Json(::uname(&info) == 0 ? std::string(info.release) : std::string("unknown"));
               }));
  registry.add("plugin:os|family", immediate([](const PluginCall&) { return Json("unix"); }));
  registry.add("plugin:os|platform", immediate([](const PluginCall&) { return Json("linux"); }));
  registry.add("plugin:os|os_type", immediate([](const PluginCall&) { return Json("linux"); }));
  registry.add("plugin:os|exe_extension", immediate([](const PluginCall&) { return Json(""); }));
}

}  // namespace korvel::app
