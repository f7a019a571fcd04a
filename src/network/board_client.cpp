#include "src/network/board_client.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "crypto/support/json_escape.hpp"
#include "src/errors/text_safety.hpp"
#include "src/network/charset.hpp"
#include "src/network/http_client.hpp"

namespace korvel::network {
namespace {

using nlohmann::ordered_json;

// A member's text in JSON, escaped as the library writes it, appended to `out`. Throws the
// library's type_error for text that is not UTF-8.
//
// A mix's texts are tens of megabytes of ASCII, which the library's writer would decode byte by
// byte: ASCII text is escaped here instead, in runs, the same way the library does (short forms
// for " \ \b \f \n \r \t, \u00xx for the other control characters). Any other text goes
// through the library, which also checks it.
void append_json_string(std::string& out, std::string text) {
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii) {
    const ordered_json value(std::move(text));
    nlohmann::detail::serializer<ordered_json> writer(nlohmann::detail::output_adapter<char>(out), ' ');
    writer.dump(value, false, false, 0);
    return;
  }
  crypto::append_json_quoted(out, text, crypto::BackspaceFormFeed::short_forms);
}

// An upper bound of a text's length once escaped (a control character takes six bytes).
std::size_t escaped_size_bound(std::string_view text) {
  std::size_t size = text.size() + 2;
  for (const char c : text) {
    if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) size += 5;
  }
  return size;
}

// The compact JSON {"package": {"id": id, name: text, ...}}, written into one buffer of about
// its final size, each text released as soon as it is written: a mix's texts are the largest
// values the application holds, and a copy of each at once would double its peak.
std::optional<std::string> package_body(std::uint64_t id,
                                        std::initializer_list<std::pair<std::string_view, std::string*>> members) {
  std::size_t size = 64;
  for (const auto& [name, text] : members) size += name.size() + 4 + escaped_size_bound(*text);
  std::string out;
  out.reserve(size);
  out += R"({"package":{"id":)";
  out += std::to_string(id);
  try {
    for (const auto& [name, text] : members) {
      out += ",\"";
      out += name;
      out += "\":";
      append_json_string(out, std::move(*text));
    }
  } catch (const ordered_json::type_error&) {
    return std::nullopt;
  }
  out += "}}";
  return out;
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

Expected<std::string, FetchBoardError> fetch_board(std::string_view board_url, std::string_view token,
                                                   log::Logger& logger) {
  // The user information goes wherever the parser would find it, however the text spells it.
  logger.log(log::Level::Debug, "app_lib::network",
             "Fetching board from " + escape_to_utf8(redacted_url_text(board_url)));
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
  return package_body(submission.id, {{"mixed_cryptograms", &submission.mixed_cryptograms},
                                      {"mixing_proof", &submission.mixing_proof},
                                      {"signature", &submission.signature}});
}

std::optional<std::string> submission_body(DecryptionSubmission submission) {
  return package_body(submission.id, {{"decryptions", &submission.decryptions}, {"proof", &submission.proof}});
}

}  // namespace korvel::network
