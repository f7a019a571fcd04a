// The command table, argument reading and the invoke handler, and the router in front of it.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "src/app/app_context.hpp"
#include "src/app/application_commands.hpp"
#include "src/bridge/arguments.hpp"
#include "src/bridge/command_router.hpp"
#include "src/bridge/event_hub.hpp"
#include "src/bridge/invoke_handler.hpp"
#include "src/testing/test_support.hpp"

namespace korvel::app {
namespace {

using testing::Recorded;
using testing::RecordingChannel;

// The false marks the command as synchronous. No error code is given, so an exception from the
// body is reported under the default one, general_error.
CommandDefinition sync_command(std::string name, std::vector<ArgumentDescription> args, CommandBody body) {
  return CommandDefinition{CommandDescription{std::move(name), false, std::move(args)}, std::move(body)};
}

// Sets up the whole path of a call: the router checks the name, the invoke handler finds the
// command in the table and reads its arguments, and the body answers through a Reply. The commands
// are small bodies that each show one behaviour, such as answering twice, throwing or not
// answering.
class Bridge : public ::testing::Test {
 protected:
  Bridge() {
    auto table = std::make_shared<CommandTable>();
    table->add(sync_command("echo", {{"app_handle", ArgumentType::app_handle}, {"some_text", ArgumentType::text}},
                            [](const CommandContext&, CommandArguments a, Reply r) { r.resolve(a.text("some_text")); }));
    // Asynchronous, with one argument the bridge supplies and one read from the call. Only "id"
    // has to be in the JSON.
    table->add(CommandDefinition{
        CommandDescription{"count", true, {{"state", ArgumentType::state}, {"id", ArgumentType::unsigned_64}}},
        [](const CommandContext&, CommandArguments a, Reply r) { r.resolve(a.unsigned_64("id")); },
        FrontendErrorCode::mix_mixing_failed});
    // Answers twice on purpose; the test of single answers expects "first" to win.
    table->add(sync_command("twice", {}, [](const CommandContext&, CommandArguments, Reply r) {
      r.resolve("first");
      r.reject("second");
    }));
    table->add(sync_command("throws", {}, [](const CommandContext&, CommandArguments, Reply) {
      throw std::runtime_error("broken invariant");
    }));
    table->add(CommandDefinition{CommandDescription{"async_throws", true, {}},
                                 [](const CommandContext&, CommandArguments, Reply) { throw std::runtime_error("lost"); },
                                 FrontendErrorCode::decrypt_decrypting_failed});
    // Returns without using its Reply, so the call has to be answered by other means when the
    // Reply goes away.
    table->add(sync_command("forgets", {}, [](const CommandContext&, CommandArguments, Reply) {}));
    commands = table;
    // The order matters: the handler takes the finished table, and the router is built on the
    // handler.
    invoke = std::make_unique<InvokeHandler>(commands, CommandContext{AppHandle{events, nullptr, nullptr}, make_app_state()},
                                             inline_executor);
    router = std::make_unique<CommandRouter>(context.access, plugins, *invoke);
  }

  // Returns the first answer only, so a test that counts answers dispatches for itself and looks
  // at the whole record.
  testing::Answer call(const std::string& name, Json args, const std::string& window = "main") {
    Recorded recorded;
    router->dispatch(CallRequest(name, std::move(args), window), recorded.take());
    return recorded.first();
  }

  std::vector<Json> replies_to(std::string_view text);

  // Must stay above events, whose initializer uses it.
  std::shared_ptr<RecordingChannel> channel = std::make_shared<RecordingChannel>();
  std::shared_ptr<EventHub> events = std::make_shared<EventHub>(channel);
  InlineExecutor inline_executor;
  AppContext context = app_context(nullptr);
  PluginRegistry plugins;
  std::shared_ptr<CommandTable> commands;
  std::unique_ptr<InvokeHandler> invoke;
  // Declared last so that it is destroyed first, before the handler, plug-in registry and context
  // it was built from.
  std::unique_ptr<CommandRouter> router;
};

TEST_F(Bridge, DispatchesOnTheExactNameOnly) {
  auto answer = call("echo", {{"someText", "hi"}});
  EXPECT_TRUE(answer.ok);
  EXPECT_EQ(answer.value, "hi");
  // Near misses of "echo": other case, a trailing space, a missing letter, an extra character and
  // no name. The empty name leaves two spaces in "Command  not found".
  for (const char* name : {"Echo", "ECHO", "echo ", "ech", "e-cho", ""}) {
    answer = call(name, {{"someText", "hi"}});
    EXPECT_FALSE(answer.ok) << name;
    EXPECT_EQ(answer.value, "Command " + std::string(name) + " not found");
  }
}

TEST_F(Bridge, RefusesBadArgumentsWithTheKeyAndCommandButNeverTheValue) {
  struct Case {
    Json args;
    const char* expected;
  };
  // Null arguments give the same error as an empty object. The key "some_text" counts as absent,
  // because the page has to send the camel-case form.
  const std::vector<Case> cases = {
      {Json::object(), "invalid args `someText` for command `echo`: missing required key someText"},
      {nullptr, "invalid args `someText` for command `echo`: missing required key someText"},
      {{{"someText", 12}}, "invalid args `someText` for command `echo`: invalid type: integer, expected a string"},
      {{{"some_text", "x"}}, "invalid args `someText` for command `echo`: missing required key someText"},
      {Json::array({"secret"}), "invalid args for command `echo`: expected a JSON object, found array"},
  };
  for (const auto& c : cases) {
    auto answer = call("echo", c.args);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, c.expected);
  }
  // The value has the wrong type, so the error speaks of an array without quoting what is in it.
  auto answer = call("echo", {{"someText", Json::array({"my-private-key"})}});
  EXPECT_EQ(answer.value.get<std::string>().find("my-private-key"), std::string::npos);
}

TEST_F(Bridge, ReadsTheIdAsAnUnsigned64BitInteger) {
  // 2^64 - 1, the largest value accepted. It would not survive a detour through a double, which
  // has 53 bits of precision.
  EXPECT_EQ(call("count", {{"id", 18446744073709551615ULL}}).value, 18446744073709551615ULL);
  // A Json made from the int 0 is stored as signed, so this goes through the signed branch of
  // read_unsigned_64.
  EXPECT_EQ(call("count", {{"id", 0}}).value, 0);
  // The null is present under its key, so it fails by type and not as a missing key. 1e30 is a
  // floating-point number to the parser and to Json alike.
  for (const Json& bad : {Json(1.5), Json(-1), Json("7"), Json(nullptr), Json(1e30)}) {
    auto answer = call("count", {{"id", bad}});
    EXPECT_FALSE(answer.ok) << bad.dump();
    EXPECT_TRUE(answer.value.is_string());
    // rfind with position 0 tests for a prefix. The reason after it differs from case to case, so
    // only the start is compared.
    EXPECT_EQ(answer.value.get<std::string>().rfind("invalid args `id` for command `count`: ", 0), 0u) << answer.value;
  }
}

TEST_F(Bridge, AnswersEveryCallExactlyOnce) {
  Recorded twice;
  router->dispatch(CallRequest("twice", Json::object(), "main"), twice.take());
  // Counts the whole record, as the second answer would go unnoticed if only the first were read.
  EXPECT_EQ(twice.answers->all().size(), 1u);
  EXPECT_EQ(twice.first().value, "first");

  auto thrown = call("throws", Json::object());
  EXPECT_FALSE(thrown.ok);
  // The exception's text becomes the details, next to the default code of a command defined
  // without one.
  EXPECT_EQ(thrown.value, Json::parse(R"({"code":"general_error","details":"broken invariant"})"));

  auto forgotten = call("forgets", Json::object());
  EXPECT_FALSE(forgotten.ok);
  EXPECT_EQ(forgotten.value, unanswered_call_text);

  auto async_thrown = call("async_throws", Json::object());
  // The same path for an asynchronous command, here with the code given in its definition.
  EXPECT_EQ(async_thrown.value, Json::parse(R"({"code":"decrypt.decrypting_failed","details":"lost"})"));
}

TEST_F(Bridge, RunsAsynchronousCommandsOnTheirOwnThreadsAtOnce) {
  // Two calls of a command that waits until both run: it only ends if they overlap.
  auto table = std::make_shared<CommandTable>();
  // Opens when two threads have arrived. If the calls ran one after the other, the first would
  // block here and its answer would not come.
  auto both_running = std::make_shared<std::latch>(2);
  std::atomic<std::thread::id> caller{std::this_thread::get_id()};
  std::atomic<bool> ran_on_caller{false};
  table->add(CommandDefinition{CommandDescription{"wait_for_other", true, {}},
                               [both_running, &caller, &ran_on_caller](const CommandContext&, CommandArguments, Reply r) {
                                 // The locals captured by reference are used only before resolve,
                                 // and the test waits for both answers before they go out of
                                 // scope. The latch is shared instead, since a thread may still
                                 // hold it after that.
                                 if (std::this_thread::get_id() == caller.load()) ran_on_caller = true;
                                 both_running->arrive_and_wait();
                                 r.resolve(nullptr);
                               }});
  // An empty context is enough, because the body does not touch it.
  InvokeHandler handler(table, CommandContext{}, inline_executor);
  Recorded first, second;
  EXPECT_TRUE(handler.handle(CallRequest("wait_for_other", Json::object(), "main"), first.take()));
  EXPECT_TRUE(handler.handle(CallRequest("wait_for_other", Json::object(), "main"), second.take()));
  EXPECT_TRUE(first.answers->wait_for(1));
  EXPECT_TRUE(second.answers->wait_for(1));
  EXPECT_FALSE(ran_on_caller);
}

TEST_F(Bridge, RunsSynchronousCommandsOnTheBlockingExecutorInOrder) {
  // Keeps the jobs instead of running them, which lets the test look at the state between the post
  // and the run.
  struct Deferred : Executor {
    void post(std::function<void()> job) override { jobs.push_back(std::move(job)); }
    std::vector<std::function<void()>> jobs;
  } deferred;
  InvokeHandler handler(commands, CommandContext{}, deferred);
  Recorded a, b;
  handler.handle(CallRequest("echo", {{"someText", "a"}}, "main"), a.take());
  handler.handle(CallRequest("echo", {{"someText", "b"}}, "main"), b.take());
  // handle has returned for both calls, yet no body has run: the work lies with the executor until
  // it runs the jobs.
  EXPECT_TRUE(a.answers->all().empty());
  ASSERT_EQ(deferred.jobs.size(), 2u);
  // Run in the order they were posted, as an executor with one queue would.
  for (auto& job : deferred.jobs) job();
  EXPECT_EQ(a.first().value, "a");
  EXPECT_EQ(b.first().value, "b");
}

// A message of the page as the shell handles it: the replies that reach the page's channel.
std::vector<Json> Bridge::replies_to(std::string_view text) {
  auto page = std::make_shared<RecordingChannel>();
  // Text that is no call leaves the channel empty, so the caller sees an empty list.
  if (auto message = parse_page_call(text, "main")) {
    // Uses the real ChannelReply, so the tests compare whole messages with their ids. The commands
    // called this way are synchronous; the reply of an asynchronous one might arrive after
    // messages() is read.
    router->dispatch(std::move(message->request), Reply(std::make_shared<ChannelReply>(page, message->id)));
  }
  return page->messages();
}

// Every message that is JSON with a readable id is answered once under that id, however wrong
// the rest of it is; one without an id has nothing to answer under.
TEST_F(Bridge, AnswersEveryMessageWithAnIdOnceUnderIt) {
  const std::string fffd = "\xEF\xBF\xBD";
  // Cases 5 to 7 have no command name, or one that is not a text, and are treated as calls of the
  // empty name. Case 10 sends an array but still succeeds, since "twice" has no arguments to read.
  // The case with the id last shows that member order does not matter, and "-0" is answered under
  // 0.
  const struct {
    const char* text;
    std::uint64_t id;
    bool ok;
    Json value;
  } answered[] = {
      {R"({"id":1,"cmd":"echo","args":{"someText":"x\ud800"}})", 1, true, "x" + fffd},
      {R"({"id":2,"cmd":"echo","args":5})", 2, false,
       "invalid args for command `echo`: expected a JSON object, found integer"},
      {R"({"id":3,"cmd":"echo","args":"someText"})", 3, false,
       "invalid args for command `echo`: expected a JSON object, found string"},
      {R"({"id":4,"cmd":"echo","args":{"someText":["\udc00"]}})", 4, false,
       "invalid args `someText` for command `echo`: invalid type: array, expected a string"},
      {R"({"id":5,"args":{"someText":"x"}})", 5, false, "Command  not found"},
      {R"({"id":6,"cmd":7,"args":{"someText":"x"}})", 6, false, "Command  not found"},
      {R"({"id":7,"cmd":null})", 7, false, "Command  not found"},
      {R"({"id":8,"cmd":"ech\udc00o","args":{"someText":"x"}})", 8, false, "Command ech" + fffd + "o not found"},
      {R"({"id":9,"cmd":"plugin:fs|remove\ud800","args":{}})", 9, false,
       "Command plugin:fs|remove" + fffd + " not allowed by ACL"},
      {R"({"id":10,"cmd":"twice","args":[1]})", 10, true, "first"},
      {R"({"cmd":"echo","args":{"someText":"x"},"id":0})", 0, true, "x"},
      {R"({"id":18446744073709551615,"cmd":"echo","args":{"someText":"x"}})", 18446744073709551615ULL, true, "x"},
      {R"({"id":-0,"cmd":"echo","args":{"someText":"x"}})", 0, true, "x"},
  };
  for (const auto& c : answered) {
    const auto replies = replies_to(c.text);
    // Checked by hand so that one bad case does not stop the rest, and so that replies[0] is not
    // read from an empty list.
    if (replies.size() != 1) {
      ADD_FAILURE() << replies.size() << " replies to " << c.text;
      continue;
    }
    EXPECT_EQ(replies[0], reply_message(c.id, c.ok, c.value)) << c.text;
  }
  for (const char* ignored : {R"({"id":"1","cmd":"echo"})", R"({"id":-1,"cmd":"echo"})", R"({"id":1.5,"cmd":"echo"})",
                              R"({"id":1e2,"cmd":"echo"})", R"({"id":18446744073709551616,"cmd":"echo"})",
                              R"({"id":null,"cmd":"echo"})", R"({"cmd":"echo"})", R"([{"id":1,"cmd":"echo"}])",
                              R"({"id":1,"cmd":"echo","args":{"someText":"x"})", R"({"id":1,"cmd":"echo"}{"id":2})"}) {
    // Most of these lack a usable id: 1e2 is whole but written as a floating-point number,
    // 18446744073709551616 is one past the range, and an array has no members. The last two are
    // not one complete JSON text: a brace is missing, or a second object follows.
    EXPECT_TRUE(replies_to(ignored).empty()) << ignored;
  }
}

TEST_F(Bridge, ChecksOnlyShellAndPlugInCommandsAgainstTheAccessTable) {
  // Two different refusals are told apart here. "remove" is not granted at all, while "read_file"
  // is granted but has no plug-in registered in this fixture.
  EXPECT_EQ(call("plugin:fs|remove", {{"path", "/tmp/x"}}).value, "Command plugin:fs|remove not allowed by ACL");
  EXPECT_EQ(call("plugin:fs|read_file", Json::object()).value,
            "Command plugin:fs|read_file is not supported by this application");
  EXPECT_EQ(call("plugin:shell|open", Json::object()).value,
            "Command plugin:shell|open is not supported by this application");
  // The same command from another window is stopped at the access check, so a grant depends on the
  // window label as well.
  EXPECT_EQ(call("plugin:fs|read_file", Json::object(), "other").value,
            "Command plugin:fs|read_file not allowed by ACL");
  // The application's own commands are not in the table: any window may call them.
  EXPECT_EQ(call("echo", {{"someText", "x"}}, "other").value, "x");
}

TEST(ApplicationCommands, ListsTheUtilityCommandsWithTheirArguments) {
  auto table = application_commands();
  std::vector<std::string> names;
  for (const auto& command : table->commands()) names.push_back(command.description.name);
  const std::vector<std::string> utilities{"read_local_file_content", "dump_state", "zip_logs"};
  // A fatal check, because names.end() - 3 below needs at least three elements.
  ASSERT_GE(names.size(), utilities.size());
  // Compares the last three names in order, so a command added after the utilities makes this
  // fail, while one added before them does not.
  EXPECT_TRUE(std::equal(utilities.begin(), utilities.end(), names.end() - 3));
  const auto* dump = table->find("dump_state");
  // Fatal for the same reason: the pointer is dereferenced from here on.
  ASSERT_NE(dump, nullptr);
  EXPECT_FALSE(dump->description.asynchronous);
  // The count includes app_handle, although the bridge supplies it and the page does not send it.
  ASSERT_EQ(dump->description.arguments.size(), 2u);
  EXPECT_EQ(dump->description.arguments[0].type, ArgumentType::app_handle);
  EXPECT_EQ(camel_case(dump->description.arguments[1].name), "stateData");
  EXPECT_EQ(table->find("read_local_file_content")->description.arguments.at(0).name, "file_path");
  EXPECT_TRUE(table->find("zip_logs")->description.arguments.size() == 1);
  EXPECT_EQ(camel_case("orchestrator_authority"), "orchestratorAuthority");
}

TEST(PageCalls, AreParsedFromTheScriptMessage) {
  auto call = parse_page_call(R"({"id":7,"cmd":"zip_logs","args":{"a":1}})", "main");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->id, 7u);
  EXPECT_EQ(call->request.command, "zip_logs");
  EXPECT_EQ(call->request.args, Json::parse(R"({"a":1})"));
  EXPECT_EQ(call->request.window_label, "main");
  auto without_args = parse_page_call(R"({"id":8,"cmd":"zip_logs"})", "main");
  ASSERT_TRUE(without_args);
  // Absent arguments stay null, which read_arguments treats as an empty object.
  EXPECT_TRUE(without_args->request.args.is_null());
  // Without a command name the message is still a call, so the optional can be dereferenced.
  EXPECT_EQ(parse_page_call(R"({"id":9})", "main")->request.command, "");
  for (const char* bad : {"", "not json", "[]", R"({"cmd":"x"})", R"({"id":-1,"cmd":"x"})", R"({"id":"1"})"}) {
    EXPECT_FALSE(parse_page_call(bad, "main")) << bad;
  }
}

// A NUL byte is no JSON anywhere outside an escape: the message is read to its last byte, so a
// call before a NUL is refused with the rest of the message instead of being run.
TEST(PageCalls, AreReadToTheEndOfTheirText) {
  using namespace std::string_literals;
  // The s suffix keeps the bytes after a NUL, where a plain C string would end. The NUL stands
  // between two calls, at the end, at the start, inside a string and between two members.
  for (const std::string& bad : {R"({"id":1,"cmd":"zip_logs"})"s + '\0' + R"({"id":2,"cmd":"dump_state"})",
                                 R"({"id":1,"cmd":"zip_logs"})"s + '\0', "\0"s + R"({"id":1,"cmd":"zip_logs"})",
                                 R"({"id":1,"cmd":"zip_)"s + '\0' + R"(logs"})", R"({"id":1,)"s + '\0' + R"("cmd":"x"})"}) {
    // PrintToString shows the NUL bytes in the failure text.
    EXPECT_FALSE(parse_page_call(bad, "main")) << ::testing::PrintToString(bad);
  }
  auto escaped = parse_page_call(R"({"id":3,"cmd":"a\u0000b"})", "main");
  ASSERT_TRUE(escaped);
  // The escape is valid JSON and puts a real NUL in the name, giving three characters: a, NUL, b.
  EXPECT_EQ(escaped->request.command, "a\0b"s);
}

// The page writes its calls with JSON.stringify, which writes a lone surrogate as its escape. Such
// an escape is read as U+FFFD, as the page's text reads wherever else it leaves the page (a
// WebSocket, a fetch body, TextEncoder); a pair's escapes stay the one character.
TEST(PageCalls, ReadALoneSurrogateEscapeAsTheReplacementCharacter) {
  const std::string fffd = "\xEF\xBF\xBD";
  const struct {
    const char* what;
    const char* text;  // the JSON string of the argument "t"
    std::string read;
    std::size_t lone;
  } cases[] = {
      {"a lone high surrogate", R"("\ud800")", fffd, 1},
      {"a lone low surrogate inside a text", R"("a\udc00b")", "a" + fffd + "b", 1},
      {"a pair in the wrong order", R"("\udc00\ud800")", fffd + fffd, 2},
      {"two lone low surrogates", R"("\udc00\udfff")", fffd + fffd, 2},
      {"two lone high surrogates", R"("\ud800\udbff")", fffd + fffd, 2},
      {"a lone low surrogate after a pair", R"("\ud83d\ude00\ude00")", "\xF0\x9F\x98\x80" + fffd, 1},
      {"a high surrogate before another escape", R"("\uDBFF\u0041")", fffd + "A", 1},
      {"a high surrogate before a pair", R"("\ud800\ud83d\ude00")", fffd + "\xF0\x9F\x98\x80", 1},
      {"a high surrogate before raw text", R"("\ud800x")", fffd + "x", 1},
      {"a pair", R"("\ud83d\ude00")", "\xF0\x9F\x98\x80", 0},
      {"a pair in capitals", R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80", 0},
      {"an escaped backslash before u", R"("\\ud800")", "\\ud800", 0},
      {"an escaped backslash before a lone surrogate", R"("\\\ud800")", "\\" + fffd, 1},
      {"an escaped quote before a lone surrogate", R"("\"\udc00")", "\"" + fffd, 1},
  };
  for (const auto& c : cases) {
    // Spliced in as raw text, since building the message with Json would escape the backslashes
    // again.
    const std::string text = std::string(R"({"id":5,"cmd":"echo","args":{"t":)") + c.text + "}}";
    auto call = parse_page_call(text, "main");
    ASSERT_TRUE(call) << c.what;
    EXPECT_EQ(call->id, 5u) << c.what;
    EXPECT_EQ(call->request.args["t"], c.read) << c.what;
    // The count is per escape, so two lone ones side by side give 2, and a proper pair gives 0.
    EXPECT_EQ(call->lone_surrogates, c.lone) << c.what;
  }
  // Two strings: the high surrogate ending one is no pair with the low one starting the next.
  auto split = parse_page_call(R"({"id":6,"cmd":"\udc00","args":{"\ud800":"\udc00"}})", "main");
  ASSERT_TRUE(split);
  EXPECT_EQ(split->request.command, fffd);
  // The nested braces make an object with one member, not an array. The key was replaced just like
  // the value.
  EXPECT_EQ(split->request.args, Json({{fffd, fffd}}));
  // One each in the command, the key and the value.
  EXPECT_EQ(split->lone_surrogates, 3u);
  // A text that is no JSON for another reason is still none.
  for (const char* bad : {R"({"id":7,"cmd":"echo","args":{"t":"\ud800}})", R"({"id":7,"cmd":"echo"}\ud800)",
                          R"({"id":7,"cmd":"echo","args":{"t":"\ud8"}})"}) {
    // Replacing surrogates must not repair other errors: here a string without its closing quote,
    // an escape outside a string, and an escape with too few digits.
    EXPECT_FALSE(parse_page_call(bad, "main")) << bad;
  }
}

TEST(PageMessages, AreOneValidScriptWhateverTheText) {
  Json messages = Json::array();
  // Holds a two-byte character and U+2028, a line separator that older JavaScript engines do not
  // accept inside a string literal.
  messages.push_back(reply_message(3, true, Json("caf\xc3\xa9 \xe2\x80\xa8 </script>")));
  // The byte 0xff does not occur in well-formed UTF-8, so dump has to replace it; its default
  // error handler would throw.
  messages.push_back(reply_message(4, false, Json(std::string("bad \xff byte"))));
  messages.push_back(event_message("progress_update", Json::parse(R"({"id":1})")));
  const std::string script = delivery_script(messages);
  EXPECT_EQ(script.rfind("window.__korvelBridge&&window.__korvelBridge.receive([", 0), 0u);
  // Read as unsigned char, because with a signed char the bytes from 0x80 up would be negative and
  // pass the comparison.
  for (unsigned char c : script) EXPECT_LT(c, 0x80);
  // Also fixes the order of the members, which is the order in which reply_message sets them.
  EXPECT_NE(script.find(R"({"kind":"reply","id":3,"ok":true,"value":"caf\u00e9 \u2028 </script>"})"), std::string::npos);
  EXPECT_NE(script.find(R"("value":"bad \ufffd byte")"), std::string::npos);
  EXPECT_NE(script.find(R"({"kind":"event","event":"progress_update","payload":{"id":1}})"), std::string::npos);
}

TEST(Events, ReachThePageOnlyWhileItListensInTheOrderPosted) {
  auto channel = std::make_shared<RecordingChannel>();
  EventHub hub(channel);
  // emit returns an error if there is one, so false means success: an event that nobody listens to
  // is dropped without an error.
  EXPECT_FALSE(hub.emit("progress_update", Json::object()));
  EXPECT_TRUE(channel->messages().empty());
  const auto id = hub.listen("progress_update");
  // A second listener for the same name gets an id of its own, so that each can be removed
  // separately.
  const auto other = hub.listen("progress_update");
  EXPECT_NE(id, other);
  ChannelReply reply(channel, 41);
  // Replies share the channel with events but do not depend on listeners.
  reply.deliver(true, nullptr);
  EXPECT_FALSE(hub.emit("progress_update", Json::parse(R"({"position":1})")));
  EXPECT_TRUE(hub.unlisten("progress_update", id));
  // Removing the same id again reports false and must leave the other listener in place.
  EXPECT_FALSE(hub.unlisten("progress_update", id));
  // Still posted, because the second listener remains.
  EXPECT_FALSE(hub.emit("progress_update", Json::parse(R"({"position":2})")));
  EXPECT_TRUE(hub.unlisten("progress_update", other));
  EXPECT_FALSE(hub.emit("progress_update", Json::parse(R"({"position":3})")));
  const auto messages = channel->messages();
  // One reply and two events. An event is posted once however many listeners there are, and the
  // one at position 3 came after the last was removed.
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0], reply_message(41, true, nullptr));
  EXPECT_EQ(messages[1]["payload"]["position"], 1);
  EXPECT_EQ(messages[2]["payload"]["position"], 2);
  // A malformed name, unlike a lack of listeners, is an error.
  auto error = hub.emit("bad name!", Json::object());
  ASSERT_TRUE(error);
  EXPECT_NE(error->to_string().find("invalid event name"), std::string::npos);
}

TEST(Semaphore, HandsOutItsOnePermitUntilItIsGivenBack) {
  AppState state = make_app_state();
  auto permit = Semaphore::try_acquire_owned(state.semaphore);
  ASSERT_TRUE(permit);
  EXPECT_FALSE(Semaphore::try_acquire_owned(state.semaphore));
  std::atomic<bool> acquired{false};
  // Whether this thread starts waiting before or after the release below, it ends up with the
  // permit. Its own permit is dropped when the lambda returns.
  std::thread waiter([&] {
    auto second = Semaphore::acquire_owned(state.semaphore);
    acquired = second.has_value();
  });
  // The moved-from permit in the optional no longer refers to the semaphore, so its destructor
  // gives nothing back a second time.
  OwnedPermit moved = std::move(*permit);  // moving a permit keeps it taken
  EXPECT_EQ(state.semaphore->available_permits(), 0u);
  moved.release();
  // Joined before the checks, so that the flag is set and the thread's permit is back when the
  // count is read.
  waiter.join();
  EXPECT_TRUE(acquired);
  EXPECT_EQ(state.semaphore->available_permits(), 1u);
  state.semaphore->close();
  // A permit is free at this point, but a closed semaphore hands out none and returns at once
  // instead of waiting.
  EXPECT_FALSE(Semaphore::acquire_owned(state.semaphore));
}

}  // namespace
}  // namespace korvel::app
