/*
 * Exercises the key-file reader with whole file texts, through two table-driven suites. Accepted
 * files are read, written back and compared with one exact text, so a row checks reader and writer
 * together. Refused files are compared with the complete error text, line and column included. The
 * rows are assembled from a few shared strings: required supplies the input members, while answer
 * and none supply the expected output. A change to one of those strings therefore has to be
 * matched in the others, and in the rows whose columns depend on its length.
 */
#include <gtest/gtest.h>

#include <string>

#include "src/trustee_key_file/key_file.hpp"

namespace korvel::trustee_key_file {
namespace {

// The seven required members, in the order the front end writes them.
const std::string required = R"("orchestratorId":17,"uuid":"u-1","name":"Ann","email":"ann@example.org",)"
                             R"("privateKey":"5e","publicKey":"02ab","signature":"s1,s2")";

// Builds the expected output for a file made from required. The public key stands before the
// private key here and after it in required, so a match also shows that output order follows the
// declaration and not the input. The argument must hold all seven remaining members in declaration
// order, with no comma in front and no closing brace, because both are added here.
std::string answer(const std::string& optional_members) {
  return R"({"orchestratorId":17,"uuid":"u-1","name":"Ann","email":"ann@example.org",)"
         R"("publicKey":"02ab","privateKey":"5e","signature":"s1,s2",)" +
         optional_members + "}";
}

// Expected text of the seven members that may be left out, for a file that sets none of them: six
// are written as null, and the curve appears as secp256k1, the value the record starts with. It
// has no leading comma, since answer supplies one.
const std::string none =
    R"("coefficients":null,"trusteeCredentials":null,"secretShare":null,"orchestratorAuthority":null,)"
    R"("cableToken":null,"electionPublicKey":null,"curveName":"secp256k1")";

// One row: file is the text to read and answer the exact text expected back. The name becomes part
// of the GoogleTest name, so it may hold only letters, digits and underscores and must be unique
// within its table.
struct Accepted {
  const char* name;
  std::string file;
  std::string answer;
};

// Carries no state of its own. Both tables of accepted files share it and are told apart by their
// instantiation prefixes, KeyFile and DroppedValues.
class AcceptedForm : public testing::TestWithParam<Accepted> {};

// Reads the row's file, writes the result and compares texts. Going through the writer spares a
// field-by-field comparison, but it also means a failing row can come from either side.
TEST_P(AcceptedForm, AnswersEveryMemberInDeclarationOrder) {
  const Result<UserPrivateData> data = read_user_private_data(GetParam().file);
  // Has to be an ASSERT: on failure it ends the test before the result is dereferenced below, and
  // it prints the reader's error to show why the file was refused.
  ASSERT_TRUE(data.ok()) << data.error().to_string();
  // An exact comparison, so it also pins the member order, the null written for each absent
  // optional member, and the lack of blanks between tokens.
  EXPECT_EQ(write_user_private_data(*data), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    KeyFile, AcceptedForm,
    testing::Values(
        Accepted{
            "front_end_file",
            "{" + required +
                R"(,"coefficients":[{"degree":1,"secret":"a1","public":"A1"}],)"
                R"("trusteeCredentials":[{"uuid":"t-2","publicKey":"X2","coefficients":[{"degree":1,"coefficient":"C1"}]}],)"
                R"("secretShare":"ss","electionPublicKey":"Y","orchestratorAuthority":"https://o.example/e2e/register",)"
                R"("cableToken":"tok","curveName":"secp384r1"})",
            answer(
                R"("coefficients":[{"degree":1,"secret":"a1","public":"A1"}],)"
                R"("trusteeCredentials":[{"uuid":"t-2","publicKey":"X2","coefficients":[{"degree":1,"coefficient":"C1"}]}],)"
                R"("secretShare":"ss","orchestratorAuthority":"https://o.example/e2e/register",)"
                R"("cableToken":"tok","electionPublicKey":"Y","curveName":"secp384r1")")},
        Accepted{"any_order_and_further_members",
                 R"({"curveName":"secp521r1","extra":{"deep":[[{"a":[1e5,-0,true,null,"\u00e9"]}]]},)"
                 R"("coefficients":[{"public":"A1","note":1,"secret":"a1","degree":-2147483648}],)" +
                     required + "}",
                 answer(R"("coefficients":[{"degree":-2147483648,"secret":"a1","public":"A1"}],)"
                        R"("trusteeCredentials":null,"secretShare":null,"orchestratorAuthority":null,)"
                        R"("cableToken":null,"electionPublicKey":null,"curveName":"secp521r1")")},
        Accepted{"no_optional_members", "{" + required + "}", answer(none)},
        Accepted{"optional_members_null",
                 "{" + required +
                     R"(,"coefficients":null,"trusteeCredentials":null,"secretShare":null,)"
                     R"("electionPublicKey":null,"orchestratorAuthority":null,"cableToken":null})",
                 answer(none)},
        Accepted{
            "empty_lists_stay_empty", "{" + required + R"(,"coefficients":[],"trusteeCredentials":[]})",
            answer(
                R"("coefficients":[],"trusteeCredentials":[],"secretShare":null,"orchestratorAuthority":null,)"
                R"("cableToken":null,"electionPublicKey":null,"curveName":"secp256k1")")},
        Accepted{
            "curve_as_object", "{" + required + R"(,"curveName":{ "secp384r1" : null }})",
            answer(
                R"("coefficients":null,"trusteeCredentials":null,"secretShare":null,"orchestratorAuthority":null,)"
                R"("cableToken":null,"electionPublicKey":null,"curveName":"secp384r1")")},
        Accepted{
            "largest_orchestrator_id_and_degree",
            R"({"orchestratorId":4294967295,"uuid":"","name":"","email":"","publicKey":"","privateKey":"",)"
            R"("signature":"","coefficients":[{"degree":2147483647,"secret":"","public":""}]})",
            R"({"orchestratorId":4294967295,"uuid":"","name":"","email":"","publicKey":"","privateKey":"",)"
            R"("signature":"","coefficients":[{"degree":2147483647,"secret":"","public":""}],)"
            R"("trusteeCredentials":null,"secretShare":null,"orchestratorAuthority":null,"cableToken":null,)"
            R"("electionPublicKey":null,"curveName":"secp256k1"})"},
        Accepted{
            "texts_keep_every_character",
            R"({"orchestratorId":0,"uuid":"\u00e9\ud83d\ude00\"\\\/\b\f\n\r\t\u0001","name":"Zoë",)"
            R"("email":"","publicKey":"","privateKey":"","signature":""})",
            R"({"orchestratorId":0,"uuid":"é😀\"\\/\b\f\n\r\t\u0001","name":"Zoë","email":"",)"
            R"("publicKey":"","privateKey":"","signature":"","coefficients":null,"trusteeCredentials":null,)"
            R"("secretShare":null,"orchestratorAuthority":null,"cableToken":null,"electionPublicKey":null,)"
            R"("curveName":"secp256k1"})"},
        Accepted{"surrounded_by_whitespace", " \t\r\n{" + required + "}\r\n\t ", answer(none)},
        Accepted{
            "array_form_without_curve",
            R"([17,"u-1","Ann","ann@example.org","02ab","5e","s1,s2",)"
            R"([[1,"a1","A1"]],[["t-2","X2",[[1,"C1"]]]],null,null,null,null])",
            answer(
                R"("coefficients":[{"degree":1,"secret":"a1","public":"A1"}],)"
                R"("trusteeCredentials":[{"uuid":"t-2","publicKey":"X2","coefficients":[{"degree":1,"coefficient":"C1"}]}],)"
                R"("secretShare":null,"orchestratorAuthority":null,"cableToken":null,)"
                R"("electionPublicKey":null,"curveName":"secp256k1")")},
        Accepted{
            "array_form_with_curve",
            R"([17,"u-1","Ann","ann@example.org","02ab","5e","s1,s2",null,null,"ss","o","c","Y","secp256r1"])",
            answer(
                R"("coefficients":null,"trusteeCredentials":null,"secretShare":"ss","orchestratorAuthority":"o",)"
                R"("cableToken":"c","electionPublicKey":"Y","curveName":"secp256r1")")},
        Accepted{"nesting_of_128_levels",
                 "{" + required + R"(,"x":)" + std::string(127, '[') + std::string(127, ']') + "}",
                 answer(none)}),
    [](const auto& info) { return std::string(info.param.name); });

// A member the record does not declare is dropped whatever its value holds, so long as it is
// JSON: another tool's odd number or text cannot lock the trustee out of the file.
const std::string integer_of_401_digits = "1" + std::string(400, '0');

// The first three rows put values no field could hold under undeclared names, both at the root
// and, with n, inside a coefficient record. They pass because skipping a value checks its grammar
// but neither its range nor its surrogates; the same contents in a declared member are refused, as
// the rows for 1e400 and the lone surrogate in the later tables show. The last row differs: its -0
// sits in declared members, a u32 and an i32, and must be read as the integer 0 and not as a
// floating point number.
INSTANTIATE_TEST_SUITE_P(
    DroppedValues, AcceptedForm,
    testing::Values(
        Accepted{"numbers_beyond_a_double",
                 "{" + required + R"(,"x":[1e400,-1e400,)" + integer_of_401_digits + "]," +
                     R"("coefficients":[{"degree":1,"secret":"a1","public":"A1","n":-)" + integer_of_401_digits +
                     "}]}",
                 answer(R"("coefficients":[{"degree":1,"secret":"a1","public":"A1"}],)"
                        R"("trusteeCredentials":null,"secretShare":null,"orchestratorAuthority":null,)"
                        R"("cableToken":null,"electionPublicKey":null,"curveName":"secp256k1")")},
        Accepted{"lone_surrogates", "{" + required + R"(,"x":["\ud800","\udc00x",{"y":"\ud800\u0041"}],"z":"\udfff"})",
                 answer(none)},
        Accepted{"name_with_a_lone_surrogate", "{" + required + R"(,"\ud800":1,"a\udc00b":{}})", answer(none)},
        Accepted{"negative_zero_is_zero",
                 R"({"orchestratorId":-0,"uuid":"","name":"","email":"","publicKey":"","privateKey":"",)"
                 R"("signature":"","coefficients":[{"degree":-0,"secret":"","public":""}]})",
                 R"({"orchestratorId":0,"uuid":"","name":"","email":"","publicKey":"","privateKey":"",)"
                 R"("signature":"","coefficients":[{"degree":0,"secret":"","public":""}],)"
                 R"("trusteeCredentials":null,"secretShare":null,"orchestratorAuthority":null,"cableToken":null,)"
                 R"("electionPublicKey":null,"curveName":"secp256k1"})"}),
    [](const auto& info) { return std::string(info.param.name); });

// One row: file is the text to read and error the full message expected. The name follows the same
// rules as in Accepted, since it too becomes part of a test name.
struct Refused {
  const char* name;
  std::string file;
  std::string error;
};

// Shared by the tables of refused files, which are kept apart by prefix, so the name of a failing
// test tells which group of rules it belongs to.
class RefusedForm : public testing::TestWithParam<Refused> {};

// Many rows hold more than one fault, mostly because required members are missing as well. The
// expected message is the fault met first while reading, since missing members are looked for only
// once their object has closed.
TEST_P(RefusedForm, NamesTheFirstFaultAndWhereReadingStopped) {
  const Result<UserPrivateData> data = read_user_private_data(GetParam().file);
  // Stops here if the file was accepted, because there would be no error to take the text from in
  // the next line.
  ASSERT_FALSE(data.ok());
  // Compares the position along with the message, so a change in where the reader stops fails the
  // row even when the wording stays the same.
  EXPECT_EQ(data.error().to_string(), GetParam().error);
}

// Columns show where reading stopped. A missing member is reported at the closing brace of its own
// record: {"coefficients":[{"degree":1}]} fails at column 29, the inner brace, before the root's
// missing members are considered. A duplicate is reported behind the repeated name, at column 18
// in the plain row and at 20 when two blanks follow the name. A wrong scalar is reported at its
// last character, so null in privateKey gives 18. A container in a scalar's or list's place is
// reported just before its bracket.
INSTANTIATE_TEST_SUITE_P(
    Members, RefusedForm,
    testing::Values(
        Refused{"empty_object", "{}", "missing field `orchestratorId` at line 1 column 2"},
        Refused{"first_missing_in_declaration_order", R"({"signature":"s","orchestratorId":1})",
                "missing field `uuid` at line 1 column 36"},
        Refused{"missing_in_nested_record", R"({"coefficients":[{"degree":1}]})",
                "missing field `secret` at line 1 column 29"},
        Refused{"missing_coefficients_of_credential",
                R"({"trusteeCredentials":[{"uuid":"t","publicKey":"X"}]})",
                "missing field `coefficients` at line 1 column 51"},
        Refused{"duplicate_with_equal_values", R"({"uuid":"a","uuid":"a"})",
                "duplicate field `uuid` at line 1 column 18"},
        Refused{"duplicate_reported_past_blanks", "{\"uuid\":\"a\",\"uuid\"  :\"b\"}",
                "duplicate field `uuid` at line 1 column 20"},
        Refused{"duplicate_in_nested_record", R"({"coefficients":[{"degree":1,"degree":1}]})",
                "duplicate field `degree` at line 1 column 37"},
        Refused{"required_text_null", R"({"privateKey":null})",
                "invalid type: null, expected a string at line 1 column 18"},
        Refused{"optional_text_number", R"({"secretShare":5})",
                "invalid type: integer `5`, expected a string at line 1 column 16"},
        Refused{"list_given_as_object", R"({"trusteeCredentials":{}})",
                "invalid type: map, expected a sequence at line 1 column 22"},
        Refused{"list_element_not_a_record", R"({"coefficients":[true]})",
                "invalid type: boolean `true`, expected struct CoefficientPair at line 1 column 21"},
        Refused{"root_not_a_record", "null",
                "invalid type: null, expected struct UserPrivateData at line 1 column 4"},
        Refused{"root_string", R"("x")",
                "invalid type: string \"x\", expected struct UserPrivateData at line 1 column 3"}),
    [](const auto& info) { return std::string(info.param.name); });

// Separates two kinds of refusal. An integer outside the field's range is an invalid value:
// 4294967296 is one above the u32 maximum, and -2147483649 one below the i32 minimum. Anything
// read as floating point is an invalid type, which includes 1.0, 1e3 and 18446744073709551616, the
// first integer that does not fit in 64 unsigned bits. The long integer overflows a double and is
// shown as inf; its column 419 is the 18 characters before it plus its 401 digits. A leading zero
// fails earlier, as number syntax.
INSTANTIATE_TEST_SUITE_P(
    Integers, RefusedForm,
    testing::Values(
        Refused{"id_above_u32", R"({"orchestratorId":4294967296})",
                "invalid value: integer `4294967296`, expected u32 at line 1 column 28"},
        Refused{"id_negative", R"({"orchestratorId":-1})",
                "invalid value: integer `-1`, expected u32 at line 1 column 20"},
        Refused{"id_with_fraction", R"({"orchestratorId":1.0})",
                "invalid type: floating point `1.0`, expected u32 at line 1 column 21"},
        Refused{"id_with_exponent", R"({"orchestratorId":1e3})",
                "invalid type: floating point `1000.0`, expected u32 at line 1 column 21"},
        Refused{"id_beyond_64_bits", R"({"orchestratorId":18446744073709551616})",
                "invalid type: floating point `1.8446744073709552e19`, expected u32 at line 1 column 38"},
        Refused{"id_of_401_digits", R"({"orchestratorId":)" + integer_of_401_digits + "}",
                "invalid type: floating point `inf`, expected u32 at line 1 column 419"},
        Refused{"degree_of_401_digits", R"({"coefficients":[{"degree":-)" + integer_of_401_digits + "}]}",
                "invalid type: floating point `-inf`, expected i32 at line 1 column 429"},
        Refused{"text_beyond_a_double", R"({"uuid":1e400})",
                "invalid type: floating point `inf`, expected a string at line 1 column 13"},
        Refused{"id_as_text", R"({"orchestratorId":"17"})",
                "invalid type: string \"17\", expected u32 at line 1 column 22"},
        Refused{"id_as_array", R"({"orchestratorId":[1]})",
                "invalid type: sequence, expected u32 at line 1 column 18"},
        Refused{"degree_above_i32", R"({"coefficients":[{"degree":2147483648}]})",
                "invalid value: integer `2147483648`, expected i32 at line 1 column 37"},
        Refused{"degree_below_i32", R"({"coefficients":[{"degree":-2147483649}]})",
                "invalid value: integer `-2147483649`, expected i32 at line 1 column 38"},
        Refused{"leading_zero", R"({"orchestratorId":01})", "invalid number at line 1 column 20"},
        Refused{"overflowing_float", R"({"orchestratorId":1e400})",
                "invalid type: floating point `inf`, expected u32 at line 1 column 23"}),
    [](const auto& info) { return std::string(info.param.name); });

// The member may be left out but not set to null. Null and 3 both give column 14, the value's
// first character, because they are refused unread. Names are matched exactly, which rules out
// capitals and the alias P-256. In the object form the value must be null, which the messages call
// unit, and a second member is refused even if it names a known curve: reading stops at column 30,
// right behind the first null.
INSTANTIATE_TEST_SUITE_P(
    Curve, RefusedForm,
    testing::Values(Refused{"null", R"({"curveName":null})", "expected value at line 1 column 14"},
                    Refused{"number", R"({"curveName":3})", "expected value at line 1 column 14"},
                    Refused{
                        "capital_letters", R"({"curveName":"SECP256K1"})",
                        "unknown variant `SECP256K1`, expected one of `secp256k1`, `secp256r1`, `secp384r1`, "
                        "`secp521r1` at line 1 column 24"},
                    Refused{"empty_object", R"({"curveName":{}})", "expected value at line 1 column 15"},
                    Refused{"object_value_not_null", R"({"curveName":{"secp384r1":1}})",
                            "invalid type: integer `1`, expected unit at line 1 column 27"},
                    Refused{"object_with_two_members", R"({"curveName":{"secp384r1":null,"secp256k1":null}})",
                            "expected value at line 1 column 30"},
                    Refused{"object_naming_another_curve", R"({"curveName":{"P-256":null}})",
                            "unknown variant `P-256`, expected one of `secp256k1`, `secp256r1`, `secp384r1`, "
                            "`secp521r1` at line 1 column 21"}),
    [](const auto& info) { return std::string(info.param.name); });

// UserPrivateData takes 13 or 14 elements, so 12 are too few, and the message names the full count
// of 14. Beyond the last member two faults are told apart: a further value gives trailing
// characters and a bare comma gives trailing comma. Both give column 70, where the 5 or the
// closing bracket stands. The last two rows apply the same rules to nested records, which allow no
// shorter form: a coefficient pair needs all three elements, and a public coefficient takes
// exactly two.
INSTANTIATE_TEST_SUITE_P(
    ArrayForm, RefusedForm,
    testing::Values(
        Refused{"twelve_elements", R"([1,"u","n","e","P","p","s",null,null,null,null,null])",
                "invalid length 12, expected struct UserPrivateData with 14 elements at line 1 column 52"},
        Refused{"empty", "[]",
                "invalid length 0, expected struct UserPrivateData with 14 elements at line 1 column 2"},
        Refused{"fifteen_elements",
                R"([1,"u","n","e","P","p","s",null,null,null,null,null,null,"secp521r1",5])",
                "trailing characters at line 1 column 70"},
        Refused{"comma_after_last",
                R"([1,"u","n","e","P","p","s",null,null,null,null,null,null,"secp521r1",])",
                "trailing comma at line 1 column 70"},
        Refused{"short_coefficient_pair", R"({"coefficients":[[1,"a"]]})",
                "invalid length 2, expected struct CoefficientPair with 3 elements at line 1 column 24"},
        Refused{"long_public_coefficient", R"({"trusteeCredentials":[["t","X",[[1,"C","D"]]]]})",
                "trailing characters at line 1 column 41"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Syntax, RefusedForm,
    testing::Values(
        Refused{"empty_file", "", "EOF while parsing a value at line 1 column 0"},
        Refused{"byte_order_mark", "\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
        Refused{"text_after_the_object", "{" + required + "} x", "trailing characters at line 1 column 132"},
        Refused{"second_object", "{" + required + "}{}", "trailing characters at line 1 column 131"},
        Refused{"cut_after_value", R"({"uuid":"a")", "EOF while parsing an object at line 1 column 11"},
        Refused{"cut_after_name", R"({"uuid")", "EOF while parsing an object at line 1 column 7"},
        Refused{"cut_after_colon", R"({"uuid":)", "EOF while parsing a value at line 1 column 8"},
        Refused{"cut_in_list", R"({"coefficients":[)", "EOF while parsing a list at line 1 column 17"},
        Refused{"cut_in_string", R"({"uuid":"ab)", "EOF while parsing a string at line 1 column 11"},
        Refused{"trailing_comma_in_object", R"({"uuid":"a",})", "trailing comma at line 1 column 13"},
        Refused{"missing_comma", R"({"uuid":"a" "name":"b"})", "expected `,` or `}` at line 1 column 13"},
        Refused{"missing_colon", R"({"uuid" "a"})", "expected `:` at line 1 column 9"},
        Refused{"unquoted_name", R"({uuid:"a"})", "key must be a string at line 1 column 2"},
        Refused{"missing_comma_in_dropped_list", R"({"x":[1 2]})", "expected `,` or `]` at line 1 column 9"},
        Refused{"bad_escape_in_dropped_text", R"({"x":"\ud800\q"})", "invalid escape at line 1 column 14"},
        Refused{"cut_number_in_dropped_list", R"({"x":[1e)", "invalid number at line 1 column 8"},
        Refused{"bad_literal", R"({"uuid":tru})", "expected ident at line 1 column 12"},
        Refused{"bad_escape", R"({"uuid":"\q"})", "invalid escape at line 1 column 11"},
        Refused{"control_character", "{\"uuid\":\"a\tb\"}",
                "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 11"},
        Refused{"lone_surrogate", R"({"uuid":"\udc00"})",
                "lone leading surrogate in hex escape at line 1 column 15"},
        Refused{"not_utf8", "{\"uuid\":\"\xFF\"}", "invalid unicode code point at line 1 column 11"},
        Refused{"line_and_column", "{\n  \"orchestratorId\": -1\n}",
                "invalid value: integer `-1`, expected u32 at line 2 column 22"},
        Refused{"nesting_beyond_128_levels", R"({"x":)" + std::string(128, '[') + std::string(128, ']') + "}",
                "recursion limit exceeded at line 1 column 133"}),
    [](const auto& info) { return std::string(info.param.name); });

// A damaged file may hold a key where an error quotes the value: such texts are counted, not
// shown.
INSTANTIATE_TEST_SUITE_P(
    QuotedTexts, RefusedForm,
    testing::Values(
        Refused{"sixteen_characters_are_quoted", R"({"orchestratorId":"0123456789abcdef"})",
                "invalid type: string \"0123456789abcdef\", expected u32 at line 1 column 36"},
        Refused{"longer_texts_are_counted",
                R"({"orchestratorId":"5e0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcd"})",
                "invalid type: string of 64 characters, expected u32 at line 1 column 84"},
        Refused{"characters_not_bytes", R"({"orchestratorId":"ééééééééééééééééé"})",
                "invalid type: string of 17 characters, expected u32 at line 1 column 54"},
        Refused{"unknown_variant_counted", R"({"curveName":"5e0123456789abcdef"})",
                "unknown variant string of 18 characters, expected one of `secp256k1`, `secp256r1`, "
                "`secp384r1`, `secp521r1` at line 1 column 33"},
        Refused{"short_texts_escaped", R"({"orchestratorId":"a\nb\u0001\""})",
                "invalid type: string \"a\\nb\\u{1}\\\"\", expected u32 at line 1 column 32"},
        Refused{"line_separators_escaped", R"({"orchestratorId":"a\u2028b\u2029\u0085"})",
                "invalid type: string \"a\\u{2028}b\\u{2029}\\u{85}\", expected u32 at line 1 column 40"},
        Refused{"variant_line_break_escaped", R"({"curveName":"\n"})",
                "unknown variant `\\n`, expected one of `secp256k1`, `secp256r1`, `secp384r1`, `secp521r1` "
                "at line 1 column 17"},
        Refused{"variant_escape_character_escaped", R"({"curveName":"\u001b[2J"})",
                "unknown variant `\\u{1b}[2J`, expected one of `secp256k1`, `secp256r1`, `secp384r1`, "
                "`secp521r1` at line 1 column 24"},
        Refused{"variant_nul_escaped", R"({"curveName":"p\u0000\t\u2028\u009b"})",
                "unknown variant `p\\0\\t\\u{2028}\\u{9b}`, expected one of `secp256k1`, `secp256r1`, "
                "`secp384r1`, `secp521r1` at line 1 column 36"},
        Refused{"variant_object_name_escaped", R"({"curveName":{"\r":null}})",
                "unknown variant `\\r`, expected one of `secp256k1`, `secp256r1`, `secp384r1`, `secp521r1` "
                "at line 1 column 18"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvel::trustee_key_file
