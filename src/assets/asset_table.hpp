#pragma once
// The front end's files inside the executable, fixed when the application is built: each
// file's bytes compressed with Brotli, found by its absolute path ("/index.html",
// "/assets/...") with one hash and one comparison, and decompressed on every lookup. Beside
// them, the hash sources that the content-security policy of a served page lets run: those of
// the scripts the shell adds to every page, and each HTML page's own inline scripts and styles.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korvel::app {

struct AssetEntry {
  std::string_view path;
  std::uint64_t offset;  // into the blob
  std::uint64_t compressed_size;
  std::uint64_t size;  // after decompression
};

enum class CspHashKind : std::uint8_t { script, style };

// A hash source as the policy writes it: "'sha256-" and the Base64 of the digest, then "'".
struct CspHash {
  CspHashKind kind;
  std::string_view source;
};

// An HTML page's hash sources: csp_hashes[first, first + count).
struct PageCspHashes {
  std::string_view path;
  std::uint64_t first;
  std::uint64_t count;
};

// What the build-time writer (tools/embed_assets.cpp) generates: slot i holds the entry whose
// path hashes to i; seeds[asset_path_hash(path, 0) % seed_count] is the seed of its slot hash.
// The pages are placed by the same rule in page_slots with page_seeds.
struct AssetTableData {
  const AssetEntry* slots;
  std::size_t slot_count;
  const std::uint32_t* seeds;
  std::size_t seed_count;
  const unsigned char* blob;
  const CspHash* csp_hashes;  // the global ones first, then the pages' own
  std::size_t global_csp_hash_count;
  const PageCspHashes* page_slots;
  std::size_t page_slot_count;
  const std::uint32_t* page_seeds;
  std::size_t page_seed_count;
};

class EmbeddedAssets {
 public:
  explicit EmbeddedAssets(const AssetTableData& data) : data_(data) {}

  // The decompressed bytes of the file at exactly this path (case and leading "/" count);
  // nothing for a path the table lacks or bytes that do not decode.
  std::optional<std::string> get(std::string_view path) const;
  std::size_t size() const { return data_.slot_count; }

  // The hash sources of the scripts the shell adds to every page.
  std::span<const CspHash> global_csp_hashes() const { return {data_.csp_hashes, data_.global_csp_hash_count}; }
  // The hash sources of an HTML page's inline scripts and styles; nothing for a path that is not
  // one of the table's pages (found as exactly as a file).
  std::optional<std::span<const CspHash>> page_csp_hashes(std::string_view path) const;

 private:
  AssetTableData data_;
};

// The media type served for a path, by its extension.
std::string_view mime_type_for(std::string_view path);

}  // namespace korvel::app
