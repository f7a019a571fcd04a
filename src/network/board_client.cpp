#include "src/network/board_client.hpp"

#include <nlohmann/json.hpp>

#include "src/errors/text_safety.hpp"
#include "src/network/charset.hpp"
#include "src/network/http_client.hpp"

namespace korvel::network {
namespace {

using nlohmann::ordered_json;

// The package's texts are moved in, not copied: a mix's texts are the largest values the
// application holds, and the body is written beside them.
std::optional<std::string> compact_json(ordered_json package) {
  ordered_json body = ordered_json::object();
  body["package"] = std::move(package);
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
                                  std::string_view path, std::optional<std::string> body) {
  HttpClient& client = http_client();
  auto url = Url::parse(orchestrator_authority);
  if (!url) return SubmitError::bad_url(url.error());
  url->set_path(path);
  if (!body) return SubmitError::request_failed(HttpError::builder());
  auto response = client.send(HttpRequest{HttpMethod::post, std::move(url).value(), std::string(token), std::move(*body), false});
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
                                                MixingSubmission submission) {
  return submit(orchestrator_authority, token, "/e2e/submit_mixing", submission_body(std::move(submission)));
}

std::optional<SubmitError> submit_decryption_result(std::string_view orchestrator_authority, std::string_view token,
                                                    DecryptionSubmission submission) {
  return submit(orchestrator_authority, token, "/e2e/submit_decryption", submission_body(std::move(submission)));
}

std::optional<std::string> submission_body(MixingSubmission submission) {
  ordered_json package = ordered_json::object();
  package["id"] = submission.id;
  package["mixed_cryptograms"] = std::move(submission.mixed_cryptograms);
  package["mixing_proof"] = std::move(submission.mixing_proof);
  package["signature"] = std::move(submission.signature);
  return compact_json(std::move(package));
}

std::optional<std::string> submission_body(DecryptionSubmission submission) {
  ordered_json package = ordered_json::object();
  package["id"] = submission.id;
  package["decryptions"] = std::move(submission.decryptions);
  package["proof"] = std::move(submission.proof);
  return compact_json(std::move(package));
}

}  // namespace korvel::network
