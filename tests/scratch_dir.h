// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

class ScratchDir {
 public:
  ScratchDir() {
    // Shared by every ScratchDir in the process, so two made within the same clock tick still get
    // different names.
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (;;) {
      m_path = std::filesystem::temp_directory_path() /
               ("kvtest-" + std::to_string(stamp) + "-" + std::to_string(counter++));
      // create_directory returns false when the folder already exists; the loop then tries the
      // next counter value.
      if (std::filesystem::create_directory(m_path)) break;
    }
  }
  ~ScratchDir() {
    std::error_code ec;
    // The error_code overload does not throw, so a folder that cannot be removed is left in place
    // instead of failing the destructor.
    std::filesystem::remove_all(m_path, ec);
  }
  // Copying would let two objects remove the same folder.
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string Path() const { return m_path.string(); }
  // Only joins the name to the folder path; nothing is created.
  std::string File(const std::string& name) const { return (m_path / name).string(); }

 private:
  std::filesystem::path m_path;
};
