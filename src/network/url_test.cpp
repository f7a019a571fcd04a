#include "src/network/url.hpp"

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

// A URL the setter builds parses back to itself: "\\" is a separator in a special URL's path,
// as parsing reads it, and "?" and "#" are path characters there.
TEST(Url, ThePathSetterReadsThePathAsParsingDoes) {
  const struct {
    std::string_view address, path, expected;
  } cases[] = {
      {"https://o.example/x", "\\e2e\\submit_mixing", "https://o.example/e2e/submit_mixing"},
      {"https://o.example/x", "a\\..\\b", "https://o.example/b"},
      {"foo://h/x", "\\e2e\\x", "foo://h/\\e2e\\x"},
      {"https://o.example/x", "", "https://o.example/"},
      {"foo://h/x", "", "foo://h"},
      {"foo:/x", "", "foo:/"},
      {"foo:/x", "//a", "foo:/.//a"},
      {"https://o.example/x?q#f", "?#a b\tc\n", "https://o.example/%3F%23a%20bc?q#f"},
      {"https://o.example/x", " x ", "https://o.example/%20x%20"},
      {"file:///C:/x", "..", "file:///"},
      {"file://h/x", "\\\\y", "file://h//y"},
  };
  for (const auto& c : cases) {
    auto url = Url::parse(c.address);
    ASSERT_TRUE(url.ok()) << c.address;
    url->set_path(c.path);
    EXPECT_EQ(url->href(), c.expected) << c.address << " with the path " << c.path;
    const auto again = Url::parse(url->href());
    ASSERT_TRUE(again.ok()) << url->href();
    EXPECT_EQ(again->href(), url->href());
  }
}

// The standard's conformance data has no file URLs; these are a browser's readings.
TEST(Url, FileUrlsKeepTheirDriveLetters) {
  const struct {
    std::string_view input, base, expected;
  } cases[] = {
      {"file:c:\\foo\\bar.html", "file:///tmp/x", "file:///c:/foo/bar.html"},
      {"/C|/x", "file:///D:/y", "file:///C:/x"},
      {"..", "file:///C:/", "file:///C:/"},
      {"//localhost/x", "file:///y", "file:///x"},
      {"file://LOCALHOST/x", "", "file:///x"},
      {"file:/C|/a/../..", "", "file:///C:/"},
      {"x", "file://h/C:/a", "file://h/C:/x"},
      {"?q", "file:///a?b#c", "file:///a?q"},
      {"file:", "file:///a?b", "file:///a?b"},
      {"C|", "file://host/dir/file", "file://host/C:"},
      {"file://u:p@h/", "", ""},
  };
  for (const auto& c : cases) {
    const auto url = c.base.empty() ? Url::parse(c.input) : Url::parse(c.input, Url::parse(c.base).value());
    if (c.expected.empty()) {
      EXPECT_FALSE(url.ok()) << c.input << " parsed as " << url->href();
      continue;
    }
    ASSERT_TRUE(url.ok()) << c.input << " against " << c.base;
    EXPECT_EQ(url->href(), c.expected) << c.input << " against " << c.base;
  }
}

// Every spelling the parser reads as user information loses it, the rest stays as given;
// a text that does not parse loses what stands before the last "@" of its authority.
TEST(Url, RedactionRemovesTheUserInformationTheParserReads) {
  const struct {
    std::string_view in, out;
  } cases[] = {
      {"https://u:p@h/x", "https://***@h/x"},
      {"HTTPS://u:p@H:443/x", "HTTPS://***@H:443/x"},
      {"https://u@h:1/x?a@b#c@d", "https://***@h:1/x?a@b#c@d"},
      {"https://a@b@h/", "https://***@h/"},
      {" https://u:p@h/", " https://***@h/"},
      {"\x01https://u:p@h/", "\x01https://***@h/"},
      {"ht\ttps://u:p@h/", "ht\ttps://***@h/"},
      {"https:\n//u:p@h/", "https:\n//***@h/"},
      {"https:/\t/u:p@h/", "https:/\t/***@h/"},
      {"https://u:p\t@h/", "https://***@h/"},
      {"http:u:p@h", "http:***@h"},
      {"http:\\\\u:p@h\\x", "http:\\\\***@h\\x"},
      {"foo://u\\:p@h/", "foo://***@h/"},
      {"foo://u:p@h/", "foo://***@h/"},
      {"https://u:p@/x", "https://***@/x"},
      {"https://u:p@[::1/x", "https://***@[::1/x"},
      {"https://u:p@h:99999/", "https://***@h:99999/"},
      {" //u:p@h/x", " //***@h/x"},
      {"\\\\u:p@h/x", "\\\\***@h/x"},
      {"https://@h/", "https://@h/"},
      {"https://h/path@x", "https://h/path@x"},
      {"foo:u:p@h", "foo:u:p@h"},
      {"mailto:trustee@o.example", "mailto:trustee@o.example"},
      {"not a url", "not a url"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(redacted_url_text(c.in), c.out) << c.in;
  EXPECT_EQ(Url::parse(" ht\ttps://u:p@H/x").value().redacted_href(), "https://***@h/x");
  EXPECT_EQ(Url::parse("https://h/x").value().redacted_href(), "https://h/x");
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
      {"http:other", "http://o.example:8080/boards/other"},
      {" \t#top ", "http://o.example:8080/boards/7?page=1#top"},
      {"", "http://o.example:8080/boards/7?page=1"},
      {"\\\\cdn.example\\b", "http://cdn.example/b"},
  };
  for (const auto& c : cases) {
    const auto url = resolve_reference(base, c.reference);
    ASSERT_TRUE(url.has_value()) << c.reference;
    EXPECT_EQ(url->href(), c.expected);
  }
}

}  // namespace
}  // namespace korvel::network
