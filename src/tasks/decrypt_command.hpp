#pragma once
// The decrypt command: fetch the board, decrypt it partially with the trustee's key share on a
// worker thread under the single permit, submit the decryptions and their proof.
//
// Events: the monitor's "progress_update"s while the worker computes, then
// "delivering_cryptograms" before the submission and "task_complete" after it succeeded
// (task type "decrypting").
#include <cstdint>
#include <string>

#include "crypto/support/expected.hpp"
#include "src/errors/task_error.hpp"
#include "src/bridge/app_state.hpp"
#include "src/bridge/command_table.hpp"
#include "src/tasks/secret_text.hpp"
#include "src/tasks/task_bodies.hpp"
#include "src/tasks/task_host.hpp"
#include "src/tasks/worker_phase.hpp"

namespace korvel::tasks {

// The worker phase of decrypt: the worker owns the curve name, the board and the key share.
Expected<DecryptOutput, TaskError> run_decrypt_task(std::string curve_name, std::string board_text,
                                                    SecretText decryption_key, std::uint64_t id,
                                                    const app::AppState& state, const TaskHost& host,
                                                    ThreadStarter start_thread = start_os_thread);

app::CommandDefinition decrypt_command();

}  // namespace korvel::tasks
