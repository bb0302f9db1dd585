// CRegistry: one registry connection and one open key, closed by the
// destructor. Only the operations the program uses are built.
//
// Every operation returns true on success and false on failure, and stores
// the Win32 error code of the operation in LastError() (0 after success). A
// null name or null data gives ERROR_INVALID_PARAMETER (87) without touching
// the registry. Nothing is thrown.
#pragma once

#include <windows.h>

#include <string>

#include "handle.h"
#include "object.h"

class CRegistry : public CObject {
 public:
  static const CRuntimeClass runtimeClass;
  const CRuntimeClass* GetRuntimeClass() const noexcept override { return &runtimeClass; }

  CRegistry() noexcept = default;
  // Close when a root is connected; all state is cleared even if that fails.
  ~CRegistry() override;

  // HKEY_CLASSES_ROOT and HKEY_CURRENT_USER: the predefined handle itself is
  // the root (borrowed, never closed); a machine name gives ERROR_INVALID_HANDLE.
  // Any other root: RegConnectRegistryA(machine, root), also for the local
  // machine (machine null), which may hand back `root` itself (then borrowed
  // too). An object already connected is closed first.
  // On success records the machine name, or the local computer name (empty if
  // unknown). An internal exception gives 1064 (ERROR_EXCEPTION_IN_SERVICE).
  bool Connect(HKEY root, const char* machine = nullptr) noexcept;

  // Closes the open key, if any, then opens `subkey` of the root with
  // `access`. On success records the subkey as key name; on failure no key
  // is open and the key name is empty. Not connected: ERROR_INVALID_HANDLE.
  // An internal exception gives 1064.
  bool Open(const char* subkey, REGSAM access) noexcept;

  // Reads value `name` ("" is the default value) of the open key, at most
  // 2048 bytes, as text up to its first zero; the type is not checked. On
  // any failure (including ERROR_MORE_DATA for a longer value, and no key
  // open: ERROR_INVALID_HANDLE) `value` is emptied.
  bool QueryValue(const char* name, std::string& value) noexcept;

  // Writes `value` as REG_SZ with its terminating zero.
  bool SetValue(const char* name, const char* value) noexcept;

  bool DeleteValue(const char* name) noexcept;

  // Closes the open key, then the root if this object opened it. If closing
  // the root fails: false, the error in LastError(), the key closed all the
  // same and the rest of the state kept;
  // otherwise all state is cleared (LastError() 0) and true.
  bool Close() noexcept;

  long LastError() const noexcept { return m_lastError; }
  HKEY Key() const noexcept { return m_key.get(); }
  HKEY Root() const noexcept { return m_root; }
  const std::string& ComputerName() const noexcept { return m_computerName; }
  const std::string& KeyName() const noexcept { return m_keyName; }

 private:
  bool Fail(long error) noexcept;
  bool Succeed() noexcept;
  void Clear() noexcept;

  unique_hkey m_key;
  HKEY m_root = nullptr;          // the root in use: borrowed or m_ownedRoot
  unique_hkey m_ownedRoot;        // set when RegConnectRegistryA opened it
  long m_lastError = 0;
  std::string m_computerName;
  std::string m_keyName;
};
