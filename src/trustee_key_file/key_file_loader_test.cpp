/*
 * Checks load_key_file against real files in a temporary folder that is made and removed for each
 * test. write() puts bytes into that folder, and error_of() boils a load down to one text, with
 * "read" for success, so that most checks compare a single string.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "src/trustee_key_file/key_file.hpp"

namespace korvel::trustee_key_file {
namespace {

namespace fs = std::filesystem;

const std::string minimal =
    R"({"orchestratorId":1,"uuid":"u","name":"n","email":"e","publicKey":"P","privateKey":"p","signature":"s"})";

class LoadKeyFile : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "key-file-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    // mkdtemp fills in the X's inside pattern itself, so the folder's name is known only after the
    // call.
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path write(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  static std::string error_of(const fs::path& path) {
    const Result<UserPrivateData> data = load_key_file(path);
    return data.ok() ? "read" : data.error().to_string();
  }

  fs::path dir_;
};

TEST_F(LoadKeyFile, ReadsARegularFile) {
  const Result<UserPrivateData> data = load_key_file(write("k.trustee-key", minimal));
  ASSERT_TRUE(data.ok()) << data.error().to_string();
  EXPECT_EQ(data->uuid, "u");
}

TEST_F(LoadKeyFile, GivesTheOperatingSystemsErrorForAMissingFileOrADirectory) {
  EXPECT_EQ(error_of(dir_ / "absent.trustee-key"), "No such file or directory (os error 2)");
  // Opening a directory read-only succeeds, so this error comes from the type check after the
  // open.
  EXPECT_EQ(error_of(dir_), "Is a directory (os error 21)");
}

TEST_F(LoadKeyFile, GivesTheReadersErrorAsItStands) {
  // Both braces are read before the missing member is reported, hence column 2.
  EXPECT_EQ(error_of(write("empty.trustee-key", "{}")), "missing field `orchestratorId` at line 1 column 2");
}

// A FIFO without a writer would block a reader forever, and a device may never end.
TEST_F(LoadKeyFile, RefusesWhatIsNotARegularFileWithoutWaiting) {
  const fs::path fifo = dir_ / "fifo.trustee-key";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(error_of(fifo), "not a regular file");
  EXPECT_EQ(error_of("/dev/zero"), "not a regular file");
}

TEST_F(LoadKeyFile, ReadsUpTo16MiBAndRefusesMore) {
  // Trailing spaces are JSON whitespace, so the padded file of exactly 16 MiB still parses and the
  // size alone decides; one more space crosses the limit.
  const std::string padded = minimal + std::string(max_key_file_size - minimal.size(), ' ');
  EXPECT_EQ(error_of(write("largest.trustee-key", padded)), "read");
  EXPECT_EQ(error_of(write("too-large.trustee-key", padded + " ")), "the file is larger than 16 MiB");
}

}  // namespace
}  // namespace korvel::trustee_key_file
