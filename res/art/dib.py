"""Device-independent bitmaps as Windows 95 to XP read them: BMP files, and
ICO/CUR containers holding only DIB entries with an AND mask (Pillow writes
PNG entries, which those systems cannot read). Also reads them back, so the
build can check what it wrote. Knows formats, not colours."""

import struct

PNG_SIGNATURE = b"\x89PNG"


def _row_bytes(width, bpp):
    return (width * bpp + 31) // 32 * 4


def _pack_rows(indices, width, height, bpp):
    """Palette indices (rows top-down) as DIB rows: bottom-up, 4-byte padded."""
    out = bytearray()
    for y in reversed(range(height)):
        row = indices[y * width:(y + 1) * width]
        bits = bytearray()
        if bpp == 8:
            bits.extend(row)
        else:
            per_byte = 8 // bpp
            for x in range(0, width, per_byte):
                byte = 0
                for i in range(per_byte):
                    value = row[x + i] if x + i < width else 0
                    byte |= value << (8 - bpp * (i + 1))
                bits.append(byte)
        bits.extend(b"\0" * (_row_bytes(width, bpp) - len(bits)))
        out.extend(bits)
    return bytes(out)


def _info_header(width, height, bpp, colours, image_size):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bpp, 0, image_size, 2835, 2835, colours, 0)


def _palette(colours):
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in colours)


def bmp_24(width, height, pixels):
    """pixels: (r, g, b) tuples, rows top-down."""
    rows = bytearray()
    pad = _row_bytes(width, 24) - width * 3
    for y in reversed(range(height)):
        for r, g, b in pixels[y * width:(y + 1) * width]:
            rows.extend((b, g, r))
        rows.extend(b"\0" * pad)
    return _bmp_file(_info_header(width, height, 24, 0, len(rows)), b"", bytes(rows))


def bmp_indexed(width, height, palette, indices, bpp=8):
    """An 8- or 4-bit BMP whose colour table holds exactly `palette`."""
    assert len(palette) <= 1 << bpp
    rows = _pack_rows(indices, width, height, bpp)
    header = _info_header(width, height, bpp, len(palette), len(rows))
    return _bmp_file(header, _palette(palette), rows)


def _bmp_file(info, palette, rows):
    offset = 14 + len(info) + len(palette)
    return struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset) + info + palette + rows


class Entry:
    """One image of an icon or cursor: `indices` into `palette` (rows
    top-down), `opaque` flags per pixel (False: the AND mask shows the screen)."""

    def __init__(self, size, bpp, palette, indices, opaque):
        assert bpp in (1, 4, 8) and len(palette) <= 1 << bpp
        assert len(indices) == len(opaque) == size * size
        self.size, self.bpp, self.palette = size, bpp, list(palette)
        self.indices, self.opaque = indices, opaque

    def dib(self):
        # Where the mask lets the screen through, the colour bits must be
        # black (index 0) so that the XOR leaves the screen as it is.
        assert self.palette[0] == (0, 0, 0)
        xor = [i if o else 0 for i, o in zip(self.indices, self.opaque)]
        colour = _pack_rows(xor, self.size, self.size, self.bpp)
        mask = _pack_rows([0 if o else 1 for o in self.opaque], self.size, self.size, 1)
        table = self.palette + [(0, 0, 0)] * ((1 << self.bpp) - len(self.palette))
        header = _info_header(self.size, self.size * 2, self.bpp, 0, len(colour) + len(mask))
        return header + _palette(table) + colour + mask


def icon_file(entries, hotspot=None):
    """An ICO file, or a CUR file when `hotspot` (x, y) is given."""
    kind = 1 if hotspot is None else 2
    out = struct.pack("<HHH", 0, kind, len(entries))
    offset = 6 + 16 * len(entries)
    blobs = []
    for e in entries:
        blob = e.dib()
        colours = 0 if e.bpp >= 8 else 1 << e.bpp
        if hotspot is None:
            planes, bits = 1, e.bpp
        else:
            planes, bits = hotspot
        out += struct.pack("<BBBBHHII", e.size % 256, e.size % 256, colours, 0, planes, bits, len(blob), offset)
        offset += len(blob)
        blobs.append(blob)
    return out + b"".join(blobs)


# ---- Reading back ----

class Image:
    """A decoded DIB: size, bit depth, colour table and top-down pixels as
    (r, g, b), with `opaque` flags for icon and cursor entries."""

    def __init__(self, width, height, bpp, palette, pixels, opaque=None):
        self.width, self.height, self.bpp = width, height, bpp
        self.palette, self.pixels, self.opaque = palette, pixels, opaque

    def at(self, x, y):
        return self.pixels[y * self.width + x]


def _unpack_rows(data, offset, width, height, bpp):
    """Pixel values (palette indices, or (r, g, b) at 24 bpp), top-down."""
    stride = _row_bytes(width, bpp)
    rows = []
    for y in range(height):
        start = offset + y * stride
        row = data[start:start + stride]
        if len(row) < stride:
            raise ValueError("pixel data cut short")
        if bpp == 24:
            values = [(row[3 * x + 2], row[3 * x + 1], row[3 * x]) for x in range(width)]
        else:
            per_byte = 8 // bpp
            values = [(row[x // per_byte] >> (8 - bpp * (x % per_byte + 1))) & ((1 << bpp) - 1)
                      for x in range(width)]
        rows.append(values)
    rows.reverse()
    return [v for row in rows for v in row]


def _read_dib(data, offset, icon):
    size, width, height, planes, bpp, compression = struct.unpack_from("<IiiHHI", data, offset)
    if size != 40 or planes != 1 or compression != 0:
        raise ValueError(f"not a plain BITMAPINFOHEADER DIB (size {size}, planes {planes}, compression {compression})")
    if bpp not in (1, 4, 8, 24):
        raise ValueError(f"{bpp} bits per pixel")
    if height <= 0:
        raise ValueError("top-down DIB")
    used = struct.unpack_from("<I", data, offset + 32)[0]
    count = 0 if bpp == 24 else (used or 1 << bpp)
    table_at = offset + 40
    palette = [struct.unpack_from("<BBB", data, table_at + 4 * i)[::-1] for i in range(count)]
    bits_at = table_at + 4 * count
    rows = height // 2 if icon else height
    values = _unpack_rows(data, bits_at, width, rows, bpp)
    pixels = values if bpp == 24 else [palette[v] for v in values]
    opaque = None
    if icon:
        mask = _unpack_rows(data, bits_at + _row_bytes(width, bpp) * rows, width, rows, 1)
        opaque = [m == 0 for m in mask]
    return Image(width, rows, bpp, palette, pixels, opaque)


def read_bmp(data):
    if data[:2] != b"BM":
        raise ValueError("no BM signature")
    file_size, offset = struct.unpack_from("<I", data, 2)[0], struct.unpack_from("<I", data, 10)[0]
    if file_size != len(data):
        raise ValueError("file size field is wrong")
    image = _read_dib(data, 14, icon=False)
    bits_at = 14 + 40 + 4 * len(image.palette)
    if offset != bits_at:
        raise ValueError("bits offset is wrong")
    return image


class IconEntry:
    def __init__(self, image, width, height, colours, planes, bits):
        self.image = image
        self.width, self.height, self.colours = width, height, colours
        # Icons: planes and bit count; cursors: the hot spot.
        self.planes, self.bits = planes, bits


def read_icon_file(data, kind):
    """Entries of an ICO (kind 1) or CUR (kind 2) file; refuses PNG entries."""
    reserved, found, count = struct.unpack_from("<HHH", data, 0)
    if reserved != 0 or found != kind or count == 0:
        raise ValueError("not an icon directory of that kind")
    entries = []
    for i in range(count):
        w, h, colours, _, planes, bits, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        blob = data[offset:offset + size]
        if len(blob) != size:
            raise ValueError("entry runs past the end of the file")
        if blob[:4] == PNG_SIGNATURE:
            raise ValueError("PNG entry")
        image = _read_dib(blob, 0, icon=True)
        if (image.width, image.height) != (w or 256, h or 256):
            raise ValueError("directory size differs from the DIB's")
        entries.append(IconEntry(image, w or 256, h or 256, colours, planes, bits))
    return entries
