// korvel-invoke COMMAND: runs one command of the bridge through the application's invoke
// handler, as the window would, without a window. A test tool; it is not shipped.
//
// The call's JSON arguments are read from standard input (nothing at all means no arguments).
// Standard output gets one JSON line per event the command emits,
//   {"event": name, "payload": ...}
// and the answer last, {"answer": {"ok": value}} or {"answer": {"error": value}}. The exit
// status is 0 for an ok answer, 1 for an error answer, 2 when the tool itself was misused.
// The log (level Info) goes to standard error.
//
// korvel-invoke --each-line COMMAND: one call per line of standard input, each line the call's
// arguments (a blank line: none), each call made once the one before has answered, until the
// input ends; the status is 0 when every call was answered ok. Tests that make many calls at
// once start a process for each caller, not for each call.
//
// KORVEL_TEST_CA_FILE, when set, names the CA bundle that the HTTPS client trusts in place of
// the system's (a test CA); only this tool and the tests can do that.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <iostream>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>

#include "crypto/support/secret.hpp"
#include "src/app/app_context.hpp"
#include "src/app/application_commands.hpp"
#include "src/bridge/invoke_handler.hpp"
#include "src/bridge/json_text.hpp"
#include "src/log/log.hpp"
#include "src/network/testing/test_seam.hpp"
#include "src/process/allocator_settings.hpp"

namespace {

using korvel::app::Json;

constexpr int status_usage = 2;

// Events and the answer share one output, one whole line at a time.
class Output {
 public:
  void line(const Json& value) {
    const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    std::lock_guard lock(mutex_);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }

 private:
  std::mutex mutex_;
};

class PrintedEvents final : public korvel::EventSink {
 public:
  explicit PrintedEvents(Output& out) : out_(out) {}
  std::optional<korvel::ChainedError> emit(std::string_view name, const Json& payload) override {
    out_.line(Json{{"event", name}, {"payload", payload}});
    return std::nullopt;
  }

 private:
  Output& out_;
};

class PrintedAnswer final : public korvel::app::ReplyTarget {
 public:
  PrintedAnswer(Output& out, std::promise<bool>& done) : out_(out), done_(done) {}
  void deliver(bool ok, Json value) override {
    out_.line(Json{{"answer", Json{{ok ? "ok" : "error", std::move(value)}}}});
    done_.set_value(ok);
  }

 private:
  Output& out_;
  std::promise<bool>& done_;
};

class StandardErrorLog final : public korvel::log::Logger {
 public:
  void log(korvel::log::Level level, std::string_view target, std::string_view message) override {
    if (level > korvel::log::Level::Info) return;
    const std::string line =
        korvel::log::format_line({level, target, message}, std::chrono::system_clock::now());
    std::lock_guard lock(mutex_);
    std::fwrite(line.data(), 1, line.size(), stderr);
  }

 private:
  std::mutex mutex_;
};

// The arguments may hold keys: the raw text is wiped once it is parsed.
Json arguments_of(std::string& text) {
  Json args = nullptr;
  bool parsed = true;
  if (text.find_first_not_of(" \t\r\n") != std::string::npos) {
    args = korvel::app::parse_json_text(text);
    parsed = !args.is_discarded();
  }
  korvel::crypto::secure_wipe(text.data(), text.size());
  if (!parsed) {
    std::cerr << "korvel-invoke: standard input is not one JSON value\n";
    std::exit(status_usage);
  }
  return args;
}

Json read_arguments() {
  std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  return arguments_of(text);
}

// One call through the invoke handler: whether it was answered ok.
bool call(const korvel::app::InvokeHandler& invoke, const std::string& command, Json args, Output& out) {
  std::promise<bool> done;
  auto answered = done.get_future();
  korvel::app::Reply reply(std::make_shared<PrintedAnswer>(out, done));
  const bool handled = invoke.handle(korvel::app::CallRequest(command, std::move(args), "main"), reply);
  if (!handled) reply.reject(Json("Command " + command + " not found"));
  // Only the command holds the call from here on: if it ends without answering, the call's
  // last reference answers it.
  reply = korvel::app::Reply(nullptr);
  return answered.get();
}

}  // namespace

int main(int argc, char** argv) {
  korvel::process::apply_allocator_settings(argv);
  const bool each_line = argc == 3 && std::string_view(argv[1]) == "--each-line";
  if (argc != 2 && !each_line) {
    std::cerr << "usage: korvel-invoke [--each-line] COMMAND < arguments.json\n";
    return status_usage;
  }
  const std::string command = argv[argc - 1];
  if (const char* ca_file = std::getenv("KORVEL_TEST_CA_FILE"); ca_file != nullptr && *ca_file != '\0') {
    korvel::network::testing::configure_client_for_tests(ca_file, 300, std::uint64_t{1} << 30);
  }
  korvel::log::install(std::make_shared<StandardErrorLog>());

  Json args = each_line ? Json() : read_arguments();
  Output out;
  const korvel::app::AppContext context = korvel::app::app_context(nullptr);
  auto paths = std::make_shared<const korvel::app::PathResolver>(
      korvel::app::PathResolver::from_environment(context.identifier));
  korvel::app::CommandContext command_context{
      korvel::app::AppHandle{std::make_shared<PrintedEvents>(out), paths, korvel::log::process_logger()},
      korvel::app::make_app_state()};
  korvel::app::InlineExecutor inline_executor;
  const korvel::app::InvokeHandler invoke(korvel::app::application_commands(), command_context, inline_executor);

  bool ok = true;
  if (each_line) {
    for (std::string line; std::getline(std::cin, line);) ok = call(invoke, command, arguments_of(line), out) && ok;
  } else {
    ok = call(invoke, command, std::move(args), out);
  }
  std::fflush(stdout);
  // The command's thread may still be unwinding; it must not race the static destructors.
  std::_Exit(ok ? 0 : 1);
}
