#!/usr/bin/env python3
"""Draws the tool's own pictures: banner 136 (2000 x 85, 8 bits per pixel, RLE8) and icon 128
(32 x 32 and 16 x 16, 16 colours). Run once; the outputs are committed beside this script.

With --hicolor OUTDIR NAME it draws the same icon as PNG files for the desktop's icon theme
instead: OUTDIR/<N>x<N>/apps/NAME.png for every size in HICOLOR_SIZES (the build does this)."""
import math
import os
import struct
import sys
import zlib

FONT = {  # 5 x 7 capitals for the banner title
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "2": ["01110", "10001", "00001", "00110", "01000", "10000", "11111"],
    ".": ["00000", "00000", "00000", "00000", "00000", "01100", "01100"],
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    " ": ["00000"] * 7,
}


def banner():
    width, height = 2000, 85
    # Palette: 0..63 a blue-teal gradient, 64 white, 65 amber, 66 light line colour.
    palette = []
    for i in range(64):
        t = i / 63
        palette.append((int(20 + 10 * t), int(40 + 100 * t), int(90 + 80 * t)))
    palette += [(255, 255, 255), (255, 190, 40), (150, 210, 230)]
    palette += [(0, 0, 0)] * (256 - len(palette))
    px = [[min(63, x * 64 // 900) for x in range(width)] for _ in range(height)]
    # A line of network nodes across the banner.
    nodes = [(300 + i * 140, 42 + int(18 * math.sin(i * 1.3))) for i in range(12)]
    for (x0, y0), (x1, y1) in zip(nodes, nodes[1:]):
        for s in range(200):
            x = x0 + (x1 - x0) * s // 200
            y = y0 + (y1 - y0) * s // 200
            px[y][x] = 66
    for cx, cy in nodes:
        for y in range(cy - 6, cy + 7):
            for x in range(cx - 6, cx + 7):
                if (x - cx) ** 2 + (y - cy) ** 2 <= 36:
                    px[y][x] = 65
    # Title in block letters, scale 6.
    x = 20
    for ch in "KANDREL 2.0":
        for row, bits in enumerate(FONT[ch]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    for dy in range(6):
                        for dx in range(6):
                            px[20 + row * 6 + dy][x + col * 6 + dx] = 64
        x += 36
    data = bytearray()
    for y in range(height - 1, -1, -1):  # bottom-up rows
        row = px[y]
        i = 0
        while i < width:
            j = i
            while j < width and j - i < 255 and row[j] == row[i]:
                j += 1
            data += bytes((j - i, row[i]))
            i = j
        data += b"\x00\x00"
    data[-2:] = b"\x00\x01"  # end of bitmap replaces the last end of line
    pal = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 1, len(data), 2835, 2835, 256, 0)
    offset = 14 + len(info) + len(pal)
    header = b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset)
    return header + info + pal + data


ICON_PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
                (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
                (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]


def icon_image(size):
    """A device box with two lights and a network jack; index -1 is transparent."""
    s = size / 32
    img = [[-1] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            if int(3 * s) <= x < int(29 * s) and int(8 * s) <= y < int(24 * s):
                edge = x in (int(3 * s), int(29 * s) - 1) or y in (int(8 * s), int(24 * s) - 1)
                img[y][x] = 0 if edge else 4
            if int(14 * s) <= x < int(18 * s) and int(24 * s) <= y < int(30 * s):
                img[y][x] = 8
    for cx in (8, 13):
        for y in range(int(14 * s), int(18 * s)):
            for x in range(int((cx - 2) * s), int((cx + 2) * s)):
                img[y][x] = 10 if cx == 8 else 11
    for y in range(int(14 * s), int(18 * s)):
        for x in range(int(18 * s), int(26 * s)):
            img[y][x] = 15
    return img


def icon_entry(size):
    img = icon_image(size)
    xor_stride = ((size * 4 + 31) // 32) * 4
    and_stride = ((size + 31) // 32) * 4
    xor = bytearray()
    mask = bytearray()
    for y in range(size - 1, -1, -1):
        row = bytearray(xor_stride)
        mrow = bytearray(and_stride)
        for x in range(size):
            v = img[y][x]
            if v < 0:
                mrow[x // 8] |= 0x80 >> (x % 8)
                v = 0
            row[x // 2] |= v << (4 if x % 2 == 0 else 0)
        xor += row
        mask += mrow
    pal = b"".join(bytes((b, g, r, 0)) for r, g, b in ICON_PALETTE)
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, len(xor) + len(mask), 0, 0,
                       16, 0)
    return info + pal + xor + mask


def icon():
    images = [(32, icon_entry(32)), (16, icon_entry(16))]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, blob in images:
        out += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(blob), offset)
        offset += len(blob)
    for _, blob in images:
        out += blob
    return out


HICOLOR_SIZES = (16, 32, 48, 64, 128, 256)


def icon_png(size):
    """The icon drawn at `size` pixels as an 8-bit RGBA PNG; transparent where the icon is."""
    rows = bytearray()
    for line in icon_image(size):
        rows.append(0)  # filter type None
        for v in line:
            rows += bytes((0, 0, 0, 0)) if v < 0 else bytes(ICON_PALETTE[v] + (255,))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def write_hicolor(outdir, name):
    for size in HICOLOR_SIZES:
        folder = os.path.join(outdir, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(icon_png(size))


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--hicolor":
        write_hicolor(sys.argv[2], sys.argv[3])
        sys.exit(0)
    if len(sys.argv) != 1:
        sys.exit("usage: make_pictures.py [--hicolor OUTDIR NAME]")
    with open("bitmap_136.bmp", "wb") as f:
        f.write(banner())
    with open("icon_128.ico", "wb") as f:
        f.write(icon())
