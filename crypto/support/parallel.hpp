#pragma once
// The data-parallel work pool (oneTBB). Results land in their own index's slot, so they never
// depend on the number of threads or on how the pool divides the work.
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <cstddef>

namespace korvel {

// Calls body(i) for every i in [0, count) on the pool.
template <class Body>
void parallel_for_each_index(std::size_t count, Body&& body) {
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count), [&](const tbb::blocked_range<std::size_t>& range) {
    for (std::size_t i = range.begin(); i != range.end(); ++i) body(i);
  });
}

}  // namespace korvel
