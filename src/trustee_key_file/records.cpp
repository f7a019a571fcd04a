/*
 * Ties the curve enum to the library's name table at compile time, so that an enum value can serve
 * as an index: secp384r1 is 2 and finds the third name. Reordering either side stops the build.
 */
#include "src/trustee_key_file/records.hpp"

namespace korvel::trustee_key_file {

// The file numbers its curves in the library's order of them.
static_assert(crypto::curve_names.size() == 4);
static_assert(crypto::curve_names[static_cast<std::size_t>(SupportedCurve::secp256k1)] == "secp256k1");
static_assert(crypto::curve_names[static_cast<std::size_t>(SupportedCurve::secp256r1)] == "secp256r1");
static_assert(crypto::curve_names[static_cast<std::size_t>(SupportedCurve::secp384r1)] == "secp384r1");
static_assert(crypto::curve_names[static_cast<std::size_t>(SupportedCurve::secp521r1)] == "secp521r1");

// at() throws std::out_of_range for a value cast from outside the enum's four.
std::string_view curve_name(SupportedCurve curve) { return crypto::curve_names.at(static_cast<std::size_t>(curve)); }

}  // namespace korvel::trustee_key_file
