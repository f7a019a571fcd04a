#include "src/shell/page_message.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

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
// allocation could land on a freed copy and hide it), and its scratch buffer is left out.
class MemoryScanner {
 public:
  MemoryScanner() : mem_(open("/proc/self/mem", O_RDONLY | O_CLOEXEC)), shadow_(sanitizer_shadow()) {
    scratch_ = static_cast<char*>(mmap(nullptr, scratch_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    residency_.resize(chunk_size / page_size);
    regions_.reserve(65536);
    maps_.reserve(1 << 22);
    found_.reserve(1 << 16);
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
    const auto scratch = reinterpret_cast<std::uintptr_t>(scratch_);
    if (start < scratch + scratch_size && scratch < end) {
      if (start < scratch) scan_run(start, scratch);
      if (scratch + scratch_size < end) scan_run(scratch + scratch_size, end);
      return;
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

// A call's key reaches memory once more while its text is held, in the text taken, and once that
// is released nowhere it did not lie before, not even in part: every buffer the message passed
// through on its way is wiped whole, whether the message is taken or refused. Any 16 characters
// of the key in a new place are a fault (a wipe of the buffer's first half leaves 52). The
// strings are built without temporaries, so no stale copy of the key lies in freed memory for
// the message's buffers to land on.
TEST_F(PageMessageTest, TakingAMessageLeavesNoCopyOfItsKeyBehind) {
  constexpr std::size_t shortest_piece = 16;
  MemoryScanner scanner;
  ASSERT_TRUE(scanner.ready());
  JSCValue* then_lone_surrogate = jsc_context_evaluate(context_, "(text) => text + '\\ud800'", -1);
  ASSERT_TRUE(jsc_value_is_function(then_lone_surrogate));
  // Two keys that share no 8 characters, nor does either with itself: each case's pieces are its own,
  // and every piece found lies where the key does.
  std::string key(64, ' ');
  std::string call;
  call.reserve(256);
  for (const bool whole : {true, false}) {
    SCOPED_TRACE(whole ? "a whole call" : "a call that a lone surrogate follows");
    key.assign(whole ? "7c1c8752ee903e6df459df4c40d157661ca2ce5e17c1c3de46a597ed1e0f1de2"
                       : "9ad57ab9cddd37c1b111b426c68ee41cdc9bcc4cbb3c4359b315099da66127c3");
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

}  // namespace
}  // namespace korvel::shell
