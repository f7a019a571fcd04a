// The task commands under the single permit, in one process through the invoke handler and
// against the fake orchestrator: a command fetches its board before it waits for the permit,
// two computations never overlap, the permit is free while a submission is still under way,
// and a step that fails unexpectedly is still answered, once, with that step's code.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "crypto/group/random.hpp"
#include "tests/fake_orchestrator/fake_orchestrator.hpp"
#include "crypto/group/curves.hpp"
#include "crypto/group/text.hpp"
#include "src/bridge/invoke_handler.hpp"
#include "src/network/testing/test_seam.hpp"
#include "src/progress/testing/recording_host.hpp"
#include "src/tasks/task_commands.hpp"

namespace korvel::tasks {
namespace {

using namespace std::chrono_literals;
using app::Json;
using C = crypto::Secp256k1;
using korvel::testing::FakeOrchestrator;
using korvel::testing::header_of;

// Only the point of a fresh random pair is kept and its exponent is dropped, so each call gives a
// new valid point of the curve.
std::string point_text() { return crypto::point_to_hex(crypto::random_exponent_pair<C>().K); }

// Each row is an array of one cell, and a cell is two points joined by a comma: board_text(2)
// gives [["P,Q"],["R,S"]] with four unrelated points.
std::string board_text(std::size_t rows) {
  Json board = Json::array();
  for (std::size_t i = 0; i < rows; ++i) board.push_back(Json::array({point_text() + "," + point_text()}));
  return board.dump();
}

// The answers of one call, from whichever thread gives them.
class AnswerBox : public app::ReplyTarget {
 public:
  // Each answer is appended, not overwritten, so a second answer to the same call shows up in
  // count() instead of replacing the first.
  void deliver(bool ok, Json value) override {
    std::lock_guard lock(mutex_);
    answers_.emplace_back(ok, std::move(value));
    arrived_.notify_all();
  }
  // Returns a copy of the first answer and leaves it in the box, so a later wait() or count()
  // still sees it. The predicate covers an answer that came before the wait began; nullopt means
  // that none came in time.
  std::optional<std::pair<bool, Json>> wait(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    if (!arrived_.wait_for(lock, timeout, [&] { return !answers_.empty(); })) return std::nullopt;
    return answers_.front();
  }
  std::size_t count() {
    std::lock_guard lock(mutex_);
    return answers_.size();
  }

 private:
  // Guards answers_, which the delivering thread and the test's thread both use.
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::pair<bool, Json>> answers_;
};

// Makes a task's first log call throw; the exception's text is what the test then looks for in the
// answer's details.
class ThrowingLogger : public log::Logger {
 public:
  void log(log::Level, std::string_view, std::string_view) override { throw std::runtime_error("log is gone"); }
};

class TaskCommands : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fake_ = new FakeOrchestrator();
    // Must come before the first command: the tests' URLs use the "https" listener, whose
    // certificate is issued by the fake's own CA.
    network::testing::configure_client_for_tests(fake_->ca_file(), 300, std::uint64_t{1} << 30);
    // A call's task refers to its command in the table until its thread ends, which may be
    // after the test has its answer: the table lives as long as the process.
    table_ = new app::CommandTable();
    add_task_commands(*table_);
  }
  static void TearDownTestSuite() {
    delete fake_;
    fake_ = nullptr;
  }

  // The server outlives each test, so what an earlier one left there is cleared before the test
  // sets its routes.
  TaskCommands() { fake().reset(); }

  const FakeOrchestrator& fake() const { return *fake_; }

  // Starts a command and returns the box its answer will reach. The handler is built anew for each
  // call, but state_ is the fixture's, so calls of one test compete for the same permit. Without a
  // logger of its own, a call writes to logger_.
  std::shared_ptr<AnswerBox> start(const std::string& command, Json args,
                                   std::shared_ptr<log::Logger> logger = nullptr) {
    if (!logger) logger = logger_;
    // The deleter does nothing because the suite's table is only borrowed; an ordinary shared_ptr
    // would delete it when its last copy went, under the calls that follow.
    const std::shared_ptr<const app::CommandTable> table(table_, [](const app::CommandTable*) {});
    app::InvokeHandler invoke(table, app::CommandContext{app::AppHandle{events_, nullptr, logger}, state_}, inline_);
    auto box = std::make_shared<AnswerBox>();
    EXPECT_TRUE(invoke.handle(app::CallRequest(command, std::move(args), "main"), app::Reply(box)));
    return box;
  }

  // The token doubles as the call's label: it comes back as the Authorization header of the
  // recorded requests, by which requests_with() tells concurrent calls apart.
  Json mix_args(std::uint64_t id, const std::string& token) const {
    return Json{{"boardUrl", fake().url("https", "/board")},
                {"encryptionKey", point_text()},
                {"id", id},
                {"curveName", "secp256k1"},
                {"token", token},
                {"orchestratorAuthority", fake().url("https", "/e2e/register")},
                {"signingKey", crypto::scalar_to_hex(crypto::random_exponent_pair<C>().k)}};
  }
  // The key is a random scalar unrelated to the board's points; the command is expected to succeed
  // with it all the same.
  Json decrypt_args(std::uint64_t id, const std::string& token) const {
    return Json{{"boardUrl", fake().url("https", "/board")},
                {"decryptionKey", crypto::scalar_to_hex(crypto::random_exponent_pair<C>().k)},
                {"id", id},
                {"curveName", "secp256k1"},
                {"token", token},
                {"orchestratorAuthority", fake().url("https", "/e2e/register")}};
  }

  // The requests that carried the token, as "METHOD path".
  std::vector<std::string> requests_with(const std::string& token) const {
    std::vector<std::string> found;
    for (const auto& request : fake().requests()) {
      // A request without the header gives an empty optional, which equals no token, so it is
      // passed over.
      if (header_of(request, "Authorization") == token) {
        found.push_back(request["method"].get<std::string>() + " " + request["path"].get<std::string>());
      }
    }
    return found;
  }

  bool eventually(const std::function<bool()>& condition) const {
    for (auto deadline = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < deadline;) {
      if (condition()) return true;
      std::this_thread::sleep_for(20ms);
    }
    // One last look, for a condition that came true during the final sleep before the deadline.
    return condition();
  }

  // The messages of task `id`'s own events (its phase, "task_complete"), in order. The monitor's
  // reports of what the worker wrote come before them, one for each of its looks once a second
  // that found a change: none or several, as long as the worker ran.
  std::vector<std::string> own_messages_of(std::uint64_t id) const {
    static const std::set<std::string> worker_messages{
        "", "mix", "mix/mixing", "mix/proving", "partially_decrypt", "partially_decrypt/decrypting",
        "partially_decrypt/proving"};
    std::vector<std::string> messages;
    for (const auto& event : events_->events()) {
      if (event.payload["id"] != id) continue;
      auto message = event.payload["message"].get<std::string>();
      // For example "mix", "mix/proving", "submitting_result", "task_complete" yields just the
      // last two.
      if (!worker_messages.contains(message)) {
        messages.push_back(std::move(message));
      } else {
        // The streamed text is evaluated only when the check fails, that is when messages has an
        // element, so back() is never called on an empty vector.
        EXPECT_TRUE(messages.empty()) << "a report of the worker after the task's own " << messages.back();
      }
    }
    return messages;
  }

  static FakeOrchestrator* fake_;
  static app::CommandTable* table_;
  // These members are made anew for each test, so events, log lines and a held permit do not carry
  // over from one test to the next.
  std::shared_ptr<korvel::testing::RecordingSink> events_ = std::make_shared<korvel::testing::RecordingSink>();
  std::shared_ptr<korvel::testing::RecordingLogger> logger_ = std::make_shared<korvel::testing::RecordingLogger>();
  app::AppState state_ = app::make_app_state();
  app::InlineExecutor inline_;
};

FakeOrchestrator* TaskCommands::fake_ = nullptr;
app::CommandTable* TaskCommands::table_ = nullptr;

TEST_F(TaskCommands, CommandsFetchTheirBoardsBeforeTheyWaitForThePermit) {
  fake().route({{"method", "GET"}, {"path", "/board"}, {"body", board_text(3)}});
  fake().route({{"method", "POST"}, {"path", "/e2e/submit_mixing"}, {"status", 200}});
  auto held = app::Semaphore::try_acquire_owned(state_.semaphore);  // another computation runs
  ASSERT_TRUE(held);

  auto first = start("mix", mix_args(1, "first"));
  auto second = start("mix", mix_args(2, "second"));
  ASSERT_TRUE(eventually([&] { return requests_with("first").size() == 1 && requests_with("second").size() == 1; }));
  // That nothing happens cannot be waited for, so a command that ignored the permit gets this long
  // to give itself away.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(first->count() + second->count(), 0u) << "both wait for the permit";
  EXPECT_TRUE(events_->events().empty());
  EXPECT_EQ(requests_with("first"), std::vector<std::string>{"GET /board"});

  // Released by hand: kept to the end of the scope, the permit would block both commands and the
  // waits below would time out.
  held->release();
  for (const auto& box : {first, second}) {
    const auto answer = box->wait(30s);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->first) << answer->second.dump();
    EXPECT_EQ(answer->second, nullptr);
  }
  EXPECT_EQ(requests_with("first"), (std::vector<std::string>{"GET /board", "POST /e2e/submit_mixing"}));
  EXPECT_EQ(requests_with("second"), (std::vector<std::string>{"GET /board", "POST /e2e/submit_mixing"}));
  for (std::uint64_t id : {1, 2}) {
    EXPECT_EQ(own_messages_of(id), (std::vector<std::string>{"submitting_result", "task_complete"})) << id;
  }
  for (const auto& request : fake().requests()) {
    if (request["method"] != "POST") continue;
    // The id inside the submitted package is compared with the token on the same request, so
    // results swapped between the two tasks would be noticed.
    const auto id = Json::parse(request["body"].get<std::string>())["package"]["id"];
    EXPECT_EQ(id, header_of(request, "Authorization") == "first" ? 1 : 2) << "each submits its own result";
  }
}

TEST_F(TaskCommands, ThePermitIsFreeWhileASubmissionIsStillUnderWay) {
  fake().route({{"method", "GET"}, {"path", "/board"}, {"body", board_text(2)}});
  // "hold" keeps the submission unanswered until release() below, which fixes the mix in its
  // submitting phase while the test looks at the permit.
  fake().route({{"method", "POST"}, {"path", "/e2e/submit_mixing"}, {"status", 200}, {"hold", true}});
  fake().route({{"method", "POST"}, {"path", "/e2e/submit_decryption"}, {"status", 200}});

  auto mix = start("mix", mix_args(5, "mixing"));
  // Two requests are the board's GET and the held POST: the computation is over by then, so the
  // permit should be back.
  ASSERT_TRUE(eventually([&] { return requests_with("mixing").size() == 2; })) << "the mix is submitting";
  EXPECT_EQ(state_.semaphore->available_permits(), 1u);

  auto decrypt = start("decrypt", decrypt_args(6, "decrypting"));
  const auto decrypted = decrypt->wait(30s);
  ASSERT_TRUE(decrypted);
  EXPECT_TRUE(decrypted->first) << decrypted->second.dump();
  // Checked after the decryption has run from start to end, which shows that it needed nothing
  // from the unfinished mix.
  EXPECT_EQ(mix->count(), 0u) << "the mix still waits for its answer";
  EXPECT_EQ(own_messages_of(5), std::vector<std::string>{"submitting_result"});

  fake().release("POST", "/e2e/submit_mixing");
  const auto mixed = mix->wait(30s);
  ASSERT_TRUE(mixed);
  EXPECT_TRUE(mixed->first) << mixed->second.dump();
  EXPECT_EQ(own_messages_of(5), (std::vector<std::string>{"submitting_result", "task_complete"}));
  EXPECT_EQ(own_messages_of(6), (std::vector<std::string>{"delivering_cryptograms", "task_complete"}));
}

TEST_F(TaskCommands, AStepThatFailsUnexpectedlyIsAnsweredOnceWithItsCode) {
  // No submission route is set, since the task is to end before it has a result.
  fake().route({{"method", "GET"}, {"path", "/board"}, {"body", board_text(2)}});
  auto box = start("decrypt", decrypt_args(9, "unlogged"), std::make_shared<ThrowingLogger>());
  const auto answer = box->wait(30s);
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->first);
  // The code names the step that was running when the logger threw, and the details are the
  // exception's own text.
  EXPECT_EQ(answer->second, (Json{{"code", "fetch_board.failed_to_send"}, {"details", "log is gone"}}));
  // Leaves time for a wrong second answer to arrive before the count is taken.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(box->count(), 1u);
  EXPECT_EQ(state_.semaphore->available_permits(), 1u);
  // The logger threw before the fetch was sent, so the server saw no request with this token.
  EXPECT_TRUE(requests_with("unlogged").empty());
}

TEST_F(TaskCommands, NoKeyOrTokenIsLogged) {
  fake().route({{"method", "GET"}, {"path", "/board"}, {"body", board_text(2)}});
  fake().route({{"method", "POST"}, {"path", "/e2e/submit_mixing"}, {"status", 200}});
  Json args = mix_args(3, "token-that-stays-secret");
  // Both keys are copied out here because args is moved into the call below.
  const std::string signing_key = args["signingKey"];
  const std::string encryption_key = args["encryptionKey"];
  auto box = start("mix", std::move(args));
  ASSERT_TRUE(box->wait(30s));
  // With no lines at all the loop below would pass without checking anything.
  ASSERT_FALSE(logger_->lines().empty()) << "the fetch logs its line";
  for (const auto& line : logger_->lines()) {
    for (const std::string& secret : {signing_key, encryption_key, std::string("token-that-stays-secret")}) {
      EXPECT_EQ(line.message.find(secret), std::string::npos) << line.message;
    }
  }
}

}  // namespace
}  // namespace korvel::tasks
