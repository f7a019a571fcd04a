// The plug-in commands' logic, called through the router as the page calls them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <atomic>
#include <thread>
#include <unistd.h>

#include <gio/gio.h>

#include "src/app/app_context.hpp"
#include "src/bridge/command_router.hpp"
#include "src/log/log_file.hpp"
#include "src/plugins/plugins.hpp"
#include "src/testing/test_support.hpp"

namespace korvel::app {
namespace {

using testing::mode_of;
using testing::read_file;
using testing::Recorded;
using testing::TempDir;
using testing::write_file;

// Answers inside the call itself with whatever the test has set, and keeps the options so that the
// test can see what the plug-in read from the JSON.
struct FakeDialogs : DialogService {
  void open(DialogOptions options, std::function<void(std::optional<std::vector<std::string>>)> done) override {
    last = std::move(options);
    done(open_answer);
  }
  void save(DialogOptions options, std::function<void(std::optional<std::string>)> done) override {
    last = std::move(options);
    done(save_answer);
  }
  DialogOptions last;
  // Left unset, the answer stands for a cancelled dialog.
  std::optional<std::vector<std::string>> open_answer;
  std::optional<std::string> save_answer;
};

// Collects the statuses instead of ending the process, so the test can go on and count the exits.
struct FakeProcess : ProcessControl {
  void exit(int code) override { codes.push_back(code); }
  std::vector<int> codes;
};

// Records a show_items request even when it then fails, so shown counts attempts and not
// successes. Opening a folder succeeds each time.
struct FakeFileManager : FileManager {
  std::optional<ChainedError> show_items(const std::vector<std::string>& uris) override {
    shown.push_back(uris);
    if (!file_manager_running) return ChainedError("The name org.freedesktop.FileManager1 was not provided");
    return std::nullopt;
  }
  std::optional<ChainedError> open_folder(const std::string& uri) override {
    opened.push_back(uri);
    return std::nullopt;
  }
  // Set to false, it makes show_items return an error, which sends the plug-in to its folder
  // fallback.
  bool file_manager_running = true;
  std::vector<std::vector<std::string>> shown;
  std::vector<std::string> opened;
};

// Wires the plug-ins to fakes and a temporary folder and sends each call through the router.
// Member order matters: dir comes before paths, which is built from it, and context, registry and
// invoke come before the router that is given them.
class Plugins : public ::testing::Test {
 protected:
  // The body runs after all members are built, so the handlers may take references to members
  // declared further down, such as worker and dialogs.
  Plugins() : paths("korvel-app", dir / "data", dir / "Desktop") {
    add_app_plugin(registry, {context.package.name, context.package.version.text(), context.identifier});
    add_event_plugin(registry, events);
    add_path_plugin(registry, paths);
    add_os_plugin(registry);
    add_fs_plugin(registry, worker);
    add_opener_plugin(registry, file_manager, worker);
    add_process_plugin(registry, process, worker);
    add_log_plugin(registry);
    add_dialog_plugin(registry, dialogs);
  }

  // Each call gets a Recorded of its own, so an answer cannot be mistaken for that of an earlier
  // call. A null args serves commands that read no arguments.
  testing::Answer call(const std::string& key, Json args) {
    Recorded recorded;
    router.dispatch(CallRequest(key, std::move(args), "main"), recorded.take());
    return recorded.first();
  }

  TempDir dir;
  AppContext context = app_context(nullptr);
  std::shared_ptr<testing::RecordingChannel> channel = std::make_shared<testing::RecordingChannel>();
  EventHub events{channel};
  PathResolver paths;
  InlineExecutor worker;
  FakeFileManager file_manager;
  FakeProcess process;
  FakeDialogs dialogs;
  PluginRegistry registry;
  // The table holds no commands, so the answers seen in these tests come from the plug-ins.
  std::shared_ptr<CommandTable> no_commands = std::make_shared<CommandTable>();
  InvokeHandler invoke{no_commands, CommandContext{}, worker};
  CommandRouter router{context.access, registry, invoke};
};

// Takes a leading dot in the name as the mark of a leftover, so a test using this must not put dot
// files of its own in the folder. Subfolders are not searched.
bool no_temporary_files_in(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind(".", 0) == 0) return false;
  }
  return true;
}

// Writes the same path twice: the first call creates the file, the second replaces its contents
// after the mode was changed in between.
TEST_F(Plugins, WriteTextFileCreatesAnOwnerOnlyFileAndReplacesWholeKeepingTheMode) {
  const auto key = dir / "trustee.trustee-key";
  auto answer = call("plugin:fs|write_text_file", {{"path", key.string()}, {"contents", "{\"a\":1}"}, {"options", Json::object()}});
  ASSERT_TRUE(answer.ok) << answer.value;
  EXPECT_TRUE(answer.value.is_null());
  EXPECT_EQ(read_file(key), "{\"a\":1}");
  EXPECT_EQ(mode_of(key), 0600u);

  ::chmod(key.c_str(), 0640);
  // The mode is now 0640, which differs from the 0600 of a new file, so a replacement that set the
  // mode afresh would show. This call also leaves out the options, which must count as permission
  // to create.
  answer = call("plugin:fs|write_text_file", {{"path", key.string()}, {"contents", "b"}});
  ASSERT_TRUE(answer.ok) << answer.value;
  EXPECT_EQ(read_file(key), "b");
  EXPECT_EQ(mode_of(key), 0640u);
  EXPECT_TRUE(no_temporary_files_in(dir.path()));
}

// A replacement that renamed over the link itself would leave a plain file there and "old" in the
// target; the two checks at the end catch either half of that.
TEST_F(Plugins, WriteTextFileReplacesTheFileALinkPointsToAndKeepsTheLink) {
  const auto target = dir / "real.trustee-key";
  const auto link = dir / "link.trustee-key";
  write_file(target, "old");
  std::filesystem::create_symlink(target, link);
  ASSERT_TRUE(call("plugin:fs|write_text_file", {{"path", link.string()}, {"contents", "new"}}).ok);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(read_file(target), "new");
}

TEST_F(Plugins, WriteTextFileRefusesWhatItCannotDoAndLeavesTheFileAlone) {
  const auto key = dir / "k";
  write_file(key, "keep");
  // Only a part of the message is compared, as the full text contains the path of the temporary
  // folder.
  struct Case {
    Json args;
    const char* expected_part;
  };
  // The first three rows are refused while the arguments are read, before a job is posted. The
  // last three fail in the write itself, with the system's error numbers: 2 for a missing file or
  // folder, 21 for a directory.
  const std::vector<Case> cases = {
      {{{"path", "relative/k"}, {"contents", "x"}}, "path must be absolute: relative/k"},
      {{{"path", key.string()}}, "missing required key contents"},
      {{{"path", key.string()}, {"contents", "x"}, {"options", {{"append", true}}}}, "the option append is not supported"},
      {{{"path", (dir / "missing" / "k").string()}, {"contents", "x"}}, "No such file or directory (os error 2)"},
      {{{"path", (dir / "new").string()}, {"contents", "x"}, {"options", {{"create", false}}}}, "(os error 2)"},
      {{{"path", dir.path().string()}, {"contents", "x"}}, "Is a directory (os error 21)"},
  };
  for (const auto& c : cases) {
    auto answer = call("plugin:fs|write_text_file", c.args);
    EXPECT_FALSE(answer.ok);
    ASSERT_TRUE(answer.value.is_string());
    EXPECT_NE(answer.value.get<std::string>().find(c.expected_part), std::string::npos) << answer.value;
  }
  // The append row named this file, so its old contents prove that the refusal came before the
  // write.
  EXPECT_EQ(read_file(key), "keep");
  // The row with create set to false must not have made the file it named.
  EXPECT_FALSE(std::filesystem::exists(dir / "new"));
  EXPECT_TRUE(no_temporary_files_in(dir.path()));
}

TEST_F(Plugins, CopyFileCopiesBytesAndModeAlsoOverAnExistingFile) {
  const auto source = dir / "logs.zip";
  const auto target = dir / "copy.zip";
  // The source has 22 bytes, 18 of them zero, so a copy that stopped at the first zero byte would
  // come out short.
  write_file(source, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  ::chmod(source.c_str(), 0600);
  write_file(target, "older");
  ::chmod(target.c_str(), 0644);
  auto answer = call("plugin:fs|copy_file", {{"fromPath", source.string()}, {"toPath", target.string()}});
  ASSERT_TRUE(answer.ok) << answer.value;
  EXPECT_EQ(read_file(target), read_file(source));
  // The target had mode 0644 and must now have the source's 0600. This is the reverse of
  // write_text_file, which keeps the mode of the file it replaces.
  EXPECT_EQ(mode_of(target), 0600u);
  // The source is missing here while the target exists, so error 2 can only concern the source.
  answer = call("plugin:fs|copy_file", {{"fromPath", (dir / "none").string()}, {"toPath", target.string()}});
  EXPECT_FALSE(answer.ok);
  EXPECT_NE(answer.value.get<std::string>().find("(os error 2)"), std::string::npos);
}

TEST_F(Plugins, ResolvesTheDesktopFolderOnly) {
  EXPECT_EQ(call("plugin:path|resolve_directory", {{"directory", desktop_directory}}).value, (dir / "Desktop").string());
  // Uses the number 18 itself and not the constant, so a changed desktop_directory would fail here
  // and not pass unnoticed.
  EXPECT_EQ(call("plugin:path|resolve_directory", {{"directory", 18}, {"path", "a/b"}}).value,
            (dir / "Desktop" / "a" / "b").string());
  // 5 lies within the range that is read, so the refusal comes from the comparison with the
  // desktop's number.
  auto other = call("plugin:path|resolve_directory", {{"directory", 5}});
  EXPECT_FALSE(other.ok);
  EXPECT_EQ(other.value, "unsupported base directory 5");
}

// The expected texts come from the application context that the fixture's constructor passes on,
// so this also covers the order in which name, version and identifier are handed over.
TEST_F(Plugins, AnswersTheApplicationsIdentity) {
  EXPECT_EQ(call("plugin:app|version", nullptr).value, "4.0.0");
  EXPECT_EQ(call("plugin:app|name", nullptr).value, "Korvel Application");
  EXPECT_EQ(call("plugin:app|identifier", nullptr).value, "korvel-app");
}

TEST(LanguageTag, IsMadeFromThePosixLocaleName) {
  struct Case {
    const char* posix;
    std::optional<std::string> tag;
  };
  // The modifier is dropped and not translated: "sr_RS@latin" becomes "sr-RS". The empty name
  // covers a locale that was never set.
  const Case cases[] = {{"de_CH.UTF-8", "de-CH"}, {"pt_BR", "pt-BR"}, {"en_US.UTF-8@euro", "en-US"},
                        {"sr_RS@latin", "sr-RS"},  {"fr", "fr"},       {"C", std::nullopt},
                        {"C.UTF-8", std::nullopt}, {"POSIX", std::nullopt}, {"", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(language_tag(c.posix), c.tag) << c.posix;
}

TEST_F(Plugins, AnswersTheSystemsLocaleAndHostname) {
  // GLib looks at LANGUAGE before LC_ALL, so a value from the tester's own session would otherwise
  // decide the answer.
  testing::ScopedEnv language("LANGUAGE", nullptr);
  testing::ScopedEnv all("LC_ALL", "de_CH.UTF-8");
  EXPECT_EQ(call("plugin:os|locale", nullptr).value, "de-CH");
  // GLib looks at the variables again on the next call, so the change shows at once, and
  // language_tag turns "C" into nothing, which the page sees as null.
  testing::ScopedEnv c("LC_ALL", "C");
  EXPECT_TRUE(call("plugin:os|locale", nullptr).value.is_null());
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  // The expected name is read with the same buffer size as in the plug-in, so the test holds on
  // any machine, also for a name that is cut.
  EXPECT_EQ(call("plugin:os|hostname", nullptr).value, host);
  EXPECT_EQ(call("plugin:os|platform", nullptr).value, "linux");
  EXPECT_EQ(call("plugin:os|family", nullptr).value, "unix");
}

// Goes through the three outcomes in turn: the item shown, its folder opened instead, and the call
// refused.
TEST_F(Plugins, RevealShowsTheItemInTheFileManagerOrOpensItsFolder) {
  const auto item = dir / "my key.trustee-key";
  write_file(item, "{}");
  // The space in the file name must arrive as %20; an unescaped path would not match.
  const std::string uri = "file://" + dir.path().string() + "/my%20key.trustee-key";
  ASSERT_TRUE(call("plugin:opener|reveal_item_in_dir", {{"paths", {item.string()}}}).ok);
  ASSERT_EQ(file_manager.shown.size(), 1u);
  EXPECT_EQ(file_manager.shown[0], std::vector<std::string>{uri});
  EXPECT_TRUE(file_manager.opened.empty());

  // From here on show_items returns an error, so the same call has to succeed by way of the
  // folder.
  file_manager.file_manager_running = false;
  ASSERT_TRUE(call("plugin:opener|reveal_item_in_dir", {{"paths", {item.string()}}}).ok);
  EXPECT_EQ(file_manager.opened, std::vector<std::string>{"file://" + dir.path().string()});

  // The missing file is found by the check on the worker, which comes before the file manager is
  // asked.
  auto missing = call("plugin:opener|reveal_item_in_dir", {{"paths", {(dir / "gone").string()}}});
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.value.get<std::string>().find("No such file or directory (os error 2)"), std::string::npos);
  EXPECT_FALSE(call("plugin:opener|reveal_item_in_dir", {{"paths", Json::array()}}).ok);
  EXPECT_FALSE(call("plugin:opener|reveal_item_in_dir", {{"path", item.string()}}).ok);
  // One attempt that succeeded and one that failed; the three refused calls added none.
  EXPECT_EQ(file_manager.shown.size(), 2u);
}

TEST_F(Plugins, ExitEndsTheProcessWithTheGivenStatus) {
  call("plugin:process|exit", {{"code", 1}});
  EXPECT_EQ(process.codes, std::vector<int>{1});
  // A fraction and a missing code are both refused without an exit, so the count below stays at
  // one.
  EXPECT_FALSE(call("plugin:process|exit", {{"code", 1.5}}).ok);
  EXPECT_FALSE(call("plugin:process|exit", Json::object()).ok);
  EXPECT_EQ(process.codes.size(), 1u);
}

// Posts a slow job and then calls exit. An exit that did not wait its turn would run during the
// 200 ms sleep and find write_done still false.
TEST(ProcessExit, WaitsForTheFileWorkQueuedBeforeIt) {
  struct RecordingExit : ProcessControl {
    // The flag is sampled inside exit, because by the time the checks run the slow job is over in
    // either case.
    void exit(int code) override { done_at_exit = write_done.load(); codes.push_back(code); }
    // Atomic because an exit that ran on the calling thread would read it while the worker may be
    // writing it.
    std::atomic<bool> write_done{false};
    bool done_at_exit = false;
    std::vector<int> codes;
  } process;
  // The process and the registry live outside the block below, so they are still there while the
  // worker finishes its jobs.
  PluginRegistry registry;
  {
    SerialWorker worker;
    add_process_plugin(registry, process, worker);
    worker.post([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      process.write_done = true;
    });
    // The handler is taken from the registry and called directly, so this test needs neither the
    // router nor its access tables.
    Recorded recorded;
    (*registry.find("plugin:process|exit"))(PluginCall{CallRequest("plugin:process|exit", {{"code", 1}}, "main"), {}},
                                             recorded.take());
  }  // the worker has run both jobs
  EXPECT_EQ(process.codes, std::vector<int>{1});
  EXPECT_TRUE(process.done_at_exit);
}

TEST_F(Plugins, LogsTheFrontEndsRecordsAtTheirLevel) {
  // The threshold is Info, so of the records sent below those with level 3 (Info) and 4 (Warn) are
  // written and the one with level 2 (Debug) is not.
  auto file = log::LogFile::open(dir / "logs", "KorvelApp", log::Level::Info);
  ASSERT_TRUE(file.ok());
  log::install(file.value());
  EXPECT_TRUE(call("plugin:log|log", {{"level", 3}, {"message", "Generated keypair"}, {"location", "src/stores/user.js:10"}}).ok);
  EXPECT_TRUE(call("plugin:log|log", {{"level", 2}, {"message", "Fetching board"}}).ok);
  EXPECT_TRUE(call("plugin:log|log", {{"level", 4}, {"message", "Unsupported locale 'zh' ignored"}}).ok);
  // 9 is outside the accepted 1 to 5 and rejects the call, whereas the record below the threshold
  // was accepted and then left out.
  EXPECT_FALSE(call("plugin:log|log", {{"level", 9}, {"message", "x"}}).ok);
  // Takes the installed log out again, so later tests in this process do not write to it.
  log::install(nullptr);
  const std::string text = read_file(dir / "logs" / "KorvelApp.log");
  // The searched part starts at a closing bracket, so whatever stands before it on the line plays
  // no role in the comparison.
  EXPECT_NE(text.find("][webview:src/stores/user.js:10][INFO] Generated keypair\n"), std::string::npos) << text;
  EXPECT_NE(text.find("][webview][WARN] Unsupported locale 'zh' ignored\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Fetching board"), std::string::npos);
}

TEST_F(Plugins, DialogsAnswerTheChosenPathOrNull) {
  // A list with one path must reach the page as a plain text, because multiple is false in the
  // call.
  dialogs.open_answer = std::vector<std::string>{"/home/u/Desktop/a.trustee-key"};
  auto answer = call("plugin:dialog|open",
                     Json::parse(R"({"options": {"title": "Select trustee-key file", "defaultPath": "/home/u/Desktop",
                                   "multiple": false, "filters": [{"name": "Extensions", "extensions": ["trustee-key"]}]}})"));
  EXPECT_EQ(answer.value, "/home/u/Desktop/a.trustee-key");
  EXPECT_EQ(dialogs.last.title, "Select trustee-key file");
  EXPECT_EQ(dialogs.last.default_path, "/home/u/Desktop");
  ASSERT_EQ(dialogs.last.filters.size(), 1u);
  EXPECT_EQ(dialogs.last.filters[0].extensions, std::vector<std::string>{"trustee-key"});
  // The fake pays no heed to multiple; it is the plug-in that passes both paths on as a list.
  dialogs.open_answer = std::vector<std::string>{"/a", "/b"};
  EXPECT_EQ(call("plugin:dialog|open", {{"options", {{"multiple", true}}}}).value, Json::parse(R"(["/a", "/b"])"));
  // An unset answer is a cancelled dialog, which resolves with null and does not reject.
  dialogs.open_answer.reset();
  EXPECT_TRUE(call("plugin:dialog|open", {{"options", Json::object()}}).value.is_null());
  dialogs.save_answer = "/home/u/logs.zip";
  EXPECT_EQ(call("plugin:dialog|save", {{"options", {{"defaultPath", "logs.zip"}}}}).value, "/home/u/logs.zip");
  dialogs.save_answer.reset();
  // Null arguments are read as default options, so the dialog is still asked for and its missing
  // answer gives null.
  EXPECT_TRUE(call("plugin:dialog|save", nullptr).value.is_null());
  // A title that is not a text throws while the options are read, before the fake is called.
  EXPECT_FALSE(call("plugin:dialog|save", {{"options", {{"title", 5}}}}).ok);
}

TEST(SaveDialog, AppendsTheFiltersExtensionWhenTheNameLacksIt) {
  const std::vector<FileFilter> key{{"Extensions", {"trustee-key"}}};
  const std::vector<FileFilter> zip{{"Zip Archive", {"zip"}}};
  struct Case {
    const char* chosen;
    // Refers to one of the named lists of this test, so the rows share them without copies.
    const std::vector<FileFilter>& filters;
    const char* saved;
  };
  const std::vector<FileFilter> none;
  const std::vector<FileFilter> any{{"All", {"*"}}};
  // The extension is appended and does not replace another: "key.txt" becomes
  // "key.txt.trustee-key". As the comparison is exact, the upper-case ending counts as missing and
  // is kept in front of the new one.
  const Case cases[] = {
      {"/d/key", key, "/d/key.trustee-key"},
      {"/d/key.trustee-key", key, "/d/key.trustee-key"},
      {"/d/key.TRUSTEE-KEY", key, "/d/key.TRUSTEE-KEY.trustee-key"},
      {"/d/key.txt", key, "/d/key.txt.trustee-key"},
      {"/d.x/key", key, "/d.x/key.trustee-key"},
      {"/d/.trustee-key", key, "/d/.trustee-key.trustee-key"},
      {"/d/logs", zip, "/d/logs.zip"},
      {"/d/logs.zip", zip, "/d/logs.zip"},
      {"/d/logs", none, "/d/logs"},
      {"/d/logs", any, "/d/logs"},
  };
  for (const auto& c : cases) EXPECT_EQ(with_filter_extension(c.chosen, c.filters), c.saved) << c.chosen;
}

// Emits the same event once while the listener is registered and once after it was removed.
TEST_F(Plugins, ListenAndUnlistenGovernWhichEventsReachThePage) {
  auto id = call("plugin:event|listen", {{"event", "progress_update"}});
  ASSERT_TRUE(id.ok);
  // The result is the same for both emits, so it does not tell whether the page got the event; the
  // channel's messages below do.
  EXPECT_FALSE(events.emit("progress_update", Json::parse(R"({"position":1})")));
  // The id goes back as the very JSON value that listen answered, as the page would send it.
  ASSERT_TRUE(call("plugin:event|unlisten", {{"event", "progress_update"}, {"eventId", id.value}}).ok);
  EXPECT_FALSE(events.emit("progress_update", Json::parse(R"({"position":2})")));
  EXPECT_FALSE(call("plugin:event|listen", {{"event", "no spaces"}}).ok);
  const auto messages = channel->messages();
  // One message with position 1 proves that the first event arrived and that the second had no
  // listener.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0]["payload"]["position"], 1);
}

// The real file manager call, against a private session bus on which the test itself serves
// org.freedesktop.FileManager1.
class DesktopFileManagerTest : public ::testing::Test {
 protected:
  // The daemon forks, so the command ends and leaves its output: the bus address on the first
  // line, then the process id. Empty output means that no daemon started, and the test is skipped.
  void SetUp() override {
    const std::string address = testing::run_and_capture(
        "dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null");
    std::istringstream lines(address);
    std::getline(lines, bus_address);
    lines >> daemon_pid;
    if (bus_address.empty()) GTEST_SKIP() << "dbus-daemon is not available";
  }
  void TearDown() override {
    // The process id stays 0 when no daemon started, and kill with 0 would signal the test's own
    // process group.
    if (daemon_pid > 0) ::kill(daemon_pid, SIGTERM);
  }
  std::string bus_address;
  pid_t daemon_pid = 0;
};

TEST_F(DesktopFileManagerTest, CallsShowItemsOnTheSessionBus) {
  // GLib reads the address when it opens the session connection, so it must be set before the
  // first show_items call.
  testing::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", bus_address.c_str());
  auto manager = desktop_file_manager();
  // Nobody serves the name yet: the call fails, so the plug-in would open the folder.
  EXPECT_TRUE(manager->show_items({"file:///tmp/a"}));

  std::vector<std::string> received;
  // The server gets a main context of its own, run on its own thread, because the test thread
  // blocks in show_items while it waits for the reply.
  GMainContext* context = g_main_context_new();
  GMainLoop* loop = g_main_loop_new(context, FALSE);
  std::thread server([&] {
    // GDBus delivers method calls to the context that is the thread's default when the object is
    // registered. Without this they would go to the global context, which nobody runs here.
    g_main_context_push_thread_default(context);
    GError* error = nullptr;
    // A separate connection to the private bus; the message-bus flag makes it register with the
    // daemon, which it needs before it can own a name.
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        bus_address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    ASSERT_NE(connection, nullptr);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(
        "<node><interface name='org.freedesktop.FileManager1'><method name='ShowItems'>"
        "<arg type='as' direction='in'/><arg type='s' direction='in'/></method></interface></node>",
        nullptr);
    // The handler captures nothing, so that it converts to the plain function pointer GDBus
    // expects; the received list reaches it through user_data.
    static const GDBusInterfaceVTable vtable = {
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
           GDBusMethodInvocation* invocation, gpointer user_data) {
          auto* out = static_cast<std::vector<std::string>*>(user_data);
          GVariantIter* items = nullptr;
          const gchar* startup = nullptr;
          // The iterator is newly allocated and freed below, while "&s" only borrows text that
          // belongs to the parameters.
          g_variant_get(parameters, "(as&s)", &items, &startup);
          const gchar* item = nullptr;
          while (g_variant_iter_next(items, "&s", &item)) out->push_back(item);
          g_variant_iter_free(items);
          // The method declares no output, so a null result is a valid empty reply. The caller in
          // show_items waits for it.
          g_dbus_method_invocation_return_value(invocation, nullptr);
        },
        nullptr, nullptr, {nullptr}};
    g_dbus_connection_register_object(connection, "/org/freedesktop/FileManager1", node->interfaces[0], &vtable,
                                      &received, nullptr, nullptr);
    // The name is requested after the object is registered, so a caller that reaches the name also
    // finds the object.
    g_bus_own_name_on_connection(connection, "org.freedesktop.FileManager1", G_BUS_NAME_OWNER_FLAGS_NONE, nullptr,
                                 nullptr, nullptr, nullptr);
    // Serves calls until the test thread quits the loop; the releases below run after that.
    g_main_loop_run(loop);
    g_dbus_node_info_unref(node);
    g_object_unref(connection);
    g_main_context_pop_thread_default(context);
  });
  std::optional<ChainedError> result;
  // The pauses add up to about five seconds (50 times 100 ms), so a server that never answers
  // fails the test and does not hang it.
  for (int attempt = 0; attempt < 50; ++attempt) {  // until the name is owned
    result = manager->show_items({"file:///tmp/my%20key.trustee-key"});
    if (!result) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  g_main_loop_quit(loop);
  // The thread must be over before the loop and its context are released and before received is
  // read, as no lock guards the list.
  server.join();
  g_main_loop_unref(loop);
  g_main_context_unref(context);
  EXPECT_FALSE(result) << result->to_string();
  ASSERT_FALSE(received.empty());
  // The URI must arrive still escaped, exactly as it was passed in.
  EXPECT_EQ(received.back(), "file:///tmp/my%20key.trustee-key");
}

}  // namespace
}  // namespace korvel::app
