#include "registry.h"

#include <cstring>
#include <memory>

namespace {

constexpr DWORD kValueBufferSize = 2048;
constexpr DWORD kComputerNameSize = 260;

bool IsPredefinedRoot(HKEY root) noexcept {
  return root == HKEY_CLASSES_ROOT || root == HKEY_CURRENT_USER;
}

}  // namespace

const CRuntimeClass CRegistry::runtimeClass = {
    "CRegistry", 0, [] { return std::unique_ptr<CObject>(new CRegistry); }, &CObject::runtimeClass};

CRegistry::~CRegistry() {
  // A root that could not be closed is not ours to try again.
  if (m_root && !Close()) m_ownedRoot.release();
}

bool CRegistry::Fail(long error) noexcept {
  m_lastError = error;
  return false;
}

bool CRegistry::Succeed() noexcept {
  m_lastError = 0;
  return true;
}

void CRegistry::Clear() noexcept {
  m_root = nullptr;
  m_lastError = 0;
  m_computerName.clear();
  m_keyName.clear();
}

bool CRegistry::Connect(HKEY root, const char* machine) noexcept {
  try {
    if (m_root && !Close()) m_ownedRoot.release();

    std::string name;
    if (machine) {
      name = machine;
    } else {
      char buffer[kComputerNameSize] = {};
      DWORD size = kComputerNameSize;
      if (GetComputerNameA(buffer, &size)) name.assign(buffer, strnlen(buffer, kComputerNameSize));
    }

    if (IsPredefinedRoot(root)) {
      // These are per-user views of the local machine: there is nothing to
      // connect to elsewhere.
      if (machine) return Fail(ERROR_INVALID_HANDLE);
      m_root = root;
    } else {
      HKEY connected = nullptr;
      LONG rc = RegConnectRegistryA(machine, root, &connected);
      if (rc != ERROR_SUCCESS) return Fail(rc);
      // For the local machine the system hands back the predefined handle
      // itself: borrowed like the roots above, not ours to close.
      if (connected != root) m_ownedRoot.reset(connected);
      m_root = connected;
    }
    m_computerName = std::move(name);
    return Succeed();
  } catch (...) {
    return Fail(ERROR_EXCEPTION_IN_SERVICE);
  }
}

bool CRegistry::Open(const char* subkey, REGSAM access) noexcept {
  try {
    if (!subkey) return Fail(ERROR_INVALID_PARAMETER);
    m_key.reset();
    m_keyName.clear();
    if (!m_root) return Fail(ERROR_INVALID_HANDLE);

    std::string name = subkey;
    // Opened into a local: what the call leaves in its out parameter on
    // failure is not a handle to own.
    HKEY opened = nullptr;
    LONG rc = RegOpenKeyExA(m_root, subkey, 0, access, &opened);
    if (rc != ERROR_SUCCESS) return Fail(rc);
    m_key.reset(opened);
    m_keyName = std::move(name);
    return Succeed();
  } catch (...) {
    return Fail(ERROR_EXCEPTION_IN_SERVICE);
  }
}

bool CRegistry::QueryValue(const char* name, std::string& value) noexcept {
  value.clear();
  if (!name) return Fail(ERROR_INVALID_PARAMETER);
  if (!m_key) return Fail(ERROR_INVALID_HANDLE);

  char buffer[kValueBufferSize] = {};
  DWORD size = kValueBufferSize;
  DWORD type = 0;
  LONG rc = RegQueryValueExA(m_key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  if (rc != ERROR_SUCCESS) return Fail(rc);
  // A value that fills the buffer need not end in a zero.
  std::size_t length = strnlen(buffer, size < kValueBufferSize ? size : kValueBufferSize);
  try {
    value.assign(buffer, length);
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  return Succeed();
}

bool CRegistry::SetValue(const char* name, const char* value) noexcept {
  if (!name || !value) return Fail(ERROR_INVALID_PARAMETER);
  if (!m_key) return Fail(ERROR_INVALID_HANDLE);
  std::size_t length = std::strlen(value) + 1;
  if (length > MAXDWORD) return Fail(ERROR_INVALID_PARAMETER);
  LONG rc = RegSetValueExA(m_key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                           static_cast<DWORD>(length));
  return rc == ERROR_SUCCESS ? Succeed() : Fail(rc);
}

bool CRegistry::DeleteValue(const char* name) noexcept {
  if (!name) return Fail(ERROR_INVALID_PARAMETER);
  if (!m_key) return Fail(ERROR_INVALID_HANDLE);
  LONG rc = RegDeleteValueA(m_key.get(), name);
  return rc == ERROR_SUCCESS ? Succeed() : Fail(rc);
}

bool CRegistry::Close() noexcept {
  m_key.reset();
  m_keyName.clear();
  if (m_ownedRoot) {
    // Closed by hand, unlike every other handle, because its result decides
    // whether the state may be dropped.
    LONG rc = RegCloseKey(m_ownedRoot.get());
    if (rc != ERROR_SUCCESS) return Fail(rc);
    m_ownedRoot.release();
  }
  Clear();
  return true;
}
