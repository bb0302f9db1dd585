// A thread for tests under Wine. The shipped binaries are built with the
// win32 thread model, which has no std::thread in this compiler: a test that
// needs a second thread uses this, which joins when it goes.
#pragma once

#include <windows.h>

#include <functional>
#include <utility>

#include "handle.h"

class TestThread {
 public:
  explicit TestThread(std::function<void()> body) : m_body(std::move(body)) {
    m_thread.reset(CreateThread(nullptr, 0, Run, this, 0, nullptr));
  }
  ~TestThread() { join(); }
  TestThread(const TestThread&) = delete;
  TestThread& operator=(const TestThread&) = delete;

  void join() {
    if (m_thread) WaitForSingleObject(m_thread.get(), INFINITE);
    m_thread.reset();
  }

 private:
  static DWORD WINAPI Run(void* self) noexcept {
    try {
      static_cast<TestThread*>(self)->m_body();
    } catch (...) {
    }
    return 0;
  }

  std::function<void()> m_body;
  unique_handle m_thread;
};
