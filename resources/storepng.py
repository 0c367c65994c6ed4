#!/usr/bin/env python3
"""Rewrites PNG files with their pixel rows stored rather than compressed.

    storepng.py FILE.png...

Every chunk but the image data stays as it is (header, background colour,
...), and every pixel keeps its value: the rows are unfiltered and written
again with filter type None into zlib's stored blocks. Such a file is a
few times larger, and reading it takes a fraction of the work, since
neither inflating nor undoing the row filters is left to do. The windows
decode their pictures while they start; these files are what they read.

Only what the pictures here use is handled: 8 or 16 bits per sample, no
interlacing.
"""

import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def chunks(data):
    if not data.startswith(SIGNATURE):
        raise ValueError("not a PNG file")
    pos = len(SIGNATURE)
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        yield kind, data[pos + 8:pos + 8 + length]
        pos += 12 + length


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def unfilter(raw, width, height, bpp):
    """The rows of the image without their filter bytes, as one bytes."""
    stride = width * bpp
    out = bytearray()
    prev = bytearray(stride)
    pos = 0
    for _ in range(height):
        kind = raw[pos]
        row = bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            left = row[i - bpp] if i >= bpp else 0
            up = prev[i]
            upleft = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                row[i] = (row[i] + left) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + up) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + ((left + up) >> 1)) & 0xFF
            elif kind == 4:
                row[i] = (row[i] + paeth(left, up, upleft)) & 0xFF
            elif kind != 0:
                raise ValueError("unknown row filter %d" % kind)
        out += row
        prev = row
    return bytes(out)


def stored(path):
    with open(path, "rb") as f:
        data = f.read()
    parts = list(chunks(data))
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", parts[0][1])
    if depth not in (8, 16) or interlace != 0 or colour not in CHANNELS:
        raise ValueError("%s: only 8 or 16 bits per sample without interlacing" % path)
    bpp = CHANNELS[colour] * depth // 8
    pixels = unfilter(zlib.decompress(b"".join(body for kind, body in parts if kind == b"IDAT")), width, height, bpp)
    stride = width * bpp
    rows = b"".join(b"\0" + pixels[y * stride:(y + 1) * stride] for y in range(height))
    out = bytearray(SIGNATURE)
    wrote_data = False
    for kind, body in parts:
        if kind == b"IDAT":
            if not wrote_data:
                out += chunk(b"IDAT", zlib.compress(rows, 0))
                wrote_data = True
        else:
            out += chunk(kind, body)
    return bytes(out)


def main():
    for path in sys.argv[1:]:
        data = stored(path)
        with open(path, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
