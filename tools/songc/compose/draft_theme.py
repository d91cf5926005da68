#!/usr/bin/env python3
"""First draft of intro/song/theme.song: the parts written as phrases, turned into rows.

This script only wrote the first draft of the song source; the committed theme.song is the
song, edited by hand since. Running it again overwrites those edits.
    python3 tools/songc/compose/draft_theme.py > intro/song/theme.song
"""

import sys

from draft_lib import parse_phrase, echo, fit, pattern_stats

CHANNELS = 9
ROWS = 64

KICK, SNARE, HAT = 'A1', 'D3', 'F4'

# Drum bars (16 rows each). Toms are the kick's voice on higher notes, each bent down after
# its stroke.
K_BASIC = 'A1:8 A1:2 A1:6'
K_DRIVE = 'A1:3 A1:5 A1:3 A1:5'
K_FILL = 'A1:3 A1:5 D3:2_6,1 A2:2_7,1 E2:2_8,1 E2:2_5,1'
S_BASIC = '-:4 D3:8 D3:4'
S_FILL = '-:4 D3:6 D3:2 D3:1 D3:1 D3:1 D3:1'
S_ROLL8 = 'D3:2 ' * 8
S_ROLL16 = 'D3:1 ' * 16
H_8 = 'F4:2 ' * 8
H_OFF = '-:2 F4:4 F4:4 F4:4 F4:2'


def arp(tones, rows=16):
    """16th-note arpeggio over the tones, up and back: 1 2 3 2 1 2 3 2 ..."""
    cycle = [tones[0], tones[1], tones[2], tones[1]]
    return ' '.join('%s:1' % cycle[i % 4] for i in range(rows))


def arp8(tones, rows=16):
    """Plucked eighths, each let go after one row: lighter than the 16th arpeggio."""
    cycle = [tones[0], tones[1], tones[2], tones[1]]
    return ' '.join('%s:1 o:1' % cycle[i % 4] for i in range(rows // 2))


def oct_bass(low, high):
    """Octave eighths, legato; the last eighth is clipped by a cut before the next chord."""
    return ('%s:2 %s:2 ' % (low, high)) * 3 + '%s:2 %s:1 x:1' % (low, high)


def gated_bass(low, high):
    """Octave figure, the high note gated off by a cut: punchier than the legato one."""
    return ('%s:2 %s:1 x:1 ' % (low, high)) * 4


def groove_bass(low, high):
    """Syncopated verse figure, short notes gated by cuts."""
    return '%s:2 x:1 %s:2 x:1 %s:2 %s:2 x:1 %s:1 x:1 %s:3' % (low, low, high, low, low, high)


def bars(*parts):
    return ' | '.join(parts)


PATTERNS = {}
NOTES = {}

# ---------------------------------------------------------------------------------------
NOTES[0] = 'opening: Gm | Eb | Cm | D; pads, bell and flute, no drums'
PATTERNS[0] = {
    0: 'G1:14/3 o:2 | Eb2:14 o:2 | C2:14 o:2 | D2:6 x:2 D1:6 o:2',
    1: '@lead -:15 | -:16 | -:16 | -:16',
    2: '@flute -:3 D5:6~3 C5:2 Bb4:3 o:1 | G4:6^3 A4:2 Bb4:4 C5:3 o:1 |'
       ' Eb5:6~3 D5:2 C5:4 Bb4:3 o:1 | A4:6~3 F#4:2 A4:4 o:4',
    3: '@padA Bb3:29w o:2 | C4:14w o:2 | A3:14w o:2',
    4: '@padB D4:13w o:2 | Eb4:30w o:2 | D4:14w o:2',
    5: '@arp -:15 | -:16 | -:16 | -:16',
    6: '@bell -:1 D5:4 G4:4 Bb4:6 | Eb5:4 G4:4 Bb4:8 | Eb5:4 G4:4 C5:8 | D5:4 F#4:4 A4:8',
    7: '@kick -:15 | -:16 | -:16 | -:8 A2:2_6,1 A2:2_5,1 E2:2_7,1 E2:2_8,1',
    8: '@snare -:15 | -:16 | -:16 | -:12 D3:1 D3:1 D3:1 D3:1',
}

NOTES[1] = 'opening 2: Gm | Eb | Cm | D; drums, hats and arpeggio enter, the lead calls'
PATTERNS[1] = {
    0: bars(oct_bass('G1', 'G2'), oct_bass('Eb1', 'Eb2'), gated_bass('C2', 'C3'),
            gated_bass('D1', 'D2')),
    1: '-:16 | -:16 | -:4 G4:2/3 Bb4:2 C5:4 Eb5:3 o:1 | D5:12~4 o:4',
    2: 'D5:14~3,6 o:2 | Bb4:14~3,6 o:2 | C5:14~3,6 o:2 | A4:14~3,6 o:2',
    3: 'Bb3:30w o:2 | C4:14w o:2 | A3:16w',
    4: 'D4:14w o:2 | Eb4:30w o:2 | D4:16w',
    5: bars(arp8(['G4', 'Bb4', 'D5']), arp8(['G4', 'Bb4', 'Eb5']), arp(['G4', 'C5', 'Eb5']),
            arp(['F#4', 'A4', 'D5'])),
    6: '@hat -:1 ' + H_OFF[4:] + ' | ' + bars(H_OFF, H_8, H_8),
    7: bars(K_BASIC, K_BASIC, K_BASIC, K_FILL),
    8: bars(S_BASIC, S_BASIC, S_BASIC, S_FILL),
}

VERSE_LEAD = ('G4:2/3 Bb4:2 D5:4/5~3 C5:2 Bb4:2 A4:2 Bb4:1 o:1 |'
              ' F4:2 A4:2 C5:4/5~3 Bb4:2 A4:2 G4:2 A4:1 o:1 |'
              ' Eb4:2 G4:2 Bb4:4/5 A4:2 G4:2 F4:2 G4:1 o:1 | F#4:2 A4:2 D5:8~4 o:4')
NOTES[2] = 'verse: Gm | F | Eb | D; a falling sequence, the flute in canon 3 rows behind'
PATTERNS[2] = {
    0: bars(groove_bass('G1', 'G2'), groove_bass('F1', 'F2'), groove_bass('Eb1', 'Eb2'),
            groove_bass('D1', 'D2')),
    1: VERSE_LEAD,
    2: None,  # canon, filled below
    3: 'Bb3:14w o:2 | A3:14w o:2 | Bb3:14w o:2 | A3:14w o:2',
    4: 'D4:14w o:2 | C4:14w o:2 | Eb4:14w o:2 | D4:14w o:2',
    5: bars(arp8(['G4', 'Bb4', 'D5']), arp8(['F4', 'A4', 'C5']), arp8(['G4', 'Bb4', 'Eb5']),
            arp8(['F#4', 'A4', 'D5'])),
    6: bars(H_8, H_8, H_8, H_8),
    7: bars(K_BASIC, K_BASIC, K_BASIC, K_FILL),
    8: bars(S_BASIC, S_BASIC, S_BASIC, S_FILL),
}

NOTES[3] = 'pre-chorus: Cm | Bb | Ab | D; a falling bass under a rising lead, the snare doubles up'
PATTERNS[3] = {
    0: bars(gated_bass('C2', 'C3'), gated_bass('Bb1', 'Bb2'), gated_bass('Ab1', 'Ab2'),
            'D1:2 D2:2 D1:2 D2:2 D1:2 D2:2 D1:2 D2:1 x:1'),
    1: 'Eb5:8~4 D5:4 C5:3 o:1 | D5:8~4 C5:4 Bb4:3 o:1 | C5:8~4 Bb4:4 Ab4:3 o:1 |'
       ' A4:4 Bb4:4 C5:4 D5:4/8',
    2: 'G4:14/3~3,6 o:2 | F4:14~3,6 o:2 | Eb4:14~3,6 o:2 | F#4:12~3,6 o:4',
    3: 'C4:14w o:2 | Bb3:14w o:2 | C4:14w o:2 | A3:14w o:2',
    4: 'Eb4:14w o:2 | D4:14w o:2 | Eb4:14w o:2 | D4:14w o:2',
    5: bars(arp(['G4', 'C5', 'Eb5']), arp(['F4', 'Bb4', 'D5']), arp(['Ab4', 'C5', 'Eb5']),
            arp(['F#4', 'A4', 'D5'])),
    6: bars(H_8, H_8, H_8, H_8),
    7: bars(K_BASIC, K_BASIC, K_DRIVE, K_FILL),
    8: bars(S_BASIC, S_BASIC, S_ROLL8, S_ROLL16),
}

NOTES[5] = 'break: Cm | Eb | F | D; the drums drop out under a high lead, a stop, a fill'
PATTERNS[5] = {
    0: 'C2:14/4 o:2 | Eb2:14/4 o:2 | F1:14/4 o:2 | D2:8 x:8',
    1: 'G5:14/6~3,4 o:2 | G5:8/7~3,4 F5:6~3 o:2 | Eb5:8~3 D5:6~3 o:2 | D5:8~4 x:8',
    2: 'Eb5:14~3,8 o:2 | Bb4:14~3,8 o:2 | A4:14~3,8 o:2 | F#4:8 x:8',
    3: 'C4:14w o:2 | Bb3:14w o:2 | A3:14w o:2 | A3:8w x:8',
    4: 'Eb4:14w o:2 | Eb4:14w o:2 | C4:14w o:2 | D4:8w x:8',
    5: '-:16 | -:16 | ' + arp(['F4', 'A4', 'C5']) + ' | ' + arp(['F#4', 'A4', 'D5'], 8) + ' x:8',
    6: '-:16 | -:16 | -:16 | -:8 F4:2 F4:2 F4:1 o:1 F4:1 o:1',
    7: '-:16 | -:16 | A1:4 A1:4 A1:4 A1:4 | -:8 D3:2_6,1 A2:2_7,1 E2:2_8,1 E2:2_5,1',
    8: '-:16 | -:16 | -:12 D3:2 D3:2 | -:8 D3:1 D3:1 D3:1 D3:1 D3:1 D3:1 D3:1 D3:1',
}

NOTES[4] = 'chorus: Eb | F | Gm | D; the hook, the flute in sixths and thirds below'
PATTERNS[4] = {
    0: bars(gated_bass('Eb1', 'Eb2'), gated_bass('F1', 'F2'),
            'G1:2/3 G2:1 x:1 ' + gated_bass('G1', 'G2')[13:], gated_bass('D1', 'D2')),
    1: 'Bb4:3 G4:3 Bb4:2 Eb5:4/4 D5:2 C5:2 | C5:3 A4:3 C5:2 F5:4/4 Eb5:2 D5:2 |'
       ' D5:3 Bb4:3 G4:10/5~4,4 | F#4:3 A4:3 D5:6~4 C5:1 o:1 A4:1 o:1',
    2: 'G4:3 Eb4:3 G4:2 G4:4^3 F4:2 Eb4:2 | A4:3 F4:3 A4:2 A4:4~3 G4:2 F4:2 |'
       ' Bb4:3 G4:3 D4:10~3 | D4:3 F#4:3 F#4:6~3 A4:1 o:1 F#4:1 o:1',
    3: 'Bb3:14W o:2 | A3:14W o:2 | Bb3:14W o:2 | A3:16W',
    4: 'Eb4:14W o:2 | C4:14W o:2 | D4:30W o:2',
    5: bars(arp(['G4', 'Bb4', 'Eb5']), arp(['F4', 'A4', 'C5']), arp(['G4', 'Bb4', 'D5']),
            arp(['F#4', 'A4', 'D5'])),
    6: bars(H_8, H_8, H_8, H_8),
    7: bars(K_DRIVE, K_DRIVE, K_DRIVE, K_FILL),
    8: bars(S_BASIC, S_BASIC, S_BASIC, S_FILL),
}

NOTES[6] = 'second theme: Bb | F | Cm | D; the flute doubles the lead an octave down'
PATTERNS[6] = {
    0: bars(groove_bass('Bb1', 'Bb2'), groove_bass('F1', 'F2'), groove_bass('C2', 'C3'),
            groove_bass('D1', 'D2')),
    1: 'F5:6~4 D5:2 Bb4:4 C5:3 o:1 | C5:8~4 A4:6=.,.,+14,+10,+10 F4:2 |'
       ' Eb5:6~4 D5:2 C5:4 G4:4/5 | A4:8~4 Bb4:2 A4:2 F#4:3 o:1',
    2: 'F4:6~4 D4:2 Bb3:4 C4:3 o:1 | C4:8~4 A3:6=.,.,+14,+10,+10 F3:2 |'
       ' Eb4:6~4 D4:2 C4:4 G3:4 | A3:8~4 Bb3:2 A3:2 F#3:3 o:1',
    3: 'Bb3:14w o:2 | A3:14w o:2 | G3:14w o:2 | A3:14w o:2',
    4: 'D4:14w o:2 | C4:14w o:2 | C4:14w o:2 | D4:14w o:2',
    5: bars(arp8(['F4', 'Bb4', 'D5']), arp8(['F4', 'A4', 'C5']), arp8(['G4', 'C5', 'Eb5']),
            arp8(['F#4', 'A4', 'D5'])),
    6: bars(H_OFF, H_OFF, H_OFF, H_8),
    7: bars(K_BASIC, K_BASIC, K_BASIC, K_FILL),
    8: bars(S_BASIC, S_BASIC, S_BASIC, S_FILL),
}

NOTES[7] = 'third theme, first half: Eb | Bb | Cm | Gm; the flute in canon'
PATTERNS[7] = {
    0: bars(gated_bass('Eb1', 'Eb2'), gated_bass('Bb1', 'Bb2'), gated_bass('C2', 'C3'),
            gated_bass('G1', 'G2')),
    1: 'G5:4/6 F5:2 Eb5:2 D5:2 Eb5:6~4 | D5:4~3 C5:2 Bb4:2 C5:4~3 D5:3 o:1 |'
       ' Eb5:3 D5:3 C5:2 G4:8~3,3 | Bb4:8=.,.,+16,+14,+14,+12,+10,+9 D5:7~4 o:1',
    2: None,
    3: 'Bb3:14w o:2 | Bb3:14w o:2 | C4:14w o:2 | Bb3:14w o:2',
    4: 'Eb4:14w o:2 | D4:14w o:2 | Eb4:14w o:2 | D4:14w o:2',
    5: bars(arp(['G4', 'Bb4', 'Eb5']), arp(['F4', 'Bb4', 'D5']), arp(['G4', 'C5', 'Eb5']),
            arp(['G4', 'Bb4', 'D5'])),
    6: bars(H_8, H_8, H_8, H_8),
    7: bars(K_DRIVE, K_DRIVE, K_DRIVE, K_DRIVE),
    8: bars(S_BASIC, S_BASIC, S_BASIC, S_BASIC),
}
NOTES[8] = 'third theme, second half: Eb | Bb | Ab | D; the lead peaks on C6, fill and release'
PATTERNS[8] = {
    0: bars(gated_bass('Eb1', 'Eb2'), gated_bass('Bb1', 'Bb2'), gated_bass('Ab1', 'Ab2'),
            gated_bass('D1', 'D2')),
    1: 'G5:4 Bb5:4 G5:4 Eb5:4~3 | F5:6~4 D5:2 F5:4 Bb5:4~3 |'
       ' C6:8~3 Bb5:4~3 Ab5:4~3 | A5:8~4 F#5:4 D5:2 o:2',
    2: None,
    3: 'Bb3:14w o:2 | Bb3:14w o:2 | C4:14w o:2 | A3:12w o:4',
    4: 'Eb4:14w o:2 | D4:14w o:2 | Eb4:14w o:2 | D4:12w o:4',
    5: bars(arp(['G4', 'Bb4', 'Eb5']), arp(['F4', 'Bb4', 'D5']), arp(['Ab4', 'C5', 'Eb5']),
            arp(['F#4', 'A4', 'D5'], 12) + ' o:4'),
    6: bars(H_8, H_8, H_8, 'F4:2 ' * 7 + 'o:2'),
    7: bars(K_DRIVE, K_DRIVE, K_DRIVE, K_FILL),
    8: bars(S_BASIC, S_BASIC, S_BASIC, S_FILL),
}

NOTES[9] = 'half time, 4 ticks a row: Gm | Eb | Cm | D; organ chorale, bell, slow lead'
PATTERNS[9] = {
    0: 'G1:16!t4 | Eb1:16 | C2:16 | D1:14 o:2',
    1: 'D5:6~3 C5:2 Bb4:4 A4:3 o:1 | Bb4:8~3 G4:7^3,2 o:1 | C5:6~3 Bb4:2 G4:4 Eb5:4~3 |'
       ' D5:14~4 o:2',
    2: '-:16 | D4:16~3,8 | Eb4:16~3,8 | F#4:14~3,8 o:2',
    3: '@organ G3:14w o:1 | G3:15w o:1 | G3:15w o:1 | F#3:14w o:2',
    4: '@organ Bb3:14w o:1 | Bb3:15w o:1 | C4:15w o:1 | A3:14w o:2',
    5: '@organ D4:14w o:1 | Eb4:15w o:1 | Eb4:15w o:1 | D4:14w o:2',
    6: '@bell -:3 G4:4 Bb4:4 D5:4 | Eb5:4 Bb4:4 G4:8 | C5:4 Eb5:4 G4:8 | F#4:4 A4:4 D5:8',
    7: 'A1:16 | A1:16 | A1:16 | A1:8 A1:8',
    8: '-:16 | -:16 | -:16 | -:16',
}

NOTES[10] = 'three ticks a row: Bb | F | Gm | D; the second theme on organ and lead, drums return'
PATTERNS[10] = {
    0: 'Bb1:7!t3 o:1 Bb2:7 o:1 | F1:7 o:1 F2:7 o:1 | G1:7 o:1 G2:7 o:1 | D1:7 o:1 D2:6 o:2',
    1: 'F5:6~4 D5:2 Bb4:4 C5:3 o:1 | C5:8~4 A4:4 F4:3 o:1 | D5:6~4 C5:2 Bb4:4 G4:4/5 |'
       ' A4:12~4 o:4',
    2: 'D5:14~3,8 o:2 | C5:14~3,8 o:2 | Bb4:14~3,8 o:2 | A4:14~3,8 o:2',
    3: 'F3:14w o:2 | F3:14w o:2 | G3:14w o:2 | F#3:14w o:2',
    4: 'Bb3:14w o:2 | A3:14w o:2 | Bb3:14w o:2 | A3:14w o:2',
    5: 'D4:14w o:2 | C4:14w o:2 | D4:14w o:2 | D4:14w o:2',
    6: '@hat -:1 ' + H_OFF[4:] + ' | ' + bars(H_OFF, H_8, H_8),
    7: bars(K_BASIC, K_BASIC, K_BASIC, K_FILL),
    8: bars(S_BASIC, S_BASIC, S_BASIC, S_FILL),
}

NOTES[11] = 'back to tempo, 2 ticks a row: Cm | Cm | D | D; the build, snare roll'
PATTERNS[11] = {
    0: bars(gated_bass('C2', 'C3').replace('C2:2', 'C2:2!t2', 1), gated_bass('C2', 'C3'),
            gated_bass('D1', 'D2'), gated_bass('D1', 'D2')),
    1: 'G4:3^3,1 x:1 C5:3~3,1 x:1 Eb5:3~3,1 x:1 G5:3~3,1 x:1 |'
       ' F5:3~3,1 x:1 Eb5:3~3,1 x:1 D5:3~3,1 x:1 C5:3~3,1 x:1 |'
       ' A4:3~3,1 x:1 D5:3~3,1 x:1 F#5:4~3 A5:4~3 | G5:4^3 F#5:4~3 E5:4~3 D5:4~3',
    2: 'Eb4:14~3,8 o:2 | G4:14~3,8 o:2 | F#4:14~3,8 o:2 | A4:14~3,8 o:2',
    3: '@padA C4:13w o:2 | C4:14w o:2 | A3:14w o:2 | A3:16w',
    4: '@padB Eb4:13w o:2 | Eb4:14w o:2 | D4:14w o:2 | D4:16w',
    5: '@arp ' + arp(['G4', 'C5', 'Eb5'], 15) + ' | ' +
       bars(arp(['G4', 'C5', 'Eb5']), arp(['F#4', 'A4', 'D5']), arp(['F#4', 'A4', 'D5'])),
    6: bars(H_8, H_8, H_8, H_8),
    7: bars(K_BASIC, K_BASIC, K_DRIVE, K_DRIVE),
    8: bars(S_ROLL8, S_ROLL8, S_ROLL16, S_ROLL16),
}

NOTES[12] = ('ending: Gm | Eb | F | D; rows 48-56 at 4 ticks, then a pickup at 2 ticks back into'
             ' the opening')
PATTERNS[12] = {
    0: bars(gated_bass('G1', 'G2'), gated_bass('Eb1', 'Eb2'), gated_bass('F1', 'F2'),
            'D1:9 x:7'),
    1: 'D5:4~3 G5:4/5 Bb5:4~3 A5:4~3 | G5:8~3 F5:4~3 Eb5:4~3 | F5:4~3 Eb5:4~3 D5:4~3 C5:4~3 |'
       ' D5:9~3 x:1 D4:1 F#4:1 A4:1 D5:2 o:1',
    2: 'Bb4:14~3,8 o:2 | G4:14^3,7 o:2 | A4:14~3,8 o:2 | F#4:9~3 x:7',
    3: 'Bb3:14w o:2 | Bb3:14w o:2 | A3:14w o:2 | A3:9 x:7',
    4: 'D4:14w o:2 | Eb4:14w o:2 | C4:14w o:2 | D4:9 x:7',
    5: bars(arp(['G4', 'Bb4', 'D5']), arp(['G4', 'Bb4', 'Eb5']), arp(['F4', 'A4', 'C5']),
            'F#4:3 A4:3 D5:3 x:7'),
    6: bars(H_8, H_8, H_8, 'F4:9 x:7'),
    7: bars(K_DRIVE, K_DRIVE, K_DRIVE, 'A1:9 x:1 A2:2_6,1 E2:2_7,1 E2:2_8,1'),
    8: bars(S_BASIC, S_BASIC, S_BASIC, 'D3:9!t4 D3:1!t2 D3:2 D3:1 D3:1 D3:1 D3:1'),
}


def build():
    cells = {}
    for p, parts in PATTERNS.items():
        grid = {}
        for c in range(CHANNELS):
            if parts.get(c) is None:
                continue
            grid[c] = fit(parse_phrase(parts[c]), ROWS, 'pattern %d channel %d' % (p, c))
        cells[p] = grid
    # Canons: the flute three rows behind the lead.
    for p in (2, 7, 8):
        cells[p][2] = fit(echo(cells[p][1], 3), ROWS)
    return cells


INSTRUMENTS = """\
; ---- Instruments -----------------------------------------------------------------------
; Fine tune 7 on every pitched voice (0-6, 9) lifts their f-numbers together; the drums
; (7, 8, 10) are untuned. The low nibble of a tuning byte is not used by the player.

instrument 0 bass          ; plucked FM bass: bright attack that darkens as the modulator decays
  modulator mult=1 level=26 attack=15 decay=5 sustain=7 release=6 wave=0 hold=1
  carrier   mult=1 level=2  attack=15 decay=3 sustain=2 release=6 wave=0 hold=1
  channel   feedback=4 connection=fm fine=7 tune-low=7

instrument 1 lead          ; brassy lead: slow-ish modulator attack, strong feedback
  modulator mult=1 level=20 attack=9  decay=3 sustain=3 release=5 wave=0 hold=1 vibrato=1
  carrier   mult=1 level=4  attack=12 decay=2 sustain=2 release=5 wave=0 hold=1 vibrato=1
  channel   feedback=5 connection=fm fine=7 tune-low=7

instrument 2 flute         ; soft second voice: octave modulator far down, gentle attack
  modulator mult=2 level=38 attack=7 decay=2 sustain=2 release=5 wave=0 hold=1 vibrato=1
  carrier   mult=1 level=10 attack=8 decay=1 sustain=1 release=5 wave=0 hold=1 vibrato=1
  channel   feedback=2 connection=fm fine=7 tune-low=7

instrument 3 padA          ; warm pad: slow swell, slight tremolo on the modulator
  modulator mult=1 level=30 attack=4 decay=2 sustain=3 release=4 wave=0 hold=1 tremolo=1
  carrier   mult=1 level=14 attack=4 decay=1 sustain=2 release=4 wave=0 hold=1
  channel   feedback=3 connection=fm fine=7 tune-low=7

instrument 4 padB          ; hollow pad: octave modulator, tremolo on the carrier
  modulator mult=2 level=34 attack=4 decay=2 sustain=4 release=4 wave=0 hold=1
  carrier   mult=1 level=16 attack=4 decay=1 sustain=2 release=4 wave=0 hold=1 tremolo=1
  channel   feedback=1 connection=fm fine=7 tune-low=7

instrument 5 arp           ; plucked arpeggio voice
  modulator mult=3 level=30 attack=15 decay=6 sustain=10 release=7 wave=0
  carrier   mult=1 level=14 attack=15 decay=5 sustain=8  release=7 wave=0
  channel   feedback=3 connection=fm fine=7 tune-low=7

instrument 6 bell          ; FM bell, 2:7 ratio: sounds an octave above the written note
  modulator mult=7 level=32 attack=15 decay=3 sustain=15 release=4 wave=0
  carrier   mult=2 level=10 attack=15 decay=3 sustain=15 release=4 wave=0
  channel   feedback=0 connection=fm fine=7 tune-low=7

instrument 7 kick          ; kick drum, and toms on higher notes; carrier at full level
  modulator mult=1 level=14 attack=15 decay=8 sustain=15 release=8 wave=0
  carrier   mult=1 level=0 ksl=3 attack=15 decay=6 sustain=15 release=6 wave=0
  channel   feedback=3 connection=fm fine=0

instrument 8 snare         ; snare: a self-modulating modulator at full feedback gives noise
  modulator mult=11 level=4 attack=15 decay=4 sustain=4 release=6 wave=0
  carrier   mult=2  level=2 attack=15 decay=8 sustain=15 release=8 wave=0
  channel   feedback=7 connection=fm fine=0

instrument 9 organ         ; additive organ: fundamental and octave both sound
  modulator mult=1 level=16 attack=11 decay=0 sustain=0 release=6 wave=0 hold=1 vibrato=1
  carrier   mult=2 level=18 attack=11 decay=0 sustain=0 release=6 wave=0 hold=1 vibrato=1 tremolo=1
  channel   feedback=2 connection=add fine=7 tune-low=7

instrument 10 hat          ; closed hi-hat: noise at 15 times the note, very short
  modulator mult=15 level=0 attack=15 decay=0 sustain=0 release=15 wave=0 hold=1
  carrier   mult=15 level=8 attack=15 decay=9 sustain=15 release=9 wave=0
  channel   feedback=7 connection=fm fine=0
"""

ORDER = [0, 1, 2, 2, 3, 5, 4, 4, 6, 6, 4, 4, 7, 8, 6, 6, 4, 4, 7, 8, 9, 10, 11, 7, 8, 12]

HEADER = open(__file__.replace('draft_theme.py', 'header.txt')).read()


def cell_text(cell):
    note, effect = cell
    text = note if effect is None else '%s %s' % (note, effect)
    return text.ljust(7)


def main():
    cells = build()
    out = [HEADER]
    out.append(INSTRUMENTS)
    out.append('; ---- Order list ' + '-' * 72)
    out.append('order ' + ' '.join(str(p) for p in ORDER) + ' end*24 17')
    for p in sorted(cells):
        out.append('')
        out.append('; ---- Pattern %d: %s' % (p, NOTES[p]))
        out.append('pattern %d' % p)
        out.append(';    bass    | lead    | flute   | pad     | pad     | arp     | bell/hat'
                   ' | kick    | snare')
        for r in range(ROWS):
            if r % 16 == 0:
                out.append('; bar %d' % (r // 16 + 1))
            row = []
            for c in range(CHANNELS):
                cell = cells[p].get(c, [('...', None)] * ROWS)[r]
                row.append(cell_text(cell))
            out.append(('%02d | ' % r) + ' | '.join(row).rstrip())
    sys.stdout.write('\n'.join(out) + '\n')
    totals = [0, 0, 0, 0]
    for p in sorted(cells):
        st = pattern_stats(cells[p])
        mult = ORDER.count(p)
        sys.stderr.write('pattern %2d x%d: cuts %3d offs %3d slides %3d wraps %3d\n' % ((p, mult) + st))
        totals[0] += st[0]
        totals[1] += st[1]
        totals[2] += st[2] * mult
        totals[3] += st[3] * mult
    sys.stderr.write('cuts %d/156 offs %d/260 slides per pass %d/2039 wraps per pass %d/98\n' % tuple(totals))


if __name__ == '__main__':
    main()
