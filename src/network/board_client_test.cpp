// The board fetch and the submissions against the fake orchestrator, over loopback HTTP and
// HTTPS (a CA the fake made; the client trusts it through the test seam).
#include "src/network/board_client.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "tests/fake_orchestrator/fake_orchestrator.hpp"
#include "src/network/testing/test_seam.hpp"
#include "src/progress/testing/recording_host.hpp"

namespace korvel::network {
namespace {

using nlohmann::json;
using korvel::testing::FakeOrchestrator;
using korvel::testing::header_of;

constexpr long stall_seconds = 2;
constexpr std::uint64_t body_limit = 1 << 20;

FakeOrchestrator* orchestrator = nullptr;

class FakeOrchestratorEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    fake_ = std::make_unique<FakeOrchestrator>();
    orchestrator = fake_.get();
    korvel::network::testing::configure_client_for_tests(fake_->ca_file(), stall_seconds, body_limit);
  }
  void TearDown() override {
    orchestrator = nullptr;
    fake_.reset();
  }

 private:
  std::unique_ptr<FakeOrchestrator> fake_;
};

[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new FakeOrchestratorEnvironment);

class BoardClient : public ::testing::Test {
 protected:
  void SetUp() override { fake().reset(); }
  static FakeOrchestrator& fake() { return *orchestrator; }

  Expected<std::string, FetchBoardError> fetch(const std::string& url, std::string_view token = "board-token") {
    return fetch_board(url, token, logger);
  }
  static std::string failure_text(const Expected<std::string, FetchBoardError>& result) {
    return result.ok() ? "(no failure)" : result.error().error.to_string();
  }

  korvel::testing::RecordingLogger logger;
};

TEST_F(BoardClient, FetchesTheBodyWithTheTokenUnchangedAndTheClientHeader) {
  for (const char* listener : {"http", "https"}) {
    fake().reset();
    fake().route({{"method", "GET"}, {"path", "/board"}, {"body", R"([["02ab,03cd"]])"}});
    const auto board = fetch(fake().url(listener, "/board?round=2"), "Bearer a\tb");
    ASSERT_TRUE(board.ok()) << listener << ": " << failure_text(board);
    EXPECT_EQ(board.value(), R"([["02ab,03cd"]])");
    const json requests = fake().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["listener"], listener);
    EXPECT_EQ(requests[0]["method"], "GET");
    EXPECT_EQ(requests[0]["target"], "/board?round=2");
    EXPECT_EQ(header_of(requests[0], "Authorization"), "Bearer a\tb");
    EXPECT_EQ(header_of(requests[0], "X-Client-Type"), "KorvelApp");
  }
}

TEST_F(BoardClient, FetchFailuresHaveTheirKindAndText) {
  const std::string url = fake().url("http", "/board");
  const struct {
    json answer;
    FetchBoardError::Kind kind;
    std::string text;
  } cases[] = {
      {{{"status", 404}}, FetchBoardError::Kind::BadStatus, "HTTP status client error (404 Not Found) for url (" + url + ")"},
      {{{"status", 500}}, FetchBoardError::Kind::BadStatus,
       "HTTP status server error (500 Internal Server Error) for url (" + url + ")"},
      {{{"status", 599}, {"reason_hex", ""}}, FetchBoardError::Kind::BadStatus,
       "HTTP status server error (599 <unknown status code>) for url (" + url + ")"},
      {{{"status", 503}, {"reason_hex", "4f6666ff0a"}}, FetchBoardError::Kind::BadStatus,
       "HTTP status server error (503 Off\\xFF) for url (" + url + ")"},
      {{{"body", "[[\"02ab"}, {"mode", "truncate"}}, FetchBoardError::Kind::FailedToRead, "error decoding response body"},
      {{{"body", "["}, {"content_length", body_limit + 1}, {"mode", "stall_body"}, {"stall_seconds", 30}},
       FetchBoardError::Kind::FailedToRead, "error decoding response body"},
      {{{"body", std::string(64 * 1024, ' ')}, {"repeat", 17}, {"chunked", true}}, FetchBoardError::Kind::FailedToRead,
       "error decoding response body"},
      // One byte, then silence: below one byte a second from the start.
      {{{"body", "["}, {"content_length", 100}, {"mode", "stall_body"}, {"stall_seconds", 30}},
       FetchBoardError::Kind::FailedToRead,
       "error decoding response body"},
      {{{"mode", "stall_head"}, {"stall_seconds", 30}}, FetchBoardError::Kind::FailedToSend,
       "error sending request for url (" + url + ")"},
      {{{"mode", "close"}}, FetchBoardError::Kind::FailedToSend, "error sending request for url (" + url + ")"},
  };
  for (const auto& c : cases) {
    json answer = c.answer;
    answer["method"] = "GET";
    answer["path"] = "/board";
    fake().route(answer);
    const auto board = fetch(url);
    ASSERT_FALSE(board.ok()) << c.answer.dump();
    EXPECT_EQ(board.error().kind, c.kind) << c.answer.dump();
    EXPECT_EQ(board.error().error.to_string(), c.text) << c.answer.dump();
  }
}

TEST_F(BoardClient, ABodyUpToTheLimitIsRead) {
  fake().route({{"method", "GET"}, {"path", "/board"}, {"body", std::string(1024, 'x')}, {"repeat", body_limit / 1024}});
  const auto board = fetch(fake().url("http", "/board"));
  ASSERT_TRUE(board.ok()) << failure_text(board);
  EXPECT_EQ(board.value().size(), body_limit);
}

TEST_F(BoardClient, BadAddressesAndTokensAreRefusedBeforeAnythingIsSent) {
  const std::string good = fake().url("http", "/board");
  const struct {
    std::string url;
    std::string token;
    std::string text;
  } cases[] = {
      {"orchestrator", "t", "builder error"},
      {"http://exa mple.com/board", "t", "builder error"},
      {"ftp://127.0.0.1/board", "t", "builder error for url (ftp://127.0.0.1/board)"},
      {"mailto:board@o.example", "t", "builder error for url (mailto:board@o.example)"},
      {good, "t\r\nX-Injected: 1", "builder error"},
      {good, "t\nX-Injected: 1", "builder error"},
      {good, std::string("t\0u", 3), "builder error"},
      {good, "t\x7F", "builder error"},
  };
  for (const auto& c : cases) {
    const auto board = fetch(c.url, c.token);
    ASSERT_FALSE(board.ok()) << c.url;
    EXPECT_EQ(board.error().kind, FetchBoardError::Kind::FailedToSend) << c.url;
    EXPECT_EQ(board.error().error.to_string(), c.text) << c.url;
  }
  EXPECT_TRUE(fake().requests().empty());
}

TEST_F(BoardClient, ARefusedConnectionFailsToSend) {
  const std::string url = "http://127.0.0.1:" + std::to_string(korvel::testing::closed_loopback_port()) + "/board";
  const auto board = fetch(url);
  ASSERT_FALSE(board.ok());
  EXPECT_EQ(board.error().kind, FetchBoardError::Kind::FailedToSend);
  EXPECT_EQ(failure_text(board), "error sending request for url (" + url + ")");
}

TEST_F(BoardClient, ACertificateNobodyIssuedIsRefused) {
  fake().route({{"method", "GET"}, {"path", "/board"}, {"body", "[]"}});
  const std::string url = fake().url("https_untrusted", "/board");
  const auto board = fetch(url);
  ASSERT_FALSE(board.ok());
  EXPECT_EQ(board.error().kind, FetchBoardError::Kind::FailedToSend);
  EXPECT_EQ(failure_text(board), "error sending request for url (" + url + ")");
  EXPECT_NE(board.error().error.cause().find("certificate"), std::string::npos) << board.error().error.cause();
}

TEST_F(BoardClient, TheBodyIsDecodedInItsDeclaredCharset) {
  const struct {
    json answer;
    std::string text;
  } cases[] = {
      {{{"body_hex", "5b2280225d"}, {"headers", {{"Content-Type", "application/json; charset=ISO-8859-1"}}}},
       "[\"\xE2\x82\xAC\"]"},
      {{{"body_hex", "fffe5b005d00"}, {"headers", {{"Content-Type", "application/json; charset=utf-8"}}}}, "[]"},
      {{{"body_hex", "5b22ff225d"}}, "[\"\xEF\xBF\xBD\"]"},
      {{{"body_hex", "5b22c3a9225d"}, {"headers", {{"Content-Type", "application/json; charset=no-such-charset"}}}},
       "[\"\xC3\xA9\"]"},
  };
  for (const auto& c : cases) {
    json answer = c.answer;
    answer["method"] = "GET";
    answer["path"] = "/board";
    fake().route(answer);
    const auto board = fetch(fake().url("http", "/board"));
    ASSERT_TRUE(board.ok()) << failure_text(board);
    EXPECT_EQ(board.value(), c.text) << c.answer.dump();
  }
}

TEST_F(BoardClient, RedirectsAreFollowedAndTheTokenStaysWithItsOrigin) {
  const std::string alt = fake().url("http_alt", "/cdn/board");
  fake().route({{"method", "GET"}, {"path", "/board"}, {"status", 302}, {"headers", {{"Location", "/moved"}}}});
  fake().route({{"method", "GET"}, {"path", "/moved"}, {"status", 301}, {"headers", {{"Location", alt}}}});
  fake().route({{"method", "GET"}, {"path", "/cdn/board"}, {"body", "[]"}});
  const auto board = fetch(fake().url("http", "/board"));
  ASSERT_TRUE(board.ok()) << failure_text(board);
  EXPECT_EQ(board.value(), "[]");
  const json requests = fake().requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[1]["target"], "/moved");
  EXPECT_EQ(header_of(requests[1], "Authorization"), "board-token");
  EXPECT_EQ(requests[2]["listener"], "http_alt");
  EXPECT_EQ(header_of(requests[2], "Authorization"), std::nullopt);
  EXPECT_EQ(header_of(requests[2], "X-Client-Type"), "KorvelApp");
}

TEST_F(BoardClient, BadRedirectsFailToSend) {
  const std::string downgrade = fake().url("http", "/board");
  fake().route({{"method", "GET"}, {"path", "/board"}, {"status", 302}, {"headers", {{"Location", downgrade}}}});
  const auto from_https = fetch(fake().url("https", "/board"));
  EXPECT_EQ(failure_text(from_https), "error following redirect for url (" + downgrade + ")");

  fake().route({{"method", "GET"}, {"path", "/ftp"}, {"status", 307}, {"headers", {{"Location", "ftp://127.0.0.1/b"}}}});
  EXPECT_EQ(failure_text(fetch(fake().url("http", "/ftp"))), "error following redirect for url (ftp://127.0.0.1/b)");

  fake().reset();
  fake().route({{"method", "GET"}, {"path", "/loop"}, {"status", 302}, {"headers", {{"Location", "/loop"}}}});
  const auto looping = fetch(fake().url("http", "/loop"));
  ASSERT_FALSE(looping.ok());
  EXPECT_EQ(looping.error().kind, FetchBoardError::Kind::FailedToSend);
  EXPECT_EQ(failure_text(looping), "error following redirect for url (" + fake().url("http", "/loop") + ")");
  EXPECT_EQ(fake().requests().size(), 11u);
}

TEST_F(BoardClient, ARedirectStatusWithoutLocationIsTheAnswer) {
  fake().route({{"method", "GET"}, {"path", "/board"}, {"status", 302}, {"body", "[]"}});
  const auto board = fetch(fake().url("http", "/board"));
  ASSERT_TRUE(board.ok()) << failure_text(board);
  EXPECT_EQ(board.value(), "[]");
}

TEST_F(BoardClient, UserInformationNeverAppearsInTextsOrLogLines) {
  const std::string url = "http://alice:s3cret@127.0.0.1:" + std::to_string(fake().port("http")) + "/missing";
  const auto board = fetch(url);
  const std::string redacted = "http://***@127.0.0.1:" + std::to_string(fake().port("http")) + "/missing";
  EXPECT_EQ(failure_text(board), "HTTP status client error (404 Not Found) for url (" + redacted + ")");
  const auto lines = logger.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, log::Level::Debug);
  EXPECT_EQ(lines[0].target, "app_lib::network");
  EXPECT_EQ(lines[0].message, "Fetching board from " + redacted);
}

// However the text spells them, the name and password the parser reads (and sends) reach no
// log line and no error text.
TEST_F(BoardClient, UserInformationInAnySpellingIsRedacted) {
  const std::string host = "127.0.0.1:" + std::to_string(fake().port("http"));
  fake().route({{"method", "GET"}, {"path", "/moved"}, {"status", 302}, {"headers", {{"Location", "//alice:s3cret@/x"}}}});
  const struct {
    std::string url, error_text;
  } cases[] = {
      {" http://alice:s3cret@" + host + "/missing", "HTTP status client error (404 Not Found) for url (http://***@" + host + "/missing)"},
      {"\x01http://alice:s3cret@" + host + "/missing", "HTTP status client error (404 Not Found) for url (http://***@" + host + "/missing)"},
      {"ht\ttp://alice:s3cret@" + host + "/missing", "HTTP status client error (404 Not Found) for url (http://***@" + host + "/missing)"},
      {"http:\n//alice:s3cret@" + host + "/missing", "HTTP status client error (404 Not Found) for url (http://***@" + host + "/missing)"},
      {"http:\\\\alice:s3\tcret@" + host + "\\missing", "HTTP status client error (404 Not Found) for url (http://***@" + host + "/missing)"},
      {"foo://alice\\:s3cret@" + host + "/x", "builder error for url (foo://***@" + host + "/x)"},
      {"http://alice:s3cret@/x", "builder error"},
      {"http://" + host + "/moved", "error following redirect for url (//***@/x)"},
  };
  for (const auto& c : cases) {
    korvel::testing::RecordingLogger case_logger;
    const auto board = fetch_board(c.url, "board-token", case_logger);
    EXPECT_EQ(failure_text(board), c.error_text) << c.url;
    const auto lines = case_logger.lines();
    ASSERT_EQ(lines.size(), 1u) << c.url;
    EXPECT_TRUE(lines[0].message.starts_with("Fetching board from ")) << lines[0].message;
    for (const char* secret : {"alice", "s3cret", "s3\tcret"})
      EXPECT_EQ(lines[0].message.find(secret), std::string::npos) << lines[0].message;
  }
}

const MixingSubmission mixing{7, "[\n  [\n    \"02ab,03cd\"\n  ]\n]", "{\n  \"a\": \"\xC3\xA9/\x01\"\n}", "aa,bb"};
const std::string mixing_body =
    R"({"package":{"id":7,"mixed_cryptograms":"[\n  [\n    \"02ab,03cd\"\n  ]\n]",)"
    "\"mixing_proof\":\"{\\n  \\\"a\\\": \\\"\xC3\xA9/\\u0001\\\"\\n}\",\"signature\":\"aa,bb\"}}";

TEST_F(BoardClient, SubmissionBodiesAreCompactJsonWithTheTextsAsStrings) {
  EXPECT_EQ(submission_body(mixing), mixing_body);
  EXPECT_EQ(submission_body(DecryptionSubmission{9, "[\n  [\n    \"02ab\"\n  ]\n]", "02ab,0c"}),
            R"({"package":{"id":9,"decryptions":"[\n  [\n    \"02ab\"\n  ]\n]","proof":"02ab,0c"}})");
  EXPECT_EQ(submission_body(DecryptionSubmission{9, "[\"\xFF\"]", "p"}), std::nullopt);
}

TEST_F(BoardClient, SubmissionTextsAreEscapedAsTheJsonLibraryWritesThem) {
  std::string every_ascii;
  for (int c = 0; c < 0x80; ++c) every_ascii += static_cast<char>(c);
  const std::string non_ascii = "\xC3\xA9\x1F\"\\x";
  for (const std::string& text : {every_ascii + every_ascii, std::string("plain"), std::string(), non_ascii}) {
    EXPECT_EQ(submission_body(DecryptionSubmission{9, text, "p"}),
              R"({"package":{"id":9,"decryptions":)" + json(text).dump() + R"(,"proof":"p"}})");
  }
}

TEST_F(BoardClient, SubmissionsPostThePackageToTheAddressWithItsPathReplaced) {
  fake().route({{"method", "POST"}, {"path", "/e2e/submit_mixing"}, {"body", "{\"ok\":true}"}});
  fake().route({{"method", "POST"}, {"path", "/e2e/submit_decryption"}, {"status", 204}});
  const std::string authority = fake().url("http", "/e2e/register?election=3#trustee");
  EXPECT_EQ(submit_mixing_result(authority, "result-token", mixing), std::nullopt);
  EXPECT_EQ(submit_decryption_result(fake().url("https", ""), "result-token", {9, "[]", "02ab,0c"}), std::nullopt);

  const json requests = fake().requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0]["method"], "POST");
  EXPECT_EQ(requests[0]["target"], "/e2e/submit_mixing?election=3");
  EXPECT_EQ(requests[0]["body"], mixing_body);
  EXPECT_EQ(header_of(requests[0], "Content-Type"), "application/json");
  EXPECT_EQ(header_of(requests[0], "Authorization"), "result-token");
  EXPECT_EQ(header_of(requests[0], "X-Client-Type"), "KorvelApp");
  EXPECT_EQ(requests[1]["listener"], "https");
  EXPECT_EQ(requests[1]["target"], "/e2e/submit_decryption");
  EXPECT_EQ(requests[1]["body"], R"({"package":{"id":9,"decryptions":"[]","proof":"02ab,0c"}})");
}

TEST_F(BoardClient, OnlyA2xxAnswerIsASuccessfulSubmission) {
  const std::string authority = fake().url("http", "/e2e/register");
  const std::string target = fake().url("http", "/e2e/submit_mixing");
  const struct {
    json answer;
    std::optional<std::string> text;
  } cases[] = {
      {{{"status", 200}, {"body", "ignored"}}, std::nullopt},
      {{{"status", 201}}, std::nullopt},
      {{{"status", 204}}, std::nullopt},
      {{{"status", 422}, {"reason", "Unprocessable"}}, "HTTP status client error (422 Unprocessable) for url (" + target + ")"},
      {{{"status", 503}, {"body", "later"}}, "HTTP status server error (503 Service Unavailable) for url (" + target + ")"},
      {{{"status", 303}, {"headers", {{"Location", "/done"}}}}, "unexpected HTTP status (303 See Other) for url (" + target + ")"},
      {{{"status", 301}, {"headers", {{"Location", "/done"}}}},
       "unexpected HTTP status (301 Moved Permanently) for url (" + target + ")"},
      {{{"status", 302}, {"headers", {{"Location", "/done"}}}}, "unexpected HTTP status (302 Found) for url (" + target + ")"},
  };
  for (const auto& c : cases) {
    fake().reset();
    json answer = c.answer;
    answer["method"] = "POST";
    answer["path"] = "/e2e/submit_mixing";
    fake().route(answer);
    const auto error = submit_mixing_result(authority, "t", mixing);
    if (!c.text) {
      EXPECT_EQ(error, std::nullopt) << c.answer.dump() << ": " << error->to_string();
      continue;
    }
    ASSERT_TRUE(error.has_value()) << c.answer.dump();
    EXPECT_EQ(error->kind(), SubmitError::Kind::BadResponse);
    EXPECT_EQ(error->to_string(), *c.text);
    // The POST is never turned into a GET towards the Location.
    EXPECT_EQ(fake().requests().size(), 1u) << c.answer.dump();
  }
}

TEST_F(BoardClient, A307Or308RedirectRepeatsThePostWithoutTheTokenAcrossOrigins) {
  const std::string alt = fake().url("http_alt", "/e2e/accepted");
  fake().route({{"method", "POST"}, {"path", "/e2e/submit_mixing"}, {"status", 307}, {"headers", {{"Location", alt}}}});
  fake().route({{"method", "POST"}, {"path", "/e2e/accepted"}, {"status", 308}, {"headers", {{"Location", "/e2e/taken"}}}});
  fake().route({{"method", "POST"}, {"path", "/e2e/taken"}, {"status", 204}});
  EXPECT_EQ(submit_mixing_result(fake().url("http", "/e2e/register"), "t", mixing), std::nullopt);
  const json requests = fake().requests();
  ASSERT_EQ(requests.size(), 3u);
  for (std::size_t i : {1u, 2u}) {
    EXPECT_EQ(requests[i]["listener"], "http_alt");
    EXPECT_EQ(requests[i]["method"], "POST");
    EXPECT_EQ(requests[i]["body"], mixing_body);
    EXPECT_EQ(header_of(requests[i], "Content-Type"), "application/json");
    EXPECT_EQ(header_of(requests[i], "Authorization"), std::nullopt);
  }
  EXPECT_EQ(requests[2]["target"], "/e2e/taken");
}

TEST_F(BoardClient, SubmissionsThatCannotBeSentFailWithTheirKind) {
  const std::string ftp = "ftp://127.0.0.1:" + std::to_string(fake().port("http")) + "/e2e/register";
  const std::string closed = "http://127.0.0.1:" + std::to_string(korvel::testing::closed_loopback_port());
  const struct {
    std::string authority;
    std::string token;
    SubmitError::Kind kind;
    std::string text;
  } cases[] = {
      {"orchestrator", "t", SubmitError::Kind::BadUrl, "relative URL without a base"},
      {"https://:443/e2e/register", "t", SubmitError::Kind::BadUrl, "empty host"},
      {ftp, "t", SubmitError::Kind::RequestFailed,
       "builder error for url (ftp://127.0.0.1:" + std::to_string(fake().port("http")) + "/e2e/submit_mixing)"},
      {fake().url("http", "/e2e/register"), "t\r\nX: 1", SubmitError::Kind::RequestFailed, "builder error"},
      {closed + "/e2e/register", "t", SubmitError::Kind::RequestFailed,
       "error sending request for url (" + closed + "/e2e/submit_mixing)"},
  };
  for (const auto& c : cases) {
    const auto error = submit_mixing_result(c.authority, c.token, mixing);
    ASSERT_TRUE(error.has_value()) << c.authority;
    EXPECT_EQ(error->kind(), c.kind) << c.authority;
    EXPECT_EQ(error->to_string(), c.text) << c.authority;
  }
  EXPECT_TRUE(fake().requests().empty());
}

}  // namespace
}  // namespace korvel::network
