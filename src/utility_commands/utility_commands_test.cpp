// read_local_file_content, dump_state and zip_logs, as the page calls them.
#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "src/app/application_commands.hpp"
#include "src/bridge/invoke_handler.hpp"
#include "src/testing/test_support.hpp"
#include "src/utility_commands/utility_commands.hpp"

namespace korvel::app {
namespace {

using testing::mode_of;
using testing::read_file;
using testing::Recorded;
using testing::TempDir;
using testing::write_file;

// Runs `body` in a child process, whose limits and rights may be narrowed without touching the
// test's own, and returns the text it gave back.
std::string in_child(const std::function<std::string()>& body) {
  int ends[2];
  if (::pipe(ends) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    const std::string out = body();
    const bool sent = ::write(ends[1], out.data(), out.size()) == static_cast<ssize_t>(out.size());
    ::_exit(sent ? 0 : 1);
  }
  ::close(ends[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
  ::close(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  return out;
}

// A process running as root reads files whatever their mode; without these two rights it is held
// to the mode like any other.
void give_up_reading_any_file() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (::syscall(SYS_capget, &header, data) != 0) return;
  for (int right : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) data[right / 32].effective &= ~(1u << (right % 32));
  ::syscall(SYS_capset, &header, data);
}

std::string incompressible(std::size_t size) {
  std::mt19937_64 generator(7);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator());
  return bytes;
}

class UtilityCommands : public ::testing::Test {
 protected:
  UtilityCommands()
      : paths(std::make_shared<PathResolver>("korvel-app", dir / "data", dir / "Desktop")),
        logs(dir / "data" / "korvel-app" / "logs"),
        handler(application_commands(), CommandContext{AppHandle{nullptr, paths, nullptr}, make_app_state()}, executor) {}

  testing::Answer call(const std::string& name, Json args) {
    Recorded recorded;
    EXPECT_TRUE(handler.handle(CallRequest(name, std::move(args), "main"), recorded.take()));
    return recorded.first();
  }

  // The archive's entries as Python's zipfile reads them.
  static Json inspect(const std::filesystem::path& archive) {
    const std::string out =
        testing::run_and_capture(std::string(KORVEL_PYTHON) + " " + KORVEL_INSPECT_ZIP + " '" + archive.string() + "'");
    return Json::parse(out);
  }

  TempDir dir;
  std::shared_ptr<PathResolver> paths;
  std::filesystem::path logs;
  InlineExecutor executor;
  InvokeHandler handler;
};

TEST_F(UtilityCommands, DumpStateCreatesTheLogDirectoryAndWritesTheTextWhole) {
  auto answer = call("dump_state", {{"stateData", ""}});
  ASSERT_TRUE(answer.ok) << answer.value;
  const auto dump = logs / "store-state.log";
  EXPECT_EQ(answer.value, "State dumped to: " + dump.string());
  EXPECT_EQ(read_file(dump), "");
  EXPECT_EQ(mode_of(logs), 0700u);
  EXPECT_EQ(mode_of(dump), 0600u);
  ::chmod(dump.c_str(), 0644);
  ASSERT_TRUE(call("dump_state", {{"stateData", "{\n  \"timestamp\": \"x\"\n}"}}).ok);
  EXPECT_EQ(read_file(dump), "{\n  \"timestamp\": \"x\"\n}");
  EXPECT_EQ(mode_of(dump), 0600u);
}

TEST_F(UtilityCommands, DumpStateRefusesBadArgumentsWithoutWriting) {
  auto missing = call("dump_state", Json::object());
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.value, "invalid args `stateData` for command `dump_state`: missing required key stateData");
  auto number = call("dump_state", {{"stateData", 3}});
  EXPECT_EQ(number.value, "invalid args `stateData` for command `dump_state`: invalid type: integer, expected a string");
  EXPECT_FALSE(std::filesystem::exists(logs));
}

TEST_F(UtilityCommands, DumpStateReportsFailuresAsGeneralErrors) {
  write_file(dir / "data", "not a folder");
  auto answer = call("dump_state", {{"stateData", "x"}});
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.value, (Json{{"code", "general_error"}, {"details", "Failed to create log directory: Not a directory (os error 20)"}}));
  InvokeHandler nowhere(application_commands(),
                        CommandContext{AppHandle{nullptr, std::make_shared<PathResolver>("korvel-app", std::nullopt, std::nullopt), nullptr},
                                       make_app_state()},
                        executor);
  Recorded recorded;
  nowhere.handle(CallRequest("dump_state", {{"stateData", "x"}}, "main"), recorded.take());
  EXPECT_EQ(recorded.first().value["details"],
            "Failed to get app log directory: unknown path: the user's data folder cannot be determined");
}

TEST_F(UtilityCommands, ZipLogsFailsWhenThereIsNoLogDirectory) {
  auto answer = call("zip_logs", Json::object());
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.value, (Json{{"code", "general_error"}, {"details", "Logs directory does not exist"}}));
  EXPECT_FALSE(std::filesystem::exists(logs));
}

TEST_F(UtilityCommands, ZipLogsPacksTheRegularFilesWithFixedEntrySettings) {
  testing::ScopedEnv zone("TZ", "Pacific/Kiritimati");  // UTC+14: a local time would show
  tzset();
  std::filesystem::create_directories(logs);
  write_file(logs / "KorvelApp.log", "[2024-01-01][00:00:00][webview][INFO] started\n");
  ASSERT_TRUE(call("dump_state", {{"stateData", "{}"}}).ok);
  write_file(logs / "logs.zip", "left over");
  write_file(logs / "LOGS.ZIP", "upper");
  write_file(logs / "logs.zip.bak", "backup");
  std::filesystem::create_directories(logs / "sub");
  write_file(logs / "sub" / "inner.log", "inner");
  std::filesystem::create_symlink("/etc/hostname", logs / "linked.log");
  write_file(logs / std::string("bad-\xff-name.log"), "odd name");

  const std::time_t before = std::time(nullptr);
  auto answer = call("zip_logs", {{"ignored", true}});
  const std::time_t after = std::time(nullptr);
  ASSERT_TRUE(answer.ok) << answer.value;
  const auto archive = logs / "logs.zip";
  EXPECT_EQ(answer.value, archive.string());
  EXPECT_EQ(mode_of(archive), 0600u);

  const Json report = inspect(archive);
  EXPECT_TRUE(report["test"].is_null());
  std::map<std::string, std::string> data;
  for (const auto& entry : report["entries"]) {
    const std::string name = entry["name"];
    data[name] = entry["data"];
    EXPECT_EQ(entry["compress_type"], 8) << name;
    EXPECT_EQ(entry["external_attr"], 0x81A40000u) << name;
    EXPECT_EQ(entry["create_system"], 0) << name;
    EXPECT_FALSE(entry["zip64"].get<bool>()) << name;
    std::tm stamp{};
    stamp.tm_year = entry["date_time"][0].get<int>() - 1900;
    stamp.tm_mon = entry["date_time"][1].get<int>() - 1;
    stamp.tm_mday = entry["date_time"][2];
    stamp.tm_hour = entry["date_time"][3];
    stamp.tm_min = entry["date_time"][4];
    stamp.tm_sec = entry["date_time"][5];
    const std::time_t packed = timegm(&stamp);  // the fields hold UTC, to two seconds
    EXPECT_GE(packed, before - 2) << name;
    EXPECT_LE(packed, after) << name;
  }
  const std::map<std::string, std::string> expected{
      {"KorvelApp.log", "[2024-01-01][00:00:00][webview][INFO] started\n"},
      {"store-state.log", "{}"},
      {"LOGS.ZIP", "upper"},
      {"logs.zip.bak", "backup"},
      {"bad-\xef\xbf\xbd-name.log", "odd name"},
  };
  EXPECT_EQ(data, expected);
}

TEST_F(UtilityCommands, ZipLogsOfAnEmptyDirectoryIsAnEmptyArchive) {
  std::filesystem::create_directories(logs);
  auto answer = call("zip_logs", nullptr);
  ASSERT_TRUE(answer.ok) << answer.value;
  const Json report = inspect(logs / "logs.zip");
  EXPECT_TRUE(report["entries"].empty());
  EXPECT_EQ(mode_of(logs / "logs.zip"), 0600u);
}


// The names in the log directory, hidden ones too.
std::set<std::string> names_in(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Anyone who can write the log folder could leave a link named like the archive, symbolic or
// hard; writing through it would truncate whatever file it reaches and make that file 0600. The
// archive replaces the name instead, and the linked file stays as it was.
TEST_F(UtilityCommands, ZipLogsReplacesAnArchiveNameThatIsALinkAndLeavesTheLinkedFile) {
  struct Case {
    const char* what;
    std::filesystem::path linked;
    std::function<void(const std::filesystem::path&, const std::filesystem::path&)> link;
  };
  const auto symbolic = [](const auto& to, const auto& at) { std::filesystem::create_symlink(to, at); };
  const auto hard = [](const auto& to, const auto& at) { std::filesystem::create_hard_link(to, at); };
  const Case cases[] = {
      {"a symbolic link to a file elsewhere", dir / "elsewhere", symbolic},
      {"a hard link to a file elsewhere", dir / "elsewhere", hard},
      {"a hard link to the log file", logs / "KorvelApp.log", hard},
  };
  const std::string log_line = "[2024-01-01][00:00:00][webview][INFO] started\n";
  for (const Case& c : cases) {
    std::filesystem::remove_all(logs);
    std::filesystem::create_directories(logs);
    write_file(logs / "KorvelApp.log", log_line);
    if (c.linked != logs / "KorvelApp.log") write_file(c.linked, "kept");
    const std::string linked_bytes = read_file(c.linked);
    ::chmod(c.linked.c_str(), 0644);
    c.link(c.linked, logs / "logs.zip");

    auto answer = call("zip_logs", nullptr);
    EXPECT_TRUE(answer.ok) << c.what << ": " << answer.value;
    EXPECT_EQ(read_file(c.linked), linked_bytes) << c.what;
    EXPECT_EQ(mode_of(c.linked), 0644u) << c.what;
    EXPECT_EQ(mode_of(logs / "logs.zip"), 0600u) << c.what;  // a regular file now, no link
    EXPECT_EQ(names_in(logs), (std::set<std::string>{"KorvelApp.log", "logs.zip"})) << c.what;
    if (!answer.ok) continue;
    const Json report = inspect(logs / "logs.zip");
    EXPECT_TRUE(report["test"].is_null()) << c.what;
    std::map<std::string, std::string> packed;
    for (const auto& entry : report["entries"]) packed[entry["name"]] = entry["data"];
    EXPECT_EQ(packed, (std::map<std::string, std::string>{{"KorvelApp.log", log_line}})) << c.what;
  }
}

// The archive's name taken by a directory: the archive cannot be put in place, and the file it
// was written in does not stay behind.
TEST_F(UtilityCommands, ZipLogsLeavesNoTemporaryFileWhenTheArchiveCannotTakeItsName) {
  std::filesystem::create_directories(logs / "logs.zip");
  write_file(logs / "logs.zip" / "inside", "x");
  write_file(logs / "KorvelApp.log", "line\n");
  auto answer = call("zip_logs", nullptr);
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.value["details"], "Failed to create zip file: Is a directory (os error 21)");
  EXPECT_EQ(names_in(logs), (std::set<std::string>{"KorvelApp.log", "logs.zip"}));
  EXPECT_EQ(read_file(logs / "logs.zip" / "inside"), "x");
}

// The archive is written under a hidden temporary name beside "logs.zip". An export that was
// killed leaves its temporary, which no export holds any more; an export running in another
// process holds its own (an advisory lock) while it writes it. No archive packs either; the next
// export removes the first and leaves the second to its export.
TEST_F(UtilityCommands, ZipLogsPacksNoTemporaryArchiveAndRemovesOnlyThoseNoExportHolds) {
  std::filesystem::create_directories(logs);
  write_file(logs / "KorvelApp.log", "line\n");
  const std::string killed[] = {".logs.zip.Ab12Cd", ".logs.zip.zzzzzz", ".logs.zip.000000"};
  for (const auto& name : killed) write_file(logs / name, "PK\x03\x04 partial archive of a killed export");
  const std::string running = ".logs.zip.Run9x7";
  write_file(logs / running, "PK\x03\x04 partial archive of a running export");
  const int held = ::open((logs / running).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  // Not temporaries: packed like any other file, and kept.
  const std::map<std::string, std::string> others{
      {"KorvelApp.log", "line\n"},     {".logs.zip.bak", "short suffix"}, {".logs.zip.Ab12Cd7", "long suffix"},
      {"logs.zip.Ab12Cd", "no dot"},   {".logs.zip.Ab-2Cd", "not a letter or digit"},
  };
  for (const auto& [name, bytes] : others) write_file(logs / name, bytes);
  // Named like one but no regular file: neither packed nor removed, and what it leads to stays.
  write_file(dir / "elsewhere", "kept");
  std::filesystem::create_symlink(dir / "elsewhere", logs / ".logs.zip.Lnk123");
  std::filesystem::create_directories(logs / ".logs.zip.Dir123");

  auto answer = call("zip_logs", nullptr);
  ASSERT_TRUE(answer.ok) << answer.value;
  const Json report = inspect(logs / "logs.zip");
  EXPECT_TRUE(report["test"].is_null());
  std::map<std::string, std::string> packed;
  for (const auto& entry : report["entries"]) packed[entry["name"]] = entry["data"];
  EXPECT_EQ(packed, others);

  std::set<std::string> expected_names{"logs.zip", running, ".logs.zip.Lnk123", ".logs.zip.Dir123"};
  for (const auto& [name, bytes] : others) expected_names.insert(name);
  EXPECT_EQ(names_in(logs), expected_names);
  EXPECT_EQ(read_file(logs / running), "PK\x03\x04 partial archive of a running export");
  EXPECT_EQ(read_file(dir / "elsewhere"), "kept");

  // Once its export holds it no more (the system drops a killed process's locks), the next
  // export removes it too.
  ::close(held);
  ASSERT_TRUE(call("zip_logs", nullptr).ok);
  expected_names.erase(running);
  EXPECT_EQ(names_in(logs), expected_names);
}

// Each entry is read, started and written in its turn, so a full disk or an unreadable file
// stops the archive at that step, with that step's text; what was written stays.
TEST_F(UtilityCommands, ZipLogsFailsAtTheStepThatFailed) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    rlim_t archive_size_limit;
    std::string details;
  };
  const std::string secret = (logs / "secret.log").string();
  const Case cases[] = {
      {"the disk fills while an entry is written", {{"KorvelApp.log", incompressible(200000)}}, 100000,
       "Failed to write to zip: File too large (os error 27)"},
      {"the disk fills at the central directory", {{"a.log", "x"}}, 50, "Failed to finalize zip: File too large (os error 27)"},
      {"a file cannot be read", {{"secret.log", "private"}}, RLIM_INFINITY,
       "Failed to read file \"" + secret + "\": Permission denied (os error 13)"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(logs);
    std::filesystem::create_directories(logs);
    for (const auto& [name, bytes] : c.files) write_file(logs / name, bytes);
    ::chmod(secret.c_str(), 0);
    const std::string details = in_child([&] {
      std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
      const rlimit limit{c.archive_size_limit, c.archive_size_limit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      give_up_reading_any_file();
      const auto answer = call("zip_logs", nullptr);
      return answer.ok ? "succeeded" : answer.value.value("details", answer.value.dump());
    });
    EXPECT_EQ(details, c.details) << c.what;
    EXPECT_TRUE(std::filesystem::exists(logs / "logs.zip")) << c.what;
    std::set<std::string> left{"logs.zip"};
    for (const auto& [name, bytes] : c.files) left.insert(name);
    EXPECT_EQ(names_in(logs), left) << c.what;
  }
}

TEST_F(UtilityCommands, ReadLocalFileContentAnswersTheRecordOrWhyItCannot) {
  const auto key = dir / "k.trustee-key";
  write_file(key, R"({"orchestratorId":1,"uuid":"u","name":"n","email":"e","publicKey":"P","privateKey":"p","signature":"s"})");
  auto answer = call("read_local_file_content", {{"filePath", key.string()}});
  ASSERT_TRUE(answer.ok) << answer.value;
  EXPECT_EQ(answer.value["uuid"], "u");
  EXPECT_EQ(answer.value.begin().key(), "orchestratorId");

  auto absent = call("read_local_file_content", {{"filePath", (dir / "absent.trustee-key").string()}});
  EXPECT_EQ(absent.value, (Json{{"code", "general_error"},
                                {"details", "Failed to read local file content: No such file or directory (os error 2)"}}));
  write_file(dir / "empty.trustee-key", "{}");
  auto empty = call("read_local_file_content", {{"filePath", (dir / "empty.trustee-key").string()}});
  EXPECT_EQ(empty.value["details"].get<std::string>().rfind("Failed to read local file content: missing field `orchestratorId`", 0), 0u)
      << empty.value;
  auto no_path = call("read_local_file_content", Json::object());
  EXPECT_EQ(no_path.value,
            "invalid args `filePath` for command `read_local_file_content`: missing required key filePath");
}

}  // namespace
}  // namespace korvel::app
