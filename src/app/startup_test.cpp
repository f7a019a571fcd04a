// The generated context and the start-up order, with a fake window shell.
#include <gtest/gtest.h>

#include <pthread.h>
#include <regex>

#include "src/app/startup.hpp"
#include "src/testing/test_support.hpp"

// The tests wrap this table in EmbeddedAssets; its page hashes must agree with the literal ones in
// the policy test below.
const korvel::app::AssetTableData& test_assets();

namespace korvel::app {
namespace {

using testing::mode_of;
using testing::read_file;
using testing::Recorded;
using testing::TempDir;

TEST(GeneratedContext, HoldsTheApplicationsIdentityWindowAndPolicy) {
  // No assets are needed here, because the identity, window and plain policy come from the
  // configuration alone.
  const AppContext context = app_context(nullptr);
  EXPECT_EQ(context.product_name, "Korvel Application");
  EXPECT_EQ(context.identifier, "korvel-app");
  EXPECT_EQ(context.package.name, "Korvel Application");
  EXPECT_EQ(context.package.version.text(), "4.0.0");
  EXPECT_EQ(context.package.crate_name, "korvel-app");
  // ASSERT rather than EXPECT, because main_window() below throws when there is no window.
  ASSERT_EQ(context.windows.size(), 1u);
  const WindowConfig& window = context.main_window();
  EXPECT_EQ(window.label, "main");
  EXPECT_EQ(window.url, "index.html");
  EXPECT_EQ(window.title, "Korvel Application");
  EXPECT_EQ(window.width, 1024);
  EXPECT_EQ(window.height, 768);
  EXPECT_EQ(window.min_width, 800);
  EXPECT_EQ(window.min_height, 600);
  EXPECT_FALSE(window.center);
  EXPECT_TRUE(window.resizable && window.maximizable && window.minimizable && window.closable && window.decorations);
  EXPECT_EQ(context.bundle_icons.size(), 5u);
  EXPECT_EQ(context.bundle_icons[2], "icons/128x128@2x.png");

  const std::string policy = context.content_security_policy();
  // Looks for each part on its own, so the order of the directives does not matter here. The
  // checks after the loop name what the policy must not contain.
  for (const char* part : {"default-src 'self'", "font-src 'self' data:", "img-src 'self' data:",
                           "style-src 'self' 'unsafe-inline'", "connect-src *", "object-src 'none'", "base-uri 'self'",
                           "form-action 'none'"}) {
    EXPECT_NE(policy.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(policy.find("script-src"), std::string::npos);
  EXPECT_EQ(policy.find("asset:"), std::string::npos);
  EXPECT_EQ(policy.find("ipc"), std::string::npos);
}

// A served page's header carries the table's hashes for it in the directive of their kind,
// when the policy has that directive and it does not allow every inline script or style.
TEST(GeneratedContext, ServesEachPageUnderThePolicyWithItsHashes) {
  AppContext context = app_context(std::make_shared<const EmbeddedAssets>(test_assets()));
  // The generated policy has no script-src, and its style-src allows 'unsafe-inline', so
  // add_hashes skips each hash and even the pages get the plain header.
  for (const char* path : {"/index.html", "/pages/inline.html", "/assets/app.js"}) {
    EXPECT_EQ(context.content_security_policy(path), context.content_security_policy()) << path;
  }
  const std::string shell_script = "'sha256-VCnnSXZx4Cb1hDlYoWFHWXI8/OoxIFH0r1gCmJdczp0='";
  const std::string inline_scripts =
      "'sha256-nzke8LHtjvmFi3bipbZnkR+fRF1Gl/GWE7qLZGn14lQ=' 'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=' "
      "'sha256-sbmSo/bXmPO5yNHezEvnZUb1hcJeeU7KFuDrbAPhdO0='";
  const std::string inline_style = "'sha256-LpoGHqD6fe5RFbG5VBhp2wcj6NB2aNUY1MngSfZdeBo='";
  // Has both directives that hashes can join, neither with 'unsafe-inline', so script and style
  // hashes must both show up in a page's header.
  const std::map<std::string, std::string> strict{{"default-src", "'self'"}, {"script-src", "'self'"}, {"style-src", "'self'"}};
  // Here only script hashes may join: 'unsafe-inline' keeps the inline page's style hash out of
  // style-src.
  const std::map<std::string, std::string> inline_styles{{"script-src", "'self'"}, {"style-src", "'self' 'unsafe-inline'"}};
  struct Case {
    std::map<std::string, std::string> csp;
    const char* path;
    std::string header;
  };
  // A path that is not a page, such as "/assets/app.js", and one that is not in the table, such as
  // "/missing.html", both get the plain policy rather than an error.
  const Case cases[] = {
      {strict, "/index.html", "default-src 'self'; script-src 'self' " + shell_script + "; style-src 'self'"},
      {strict, "/pages/inline.html",
       "default-src 'self'; script-src 'self' " + shell_script + " " + inline_scripts + "; style-src 'self' " + inline_style},
      {strict, "/assets/app.js", "default-src 'self'; script-src 'self'; style-src 'self'"},
      {strict, "/missing.html", "default-src 'self'; script-src 'self'; style-src 'self'"},
      {inline_styles, "/pages/inline.html",
       "script-src 'self' " + shell_script + " " + inline_scripts + "; style-src 'self' 'unsafe-inline'"},
  };
  for (const Case& c : cases) {
    // Only the policy changes between cases. The method works on a copy of it, so hashes from one
    // case cannot show up in the next.
    context.csp = c.csp;
    EXPECT_EQ(context.content_security_policy(c.path), c.header) << c.path;
  }
}

TEST(GeneratedContext, CarriesTheOrangeEmblemAsWindowIcon) {
  const WindowIcon& icon = default_window_icon();
  // Points at the pixel's red byte, with alpha at index 3. For (16, 16) the offset is (16 * 32 +
  // 16) * 4 = 2112 of the 4096 bytes.
  auto pixel = [&](int x, int y) { return &icon[static_cast<std::size_t>((y * window_icon_size + x) * 4)]; };
  EXPECT_EQ(icon.size(), 4096u);
  EXPECT_EQ(pixel(16, 16)[3], 0xFF);            // the lobes meet in the middle
  EXPECT_GT(pixel(16, 16)[0], pixel(16, 16)[2]);  // orange: more red than blue
  EXPECT_EQ(pixel(3, 3)[3], 0xFF);              // corner dots
  EXPECT_EQ(pixel(28, 28)[3], 0xFF);
  EXPECT_EQ(pixel(0, 16)[3], 0x00);             // transparent around
  EXPECT_EQ(pixel(8, 8)[3], 0x00);
}

TEST(SemanticVersion, ParsesThreeNumbersOnly) {
  EXPECT_EQ(parse_semantic_version("4.0.0").major, 4u);
  EXPECT_EQ(parse_semantic_version("10.20.30").text(), "10.20.30");
  for (const char* bad : {"4.0", "4.0.0.1", "04.0.0", "4.0.0-rc1", "a.b.c", ""}) {
    EXPECT_THROW(parse_semantic_version(bad), std::invalid_argument) << bad;
  }
}

TEST(ContextThread, BuildsTheContextOnItsOwnEightMebibyteStack) {
  const pthread_t caller = pthread_self();
  bool other_thread = false;
  std::size_t stack = 0;
  AppContext context = build_context_on_thread([&] {
    other_thread = !pthread_equal(pthread_self(), caller);
    pthread_attr_t attributes;
    // Asks the running thread for its real attributes, so the test sees the stack it actually got
    // and not just the size requested. The captured variables are read only after the join.
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &stack);
    pthread_attr_destroy(&attributes);
    return app_context(nullptr);
  });
  EXPECT_TRUE(other_thread);
  // At least, not exactly, because the thread library may provide a larger stack than was asked
  // for.
  EXPECT_GE(stack, context_thread_stack_size);
  EXPECT_EQ(context.identifier, "korvel-app");
}

TEST(ContextThreadDeathTest, AContextThatPanicsEndsTheProcessWithStatus101) {
  // EXPECT_EXIT runs the call in a child process, so _exit ends only that one, and the pattern is
  // matched against its standard error. The lambda names its return type because a body that only
  // throws would deduce void.
  EXPECT_EXIT(build_context_on_thread([]() -> AppContext { throw std::runtime_error("bad"); }),
              ::testing::ExitedWithCode(101), "generated application context panicked");
}

// Stands in for the window shell without opening a window. build uses the references its methods
// return, so the shell has to outlive the application; in these tests it is declared before run is
// called.
class FakeShell : public ShellServices {
 public:
  explicit FakeShell(std::filesystem::path data_home) : data_home_(std::move(data_home)) {}
  std::shared_ptr<BridgeChannel> channel() override { return channel_; }
  DialogService& dialogs() override { return dialogs_; }
  ProcessControl& process() override { return process_; }
  FileManager& file_manager() override { return files_; }
  // Real path rules over a folder the test chooses, so the log file lands under the temporary
  // directory and not in the user's home.
  PathResolver paths(const std::string& identifier) override {
    return PathResolver(identifier, data_home_, data_home_ / "Desktop");
  }
  std::shared_ptr<testing::RecordingChannel> channel_ = std::make_shared<testing::RecordingChannel>();

 private:
  struct : DialogService {
    // Answers at once with no choice, as if the user had cancelled, so no test waits for a dialog.
    void open(DialogOptions, std::function<void(std::optional<std::vector<std::string>>)> done) override { done(std::nullopt); }
    void save(DialogOptions, std::function<void(std::optional<std::string>)> done) override { done(std::nullopt); }
  } dialogs_;
  struct : ProcessControl {
    void exit(int) override {}
  } process_;
  struct : FileManager {
    std::optional<ChainedError> show_items(const std::vector<std::string>&) override { return std::nullopt; }
    std::optional<ChainedError> open_folder(const std::string&) override { return std::nullopt; }
  } files_;
  std::filesystem::path data_home_;
};

// Goes through the router, so the access rules apply: "plugin:fs|remove" comes back refused
// instead of reaching a command.
testing::Answer call(Application& app, const std::string& name, Json args) {
  Recorded recorded;
  app.router->dispatch(CallRequest(name, std::move(args), app.context.main_window().label), recorded.take());
  return recorded.first();
}

TEST(Run, AssemblesTheApplicationWithItsLogFileBeforeTheWindowRuns) {
  TempDir dir;
  FakeShell shell(dir.path());
  auto assets = std::make_shared<const EmbeddedAssets>(test_assets());
  bool window_ran = false;
  run(
      shell, assets,
      [&](Application& app) {
        // The checks sit inside the callback because the application exists only while run is in
        // this call.
        window_ran = true;
        const auto logs = dir / "korvel-app" / "logs";
        EXPECT_EQ(mode_of(logs), 0700u);
        EXPECT_EQ(mode_of(logs / "KorvelApp.log"), 0600u);
        EXPECT_TRUE(app.context.assets->get("/index.html"));
        EXPECT_EQ(call(app, "plugin:app|version", nullptr).value, "4.0.0");
        EXPECT_EQ(call(app, "plugin:fs|remove", nullptr).value, "Command plugin:fs|remove not allowed by ACL");
        EXPECT_EQ(call(app, "extra", nullptr).value, "from the test");
        EXPECT_TRUE(call(app, "plugin:log|log", {{"level", 3}, {"message", "window shown"}}).ok);
        auto dumped = call(app, "dump_state", {{"stateData", "{}"}});
        EXPECT_TRUE(dumped.ok) << dumped.value;
        // Read after dump_state on purpose: regex_match must cover the whole file, so the test
        // also fails if that command, or start-up itself, writes a log line of its own. Level 3 is
        // expected to appear as INFO.
        const std::string first = read_file(logs / "KorvelApp.log");
        EXPECT_TRUE(std::regex_match(first, std::regex(R"(\[\d{4}-\d{2}-\d{2}\]\[\d{2}:\d{2}:\d{2}\]\[webview\]\[INFO\] window shown\n)")))
            << first;
      },
      RunOptions{[](CommandTable& table) {
        table.add(CommandDefinition{CommandDescription{"extra", false, {}},
                                    [](const CommandContext&, CommandArguments, Reply r) { r.resolve("from the test"); }});
      }});
  // log_plugin installed the logger for the whole process. Removing it keeps later tests from
  // logging to a file in this test's temporary directory.
  log::install(nullptr);
  // Without this check the test would pass with none of the callback's expectations run.
  EXPECT_TRUE(window_ran);
}

TEST(RunDeathTest, ALogDirectoryThatCannotBeMadeEndsTheProcessWithStatus101) {
  TempDir dir;
  // A plain file takes the place of the application's folder, so making "logs" below it fails with
  // "Not a directory", error 20 on Linux.
  testing::write_file(dir / "korvel-app", "a file where the folder belongs");
  // The expected text shows the path of the failure: log_plugin throws during build, and run adds
  // its prefix and exits with 101. If start-up wrongly reached the window, the callback would end
  // the child with status 0 and fail the test.
  EXPECT_EXIT(
      {
        FakeShell shell(dir.path());
        run(shell, nullptr, [](Application&) { std::_Exit(0); });
      },
      ::testing::ExitedWithCode(101), "error while running the application: .*Not a directory \\(os error 20\\)");
}

}  // namespace
}  // namespace korvel::app
