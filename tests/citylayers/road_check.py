#!/usr/bin/python3
"""Checks the road outlines and the nearest-road answers of the generator against shapely.

usage: road_check.py INPUT.json

INPUT holds
  roads     [{line: [[x, y], ...] (the centre line's micrometre points in metres), closed,
              start, end ("rounded" or "squared"),
              families: [{name, d, o (dead-end offset), arc (arc tolerance, metres),
                          rings: [[[x, y], ...], ...]}]}]
  nearest   {rings: [[road index, [[x, y], ...]], ...] (the candidates' fast world outlines),
             probes: [[x, y, our road index or -1, our closest x, our closest y], ...]}

For each family the expected outline is shapely's buffer of the centre line by d with round
joins and round caps (a closed line buffered on both sides); at a squared end the same cut as
the generator makes: the rectangle from o to o + d beyond the end point along the road and d to
either side is taken away, which leaves a flat end o beyond the end point. Reported per family:
the largest distance of our vertices from the exact boundary, the largest sag of our chords
below the exact arcs (sampled densely), and the area of their symmetric difference.

For the probes an STRtree of every outline ring (each ring on its own) gives the nearest ring;
reported: the largest difference between our distance and shapely's, and the probes whose road
differs where shapely's nearest is not tied within 1 mm.

Prints one JSON object.
"""
import json
import math
import sys

from shapely.geometry import LinearRing, LineString, Point, Polygon
from shapely.ops import unary_union
from shapely.strtree import STRtree


# Clipper 6 rounds the number of steps of each round join to the nearest whole number: a short
# join of 1.5 steps drawn as one chord sags up to 1.5^2 times the arc tolerance.
SAG_FACTOR = 2.25


def expected_outline(line, closed, d, o, start, end):
    pts = [tuple(p) for p in line]
    if closed:
        geom = LineString(pts + [pts[0]]).buffer(d, resolution=256, cap_style=1, join_style=1)
        return geom
    geom = LineString(pts).buffer(d, resolution=256, cap_style=1, join_style=1)
    cuts = []
    for squared, e, f in ((start == "squared", pts[0], pts[1]), (end == "squared", pts[-1], pts[-2])):
        if not squared:
            continue
        dx, dy = e[0] - f[0], e[1] - f[1]
        n = math.hypot(dx, dy)
        if n <= 1e-5:
            continue
        dx, dy = dx / n, dy / n
        lx, ly = -dy, dx
        near = (e[0] + dx * o, e[1] + dy * o)
        far = (e[0] + dx * (o + d), e[1] + dy * (o + d))
        cuts.append(Polygon([(near[0] + lx * d, near[1] + ly * d), (far[0] + lx * d, far[1] + ly * d),
                             (far[0] - lx * d, far[1] - ly * d), (near[0] - lx * d, near[1] - ly * d)]))
    if cuts:
        geom = geom.difference(unary_union(cuts))
    return geom


def rings_geometry(rings):
    """Non-zero union of the rings: outer rings counter-clockwise, holes clockwise."""
    outers, holes = [], []
    for r in rings:
        if len(r) < 3:
            continue
        ring = LinearRing(r)
        (outers if ring.is_ccw else holes).append(Polygon(r))
    geom = unary_union(outers) if outers else Polygon()
    if holes:
        geom = geom.difference(unary_union(holes))
    return geom


def vertices(geom):
    polys = list(geom.geoms) if hasattr(geom, "geoms") else [geom]
    for p in polys:
        if p.is_empty:
            continue
        yield from p.exterior.coords
        for i in p.interiors:
            yield from i.coords


def compare(ours, expected):
    """Largest distance of our vertices from the exact boundary, and of the exact (densely
    sampled) boundary from ours: the chords' sag."""
    ob, eb = ours.boundary, expected.boundary
    on, sag = 0.0, 0.0
    for v in vertices(ours):
        on = max(on, eb.distance(Point(v)))
    for v in vertices(expected):
        sag = max(sag, ob.distance(Point(v)))
    return on, sag, ours.symmetric_difference(expected).area


def main():
    data = json.load(open(sys.argv[1]))
    families = {}
    worst_roads = []
    for index, road in enumerate(data["roads"]):
        for fam in road["families"]:
            exp = expected_outline(road["line"], road["closed"], fam["d"], fam["o"], road["start"], road["end"])
            ours = rings_geometry(fam["rings"])
            on, sag, sym = compare(ours, exp)
            f = families.setdefault(fam["name"], {"count": 0, "vertex_distance": 0.0, "sag": 0.0,
                                                  "sym_area": 0.0, "area": 0.0, "arc": fam["arc"]})
            f["count"] += 1
            f["vertex_distance"] = max(f["vertex_distance"], on)
            f["sag"] = max(f["sag"], sag)
            f["sym_area"] += sym
            f["area"] += exp.area
            # A vertex where a dead-end cut crosses a chord lies on the chord, not on the arc.
            if on > SAG_FACTOR * fam["arc"] + 0.002 or sag > SAG_FACTOR * fam["arc"] + 0.002:
                worst_roads.append({"road": index, "family": fam["name"], "vertex_distance": on, "sag": sag})

    out = {"families": families, "outside_tolerance": worst_roads}

    near = data.get("nearest")
    if near:
        geoms, owners = [], {}
        for road, ring in near["rings"]:
            if len(ring) < 2:
                continue
            g = LinearRing(ring) if len(ring) >= 3 else LineString(ring)
            owners[id(g)] = road
            geoms.append(g)
        tree = STRtree(geoms)
        max_diff, wrong_road, ties, count = 0.0, [], 0, 0
        for x, y, our_road, qx, qy in near["probes"]:
            p = Point(x, y)
            g = tree.nearest(p)
            best = g.distance(p)
            # Rings as near as the nearest, to tell a tie from a different answer.
            close = {owners[id(c)] for c in tree.query(p.buffer(best + 0.001)) if c.distance(p) <= best + 0.001}
            ours = math.hypot(qx - x, qy - y) if our_road >= 0 else float("inf")
            max_diff = max(max_diff, abs(ours - best))
            if len(close) > 1:
                ties += 1
            elif our_road not in close:
                wrong_road.append([x, y, our_road, sorted(close)])
            count += 1
        out["nearest"] = {"probes": count, "max_distance_difference": max_diff, "wrong_road": wrong_road[:20],
                          "wrong_road_count": len(wrong_road), "ties": ties}
    print(json.dumps(out))


if __name__ == "__main__":
    main()
