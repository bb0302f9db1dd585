#!/usr/bin/env python3
"""Checks the import tables of Windows binaries against win32_imports.txt.

Wine exports every function whatever Windows version it claims, so a binary
that imports a function Windows 95 or XP lacks runs here and is refused at
start there: only its import table shows it.

  check_imports.py OBJDUMP TABLE DIST_DIR [DELIVERABLE...]

Every .exe and .dll in DIST_DIR is checked; each DELIVERABLE named must
exist (a stale or half-built dist folder fails). A binary fails on:
  - an import from a DLL that Windows 95 to XP do not all ship (nor ours);
  - an import the table does not list;
  - an import newer than Windows 95 or NT 4.0;
  - an import 95, 98 and Me only stub whose row says neither how our code
    avoids it nor how the runtime copes, or whose row says never;
  - a TLS directory in a DLL (every DLL we ship enters other processes,
    and Windows 95 refuses to load one with a TLS directory at run time);
  - OS or subsystem version fields above 4.0.
The table itself must be well formed.
"""
import re
import subprocess
import sys
from pathlib import Path

SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll",
               "comctl32.dll", "version.dll", "msvcrt.dll"}
OUR_DLLS = {"quillet.dll", "brindleg.dll", "brindlec.dll", "brindlek.dll"}
NINE_X = {"95": 0, "98": 1, "me": 2, "stub": 0, "none": 9}
NT = {"3.1": 0, "3.5": 1, "3.51": 2, "4.0": 3, "5.0": 4, "5.1": 5, "6.0": 6}
SOURCES = {"sdk", "mslu", "crt"}


def read_table(path):
    table, errors = {}, []
    for number, line in enumerate(Path(path).read_text().splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        cells = [c.strip() for c in line.split("|")]
        where = f"{path}:{number}"
        if len(cells) != 6:
            errors.append(f"{where}: {len(cells)} columns, not 6")
            continue
        dll, function, nine_x, nt, how, source = cells
        if nine_x not in NINE_X or nt not in NT or source not in SOURCES:
            errors.append(f"{where}: unknown 9x '{nine_x}', nt '{nt}' or source '{source}'")
            continue
        if nine_x == "stub" and not re.match(r"(avoided|runtime|never): \S", how):
            errors.append(f"{where}: {function} is a stub on 95/98/Me and its row says neither "
                          "how our code avoids it ('avoided: ...') nor how the runtime copes ('runtime: ...')")
        if nine_x != "stub" and how != "-" and not how.startswith("never: "):
            errors.append(f"{where}: {function} is not a stub; its 'how' must be '-' or 'never: ...'")
        if (dll, function) in table:
            errors.append(f"{where}: {dll} {function} listed twice")
        table[(dll, function)] = (nine_x, nt, how)
    return table, errors


def pe_facts(objdump, binary):
    out = subprocess.run([objdump, "-p", str(binary)], capture_output=True, text=True)
    if out.returncode != 0:
        raise ValueError(out.stderr.strip() or "objdump failed")
    imports, dll = [], None
    fields = {}
    tls = None
    for line in out.stdout.splitlines():
        m = re.match(r"\s*DLL Name:\s*(\S+)", line)
        if m:
            dll = m.group(1).lower()
            continue
        m = re.match(r"\t[0-9a-f]+\t\s*\d+\s+(\S+)", line)
        if m and dll:
            imports.append((dll, m.group(1)))
            continue
        m = re.match(r"(Major|Minor)(OSystem|Subsystem)Version\s+(\d+)", line)
        if m:
            fields[m.group(1) + m.group(2)] = int(m.group(3))
            continue
        m = re.match(r"Entry 9 ([0-9a-f]+) ([0-9a-f]+) Thread Storage Directory", line)
        if m:
            tls = int(m.group(1), 16) != 0 or int(m.group(2), 16) != 0
        if line.startswith("The Export Tables") or line.startswith("PE File Base Relocations"):
            dll = None
    if len(fields) != 4 or tls is None:
        raise ValueError("headers not understood")
    return imports, fields, tls


def check_binary(objdump, binary, table):
    problems = []
    imports, fields, tls = pe_facts(objdump, binary)
    if not imports:
        return ["no import table found"]
    for dll, function in imports:
        if dll in OUR_DLLS:
            continue
        if dll not in SYSTEM_DLLS:
            problems.append(f"imports {dll}, which Windows 95 to XP do not all ship")
            continue
        row = table.get((dll, function))
        if row is None:
            problems.append(f"imports {dll} {function}, which the table does not list")
            continue
        nine_x, nt, how = row
        if how.startswith("never: "):
            problems.append(f"imports {dll} {function}, which no binary may import: {how[7:]}")
        if NINE_X[nine_x] > 0:
            problems.append(f"imports {dll} {function}, which Windows 95 does not export ({nine_x})")
        if NT[nt] > NT["4.0"]:
            problems.append(f"imports {dll} {function}, which Windows NT exports only from {nt}")
    for kind in ("OSystem", "Subsystem"):
        version = (fields["Major" + kind], fields["Minor" + kind])
        if version > (4, 0):
            problems.append(f"{kind} version {version[0]}.{version[1]} is above 4.0")
    if binary.suffix.lower() == ".dll" and tls:
        problems.append("has a TLS directory: Windows 95 refuses to load it into another process")
    return problems


def main(argv):
    if len(argv) < 4:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    objdump, table_path, dist = argv[1], argv[2], Path(argv[3])
    status = 0
    table, errors = read_table(table_path)
    for error in errors:
        print(error)
        status = 1
    for name in argv[4:]:
        if not Path(name).exists():
            print(f"missing deliverable: {name}")
            status = 1
    binaries = sorted(p for p in dist.iterdir() if p.suffix.lower() in (".exe", ".dll")) if dist.is_dir() else []
    if not binaries:
        print(f"no .exe or .dll in {dist}")
        return 1
    for binary in binaries:
        try:
            problems = check_binary(objdump, binary, table)
        except ValueError as e:
            problems = [f"not readable as a PE file: {e}"]
        for problem in problems:
            print(f"{binary.name}: {problem}")
        if problems:
            status = 1
        else:
            print(f"{binary.name}: ok")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
