#!/usr/bin/python3
"""The peer of the road outline benchmark: shapely (GEOS) buffers of the same centre lines by
the same distances, with round joins and caps and as many segments per quarter circle as the
arc tolerance asks for. Prints the seconds spent in buffer calls and the number of buffers.

usage: buffer_peer.py LINES.json   ({"lines": [[[x, y], ...], ...], "closed": [...],
                                     "families": [{"d": [per line], "arc": metres}, ...]})
"""
import json
import math
import sys
import time

from shapely.geometry import LineString


def segments(d, arc):
    if d <= arc:
        return 1
    return max(1, math.ceil((math.pi / 2) / (2 * math.acos(1 - arc / d))))


def main():
    data = json.load(open(sys.argv[1]))
    lines = []
    for pts, closed in zip(data["lines"], data["closed"]):
        lines.append(LineString(pts + [pts[0]] if closed else pts))
    jobs = []
    for fam in data["families"]:
        for line, d in zip(lines, fam["d"]):
            jobs.append((line, d, segments(d, fam["arc"])))
    start = time.perf_counter()
    results = [line.buffer(d, resolution=n, cap_style=1, join_style=1) for line, d, n in jobs]
    seconds = time.perf_counter() - start
    area = sum(r.area for r in results)
    print(json.dumps({"seconds": seconds, "buffers": len(jobs), "area": area}))


if __name__ == "__main__":
    main()
