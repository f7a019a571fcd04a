#pragma once
// The front end's files inside the executable, fixed when the application is built: each
// file's bytes compressed with Brotli, found by its absolute path ("/index.html",
// "/assets/...") with one hash and one comparison, and decompressed on every lookup.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvel::app {

struct AssetEntry {
  std::string_view path;
  std::uint64_t offset;  // into the blob
  std::uint64_t compressed_size;
  std::uint64_t size;  // after decompression
};

// What the build-time writer (tools/embed_assets.cpp) generates: slot i holds the entry whose
// path hashes to i; seeds[asset_path_hash(path, 0) % seed_count] is the seed of its slot hash.
struct AssetTableData {
  const AssetEntry* slots;
  std::size_t slot_count;
  const std::uint32_t* seeds;
  std::size_t seed_count;
  const unsigned char* blob;
};

class EmbeddedAssets {
 public:
  explicit EmbeddedAssets(const AssetTableData& data) : data_(data) {}

  // The decompressed bytes of the file at exactly this path (case and leading "/" count);
  // nothing for a path the table lacks or bytes that do not decode.
  std::optional<std::string> get(std::string_view path) const;
  std::size_t size() const { return data_.slot_count; }

 private:
  const AssetEntry* find(std::string_view path) const;
  AssetTableData data_;
};

// The media type served for a path, by its extension.
std::string_view mime_type_for(std::string_view path);

}  // namespace korvel::app
