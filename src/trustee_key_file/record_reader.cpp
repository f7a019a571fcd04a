// The record reader: walks the file with the strict JSON reader, member by member along the
// member tables, and names the first fault where reading stops.
#include <array>
#include <bitset>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "crypto/group/curves.hpp"
#include "crypto/support/json_reader.hpp"
#include "src/trustee_key_file/key_file.hpp"
#include "src/trustee_key_file/members.hpp"
#include "src/trustee_key_file/value_texts.hpp"

namespace korvel::trustee_key_file {
namespace {

namespace message = json::message;
using json::Kind;
using json::Step;
using json::Use;

// Matching is exact, so P-256 and SECP256K1 both give nullopt. Both callbacks have to return the
// same optional type, which is why the empty case is spelled out.
std::optional<SupportedCurve> curve_named(std::string_view name) {
  return crypto::with_curve(
      name, [](auto curve) { return std::optional<SupportedCurve>(supported_curve(curve)); },
      [] { return std::optional<SupportedCurve>(); });
}

// For P-256 this gives: unknown variant P-256, expected one of secp256k1, secp256r1 and so on, in
// the order of crypto::curve_names. The quoting of the name comes from value_texts::quote, which
// replaces a long text by its character count.
std::string unknown_curve(std::string_view name) {
  std::string names;
  for (const std::string_view curve : crypto::curve_names) {
    names += names.empty() ? "`" : ", `";
    names += curve;
    names += '`';
  }
  return "unknown variant " + value_texts::quote(name) + ", expected one of " + names;
}

// Optional members and the curve may be left out of the object form.
template <class Field>
constexpr bool is_required = true;
// Catches optional texts and optional lists alike. It matches only the bare type, so callers strip
// references and const first; otherwise the primary template would answer true.
template <class T>
constexpr bool is_required<std::optional<T>> = false;
// The curve's field is not a std::optional, so it needs its own exemption. When the curve is left
// out, the field keeps the value a fresh record starts with.
template <>
constexpr bool is_required<SupportedCurve> = false;

// Yields one flag per entry of the member table, at the same index as in member_names. For
// UserPrivateData the first seven are true and the last seven false.
template <class Record>
constexpr auto required_members() {
  return std::apply(
      [](const auto&... m) {
        return std::array<bool, sizeof...(m)>{
            is_required<std::remove_cvref_t<decltype(std::declval<Record&>().*(m.field))>>...};
      },
      Members<Record>::list);
}

// Gives null its own alternative, so it cannot be confused with false or an empty text. The text
// alternative is a view that may refer to scratch_, so it has to be used or copied before the next
// string is read.
struct Null {};
using Scalar = std::variant<Null, bool, json::Number, std::string_view>;

std::string describe(const Scalar& value) {
  if (std::holds_alternative<Null>(value)) return "null";
  if (const auto* b = std::get_if<bool>(&value)) return *b ? "boolean `true`" : "boolean `false`";
  if (const auto* n = std::get_if<json::Number>(&value)) return value_texts::describe(*n);
  return value_texts::describe_string(std::get<std::string_view>(value));
}

// Descends by mutual recursion: read_record picks a form, each member goes to the read_field
// overload for its type, and lists of records come back to read_record. Each step that returns
// false has to have recorded a fault in reader_, because read() decides between record and error
// by asking reader_.failed().
class RecordReader {
 public:
  explicit RecordReader(std::string_view text) : reader_(text, max_nesting_depth) {}

  // Callable on an rvalue only, since the reader's position is used up by one pass. The trailing
  // check runs after a complete record, so an earlier fault is not replaced. Faults hold offsets
  // until here, where the text turns them into line and column; a partly filled root is dropped
  // with them.
  Result<UserPrivateData> read() && {
    UserPrivateData root;
    if (read_record(root)) {
      reader_.skip_whitespace();
      if (!reader_.at_end()) reader_.fail_here(message::trailing_characters);
    }
    if (reader_.failed()) return ChainedError(json::with_position(reader_.text(), *reader_.error()));
    return root;
  }

 private:
  // Errors that name what was found; `offset` is where reading stopped.
  bool invalid_type(std::string_view found, std::string_view expected, std::size_t offset) {
    return reader_.fail("invalid type: " + std::string(found) + ", expected " + std::string(expected), offset);
  }
  // The scalar has been read by now, so the offset lies just behind it: for {"privateKey":null}
  // the error gives column 18, the last letter of null.
  bool invalid_type(const Scalar& found, std::string_view expected) {
    return invalid_type(describe(found), expected, reader_.offset());
  }
  // A container where a scalar is expected is refused at its opening bracket.
  bool container_instead(std::string_view expected) {
    // Relies on the caller having peeked but not entered, so that the current character is still
    // the bracket.
    return invalid_type(reader_.current() == '{' ? "map" : "sequence", expected, reader_.offset());
  }

  bool read_scalar(Scalar& value);
  template <class Record>
  bool read_record(Record& record);
  template <class Record>
  bool read_object_form(Record& record);
  template <class Record>
  bool read_array_form(Record& record);
  template <class Record>
  bool read_list(std::vector<Record>& list);
  bool read_curve_object(SupportedCurve& curve);
  bool read_variant_name_error();

  // The two-argument template does the work for both integer widths; the u32 and i32 overloads add
  // the type name shown in errors. The remaining overloads are picked by the field's static type
  // through with_member.
  template <class Integer>
  bool read_field(Integer& target, std::string_view expected);
  bool read_field(std::uint32_t& target) { return read_field(target, "u32"); }
  bool read_field(std::int32_t& target) { return read_field(target, "i32"); }
  bool read_field(std::string& target);
  bool read_field(std::optional<std::string>& target);
  bool read_field(SupportedCurve& target);
  template <class Record>
  bool read_field(std::vector<Record>& target);
  template <class Record>
  bool read_field(std::optional<std::vector<Record>>& target);

  json::Reader reader_;
  // Decoding buffer shared by all string reads. A later read may overwrite what an earlier view
  // refers to.
  std::string scratch_;
};

// Any value but a container (peek has been called).
bool RecordReader::read_scalar(Scalar& value) {
  switch (reader_.peek()) {
    case Kind::end: return reader_.fail(message::eof_value, reader_.offset());
    case Kind::string: {
      std::string_view text;
      if (!reader_.read_string(Use::kept, scratch_, text)) return false;
      value = text;
      return true;
    }
    case Kind::number: {
      std::string_view token;
      if (!reader_.read_number(Use::kept, token)) return false;
      // The token's form decides the alternative: 17 is Unsigned and -1 Negative, while 1.0, 1e3
      // and integers beyond 64 bits become Floating.
      value = json::number_value(token);
      return true;
    }
    case Kind::null:
    case Kind::boolean: {
      // Taken before read_literal moves on; the first letter is enough to tell null, true and
      // false apart once the literal has been checked.
      const char first = reader_.current();
      if (!reader_.read_literal()) return false;
      if (first == 'n') value = Null{};
      else value = first == 't';
      return true;
    }
    default: return reader_.fail_here(message::expected_value);
  }
}

// A scalar is read to its end before being refused, so a malformed one reports its own syntax
// fault and a sound one can be described in the message. That branch cannot return true.
template <class Record>
bool RecordReader::read_record(Record& record) {
  const Kind kind = reader_.peek();
  if (kind == Kind::object) return reader_.enter() && read_object_form(record);
  if (kind == Kind::array) return reader_.enter() && read_array_form(record);
  Scalar value;
  return read_scalar(value) && invalid_type(value, Members<Record>::expecting);
}

template <class Record>
bool RecordReader::read_object_form(Record& record) {
  static constexpr auto names = member_names<Record>();
  // Local to this call, so nested records track their own members and may reuse names of the outer
  // one.
  std::bitset<names.size()> seen;
  bool first = true;
  for (;;) {
    const Step step = reader_.next_member(first, Use::kept);
    if (step == Step::failed) return false;
    if (step == Step::end) break;
    // A name that is no text cannot be a declared one: its member is dropped like any other.
    std::string_view name;
    if (!reader_.read_string(Use::name, scratch_, name)) return false;
    // Ends at names.size() for an undeclared name. From here on the index stands for the member,
    // as reading the value may overwrite the buffer behind name.
    std::size_t member = 0;
    while (member < names.size() && names[member] != name) ++member;
    const bool known = member < names.size();
    // Refused before the second value is read, so equal values make no difference. In
    // {"uuid":"a","uuid":"a"} the stop is offset 18, right behind the second name.
    if (known && seen.test(member)) {
      // Reported past the blanks after the name, and past a closing brace right behind them.
      std::size_t stop = reader_.whitespace_end(reader_.offset());
      if (stop < reader_.text().size() && reader_.text()[stop] == '}') ++stop;
      return reader_.fail("duplicate field `" + std::string(names[member]) + "`", stop);
    }
    if (!reader_.read_colon()) return false;
    if (!known) {
      // Skipping still checks the grammar: [1 2] fails here, while 1e400 or a lone surrogate
      // passes.
      if (!reader_.skip_value()) return false;
      continue;
    }
    seen.set(member);
    bool read = false;
    // with_member pairs the call with void() in a conditional, so the lambda must return void and
    // hands its result out through read.
    with_member(record, member, [&](auto& field) { read = read_field(field); });
    if (!read) return false;
  }
  static constexpr auto required = required_members<Record>();
  // Runs after the closing brace and in declaration order, not file order:
  // {"signature":"s","orchestratorId":1} reports uuid.
  for (std::size_t member = 0; member < names.size(); ++member) {
    if (!seen.test(member) && required[member]) {
      return reader_.fail("missing field `" + std::string(names[member]) + "`", reader_.offset());
    }
  }
  return true;
}

// Members are taken by position, so an optional one in the middle must be written as null. With
// UserPrivateData, 13 elements leave the curve at its initial value and 14 set it.
template <class Record>
bool RecordReader::read_array_form(Record& record) {
  constexpr std::size_t count = member_count<Record>;
  std::size_t elements = 0;
  bool first = true;
  for (;; ++elements) {
    const bool full = elements == count;
    if (full) {
      // Anything but the closing bracket is one value too many.
      reader_.skip_whitespace();
      if (!reader_.at_end() && reader_.current() != ',' && reader_.current() != ']') {
        return reader_.fail_here(message::trailing_characters);
      }
    }
    const Step step = reader_.next_element(first, Use::kept);
    if (step == Step::failed) return false;
    if (step == Step::end) break;
    // Must come before with_member: an index past the table calls nothing, and read would stay
    // false with no fault recorded.
    if (full) return reader_.fail_here(message::trailing_characters);
    bool read = false;
    with_member(record, elements, [&](auto& field) { read = read_field(field); });
    if (!read) return false;
  }
  if (elements >= Members<Record>::fewest_elements) return true;
  return reader_.fail("invalid length " + std::to_string(elements) + ", expected " +
                          std::string(Members<Record>::expecting) + " with " + std::to_string(count) + " elements",
                      reader_.offset());
}

template <class Record>
bool RecordReader::read_list(std::vector<Record>& list) {
  if (!reader_.enter()) return false;
  bool first = true;
  for (;;) {
    const Step step = reader_.next_element(first, Use::kept);
    if (step == Step::failed) return false;
    if (step == Step::end) return true;
    // The element is built in place. The reference stays valid because reading it appends to other
    // vectors, never to this one.
    if (!read_record(list.emplace_back())) return false;
  }
}

template <class Integer>
bool RecordReader::read_field(Integer& target, std::string_view expected) {
  const Kind kind = reader_.peek();
  if (kind == Kind::array || kind == Kind::object) return container_instead(expected);
  Scalar value;
  if (!read_scalar(value)) return false;
  const auto* number = std::get_if<json::Number>(&value);
  // A float is a wrong type even when its value is whole, so 1.0 is refused here rather than by
  // the range check.
  if (number == nullptr || std::holds_alternative<json::Floating>(*number)) return invalid_type(value, expected);
  using Limits = std::numeric_limits<Integer>;
  // Compares in 64 bits before narrowing. For u32, 4294967296 exceeds the maximum and -1 lies
  // below the minimum 0; both become an invalid value, not an invalid type.
  const bool fits = std::visit(
      [](auto n) {
        if constexpr (std::is_same_v<decltype(n), json::Unsigned>) {
          return n.value <= static_cast<std::uint64_t>(Limits::max());
        } else if constexpr (std::is_same_v<decltype(n), json::Negative>) {
          return n.value >= static_cast<std::int64_t>(Limits::min());
        } else {
          return false;
        }
      },
      *number);
  if (!fits) {
    return reader_.fail("invalid value: " + value_texts::describe(*number) + ", expected " + std::string(expected),
                        reader_.offset());
  }
  // The range check makes the cast lossless. Floating was refused above but still needs a branch,
  // as the visitor must compile for each alternative.
  std::visit(
      [&](auto n) {
        if constexpr (!std::is_same_v<decltype(n), json::Floating>) target = static_cast<Integer>(n.value);
      },
      *number);
  return true;
}

bool RecordReader::read_field(std::string& target) {
  const Kind kind = reader_.peek();
  if (kind == Kind::array || kind == Kind::object) return container_instead("a string");
  Scalar value;
  if (!read_scalar(value)) return false;
  const auto* text = std::get_if<std::string_view>(&value);
  if (text == nullptr) return invalid_type(value, "a string");
  // Copies the text out of the view before another read can reuse scratch_.
  target = *text;
  return true;
}

bool RecordReader::read_field(std::optional<std::string>& target) {
  const Kind kind = reader_.peek();
  if (kind == Kind::array || kind == Kind::object) return container_instead("a string");
  Scalar value;
  if (!read_scalar(value)) return false;
  // An explicit null ends in the same state as a member left out.
  if (std::holds_alternative<Null>(value)) {
    target.reset();
    return true;
  }
  const auto* text = std::get_if<std::string_view>(&value);
  if (text == nullptr) return invalid_type(value, "a string");
  target = std::string(*text);
  return true;
}

// Null is refused although the member may be left out. Other kinds fail before being read, so the
// error points at the value's first character.
bool RecordReader::read_field(SupportedCurve& target) {
  switch (reader_.peek()) {
    case Kind::end: return reader_.fail(message::eof_value, reader_.offset());
    case Kind::object: return read_curve_object(target);
    case Kind::string: break;
    default: return reader_.fail_here(message::expected_value);
  }
  std::string_view name;
  if (!reader_.read_string(Use::kept, scratch_, name)) return false;
  const auto curve = curve_named(name);
  if (!curve) return reader_.fail(unknown_curve(name), reader_.offset());
  target = *curve;
  return true;
}

template <class Record>
bool RecordReader::read_field(std::vector<Record>& target) {
  const Kind kind = reader_.peek();
  if (kind == Kind::array) return read_list(target);
  if (kind == Kind::object) return container_instead("a sequence");
  Scalar value;
  return read_scalar(value) && invalid_type(value, "a sequence");
}

template <class Record>
bool RecordReader::read_field(std::optional<std::vector<Record>>& target) {
  const Kind kind = reader_.peek();
  // Engaging the optional before reading keeps an empty array distinct from null: [] gives an
  // empty list, null gives none.
  if (kind == Kind::array) return read_list(target.emplace());
  if (kind == Kind::object) return container_instead("a sequence");
  Scalar value;
  if (!read_scalar(value)) return false;
  if (!std::holds_alternative<Null>(value)) return invalid_type(value, "a sequence");
  target.reset();
  return true;
}

// The curve's object form: one member named after the curve, holding null.
bool RecordReader::read_curve_object(SupportedCurve& curve) {
  if (!reader_.enter()) return false;
  switch (reader_.peek()) {
    case Kind::end: return reader_.fail(message::eof_value, reader_.offset());
    case Kind::string: break;
    default:
      if (reader_.current() == '}') return reader_.fail_here(message::expected_value);
      return read_variant_name_error();
  }
  std::string_view name;
  if (!reader_.read_string(Use::kept, scratch_, name)) return false;
  const auto named = curve_named(name);
  if (!named) return reader_.fail(unknown_curve(name), reader_.offset());
  // Set before the value is checked; if a later step fails, the whole record is discarded, so the
  // early write is not seen.
  curve = *named;
  if (!reader_.read_colon()) return false;
  const Kind kind = reader_.peek();
  if (kind == Kind::array || kind == Kind::object) return container_instead("unit");
  Scalar value;
  if (!read_scalar(value)) return false;
  if (!std::holds_alternative<Null>(value)) return invalid_type(value, "unit");
  // Only the closing brace may follow: a second member is no curve.
  const std::size_t i = reader_.skip_whitespace();
  if (reader_.at_end()) return reader_.fail(message::eof_object, i);
  if (reader_.current() != '}') return reader_.fail(message::expected_value, i);
  // False tells next_member that a member came before. The call then consumes the brace seen above
  // and should answer end.
  bool done = false;
  return reader_.next_member(done, Use::kept) == Step::end;
}

// What stands where the curve's object form names the curve, when it is not a string.
bool RecordReader::read_variant_name_error() {
  constexpr std::string_view expected = "variant identifier";
  switch (reader_.peek()) {
    case Kind::array:
    case Kind::object: return container_instead(expected);
    case Kind::null:
    case Kind::boolean:
    case Kind::number: {
      Scalar value;
      return read_scalar(value) && invalid_type(value, expected);
    }
    default: return reader_.fail_here(message::expected_value);
  }
}

}  // namespace

// The temporary satisfies the rvalue-only read(). Texts in the record are copies, so bytes need
// not outlive the call.
Result<UserPrivateData> read_user_private_data(std::string_view bytes) { return RecordReader(bytes).read(); }

}  // namespace korvel::trustee_key_file
