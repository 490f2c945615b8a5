#!/usr/bin/env python3
"""Lays the tiles of the sample game's maps from the character drawings below and writes them into
the maps' JSON sources (samples/game/MapNNNN.kmu.json), leaving everything else in those files (the
events, the panorama settings) as it is. Water and terrain cells get the autotile shape that fits
their neighbours. The chipset record's passage flags go into the database source the same way.

Usage (from the repository root): tools/assets/make_sample_maps.py [GAME_DIR]  (default samples/game)
"""
import json
import os
import sys

sys.dont_write_bytecode = True  # leave no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import chipset_layout as layout  # noqa: E402

# Lower layer: one character per cell.
LOWER_KEYS = {
    's': ('plain', 'sky'), '.': ('plain', 'grass'), ',': ('plain', 'grass2'), 'c': ('plain', 'cliff'),
    'R': ('plain', 'roof'), 'E': ('plain', 'eave'), 'W': ('plain', 'wall'), 'N': ('plain', 'window'),
    'D': ('plain', 'doorway'), 'I': ('plain', 'innerwall'), 'J': ('plain', 'wainscot'), 'v': ('plain', 'void'),
    'M': ('plain', 'mat'), 'S': ('plain', 'stonewall'), 'b': ('plain', 'bridge'),
    'w': ('water', 0), 'd': ('terrain', 'dirt'), 'm': ('terrain', 'meadow'), 'h': ('terrain', 'hedge'),
    'g': ('terrain', 'tallgrass'), 'a': ('terrain', 'sand'), 'o': ('terrain', 'wood'), 'k': ('terrain', 'carpet'),
    'r': ('terrain', 'rocks'), 'q': ('terrain', 'cobble'),
    'f': ('animated', 'flowers'), 'F': ('animated', 'fountain'), 't': ('animated', 'torch'),
}
# Upper layer: ' ' or '.' is empty; a tree is 'T' at its trunk, with its crown drawn on the cell above.
UPPER_KEYS = {
    'B': 'bush', 'P': 'flowerpot', 'L': 'barrel', 'A': 'table', 'Q': 'bedtop', 'U': 'bedfoot', 'H': 'shelftop',
    'h': 'shelf', 'G': 'sign', '-': 'fence', 'O': 'rock', 'l': 'lamppost', 'V': 'well', 'o': 'stool', 'j': 'jar',
    'x': 'crate', 'C': 'chimney', 'K': 'counter', '^': 'roofpeak',
}

MAPS = {
    1: {  # the village: a cliff with the sky behind it, houses, a fountain, a garden and a pond
        'lower': [
            "ssssssssssssssssssssssssss",
            "ssssssssssssssssssssssssss",
            "cccccccccccccccccccccccccc",
            "..,.....,.......,.....,...",
            "...RRRRRRR.........hhhhh..",
            "...RRRRRRR....,....hfffh..",
            "...EEEEEEE.........hfmfh..",
            "...WNWWWNW.........hfffh..",
            "...WWWDWWW...,.....hh.hh..",
            "......d.....qqq...mmmmm...",
            "......d.....qFq...mmmmm...",
            ".,....d.....qqq...,.......",
            "dddddddddddddddddddddddddd",
            "dddddddddddddddddddddddddd",
            "..........d........wwwww..",
            ".....,....d.......wwwwwww.",
            "..........d.......wwwwwww.",
            "..........d........wwwww..",
            "..........d...............",
            "..........d...............",
        ],
        'upper': [
            "                          ",
            "                          ",
            "                          ",
            "T T                     T ",
            "       C                  ",
            "                        T ",
            "                          ",
            "  P       l               ",
            "  P                     G ",
            " T                        ",
            "                  -----   ",
            "                      T   ",
            "                          ",
            "                          ",
            " T      l        O        ",
            "   L             O        ",
            "                          ",
            "  T     T                 ",
            "               T        T ",
            "T   T  T  T T    T  T    T",
        ],
    },
    2: {  # the house inside: one room with a carpet
        'lower': [
            "vvvvvvvvvvvvvvvvvvvv",
            "vvvvvvvvvvvvvvvvvvvv",
            "vvvvIIIIIIIIIIIIvvvv",
            "vvvvJJJJJJJJJJJJvvvv",
            "vvvvoooooooooooovvvv",
            "vvvvoooooooooooovvvv",
            "vvvvookkkkkkkkoovvvv",
            "vvvvookkkkkkkkoovvvv",
            "vvvvookkkkkkkkoovvvv",
            "vvvvoooooooooooovvvv",
            "vvvvoooooooooooovvvv",
            "vvvvvvvvvvMvvvvvvvvv",
            "vvvvvvvvvvvvvvvvvvvv",
            "vvvvvvvvvvvvvvvvvvvv",
            "vvvvvvvvvvvvvvvvvvvv",
        ],
        'upper': [
            "                    ",
            "                    ",
            "     HH        t    ",
            "     hh        t    ",
            "    j          Q    ",
            "       oAAo    U    ",
            "                    ",
            "                    ",
            "                    ",
            "                    ",
            "    Lx              ",
            "                    ",
            "                    ",
            "                    ",
            "                    ",
        ],
    },
    3: {  # the hill at dusk: rocks around, tall grass, a meadow and thorn bushes
        'lower': [
            "rrrrrrrrrrrrrrrrrrrr",
            "rr....,.....gggg..rr",
            "r....gggg...gggg...r",
            "r...ggggg.....,....r",
            "r..........mmm.....r",
            "r...,......mmm..,..r",
            "dddddddd...........r",
            "dddddddd....,......r",
            "r......d...........r",
            "r......d....ggg....r",
            "r......ddddddggg...r",
            "r....,.......ggg...r",
            "r..................r",
            "rr................rr",
            "rrrrrrrrrrrrrrrrrrrr",
        ],
        'upper': [
            "                    ",
            "   T           T    ",
            "                 T  ",
            "  O                 ",
            "          B   B     ",
            "        BB     G    ",
            "        B           ",
            "        B    O      ",
            "  T             T   ",
            "                    ",
            "      B             ",
            "   T           T    ",
            "          T         ",
            "                    ",
            "                    ",
        ],
    },
}


def lower_layer(rows):
    height, width = len(rows), len(rows[0])
    cells = []
    for y in range(height):
        for x in range(width):
            kind, what = LOWER_KEYS[rows[y][x]]

            def same(dx, dy):
                nx, ny = x + dx, y + dy
                if not (0 <= nx < width and 0 <= ny < height):
                    return True  # the map's edge joins everything
                return rows[ny][nx] == rows[y][x]
            if kind == 'plain':
                cells.append(layout.lower_tile(what))
            elif kind == 'animated':
                cells.append(layout.animated_tile(what))
            elif kind == 'water':
                cells.append(1000 * what + layout.water_shape(same))
            else:
                cells.append(4000 + 50 * layout.TERRAINS.index(what) + layout.terrain_shape(same))
    return cells


def upper_layer(rows):
    height, width = len(rows), len(rows[0])
    cells = [layout.upper_tile('none')] * (width * height)
    for y in range(height):
        for x in range(width):
            key = rows[y][x]
            if key in ' .':
                continue
            if key == 'T':
                cells[y * width + x] = layout.upper_tile('trunk')
                if y > 0:
                    cells[(y - 1) * width + x] = layout.upper_tile('treetop')
            elif key == 'l':
                cells[y * width + x] = layout.upper_tile('lamppost')
                if y > 0:
                    cells[(y - 1) * width + x] = layout.upper_tile('lamptop')
            elif key == 't':  # a tall shelf: its top on the cell above when written on the lower half
                cells[y * width + x] = layout.upper_tile('shelf' if y and rows[y - 1][x] == 't' else 'shelftop')
            else:
                cells[y * width + x] = layout.upper_tile(UPPER_KEYS[key])
    return cells


# JSON in the layout of the sources: a tile layer one map row per line, a script line or a move
# command on one line, small records on one line when they fit.

def dump(value, indent=0, width=None, key=None):
    pad = '  ' * indent
    if isinstance(value, dict):
        flat = json.dumps(value, ensure_ascii=False)
        if len(flat) + len(pad) <= 110 and ('code' in value or not any(isinstance(v, (dict, list)) for v in value.values())):
            return flat
        items = []
        row_width = value.get('width') if isinstance(value.get('width'), int) else width
        for k, v in value.items():
            items.append(pad + '  ' + json.dumps(k) + ': ' + dump(v, indent + 1, row_width, k).lstrip())
        return '{\n' + ',\n'.join(items) + '\n' + pad + '}'
    if isinstance(value, list):
        if key in ('lower_layer', 'upper_layer') and width:
            rows = [', '.join(str(n) for n in value[i:i + width]) for i in range(0, len(value), width)]
            return '[\n' + ',\n'.join(pad + '  ' + r for r in rows) + '\n' + pad + ']'
        if all(not isinstance(v, (dict, list)) for v in value):
            flat = json.dumps(value, ensure_ascii=False)
            if len(flat) + len(pad) <= 110:
                return flat
            return '[\n' + ',\n'.join(pad + '  ' + json.dumps(v, ensure_ascii=False) for v in value) + '\n' + pad + ']'
        return '[\n' + ',\n'.join(pad + '  ' + dump(v, indent + 1, width) for v in value) + '\n' + pad + ']'
    return json.dumps(value, ensure_ascii=False)


def main():
    game = sys.argv[1] if len(sys.argv) > 1 else 'samples/game'
    for number, drawing in MAPS.items():
        path = os.path.join(game, 'Map%04d.kmu.json' % number)
        with open(path, encoding='utf-8') as f:
            document = json.load(f)
        unit = document['map']
        rows = drawing['lower']
        unit['width'], unit['height'] = len(rows[0]), len(rows)
        unit['lower_layer'] = lower_layer(rows)
        unit['upper_layer'] = upper_layer(drawing['upper'])
        # Keep the stored order: size first, layers before the events.
        ordered = {k: unit[k] for k in ('chipset', 'width', 'height') if k in unit}
        ordered.update({k: v for k, v in unit.items() if k not in ('lower_layer', 'upper_layer', 'events')})
        ordered['lower_layer'] = unit['lower_layer']
        ordered['upper_layer'] = unit['upper_layer']
        if 'events' in unit:
            ordered['events'] = unit['events']
        document['map'] = ordered
        with open(path, 'w', encoding='utf-8') as f:
            f.write(dump(document) + '\n')
    path = os.path.join(game, 'ZAN_RT.kdb.json')
    with open(path, encoding='utf-8') as f:
        database = json.load(f)
    for record in database.get('chipsets', []):
        if record.get('file') == 'World':
            record['lower_flags'] = layout.lower_flags()
            record['upper_flags'] = layout.upper_flags()
    with open(path, 'w', encoding='utf-8') as f:
        f.write(dump(database) + '\n')


if __name__ == '__main__':
    main()
