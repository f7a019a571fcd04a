/*
 * Assembles the application and hands it to the window's loop. run collects the state, the command
 * table and the plug-ins in an ApplicationBuilder, which only stores the plug-ins as functions;
 * build calls them once the context, paths, event hub and worker they use exist, and makes the
 * invoke handler and router last. Standard exceptions end in fatal, and a failure on the context
 * thread travels back as a flag.
 */
#include "src/app/startup.hpp"

#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

#include "src/app/application_commands.hpp"
#include "src/log/log_file.hpp"
#include "src/log/os_error.hpp"
#include "src/plugins/plugins.hpp"

namespace korvel::app {
namespace {

// Lives on the stack of the thread that waits, while the new thread writes to it. The join orders
// those writes before the reads, so no lock is needed, and the factory pointer has to stay valid
// until then.
struct ContextJob {
  const std::function<AppContext()>* factory;
  std::optional<AppContext> context;
  bool panicked = false;
};

void* build_context(void* argument) {
  auto* job = static_cast<ContextJob*>(argument);
  try {
    job->context.emplace((*job->factory)());
  } catch (...) {
    // An exception that left a thread's start function would call std::terminate, so it is noted
    // here and the waiting thread ends the process with status 101.
    job->panicked = true;
  }
  return nullptr;
}

}  // namespace

void fatal(std::string_view message) {
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fputc('\n', stderr);
  // _exit flushes no stdio buffers and runs no destructors or atexit handlers, so the flush has to
  // come first.
  std::fflush(stderr);
  ::_exit(panic_exit_status);
}

AppContext build_context_on_thread(const std::function<AppContext()>& factory) {
  ContextJob job{&factory, std::nullopt, false};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, context_thread_stack_size);
  pthread_t thread;
  // pthread_create returns the error number rather than setting errno, so the message is made from
  // the returned value.
  const int error = pthread_create(&thread, &attributes, build_context, &job);
  pthread_attr_destroy(&attributes);
  if (error != 0) fatal("unable to create thread with 8MiB stack: " + os_error_text(error));
  // The name must be set before the join, after which the thread id is no longer valid. Linux
  // allows 15 characters; this one has 11.
  pthread_setname_np(thread, "app-context");
  pthread_join(thread, nullptr);
  if (job.panicked || !job.context) fatal("the generated application context panicked while it was being created");
  return std::move(*job.context);
}

ApplicationBuilder& ApplicationBuilder::manage(AppState state) {
  require(!state_.has_value(), "AppState is registered once");
  state_ = std::move(state);
  return *this;
}

ApplicationBuilder& ApplicationBuilder::plugin(Plugin plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}

// Unlike manage, a second call replaces what the first one set.
ApplicationBuilder& ApplicationBuilder::invoke_handler(std::shared_ptr<const CommandTable> commands) {
  commands_ = std::move(commands);
  return *this;
}

std::unique_ptr<Application> ApplicationBuilder::build(AppContext context, ShellServices& shell) {
  require(state_.has_value() && commands_ != nullptr, "the builder needs the state and the invoke handler");
  auto app = std::make_unique<Application>();
  app->context = std::move(context);
  app->state = *state_;
  app->commands = commands_;
  // The identifier is read from app->context because the context parameter has already been moved
  // from.
  app->paths = std::make_shared<const PathResolver>(shell.paths(app->context.identifier));
  app->events = std::make_shared<EventHub>(shell.channel());
  app->worker = std::make_unique<SerialWorker>();
  add_app_plugin(app->plugins, {app->context.package.name, app->context.package.version.text(), app->context.identifier});
  add_event_plugin(app->plugins, *app->events);
  add_path_plugin(app->plugins, *app->paths);
  PluginSetup setup{*app, shell};
  for (const auto& plugin : plugins_) plugin(setup);
  // Made after the plug-in loop because log_plugin installs the process logger during its set-up;
  // taken earlier, the handle would miss the log file.
  app->invoke = std::make_unique<InvokeHandler>(app->commands, CommandContext{AppHandle{app->events, app->paths, log::process_logger()}, app->state},
                                                *app->worker);
  app->router = std::make_unique<CommandRouter>(app->context.access, app->plugins, *app->invoke);
  return app;
}

Plugin process_plugin() {
  return [](PluginSetup& setup) { add_process_plugin(setup.app.plugins, setup.shell.process(), *setup.app.worker); };
}

Plugin dialog_plugin() {
  return [](PluginSetup& setup) { add_dialog_plugin(setup.app.plugins, setup.shell.dialogs()); };
}

Plugin fs_plugin() {
  return [](PluginSetup& setup) { add_fs_plugin(setup.app.plugins, *setup.app.worker); };
}

// The shell plug-in's one granted command, open, is never called by the front end and is not
// provided: the window never hands a page-chosen target to another program.
Plugin shell_plugin() {
  return [](PluginSetup&) {};
}

Plugin os_plugin() {
  return [](PluginSetup& setup) { add_os_plugin(setup.app.plugins); };
}

Plugin opener_plugin() {
  return [](PluginSetup& setup) {
    add_opener_plugin(setup.app.plugins, setup.shell.file_manager(), *setup.app.worker);
  };
}

Plugin log_plugin(log::Level level, std::string file_name) {
  // The level and file name are captured by value, since the function runs later, inside build.
  // What it throws there passes through build to run, which makes it fatal.
  return [level, file_name = std::move(file_name)](PluginSetup& setup) {
    auto directory = setup.app.paths->app_log_dir();
    if (!directory.ok()) throw std::runtime_error(directory.error().context("the log directory").to_string());
    auto file = log::LogFile::open(*directory, file_name, level);
    if (!file.ok()) throw std::runtime_error(file.error().to_string());
    setup.app.log = file.value();
    log::install(file.value());
    add_log_plugin(setup.app.plugins);
  };
}

void run(ShellServices& shell, std::shared_ptr<const EmbeddedAssets> assets, const RunWindow& run_window,
         const RunOptions& options) {
  std::optional<ApplicationBuilder> builder;
  try {
    std::shared_ptr<CommandTable> commands = application_commands();  // 1
    // Extra commands have to join here, while the table is still mutable; the builder holds it as
    // const.
    if (options.extra_commands) options.extra_commands(*commands);
    builder.emplace();                                                 // 2
    builder->manage(make_app_state());                                 // 3
    builder->plugin(process_plugin());                                 // 4
    builder->invoke_handler(commands);                                 // 5
    builder->plugin(dialog_plugin())                                   // 6
        .plugin(fs_plugin())
        .plugin(shell_plugin())
        .plugin(os_plugin())
        .plugin(opener_plugin());
    builder->plugin(log_plugin(log::Level::Info, log_file_name));     // 7
  } catch (const std::exception& error) {
    fatal(std::string("error while running the application: ") + error.what());
  }
  // Stands outside both try blocks because its failures call fatal themselves. Capturing assets by
  // reference works because the call joins the thread before it returns.
  AppContext context = build_context_on_thread([&assets] { return app_context(assets); });  // 8
  try {                                                                // 9
    // The application is owned by this block, so it lives until run_window returns and is
    // destroyed before run does.
    auto app = builder->build(std::move(context), shell);
    run_window(*app);
  } catch (const std::exception& error) {
    fatal(std::string("error while running the application: ") + error.what());
  }
}

}  // namespace korvel::app
