#pragma once
// Where blocking work runs. The window's main thread must never wait on a disk or a file
// manager, so file work goes to one background worker; it runs jobs one at a time, in the order
// they were posted, which keeps two writes of the same file in the order the page made them.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace korvel::app {

class Executor {
 public:
  virtual ~Executor() = default;
  virtual void post(std::function<void()> job) = 0;
};

// Runs each job at once on the posting thread (tests, the headless runner).
class InlineExecutor final : public Executor {
 public:
  void post(std::function<void()> job) override { job(); }
};

class SerialWorker final : public Executor {
 public:
  SerialWorker();
  // Runs the jobs still queued, then ends the thread.
  ~SerialWorker() override;
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;

  void post(std::function<void()> job) override;

 private:
  void loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace korvel::app
