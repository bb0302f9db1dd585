#!/usr/bin/env python3
"""Writes layout files that cost the reader far more memory than their size.

  make_repro.py FOLDER [--scale N]

Each file is written twice: as a layout file (*.cfg) and as an input of
fuzz_layout_reader (*.fuzz: mode byte 0, then the file). They stay out of the
seed corpus: they are large, and the first two are out-of-memory reports
under the fuzzer's default limits.

  prealloc-1MiB      any bytes behind a header stating 4 GiB: the reader
                     allocates and zeroes about 1032 times the file size (1 GiB)
                     before inflate refuses the first byte
  length-error-2MiB  the same past 2 GiB: in the 32-bit build the vector's
                     max_size is exceeded and std::length_error escapes
                     ReadLayoutImage and CKelvaneSet::Load
  user-flood         a sound file of 14 KB holding 2 million users (185 MB)
"""
import struct
import sys
import zlib

KEY = 0
for c in b"kqtz581#\xf3":
    KEY ^= c  # one XOR with every password byte in turn


def packed(stream, stated=None, version=b"3"):
    data = zlib.compress(stream, 9)
    checksum = zlib.adler32(data) & 0xFFFFFFFF
    if version == b"3":
        data = bytes(b ^ KEY for b in data)
    if stated is None:
        stated = len(stream)
    return b"kvz" + version + struct.pack("<II", stated, checksum) + data


def garbage(size, scale):
    """size * scale bytes that fail to inflate, behind a sound checksum."""
    data = bytes(size) * scale
    checksum = zlib.adler32(bytes(b ^ KEY for b in data)) & 0xFFFFFFFF
    return b"kvz3" + struct.pack("<II", 0xFFFFFFFF, checksum) + data


def user_flood(users):
    """users users with empty names and no resolutions: 5 bytes of stream each."""
    name = b"CKelvaneUsername"
    out = bytearray(b"\xff\xff" + struct.pack("<I", users))
    out += b"\xff\xff" + struct.pack("<HH", 0, len(name)) + name + b"\x00\x00\x00"
    out += b"\x01\x80\x00\x00\x00" * (users - 1)
    return bytes(out)


def main():
    folder = sys.argv[1]
    scale = int(sys.argv[sys.argv.index("--scale") + 1]) if "--scale" in sys.argv else 1
    files = {
        "prealloc-1MiB": garbage(1 << 20, scale),
        "length-error-2MiB": garbage((2 << 20) + 1, scale),
        "user-flood": packed(user_flood(2_000_000 * scale)),
    }
    for name, image in files.items():
        with open(f"{folder}/{name}.cfg", "wb") as f:
            f.write(image)
        with open(f"{folder}/{name}.fuzz", "wb") as f:
            f.write(b"\x00" + image)
        print(f"{name}: {len(image)} bytes")


if __name__ == "__main__":
    main()
