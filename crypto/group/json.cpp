#include "crypto/group/json.hpp"

#include <cstdio>
#include <optional>

#include "crypto/support/error.hpp"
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
  out_ += '"';
  for (unsigned char ch : value) {
    switch (ch) {
      case '"': out_ += "\\\""; break;
      case '\\': out_ += "\\\\"; break;
      case '\n': out_ += "\\n"; break;
      case '\r': out_ += "\\r"; break;
      case '\t': out_ += "\\t"; break;
      default:
        if (ch < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", ch);
          out_ += buf;
        } else {
          out_ += static_cast<char>(ch);
        }
    }
  }
  out_ += '"';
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

// A reader for the board's shape only: an array of arrays of strings. Strings are kept as
// views into the input where they carry no escapes; points are decoded afterwards on the
// pool, and the first failing entry (in reading order) is reported as the sequential reading
// would have reported it.
class BoardReader {
 public:
  struct Entry {
    std::string_view text;
    std::size_t owned = npos;  // index into owned_ when the string had escapes
    std::size_t end_offset;    // offset of the closing quote, for the error position
    std::size_t row, column;
  };
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  explicit BoardReader(std::string_view text) : in_(text) {}

  // Reads the structure; returns false with error_ set at the first structural error.
  bool read(std::vector<std::size_t>& widths) {
    skip_ws();
    if (!expect_array_open("a sequence")) return false;
    skip_ws();
    if (peek() == ']') return finish();
    for (std::size_t row = 0;; ++row) {
      skip_ws();
      if (!expect_array_open("a sequence")) return false;
      widths.push_back(0);
      skip_ws();
      if (peek() != ']') {
        for (std::size_t col = 0;; ++col) {
          skip_ws();
          if (!read_string(row, col)) return false;
          ++widths.back();
          skip_ws();
          if (peek() == ',') { ++pos_; continue; }
          if (peek() == ']') break;
          return fail(at_end() ? "EOF while parsing a list" : "expected `,` or `]`");
        }
      }
      ++pos_;
      skip_ws();
      if (peek() == ',') { ++pos_; continue; }
      if (peek() == ']') break;
      return fail(at_end() ? "EOF while parsing a list" : "expected `,` or `]`");
    }
    return finish();
  }

  std::string position_suffix(std::size_t offset) const {
    std::size_t line = 1, column = 0;
    for (std::size_t i = 0; i < offset && i < in_.size(); ++i) {
      if (in_[i] == '\n') { ++line; column = 0; } else { ++column; }
    }
    if (offset < in_.size()) ++column;
    return " at line " + std::to_string(line) + " column " + std::to_string(column);
  }

  std::vector<Entry> entries;
  std::vector<std::string> owned;
  std::optional<std::string> error;  // message with position

 private:
  bool at_end() const { return pos_ >= in_.size(); }
  char peek() const { return at_end() ? '\0' : in_[pos_]; }
  void skip_ws() {
    while (!at_end() && (in_[pos_] == ' ' || in_[pos_] == '\t' || in_[pos_] == '\n' || in_[pos_] == '\r')) ++pos_;
  }
  bool fail(const std::string& message) {
    error = message + position_suffix(pos_);
    return false;
  }
  bool finish() {
    ++pos_;
    skip_ws();
    if (!at_end()) return fail("trailing characters");
    return true;
  }
  bool type_error(const char* expected) {
    const char c = peek();
    std::string found;
    if (c == '"') found = "string";
    else if (c == '[') found = "sequence";
    else if (c == '{') found = "map";
    else if (c == 't' || c == 'f') found = "boolean";
    else if (c == 'n') found = "null";
    else if (c == '-' || (c >= '0' && c <= '9')) found = "number";
    else return fail("expected value");
    return fail("invalid type: " + found + ", expected " + expected);
  }
  bool expect_array_open(const char* expected) {
    if (at_end()) return fail("EOF while parsing a value");
    if (peek() != '[') return type_error(expected);
    ++pos_;
    return true;
  }
  static int hex4(std::string_view s) {
    int v = 0;
    for (char ch : s) {
      int d;
      if (ch >= '0' && ch <= '9') d = ch - '0';
      else if (ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
      else if (ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
      else return -1;
      v = v * 16 + d;
    }
    return v;
  }
  static void utf8(std::string& out, unsigned cp) {
    if (cp < 0x80) { out += static_cast<char>(cp); }
    else if (cp < 0x800) { out += static_cast<char>(0xC0 | (cp >> 6)); out += static_cast<char>(0x80 | (cp & 0x3F)); }
    else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12)); out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18)); out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F)); out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  bool read_string(std::size_t row, std::size_t col) {
    if (at_end()) return fail("EOF while parsing a value");
    if (peek() != '"') return type_error("a string");
    const std::size_t start = ++pos_;
    std::optional<std::string> decoded;
    for (;;) {
      if (at_end()) return fail("EOF while parsing a string");
      const unsigned char ch = static_cast<unsigned char>(in_[pos_]);
      if (ch == '"') break;
      if (ch < 0x20) return fail("control character (\\u0000-\\u001F) found while parsing a string");
      if (ch != '\\') {
        if (decoded) *decoded += static_cast<char>(ch);
        ++pos_;
        continue;
      }
      if (!decoded) decoded = std::string(in_.substr(start, pos_ - start));
      ++pos_;
      if (at_end()) return fail("EOF while parsing a string");
      const char e = in_[pos_++];
      switch (e) {
        case '"': *decoded += '"'; break;
        case '\\': *decoded += '\\'; break;
        case '/': *decoded += '/'; break;
        case 'b': *decoded += '\b'; break;
        case 'f': *decoded += '\f'; break;
        case 'n': *decoded += '\n'; break;
        case 'r': *decoded += '\r'; break;
        case 't': *decoded += '\t'; break;
        case 'u': {
          if (pos_ + 4 > in_.size()) return fail("EOF while parsing a string");
          int cp = hex4(in_.substr(pos_, 4));
          if (cp < 0) return fail("invalid escape");
          pos_ += 4;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (pos_ + 6 > in_.size() || in_[pos_] != '\\' || in_[pos_ + 1] != 'u')
              return fail("unexpected end of hex escape");
            const int lo = hex4(in_.substr(pos_ + 2, 4));
            if (lo < 0xDC00 || lo > 0xDFFF) return fail("lone leading surrogate in hex escape");
            pos_ += 6;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return fail("lone leading surrogate in hex escape");
          }
          utf8(*decoded, static_cast<unsigned>(cp));
          break;
        }
        default: --pos_; return fail("invalid escape");
      }
    }
    Entry entry{{}, npos, pos_, row, col};
    if (decoded) {
      entry.owned = owned.size();
      owned.push_back(std::move(*decoded));
    } else {
      entry.text = in_.substr(start, pos_ - start);
    }
    entries.push_back(entry);
    ++pos_;
    return true;
  }

  std::string_view in_;
  std::size_t pos_ = 0;
};

}  // namespace

template <class C>
Result<Board<C>> json_from_str_board(std::string_view text) {
  BoardReader reader(text);
  std::vector<std::size_t> widths;
  reader.read(widths);

  Board<C> board(widths.size());
  for (std::size_t i = 0; i < widths.size(); ++i) board[i].resize(widths[i]);
  const auto& entries = reader.entries;
  std::vector<unsigned char> bad(entries.size(), 0);
  parallel_for_each_index(entries.size(), [&](std::size_t i) {
    const auto& e = entries[i];
    const std::string_view s = e.owned == BoardReader::npos ? e.text : std::string_view(reader.owned[e.owned]);
    auto g = cryptogram_from_text<C>(s);
    if (g) board[e.row][e.column] = *g;
    else bad[i] = 1;
  });
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (bad[i]) return ChainedError("not a valid elgamal tuple" + reader.position_suffix(entries[i].end_offset));
  }
  if (reader.error) return ChainedError(*reader.error);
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
