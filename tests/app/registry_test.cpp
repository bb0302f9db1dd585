// CRegistry against the real registry (under Wine: the test prefix's), in
// scratch keys of its own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "registry.h"
#include "registry_test_util.h"

namespace {

// The test writes a per-process value into this machine-wide key and removes it again within the
// same test.
const char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kAppPaths[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths";

// This is the name Connect must report for a local connection. It is empty if the system call
// fails.
std::string LocalComputerName() {
  char name[260] = {};
  DWORD size = sizeof name;
  return GetComputerNameA(name, &size) ? name : "";
}

// This is the state of an object never connected or just closed. A closed object must also have
// dropped any earlier error code.
void ExpectEmpty(const CRegistry& reg) {
  EXPECT_EQ(reg.Key(), nullptr);
  EXPECT_EQ(reg.Root(), nullptr);
  EXPECT_EQ(reg.LastError(), 0);
  EXPECT_EQ(reg.ComputerName(), "");
  EXPECT_EQ(reg.KeyName(), "");
}

// A CRegistry on the current user's root with `subkey` open for everything.
void OpenScratch(CRegistry& reg, const ScratchKey& scratch) {
  // Open only works after Connect; on an unconnected object it fails with ERROR_INVALID_HANDLE.
  ASSERT_TRUE(reg.Connect(HKEY_CURRENT_USER));
  ASSERT_TRUE(reg.Open(scratch.path().c_str(), KEY_ALL_ACCESS)) << reg.LastError();
}

// The object carries a runtime class record named after the class and derived from the CObject
// record.
TEST(CRegistry, StartsEmptyWithItsClassRecord) {
  CRegistry reg;
  ExpectEmpty(reg);
  EXPECT_STREQ(reg.GetRuntimeClass()->m_lpszClassName, "CRegistry");
  EXPECT_TRUE(reg.IsKindOf(&CObject::runtimeClass));
}

// For these two roots the object keeps the given handle itself. Asking for them on another
// computer is refused with ERROR_INVALID_HANDLE, and the object stays unconnected.
TEST(CRegistryConnect, PredefinedRootsAreUsedAsTheyAre) {
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_CLASSES_ROOT}) {
    CRegistry reg;
    EXPECT_TRUE(reg.Connect(root));
    EXPECT_EQ(reg.Root(), root);
    EXPECT_EQ(reg.LastError(), 0);
    EXPECT_EQ(reg.ComputerName(), LocalComputerName());

    CRegistry remote;
    EXPECT_FALSE(remote.Connect(root, "ELSEWHERE"));
    EXPECT_EQ(remote.LastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(remote.Root(), nullptr);
    EXPECT_EQ(remote.ComputerName(), "");
  }
  // The borrowed root is not closed with the object.
  HKEY key = nullptr;
  // Opening a subkey of the current user's root still works after both objects are destroyed, so
  // destruction did not close the borrowed root. The owner closes the opened subkey.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_SUCCESS);
  unique_hkey owner(key);
}

// The local machine root gets a root of its own, non-null but not checked to be the same handle. A
// connection by the local computer's name also works. An unreachable host fails with a nonzero
// error and leaves root and name empty.
TEST(CRegistryConnect, OtherRootsAreConnectedAlsoLocally) {
  CRegistry local;
  ASSERT_TRUE(local.Connect(HKEY_LOCAL_MACHINE));
  EXPECT_NE(local.Root(), nullptr);
  EXPECT_EQ(local.ComputerName(), LocalComputerName());
  EXPECT_TRUE(local.Open("Software", KEY_READ)) << local.LastError();

  CRegistry byName;
  std::string name = LocalComputerName();
  ASSERT_TRUE(byName.Connect(HKEY_LOCAL_MACHINE, name.c_str())) << byName.LastError();
  EXPECT_EQ(byName.ComputerName(), name);

  CRegistry unreachable;
  EXPECT_FALSE(unreachable.Connect(HKEY_LOCAL_MACHINE, "\\\\KV-NO-SUCH-HOST"));
  EXPECT_NE(unreachable.LastError(), 0);
  EXPECT_EQ(unreachable.Root(), nullptr);
  EXPECT_EQ(unreachable.ComputerName(), "");
}

// A second Connect closes the key opened under the first connection and forgets its name, so Open
// must be called again.
TEST(CRegistryConnect, ConnectingAgainClosesTheFirstConnection) {
  CRegistry reg;
  ASSERT_TRUE(reg.Connect(HKEY_LOCAL_MACHINE));
  ASSERT_TRUE(reg.Open("Software", KEY_READ));
  HKEY firstKey = reg.Key();
  ASSERT_TRUE(reg.Connect(HKEY_CURRENT_USER));
  EXPECT_EQ(reg.Root(), HKEY_CURRENT_USER);
  EXPECT_FALSE(IsOpenKey(firstKey));
  EXPECT_EQ(reg.Key(), nullptr);
  EXPECT_EQ(reg.KeyName(), "");
}

// Open rules: an unconnected object gives ERROR_INVALID_HANDLE. A null name gives
// ERROR_INVALID_PARAMETER and keeps the current key. A missing key closes the current key before
// failing with ERROR_FILE_NOT_FOUND, leaving no key at all.
TEST(CRegistryOpen, RecordsTheKeyAndReportsErrors) {
  ScratchKey scratch;
  CRegistry reg;
  EXPECT_FALSE(reg.Open(scratch.path().c_str(), KEY_READ));
  EXPECT_EQ(reg.LastError(), ERROR_INVALID_HANDLE) << "not connected";

  OpenScratch(reg, scratch);
  EXPECT_EQ(reg.KeyName(), scratch.path());
  EXPECT_EQ(reg.LastError(), 0);
  HKEY open = reg.Key();

  EXPECT_FALSE(reg.Open(nullptr, KEY_READ));
  EXPECT_EQ(reg.LastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(reg.Key(), open) << "a null name touches nothing";
  EXPECT_EQ(reg.KeyName(), scratch.path());

  EXPECT_FALSE(reg.Open((scratch.path() + "\\missing").c_str(), KEY_READ));
  EXPECT_EQ(reg.LastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(reg.Key(), nullptr);
  EXPECT_EQ(reg.KeyName(), "");
  EXPECT_FALSE(IsOpenKey(open));
}

TEST(CRegistryOpen, ASecondKeyClosesTheFirst) {
  ScratchKey scratch;
  ASSERT_TRUE(scratch.SetText("second", "v", "2"));
  CRegistry reg;
  OpenScratch(reg, scratch);
  HKEY first = reg.Key();
  ASSERT_TRUE(reg.Open((scratch.path() + "\\second").c_str(), KEY_READ));
  EXPECT_EQ(reg.KeyName(), scratch.path() + "\\second");
  // The system may hand the freed number out again at once.
  if (reg.Key() != first) {
    // Closing is checked only when the handle number changed; a reused number would look open.
    EXPECT_FALSE(IsOpenKey(first));
  }
  std::string value;
  EXPECT_TRUE(reg.QueryValue("v", value));
  EXPECT_EQ(value, "2");
}

struct QueryCase {
  const char* name;
  DWORD type;
  // The "missing" row has no data, so it is never written and stays absent for the read.
  std::vector<char> data;  // absent value when empty and type is REG_NONE
  bool found;
  std::string expected;
  long error;
};

// Without the terminator, the stored bytes end exactly at the text's last character.
std::vector<char> Bytes(const std::string& text, bool zero = true) {
  std::vector<char> bytes(text.begin(), text.end());
  if (zero) bytes.push_back('\0');
  return bytes;
}

// The rows bound the read buffer at 2048 bytes. 2047 characters plus a zero fit. 2048 characters
// plus a zero fail with ERROR_MORE_DATA. 2048 bytes with no zero fit and read whole. The stored
// type is ignored, and the text ends at the first zero. The empty name reads the key's default
// value.
TEST(CRegistryQueryValue, ReadsTextUpToItsZeroWithinTheBuffer) {
  const QueryCase cases[] = {
      {"text", REG_SZ, Bytes("hello"), true, "hello", 0},
      {"", REG_SZ, Bytes("default value"), true, "default value", 0},
      {"empty", REG_SZ, Bytes(""), true, "", 0},
      {"no zero", REG_SZ, Bytes("abc", false), true, "abc", 0},
      {"largest", REG_SZ, Bytes(std::string(2047, 'x')), true, std::string(2047, 'x'), 0},
      {"too long", REG_SZ, Bytes(std::string(2048, 'x')), false, "", ERROR_MORE_DATA},
      {"full buffer without zero", REG_BINARY, Bytes(std::string(2048, 'y'), false), true, std::string(2048, 'y'), 0},
      {"type not checked", REG_DWORD, Bytes("ABC"), true, "ABC", 0},
      {"embedded zero", REG_MULTI_SZ, Bytes(std::string("one\0two\0", 8)), true, "one", 0},
      {"missing", REG_NONE, {}, false, "", ERROR_FILE_NOT_FOUND},
  };
  ScratchKey scratch;
  // Every value is written through the helper before the object opens the key, so the reads see
  // all of them at once.
  for (const QueryCase& c : cases) {
    if (!c.data.empty()) {
      ASSERT_TRUE(scratch.Set("", c.name, c.type, c.data.data(), static_cast<DWORD>(c.data.size())));
    }
  }
  CRegistry reg;
  OpenScratch(reg, scratch);
  for (const QueryCase& c : cases) {
    // "stale" shows that the output is overwritten on failure too: a failed read leaves it empty.
    std::string value = "stale";
    EXPECT_EQ(reg.QueryValue(c.name, value), c.found) << c.name;
    EXPECT_EQ(value, c.expected) << c.name;
    EXPECT_EQ(reg.LastError(), c.error) << c.name;
  }
}

// An unconnected object and a null value name are both rejected. The output string is emptied even
// then.
TEST(CRegistryQueryValue, BadCallsEmptyTheString) {
  ScratchKey scratch;
  CRegistry reg;
  std::string value = "stale";
  EXPECT_FALSE(reg.QueryValue("v", value));
  EXPECT_EQ(reg.LastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(value, "");

  OpenScratch(reg, scratch);
  value = "stale";
  EXPECT_FALSE(reg.QueryValue(nullptr, value));
  EXPECT_EQ(reg.LastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(value, "");
}

TEST(CRegistrySetValue, WritesTextWithItsZero) {
  ScratchKey scratch;
  CRegistry reg;
  OpenScratch(reg, scratch);
  for (std::string text : {"C:\\Program Files\\Kelvane\\Kelvane.exe", "", "second write wins"}) {
    for (const char* name : {"Kelvane", ""}) {
      ASSERT_TRUE(reg.SetValue(name, text.c_str())) << reg.LastError();
      EXPECT_EQ(reg.LastError(), 0);
      // This buffer holds the longest text with its zero, 37 bytes; the size check then confirms
      // that the zero was written.
      char data[64] = {};
      DWORD size = sizeof data;
      DWORD type = REG_NONE;
      ASSERT_EQ(RegQueryValueExA(scratch.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size),
                ERROR_SUCCESS);
      EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
      EXPECT_EQ(size, text.size() + 1);
      EXPECT_EQ(std::string(data), text);
    }
  }
}

TEST(CRegistrySetValue, BadCallsTouchNothing) {
  ScratchKey scratch;
  CRegistry reg;
  EXPECT_FALSE(reg.SetValue("v", "x"));
  EXPECT_EQ(reg.LastError(), ERROR_INVALID_HANDLE);
  OpenScratch(reg, scratch);
  EXPECT_FALSE(reg.SetValue(nullptr, "x"));
  EXPECT_EQ(reg.LastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(reg.SetValue("v", nullptr));
  EXPECT_EQ(reg.LastError(), ERROR_INVALID_PARAMETER);
  // Starting at 1 means a failed info query cannot pass as an empty key.
  DWORD values = 1;
  RegQueryInfoKeyA(scratch.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                   nullptr, nullptr);
  EXPECT_EQ(values, 0u);
}

// Deletion needs an open key and a name. A second delete of the same value fails with
// ERROR_FILE_NOT_FOUND.
TEST(CRegistryDeleteValue, DeletesOnceThenReportsTheMissingValue) {
  ScratchKey scratch;
  ASSERT_TRUE(scratch.SetText("", "v", "x"));
  CRegistry reg;
  EXPECT_FALSE(reg.DeleteValue("v"));
  EXPECT_EQ(reg.LastError(), ERROR_INVALID_HANDLE);
  OpenScratch(reg, scratch);
  EXPECT_FALSE(reg.DeleteValue(nullptr));
  EXPECT_EQ(reg.LastError(), ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(reg.DeleteValue("v"));
  EXPECT_EQ(reg.LastError(), 0);
  EXPECT_FALSE(reg.DeleteValue("v"));
  EXPECT_EQ(reg.LastError(), ERROR_FILE_NOT_FOUND);
}

// The root of the local machine is the predefined handle (see Connect): a
// root that fails to close cannot be had here, on a remote machine only.
TEST(CRegistryClose, ClosesTheKeyAndClearsAll) {
  CRegistry reg;
  ASSERT_TRUE(reg.Connect(HKEY_LOCAL_MACHINE));
  ASSERT_TRUE(reg.Open("Software", KEY_READ));
  HKEY key = reg.Key();
  std::string value;
  // This failure leaves a nonzero error so that Close can be seen resetting it.
  EXPECT_FALSE(reg.QueryValue("KelvaneTest-missing", value));  // leaves an error behind
  EXPECT_TRUE(reg.Close());
  ExpectEmpty(reg);
  EXPECT_FALSE(IsOpenKey(key));
  // Close on an already closed object still reports success; afterwards the object acts as never
  // connected.
  EXPECT_TRUE(reg.Close()) << "closing twice is harmless";

  value = "stale";
  EXPECT_FALSE(reg.QueryValue("v", value));
  EXPECT_EQ(reg.LastError(), ERROR_INVALID_HANDLE);
}

// Destruction alone, with no Close call, must release the opened key.
TEST(CRegistryDestructor, ClosesTheKey) {
  HKEY key = nullptr;
  {
    CRegistry reg;
    ASSERT_TRUE(reg.Connect(HKEY_LOCAL_MACHINE));
    ASSERT_TRUE(reg.Open("Software", KEY_READ));
    key = reg.Key();
  }
  EXPECT_FALSE(IsOpenKey(key));
}

// The program's own calls, on keys of the machine with names of the tests.
TEST(CRegistryProgramCalls, AppPathsMissingLeavesEmptyText) {
  CRegistry reg;
  reg.Connect(HKEY_LOCAL_MACHINE);
  // The process id in the name keeps it from matching a real entry, so Open fails with
  // ERROR_FILE_NOT_FOUND. Both queries then run with no key open.
  std::string key = std::string(kAppPaths) + "\\KelvaneTest-absent-" + std::to_string(GetCurrentProcessId()) + ".exe";
  EXPECT_FALSE(reg.Open(key.c_str(), KEY_ALL_ACCESS));
  EXPECT_EQ(reg.LastError(), ERROR_FILE_NOT_FOUND);
  std::string path = "stale";
  EXPECT_FALSE(reg.QueryValue("", path));
  EXPECT_EQ(path, "");
  EXPECT_FALSE(reg.QueryValue("Path", path));
  EXPECT_EQ(path, "");
}

TEST(CRegistryProgramCalls, AppPathsPresentGivesBothPaths) {
  // The key is made under the machine's App Paths key with a unique name. Its default value holds
  // the program path and "Path" holds its folder, and the helper deletes the key when the test
  // ends.
  ScratchKey app(HKEY_LOCAL_MACHINE, kAppPaths, UniqueName("KelvaneTest-", ".exe"));
  ASSERT_TRUE(app.SetText("", "", "C:\\Program Files\\Kelvane\\Kelvane.exe"));
  ASSERT_TRUE(app.SetText("", "Path", "C:\\Program Files\\Kelvane"));
  CRegistry reg;
  reg.Connect(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.Open(app.path().c_str(), KEY_ALL_ACCESS)) << reg.LastError();
  std::string path;
  EXPECT_TRUE(reg.QueryValue("", path));
  EXPECT_EQ(path, "C:\\Program Files\\Kelvane\\Kelvane.exe");
  EXPECT_TRUE(reg.QueryValue("Path", path));
  EXPECT_EQ(path, "C:\\Program Files\\Kelvane");
}

// Writing, reading with deleting, and the final check each use a fresh object and connection, so
// nothing depends on one handle. Results of Connect and Open are unchecked; a failure there
// surfaces through the value calls.
TEST(CRegistryProgramCalls, RunValueOnThenOff) {
  const std::string name = "KelvaneTest-" + std::to_string(GetCurrentProcessId());
  const char exe[] = "C:\\Program Files\\Kelvane\\Kelvane.exe";
  {
    CRegistry reg;
    reg.Connect(HKEY_LOCAL_MACHINE);
    reg.Open(kRunKey, KEY_ALL_ACCESS);
    ASSERT_TRUE(reg.SetValue(name.c_str(), exe)) << reg.LastError();
  }
  {
    CRegistry reg;
    reg.Connect(HKEY_LOCAL_MACHINE);
    reg.Open(kRunKey, KEY_ALL_ACCESS);
    std::string value;
    EXPECT_TRUE(reg.QueryValue(name.c_str(), value));
    EXPECT_EQ(value, exe) << "stored without quotes";
    EXPECT_TRUE(reg.DeleteValue(name.c_str()));
  }
  CRegistry reg;
  reg.Connect(HKEY_LOCAL_MACHINE);
  reg.Open(kRunKey, KEY_ALL_ACCESS);
  std::string value;
  EXPECT_FALSE(reg.QueryValue(name.c_str(), value));
  EXPECT_EQ(reg.LastError(), ERROR_FILE_NOT_FOUND);
}

}  // namespace
