#pragma once
// The JSON forms: the board reader, and the pretty writer shared by every JSON text the
// library produces (two spaces per level, line feeds, no final line break).
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/group/forms.hpp"
#include "crypto/support/result.hpp"

namespace korvel::crypto {

// A pretty JSON writer over an in-memory text. Members and elements are written in call order.
class PrettyJson {
 public:
  PrettyJson() { out_.reserve(128); }
  void begin_array() { open('['); }
  void end_array() { close(']'); }
  void begin_object() { open('{'); }
  void end_object() { close('}'); }
  void key(std::string_view name);
  // Our texts are hex digits and commas; anything else is escaped as JSON requires.
  void string(std::string_view value);
  std::string take() { return std::move(out_); }

 private:
  void open(char bracket);
  void close(char bracket);
  void before_value();
  void newline_indent(std::size_t level);

  std::string out_;
  std::vector<std::size_t> counts_;  // values written so far at each open level
  bool after_key_ = false;
};

template <class C> void scalar_to_json(PrettyJson& w, const CurveScalar<C>& k) { w.string(scalar_to_hex(k)); }
template <class C> void scalars_to_json(PrettyJson& w, std::span<const CurveScalar<C>> ks);
template <class C> void commitment_to_json(PrettyJson& w, const Commitment<C>& c) { w.string(fmt_commitment(c)); }
template <class C> void cryptogram_to_json(PrettyJson& w, const Cryptogram<C>& g) { w.string(fmt_cryptogram(g)); }
template <class C> void cryptograms_to_json(PrettyJson& w, std::span<const Cryptogram<C>> gs);
template <class C> void points_rows_to_json(PrettyJson& w, const std::vector<std::vector<CurvePoint<C>>>& rows);

template <class C> std::string json_pretty_write_board(const Board<C>& board);
template <class C> std::string decryptions_to_json(const std::vector<std::vector<CurvePoint<C>>>& rows);

// Reads a board: an array of arrays of cryptogram texts, then only whitespace. Errors carry
// " at line L column C".
template <class C> Result<Board<C>> json_from_str_board(std::string_view text);

}  // namespace korvel::crypto
