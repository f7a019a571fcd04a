#include "crypto/group/json.hpp"

#include <optional>

#include "crypto/support/error.hpp"
#include "crypto/support/json_escape.hpp"
#include "crypto/support/json_reader.hpp"
#include "crypto/support/parallel.hpp"

namespace korvel::crypto {

void PrettyJson::newline_indent(std::size_t level) {
  out_ += '\n';
  out_.append(2 * level, ' ');
}

void PrettyJson::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (counts_.empty()) return;
  if (counts_.back()++ > 0) out_ += ',';
  newline_indent(counts_.size());
}

void PrettyJson::open(char bracket) {
  before_value();
  out_ += bracket;
  counts_.push_back(0);
}

void PrettyJson::close(char bracket) {
  require(!counts_.empty(), "PrettyJson: close without open");
  const bool empty = counts_.back() == 0;
  counts_.pop_back();
  if (!empty) newline_indent(counts_.size());
  out_ += bracket;
}

void PrettyJson::key(std::string_view name) {
  before_value();
  after_key_ = true;  // the name itself is not a value of the object
  string(name);
  out_ += ": ";
  after_key_ = true;
}

void PrettyJson::string(std::string_view value) {
  before_value();
  append_json_quoted(out_, value, BackspaceFormFeed::unicode_forms);
}

template <class C>
void scalars_to_json(PrettyJson& w, std::span<const CurveScalar<C>> ks) {
  std::vector<std::string> texts(ks.size());
  parallel_for_each_index(ks.size(), [&](std::size_t i) { texts[i] = scalar_to_hex(ks[i]); });
  w.begin_array();
  for (const auto& t : texts) w.string(t);
  w.end_array();
}

template <class C>
void cryptograms_to_json(PrettyJson& w, std::span<const Cryptogram<C>> gs) {
  w.begin_array();
  for (const auto& g : gs) cryptogram_to_json(w, g);
  w.end_array();
}

namespace {

// Rows of texts in the pretty layout at the top level. Each row is rendered on the pool into
// its own slot; the slots are joined in row order, so the text is the same for any split.
template <class Row, class Render>
std::string write_rows(const std::vector<Row>& rows, Render render) {
  if (rows.empty()) return "[]";
  std::vector<std::string> chunks(rows.size());
  parallel_for_each_index(rows.size(), [&](std::size_t i) {
    std::string& out = chunks[i];
    const auto& row = rows[i];
    out = "  [";
    for (std::size_t j = 0; j < row.size(); ++j) {
      out += j == 0 ? "\n    \"" : ",\n    \"";
      out += render(row[j]);
      out += '"';
    }
    out += row.empty() ? "]" : "\n  ]";
  });
  std::size_t total = 4;
  for (const auto& c : chunks) total += c.size() + 2;
  std::string out;
  out.reserve(total);
  out += "[\n";
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    if (i > 0) out += ",\n";
    out += chunks[i];
    std::string().swap(chunks[i]);
  }
  out += "\n]";
  return out;
}

}  // namespace

template <class C>
std::string json_pretty_write_board(const Board<C>& board) {
  return write_rows(board, [](const Cryptogram<C>& g) { return fmt_cryptogram(g); });
}

template <class C>
std::string decryptions_to_json(const std::vector<std::vector<CurvePoint<C>>>& rows) {
  return write_rows(rows, [](const CurvePoint<C>& p) { return point_to_hex(p); });
}

template <class C>
void points_rows_to_json(PrettyJson& w, const std::vector<std::vector<CurvePoint<C>>>& rows) {
  w.begin_array();
  for (const auto& row : rows) {
    w.begin_array();
    for (const auto& p : row) w.string(point_to_hex(p));
    w.end_array();
  }
  w.end_array();
}

namespace {

// A board entry as the structure gives it: its text (a view into the input, or into `owned`
// where the string had escapes), where it ends, and its place in the board.
struct BoardEntry {
  std::string_view text;
  std::size_t owned;
  std::size_t end_offset;  // just past the closing quote, where its error is reported
  std::size_t row, column;
};
constexpr std::size_t not_owned = static_cast<std::size_t>(-1);

// The board's shape: an array of arrays of strings. Points are decoded afterwards, on the pool.
class BoardShape {
 public:
  explicit BoardShape(std::string_view text) : reader_(text) {}

  // Reads to the end of the text or to the first error in it.
  void read() {
    if (!open_array()) return;
    bool first_row = true;
    for (std::size_t row = 0;; ++row) {
      const json::Step step = reader_.next_element(first_row, json::Use::kept);
      if (step == json::Step::failed) return;
      if (step == json::Step::end) break;
      if (!open_array()) return;
      widths.push_back(0);
      bool first = true;
      for (std::size_t column = 0;; ++column) {
        const json::Step inner = reader_.next_element(first, json::Use::kept);
        if (inner == json::Step::failed) return;
        if (inner == json::Step::end) break;
        if (!read_entry(row, column)) return;
        ++widths.back();
      }
    }
    reader_.skip_whitespace();
    if (!reader_.at_end()) reader_.fail_here(json::message::trailing_characters);
  }

  std::string_view text() const { return reader_.text(); }
  const std::optional<json::ReadError>& error() const { return reader_.error(); }

  std::vector<std::size_t> widths;
  std::vector<BoardEntry> entries;
  std::vector<std::string> owned;

 private:
  // The board names the type it found where it expected another, at the value's first byte.
  bool type_error(const char* expected) {
    const char* found = nullptr;
    switch (reader_.peek()) {
      case json::Kind::end: return reader_.fail(json::message::eof_value, reader_.offset());
      case json::Kind::string: found = "string"; break;
      case json::Kind::array: found = "sequence"; break;
      case json::Kind::object: found = "map"; break;
      case json::Kind::boolean: found = "boolean"; break;
      case json::Kind::null: found = "null"; break;
      case json::Kind::number: found = "number"; break;
      case json::Kind::other: return reader_.fail_here(json::message::expected_value);
    }
    return reader_.fail_here("invalid type: " + std::string(found) + ", expected " + expected);
  }

  bool open_array() {
    if (reader_.peek() != json::Kind::array) return type_error("a sequence");
    return reader_.enter();
  }

  bool read_entry(std::size_t row, std::size_t column) {
    if (reader_.peek() != json::Kind::string) return type_error("a string");
    std::string_view value;
    if (!reader_.read_string(json::Use::kept, scratch_, value)) return false;
    BoardEntry entry{value, not_owned, reader_.offset(), row, column};
    if (value.data() == scratch_.data()) {
      entry.owned = owned.size();
      owned.push_back(std::move(scratch_));
      scratch_.clear();
    }
    entries.push_back(entry);
    return true;
  }

  json::Reader reader_;
  std::string scratch_;
};

}  // namespace

template <class C>
Result<Board<C>> json_from_str_board(std::string_view text) {
  BoardShape shape(text);
  shape.read();

  Board<C> board(shape.widths.size());
  for (std::size_t i = 0; i < shape.widths.size(); ++i) board[i].resize(shape.widths[i]);
  const auto& entries = shape.entries;
  std::vector<unsigned char> bad(entries.size(), 0);
  parallel_for_each_index(entries.size(), [&](std::size_t i) {
    const auto& e = entries[i];
    const std::string_view s = e.owned == not_owned ? e.text : std::string_view(shape.owned[e.owned]);
    auto g = cryptogram_from_text<C>(s);
    if (g) board[e.row][e.column] = *g;
    else bad[i] = 1;
  });
  // Every entry read stands before the error that stopped the reading, so the first bad one
  // is what a reading entry by entry would have met first.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (bad[i]) return ChainedError(json::with_position(text, {"not a valid elgamal tuple", entries[i].end_offset}));
  }
  if (shape.error()) return ChainedError(json::with_position(text, *shape.error()));
  return board;
}

#define KORVEL_INSTANTIATE(C)                                                                          \
  template void scalars_to_json<C>(PrettyJson&, std::span<const CurveScalar<C>>);                      \
  template void cryptograms_to_json<C>(PrettyJson&, std::span<const Cryptogram<C>>);                   \
  template void points_rows_to_json<C>(PrettyJson&, const std::vector<std::vector<CurvePoint<C>>>&);   \
  template std::string json_pretty_write_board<C>(const Board<C>&);                                    \
  template std::string decryptions_to_json<C>(const std::vector<std::vector<CurvePoint<C>>>&);         \
  template Result<Board<C>> json_from_str_board<C>(std::string_view);
KORVEL_FOR_EACH_CURVE(KORVEL_INSTANTIATE)
#undef KORVEL_INSTANTIATE

}  // namespace korvel::crypto
