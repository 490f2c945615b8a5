#!/usr/bin/env python3
"""Writes the sample game's music as small General MIDI files (format 0, one track): the title
theme, the village, the house, the hill at dusk, the battle, the victory fanfare, the inn's
lullaby and the game-over lament. Each tune is a melody over a bass line and held
chords, written note by note below, so every run gives the same bytes.

Usage (from the repository root): tools/assets/make_sample_music.py [OUT_DIR]  (default samples/game)
"""
import os
import struct
import sys

TICKS = 96  # per quarter note

# Note names to MIDI numbers (C4 = 60).
_STEPS = {'C': 0, 'D': 2, 'E': 4, 'F': 5, 'G': 7, 'A': 9, 'B': 11}


def note(name):
    """'C4', 'F#3', 'Bb5' -> MIDI number; 'r' is a rest (None)."""
    if name == 'r':
        return None
    pitch = _STEPS[name[0]]
    rest = name[1:]
    while rest and rest[0] in '#b':
        pitch += 1 if rest[0] == '#' else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + pitch


def parse(line):
    """'C5:1 E5:0.5 r:0.5' -> [(60, beats), ...]."""
    out = []
    for token in line.split():
        name, beats = token.split(':')
        out.append((note(name), float(beats)))
    return out


def var_len(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


def song(tempo_bpm, voices):
    """`voices`: (channel, program, velocity, notes, gate) with the notes as parsed above; gate is
    the part of each note that sounds. All voices start together; the song ends with the longest."""
    events = []  # (tick, order, bytes): note-offs sort before note-ons at the same tick
    for channel, program, velocity, notes, gate in voices:
        events.append((0, 0, bytes([0xC0 | channel, program])))
        tick = 0
        for pitch, beats in notes:
            length = int(round(beats * TICKS))
            if pitch is not None:
                events.append((tick, 2, bytes([0x90 | channel, pitch, velocity])))
                events.append((tick + max(1, int(length * gate)), 1, bytes([0x80 | channel, pitch, 0])))
            tick += length
    end = max(t for t, _, _ in events)
    events.sort(key=lambda e: (e[0], e[1]))
    micro = int(round(60000000 / tempo_bpm))
    track = bytearray(var_len(0) + bytes([0xFF, 0x51, 0x03]) + micro.to_bytes(3, 'big'))
    now = 0
    for tick, _, data in events:
        track += var_len(tick - now) + data
        now = tick
    track += var_len(end - now) + bytes([0xFF, 0x2F, 0x00])
    return b'MThd' + struct.pack('>IHHH', 6, 0, 1, TICKS) + b'MTrk' + struct.pack('>I', len(track)) + bytes(track)


def chords(progression, beats_each, octave_notes):
    """Held chords: each chord name picks three notes from `octave_notes`; returns three voices'
    note lists."""
    voices = [[], [], []]
    for name in progression.split():
        for i, pitch in enumerate(octave_notes[name]):
            voices[i].append((note(pitch), beats_each))
    return voices


CHORDS = {
    'C': ('C4', 'E4', 'G4'), 'Am': ('A3', 'C4', 'E4'), 'F': ('F3', 'A3', 'C4'), 'G': ('G3', 'B3', 'D4'),
    'Dm': ('D4', 'F4', 'A4'), 'Em': ('E3', 'G3', 'B3'), 'E': ('E3', 'G#3', 'B3'), 'Bb': ('Bb3', 'D4', 'F4'),
}


def with_chords(melody, bass, progression, beats_each, lead, pad, bassline=33, tempo=100):
    voices = [(0, lead, 96, parse(melody), 0.9), (2, bassline, 84, parse(bass), 0.8)]
    for i, part in enumerate(chords(progression, beats_each, CHORDS)):
        voices.append((1, pad, 50, part, 1.0))
    return song(tempo, voices)


def title():
    melody = ('E5:1 G5:1 C6:1.5 B5:0.5 A5:1 G5:1 E5:2 '
              'F5:1 A5:1 G5:1.5 F5:0.5 E5:1 D5:1 C5:2 '
              'E5:1 G5:1 C6:1.5 D6:0.5 E6:1 D6:1 C6:2 '
              'A5:1 B5:1 C6:1 G5:1 E5:1 D5:1 C5:2')
    bass = ' '.join(['C3:2 G2:2', 'A2:2 E2:2', 'F2:2 C3:2', 'G2:2 D3:2'] * 2)
    return with_chords(melody, bass, 'C Am F G C Am F G', 4, 73, 89, tempo=92)


def village():
    melody = ('G4:0.5 C5:0.5 E5:0.5 G5:0.5 E5:1 C5:1 D5:0.5 E5:0.5 F5:0.5 D5:0.5 G4:2 '
              'A4:0.5 C5:0.5 F5:0.5 A5:0.5 G5:1 E5:1 D5:0.5 C5:0.5 D5:0.5 E5:0.5 C5:2 '
              'E5:1 F5:0.5 G5:0.5 A5:1 G5:1 F5:1 E5:1 D5:2 '
              'C5:0.5 D5:0.5 E5:0.5 C5:0.5 G4:1 B4:1 C5:3 r:1')
    bass = ('C3:1 G3:1 C3:1 G3:1 G2:1 D3:1 G2:1 D3:1 F2:1 C3:1 F2:1 C3:1 C3:1 G3:1 C3:1 G3:1 '
            'F2:1 C3:1 F2:1 C3:1 G2:1 D3:1 G2:1 D3:1 C3:1 G2:1 C3:1 G2:1 C3:4')
    return with_chords(melody, bass, 'C G F C F G C C', 4, 71, 48, bassline=32, tempo=116)


def house():
    melody = ('E5:1.5 D5:0.5 C5:1 D5:1 E5:1 E5:1 E5:2 D5:1 D5:1 D5:2 E5:1 G5:1 G5:2 '
              'E5:1.5 D5:0.5 C5:1 D5:1 E5:1 E5:1 E5:1 C5:1 D5:1 D5:1 E5:1 D5:1 C5:4')
    bass = ' '.join(['C3:4', 'C3:4', 'G2:4', 'C3:4', 'C3:4', 'C3:4', 'G2:4', 'C3:4'])
    return with_chords(melody, bass, 'C C G C C C G C', 4, 46, 0, bassline=32, tempo=88)


def dusk():
    melody = ('A4:1 C5:1 E5:2 D5:1 C5:1 B4:2 C5:1 A4:1 F4:2 E4:4 '
              'A4:1 C5:1 E5:2 G5:1 F5:1 E5:2 D5:1 B4:1 G#4:2 A4:4')
    bass = 'A2:4 E2:4 F2:4 E2:4 A2:4 C3:4 E2:4 A2:4'
    return with_chords(melody, bass, 'Am Em F E Am C E Am', 4, 75, 92, bassline=32, tempo=72)


def battle():
    melody = ('A4:0.5 A4:0.5 C5:0.5 A4:0.5 E5:1 D5:0.5 C5:0.5 B4:0.5 B4:0.5 D5:0.5 B4:0.5 E5:2 '
              'A4:0.5 A4:0.5 C5:0.5 A4:0.5 F5:1 E5:0.5 D5:0.5 E5:0.5 D5:0.5 C5:0.5 B4:0.5 A4:2 '
              'C5:0.5 E5:0.5 A5:1 G5:0.5 F5:0.5 E5:1 D5:0.5 F5:0.5 B5:1 A5:0.5 G#5:0.5 E5:1 '
              'A5:0.5 G5:0.5 F5:0.5 E5:0.5 D5:0.5 C5:0.5 B4:0.5 G#4:0.5 A4:3 r:1')
    bass = ' '.join(['A2:0.5 A3:0.5'] * 4 + ['E2:0.5 E3:0.5'] * 4 + ['F2:0.5 F3:0.5'] * 4 +
                    ['E2:0.5 E3:0.5'] * 4 + ['A2:0.5 A3:0.5'] * 4 + ['G2:0.5 G3:0.5'] * 4 +
                    ['F2:0.5 F3:0.5'] * 2 + ['E2:0.5 E3:0.5'] * 2 + ['A2:0.5 A3:0.5'] * 4)
    return with_chords(melody, bass, 'Am E F E Am Dm E Am', 4, 81, 48, bassline=38, tempo=152)


def victory():
    melody = 'C5:0.33 C5:0.33 C5:0.34 C5:1 Ab4:1 Bb4:1 C5:0.67 Bb4:0.33 C5:3 r:1'
    bass = 'C3:2 Ab2:1 Bb2:1 C3:4'
    held = {'C': ('C4', 'E4', 'G4'), 'Ab': ('Ab3', 'C4', 'Eb4'), 'Bb': ('Bb3', 'D4', 'F4')}
    voices = [(0, 56, 100, parse(melody), 0.85), (2, 32, 84, parse(bass), 0.8)]
    for v in range(3):
        part = [(note(held[name][v]), beats) for name, beats in (('C', 2), ('Ab', 1), ('Bb', 1), ('C', 4))]
        voices.append((1, 61, 56, part, 1.0))
    return song(120, voices)


def inn():
    melody = 'E5:1 D5:1 C5:2 D5:1 E5:1 D5:2 C5:4 r:1'
    bass = 'C3:4 G2:4 C3:4 r:1'
    return with_chords(melody, bass, 'C G C', 4, 10, 88, bassline=32, tempo=80)


def game_over_tune():
    melody = 'E5:1.5 D5:0.5 C5:1 B4:1 A4:2 G#4:2 A4:4 r:1'
    bass = 'A2:4 E2:4 A2:4 r:1'
    return with_chords(melody, bass, 'Am E Am', 4, 71, 89, bassline=32, tempo=66)


SONGS = {'Title': title, 'Village': village, 'House': house, 'Dusk': dusk, 'Battle': battle,
         'Victory': victory, 'Inn': inn, 'GameOver': game_over_tune}


def write_all(out):
    os.makedirs(os.path.join(out, 'Music'), exist_ok=True)
    for name, make in SONGS.items():
        with open(os.path.join(out, 'Music', name + '.mid'), 'wb') as f:
            f.write(make())


if __name__ == '__main__':
    write_all(sys.argv[1] if len(sys.argv) > 1 else 'samples/game')
