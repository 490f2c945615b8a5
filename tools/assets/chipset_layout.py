"""What the sample chipset holds and where: the names of its tiles, their passage flags, and the
shape rules that pick the right piece of a water or terrain autotile from a cell's neighbours.
Shared by the picture generator (make_sample_media.py) and the map generator (make_sample_maps.py)."""

# The twelve autotile terrains, in block order (tile numbers 4000 + 50 * terrain + shape).
TERRAINS = ['dirt', 'tallgrass', 'sand', 'meadow', 'cobble', 'hedge', 'snow', 'wood', 'carpet', 'rocks',
            'mud', 'lava']
BLOCKED_TERRAINS = {'hedge', 'rocks', 'lava'}

# The three animated tiles (3000, 3050, 3100).
ANIMATED = ['flowers', 'fountain', 'torch']
BLOCKED_ANIMATED = {'fountain', 'torch'}

# Plain lower tiles (5000 + k) by name; the rest of the 144 are plain patterns.
LOWER = ['sky', 'grass', 'grass2', 'path', 'stone', 'wall', 'window', 'roof', 'eave', 'cliff', 'cliffbase',
         'innerwall', 'wainscot', 'void', 'bridge', 'doorway', 'mat', 'stonewall', 'stairs']
BLOCKED_LOWER = {'sky', 'wall', 'window', 'roof', 'eave', 'cliff', 'innerwall', 'wainscot', 'void', 'stonewall'}

# Plain upper tiles (10000 + k); index 0 is the empty tile.
UPPER = ['none', 'treetop', 'trunk', 'bush', 'flowerpot', 'barrel', 'table', 'bedtop', 'bedfoot', 'shelftop',
         'shelf', 'sign', 'fence', 'rock', 'lamptop', 'lamppost', 'well', 'stool', 'jar', 'crate', 'chimney',
         'counter', 'roofpeak']
# Upper tiles that are drawn above the characters and let the lower tile decide passage.
STAR_UPPER = {'none', 'treetop', 'lamptop', 'roofpeak'}
WALKABLE_UPPER = {'stool'}

PLAIN_COUNT = 144


def lower_tile(name):
    return 5000 + LOWER.index(name)


def upper_tile(name):
    return 10000 + UPPER.index(name)


def animated_tile(name):
    return 3000 + 50 * ANIMATED.index(name)


def lower_flags():
    """Passage flags of the 162 lower chipset indexes: water, animated tiles, terrains, plain tiles."""
    flags = [0, 0, 0]  # the three waters
    flags += [0 if a in BLOCKED_ANIMATED else 15 for a in ANIMATED]
    flags += [0 if t in BLOCKED_TERRAINS else 15 for t in TERRAINS]
    flags += [0 if k < len(LOWER) and LOWER[k] in BLOCKED_LOWER else 15 for k in range(PLAIN_COUNT)]
    return flags


def upper_flags():
    out = []
    for k in range(PLAIN_COUNT):
        name = UPPER[k] if k < len(UPPER) else 'crate'
        out.append(31 if name in STAR_UPPER else 15 if name in WALKABLE_UPPER else 0)
    return out


# Shape table: the four quarters (x, y in 8-pixel units) of every shape; water relative to the picture,
# terrain relative to its block.
WATER_SHAPES = [
    "0,8 1,8 0,9 1,9", "0,6 1,8 0,9 1,9", "0,8 1,6 0,9 1,9", "0,6 1,6 0,9 1,9", "0,8 1,8 0,9 1,7",
    "0,6 1,8 0,9 1,7", "0,8 1,6 0,9 1,7", "0,6 1,6 0,9 1,7", "0,8 1,8 0,7 1,9", "0,6 1,8 0,7 1,9",
    "0,8 1,6 0,7 1,9", "0,6 1,6 0,7 1,9", "0,8 1,8 0,7 1,7", "0,6 1,8 0,7 1,7", "0,8 1,6 0,7 1,7",
    "0,6 1,6 0,7 1,7", "0,2 1,8 0,3 1,9", "0,2 1,6 0,3 1,9", "0,2 1,8 0,3 1,7", "0,2 1,6 0,3 1,7",
    "0,4 1,4 0,9 1,9", "0,4 1,4 0,9 1,7", "0,4 1,4 0,7 1,9", "0,4 1,4 0,7 1,7", "0,8 1,2 0,9 1,3",
    "0,8 1,2 0,7 1,3", "0,6 1,2 0,9 1,3", "0,6 1,2 0,7 1,3", "0,8 1,8 0,5 1,5", "0,6 1,8 0,5 1,5",
    "0,8 1,6 0,5 1,5", "0,6 1,6 0,5 1,5", "0,2 1,2 0,3 1,3", "0,4 1,4 0,5 1,5", "0,0 1,4 0,3 1,9",
    "0,0 1,4 0,3 1,7", "0,4 1,0 0,9 1,3", "0,4 1,0 0,7 1,3", "0,8 1,2 0,5 1,1", "0,6 1,2 0,5 1,1",
    "0,2 1,8 0,1 1,5", "0,2 1,6 0,1 1,5", "0,0 1,0 0,3 1,3", "0,0 1,4 0,1 1,5", "0,2 1,2 0,1 1,1",
    "0,4 1,0 0,5 1,1", "0,0 1,0 0,1 1,1"]
TERRAIN_SHAPES = [
    "2,4 3,4 2,5 3,5", "4,0 3,4 2,5 3,5", "2,4 5,0 2,5 3,5", "4,0 5,0 2,5 3,5", "2,4 3,4 2,5 5,1",
    "4,0 3,4 2,5 5,1", "2,4 5,0 2,5 5,1", "4,0 5,0 2,5 5,1", "2,4 3,4 4,1 3,5", "4,0 3,4 4,1 3,5",
    "2,4 5,0 4,1 3,5", "4,0 5,0 4,1 3,5", "2,4 3,4 4,1 5,1", "4,0 3,4 4,1 5,1", "2,4 5,0 4,1 5,1",
    "4,0 5,0 4,1 5,1", "0,4 1,4 0,5 1,5", "0,4 5,0 0,5 1,5", "0,4 1,4 0,5 5,1", "0,4 5,0 0,5 5,1",
    "2,2 3,2 2,3 3,3", "2,2 3,2 2,3 5,1", "2,2 3,2 4,1 3,3", "2,2 3,2 4,1 5,1", "4,4 5,4 4,5 5,5",
    "4,4 5,4 4,1 5,5", "4,0 5,4 4,5 5,5", "4,0 5,4 4,1 5,5", "2,6 3,6 2,7 3,7", "4,0 3,6 2,7 3,7",
    "2,6 5,0 2,7 3,7", "4,0 5,0 2,7 3,7", "0,4 5,4 0,5 5,5", "2,2 3,2 2,7 3,7", "0,2 1,2 0,3 1,3",
    "0,2 1,2 0,3 5,1", "4,2 5,2 4,3 5,3", "4,2 5,2 4,1 5,3", "4,6 5,6 4,7 5,7", "4,0 5,6 4,7 5,7",
    "0,6 1,6 0,7 1,7", "0,6 5,0 0,7 1,7", "0,2 5,2 0,3 5,3", "0,2 1,2 0,7 1,7", "0,6 5,6 0,7 5,7",
    "4,2 5,2 4,7 5,7", "0,2 5,2 0,7 5,7"]


def _parse(table):
    return [tuple(tuple(int(v) for v in q.split(',')) for q in row.split()) for row in table]


_WATER = {quarters: shape for shape, quarters in enumerate(_parse(WATER_SHAPES))}
_TERRAIN = {quarters: shape for shape, quarters in enumerate(_parse(TERRAIN_SHAPES))}


def _quarters(same, water):
    """The four quarters a cell needs, from `same(dx, dy)`: is the neighbour the same kind of tile."""
    out = []
    for hy in (0, 1):
        for hx in (0, 1):
            dx, dy = (-1 if hx == 0 else 1), (-1 if hy == 0 else 1)
            side, vertical, corner = same(dx, 0), same(0, dy), same(dx, dy)
            if water:
                # Water pieces in rows of two units: 0 all round, 2 sides, 4 top and bottom, 6 inner
                # corners, 8 open water.
                row = (8 if corner else 6) if side and vertical else 4 if side else 2 if vertical else 0
                out.append((hx, row + hy))
            elif side and vertical and not corner:
                out.append((4 + hx, hy))
            else:
                # Terrain pieces are whole cells of a 3 x 3 block: a cell open on one side takes both
                # of its halves from that side's edge piece.
                left, right, up, down = same(-1, 0), same(1, 0), same(0, -1), same(0, 1)
                if hx == 0:
                    x = 0 if not left else 4 if not right else 2
                else:
                    x = 5 if not right else 1 if not left else 3
                if hy == 0:
                    y = 2 if not up else 6 if not down else 4
                else:
                    y = 7 if not down else 3 if not up else 5
                out.append((x, y))
    return tuple(out)


def water_shape(same):
    return _WATER[_quarters(same, True)]


def terrain_shape(same):
    return _TERRAIN[_quarters(same, False)]
