#pragma once
// Lists whose elements are written before they are read: sizing one leaves plain elements
// unset instead of zeroing them. A large table that the pool fills is then first touched by
// the threads that fill it, instead of page by page on the one thread that sized it.
// FillLaterSecretVector is the same for a working list of secrets, wiped when freed.
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "crypto/support/secret.hpp"

namespace korvel::crypto {

// Base allocates and frees; only the construction of elements changes.
template <class T, class Base = std::allocator<T>>
class FillLaterAllocator : public Base {
 public:
  template <class U>
  struct rebind {
    using other = FillLaterAllocator<U, typename std::allocator_traits<Base>::template rebind_alloc<U>>;
  };
  FillLaterAllocator() noexcept = default;
  template <class U, class B>
  FillLaterAllocator(const FillLaterAllocator<U, B>&) noexcept {}  // NOLINT(google-explicit-constructor)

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

template <class T>
using FillLaterSecretVector = SecretVector<T, FillLaterAllocator<T, WipingAllocator<T>>>;

}  // namespace korvel::crypto
