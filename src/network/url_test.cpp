#include "network/url.hpp"

#include <gtest/gtest.h>

namespace korvel::network {
namespace {

TEST(Url, FailuresCarryTheirKind) {
  const struct {
    std::string_view input;
    std::string_view text;
  } cases[] = {
      {"orchestrator", "relative URL without a base"},
      {"", "relative URL without a base"},
      {"/e2e/register", "relative URL without a base"},
      {"//o.example/e2e/register", "relative URL without a base"},
      {"http://", "empty host"},
      {"https://:8443/e2e/register", "empty host"},
      {"https://trustee@/e2e/register", "empty host"},
      {"https://o.example:65536/", "invalid port number"},
      {"https://o.example:80a/", "invalid port number"},
      {"http://1.2.3.256/", "invalid IPv4 address"},
      {"http://1.2.3.4.5/", "invalid IPv4 address"},
      {"http://0x100000000/", "invalid IPv4 address"},
      {"http://[1::2::3]/", "invalid IPv6 address"},
      {"http://[::1/", "invalid IPv6 address"},
      {"http://[fe80::1%25eth0]/", "invalid IPv6 address"},
      {"http://exa mple.com/", "invalid domain character"},
      {"http://exa%20mple.com/", "invalid domain character"},
      {"http://a<b.example/", "invalid domain character"},
      {"http://xn--a.example/", "invalid international domain name"},
  };
  for (const auto& c : cases) {
    const auto url = Url::parse(c.input);
    ASSERT_FALSE(url.ok()) << c.input << " parsed as " << url.value().href();
    EXPECT_EQ(url_error_text(url.error()), c.text) << c.input;
  }
}

TEST(Url, ReplacingThePathKeepsEverythingElse) {
  const struct {
    std::string_view address, path, expected;
  } cases[] = {
      {"https://o.example/e2e/register?election=4", "/e2e/submit_mixing", "https://o.example/e2e/submit_mixing?election=4"},
      {"https://o.example", "/e2e/submit_decryption", "https://o.example/e2e/submit_decryption"},
      {"http://u:p@o.example:3000/e2e/register?a=1#top", "/e2e/submit_mixing",
       "http://u:p@o.example:3000/e2e/submit_mixing?a=1#top"},
      {"HTTPS://O.Example:443/x/y/z", "/e2e/submit_mixing", "https://o.example/e2e/submit_mixing"},
      {"ftp://o.example/x", "/e2e/submit_mixing", "ftp://o.example/e2e/submit_mixing"},
      {"mailto:trustee@o.example", "/e2e/submit_mixing", "mailto:trustee@o.example"},
  };
  for (const auto& c : cases) {
    auto url = Url::parse(c.address);
    ASSERT_TRUE(url.ok()) << c.address;
    url->set_path(c.path);
    EXPECT_EQ(url->href(), c.expected);
  }
}

TEST(Url, OriginsCompareSchemeHostAndPortWithDefaultsFilledIn) {
  const auto origin_equal = [](std::string_view a, std::string_view b) {
    return Url::parse(a).value().same_origin(Url::parse(b).value());
  };
  EXPECT_TRUE(origin_equal("https://o.example/a", "https://O.EXAMPLE:443/b?c"));
  EXPECT_TRUE(origin_equal("https://u:p@o.example/a", "https://o.example/b"));
  EXPECT_FALSE(origin_equal("https://o.example/", "http://o.example/"));
  EXPECT_FALSE(origin_equal("https://o.example/", "https://o.example:8443/"));
  EXPECT_FALSE(origin_equal("https://o.example/", "https://board.o.example/"));
  EXPECT_FALSE(origin_equal("http://127.0.0.1:80/", "http://localhost/"));
}

TEST(Url, RedirectTargetsResolveAgainstTheirBase) {
  const Url base = Url::parse("http://o.example:8080/boards/7?page=1").value();
  const struct {
    std::string_view reference, expected;
  } cases[] = {
      {"8", "http://o.example:8080/boards/8"},
      {"/cdn/board.json", "http://o.example:8080/cdn/board.json"},
      {"//cdn.example/b", "http://cdn.example/b"},
      {"https://cdn.example/b", "https://cdn.example/b"},
      {"?page=2", "http://o.example:8080/boards/7?page=2"},
      {"../other", "http://o.example:8080/other"},
      {"ftp://files.example/b", "ftp://files.example/b"},
  };
  for (const auto& c : cases) {
    const auto url = resolve_reference(base, c.reference);
    ASSERT_TRUE(url.has_value()) << c.reference;
    EXPECT_EQ(url->href(), c.expected);
  }
}

}  // namespace
}  // namespace korvel::network
