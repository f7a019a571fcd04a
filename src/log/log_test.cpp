/*
 * Tests the line format, the log file's permissions, level filter and rotation, and the
 * process-wide log. The file tests work in a temporary directory and compare what is on disk after
 * logging. Rotation is table-driven: each case gives a starting size and line sizes, and
 * message_for_line_of() pads messages so that lines hit the limit to the byte.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <regex>

#include "src/log/log_file.hpp"
#include "src/testing/test_support.hpp"

namespace korvel::log {
namespace {

using app::testing::mode_of;
using app::testing::read_file;
using app::testing::ScopedEnv;
using app::testing::TempDir;
using app::testing::write_file;

// A record whose line, with the target "t", is exactly `bytes` long (33 bytes of frame).
std::string message_for_line_of(std::size_t bytes) { return std::string(bytes - 33, 'x'); }

std::uint64_t size_of(const std::filesystem::path& path) { return std::filesystem::file_size(path); }

TEST(LogLine, IsInUtcWithBracketedFieldsWhateverTheTimeZone) {
  // Kathmandu is 5:45 ahead of UTC, so a line formatted in local time would read 05:44:58 on 1
  // March and fail.
  ScopedEnv zone("TZ", "Asia/Kathmandu");
  // Makes the C library read the changed TZ.
  tzset();
  std::tm utc{};
  // tm_year counts from 1900 and tm_mon from 0, so this is 29 February 2024, a leap day two
  // seconds before midnight.
  utc.tm_year = 2024 - 1900;
  utc.tm_mon = 1;
  utc.tm_mday = 29;
  utc.tm_hour = 23;
  utc.tm_min = 59;
  utc.tm_sec = 58;
  const auto when = std::chrono::system_clock::from_time_t(timegm(&utc));
  EXPECT_EQ(format_line(Record{Level::Warn, "app_lib::network", "hello"}, when),
            "[2024-02-29][23:59:58][app_lib::network][WARN] hello\n");
  EXPECT_EQ(format_line(Record{Level::Error, "t", ""}, when), "[2024-02-29][23:59:58][t][ERROR] \n");
  // Checks the helper's 33-byte frame, on which the rotation cases depend: 40 bytes means 7 of
  // message.
  EXPECT_EQ(format_line(Record{Level::Info, "t", message_for_line_of(40)}, when).size(), 40u);
}

TEST(LogFile, CreatesAPrivateDirectoryAndFileAndKeepsLevelInfo) {
  TempDir dir;
  // None of the three levels exists yet, so the missing parents must be created too, and the mode
  // check on "a" covers them.
  const auto logs = dir / "a" / "korvel-app" / "logs";
  auto file = LogFile::open(logs, "KorvelApp", Level::Info);
  ASSERT_TRUE(file.ok()) << file.error().to_string();
  for (Level level : {Level::Error, Level::Warn, Level::Info, Level::Debug, Level::Trace}) {
    (*file)->log(level, "app_lib::progress", "record");
  }
  EXPECT_EQ(mode_of(logs), 0700u);
  EXPECT_EQ(mode_of(dir / "a"), 0700u);
  EXPECT_EQ(mode_of(logs / "KorvelApp.log"), 0600u);
  const std::string text = read_file(logs / "KorvelApp.log");
  const std::regex line(R"(\[\d{4}-\d{2}-\d{2}\]\[\d{2}:\d{2}:\d{2}\]\[app_lib::progress\]\[(ERROR|WARN|INFO)\] record)");
  std::istringstream lines(text);
  std::vector<std::string> levels;
  for (std::string l; std::getline(lines, l);) {
    EXPECT_TRUE(std::regex_match(l, line)) << l;
    // The message has no bracket, so the last '[' opens the level field; the text up to the next
    // ']' is the level name.
    levels.push_back(l.substr(l.rfind('[') + 1, l.find(']', l.rfind('[')) - l.rfind('[') - 1));
  }
  EXPECT_EQ(levels, (std::vector<std::string>{"ERROR", "WARN", "INFO"}));
}

// A regular file stands where a parent directory is needed. The recursion finds it and returns
// ENOTDIR, which is 20 on Linux, and open() must keep that number in its error text.
TEST(LogFile, FailsWhenTheDirectoryCannotBeMade) {
  TempDir dir;
  write_file(dir / "file", "x");
  auto file = LogFile::open(dir / "file" / "logs", "KorvelApp", Level::Info);
  ASSERT_FALSE(file.ok());
  EXPECT_NE(file.error().to_string().find("(os error 20)"), std::string::npos) << file.error().to_string();
}

struct RotationCase {
  const char* name;
  std::size_t initial_size;               // bytes in the file before it is opened
  std::vector<std::size_t> line_sizes;    // lines written after opening
  std::size_t expected_size;              // size of the file afterwards
  bool expect_initial_content_kept;
  // GoogleTest finds this by argument-dependent lookup and prints the case name instead of the
  // struct's raw bytes.
  friend void PrintTo(const RotationCase& c, std::ostream* out) { *out << c.name; }
};

class Rotation : public ::testing::TestWithParam<RotationCase> {};

TEST_P(Rotation, KeepsOnlyTheCurrentFileOfAtMostFortyThousandBytes) {
  const RotationCase& c = GetParam();
  TempDir dir;
  const auto path = dir / "KorvelApp.log";
  // Old content is all 'i' while log lines begin with '[', so the first character tells whether
  // the old content survived.
  const std::string initial(c.initial_size, 'i');
  if (c.initial_size > 0) write_file(path, initial);
  auto file = LogFile::open(dir.path(), "KorvelApp", Level::Info);
  ASSERT_TRUE(file.ok());
  // Sizes must be at least 33, or the subtraction in the helper wraps around.
  for (std::size_t size : c.line_sizes) (*file)->log(Level::Info, "t", message_for_line_of(size));
  EXPECT_EQ(size_of(path), c.expected_size);
  const std::string text = read_file(path);
  // With no initial content the prefix is empty and matches any text, hence the extra size test.
  EXPECT_EQ(text.rfind(initial.substr(0, 1), 0) == 0 && c.initial_size > 0, c.expect_initial_content_kept);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no older file kept
}

// The cases sit on both sides of the limit: 39,999 bytes are kept at opening and 40,000 are not. A
// 45,000-byte line goes whole into an empty file, and the next 40-byte line then replaces it. The
// case names become test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rotation,
    ::testing::Values(
        RotationCase{"kept_below_limit", 39'999, {}, 39'999, true},
        RotationCase{"full_at_start", 40'000, {}, 0, false},
        RotationCase{"over_full_at_start", 50'000, {50}, 50, false},
        RotationCase{"line_past_limit_starts_new_file", 39'990, {40}, 40, false},
        RotationCase{"line_to_exactly_limit_appended", 39'960, {40}, 40'000, true},
        RotationCase{"long_line_into_empty_file_whole", 0, {45'000}, 45'000, false},
        RotationCase{"line_after_long_line_starts_anew", 0, {45'000, 40}, 40, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProcessLog, GoesToTheInstalledSinkAndIsDroppedWithoutOne) {
  TempDir dir;
  auto file = LogFile::open(dir.path(), "KorvelApp", Level::Info);
  ASSERT_TRUE(file.ok());
  write(Level::Info, "t", "before");
  install(file.value());
  process_logger()->log(Level::Warn, "app_lib::progress", "progress_update failed: x");
  // The process-wide log passes this on; it is the file's own Info limit that drops it.
  process_logger()->log(Level::Debug, "app_lib::progress", "Skipped update");
  // Takes the logger out of the process-wide state, so later tests do not write to this file. The
  // local file object keeps it open until the test ends.
  install(nullptr);
  write(Level::Info, "t", "after");
  const std::string text = read_file(dir / "KorvelApp.log");
  EXPECT_EQ(text.find("before"), std::string::npos);
  EXPECT_EQ(text.find("after"), std::string::npos);
  EXPECT_EQ(text.find("Skipped"), std::string::npos);
  EXPECT_NE(text.find("[app_lib::progress][WARN] progress_update failed: x\n"), std::string::npos);
}

}  // namespace
}  // namespace korvel::log
