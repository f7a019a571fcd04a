// A test build of the application's window: the shipped shell and front end, plus a test page
// (/window-probe/index.html, opened first), a watcher script in every page, two commands
// through which the pages report and one that echoes a text. The test driver reads the reports
// on standard output.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

#include "src/shell/shell.hpp"

const korvel::app::AssetTableData& probe_assets();

namespace {

using korvel::app::CommandArguments;
using korvel::app::CommandContext;
using korvel::app::CommandDefinition;
using korvel::app::CommandDescription;
using korvel::app::Json;
using korvel::app::Reply;

std::string read_text(const char* path) {
  std::ifstream in(path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void add_probe_commands(korvel::app::CommandTable& table) {
  // Answers, then emits an event from the worker thread: the page must see the answer first.
  table.add(CommandDefinition{CommandDescription{"window_probe_emit_after_answer", false, {}},
                              [](const CommandContext& context, CommandArguments, Reply reply) {
                                reply.resolve(nullptr);
                                (void)context.app.events->emit("window_probe_event", Json{{"n", 1}});
                              }});
  // Answers with its text as the native side read it.
  table.add(CommandDefinition{CommandDescription{"window_probe_echo", false,
                                                 {{"text", korvel::app::ArgumentType::text}}},
                              [](const CommandContext&, CommandArguments args, Reply reply) {
                                reply.resolve(args.text("text"));
                              }});
  table.add(CommandDefinition{CommandDescription{"window_probe_report", false, {{"report", korvel::app::ArgumentType::text}}},
                              [](const CommandContext&, CommandArguments args, Reply reply) {
                                std::cout << args.text("report") << std::endl;
                                reply.resolve(nullptr);
                              }});
}

}  // namespace

int main() {
  korvel::shell::TestHooks hooks;
  hooks.start_path = "/window-probe/index.html";
  hooks.user_scripts.push_back(read_text(KORVEL_PROBE_WATCH_SCRIPT));
  hooks.extra_commands = add_probe_commands;
  korvel::shell::run(probe_assets(), hooks);
  std::fflush(nullptr);
  _exit(0);
}
