// The record reader: the JSON library parses the text (SAX events); this file gives the events
// the records' meaning, follows the place in the text, and names the first fault found.
#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "src/trustee_key_file/json_syntax.hpp"
#include "src/trustee_key_file/key_file.hpp"
#include "src/trustee_key_file/value_texts.hpp"

namespace korvel::trustee_key_file {
namespace {

using json_syntax::after;
using json_syntax::ReadError;
using json_syntax::Scan;
using json_syntax::skip_whitespace;
using json_syntax::Use;
using value_texts::Number;
namespace message = json_syntax::message;

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

constexpr std::array<std::string_view, 4> curve_names{"secp256k1", "secp256r1", "secp384r1", "secp521r1"};

// Where a member's value goes; the pointer's type says what the value must be.
using Slot = std::variant<std::uint32_t*, std::int32_t*, std::string*, std::optional<std::string>*,
                          SupportedCurve*, std::optional<std::vector<CoefficientPair>>*,
                          std::optional<std::vector<TrusteeCredential>>*, std::vector<PublicCoefficient>*>;

// Optional members and the curve may be left out of the object form.
bool is_required(const Slot& slot) {
  return std::holds_alternative<std::uint32_t*>(slot) || std::holds_alternative<std::int32_t*>(slot) ||
         std::holds_alternative<std::string*>(slot) ||
         std::holds_alternative<std::vector<PublicCoefficient>*>(slot);
}

// Each record's name in errors, its members in declaration order, and the fewest elements of
// its array form.
template <class Record>
struct Schema;

template <>
struct Schema<UserPrivateData> {
  static constexpr std::string_view expecting = "struct UserPrivateData";
  static constexpr std::array<std::string_view, 14> members{
      "orchestratorId",     "uuid",        "name",      "email",          "publicKey",
      "privateKey",         "signature",   "coefficients", "trusteeCredentials", "secretShare",
      "orchestratorAuthority", "cableToken", "electionPublicKey", "curveName"};
  static constexpr std::size_t fewest_elements = 13;
  static Slot slot(UserPrivateData& r, std::size_t member) {
    switch (member) {
      case 0: return &r.orchestrator_id;
      case 1: return &r.uuid;
      case 2: return &r.name;
      case 3: return &r.email;
      case 4: return &r.public_key;
      case 5: return &r.private_key;
      case 6: return &r.signature;
      case 7: return &r.coefficients;
      case 8: return &r.trustee_credentials;
      case 9: return &r.secret_share;
      case 10: return &r.orchestrator_authority;
      case 11: return &r.cable_token;
      case 12: return &r.election_public_key;
      default: return &r.curve_name;
    }
  }
};

template <>
struct Schema<CoefficientPair> {
  static constexpr std::string_view expecting = "struct CoefficientPair";
  static constexpr std::array<std::string_view, 3> members{"degree", "secret", "public"};
  static constexpr std::size_t fewest_elements = 3;
  static Slot slot(CoefficientPair& r, std::size_t member) {
    switch (member) {
      case 0: return &r.degree;
      case 1: return &r.secret;
      default: return &r.public_;
    }
  }
};

template <>
struct Schema<PublicCoefficient> {
  static constexpr std::string_view expecting = "struct PublicCoefficient";
  static constexpr std::array<std::string_view, 2> members{"degree", "coefficient"};
  static constexpr std::size_t fewest_elements = 2;
  static Slot slot(PublicCoefficient& r, std::size_t member) {
    if (member == 0) return &r.degree;
    return &r.coefficient;
  }
};

template <>
struct Schema<TrusteeCredential> {
  static constexpr std::string_view expecting = "struct TrusteeCredential";
  static constexpr std::array<std::string_view, 3> members{"uuid", "publicKey", "coefficients"};
  static constexpr std::size_t fewest_elements = 3;
  static Slot slot(TrusteeCredential& r, std::size_t member) {
    switch (member) {
      case 0: return &r.uuid;
      case 1: return &r.public_key;
      default: return &r.coefficients;
    }
  }
};

using RecordRef = std::variant<UserPrivateData*, CoefficientPair*, PublicCoefficient*, TrusteeCredential*>;
using ListRef = std::variant<std::vector<CoefficientPair>*, std::vector<TrusteeCredential>*,
                             std::vector<PublicCoefficient>*>;

std::string_view expecting(const RecordRef& record) {
  return std::visit([](auto* p) { return Schema<std::remove_pointer_t<decltype(p)>>::expecting; }, record);
}

std::string_view element_expecting(const ListRef& list) {
  return std::visit(
      [](auto* v) { return Schema<typename std::remove_pointer_t<decltype(v)>::value_type>::expecting; },
      list);
}

std::span<const std::string_view> members(const RecordRef& ref) {
  return std::visit(
      [](auto* p) -> std::span<const std::string_view> {
        return Schema<std::remove_pointer_t<decltype(p)>>::members;
      },
      ref);
}

std::size_t fewest_elements(const RecordRef& ref) {
  return std::visit([](auto* p) { return Schema<std::remove_pointer_t<decltype(p)>>::fewest_elements; }, ref);
}

Slot slot(const RecordRef& ref, std::size_t member) {
  return std::visit(
      [member](auto* p) { return Schema<std::remove_pointer_t<decltype(p)>>::slot(*p, member); }, ref);
}

RecordRef new_element(const ListRef& list) {
  return std::visit([](auto* v) -> RecordRef { return &v->emplace_back(); }, list);
}

// What the reader is inside of, and how far it got there.
enum class Phase { opened, after_key, after_value };
struct RecordFrame {
  RecordRef record;
  bool array_form = false;
  std::size_t elements = 0;           // array form: values read so far
  std::bitset<16> seen;               // object form: members met so far
  std::optional<std::size_t> member;  // object form: the member being read; none: an unknown one
};
struct ListFrame {
  ListRef list;
};
struct SkippedFrame {
  bool object = false;
};
// The curve in its object form: one member named after the curve, holding null.
struct CurveFrame {
  SupportedCurve* curve = nullptr;
};
struct Frame {
  std::variant<RecordFrame, ListFrame, SkippedFrame, CurveFrame> of;
  Phase phase = Phase::opened;
};

// What the next value must be.
struct RootRecord {};
struct Element {
  ListRef list;
};
struct Skipped {};
struct UnitValue {};
struct Surplus {};  // a value beyond the last member of an array form
using Expectation = std::variant<Slot, RootRecord, Element, Skipped, UnitValue, Surplus>;

struct Null {};
using Scalar = std::variant<Null, bool, Number, std::string*>;

std::string describe(const Scalar& value) {
  return std::visit(Overloaded{
                        [](Null) -> std::string { return "null"; },
                        [](bool b) -> std::string { return b ? "boolean `true`" : "boolean `false`"; },
                        [](const Number& n) { return value_texts::describe(n); },
                        [](std::string* s) { return value_texts::describe_string(*s); },
                    },
                    value);
}

ReadError invalid_type(std::string_view found, std::string_view expected, std::size_t offset) {
  return ReadError{"invalid type: " + std::string(found) + ", expected " + std::string(expected), offset};
}

ReadError invalid_value(const Number& found, std::string_view expected, std::size_t offset) {
  return ReadError{"invalid value: " + value_texts::describe(found) + ", expected " + std::string(expected),
                   offset};
}

ReadError at(std::string_view message, std::size_t offset) { return ReadError{std::string(message), offset}; }

template <class Integer>
std::optional<ReadError> store_integer(Integer& target, const Number& number, std::string_view expected,
                                       std::size_t end) {
  using Limits = std::numeric_limits<Integer>;
  if (const auto* u = std::get_if<value_texts::Unsigned>(&number)) {
    if (u->value > static_cast<std::uint64_t>(Limits::max())) return invalid_value(number, expected, end);
    target = static_cast<Integer>(u->value);
    return std::nullopt;
  }
  if (const auto* n = std::get_if<value_texts::Negative>(&number)) {
    if (n->value < static_cast<std::int64_t>(Limits::min())) return invalid_value(number, expected, end);
    target = static_cast<Integer>(n->value);
    return std::nullopt;
  }
  return invalid_type(value_texts::describe(number), expected, end);
}

class RecordReader {
 public:
  explicit RecordReader(std::string_view text) : text_(text) {}

  Result<UserPrivateData> read() && {
    // The library would skip a byte-order mark; the file format does not.
    const bool parsed = !text_.starts_with('\xEF') &&
                        nlohmann::json::sax_parse(text_.data(), text_.data() + text_.size(), this,
                                                  nlohmann::json::input_format_t::json, false);
    if (parsed) {
      const std::size_t rest = skip_whitespace(text_, position_);
      if (rest < text_.size()) error_ = at(message::trailing_characters, after(text_, rest));
    } else if (!error_) {
      error_ = diagnose();
    }
    if (error_) return ChainedError(json_syntax::with_position(text_, *error_));
    return std::move(root_);
  }

  // The JSON library's events.
  bool null() { return scalar(Null{}, token_start(), 4); }
  bool boolean(bool value) { return scalar(value, token_start(), value ? 4 : 5); }
  bool number_integer(std::int64_t value) {
    // Only negative integers come here, and "-0", which is a float.
    return number(value == 0 ? Number{value_texts::Floating{-0.0}} : Number{value_texts::Negative{value}});
  }
  bool number_unsigned(std::uint64_t value) { return number(value_texts::Unsigned{value}); }
  bool number_float(double value, const std::string&) { return number(value_texts::Floating{value}); }
  bool string(std::string& value) {
    const std::size_t start = token_start();
    return scalar(&value, start, json_syntax::scan_string(text_, start, Use::kept).end - start);
  }
  bool binary(nlohmann::json::binary_t&) { return false; }
  bool start_object(std::size_t) { return open(true); }
  bool start_array(std::size_t) { return open(false); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(std::string& name);
  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) {
    error_ = diagnose();
    return false;
  }

 private:
  // The first byte of the token after the last one read, past a separator.
  std::size_t token_start() const {
    std::size_t i = skip_whitespace(text_, position_);
    if (i < text_.size() && (text_[i] == ',' || text_[i] == ':')) i = skip_whitespace(text_, i + 1);
    return i;
  }

  bool fail(ReadError error) {
    error_ = std::move(error);
    return false;
  }

  Expectation expected() const;
  bool number(Number value);
  bool scalar(Scalar value, std::size_t start, std::size_t length);
  std::optional<ReadError> store(const Slot& slot, Scalar& value, std::size_t start, std::size_t end);
  bool open(bool object);
  bool push(Frame frame, std::size_t start);
  bool close();
  void value_completed();

  ReadError diagnose() const;
  ReadError diagnose_in_object(const Frame& frame, std::size_t i) const;
  ReadError diagnose_in_array(const Frame& frame, std::size_t i) const;
  ReadError diagnose_in_curve(const Frame& frame, std::size_t i) const;
  ReadError diagnose_key(std::size_t i, Use use) const;
  ReadError diagnose_value(const Expectation& expectation, std::size_t i) const;
  ReadError diagnose_variant_name(std::size_t i) const;

  std::string_view text_;
  std::size_t position_ = 0;  // just past the last token read
  std::vector<Frame> frames_;
  UserPrivateData root_;
  std::optional<ReadError> error_;
};

Expectation RecordReader::expected() const {
  if (frames_.empty()) return RootRecord{};
  return std::visit(Overloaded{
                        [](const RecordFrame& r) -> Expectation {
                          if (!r.array_form)
                            return r.member ? Expectation{slot(r.record, *r.member)} : Skipped{};
                          if (r.elements < members(r.record).size()) return slot(r.record, r.elements);
                          return Surplus{};
                        },
                        [](const ListFrame& l) -> Expectation { return Element{l.list}; },
                        [](const SkippedFrame&) -> Expectation { return Skipped{}; },
                        [](const CurveFrame&) -> Expectation { return UnitValue{}; },
                    },
                    frames_.back().of);
}

bool RecordReader::number(Number value) {
  const std::size_t start = token_start();
  const Use use = std::holds_alternative<Skipped>(expected()) ? Use::skipped : Use::kept;
  // The library reads "01" as two numbers; it is one invalid number.
  Scan scan = json_syntax::scan_number(text_, start, use);
  if (scan.error) return fail(std::move(*scan.error));
  return scalar(value, start, scan.end - start);
}

bool RecordReader::scalar(Scalar value, std::size_t start, std::size_t length) {
  const std::size_t end = start + length;
  std::optional<ReadError> error =
      std::visit(Overloaded{
                     [&](const Slot& s) { return store(s, value, start, end); },
                     [&](RootRecord) -> std::optional<ReadError> {
                       return invalid_type(describe(value), Schema<UserPrivateData>::expecting, end);
                     },
                     [&](const Element& e) -> std::optional<ReadError> {
                       return invalid_type(describe(value), element_expecting(e.list), end);
                     },
                     [](Skipped) -> std::optional<ReadError> { return std::nullopt; },
                     [&](UnitValue) -> std::optional<ReadError> {
                       if (std::holds_alternative<Null>(value)) return std::nullopt;
                       return invalid_type(describe(value), "unit", end);
                     },
                     [&](Surplus) -> std::optional<ReadError> {
                       return at(message::trailing_characters, after(text_, start));
                     },
                 },
                 expected());
  if (error) return fail(std::move(*error));
  position_ = end;
  value_completed();
  return true;
}

std::optional<ReadError> RecordReader::store(const Slot& slot, Scalar& value, std::size_t start,
                                             std::size_t end) {
  const auto not_a = [&](std::string_view expected) { return invalid_type(describe(value), expected, end); };
  return std::visit(Overloaded{
                        [&](std::uint32_t* target) -> std::optional<ReadError> {
                          if (const auto* n = std::get_if<Number>(&value))
                            return store_integer(*target, *n, "u32", end);
                          return not_a("u32");
                        },
                        [&](std::int32_t* target) -> std::optional<ReadError> {
                          if (const auto* n = std::get_if<Number>(&value))
                            return store_integer(*target, *n, "i32", end);
                          return not_a("i32");
                        },
                        [&](std::string* target) -> std::optional<ReadError> {
                          if (auto* s = std::get_if<std::string*>(&value)) {
                            *target = std::move(**s);
                            return std::nullopt;
                          }
                          return not_a("a string");
                        },
                        [&](std::optional<std::string>* target) -> std::optional<ReadError> {
                          if (std::holds_alternative<Null>(value)) {
                            target->reset();
                            return std::nullopt;
                          }
                          if (auto* s = std::get_if<std::string*>(&value)) {
                            *target = std::move(**s);
                            return std::nullopt;
                          }
                          return not_a("a string");
                        },
                        [&](SupportedCurve* target) -> std::optional<ReadError> {
                          auto* s = std::get_if<std::string*>(&value);
                          if (s == nullptr) return at(message::expected_value, after(text_, start));
                          for (std::size_t i = 0; i < curve_names.size(); ++i) {
                            if (**s == curve_names[i]) {
                              *target = static_cast<SupportedCurve>(i);
                              return std::nullopt;
                            }
                          }
                          return ReadError{
                              "unknown variant " + value_texts::quote(**s) +
                                  ", expected one of `secp256k1`, `secp256r1`, `secp384r1`, `secp521r1`",
                              end};
                        },
                        [&](auto* optional_list) -> std::optional<ReadError> {
                          if constexpr (!std::is_same_v<std::remove_pointer_t<decltype(optional_list)>,
                                                        std::vector<PublicCoefficient>>) {
                            if (std::holds_alternative<Null>(value)) {
                              optional_list->reset();
                              return std::nullopt;
                            }
                          }
                          return not_a("a sequence");
                        },
                    },
                    slot);
}

bool RecordReader::open(bool object) {
  const std::size_t start = token_start();
  const std::string_view found = object ? "map" : "sequence";
  std::optional<ReadError> error;
  std::optional<Frame> frame;
  std::visit(Overloaded{
                 [&](const Slot& s) {
                   std::visit(Overloaded{
                                  [&](SupportedCurve* curve) {
                                    if (object)
                                      frame = Frame{CurveFrame{curve}};
                                    else
                                      error = at(message::expected_value, after(text_, start));
                                  },
                                  [&](std::vector<PublicCoefficient>* list) {
                                    if (!object)
                                      frame = Frame{ListFrame{list}};
                                    else
                                      error = invalid_type(found, "a sequence", start);
                                  },
                                  [&]<class T>(std::optional<std::vector<T>>* list) {
                                    if (!object)
                                      frame = Frame{ListFrame{&list->emplace()}};
                                    else
                                      error = invalid_type(found, "a sequence", start);
                                  },
                                  [&](std::uint32_t*) { error = invalid_type(found, "u32", start); },
                                  [&](std::int32_t*) { error = invalid_type(found, "i32", start); },
                                  [&](std::string*) { error = invalid_type(found, "a string", start); },
                                  [&](std::optional<std::string>*) {
                                    error = invalid_type(found, "a string", start);
                                  },
                              },
                              s);
                 },
                 [&](RootRecord) {
                   frame = Frame{RecordFrame{&root_, !object, 0, {}, std::nullopt}};
                 },
                 [&](const Element& e) {
                   frame = Frame{RecordFrame{new_element(e.list), !object, 0, {}, std::nullopt}};
                 },
                 [&](Skipped) { frame = Frame{SkippedFrame{object}}; },
                 [&](UnitValue) { error = invalid_type(found, "unit", start); },
                 [&](Surplus) { error = at(message::trailing_characters, after(text_, start)); },
             },
             expected());
  if (error) return fail(std::move(*error));
  return push(std::move(*frame), start);
}

bool RecordReader::push(Frame frame, std::size_t start) {
  if (frames_.size() >= max_nesting_depth) return fail(at(message::recursion_limit, after(text_, start)));
  frames_.push_back(std::move(frame));
  position_ = start + 1;
  return true;
}

bool RecordReader::key(std::string& name) {
  const std::size_t start = token_start();
  const std::size_t end = json_syntax::scan_string(text_, start, Use::kept).end;
  Frame& frame = frames_.back();
  std::optional<ReadError> error = std::visit(
      Overloaded{
          [&](RecordFrame& r) -> std::optional<ReadError> {
            r.member.reset();
            const auto names = members(r.record);
            const auto found = std::find(names.begin(), names.end(), name);
            if (found == names.end()) return std::nullopt;
            const auto i = static_cast<std::size_t>(found - names.begin());
            if (r.seen.test(i)) {
              // Reported where the record's reader gives up: past the blanks after the name,
              // and past a closing brace right behind them.
              std::size_t stop = skip_whitespace(text_, end);
              if (stop < text_.size() && text_[stop] == '}') ++stop;
              return ReadError{"duplicate field `" + name + "`", stop};
            }
            r.seen.set(i);
            r.member = i;
            return std::nullopt;
          },
          [&](CurveFrame& c) -> std::optional<ReadError> {
            if (frame.phase == Phase::after_value) {
              return at(message::expected_value, skip_whitespace(text_, position_));
            }
            for (std::size_t i = 0; i < curve_names.size(); ++i) {
              if (name == curve_names[i]) {
                *c.curve = static_cast<SupportedCurve>(i);
                return std::nullopt;
              }
            }
            return ReadError{"unknown variant " + value_texts::quote(name) +
                                 ", expected one of `secp256k1`, `secp256r1`, `secp384r1`, `secp521r1`",
                             end};
          },
          [](auto&) -> std::optional<ReadError> { return std::nullopt; },
      },
      frame.of);
  if (error) return fail(std::move(*error));
  frame.phase = Phase::after_key;
  position_ = end;
  return true;
}

bool RecordReader::close() {
  const std::size_t start = token_start();
  const std::size_t end = start + 1;
  const Frame& frame = frames_.back();
  std::optional<ReadError> error =
      std::visit(Overloaded{
                     [&](const RecordFrame& r) -> std::optional<ReadError> {
                       const auto names = members(r.record);
                       if (r.array_form) {
                         if (r.elements >= fewest_elements(r.record)) return std::nullopt;
                         return ReadError{"invalid length " + std::to_string(r.elements) + ", expected " +
                                              std::string(expecting(r.record)) + " with " +
                                              std::to_string(names.size()) + " elements",
                                          end};
                       }
                       for (std::size_t i = 0; i < names.size(); ++i) {
                         if (!r.seen.test(i) && is_required(slot(r.record, i))) {
                           return ReadError{"missing field `" + std::string(names[i]) + "`", end};
                         }
                       }
                       return std::nullopt;
                     },
                     [&](const CurveFrame&) -> std::optional<ReadError> {
                       if (frame.phase == Phase::opened) return at(message::expected_value, end);
                       return std::nullopt;
                     },
                     [](const auto&) -> std::optional<ReadError> { return std::nullopt; },
                 },
                 frame.of);
  if (error) return fail(std::move(*error));
  frames_.pop_back();
  position_ = end;
  value_completed();
  return true;
}

void RecordReader::value_completed() {
  if (frames_.empty()) return;
  Frame& frame = frames_.back();
  frame.phase = Phase::after_value;
  if (auto* r = std::get_if<RecordFrame>(&frame.of)) {
    if (r->array_form) ++r->elements;
    r->member.reset();
  }
}

// The library stopped at a fault in the text after the last token read. Names it as the
// record's reader meets it, by what may stand there.
ReadError RecordReader::diagnose() const {
  const std::size_t i = skip_whitespace(text_, position_);
  if (frames_.empty()) return diagnose_value(RootRecord{}, i);
  const Frame& frame = frames_.back();
  return std::visit(Overloaded{
                        [&](const RecordFrame& r) {
                          return r.array_form ? diagnose_in_array(frame, i) : diagnose_in_object(frame, i);
                        },
                        [&](const ListFrame&) { return diagnose_in_array(frame, i); },
                        [&](const SkippedFrame& s) {
                          return s.object ? diagnose_in_object(frame, i) : diagnose_in_array(frame, i);
                        },
                        [&](const CurveFrame&) { return diagnose_in_curve(frame, i); },
                    },
                    frame.of);
}

ReadError RecordReader::diagnose_in_object(const Frame& frame, std::size_t i) const {
  const bool skipped = std::holds_alternative<SkippedFrame>(frame.of);
  const Use use = skipped ? Use::skipped : Use::kept;
  const bool end = i == text_.size();
  if (end) return at(message::eof_object, i);
  switch (frame.phase) {
    case Phase::opened:
      if (text_[i] == '"') return diagnose_key(i, use);
      return at(message::key_must_be_a_string, after(text_, i));
    case Phase::after_key:
      if (text_[i] != ':') return at(message::expected_colon, after(text_, i));
      return diagnose_value(expected(), skip_whitespace(text_, i + 1));
    case Phase::after_value: break;
  }
  if (text_[i] != ',') return at(message::expected_object_comma_or_end, after(text_, i));
  const std::size_t k = skip_whitespace(text_, i + 1);
  if (k == text_.size()) return at(skipped ? message::eof_object : message::eof_value, k);
  if (text_[k] == '"') return diagnose_key(k, use);
  if (text_[k] == '}' && !skipped) return at(message::trailing_comma, after(text_, k));
  return at(message::key_must_be_a_string, after(text_, k));
}

ReadError RecordReader::diagnose_in_array(const Frame& frame, std::size_t i) const {
  if (i == text_.size()) return at(message::eof_list, i);
  if (frame.phase == Phase::opened) return diagnose_value(expected(), i);
  const bool skipped = std::holds_alternative<SkippedFrame>(frame.of);
  const auto* record = std::get_if<RecordFrame>(&frame.of);
  const bool full = record != nullptr && record->elements == members(record->record).size();
  if (text_[i] != ',') {
    return at(full ? message::trailing_characters : message::expected_list_comma_or_end, after(text_, i));
  }
  const std::size_t k = skip_whitespace(text_, i + 1);
  const bool closes = k < text_.size() && text_[k] == ']';
  if (closes && !skipped) return at(message::trailing_comma, after(text_, k));
  if (full) return at(message::trailing_characters, after(text_, k));
  return diagnose_value(expected(), k);
}

ReadError RecordReader::diagnose_in_curve(const Frame& frame, std::size_t i) const {
  const bool end = i == text_.size();
  switch (frame.phase) {
    case Phase::opened:
      if (end) return at(message::eof_value, i);
      if (text_[i] == '"') return diagnose_key(i, Use::kept);
      return diagnose_variant_name(i);
    case Phase::after_key:
      if (end) return at(message::eof_object, i);
      if (text_[i] != ':') return at(message::expected_colon, after(text_, i));
      return diagnose_value(UnitValue{}, skip_whitespace(text_, i + 1));
    case Phase::after_value: break;
  }
  return at(end ? message::eof_object : message::expected_value, i);
}

// A member name that the library refused: an unfinished string, or bytes that are not UTF-8.
ReadError RecordReader::diagnose_key(std::size_t i, Use use) const {
  Scan scan = json_syntax::scan_string(text_, i, use);
  if (scan.error) return std::move(*scan.error);
  return at(message::invalid_unicode, scan.end);
}

ReadError RecordReader::diagnose_value(const Expectation& expectation, std::size_t i) const {
  if (i == text_.size()) return at(message::eof_value, i);
  const char c = text_[i];
  const auto* slot = std::get_if<Slot>(&expectation);
  const bool curve = slot != nullptr && std::holds_alternative<SupportedCurve*>(*slot);
  if (curve && c != '"') return at(message::expected_value, after(text_, i));
  const Use use = std::holds_alternative<Skipped>(expectation) ? Use::skipped : Use::kept;
  if (c == '"') return diagnose_key(i, use);
  if (c == '-' || (c >= '0' && c <= '9')) {
    Scan scan = json_syntax::scan_number(text_, i, use);
    if (scan.error) return std::move(*scan.error);
    return at(message::number_out_of_range, scan.end);
  }
  if (c == 'n' || c == 't' || c == 'f') {
    Scan scan = json_syntax::scan_literal(text_, i);
    if (scan.error) return std::move(*scan.error);
  }
  return at(message::expected_value, after(text_, i));
}

// What stands where the curve's object form names the curve, when it is not a string.
ReadError RecordReader::diagnose_variant_name(std::size_t i) const {
  constexpr std::string_view expected_name = "variant identifier";
  const char c = text_[i];
  if (c == '[') return invalid_type("sequence", expected_name, i);
  if (c == '{') return invalid_type("map", expected_name, i);
  if (c == 'n' || c == 't' || c == 'f') {
    Scan scan = json_syntax::scan_literal(text_, i);
    if (scan.error) return std::move(*scan.error);
    const std::string_view found = c == 'n' ? "null" : c == 't' ? "boolean `true`" : "boolean `false`";
    return invalid_type(found, expected_name, scan.end);
  }
  if (c == '-' || (c >= '0' && c <= '9')) {
    Scan scan = json_syntax::scan_number(text_, i, Use::kept);
    if (scan.error) return std::move(*scan.error);
    Number number;
    if (!value_texts::read_number(text_.substr(i, scan.end - i), number)) {
      return at(message::number_out_of_range, scan.end);
    }
    return invalid_type(value_texts::describe(number), expected_name, scan.end);
  }
  return at(message::expected_value, after(text_, i));
}

}  // namespace

Result<UserPrivateData> read_user_private_data(std::string_view bytes) { return RecordReader(bytes).read(); }

}  // namespace korvel::trustee_key_file
