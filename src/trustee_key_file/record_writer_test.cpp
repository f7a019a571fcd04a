/*
 * Checks the writer from both ends: one test compares the exact text of a filled record, the other
 * sends a record through the writer and the reader and expects an equal one.
 */
#include <gtest/gtest.h>

#include "src/trustee_key_file/key_file.hpp"

namespace korvel::trustee_key_file {
namespace {

// The comparison is on whole text, so a changed member order, name or null form fails it. The
// identifier is the largest 32-bit unsigned value, which must not turn negative, and t-2 has an
// empty list that must appear as [].
TEST(WriteUserPrivateData, WritesAllMembersInDeclarationOrderWithStandardEscapes) {
  UserPrivateData data;
  data.orchestrator_id = 4294967295u;
  data.uuid = "u-1";
  data.name = "Zoë \"Z\"\n";
  data.email = "z@example.org";
  data.public_key = "02ab";
  data.private_key = "5e";
  data.signature = "r,s";
  data.coefficients = std::vector<CoefficientPair>{{-1, "a", "A"}};
  data.trustee_credentials = std::vector<TrusteeCredential>{{"t-2", "X", {}}, {"t-3", "Y", {{2, "C"}}}};
  data.orchestrator_authority = "https://o.example/e2e/register";
  data.curve_name = SupportedCurve::secp521r1;

  // The expected text is a raw literal, so its backslashes are the JSON escapes themselves.
  EXPECT_EQ(write_user_private_data(data),
            R"({"orchestratorId":4294967295,"uuid":"u-1","name":"Zoë \"Z\"\n","email":"z@example.org",)"
            R"("publicKey":"02ab","privateKey":"5e","signature":"r,s",)"
            R"("coefficients":[{"degree":-1,"secret":"a","public":"A"}],)"
            R"("trusteeCredentials":[{"uuid":"t-2","publicKey":"X","coefficients":[]},)"
            R"({"uuid":"t-3","publicKey":"Y","coefficients":[{"degree":2,"coefficient":"C"}]}],)"
            R"("secretShare":null,"orchestratorAuthority":"https://o.example/e2e/register",)"
            R"("cableToken":null,"electionPublicKey":null,"curveName":"secp521r1"})");
}

TEST(WriteUserPrivateData, ReadsBackToTheSameRecord) {
  UserPrivateData data;
  data.uuid = "\x01\u00e9";
  // A present but empty list must come back as such and not as nullopt, which the record's
  // equality tells apart.
  data.coefficients = std::vector<CoefficientPair>{};
  data.secret_share = "";
  data.curve_name = SupportedCurve::secp256r1;
  const Result<UserPrivateData> again = read_user_private_data(write_user_private_data(data));
  // Stops here on a failed read, before the result is dereferenced.
  ASSERT_TRUE(again.ok()) << again.error().to_string();
  EXPECT_EQ(*again, data);
}

}  // namespace
}  // namespace korvel::trustee_key_file
