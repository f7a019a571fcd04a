#pragma once
// Lists whose elements are written before they are read: sizing one leaves plain elements
// unset instead of zeroing them. A large table that the pool fills is then first touched by
// the threads that fill it, instead of page by page on the one thread that sized it.
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace korvel::crypto {

template <class T>
class FillLaterAllocator : public std::allocator<T> {
 public:
  template <class U>
  struct rebind {
    using other = FillLaterAllocator<U>;
  };
  FillLaterAllocator() noexcept = default;
  template <class U>
  FillLaterAllocator(const FillLaterAllocator<U>&) noexcept {}  // NOLINT(google-explicit-constructor)

  // Without arguments: nothing for a plain aggregate or trivial type, whose elements the
  // allocation itself brings into being (their member initialisers are not run: every element
  // is written before it is read); default-initialisation for any other type.
  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    if constexpr (!(std::is_trivially_destructible_v<U> &&
                    (std::is_trivially_default_constructible_v<U> || std::is_aggregate_v<U>))) {
      ::new (static_cast<void*>(p)) U;
    }
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

template <class T>
using FillLaterVector = std::vector<T, FillLaterAllocator<T>>;

}  // namespace korvel::crypto
