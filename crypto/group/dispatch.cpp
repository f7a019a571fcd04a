// The backend switch: one pointer per curve to the active backend's table, which every
// operation of arithmetic.hpp reads when it is called.
#include <atomic>

#include "crypto/group/backends.hpp"

namespace korvel::crypto {
namespace {

std::atomic<Backend> active{Backend::fast};

template <class C>
const CurveOperations<C>* table_of(Backend backend) {
  return backend == Backend::fast ? &fast_backend::Tables<C>::operations : &openssl_backend::Tables<C>::operations;
}

}  // namespace

template <class C>
constinit std::atomic<const CurveOperations<C>*> ActiveOperations<C>::table{&fast_backend::Tables<C>::operations};

#define KORVEL_INSTANTIATE(C) template struct ActiveOperations<C>;
KORVEL_FOR_EACH_CURVE(KORVEL_INSTANTIATE)
#undef KORVEL_INSTANTIATE

void set_backend(Backend backend) {
#define KORVEL_SELECT(C) ActiveOperations<C>::table.store(table_of<C>(backend), std::memory_order_relaxed);
  KORVEL_FOR_EACH_CURVE(KORVEL_SELECT)
#undef KORVEL_SELECT
  active.store(backend, std::memory_order_relaxed);
}

Backend active_backend() { return active.load(std::memory_order_relaxed); }

}  // namespace korvel::crypto
