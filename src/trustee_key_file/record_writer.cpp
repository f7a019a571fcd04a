// The record writer: the answer of read_local_file_content, member by member along the member
// tables.
#include <string>

#include "src/trustee_key_file/key_file.hpp"
#include "src/trustee_key_file/members.hpp"

namespace korvel::trustee_key_file {
namespace {

using nlohmann::ordered_json;

// Declared ahead because a record holds lists of records: the list overload below calls this
// template, which in turn calls value_to_json for each member. A new value_to_json overload
// belongs above the templates that call it, as lookup for standard types sees only what stands
// before them.
template <class Record>
ordered_json record_to_json(const Record& record);

ordered_json value_to_json(std::uint32_t value) { return value; }
ordered_json value_to_json(std::int32_t value) { return value; }
ordered_json value_to_json(const std::string& text) { return text; }
ordered_json value_to_json(SupportedCurve curve) { return std::string(curve_name(curve)); }

template <class Record>
ordered_json value_to_json(const std::vector<Record>& list) {
  // Starts as an array, since a default JSON value is null and an empty list would then be written
  // as null instead of [].
  ordered_json out = ordered_json::array();
  for (const Record& record : list) out.push_back(record_to_json(record));
  return out;
}

// Absent optional members are written as null.
template <class T>
ordered_json value_to_json(const std::optional<T>& value) {
  return value ? value_to_json(*value) : ordered_json(nullptr);
}

template <class Record>
ordered_json record_to_json(const Record& record) {
  ordered_json out = ordered_json::object();
  // ordered_json keeps insertion order, so the order in which for_each_member visits the members
  // is their order in the text.
  for_each_member(record, [&](std::string_view name, const auto& field) { out[std::string(name)] = value_to_json(field); });
  return out;
}

}  // namespace

nlohmann::ordered_json to_json(const UserPrivateData& data) { return record_to_json(data); }

// dump() without an indent gives one compact line and throws if a text is not valid UTF-8.
std::string write_user_private_data(const UserPrivateData& data) { return to_json(data).dump(); }

}  // namespace korvel::trustee_key_file
