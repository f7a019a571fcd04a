#pragma once
// AppState: the application's one shared state value, a single-permit semaphore that lets one
// mix or decrypt computation run at a time. A task takes the permit as an OwnedPermit and moves
// it into its worker thread, which gives it back by dropping it.
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>

namespace korvel::app {

class Semaphore;

class OwnedPermit {
 public:
  OwnedPermit(OwnedPermit&& other) noexcept : semaphore_(std::move(other.semaphore_)) {}
  OwnedPermit& operator=(OwnedPermit&& other) noexcept;
  OwnedPermit(const OwnedPermit&) = delete;
  OwnedPermit& operator=(const OwnedPermit&) = delete;
  ~OwnedPermit() { release(); }

  // Gives the permit back now; later calls and the destructor do nothing.
  void release();

 private:
  friend class Semaphore;
  explicit OwnedPermit(std::shared_ptr<Semaphore> semaphore) : semaphore_(std::move(semaphore)) {}
  std::shared_ptr<Semaphore> semaphore_;
};

class Semaphore {
 public:
  explicit Semaphore(std::size_t permits) : available_(permits) {}

  // Waits for a permit; nothing once the semaphore is closed (also while waiting).
  static std::optional<OwnedPermit> acquire_owned(const std::shared_ptr<Semaphore>& semaphore);
  // Takes a permit only if one is free now.
  static std::optional<OwnedPermit> try_acquire_owned(const std::shared_ptr<Semaphore>& semaphore);
  void close();
  std::size_t available_permits() const;

 private:
  friend class OwnedPermit;
  void give_back();

  mutable std::mutex mutex_;
  std::condition_variable freed_;
  std::size_t available_;
  bool closed_ = false;
};

struct AppState {
  std::shared_ptr<Semaphore> semaphore;
};

// The application's state: a semaphore with exactly one permit.
AppState make_app_state();

}  // namespace korvel::app
