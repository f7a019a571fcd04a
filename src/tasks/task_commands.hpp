#pragma once
// The two result-ceremony commands of the bridge, `mix` and `decrypt`: asynchronous, each
// answered once by its own task with null or a FrontendError.
//
//   mix:     boardUrl, encryptionKey, id, curveName, token, orchestratorAuthority, signingKey
//   decrypt: boardUrl, decryptionKey, id, curveName, token, orchestratorAuthority
#include "src/bridge/command_table.hpp"

namespace korvel::tasks {

// Adds mix and then decrypt to the table.
void add_task_commands(app::CommandTable& table);

}  // namespace korvel::tasks
