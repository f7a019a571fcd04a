// How deeply nested call arguments are refused and released.
#include <gtest/gtest.h>

#include "src/app/application_commands.hpp"
#include "src/bridge/arguments.hpp"
#include "src/bridge/bridge_channel.hpp"
#include "src/bridge/invoke_handler.hpp"
#include "src/testing/test_support.hpp"

namespace korvel::app {
namespace {

// An arguments object whose member "extra" nests `levels` more containers, innermost a text.
std::string nested_arguments(std::size_t levels, bool objects, std::string_view leaf = "\"x\"") {
  // With one level of arrays the result is {"stateData":"s","extra":["x"]}: the outer object is
  // level 1 and the containers start at level 2.
  std::string text = "{\"stateData\":\"s\",\"extra\":";
  for (std::size_t i = 0; i < levels; ++i) text += objects ? "{\"k\":" : "[";
  text += leaf;
  for (std::size_t i = 0; i < levels; ++i) text += objects ? "}" : "]";
  return text + "}";
}

constexpr std::string_view too_deep = "invalid args for command `dump_state`: nested deeper than 128 levels";

// The cases sit on both sides of the limit. 127 containers around a text make 128 levels with the
// outer object. 126 around an empty array make 128 as well, and 127 around an empty object make
// 129. The case with a second member drops the first brace of the nested text to splice "a" in
// front, so the walk has to go on past a harmless member.
TEST(ArgumentNesting, RefusesMoreThan128LevelsWhateverTheShape) {
  const struct {
    std::string text;
    bool refused;
  } cases[] = {
      {nested_arguments(127, false), false},  // with the arguments object, 128 levels
      {nested_arguments(127, true), false},
      {nested_arguments(126, false, "[]"), false},
      {nested_arguments(128, false), true},
      {nested_arguments(128, true), true},
      {nested_arguments(127, false, "{}"), true},
      {"{\"a\":[1,2,{\"b\":[[]]}]," + nested_arguments(128, true).substr(1), true},  // deep in a later member
      {"null", false},
      {"\"text\"", false},
  };
  for (const auto& c : cases) {
    const Json args = Json::parse(c.text);
    if (c.refused) {
      // Caught by hand instead of with EXPECT_THROW, because the message is compared as well.
      try {
        check_nesting(args, "dump_state");
        ADD_FAILURE() << c.text.size();
      } catch (const ArgumentError& error) {
        EXPECT_EQ(error.what(), too_deep);
      }
    } else {
      EXPECT_NO_THROW(check_nesting(args, "dump_state")) << c.text.size();
    }
  }
}

// The members are built in the order of their declaration, so dir and executor must stay above
// handler, whose construction uses both.
class DeepCalls : public ::testing::Test {
 protected:
  testing::TempDir dir;
  InlineExecutor executor;
  InvokeHandler handler{application_commands(),
                        CommandContext{AppHandle{nullptr,
                                                 std::make_shared<PathResolver>("korvel-app", dir / "data", dir / "Desktop"),
                                                 nullptr},
                                       make_app_state()},
                        executor};
  // Far beyond the limit of 128, and deep enough that one stack frame per level could exhaust a
  // thread's stack.
  const std::string deep = nested_arguments(50'000, false);
};

TEST_F(DeepCalls, AreRefusedBeforeTheCommandRunsAndReleasedWithoutRecursion) {
  testing::Recorded recorded;
  ASSERT_TRUE(handler.handle(CallRequest("dump_state", Json::parse(deep), "main"), recorded.take()));
  const auto answer = recorded.first();
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.value, too_deep);
  // The data directory would show that dump_state had run; its absence shows that the refusal came
  // first.
  EXPECT_FALSE(std::filesystem::exists(dir / "data"));

  // Single reads, as the plug-in commands make them, refuse the same arguments.
  const Json args = Json::parse(deep);
  // Parsed a second time because the first value was handed over to the handler.
  EXPECT_THROW(read_text(args, "stateData", "plugin:log|log"), ArgumentError);
}

TEST_F(DeepCalls, FromThePageAreParsedAndDroppedWithoutRecursion) {
  auto call = parse_page_call(R"({"id":1,"cmd":"dump_state","args":)" + deep + "}", "main");
  ASSERT_TRUE(call);
  // Objects this time, where the call above nests arrays, so that wipe is tried on both kinds of
  // container. It leaves the value null.
  Json object = Json::parse(nested_arguments(50'000, true));
  wipe(object);
  EXPECT_TRUE(object.is_null());
}

}  // namespace
}  // namespace korvel::app
