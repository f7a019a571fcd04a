#include "src/shell/page_message.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "crypto/support/testing/freed_blocks.hpp"

#include "src/bridge/command_router.hpp"
#include "src/bridge/executor.hpp"
#include "src/bridge/invoke_handler.hpp"
#include "src/testing/test_support.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define KORVEL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVEL_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef KORVEL_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace korvel::shell {
namespace {

// The shortest piece of a key that the scans look for: a wipe that leaves every other eight
// characters of a buffer is seen.
constexpr std::size_t shortest_piece = 8;

// AddressSanitizer's shadow memory, terabytes of writable pages that hold no data of the program;
// an empty range without the sanitizer.
std::pair<std::uintptr_t, std::uintptr_t> sanitizer_shadow() {
#ifdef KORVEL_ADDRESS_SANITIZER
  std::size_t scale = 0;
  std::size_t offset = 0;
  __asan_get_shadow_mapping(&scale, &offset);
  return {offset, offset + ((std::uintptr_t{1} << 47) >> scale)};
#else
  return {0, 0};
#endif
}

// A stretch of memory [first, last) that holds characters of a text in the text's own order.
struct Piece {
  std::uintptr_t first;
  std::uintptr_t last;
  bool operator<(const Piece& other) const { return first < other.first || (first == other.first && last < other.last); }
  bool operator==(const Piece&) const = default;
};

// Finds the places in the process's resident writable memory that hold a text or a piece of it:
// live copies and those left in freed blocks alike, in the C library's heap and in
// JavaScriptCore's own. Pages never touched are skipped (mincore); memory is read through
// /proc/self/mem, so a page that another thread unmaps or protects meanwhile is skipped, not a
// fault. Everything it works in is allocated once, before the copies it counts exist (an
// allocation could land on a freed copy and hide it), and its own buffers, which hold what it
// read, are left out.
class MemoryScanner {
 public:
  MemoryScanner() : mem_(open("/proc/self/mem", O_RDONLY | O_CLOEXEC)), shadow_(sanitizer_shadow()) {
    scratch_ = static_cast<char*>(mmap(nullptr, scratch_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    residency_.resize(chunk_size / page_size);
    regions_.reserve(65536);
    maps_.reserve(1 << 22);
    found_.reserve(1 << 16);
    const auto scratch = reinterpret_cast<std::uintptr_t>(scratch_);
    const auto maps = reinterpret_cast<std::uintptr_t>(maps_.data());
    own_ = {{{scratch, scratch + scratch_size}, {maps, maps + maps_.capacity()}}};
  }
  ~MemoryScanner() {
    munmap(scratch_, scratch_size);
    close(mem_);
  }
  MemoryScanner(const MemoryScanner&) = delete;
  MemoryScanner& operator=(const MemoryScanner&) = delete;

  bool ready() const { return mem_ >= 0 && scratch_ != MAP_FAILED; }

  // Every stretch of memory that holds `shortest` or more consecutive characters of the text
  // (all of it, with `shortest` its length), each stretch whole and once, in increasing order.
  // A wipe that leaves part of a buffer is seen by what it left.
  const std::vector<Piece>& pieces(std::string_view text, std::size_t shortest) {
    text_ = text;
    shortest_ = std::clamp<std::size_t>(shortest, 2, text.size());
    found_.clear();
    read_writable_regions();
    for (const auto& [start, end] : regions_) scan_region(start, end);
    crypto::secure_wipe(scratch_, scratch_size);
    std::sort(found_.begin(), found_.end());
    found_.erase(std::unique(found_.begin(), found_.end()), found_.end());
    return found_;
  }

 private:
  static constexpr std::size_t page_size = 4096;
  static constexpr std::size_t chunk_size = std::size_t{1} << 28;
  static constexpr std::size_t scratch_size = std::size_t{1} << 20;

  void read_writable_regions() {
    regions_.clear();
    maps_.resize(maps_.capacity());
    const int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    std::size_t size = 0;
    for (ssize_t got = 1; got > 0 && size < maps_.size(); size += static_cast<std::size_t>(got)) {
      got = read(maps, maps_.data() + size, maps_.size() - size);
      if (got < 0) got = 0;
    }
    close(maps);
    maps_[std::min(size, maps_.size() - 1)] = '\0';
    for (const char* line = maps_.c_str(); *line != '\0';) {
      std::uintptr_t start = 0;
      std::uintptr_t end = 0;
      char permissions[5] = {};
      if (std::sscanf(line, "%lx-%lx %4s", &start, &end, permissions) == 3 && permissions[0] == 'r' &&
          permissions[1] == 'w' && !(start >= shadow_.first && end <= shadow_.second)) {
        regions_.emplace_back(start, end);
      }
      const char* next = std::strchr(line, '\n');
      if (next == nullptr) break;
      line = next + 1;
    }
  }

  // The region's resident pages, run by run.
  void scan_region(std::uintptr_t start, std::uintptr_t end) {
    std::uintptr_t run = 0;
    for (std::uintptr_t chunk = start; chunk < end; chunk += chunk_size) {
      const std::size_t length = std::min<std::uintptr_t>(chunk_size, end - chunk);
      const bool known = mincore(reinterpret_cast<void*>(chunk), length, residency_.data()) == 0;
      for (std::size_t page = 0; page < length / page_size; ++page) {
        const std::uintptr_t at = chunk + page * page_size;
        if (known && (residency_[page] & 1) != 0) {
          if (run == 0) run = at;
        } else if (run != 0) {
          scan_run(run, at);
          run = 0;
        }
      }
    }
    if (run != 0) scan_run(run, end);
  }

  // A stretch of `shortest` characters or more holds a whole probe: the text's pieces of half
  // that length that start at its multiples. Each probe found is widened to the whole stretch
  // around it. Reads overlap by twice the text's length, so every stretch lies inside one read,
  // clear of its edges; one cut off by the edge of a read is left to the read that holds it.
  void scan_run(std::uintptr_t start, std::uintptr_t end) {
    for (const auto& [first, last] : own_) {
      if (start < last && first < end) {
        if (start < first) scan_run(start, first);
        if (last < end) scan_run(last, end);
        return;
      }
    }
    const std::size_t overlap = 2 * text_.size();
    const std::size_t probe = shortest_ / 2;
    for (std::uintptr_t at = start; at < end;) {
      const std::size_t wanted = std::min<std::uintptr_t>(scratch_size, end - at);
      const ssize_t read = pread(mem_, scratch_, wanted, static_cast<off_t>(at));
      if (read <= static_cast<ssize_t>(overlap)) return;
      const auto got = static_cast<std::size_t>(read);
      const bool final = got < wanted || at + got >= end;
      for (std::size_t k = 0; k + probe <= text_.size(); k += probe) {
        for (const char* p = scratch_;
             (p = static_cast<const char*>(memmem(p, scratch_ + got - p, text_.data() + k, probe))) != nullptr; ++p) {
          std::size_t first = static_cast<std::size_t>(p - scratch_), from = k;
          std::size_t last = first + probe, to = k + probe;
          while (first > 0 && from > 0 && scratch_[first - 1] == text_[from - 1]) --first, --from;
          while (last < got && to < text_.size() && scratch_[last] == text_[to]) ++last, ++to;
          if (last - first < shortest_ || (first == 0 && at != start) || (last == got && !final)) continue;
          found_.push_back({at + first, at + last});
        }
      }
      if (final) return;
      at += got - overlap;
    }
  }

  int mem_;
  std::pair<std::uintptr_t, std::uintptr_t> shadow_;
  char* scratch_ = nullptr;
  std::vector<unsigned char> residency_;
  std::vector<std::pair<std::uintptr_t, std::uintptr_t>> regions_;
  std::string maps_;
  std::array<std::pair<std::uintptr_t, std::uintptr_t>, 2> own_;
  std::string_view text_;
  std::size_t shortest_ = 0;
  std::vector<Piece> found_;
};

class PageMessageTest : public ::testing::Test {
 protected:
  void TearDown() override { g_object_unref(context_); }

  // The value of a script expression, as the page's message would arrive.
  JSCValue* evaluate(const char* expression) {
    JSCValue* value = jsc_context_evaluate(context_, expression, -1);
    EXPECT_TRUE(jsc_value_is_string(value)) << expression;
    return value;
  }

  JSCContext* context_ = jsc_context_new();
};

struct Conversion {
  const char* what;
  const char* expression;
  std::optional<std::string_view> text;  // nothing: refused
};

TEST_F(PageMessageTest, AMessageIsTakenWholeOrNotAtAll) {
  using namespace std::string_view_literals;
  const Conversion cases[] = {
      {"a call", R"('{"id":1,"cmd":"plugin:app|version"}')", R"({"id":1,"cmd":"plugin:app|version"})"sv},
      {"an empty message", "''", ""sv},
      {"a NUL byte and the text after it", R"('{"id":1}\u0000{}')", "{\"id\":1}\0{}"sv},
      {"non-ASCII text and a surrogate pair", R"('{"t":"\u00e9\u20ac\ud83d\ude00"}')",
       "{\"t\":\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"}"sv},
      {"a whole call that a lone high surrogate follows", R"('{"id":1,"cmd":"plugin:app|version"}\ud800')",
       std::nullopt},
      {"a whole call that a lone low surrogate follows", R"('{"id":1,"cmd":"plugin:app|version"}\udc00')",
       std::nullopt},
      {"a lone surrogate inside a member", R"('{"id":1,"cmd":"plugin:app|version","args":{"a":"\ud800"}}')",
       std::nullopt},
      {"a pair in the wrong order", R"('{"id":1}\udc00\ud800')", std::nullopt},
  };
  for (const auto& c : cases) {
    JSCValue* message = evaluate(c.expression);
    const auto taken = take_page_message(message);
    if (c.text) {
      ASSERT_TRUE(taken.has_value()) << c.what;
      EXPECT_EQ(std::string_view(taken->data(), taken->size()), *c.text) << c.what;
    } else {
      EXPECT_FALSE(taken.has_value()) << c.what;
    }
    g_object_unref(message);
  }
}

// The pieces of `now` that lie in no piece of `before`: what is left of a copy that was there
// already (a freed block that its allocator partly overwrote since) is not new.
std::size_t new_pieces(const std::vector<Piece>& now, const std::vector<Piece>& before) {
  return static_cast<std::size_t>(std::count_if(now.begin(), now.end(), [&](const Piece& piece) {
    return std::none_of(before.begin(), before.end(),
                        [&](const Piece& old) { return old.first <= piece.first && piece.last <= old.last; });
  }));
}

// A key of 64 letters and digits of its own for each seed: the chance that two share 8
// characters, or that one shares them with itself or with anything else the process holds, is
// nil.
void make_key(std::string& key, std::uint32_t seed) {
  constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::uint64_t state = 0x9E3779B97F4A7C15ULL * (seed + 1);
  for (char& c : key) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    c = alphabet[(state >> 33) % alphabet.size()];
  }
}

// A call's key reaches memory once more while its text is held, in the text taken, and once that
// is released nowhere it did not lie before, not even in part: every buffer the message passed
// through on its way is wiped whole, whether the message is taken or refused. Any 8 characters
// of the key in a new place are a fault (a wipe of the buffer's first half leaves 52). The
// strings are built without temporaries, so no stale copy of the key lies in freed memory for
// the message's buffers to land on.
TEST_F(PageMessageTest, TakingAMessageLeavesNoCopyOfItsKeyBehind) {
  MemoryScanner scanner;
  ASSERT_TRUE(scanner.ready());
  JSCValue* then_lone_surrogate = jsc_context_evaluate(context_, "(text) => text + '\\ud800'", -1);
  ASSERT_TRUE(jsc_value_is_function(then_lone_surrogate));
  // A key of its own for each case: each case's pieces are its own, and every piece found lies
  // where the key does.
  std::string key(64, ' ');
  std::string call;
  call.reserve(256);
  for (const bool whole : {true, false}) {
    SCOPED_TRACE(whole ? "a whole call" : "a call that a lone surrogate follows");
    make_key(key, whole ? 100 : 101);
    call.clear();
    call.append(R"({"id":7,"cmd":"mix","args":{"signingKey":")").append(key).append(R"("}})");
    JSCValue* text = jsc_value_new_string(context_, call.c_str());
    JSCValue* message = whole ? JSC_VALUE(g_object_ref(text))
                              : jsc_value_function_call(then_lone_surrogate, JSC_TYPE_VALUE, text, G_TYPE_NONE);
    const std::vector<Piece> before = scanner.pieces(key, shortest_piece);
    // The script's string is among them: the scan reaches JavaScriptCore's heap.
    EXPECT_FALSE(before.empty());
    {
      const auto taken = take_page_message(message);
      EXPECT_EQ(taken.has_value(), whole);
      if (taken) {
        EXPECT_EQ(new_pieces(scanner.pieces(key, shortest_piece), before), 1U) << "the text taken is seen";
      }
    }
    EXPECT_EQ(new_pieces(scanner.pieces(key, shortest_piece), before), 0U) << "pieces of the key left behind";
    g_object_unref(message);
    g_object_unref(text);
  }
  g_object_unref(then_lone_surrogate);
}

// The bridge behind the shell, with a command "mix" that reads its key as the application's own
// does. It runs at once on the calling thread, so a call has ended when its message is handled.
struct Bridge {
  Bridge() {
    table->add(app::CommandDefinition{
        app::CommandDescription{"mix", false, {{"signing_key", app::ArgumentType::text}}},
        [](const app::CommandContext&, app::CommandArguments args, app::Reply reply) {
          reply.resolve(app::Json(args.text("signing_key").size()));
        }});
  }
  std::shared_ptr<app::CommandTable> table = std::make_shared<app::CommandTable>();
  app::InlineExecutor executor;
  app::InvokeHandler invoke{table, app::CommandContext{}, executor};
  app::AccessControl access;
  app::PluginRegistry plugins;
  app::CommandRouter router{access, plugins, invoke};
};

// The message with $K replaced by the key, $A and $B by its first and second half; built in
// place, since a temporary holding a piece of the key would leave it in freed memory itself.
void write_message(std::string& message, std::string_view pattern, const std::string& key) {
  message.clear();
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    if (pattern[at] != '$' || at + 1 == pattern.size()) {
      message.push_back(pattern[at]);
      continue;
    }
    const char part = pattern[++at];
    const std::size_t half = key.size() / 2;
    message.append(key, part == 'B' ? half : 0, part == 'K' ? key.size() : half);
  }
}

// The blocks of the C++ heap are also looked at as they are freed, before another allocation
// can land on them: those that hold a piece of the watched key are counted.
std::atomic<const std::string*> watched_key{nullptr};
std::atomic<std::size_t> freed_with_key{0};

void note_freed_block(const void* block, std::size_t size) noexcept {
  const std::string* key = watched_key.load();
  if (key == nullptr) return;
  for (std::size_t at = 0; at + shortest_piece <= key->size(); ++at) {
    if (memmem(block, size, key->data() + at, shortest_piece) != nullptr) {
      ++freed_with_key;
      return;
    }
  }
}

class WatchingFreedBlocks {
 public:
  explicit WatchingFreedBlocks(const std::string& key) {
    freed_with_key = 0;
    watched_key = &key;
    testing::observe_freed_blocks(note_freed_block);
  }
  ~WatchingFreedBlocks() {
    testing::observe_freed_blocks(nullptr);
    watched_key = nullptr;
  }
  WatchingFreedBlocks(const WatchingFreedBlocks&) = delete;
  WatchingFreedBlocks& operator=(const WatchingFreedBlocks&) = delete;
};

struct Way {
  const char* what;
  const char* message;  // $K: the key; $A, $B: its halves
  bool answered;
};

const Way ways_of_a_key[] = {
    {"a call", R"({"id":7,"cmd":"mix","args":{"signingKey":"$K"}})", true},
    {"a call whose key an escape ends", R"({"id":7,"cmd":"mix","args":{"signingKey":"$K\n"}})", true},
    {"a call whose key an escape splits", R"({"id":7,"cmd":"mix","args":{"signingKey":"$A\/$B"}})", true},
    {"a call whose key a lone surrogate's escape ends", R"({"id":7,"cmd":"mix","args":{"signingKey":"$K\udc00"}})",
     true},
    {"a call whose key a later member of its name replaces",
     R"({"id":7,"cmd":"mix","args":{"signingKey":"$K","signingKey":"0"}})", true},
    {"a call whose key is in a list that grows",
     R"({"id":7,"cmd":"mix","args":{"signingKey":"0","more":["$K",1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17]}})",
     true},
    {"a call whose arguments grow after the key",
     R"({"id":7,"cmd":"mix","args":{"signingKey":"$K","a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"i":9}})", true},
    {"a call whose message grows after its arguments",
     R"({"id":7,"cmd":"mix","args":{"signingKey":"$K"},"a":1,"b":2,"c":3,"d":4,"e":5,"f":6})", true},
    {"a call of no command", R"({"id":7,"args":{"signingKey":"$K"}})", true},
    {"a call whose arguments are no object", R"({"id":7,"cmd":"mix","args":["$K"]})", true},
    {"a message without an id", R"({"cmd":"mix","args":{"signingKey":"$K"}})", false},
    {"a message whose id is no integer", R"({"id":"7","cmd":"mix","args":{"signingKey":"$K"}})", false},
    {"a message that is no object", R"(["$K"])", false},
    {"a message broken inside the key", "{\"id\":7,\"cmd\":\"mix\",\"args\":{\"signingKey\":\"$A\x01$B\"}}", false},
    {"a message broken by an escape inside the key", R"({"id":7,"cmd":"mix","args":{"signingKey":"$A\x$B"}})", false},
    {"a message broken after an escape inside the key",
     "{\"id\":7,\"cmd\":\"mix\",\"args\":{\"signingKey\":\"$A\\n$B\x01\"}}", false},
    {"a message that ends inside the key", R"({"id":7,"cmd":"mix","args":{"signingKey":"$K)", false},
    {"a message that ends after the key", R"({"id":7,"cmd":"mix","args":{"signingKey":"$K"})", false},
    {"a message broken by a number after the key", R"({"id":7,"cmd":"mix","args":{"signingKey":"$K","n":1e400}})",
     false},
};

// Every way that a message carrying a key takes through the shell and the bridge, to the end of
// its call: read, run and answered, or refused where it breaks. Once the call is answered and
// dropped, no 8 characters of the key lie anywhere they did not before, in freed memory or live,
// and no block of the C++ heap held them when it was freed.
TEST_F(PageMessageTest, APageCallLeavesNoPieceOfItsKeyBehind) {
  MemoryScanner scanner;
  ASSERT_TRUE(scanner.ready());
  Bridge bridge;
  std::string key(64, ' ');
  std::string message;
  message.reserve(512);
  // The replies that a message is answered with.
  const auto receive = [&](const Way& way, const auto& look) {
    write_message(message, way.message, key);
    auto channel = std::make_shared<app::testing::RecordingChannel>();
    JSCValue* text = jsc_value_new_string(context_, message.c_str());
    look([&] { receive_page_message(text, "main", bridge.router, channel); });
    g_object_unref(text);
    return channel->messages();
  };
  // A first round, not looked at: a program binds its symbols lazily, at their first call, and
  // the dynamic linker saves the vector registers on the stack meanwhile, with whatever piece of
  // the key a copy left in them.
  make_key(key, std::size(ways_of_a_key));
  for (const Way& way : ways_of_a_key) receive(way, [](const auto& handle) { handle(); });
  for (std::uint32_t i = 0; i < std::size(ways_of_a_key); ++i) {
    const Way& way = ways_of_a_key[i];
    SCOPED_TRACE(way.what);
    make_key(key, i);
    const auto replies = receive(way, [&](const auto& handle) {
      const std::vector<Piece> before = scanner.pieces(key, shortest_piece);
      EXPECT_FALSE(before.empty());
      {
        const WatchingFreedBlocks watching(key);
        handle();
      }
      EXPECT_EQ(freed_with_key.load(), 0U) << "blocks freed with a piece of the key";
      EXPECT_EQ(new_pieces(scanner.pieces(key, shortest_piece), before), 0U) << "pieces of the key left behind";
    });
    ASSERT_EQ(replies.size(), way.answered ? 1U : 0U);
    if (way.answered) {
      EXPECT_EQ(replies.front()["id"], 7);
    }
  }
}

}  // namespace
}  // namespace korvel::shell
