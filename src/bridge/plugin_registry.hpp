#pragma once
// The shell's own commands and those of its plug-ins, by command key
// ("plugin:fs|write_text_file"). A handler answers through its Reply, at once or later (a
// dialog, a job of the background worker); the permit carries the scopes of the grant that let
// the call through.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "src/bridge/access_control.hpp"
#include "src/bridge/call.hpp"

namespace korvel::app {

struct PluginCall {
  CallRequest request;
  Permit permit;
};

using PluginHandler = std::function<void(PluginCall call, Reply reply)>;

class PluginRegistry {
 public:
  // A second handler for the same key is an InternalFault.
  void add(std::string key, PluginHandler handler);
  const PluginHandler* find(std::string_view key) const;

 private:
  std::map<std::string, PluginHandler, std::less<>> handlers_;
};

// A handler whose work is quick and synchronous: its result resolves the call, a thrown
// exception rejects it with the exception's text.
PluginHandler immediate(std::function<Json(const PluginCall&)> body);

}  // namespace korvel::app
