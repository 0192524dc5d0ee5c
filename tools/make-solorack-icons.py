#!/usr/bin/env python3
"""Draws tonehost's three icons (play, stop, application) and writes them as
.ico files holding one 32-bit PNG image each. Usage: make-solorack-icons.py SOLORACK_DIR"""
import math
import struct
import sys
import zlib
from pathlib import Path

SIZE = 32


def png(pixels):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def ico(pixels):
    image = png(pixels)
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 22) + image


def draw(inside):
    """Antialiased by 4 x 4 supersampling; `inside(x, y)` answers a colour or None."""
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            acc = [0, 0, 0, 0]
            for sy in range(4):
                for sx in range(4):
                    c = inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4)
                    if c:
                        for i in range(3):
                            acc[i] += c[i]
                        acc[3] += 1
            n = acc[3]
            row.append((acc[0] // n, acc[1] // n, acc[2] // n, n * 255 // 16) if n else (0, 0, 0, 0))
        rows.append(row)
    return rows


def play(x, y):
    # A green triangle pointing right.
    if 8 <= x <= 26 and abs(y - 16) <= (26 - x) * 0.55:
        return (40, 170, 60)
    return None


def stop(x, y):
    return (200, 45, 40) if 8 <= x <= 24 and 8 <= y <= 24 else None


def application(x, y):
    # An amplifier knob: a dark disc with an amber ring and a pointer.
    r = math.hypot(x - 16, y - 16)
    if r > 15:
        return None
    if r > 12.5:
        return (230, 160, 30)
    angle = math.atan2(y - 16, x - 16)
    if r < 11 and abs(angle + math.pi * 0.75) < 0.12:
        return (240, 240, 240)
    return (35, 35, 40)


def main():
    root = Path(sys.argv[1]) / "Bitmaps"
    (root / "Common").mkdir(parents=True, exist_ok=True)
    (root / "SoloRack").mkdir(parents=True, exist_ok=True)
    (root / "Common" / "play.ico").write_bytes(ico(draw(play)))
    (root / "Common" / "stop.ico").write_bytes(ico(draw(stop)))
    (root / "SoloRack" / "icon_application_kolgren.ico").write_bytes(ico(draw(application)))


if __name__ == "__main__":
    main()
