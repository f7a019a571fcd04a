#pragma once
// Secrets as types: key shares, nonces, blinders, re-encryption randomness and a mix's order
// live in holders that overwrite them when they are released.
//
// - secure_wipe is the one overwrite of the native code: the compiler cannot drop it even
//   when the bytes are never read again.
// - Secret<T> holds one plain value, SecretVector<T> a list. Both are move-only; both wipe
//   what they hold when destroyed; a moved-from holder holds nothing (a value-initialised T,
//   an empty list).
// - A value taken in as an rvalue is wiped at its source, so the temporary it came from
//   holds nothing either. An lvalue is copied and stays its owner's to wipe.
// - Every buffer a SecretVector gives back to the heap (when it grows, is assigned or is
//   destroyed) is wiped first, so no stale copy outlives a reallocation. WipingVector<T> is
//   a bare std::vector with the same allocator, for scratch lists kept between calls.
//
// What they cannot reach: copies taken out with get(), and the registers and stack slots of
// the arithmetic that reads them.
#include <cstddef>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace korvel::crypto {

void secure_wipe(void* data, std::size_t size) noexcept;

template <class T>
class Secret {
  static_assert(std::is_trivially_copyable_v<T> && std::is_default_constructible_v<T>,
                "a Secret holds a plain value, wiped byte by byte");

 public:
  Secret() = default;
  Secret(const T& value) : value_(value) {}  // NOLINT(google-explicit-constructor)
  Secret(T&& value) noexcept : value_(value) { erase(value); }  // NOLINT(google-explicit-constructor)
  Secret(Secret&& other) noexcept : value_(other.value_) { erase(other.value_); }
  Secret& operator=(Secret&& other) noexcept {
    if (this != &other) {
      value_ = other.value_;
      erase(other.value_);
    }
    return *this;
  }
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;
  ~Secret() { secure_wipe(&value_, sizeof value_); }

  T& get() noexcept { return value_; }
  const T& get() const noexcept { return value_; }
  T& operator*() noexcept { return value_; }
  const T& operator*() const noexcept { return value_; }
  T* operator->() noexcept { return &value_; }
  const T* operator->() const noexcept { return &value_; }

 private:
  static void erase(T& value) noexcept {
    secure_wipe(&value, sizeof value);
    value = T{};
  }
  T value_{};
};

// The heap allocator of SecretVector: wipes each buffer before it frees it.
template <class T>
class WipingAllocator {
 public:
  using value_type = T;
  WipingAllocator() noexcept = default;
  template <class U>
  WipingAllocator(const WipingAllocator<U>&) noexcept {}  // NOLINT(google-explicit-constructor)

  T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
  void deallocate(T* p, std::size_t n) noexcept {
    secure_wipe(p, n * sizeof(T));
    std::allocator<T>().deallocate(p, n);
  }
  friend bool operator==(const WipingAllocator&, const WipingAllocator&) noexcept { return true; }
};

// A plain std::vector whose every buffer is wiped when it is freed (when it grows or goes),
// for a working list kept from one call to the next, a pool thread's scratch space: clear()
// leaves the elements for the next round to overwrite, and the thread's end wipes them.
template <class T>
using WipingVector = std::vector<T, WipingAllocator<T>>;

template <class T, class Allocator = WipingAllocator<T>>
class SecretVector;

template <class T>
inline constexpr bool is_secret_vector_v = false;
template <class T, class Allocator>
inline constexpr bool is_secret_vector_v<SecretVector<T, Allocator>> = true;

// A list of secrets: plain values, or lists of them (a matrix of re-encryption randomness).
// The elements sit in place, so spans over it reach them without copies. Another allocator
// may change how elements come into being (fill_later.hpp), not that buffers are wiped.
template <class T, class Allocator>
class SecretVector {
  static_assert(std::is_trivially_copyable_v<T> || is_secret_vector_v<T>,
                "a SecretVector holds plain values or SecretVectors, wiped where they lie");
  static_assert(std::is_base_of_v<WipingAllocator<T>, Allocator>, "a SecretVector's buffers are wiped when freed");
  using Items = std::vector<T, Allocator>;

 public:
  SecretVector() = default;
  explicit SecretVector(std::size_t n) : items_(n) {}
  // A copy of values held elsewhere: the source stays its owner's to wipe.
  explicit SecretVector(std::span<const T> values) : items_(values.begin(), values.end()) {}
  SecretVector(SecretVector&& other) noexcept : items_(std::move(other.items_)) {}
  SecretVector& operator=(SecretVector&& other) noexcept {
    // The old buffer leaves with the temporary, which wipes it; other is left empty.
    Items taken(std::move(other.items_));
    items_.swap(taken);
    return *this;
  }
  SecretVector(const SecretVector&) = delete;
  SecretVector& operator=(const SecretVector&) = delete;
  ~SecretVector() = default;  // the allocator wipes the buffer

  std::size_t size() const noexcept { return items_.size(); }
  bool empty() const noexcept { return items_.empty(); }
  T* data() noexcept { return items_.data(); }
  const T* data() const noexcept { return items_.data(); }
  T* begin() noexcept { return items_.data(); }
  T* end() noexcept { return items_.data() + items_.size(); }
  const T* begin() const noexcept { return items_.data(); }
  const T* end() const noexcept { return items_.data() + items_.size(); }
  T& operator[](std::size_t i) noexcept { return items_[i]; }
  const T& operator[](std::size_t i) const noexcept { return items_[i]; }
  T& front() noexcept { return items_.front(); }
  const T& front() const noexcept { return items_.front(); }
  T& back() noexcept { return items_.back(); }
  const T& back() const noexcept { return items_.back(); }

  void reserve(std::size_t n) { items_.reserve(n); }
  void resize(std::size_t n) { items_.resize(n); }
  void push_back(const T& value) { items_.push_back(value); }
  void push_back(T&& value) { items_.push_back(std::move(value)); }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    return items_.emplace_back(std::forward<Args>(args)...);
  }
  // Wipes the elements at once rather than when the buffer goes: a reused working list
  // keeps no values from its last round.
  void clear() noexcept {
    if constexpr (std::is_trivially_copyable_v<T>) {
      if (!items_.empty()) secure_wipe(items_.data(), items_.size() * sizeof(T));
    }
    items_.clear();
  }

  std::span<T> span() noexcept { return items_; }
  std::span<const T> span() const noexcept { return items_; }

 private:
  Items items_;
};

}  // namespace korvel::crypto
