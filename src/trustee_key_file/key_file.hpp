#pragma once
// Reading the trustee key file, and writing its record back as the answer of
// read_local_file_content.
//
// The front end is the file's only writer; the native side only reads it. Reading stops at the
// first error, returns no partial record, and reports one line of text: either the operating
// system's ("No such file or directory (os error 2)") or the reader's, which ends in
// " at line L column C" (C counts bytes from the start of line L; C is 0 before its first
// byte). Texts that an error quotes are shown as "string of N characters" once they are longer
// than 16 characters, so that a damaged file never puts a key into a log.
#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "crypto/support/result.hpp"
#include "src/trustee_key_file/records.hpp"

namespace korvel::trustee_key_file {

// Larger files, and anything but a regular file, are refused before they are read.
inline constexpr std::size_t max_key_file_size = 16 * 1024 * 1024;
// Containers nested deeper than this are refused ("recursion limit exceeded").
inline constexpr std::size_t max_nesting_depth = 128;

// Opens `path` read-only (never creating it, never blocking on it), reads it whole and parses
// it with read_user_private_data.
Result<UserPrivateData> load_key_file(const std::filesystem::path& path);

// Parses one UserPrivateData: an object with its members in any order (members it does not
// declare are dropped) or an array of its members' values in declaration order, optionally
// surrounded by JSON whitespace. A byte-order mark is not skipped.
Result<UserPrivateData> read_user_private_data(std::string_view bytes);

// The answer: all fourteen members in declaration order, none as null, nested records with
// their members in declaration order.
nlohmann::ordered_json to_json(const UserPrivateData& data);

// to_json as compact text.
std::string write_user_private_data(const UserPrivateData& data);

}  // namespace korvel::trustee_key_file
