#include "dll_runtime.h"

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

// The runtime's DLL start-up calls this when it is not null; defining it
// here keeps the runtime's TLS support, and with it the TLS directory, out.
extern "C" {
extern const PIMAGE_TLS_CALLBACK __dyn_tls_init_callback;
const PIMAGE_TLS_CALLBACK __dyn_tls_init_callback = nullptr;
}

// The runtime's default reaction to an uncaught exception prints its
// demangled type on standard error, which a host process does not read
// anyway; ending as abort does keeps the demangler and printf out.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

// The library's own versions of these build std::logic_error and its kin,
// whose copy-on-write strings bring a second string implementation and a
// printf. The layout store catches std::exception, so these carry a fixed
// message and nothing else.
namespace {
class RuntimeLimit : public std::exception {
 public:
  explicit RuntimeLimit(const char* what) noexcept : m_what(what) {}
  const char* what() const noexcept override { return m_what; }

 private:
  const char* m_what;
};
}  // namespace

namespace std {
void __throw_bad_alloc() { throw std::bad_alloc(); }
void __throw_bad_array_new_length() { throw std::bad_array_new_length(); }
void __throw_length_error(const char*) { throw RuntimeLimit("length beyond the library's reach"); }
void __throw_logic_error(const char*) { throw RuntimeLimit("invalid use of the library"); }
void __throw_out_of_range(const char*) { throw RuntimeLimit("position out of range"); }
void __throw_out_of_range_fmt(const char*, ...) { throw RuntimeLimit("position out of range"); }
void __throw_invalid_argument(const char*) { throw RuntimeLimit("invalid argument"); }
}  // namespace std

namespace {

DWORD g_slot = TLS_OUT_OF_INDEXES;
HANDLE g_heap = nullptr;
std::uintptr_t g_lastIndex = 0;

// The compiler's record of one thread-local variable.
struct EmutlsObject {
  std::uintptr_t size;
  std::uintptr_t align;
  std::uintptr_t index;  // 0 until first used; then 1-based
  const void* templ;     // initial bytes, or null for zeros
};

// A thread's table: slot[0] holds the capacity, slot[i] variable i.
void** GrowTable(void** table, std::uintptr_t index) noexcept {
  const std::uintptr_t capacity = table ? reinterpret_cast<std::uintptr_t>(table[0]) : 0;
  if (index <= capacity) return table;
  const std::uintptr_t grown = index + 8;
  const SIZE_T bytes = (grown + 1) * sizeof(void*);
  void* p = table ? HeapReAlloc(g_heap, HEAP_ZERO_MEMORY, table, bytes) : HeapAlloc(g_heap, HEAP_ZERO_MEMORY, bytes);
  if (p == nullptr) return nullptr;
  table = static_cast<void**>(p);
  table[0] = reinterpret_cast<void*>(grown);
  return table;
}

}  // namespace

extern "C" void* __emutls_get_address(EmutlsObject* object) noexcept {
  std::uintptr_t index = __atomic_load_n(&object->index, __ATOMIC_ACQUIRE);
  if (index == 0) {
    const std::uintptr_t fresh = __atomic_add_fetch(&g_lastIndex, 1, __ATOMIC_RELAXED);
    std::uintptr_t expected = 0;
    index = __atomic_compare_exchange_n(&object->index, &expected, fresh, false, __ATOMIC_ACQ_REL,
                                        __ATOMIC_ACQUIRE)
                ? fresh
                : expected;
  }
  void** table = GrowTable(static_cast<void**>(TlsGetValue(g_slot)), index);
  if (table == nullptr) std::abort();  // as the runtime does: nothing to hand back
  TlsSetValue(g_slot, table);
  if (table[index] == nullptr) {
    const std::uintptr_t align = object->align > sizeof(void*) ? object->align : sizeof(void*);
    auto* raw = static_cast<unsigned char*>(HeapAlloc(g_heap, HEAP_ZERO_MEMORY, object->size + align));
    if (raw == nullptr) std::abort();
    auto* data = reinterpret_cast<unsigned char*>((reinterpret_cast<std::uintptr_t>(raw) + align - 1) & ~(align - 1));
    if (object->templ != nullptr) std::memcpy(data, object->templ, object->size);
    table[index] = data;
  }
  return table[index];
}

namespace dll_runtime {

bool Attach() noexcept {
  g_heap = HeapCreate(0, 0, 0);
  g_slot = TlsAlloc();
  return g_heap != nullptr && g_slot != TLS_OUT_OF_INDEXES;
}

void Detach() noexcept {
  if (g_slot != TLS_OUT_OF_INDEXES) TlsFree(g_slot);
  g_slot = TLS_OUT_OF_INDEXES;
  if (g_heap != nullptr) HeapDestroy(g_heap);
  g_heap = nullptr;
}

}  // namespace dll_runtime
