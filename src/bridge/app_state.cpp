/*
 * A closable counting semaphore whose permits hold a shared pointer to it, so it outlives them,
 * and hand their count back on release.
 */
#include "src/bridge/app_state.hpp"

namespace korvel::app {

OwnedPermit& OwnedPermit::operator=(OwnedPermit&& other) noexcept {
  if (this != &other) {
    // The permit held so far goes back before the new one is taken over; self-assignment keeps it.
    release();
    semaphore_ = std::move(other.semaphore_);
  }
  return *this;
}

void OwnedPermit::release() {
  // Moving the pointer out first makes a second release do nothing.
  if (auto semaphore = std::move(semaphore_)) semaphore->give_back();
}

std::optional<OwnedPermit> Semaphore::acquire_owned(const std::shared_ptr<Semaphore>& semaphore) {
  std::unique_lock lock(semaphore->mutex_);
  semaphore->freed_.wait(lock, [&] { return semaphore->closed_ || semaphore->available_ > 0; });
  // Closing wins even when a permit is free.
  if (semaphore->closed_) return std::nullopt;
  --semaphore->available_;
  return OwnedPermit(semaphore);
}

std::optional<OwnedPermit> Semaphore::try_acquire_owned(const std::shared_ptr<Semaphore>& semaphore) {
  std::lock_guard lock(semaphore->mutex_);
  if (semaphore->closed_ || semaphore->available_ == 0) return std::nullopt;
  --semaphore->available_;
  return OwnedPermit(semaphore);
}

void Semaphore::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  // All waiters must wake to return empty-handed; a returned permit serves just one.
  freed_.notify_all();
}

std::size_t Semaphore::available_permits() const {
  std::lock_guard lock(mutex_);
  return available_;
}

void Semaphore::give_back() {
  {
    std::lock_guard lock(mutex_);
    ++available_;
  }
  freed_.notify_one();
}

AppState make_app_state() { return AppState{std::make_shared<Semaphore>(1)}; }

}  // namespace korvel::app
