#!/usr/bin/env python3
"""Writes the program's alert sounds, data/Sounds/2.wav .. 15.wav: short
mono 16-bit tones at 11025 Hz, each its own pitch and pattern, faded in and
out so that they do not click.

usage: make-sounds.py data/Sounds"""
import math
import os
import struct
import sys

RATE = 11025

# (frequencies in Hz of the notes, note length in seconds)
SOUNDS = {
    2: ([880], 0.12), 3: ([660, 880], 0.09), 4: ([880, 660], 0.09), 5: ([440], 0.25),
    6: ([523, 659, 784], 0.08), 7: ([784, 659, 523], 0.08), 8: ([1047], 0.06), 9: ([330, 330], 0.1),
    10: ([988, 1319], 0.07), 11: ([392, 523], 0.12), 12: ([1175], 0.15), 13: ([587, 440, 587], 0.07),
    14: ([698, 880, 1047, 1397], 0.05), 15: ([262], 0.35),
}


def tone(freq, seconds):
    n = int(RATE * seconds)
    fade = max(1, int(RATE * 0.01))
    out = []
    for i in range(n):
        gain = min(1.0, i / fade, (n - 1 - i) / fade)
        out.append(int(12000 * gain * math.sin(2 * math.pi * freq * i / RATE)))
    return out


def wave_file(samples):
    data = struct.pack("<%dh" % len(samples), *samples)
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    return (b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE" +
            b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for number, (notes, length) in SOUNDS.items():
        samples = []
        for f in notes:
            samples += tone(f, length)
        with open(os.path.join(folder, "%d.wav" % number), "wb") as f:
            f.write(wave_file(samples))


if __name__ == "__main__":
    main()
