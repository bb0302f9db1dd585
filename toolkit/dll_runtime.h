// What a DLL that enters other processes (the desktop server) needs of the
// C++ runtime beyond the compiler's defaults, so that a load leaves nothing
// behind in the host process when it is unloaded again:
// - no TLS directory (Windows 95 refuses to load a DLL with one at run time,
//   and a hook DLL is loaded exactly so);
// - the C++ runtime's thread-local data (the exception being handled) in a
//   TLS slot and heap of this load, both freed when the DLL is unloaded. The
//   compiler's own version takes a slot on the first exception and never
//   gives it back: a few dozen to a thousand loads would use up the host's
//   slots and abort it;
// - no verbose terminate handler (it brings a demangler and printf).
// Link dll_runtime.cpp into the DLL itself (not from a static library, so
// that it wins over the runtime's own definitions) and call these from
// DllMain. A link error "multiple definition of std::__throw_..." means the
// DLL has begun to use a part of the library (std::runtime_error, say) whose
// errors these replacements do not cover: throw our own exceptions instead,
// or add the missing ones here.
#pragma once

namespace dll_runtime {

// DLL_PROCESS_ATTACH: false when the slot or the heap cannot be had; the
// DLL should then refuse to load.
bool Attach() noexcept;
// DLL_PROCESS_DETACH: frees the slot and every thread's data at once.
void Detach() noexcept;

}  // namespace dll_runtime
