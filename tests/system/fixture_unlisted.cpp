// Imports an old function the table does not list: the import check must ask for a row.
#include <windows.h>

int main() { return Beep(440, 1) ? 0 : 1; }
