"""Helpers for the first draft of the intro's song: phrase notation to pattern cells.

A phrase is a string of tokens separated by spaces; '|' marks bar lines for the reader and
is otherwise ignored. A token is NAME:ROWS followed by modifiers:

  G4:6      note G-4 held for 6 rows (Bb4, F#3, Eb5 ... as in the song source)
  -:4       4 rows of nothing          o:4  key-off, then 3 rows of nothing
  x:4       note 01h (cut), then 3 rows of nothing
  @name     instrument marker (1 row)
Modifiers on a note:
  ~D / ~D,k   vibrato of depth D from row k (default 2), first step upward
  ^D / ^D,k   the same, first step downward (on a G this crosses the low byte)
  /D          scoop: start D steps flat, back up on the next row
  >NAME / >NAME,k  glide (legato) towards NAME from row k (default 1), same block only
  _D / _D,n   fall: the last n rows (default 2) slide down by D each
  w / W       wobble for pads and organ: +2 / -2 every 4 rows (w) or every 2 rows (W)
  =E,E,...    explicit effects for the rows from row 0 ('.' for none)
  !E          effect E on the first row (t4 ...), with no other effect there
"""

import re

PITCH = {'C': 0, 'D': 2, 'E': 4, 'F': 5, 'G': 7, 'A': 9, 'B': 11}
F_NUMBERS = [0x16B, 0x181, 0x198, 0x1B0, 0x1CA, 0x1E5, 0x202, 0x220, 0x241, 0x263, 0x287, 0x2AE]
UP_STEPS = [16, 14, 12, 10, 9, 8, 7, 6, 5, 4, 3, 2]
DOWN_STEPS = [8, 7, 6, 5, 4, 3, 2]


def note_byte(name):
    m = re.fullmatch(r'([A-G])([#b]?)(\d)', name)
    assert m, name
    pitch = (int(m.group(3)) + 1) * 12 + PITCH[m.group(1)] + {'': 0, '#': 1, 'b': -1}[m.group(2)]
    n = pitch - 11
    assert 2 <= n <= 0x61, name
    return n


def block_and_fnum(n):
    entry = n - 1
    return (entry - 1) // 12, F_NUMBERS[(entry - 1) % 12]


def song_name(name):
    """G4 -> G-4, Bb4 -> Bb4, F#3 -> F#3"""
    return name if len(name) == 3 else name[0] + '-' + name[1]


def split_amount(total, steps):
    """Split a glide into allowed slide sizes, largest first."""
    out = []
    left = total
    while left > 0:
        for s in steps:
            rest = left - s
            if rest == 0 or rest >= min(steps):
                out.append(s)
                left = rest
                break
        else:
            raise ValueError('cannot split %d' % total)
    return out


def vibrato(rows, depth, start, first_up):
    fx = {}
    up = first_up
    for r in range(start, rows):
        fx[r] = ('+' if up else '-') + str(depth)
        up = not up
    return fx


def parse_phrase(text):
    """-> list of cells (note, effect) strings, one per row."""
    cells = []
    for tok in text.replace('|', ' ').split():
        if tok.startswith('@'):
            cells.append((tok, None))
            continue
        m = re.fullmatch(r'([^:]+):(\d+)(.*)', tok)
        assert m, tok
        name, rows, mods = m.group(1), int(m.group(2)), m.group(3)
        if name in ('-', 'o', 'x'):
            first = {'-': '...', 'o': 'off', 'x': 'cut'}[name]
            cells.append((first, None))
            cells.extend([('...', None)] * (rows - 1))
            continue
        fx = {}
        n = note_byte(name)
        for mod in re.findall(r'[~^/>_!wW=][^~^/>_!wW=]*', mods):
            kind, arg = mod[0], mod[1:]
            if kind in '~^':
                parts = arg.split(',')
                depth = int(parts[0])
                start = int(parts[1]) if len(parts) > 1 else 2
                fx.update(vibrato(rows, depth, start, kind == '~'))
            elif kind == '/':
                d = int(arg)
                fx[0] = '-%d' % d
                fx[1] = '+%d' % d
            elif kind == '>':
                parts = arg.split(',')
                target = note_byte(parts[0])
                start = int(parts[1]) if len(parts) > 1 else 1
                b0, f0 = block_and_fnum(n)
                b1, f1 = block_and_fnum(target)
                assert b0 == b1, 'glide leaves the block: ' + tok
                diff = f1 - f0
                steps = split_amount(abs(diff), UP_STEPS if diff > 0 else DOWN_STEPS)
                assert start + len(steps) <= rows, 'glide too long for the note: ' + tok
                for i, s in enumerate(steps):
                    fx[start + i] = ('+' if diff > 0 else '-') + str(s)
            elif kind == '_':
                parts = arg.split(',')
                d = int(parts[0])
                count = int(parts[1]) if len(parts) > 1 else 2
                for r in range(rows - count, rows):
                    fx[r] = '-%d' % d
            elif kind in 'wW':
                up = True
                period = 4 if kind == 'w' else 2
                for r in range(period, rows, period):
                    fx[r] = '+2' if up else '-2'
                    up = not up
            elif kind == '=':
                for r, e in enumerate(arg.split(',')):
                    if e != '.':
                        fx[r] = e
            elif kind == '!':
                assert 0 not in fx, tok
                fx[0] = arg
        row_cells = []
        for r in range(rows):
            note = song_name(name) if r == 0 else '...'
            row_cells.append((note, fx.get(r)))
        cells.extend(row_cells)
    return cells


def echo(cells, delay, length=64):
    """The same part, later by delay rows: a canon on another voice."""
    out = [('...', None)] * delay + [('...', None) if c[0].startswith('@') else c for c in cells]
    return out[:length]


def fit(cells, length=64, where=''):
    assert len(cells) == length, '%s: %d rows, not %d' % (where, len(cells), length)
    return cells


def pattern_stats(grid):
    """Cuts, key-offs, slides and low-byte wraps of one pattern's cells, each channel's
    pitch starting at its first note in the pattern (fine-tune-7 voices only wrap on G)."""
    cuts = offs = slides = wraps = 0
    for cells in grid.values():
        low = None
        for note, effect in cells:
            if note == 'cut':
                cuts += 1
                low = 0
            elif note == 'off':
                offs += 1
            elif note not in ('...',) and not note.startswith('@'):
                name = note.replace('-', '')
                low = block_and_fnum(note_byte(name))[1] & 0xFF
            if effect and effect[0] in '+-':
                amount = int(effect)
                slides += 1
                total = low + amount
                if total < 0 or total > 255:
                    wraps += 1
                low = total % 256
    return cuts, offs, slides, wraps
