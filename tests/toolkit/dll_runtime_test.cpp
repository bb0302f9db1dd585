// The runtime of the libraries the shell loads and unloads for every
// request: a load must leave no TLS slot behind, exceptions must work in it,
// also in a second thread.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "test_thread.h"

namespace {

using ThrowAndCatchFn = int (*)(int);

std::string BesideThisTest(const char* name) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string dir(path);
  return dir.substr(0, dir.find_last_of('\\') + 1) + name;
}

// The lowest free TLS slot: leaked slots push it up.
DWORD NextTlsSlot() {
  const DWORD slot = TlsAlloc();
  TlsFree(slot);
  return slot;
}

// Loads the probe, throws in it (from two threads), unloads it.
void LoadThrowUnload(const std::string& path, int round) {
  HMODULE probe = LoadLibraryA(path.c_str());
  ASSERT_NE(probe, nullptr) << path;
  auto throwAndCatch = reinterpret_cast<ThrowAndCatchFn>(reinterpret_cast<void*>(GetProcAddress(probe, "ThrowAndCatch")));
  ASSERT_NE(throwAndCatch, nullptr);
  EXPECT_EQ(throwAndCatch(round), 1);
  int inThread = 0;
  { TestThread other([&] { inThread = throwAndCatch(round + 1); }); }
  EXPECT_EQ(inThread, 1);
  EXPECT_TRUE(FreeLibrary(probe));
  EXPECT_EQ(GetModuleHandleA(path.c_str()), nullptr) << "the probe stayed loaded";
}

TEST(DllRuntime, LoadsThatThrowLeaveNoTlsSlotBehind) {
  const std::string ours = BesideThisTest("runtime_probe.dll");
  LoadThrowUnload(ours, 0);  // one-time costs of the first load, if any
  const DWORD before = NextTlsSlot();
  for (int round = 0; round < 200; ++round) LoadThrowUnload(ours, round);
  EXPECT_EQ(NextTlsSlot(), before);
}

// The reason for the above: the compiler's own runtime keeps a slot per load.
TEST(DllRuntime, TheDefaultRuntimeLeaksASlotPerLoad) {
  const std::string plain = BesideThisTest("runtime_probe_plain.dll");
  LoadThrowUnload(plain, 0);
  const DWORD before = NextTlsSlot();
  for (int round = 0; round < 5; ++round) LoadThrowUnload(plain, round);
  EXPECT_GE(NextTlsSlot(), before + 5);
}

}  // namespace
