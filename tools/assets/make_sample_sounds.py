#!/usr/bin/env python3
"""Synthesises the sample game's sound effects as short WAV files (22050 Hz, 16-bit, mono): the
system's cursor, decision, cancel and buzzer sounds, the item sound, the door, chest and heal
sounds of the events, and the battle's sounds: the start of a battle, a blow, a hero hurt, a
monster defeated, a miss and an escape. The noise comes from a fixed linear congruential generator, so every run
gives the same bytes.

Usage (from the repository root): tools/assets/make_sample_sounds.py [OUT_DIR]  (default samples/game)
"""
import math
import os
import struct
import sys

RATE = 22050


def wave_file(samples):
    data = b''.join(struct.pack('<h', max(-32767, min(32767, int(round(s * 32767))))) for s in samples)
    fmt = struct.pack('<HHIIHH', 1, 1, RATE, RATE * 2, 2, 16)
    return (b'RIFF' + struct.pack('<I', 4 + 8 + len(fmt) + 8 + len(data)) + b'WAVE' + b'fmt ' +
            struct.pack('<I', len(fmt)) + fmt + b'data' + struct.pack('<I', len(data)) + data)


def envelope(i, n, attack=0.005, release=0.3):
    t = i / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (n - i) / (release * n)) if release > 0 else 1.0
    return a * r


def tone(freqs, seconds, kind='sine', volume=0.5, release=0.4):
    """Notes one after another: `freqs` is a list of (frequency, share of the length)."""
    out = []
    for freq, share in freqs:
        n = int(RATE * seconds * share)
        phase = 0.0
        for i in range(n):
            phase += freq / RATE
            if kind == 'sine':
                v = math.sin(2 * math.pi * phase)
            elif kind == 'square':
                v = 1.0 if (phase % 1.0) < 0.5 else -1.0
                v *= 0.6
            else:  # triangle
                v = 4 * abs((phase % 1.0) - 0.5) - 1
            out.append(v * volume * envelope(i, n, release=release))
    return out


def noise_burst(seconds, volume=0.5, low=0.2):
    """Filtered noise from a fixed generator; `low` is the one-pole filter's share (smaller: darker)."""
    n = int(RATE * seconds)
    state, y, out = 12345, 0.0, []
    for i in range(n):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        x = state / 0x3FFFFFFF - 1.0
        y += low * (x - y)
        out.append(y * volume * (1 - i / n) ** 2)
    return out


def mixed(*parts):
    length = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(length)]


SOUNDS = {
    'Cursor': lambda: tone([(1320, 1.0)], 0.04, 'triangle', 0.35),
    'Decision': lambda: tone([(880, 0.4), (1320, 0.6)], 0.12, 'triangle', 0.4),
    'Cancel': lambda: tone([(990, 0.4), (660, 0.6)], 0.12, 'triangle', 0.4),
    'Buzzer': lambda: tone([(140, 1.0)], 0.22, 'square', 0.35, release=0.2),
    'Item': lambda: tone([(1047, 0.25), (1319, 0.25), (1568, 0.5)], 0.3, 'sine', 0.45),
    'Chest': lambda: mixed(noise_burst(0.12, 0.4, 0.3), tone([(523, 0.2), (659, 0.2), (784, 0.2), (1047, 0.4)],
                                                             0.5, 'triangle', 0.35)),
    'Door': lambda: mixed(noise_burst(0.25, 0.7, 0.08), tone([(90, 1.0)], 0.2, 'sine', 0.4)),
    'Heal': lambda: tone([(784, 0.2), (988, 0.2), (1175, 0.2), (1568, 0.4)], 0.6, 'sine', 0.35, release=0.6),
    'Encounter': lambda: mixed(tone([(392, 0.15), (523, 0.15), (784, 0.2), (1047, 0.5)], 0.6, 'square', 0.4),
                               noise_burst(0.3, 0.3, 0.5)),
    'Hit': lambda: mixed(noise_burst(0.15, 0.9, 0.6), tone([(220, 1.0)], 0.1, 'square', 0.3)),
    'Hurt': lambda: mixed(noise_burst(0.2, 0.8, 0.25), tone([(160, 0.5), (110, 0.5)], 0.2, 'square', 0.35)),
    'Defeat': lambda: mixed(noise_burst(0.4, 0.6, 0.15), tone([(660, 0.3), (440, 0.3), (220, 0.4)], 0.45,
                                                             'triangle', 0.4)),
    'Miss': lambda: tone([(1800, 0.5), (1400, 0.5)], 0.12, 'sine', 0.3),
    'Escape': lambda: tone([(500, 0.2), (700, 0.2), (900, 0.2), (1100, 0.4)], 0.35, 'triangle', 0.35),
}


def write_all(out):
    os.makedirs(os.path.join(out, 'Sound'), exist_ok=True)
    for name, make in SOUNDS.items():
        with open(os.path.join(out, 'Sound', name + '.wav'), 'wb') as f:
            f.write(wave_file(make()))


if __name__ == '__main__':
    write_all(sys.argv[1] if len(sys.argv) > 1 else 'samples/game')
