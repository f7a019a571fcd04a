#include "src/network/board_client.hpp"

#include <nlohmann/json.hpp>

#include "src/errors/text_safety.hpp"
#include "src/network/charset.hpp"
#include "src/network/http_client.hpp"

namespace korvel::network {
namespace {

using nlohmann::ordered_json;

std::optional<std::string> compact_json(const ordered_json& package) {
  const ordered_json body{{"package", package}};
  try {
    return body.dump();
  } catch (const ordered_json::type_error&) {
    return std::nullopt;
  }
}

FetchBoardError::Kind fetch_kind_of(const HttpError& error) {
  return error.kind() == HttpError::Kind::Decode ? FetchBoardError::Kind::FailedToRead
                                                 : FetchBoardError::Kind::FailedToSend;
}

std::optional<SubmitError> submit(std::string_view orchestrator_authority, std::string_view token,
                                  std::string_view path, const std::optional<std::string>& body) {
  HttpClient& client = http_client();
  auto url = Url::parse(orchestrator_authority);
  if (!url) return SubmitError::bad_url(url.error());
  url->set_path(path);
  if (!body) return SubmitError::request_failed(HttpError::builder());
  auto response = client.send(HttpRequest{HttpMethod::post, std::move(url).value(), std::string(token), *body, false});
  if (!response) return SubmitError::request_failed(std::move(response).error());
  const std::uint16_t status = response->status;
  // Only 2xx says the orchestrator took the result; anything else would be a lost result.
  if (status < 200 || status > 299) return SubmitError::bad_response(HttpError::status(status, response->reason, response->url));
  return std::nullopt;
}

}  // namespace

Expected<std::string, FetchBoardError> fetch_board(std::string_view board_url, std::string_view token, Logger& logger) {
  // The user information goes wherever the parser would find it, however the text spells it.
  logger.log(LogLevel::debug, "app_lib::network", "Fetching board from " + escape_to_utf8(redacted_url_text(board_url)));
  HttpClient& client = http_client();
  auto url = Url::parse(board_url);
  if (!url) return FetchBoardError{FetchBoardError::Kind::FailedToSend, HttpError::builder()};
  auto response = client.send(HttpRequest{HttpMethod::get, std::move(url).value(), std::string(token), {}, true});
  if (!response) {
    const HttpError& error = response.error();
    return FetchBoardError{fetch_kind_of(error), error};
  }
  if (response->status >= 400 && response->status <= 599) {
    return FetchBoardError{FetchBoardError::Kind::BadStatus,
                           HttpError::status(response->status, response->reason, response->url)};
  }
  return decode_text(response->body, encoding_for_content_type(response->content_type));
}

std::optional<SubmitError> submit_mixing_result(std::string_view orchestrator_authority, std::string_view token,
                                                const MixingSubmission& submission) {
  return submit(orchestrator_authority, token, "/e2e/submit_mixing", submission_body(submission));
}

std::optional<SubmitError> submit_decryption_result(std::string_view orchestrator_authority, std::string_view token,
                                                    const DecryptionSubmission& submission) {
  return submit(orchestrator_authority, token, "/e2e/submit_decryption", submission_body(submission));
}

std::optional<std::string> submission_body(const MixingSubmission& submission) {
  return compact_json(ordered_json{{"id", submission.id},
                                   {"mixed_cryptograms", submission.mixed_cryptograms},
                                   {"mixing_proof", submission.mixing_proof},
                                   {"signature", submission.signature}});
}

std::optional<std::string> submission_body(const DecryptionSubmission& submission) {
  return compact_json(ordered_json{{"id", submission.id},
                                   {"decryptions", submission.decryptions},
                                   {"proof", submission.proof}});
}

}  // namespace korvel::network
