#pragma once
// The back end's three exchanges with the orchestrator: fetching the board of a result-ceremony
// request, and submitting the result of a mix or of a partial decryption. All go through the
// process-wide client (http_client.hpp) and block the calling thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "src/errors/client_errors.hpp"
#include "crypto/support/expected.hpp"
#include "src/log/log.hpp"

namespace korvel::network {

struct MixingSubmission {
  std::uint64_t id;
  std::string mixed_cryptograms;  // a JSON text, sent as a string
  std::string mixing_proof;       // a JSON text, sent as a string
  std::string signature;
};

struct DecryptionSubmission {
  std::uint64_t id;
  std::string decryptions;  // a JSON text, sent as a string
  std::string proof;
};

// GET `board_url` with "Authorization: token"; the body decoded in the charset its answer
// declares (UTF-8 by default). A status from 400 to 599 is BadStatus; a body larger than
// 1 GiB, cut short or stalled is FailedToRead. Logs "Fetching board from " and the URL as given
// (the user information that the URL parser reads in it redacted, controls escaped) at Debug,
// target "app_lib::network".
Expected<std::string, FetchBoardError> fetch_board(std::string_view board_url, std::string_view token,
                                                   log::Logger& logger);

// POST the package to `orchestrator_authority` with its path replaced by "/e2e/submit_mixing"
// (query and fragment kept). Success only on a 2xx status; the answer's body is not read.
std::optional<SubmitError> submit_mixing_result(std::string_view orchestrator_authority, std::string_view token,
                                                MixingSubmission submission);

// As submit_mixing_result, to "/e2e/submit_decryption".
std::optional<SubmitError> submit_decryption_result(std::string_view orchestrator_authority, std::string_view token,
                                                    DecryptionSubmission submission);

// The compact JSON {"package": {...}} of a submission, members in their declared order.
// Empty when a text is not valid UTF-8 (it cannot be written as JSON).
std::optional<std::string> submission_body(MixingSubmission submission);
std::optional<std::string> submission_body(DecryptionSubmission submission);

}  // namespace korvel::network
