/*
 * Turns failed fetches and submissions into a FrontendError and writes that as JSON. The two
 * conversions pick the code from the failure's kind and take the error's own text as details. Wire
 * names and the escaping of details come in only when to_json runs, so a FrontendError in memory
 * can still hold text unfit for JSON.
 */
#include "src/errors/frontend_error.hpp"

#include "src/errors/text_safety.hpp"
#include "crypto/support/error.hpp"

namespace korvel {

std::string_view wire_name(FrontendErrorCode code) {
  switch (code) {
    case FrontendErrorCode::fetch_board_failed_to_send: return "fetch_board.failed_to_send";
    case FrontendErrorCode::fetch_board_bad_status: return "fetch_board.bad_status";
    case FrontendErrorCode::fetch_board_failed_to_read: return "fetch_board.failed_to_read";
    case FrontendErrorCode::mix_mixing_failed: return "mix.mixing_failed";
    case FrontendErrorCode::decrypt_decrypting_failed: return "decrypt.decrypting_failed";
    case FrontendErrorCode::submit_mixing_bad_url: return "submit_mixing.bad_url";
    case FrontendErrorCode::submit_mixing_request_failed: return "submit_mixing.request_failed";
    case FrontendErrorCode::submit_mixing_bad_response: return "submit_mixing.bad_response";
    case FrontendErrorCode::submit_decrypt_bad_url: return "submit_decrypt.bad_url";
    case FrontendErrorCode::submit_decrypt_request_failed: return "submit_decrypt.request_failed";
    case FrontendErrorCode::submit_decrypt_bad_response: return "submit_decrypt.bad_response";
    case FrontendErrorCode::general_error: return "general_error";
  }
  // Reached only by a value cast from outside the enumerators, such as 12 when general_error is
  // 11.
  throw InternalFault("FrontendErrorCode out of range");
}

void to_json(nlohmann::ordered_json& json, const FrontendError& error) {
  // Starting from an empty object drops whatever json held before and lets insertion order put the
  // code first.
  json = nlohmann::ordered_json::object();
  json["code"] = wire_name(error.code);
  json["details"] = escape_to_utf8(error.details);
}

FrontendError frontend_error_from_fetch(const FetchBoardError& error) {
  // Each named kind overwrites this; it stands only for a kind outside the enumerators.
  FrontendErrorCode code = FrontendErrorCode::fetch_board_failed_to_send;
  switch (error.kind) {
    case FetchBoardError::Kind::FailedToSend: code = FrontendErrorCode::fetch_board_failed_to_send; break;
    case FetchBoardError::Kind::BadStatus: code = FrontendErrorCode::fetch_board_bad_status; break;
    case FetchBoardError::Kind::FailedToRead: code = FrontendErrorCode::fetch_board_failed_to_read; break;
  }
  return FrontendError{code, error.error.to_string()};
}

FrontendError frontend_error_from_submit(const SubmitError& error, Submission submission) {
  // Two submissions share the three failure kinds, so this flag picks between the pair of codes in
  // each case below.
  const bool mixing = submission == Submission::mixing;
  // Kept only when the kind matches no case.
  FrontendErrorCode code = FrontendErrorCode::general_error;
  switch (error.kind()) {
    case SubmitError::Kind::BadUrl:
      code = mixing ? FrontendErrorCode::submit_mixing_bad_url : FrontendErrorCode::submit_decrypt_bad_url;
      break;
    case SubmitError::Kind::RequestFailed:
      code = mixing ? FrontendErrorCode::submit_mixing_request_failed : FrontendErrorCode::submit_decrypt_request_failed;
      break;
    case SubmitError::Kind::BadResponse:
      code = mixing ? FrontendErrorCode::submit_mixing_bad_response : FrontendErrorCode::submit_decrypt_bad_response;
      break;
  }
  return FrontendError{code, error.to_string()};
}

}  // namespace korvel
