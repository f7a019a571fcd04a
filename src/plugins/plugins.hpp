#pragma once
// The shell's core modules and plug-ins as the front end calls them. Arguments are JSON
// objects; a failure rejects the call with a text.
//
//   plugin:app|version, name, identifier          {}                         -> text
//   plugin:event|listen                           {event}                    -> listener id
//   plugin:event|unlisten                         {event, eventId}           -> null
//   plugin:path|resolve_directory                 {directory: 18, path?}     -> the desktop folder (joined with path)
//   plugin:os|locale                              {}                         -> "de-CH" or null
//   plugin:os|hostname, arch, family, platform, os_type, version, exe_extension {} -> text
//   plugin:fs|write_text_file                     {path, contents, options?} -> null
//   plugin:fs|copy_file                           {fromPath, toPath, options?} -> null
//   plugin:opener|reveal_item_in_dir              {paths: [path]}            -> null
//   plugin:process|exit                           {code}                     -> (the process ends)
//   plugin:log|log                                {level: 1..5, message, location?} -> null
//   plugin:dialog|open                            {options: {title?, defaultPath?, filters?, multiple?, directory?}}
//                                                 -> path, [paths] with multiple, or null when cancelled
//   plugin:dialog|save                            {options: {title?, defaultPath?, filters?}} -> path or null
//
// Of the file-system commands the tables grant, only write_text_file and copy_file exist here
// (the front end calls no other); the shell's open, and the remaining granted commands, answer
// that they are not supported.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/bridge/event_hub.hpp"
#include "src/bridge/executor.hpp"
#include "src/bridge/paths.hpp"
#include "src/bridge/plugin_registry.hpp"
#include "src/plugins/services.hpp"

namespace korvel::app {

// What plugin:app answers.
struct AppIdentity {
  std::string name;
  std::string version;
  std::string identifier;
};

void add_app_plugin(PluginRegistry& registry, const AppIdentity& identity);
void add_event_plugin(PluginRegistry& registry, EventHub& events);
void add_path_plugin(PluginRegistry& registry, const PathResolver& paths);
void add_os_plugin(PluginRegistry& registry);
void add_fs_plugin(PluginRegistry& registry, Executor& worker);
void add_opener_plugin(PluginRegistry& registry, FileManager& file_manager, Executor& worker);
// The exit waits behind the worker's queued jobs, so a key-file write the page started before
// it still lands.
void add_process_plugin(PluginRegistry& registry, ProcessControl& process, Executor& worker);
void add_log_plugin(PluginRegistry& registry);
void add_dialog_plugin(PluginRegistry& registry, DialogService& dialogs);

// The directory number of the desktop folder in plugin:path|resolve_directory.
inline constexpr int desktop_directory = 18;

// A POSIX locale name ("de_CH.UTF-8@euro") as a language tag ("de-CH"); nothing for the
// C and POSIX locales.
std::optional<std::string> language_tag(std::string_view posix_locale);

// The path with the first filter's first extension appended when its file name does not
// already end in one of the filters' extensions (exactly, case included); unchanged without
// filters or with a "*" filter.
std::string with_filter_extension(const std::string& path, const std::vector<FileFilter>& filters);

// The options record of plugin:dialog|open and |save.
DialogOptions read_dialog_options(const Json& args, std::string_view command);

}  // namespace korvel::app
