/*
 * Compares the texts and codes that error values turn into with literal strings, so a change of
 * wording or of a code's spelling fails here. Errors are built through their factories, passed
 * through the conversion to FrontendError where one applies, and then read back as a wire name, a
 * details string or whole JSON. The last test covers the escaping that keeps such texts printable
 * and valid UTF-8.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "src/errors/client_errors.hpp"
#include "src/errors/frontend_error.hpp"
#include "src/errors/task_error.hpp"
#include "src/errors/text_safety.hpp"

namespace korvel {
namespace {

// The JSON library finds to_json through the argument's namespace. An ordered_json keeps insertion
// order, so comparing the dumped text also checks that the code comes before the details.
std::string json_text(const FrontendError& error) { return nlohmann::ordered_json(error).dump(); }

TEST(FrontendError, JsonFormHasCodeThenDetailsAsStrings) {
  EXPECT_EQ(json_text({FrontendErrorCode::submit_decrypt_bad_url, "relative URL without a base"}),
            R"({"code":"submit_decrypt.bad_url","details":"relative URL without a base"})");
  // Empty details are still written as an empty string; the member is not left out.
  EXPECT_EQ(json_text({FrontendErrorCode::general_error, ""}), R"({"code":"general_error","details":""})");
}

TEST(FrontendError, DetailsThatAreNotUtf8AreEscapedSoTheAnswerCanBeWritten) {
  // A JSON reader's message can quote a partial UTF-8 sequence from a bad board.
  const FrontendError error{FrontendErrorCode::mix_mixing_failed, "last read: 'tru\xE2'\n"};
  // The doubled backslashes are JSON's own escape of one backslash, so the details hold the
  // visible text \xE2 and \x0A. E2 opens a three-byte sequence, but a quote follows it, so that
  // byte is escaped alone. Left raw, it would make dump() throw.
  EXPECT_EQ(json_text(error), R"({"code":"mix.mixing_failed","details":"last read: 'tru\\xE2'\\x0A"})");
}

TEST(FrontendError, FetchKindsMapToTheirCodesWithTheClientText) {
  const HttpError status = HttpError::status(404, "Not Found", "https://board.example/b/1");
  const struct {
    FetchBoardError error;
    std::string_view code;
    std::string details;
  } cases[] = {
      {{FetchBoardError::Kind::FailedToSend, HttpError::builder()}, "fetch_board.failed_to_send", "builder error"},
      {{FetchBoardError::Kind::BadStatus, status},
       "fetch_board.bad_status",
       "HTTP status client error (404 Not Found) for url (https://board.example/b/1)"},
      {{FetchBoardError::Kind::FailedToRead, HttpError::decode("")},
       "fetch_board.failed_to_read",
       "error decoding response body"},
  };
  for (const auto& c : cases) {
    // The conversion hands on the client's text as it stands; to_json is not involved here.
    const FrontendError e = frontend_error_from_fetch(c.error);
    EXPECT_EQ(wire_name(e.code), c.code);
    EXPECT_EQ(e.details, c.details);
  }
}

// Each of the three errors is converted for both submissions: the code's prefix changes with the
// submission while the details stay the same.
TEST(FrontendError, SubmitKindsMapToTheCodesOfTheirSubmission) {
  const SubmitError bad_url = SubmitError::bad_url(UrlError::RelativeUrlWithoutBase);
  const SubmitError failed = SubmitError::request_failed(HttpError::builder("ftp://o.example/e2e/submit_mixing"));
  // With an empty reason phrase the text takes the standard one for 422, as the expected details
  // below show.
  const SubmitError refused = SubmitError::bad_response(HttpError::status(422, "", "https://o.example/x"));
  const struct {
    // A reference, so the three errors above must outlive the table.
    const SubmitError& error;
    Submission submission;
    std::string_view code;
    std::string details;
  } cases[] = {
      {bad_url, Submission::mixing, "submit_mixing.bad_url", "relative URL without a base"},
      {bad_url, Submission::decryption, "submit_decrypt.bad_url", "relative URL without a base"},
      {failed, Submission::mixing, "submit_mixing.request_failed",
       "builder error for url (ftp://o.example/e2e/submit_mixing)"},
      {failed, Submission::decryption, "submit_decrypt.request_failed",
       "builder error for url (ftp://o.example/e2e/submit_mixing)"},
      {refused, Submission::mixing, "submit_mixing.bad_response",
       "HTTP status client error (422 Unprocessable Content) for url (https://o.example/x)"},
      {refused, Submission::decryption, "submit_decrypt.bad_response",
       "HTTP status client error (422 Unprocessable Content) for url (https://o.example/x)"},
  };
  for (const auto& c : cases) {
    const FrontendError e = frontend_error_from_submit(c.error, c.submission);
    EXPECT_EQ(wire_name(e.code), c.code);
    EXPECT_EQ(e.details, c.details);
  }
}

// The status cases show how the text is chosen. An empty phrase for 500 gives the standard one,
// "Gone Fishing" for 404 is kept as sent, and 599 has no standard phrase and gets a placeholder.
// 303 is neither a client nor a server error, hence "unexpected". The causes "Connection refused",
// "downgrade" and "partial file" do not appear in the one-line text.
TEST(HttpError, TextsArePhraseThenUrlWhenCarried) {
  const struct {
    HttpError error;
    std::string text;
  } cases[] = {
      {HttpError::builder(), "builder error"},
      {HttpError::builder("ftp://h/x"), "builder error for url (ftp://h/x)"},
      {HttpError::request("http://127.0.0.1:9/b", "Connection refused"),
       "error sending request for url (http://127.0.0.1:9/b)"},
      {HttpError::redirect("http://h/next", "downgrade"), "error following redirect for url (http://h/next)"},
      {HttpError::status(500, "", "http://h/"), "HTTP status server error (500 Internal Server Error) for url (http://h/)"},
      {HttpError::status(404, "Gone Fishing", "http://h/"), "HTTP status client error (404 Gone Fishing) for url (http://h/)"},
      {HttpError::status(599, "", "http://h/"), "HTTP status server error (599 <unknown status code>) for url (http://h/)"},
      {HttpError::status(303, "", "http://h/"), "unexpected HTTP status (303 See Other) for url (http://h/)"},
      {HttpError::decode("partial file"), "error decoding response body"},
      {HttpError::client_unavailable(), "Failed to build HTTP client"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.error.to_string(), c.text);
}

TEST(HttpError, EscapesServerBytesAndKeepsTheRedactedUrl) {
  // FF never occurs in UTF-8 and 1B is a control character, so both are escaped, while the
  // printable "[31m" after them stays. The URL arrives with its user part already masked and comes
  // out unchanged.
  const HttpError error = HttpError::status(502, "Bad\xFF\x1B[31m", "https://***@o.example:8443/b?x=1");
  EXPECT_EQ(error.to_string(),
            "HTTP status server error (502 Bad\\xFF\\x1B[31m) for url (https://***@o.example:8443/b?x=1)");
}

TEST(TaskError, TextsEmbedTheOneLineFormOfTheCause) {
  // The context goes in front of the cause, joined by a colon, so the outermost step is read
  // first.
  const ChainedError board_error = ChainedError("syntax error").context("failed to deserialize board");
  EXPECT_EQ(TaskError::permit_unavailable().to_string(), "failed to acquire semaphore permit");
  EXPECT_EQ(TaskError::no_result().to_string(), "worker failed to return a result");
  EXPECT_EQ(TaskError::task_failed(board_error).to_string(),
            "failed to complete task: failed to deserialize board: syntax error");
  EXPECT_EQ(TaskError::task_failed(ChainedError("unsupported curve")).to_string(),
            "failed to complete task: unsupported curve");
}

TEST(TaskError, JoinFailedTakesTheTextOfWhatTheWorkerThrew) {
  // Taking the argument by value turns a string literal into a const char*, which is then the type
  // thrown.
  const auto text_of = [](auto thrown) {
    try {
      throw thrown;
    } catch (...) {
      // Must run inside the handler: outside one, std::current_exception() gives a null pointer.
      return TaskError::join_failed(std::current_exception()).to_string();
    }
  };
  EXPECT_EQ(text_of(std::runtime_error("index 9 out of range 4")), "worker thread failed to join: index 9 out of range 4");
  EXPECT_EQ(text_of(std::string("owned text")), "worker thread failed to join: owned text");
  EXPECT_EQ(text_of("static text"), "worker thread failed to join: static text");
  // An int carries no text, so a fixed wording stands in for it.
  EXPECT_EQ(text_of(42), "worker thread failed to join: worker thread panicked (non-string payload)");
}

TEST(TextSafety, EscapesOnlyWhatIsNotPrintableUtf8) {
  // Some literals are split because a hex escape would swallow a following hex digit such as "e".
  // The case with a NUL gives its length of 8, as the view would otherwise end at the NUL.
  const struct {
    std::string_view in, out;
  } cases[] = {
      {"Not Found", "Not Found"},
      {"Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC"},
      {"a\xC3", "a\\xC3"},
      {"\xE2\x82x", "\\xE2\\x82x"},
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},  // an encoded surrogate
      {"line\r\nnext\x7F", "line\\x0D\\x0Anext\\x7F"},
      {std::string_view("nul\0esc\x1B", 8), "nul\\x00esc\\x1B"},
      {"c1 \xC2\x85 \xC2\x9B \xC2\x9F \xC2\xA0", "c1 \\u0085 \\u009B \\u009F \xC2\xA0"},
      {"ls \xE2\x80\xA8 ps \xE2\x80\xA9 \xE2\x80\xA7", "ls \\u2028 ps \\u2029 \xE2\x80\xA7"},
  };
  for (const auto& c : cases) EXPECT_EQ(escape_to_utf8(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace korvel
