#!/usr/bin/python3
"""Checks building footprints cut away from the roads against shapely.

usage: building_check.py INPUT.json

INPUT holds
  roads      [[[x, y], ...], ...]   the road outline rings (metres) the footprints were cut by
  buildings  [{footprint: [[x, y], ...], rings: [[[x, y], ...], ...]}]
             the source outline and our result rings (holes found by containment)

For each building shapely's footprint.difference(union of the road polygons) is the expected
area; reported: the largest area of the symmetric difference between ours and shapely's, and
the largest difference of the two areas.

Prints one JSON object.
"""
import json
import sys

from shapely.geometry import Polygon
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
    roads = unary_union([Polygon(r).buffer(0) for r in data["roads"] if len(r) >= 3])
    worst_sym = 0.0
    worst_area = 0.0
    expected_total = 0.0
    for b in data["buildings"]:
        expected = Polygon(b["footprint"]).buffer(0).difference(roads)
        ours = rings_to_geometry(b["rings"])
        worst_sym = max(worst_sym, ours.symmetric_difference(expected).area)
        worst_area = max(worst_area, abs(ours.area - expected.area))
        expected_total += expected.area
    print(json.dumps({"symmetric_difference": worst_sym, "area_difference": worst_area,
                      "expected_area": expected_total, "buildings": len(data["buildings"])}))


main()
