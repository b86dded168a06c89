#!/usr/bin/env python3
"""Reads verdict lines (name, tab, free/taken/none, ...) and a list size; prints the
share with a verdict and the number of wrong verdicts under whois-sim's rule
(free when FNV-1a-32(lower-cased name) % 100 < FREE_PERCENT, default 50)."""
import sys

def fnv1a(text):
    h = 0x811c9dc5
    for b in text.lower().encode('latin-1'):
        h = ((h ^ b) * 0x01000193) & 0xffffffff
    return h

total = int(sys.argv[1])
free_percent = int(sys.argv[2]) if len(sys.argv) > 2 else 50
verdicts = wrong = 0
for line in sys.stdin:
    parts = line.rstrip('\n').split('\t')
    if len(parts) < 2 or parts[1] not in ('free', 'taken'):
        continue
    verdicts += 1
    if (parts[1] == 'free') != (fnv1a(parts[0]) % 100 < free_percent):
        wrong += 1
print(f'verdicts: {verdicts} of {total} ({100.0 * verdicts / total:.1f}%), wrong: {wrong}')
