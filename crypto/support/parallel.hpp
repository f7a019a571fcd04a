#pragma once
// The data-parallel work pool (oneTBB). Results land in their own index's slot, so they never
// depend on the number of threads or on how the pool divides the work.
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>

#include <cstddef>
#include <utility>

namespace korvel {

// Calls body(i) for every i in [0, count) on the pool.
template <class Body>
void parallel_for_each_index(std::size_t count, Body&& body) {
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count), [&](const tbb::blocked_range<std::size_t>& range) {
    for (std::size_t i = range.begin(); i != range.end(); ++i) body(i);
  });
}

// Runs the functions side by side on the pool and returns when all have; an exception from one
// is rethrown here once every one has stopped. For independent parts of one computation that
// are parallel inside: the pool takes work from one while another leaves threads idle.
template <class... Bodies>
void run_side_by_side(Bodies&&... bodies) {
  tbb::parallel_invoke(std::forward<Bodies>(bodies)...);
}

}  // namespace korvel
