// The URL and charset layers read addresses and bodies as browsers do: the URL Standard's own
// conformance cases (testdata/urltestdata.json) hold for the URL parser, and Node's WHATWG URL
// and TextDecoder are the reference both are compared against on a corpus of orchestrator
// addresses and board bodies.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/network/charset.hpp"
#include "src/network/url.hpp"

namespace korvel::network {
namespace {

using nlohmann::json;

const std::vector<std::string> address_corpus = {
    "https://orchestrator.example.org/e2e/register",
    "https://orchestrator.example.org:8443/e2e/register?election=12&x=y#top",
    "HTTPS://Orchestrator.Example.ORG/E2E/Register",
    "http://example.com",
    "http://example.com:80/",
    "https://example.com:443/x",
    "https://example.com:0443/x",
    "http://example.com:8080",
    "http://example.com:65535/",
    "http://example.com:65536/",
    "http://example.com:8o/",
    "http://example.com:/x",
    "http://:80/",
    "http://",
    "https:///x",
    "http:example.com/board",
    "http:/example.com/board",
    "http:\\\\example.com\\board\\x?y\\z#w\\v",
    "  https://example.com/board \n",
    "https://exa\tmple.com/bo\nard",
    "http://127.0.0.1:3000/e2e/register",
    "http://0x7f.0.0.1/",
    "http://0177.0.0.1/",
    "http://2130706433/",
    "http://127.1/",
    "http://1.2.3.4./",
    "http://1.2.3.256/",
    "http://1.2.3.4.5/",
    "http://0x/",
    "http://09.1.1.1/",
    "http://foo.0x10/",
    "http://[::1]:3000/e2e/register",
    "http://[0:0:0:0:0:0:0:1]/",
    "http://[2001:DB8::1]/",
    "http://[2001:db8:0:0:1:0:0:1]/",
    "http://[::ffff:192.168.0.1]/",
    "http://[1:0:0:2::3:0]/",
    "http://[::1/",
    "http://[::1]x/",
    "http://[1::2::3]/",
    "http://[fe80::1%25eth0]/",
    "http://user:pass@example.com/",
    "http://user@example.com/",
    "http://us er:p@ss@example.com/",
    "http://u^s|e:r;=@example.com/",
    "http://@example.com/",
    "http://user@/x",
    "http://b\xC3\xBC" "cher.example/",
    "http://B\xC3\x9C" "CHER.example/",
    "http://xn--bcher-kva.example/",
    "http://fa\xC3\x9F.example/",
    "http://\xEF\xBC\xA5\xEF\xBC\xB8.example/",
    "http://example.com./",
    "http://a..b/",
    "http://-a.example/",
    "http://exa mple.com/",
    "http://exa%20mple.com/",
    "http://%41.com/",
    "http://a%2Fb.com/",
    "http://a<b.com/",
    "http://a^b/",
    "http://ex_ample.com/",
    "http://a!b$c&.com/",
    "http://xn--a.com/",
    "http://%C2%AD/",
    "http://example.com/a/b/../c/./d",
    "http://example.com/a/%2e%2E/b",
    "http://example.com/a/..",
    "http://example.com/a/./",
    "http://example.com//double//slash",
    "http://example.com/path with spaces/\xC3\xA4?q=\xC3\xA4 \xC3\xB6&x='y'#frag ment`",
    "http://example.com/{curly}/^/`/|/\"<>",
    "http://example.com/?a^b|\"<>`{}'",
    "http://example.com/#a^b|\"<>`{} ",
    "http://example.com/%zz/%41",
    "http://example.com?query",
    "http://example.com#frag",
    "http://example.com/?",
    "http://example.com/#",
    "wss://example.com/cable?token=abc",
    "ws://example.com:80/",
    "ftp://files.example.com:21/board.json",
    "file:///tmp/board.json",
    "file://localhost/tmp/board.json",
    "file:/tmp/board.json",
    "mailto:trustee@example.com",
    "urn:uuid:1234",
    "foo://host/path",
    "foo://host",
    "foo://",
    "foo://ho st/",
    "foo://:80/",
    "foo:/path/a/../b",
    "foo:///x",
    "foo://h/a b?c d#e f",
    "javascript:alert(1)",
    "orchestrator",
    "example.com/e2e/register",
    "/e2e/register",
    "//example.com/x",
    "1http://x/",
    "h!tp://x/",
    "",
};

// A spread of labels over every encoding, with odd spellings, and some the standard lacks.
const std::vector<std::string> label_corpus = {
    "utf-8", " UTF8 ", "unicode-1-1-utf-8", "866", "ibm866", "latin2", "iso_8859-3:1988", "l4", "cyrillic",
    "arabic", "csiso88596i", "greek", "sun_eu_greek", "hebrew", "visual", "logical", "iso-8859-8-i", "latin6",
    "iso885913", "iso8859-14", "l9", "koi", "koi8_r", "koi8-ru", "mac", "x-mac-roman", "tis-620", "iso-8859-11",
    "x-cp1250", "cp1251", "ascii", "US-ASCII", "latin1", "ISO-8859-1", "iso-ir-100", "windows-1252", "cp1253",
    "latin5", "iso-8859-9", "cp1255", "x-cp1256", "windows-1257", "cp1258", "x-mac-ukrainian", "chinese",
    "gb2312", "x-gbk", "gb18030", "big5-hkscs", "cn-big5", "x-euc-jp", "csiso2022jp", "ms932", "sjis",
    "windows-31j", "korean", "ks_c_5601-1987", "windows-949", "utf-16be", "unicodefffe", "utf-16", "ucs-2",
    "unicode", "utf-7", "utf-32", "iso-8859-12", "latin-1", "bogus", "",
};

std::string hex_of(std::string_view bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (const char c : bytes) {
    out += digits[static_cast<unsigned char>(c) >> 4];
    out += digits[static_cast<unsigned char>(c) & 0xF];
  }
  return out;
}

struct Decoding {
  std::string label;
  std::string bytes;
};

std::vector<Decoding> decoding_corpus() {
  std::string all_bytes;
  for (int b = 0; b < 256; ++b) all_bytes += static_cast<char>(b);
  std::vector<Decoding> out;
  // Not windows-1252: Node 20 decodes it as ISO-8859-1 (0x80 as U+0080, not the euro sign),
  // against the standard; the Charset tests hold its reading.
  for (const char* label :
       {"ibm866", "iso-8859-2", "iso-8859-3", "iso-8859-4", "iso-8859-5", "iso-8859-6", "iso-8859-7", "iso-8859-8",
        "iso-8859-10", "iso-8859-13", "iso-8859-14", "iso-8859-15", "koi8-r", "koi8-u", "macintosh", "windows-874",
        "windows-1250", "windows-1251", "windows-1253", "windows-1254", "windows-1255",
        "windows-1256", "windows-1257", "windows-1258", "x-mac-cyrillic"})
    out.push_back({label, all_bytes});
  for (const char* bytes : {"[\"a\xFF" "b\"]", "\xC0\x80", "\xE2\x82", "\xF0\x9F\x98", "\xED\xA0\x80\xED\xB0\x80",
                            "\xF4\x90\x80\x80", "ok \xE2\x82\xAC \xF0\x9F\x98\x80"})
    out.push_back({"utf-8", bytes});
  out.push_back({"utf-16le", std::string("[\0\"\0\x3D\xD8\x00\xDE\"\0]\0", 12)});
  out.push_back({"utf-16le", std::string("\x00\xD8" "a\0b", 5)});
  out.push_back({"utf-16be", std::string("\0[\0\"\xD8\x3D\xDE\x00\0\"\0]", 12)});
  out.push_back({"utf-16be", std::string("\xDC\x00\0a", 4)});
  out.push_back({"gbk", "[\"\xC4\xE3\xBA\xC3\"]"});
  out.push_back({"gb18030", "\xC4\xE3\x81\x30\x81\x30"});
  out.push_back({"big5", "\xA4\xA4\xA4\xE5"});
  out.push_back({"euc-jp", "\xC6\xFC\xCB\xDC"});
  out.push_back({"iso-2022-jp", "\x1B$BF|K\\\x1B(B!"});
  out.push_back({"shift_jis", "\x93\xFA\x96\x7B"});
  out.push_back({"euc-kr", "\xC7\xD1\xB1\xDB"});
  return out;
}

json ask_node(const json& request) {
  // Test processes run side by side: each asks with files of its own.
  const std::string stem = ::testing::TempDir() + "/whatwg_" + std::to_string(::getpid());
  const std::string in_path = stem + "_request.json";
  const std::string out_path = stem + "_answer.json";
  std::ofstream(in_path) << request.dump(-1, ' ', false, json::error_handler_t::replace);
  const std::string command = std::string("\"") + KORVEL_NODE + "\" \"" + KORVEL_WHATWG_REFERENCE + "\" < \"" +
                              in_path + "\" > \"" + out_path + "\"";
  const int status = std::system(command.c_str());
  json answer = status == 0 ? json::parse(std::ifstream(out_path)) : json(nullptr);
  std::remove(in_path.c_str());
  std::remove(out_path.c_str());
  return answer;
}

class WhatwgAgreement : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (std::string(KORVEL_NODE).find("NOTFOUND") != std::string::npos) return;
    json request{{"urls", address_corpus}, {"labels", label_corpus}, {"decodings", json::array()}};
    for (const Decoding& d : decoding_corpus()) request["decodings"].push_back({{"label", d.label}, {"hex", hex_of(d.bytes)}});
    answer_ = ask_node(request);
  }
  void SetUp() override {
    if (std::string(KORVEL_NODE).find("NOTFOUND") != std::string::npos) GTEST_SKIP() << "node is not installed";
    ASSERT_FALSE(answer_.is_null()) << "node did not answer";
  }
  static json answer_;
};
json WhatwgAgreement::answer_;

std::string testdata_path(std::string_view file) {
  const std::string reference = KORVEL_WHATWG_REFERENCE;
  return reference.substr(0, reference.rfind('/') + 1) + std::string(file);
}

bool is_high_surrogate(unsigned v) { return v >= 0xD800 && v <= 0xDBFF; }
bool is_low_surrogate(unsigned v) { return v >= 0xDC00 && v <= 0xDFFF; }

// Script strings reach a URL parser as USV strings: a lone surrogate is U+FFFD there. The JSON
// reader refuses lone surrogate escapes, so they are replaced before it reads the text.
std::string without_lone_surrogates(const std::string& text) {
  const auto escape_at = [&](std::size_t i) -> std::optional<unsigned> {
    if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return std::nullopt;
    return static_cast<unsigned>(std::stoul(text.substr(i + 2, 4), nullptr, 16));
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    const auto unit = escape_at(i);
    if (!unit || !(is_high_surrogate(*unit) || is_low_surrogate(*unit))) {
      out.append(text, i, 2);  // any other escape, an escaped backslash included, stays whole
      ++i;
      continue;
    }
    const auto next = escape_at(i + 6);
    if (is_high_surrogate(*unit) && next && is_low_surrogate(*next)) {
      out.append(text, i, 12);
      i += 11;
    } else {
      out += "\\uFFFD";
      i += 5;
    }
  }
  return out;
}

json standard_cases() {
  std::ifstream file(testdata_path("urltestdata.json"));
  std::stringstream text;
  text << file.rdbuf();
  json cases = json::array();
  for (json& entry : json::parse(without_lone_surrogates(text.str())))
    if (entry.is_object()) cases.push_back(std::move(entry));  // the strings are comments
  return cases;
}

std::string describe(const json& c) {
  return "[" + c["input"].get<std::string>() + "] against [" + (c["base"].is_null() ? "" : c["base"].get<std::string>()) +
         "]";
}

// The URL's parts as a script's URL object shows them.
json parts_of(const Url& url) {
  const std::string port = url.port() ? std::to_string(*url.port()) : "";
  const std::string hostname = url.has_host() ? url.host() : "";
  const auto prefixed = [](const std::optional<std::string>& part, const char* mark) {
    return part && !part->empty() ? mark + *part : "";
  };
  return {{"href", url.href()},
          {"protocol", url.scheme() + ":"},
          {"username", url.username()},
          {"password", url.password()},
          {"host", port.empty() ? hostname : hostname + ":" + port},
          {"hostname", hostname},
          {"port", port},
          {"pathname", url.pathname()},
          {"search", prefixed(url.query(), "?")},
          {"hash", prefixed(url.fragment(), "#")}};
}

TEST(UrlStandardCases, EveryCaseParsesOrFailsAsTheStandardSays) {
  const json cases = standard_cases();
  ASSERT_EQ(cases.size(), 601u);
  std::size_t passed = 0;
  for (const json& c : cases) {
    const std::string input = c["input"];
    std::optional<Url> url;
    if (c["base"].is_null()) {
      if (auto parsed = Url::parse(input)) url = std::move(parsed).value();
    } else if (auto base = Url::parse(c["base"].get<std::string>())) {
      if (auto parsed = Url::parse(input, base.value())) url = std::move(parsed).value();
    }
    if (c.contains("failure")) {
      EXPECT_FALSE(url.has_value()) << describe(c) << " must fail, we read " << url->href();
      passed += !url.has_value();
      continue;
    }
    EXPECT_TRUE(url.has_value()) << describe(c) << " must give " << c["href"];
    if (!url) continue;
    const json ours = parts_of(*url);
    bool all_equal = true;
    for (const auto& [part, value] : ours.items()) {
      EXPECT_EQ(value, c[part]) << describe(c) << " " << part;
      all_equal = all_equal && value == c[part];
    }
    passed += all_equal;
  }
  EXPECT_EQ(passed, cases.size());
}

// Parsing the serialization gives the same URL again, and resolving a reference agrees with
// parsing it against the same base.
TEST(UrlStandardCases, SerializationsParseBackToThemselves) {
  for (const json& c : standard_cases()) {
    if (c.contains("failure")) continue;
    const auto url = Url::parse(c["href"].get<std::string>());
    ASSERT_TRUE(url.ok()) << c["href"];
    EXPECT_EQ(url->href(), c["href"].get<std::string>());
    if (c["base"].is_null()) continue;
    const auto resolved = resolve_reference(Url::parse(c["base"].get<std::string>()).value(), c["input"].get<std::string>());
    ASSERT_TRUE(resolved.has_value()) << describe(c);
    EXPECT_EQ(resolved->href(), c["href"].get<std::string>()) << describe(c);
  }
}

TEST_F(WhatwgAgreement, AddressesParseAndTakeANewPathAsNodeDoes) {
  for (std::size_t i = 0; i < address_corpus.size(); ++i) {
    const std::string& input = address_corpus[i];
    const json& reference = answer_["urls"][i];
    auto url = Url::parse(input);
    if (reference.contains("error")) {
      EXPECT_FALSE(url.ok()) << "[" << input << "] Node refuses it, we read " << url.value().href();
      continue;
    }
    ASSERT_TRUE(url.ok()) << "[" << input << "] Node reads " << reference["href"] << ", we refuse it: "
                          << url_error_text(url.error());
    EXPECT_EQ(url->href(), reference["href"].get<std::string>()) << "[" << input << "]";
    url->set_path("/e2e/submit_mixing");
    EXPECT_EQ(url->href(), reference["replaced"].get<std::string>()) << "[" << input << "] with a new path";
  }
}

TEST_F(WhatwgAgreement, LabelsNameTheEncodingsNodeNames) {
  for (std::size_t i = 0; i < label_corpus.size(); ++i) {
    const json& reference = answer_["labels"][i];
    const auto ours = encoding_for_label(label_corpus[i]);
    if (reference.is_null()) {
      EXPECT_FALSE(ours.has_value()) << "[" << label_corpus[i] << "] Node knows no such label, we read " << *ours;
      continue;
    }
    ASSERT_TRUE(ours.has_value()) << "[" << label_corpus[i] << "] Node reads " << reference;
    std::string lower(*ours);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(lower, reference.get<std::string>()) << "[" << label_corpus[i] << "]";
  }
}

TEST_F(WhatwgAgreement, BodiesDecodeToTheTextNodeDecodes) {
  const std::vector<Decoding> corpus = decoding_corpus();
  for (std::size_t i = 0; i < corpus.size(); ++i) {
    const json& reference = answer_["decodings"][i];
    ASSERT_FALSE(reference.is_null()) << corpus[i].label;
    const std::string ours = decode_text(corpus[i].bytes, encoding_for_label(corpus[i].label).value());
    EXPECT_EQ(ours, reference.get<std::string>()) << "[" << corpus[i].label << "] bytes " << hex_of(corpus[i].bytes);
  }
}

}  // namespace
}  // namespace korvel::network
