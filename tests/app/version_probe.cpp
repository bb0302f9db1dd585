// A library needs code of its own; the version block is all the tests read.
extern "C" __declspec(dllexport) int KvVersionProbe() { return 0; }
