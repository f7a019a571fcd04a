/*
 * Turns the JSON arguments of a call into the typed values that a command's description asks for,
 * or throws an ArgumentError. read_arguments goes through the description and picks a reader by
 * argument type. Each reader fetches its value through member, which checks the nesting, the outer
 * shape and the key's presence before the reader judges the value's own type. Type errors quote
 * the name of the JSON type found, which keeps the sent value out of the message.
 */
#include "src/bridge/arguments.hpp"

#include <cctype>
#include <cstring>
#include <limits>
#include <vector>

namespace korvel::app {
namespace {

std::string_view json_type_name(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "boolean";
    // The signed kind can hold zero or more too: the parser reads "-0" as a signed 0, and a Json
    // built from a C++ int is signed.
    case Json::value_t::number_integer: return value.get<std::int64_t>() < 0 ? "negative integer" : "integer";
    case Json::value_t::number_unsigned: return "integer";
    case Json::value_t::number_float: return "floating-point number";
    case Json::value_t::string: return "string";
    case Json::value_t::array: return "array";
    case Json::value_t::object: return "object";
    case Json::value_t::binary: return "bytes";
    case Json::value_t::discarded: break;
  }
  return "value";
}

// Being noreturn, it can end a function that returns a value, as in read_unsigned_64, without a
// return after it.
[[noreturn]] void fail(std::string_view key, std::string_view command, const std::string& reason) {
  throw ArgumentError("invalid args `" + std::string(key) + "` for command `" + std::string(command) +
                      "`: " + reason);
}

// The reference points into args, so it is valid only while the caller keeps args alive and
// unchanged. The nesting check comes first, which also covers single reads that did not pass
// through read_arguments.
const Json& member(const Json& args, std::string_view key, std::string_view command) {
  check_nesting(args, command);
  if (!args.is_object() && !args.is_null()) {
    throw ArgumentError("invalid args for command `" + std::string(command) + "`: expected a JSON object, found " +
                        std::string(json_type_name(args)));
  }
  if (args.is_null() || !args.contains(key)) fail(key, command, "missing required key " + std::string(key));
  return args.find(key).value();
}

}  // namespace

void check_nesting(const Json& args, std::string_view command) {
  struct Level {
    const Json* value;
    std::size_t depth;
  };
  if (!args.is_structured()) return;
  std::vector<Level> pending{{&args, 1}};
  while (!pending.empty()) {
    // Copied before pop_back, because the push_back further down may reuse or move the vector's
    // storage.
    const Level level = pending.back();
    pending.pop_back();
    for (const Json& element : *level.value) {
      // Scalars add no level: a text inside the 128th container passes, while an empty array there
      // is refused.
      if (!element.is_structured()) continue;
      // Tested before the push, so nothing below the limit is expanded. A container found at depth
      // 128 would be at 129 and throws.
      if (level.depth + 1 > deepest_argument_nesting) {
        throw ArgumentError("invalid args for command `" + std::string(command) + "`: nested deeper than " +
                            std::to_string(deepest_argument_nesting) + " levels");
      }
      pending.push_back({&element, level.depth + 1});
    }
  }
}

std::string camel_case(std::string_view snake_case) {
  std::string out;
  bool upper = false;
  for (char c : snake_case) {
    if (c == '_') {
      upper = true;
    } else {
      // toupper is undefined for negative values, which a plain char may hold, hence the cast to
      // unsigned char. Underscores are dropped and raise the next character, so "a__b" gives "aB"
      // and "_x" gives "X".
      out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
      upper = false;
    }
  }
  return out;
}

std::string read_text(const Json& args, std::string_view key, std::string_view command) {
  const Json& value = member(args, key, command);
  if (!value.is_string()) fail(key, command, "invalid type: " + std::string(json_type_name(value)) + ", expected a string");
  return value.get<std::string>();
}

std::optional<std::string> read_optional_text(const Json& args, std::string_view key, std::string_view command) {
  if (args.is_null()) return std::nullopt;
  // Arguments that are neither null nor an object fall through to read_text, which throws; the
  // fallback does not hide a call of the wrong shape.
  if (args.is_object() && (!args.contains(key) || args.find(key)->is_null())) return std::nullopt;
  return read_text(args, key, command);
}

std::uint64_t read_unsigned_64(const Json& args, std::string_view key, std::string_view command) {
  const Json& value = member(args, key, command);
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  if (value.is_number_integer()) {
    // A non-negative number stored as signed is accepted like an unsigned one, so Json(0) reads as
    // 0.
    if (value.get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(value.get<std::int64_t>());
    fail(key, command, "invalid value: negative integer, expected an unsigned 64-bit integer");
  }
  if (value.is_number_float()) {
    fail(key, command, "invalid type: floating-point number, expected an unsigned 64-bit integer");
  }
  fail(key, command, "invalid type: " + std::string(json_type_name(value)) + ", expected an unsigned 64-bit integer");
}

std::int64_t read_integer(const Json& args, std::string_view key, std::string_view command, std::int64_t minimum,
                          std::int64_t maximum) {
  const Json& value = member(args, key, command);
  const std::string range = "an integer from " + std::to_string(minimum) + " to " + std::to_string(maximum);
  if (value.is_number_unsigned()) {
    if (value.get<std::uint64_t>() <= static_cast<std::uint64_t>(maximum)) return static_cast<std::int64_t>(value.get<std::uint64_t>());
    fail(key, command, "invalid value: integer out of range, expected " + range);
  }
  if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (number >= minimum && number <= maximum) return number;
    fail(key, command, "invalid value: integer out of range, expected " + range);
  }
  // Floating-point numbers end here too: 1.0 is refused by its type although its value is whole.
  fail(key, command, "invalid type: " + std::string(json_type_name(value)) + ", expected " + range);
}

const Json& read_value(const Json& args, std::string_view key, std::string_view command) {
  return member(args, key, command);
}

CommandArguments read_arguments(const CommandDescription& description, const Json& args) {
  // Checked here as well as in member, so that a command with no JSON-read arguments still refuses
  // deep ones. Such a command does not look at the shape otherwise: an array passes if it is
  // shallow enough.
  check_nesting(args, description.name);
  CommandArguments values;
  for (const auto& argument : description.arguments) {
    // The page's key is camel case and is the one named in errors; the value is stored under the
    // description's own name, which the command body looks up.
    const std::string key = camel_case(argument.name);
    switch (argument.type) {
      case ArgumentType::app_handle:
      case ArgumentType::state:
        break;  // supplied by the bridge, not read from the call
      case ArgumentType::text:
        values.set_text(argument.name, read_text(args, key, description.name));
        break;
      case ArgumentType::unsigned_64:
        values.set_unsigned_64(argument.name, read_unsigned_64(args, key, description.name));
        break;
    }
  }
  return values;
}

}  // namespace korvel::app
