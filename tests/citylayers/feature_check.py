#!/usr/bin/python3
"""Checks feature bands against shapely.

usage: feature_check.py INPUT.json

INPUT holds
  area       [minx, miny, maxx, maxy]   the map area with its clipping margin (metres)
  roads      [[[x, y], ...], ...]       the road outline rings the lines were cut by
  width      the band width (metres)
  features   [{lines: [[[x, y], ...], ...], rings: [[[x, y], ...], ...], cut: bool}]
             the source lines, our band rings (holes found by containment), and whether the
             feature is cut away from the roads

For each feature shapely's expected band is the lines clipped to the area, minus the union of
the road polygons when cut, buffered by half the width with round ends. Reported: the largest
Hausdorff distance between ours and shapely's (and that feature's index), the largest relative area difference, and the
total expected area.

Prints one JSON object.
"""
import json
import sys

from shapely.geometry import LineString, MultiLineString, Polygon, box
from shapely.ops import unary_union


def rings_to_geometry(rings):
    polys = [Polygon(r).buffer(0) for r in rings if len(r) >= 3]
    result = None
    # Even-odd over the rings: nested rings are holes.
    for p in polys:
        result = p if result is None else result.symmetric_difference(p)
    return result if result is not None else Polygon()


def main():
    data = json.load(open(sys.argv[1]))
    area = box(*data["area"])
    roads = unary_union([Polygon(r).buffer(0) for r in data["roads"] if len(r) >= 3])
    half = data["width"] / 2.0
    worst_distance = 0.0
    worst_relative = 0.0
    expected_total = 0.0
    empty_mismatch = 0
    worst_feature = -1
    for i, f in enumerate(data["features"]):
        lines = MultiLineString([LineString(l) for l in f["lines"] if len(l) >= 2]).intersection(area)
        if f["cut"]:
            lines = lines.difference(roads)
        expected = lines.buffer(half, cap_style=1, join_style=1) if not lines.is_empty else Polygon()
        ours = rings_to_geometry(f["rings"])
        if expected.is_empty or ours.is_empty:
            if expected.area > 0.05 or ours.area > 0.05:
                empty_mismatch += 1
            continue
        distance = ours.hausdorff_distance(expected)
        if distance > worst_distance:
            worst_distance = distance
            worst_feature = i
        worst_relative = max(worst_relative, abs(ours.area - expected.area) / expected.area)
        expected_total += expected.area
    print(json.dumps({"hausdorff": worst_distance, "relative_area": worst_relative,
                      "expected_area": expected_total, "empty_mismatch": empty_mismatch, "worst_feature": worst_feature,
                      "features": len(data["features"])}))


main()
