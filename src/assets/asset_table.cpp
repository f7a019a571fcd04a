/*
 * Finds embedded files and page policy hashes by path and decompresses the files. One template
 * probes both tables: a first hash picks a seed, a second hash with that seed picks the slot. File
 * lookups then decode their range of the blob into a new string, while page lookups return a view
 * of the shared hash array.
 */
#include "src/assets/asset_table.hpp"

#include <array>
#include <utility>

#include <brotli/decode.h>

#include "src/assets/asset_hash.hpp"

namespace korvel::app {
namespace {

// The one candidate slot of the path, if it holds that path.
template <class Entry>
const Entry* find(std::string_view path, const Entry* slots, std::size_t slot_count, const std::uint32_t* seeds,
                  std::size_t seed_count) {
  // Both counts are divisors below, so an empty table has to leave before the modulo.
  if (slot_count == 0 || seed_count == 0) return nullptr;
  const std::uint32_t seed = seeds[asset_path_hash(path, 0) % seed_count];
  const Entry& entry = slots[asset_path_hash(path, seed) % slot_count];
  // Every text hashes to some slot, so only this comparison tells a stored path from an unknown
  // one.
  return entry.path == path ? &entry : nullptr;
}

}  // namespace

std::optional<std::span<const CspHash>> EmbeddedAssets::page_csp_hashes(std::string_view path) const {
  const PageCspHashes* page = find(path, data_.page_slots, data_.page_slot_count, data_.page_seeds, data_.page_seed_count);
  if (page == nullptr) return std::nullopt;
  // A page with a count of 0 gives an empty span, which callers can tell from the nullopt of an
  // unknown page.
  return std::span<const CspHash>(data_.csp_hashes + page->first, page->count);
}

std::optional<std::string> EmbeddedAssets::get(std::string_view path) const {
  const AssetEntry* entry = find(path, data_.slots, data_.slot_count, data_.seeds, data_.seed_count);
  if (entry == nullptr) return std::nullopt;
  std::string bytes(entry->size, '\0');
  std::size_t decoded = bytes.size();
  // decoded goes in as the buffer's capacity and comes out as the number of bytes written.
  const auto status = BrotliDecoderDecompress(entry->compressed_size, data_.blob + entry->offset, &decoded,
                                              reinterpret_cast<std::uint8_t*>(bytes.data()));
  // A shorter result would leave zero bytes at the end of the string, so it counts as a failure.
  if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded != entry->size) return std::nullopt;
  return bytes;
}

std::string_view mime_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 20> types{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/vnd.microsoft.icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".eot", "application/vnd.ms-fontobject"},
      {".txt", "text/plain"},
      {".wasm", "application/wasm"},
  }};
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  // In "/assets.d/noextension" the last dot (7) lies before the last slash (9), so it belongs to a
  // folder name.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return "application/octet-stream";
  const std::string_view extension = path.substr(dot);
  // Whole extensions are compared, case included: ".woff2" never stops at ".woff", and ".JS" gets
  // the default type.
  for (const auto& [ext, type] : types) {
    if (ext == extension) return type;
  }
  return "application/octet-stream";
}

}  // namespace korvel::app
