#pragma once
// The three small commands of the front end's reconnection and diagnostics:
// read_local_file_content (a trustee key file the trustee picked), dump_state (the front end's
// state dump into the log directory) and zip_logs (the log directory as one ZIP archive in it).
// Every failure is a ChainedError whose one-line form becomes the details of a FrontendError
// "general_error".
#include <filesystem>
#include <string>

#include "src/bridge/command_table.hpp"
#include "src/bridge/paths.hpp"
#include "crypto/support/result.hpp"

namespace korvel::app {

inline constexpr const char* state_dump_file_name = "store-state.log";
inline constexpr const char* log_archive_file_name = "logs.zip";

// "State dumped to: " and the path of the written file.
Result<std::string> dump_state(const PathResolver& paths, const std::string& state_data);

// The path of the written archive.
Result<std::string> zip_logs(const PathResolver& paths);

// The key file's record, as the JSON object of the key-file format.
Result<Json> read_local_file_content(const std::string& file_path);

// Adds the utility commands to the table, in the table's order.
void add_utility_commands(CommandTable& table);

}  // namespace korvel::app
