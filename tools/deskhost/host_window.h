// How the host's windows are known from outside: the classes a shell
// desktop has, and a property the host sets once every icon is in place.
#pragma once

inline constexpr char kProgmanClass[] = "Progman";
inline constexpr char kProgmanTitle[] = "Program Manager";
inline constexpr char kDefViewClass[] = "SHELLDLL_DefView";
// GetPropA/SetPropA name; its value is 1 once the host takes commands.
inline constexpr char kReadyProperty[] = "KvDeskhostReady";
