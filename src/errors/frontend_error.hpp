#pragma once
// FrontendError: what a command of the bridge answers when it fails. The code names the step
// that failed (the front end shows the catalogue text "error_messages." + code); the details
// carry the cause as one line.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "src/errors/client_errors.hpp"

namespace korvel {

// Declaration order is the codes' index order; only the wire name leaves the back end.
enum class FrontendErrorCode : std::uint8_t {
  fetch_board_failed_to_send,
  fetch_board_bad_status,
  fetch_board_failed_to_read,
  mix_mixing_failed,
  decrypt_decrypting_failed,
  submit_mixing_bad_url,
  submit_mixing_request_failed,
  submit_mixing_bad_response,
  submit_decrypt_bad_url,
  submit_decrypt_request_failed,
  submit_decrypt_bad_response,
  general_error,
};

// "fetch_board.failed_to_send" ... "general_error".
std::string_view wire_name(FrontendErrorCode code);

struct FrontendError {
  FrontendErrorCode code;
  std::string details;
};

// {"code": wire name, "details": text}, in this order. Details that are not valid UTF-8 (or
// hold control characters) are escaped, so the answer can always be written.
void to_json(nlohmann::ordered_json& json, const FrontendError& error);

enum class Submission { mixing, decryption };

FrontendError frontend_error_from_fetch(const FetchBoardError& error);
FrontendError frontend_error_from_submit(const SubmitError& error, Submission submission);

}  // namespace korvel
