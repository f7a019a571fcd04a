/*
 * Normalises a page's line breaks, parses it with libxml2's forgiving HTML parser, and walks the
 * tree to turn inline script and style text into quoted hash sources. The line-break step has to
 * come before the parse, because a digest changes with a single byte. The walk hands each text it
 * picks to hash_source, which can also be called alone on text already in hand.
 */
#include "tools/page_hashes.hpp"

#include <climits>
#include <memory>
#include <stdexcept>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

namespace korvel::tools {
namespace {

bool named(const xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

std::string text_of(const xmlNode* node) {
  // libxml2 allocates this string for the caller, so it is released with xmlFree; a null result
  // counts as empty text.
  std::unique_ptr<xmlChar, void (*)(void*)> text(xmlNodeGetContent(node), xmlFree);
  return text ? reinterpret_cast<const char*>(text.get()) : "";
}

// Siblings are followed by the loop and children by recursion, which keeps the results in page
// order.
void collect(const xmlNode* node, std::vector<HashSource>& out) {
  for (; node != nullptr; node = node->next) {
    if (named(node, "style")) {
      out.push_back(hash_source(HashKind::style, text_of(node)));
    } else if (named(node, "script")) {
      // The attribute's presence alone decides, so an empty src also excludes the script.
      if (xmlHasProp(node, reinterpret_cast<const xmlChar*>("src")) == nullptr) {
        out.push_back(hash_source(HashKind::script, text_of(node)));
      }
    } else {
      collect(node->children, out);
    }
  }
}

// A browser reads every line break of a page (CR LF, or CR alone) as a line feed before it
// parses it; the parser here keeps them as they are.
std::string with_line_feeds(const std::string& html) {
  std::string out;
  out.reserve(html.size());
  for (std::size_t i = 0; i < html.size(); ++i) {
    if (html[i] != '\r') {
      out += html[i];
    } else {
      out += '\n';
      // Skips the LF of a CR LF pair: "a\r\n\rb" becomes "a\n\nb".
      if (i + 1 < html.size() && html[i + 1] == '\n') ++i;
    }
  }
  return out;
}

}  // namespace

HashSource hash_source(HashKind kind, const std::string& text) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  // 32 digest bytes give 4 * 11 = 44 characters, plus one for the NUL that EVP_EncodeBlock
  // appends.
  unsigned char base64[4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1];
  const int length = EVP_EncodeBlock(base64, digest, SHA256_DIGEST_LENGTH);
  return HashSource{kind, "'sha256-" + std::string(reinterpret_cast<const char*>(base64), length) + "'"};
}

std::vector<HashSource> inline_hash_sources(const std::string& page) {
  const std::string html = with_line_feeds(page);
  static const bool parser_ready = (xmlInitParser(), true);  // once, before the threads that read pages
  (void)parser_ready;
  // The parser takes its length as an int, so this must precede the cast below.
  if (html.size() > INT_MAX) throw std::runtime_error("the page is too large to read");
  const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;
  std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> document(
      htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8", options), xmlFreeDoc);
  if (!document) throw std::runtime_error("cannot read the page");
  std::vector<HashSource> out;
  collect(xmlDocGetRootElement(document.get()), out);
  return out;
}

}  // namespace korvel::tools
