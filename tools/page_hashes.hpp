#pragma once
// The content-security-policy hash sources of a page's inline scripts and styles, as a browser
// computes them: SHA-256 over the element's text as the HTML parser reads it, written
// "'sha256-<Base64>'". A script with a src attribute is not inline.
#include <string>
#include <vector>

namespace korvel::tools {

enum class HashKind { script, style };

struct HashSource {
  HashKind kind;
  std::string source;
};

HashSource hash_source(HashKind kind, const std::string& text);

// In the order of the elements in the page.
std::vector<HashSource> inline_hash_sources(const std::string& page);

}  // namespace korvel::tools
