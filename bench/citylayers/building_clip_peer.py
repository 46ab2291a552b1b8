#!/usr/bin/python3
"""The peer of the building clip benchmark: shapely (GEOS) cuts every footprint by the road
outlines near it, found through an STRtree of the road polygons, as footprint minus the union
of the roads the tree gives for it. Prints the seconds (wall and CPU) spent building the tree and cutting,
the number of footprints, how many had roads near and how many were cut, and the area left.

usage: building_clip_peer.py INPUT.json
  INPUT: {"roads": [[ring, ...], ...], "footprints": [[ring, ...], ...]}, rings [[x, y], ...]
  in metres; counter-clockwise rings are outlines, clockwise ones holes.
"""
import json
import sys
import warnings
import time

from shapely.geometry import Polygon
from shapely.ops import unary_union
from shapely.strtree import STRtree


def signed_area(ring):
    return sum(ring[i][0] * ring[i - 1][1] - ring[i - 1][0] * ring[i][1] for i in range(len(ring))) / -2.0


def geometry(rings):
    outer = [Polygon(r).buffer(0) for r in rings if len(r) >= 3 and signed_area(r) > 0]
    holes = [Polygon(r).buffer(0) for r in rings if len(r) >= 3 and signed_area(r) < 0]
    g = unary_union(outer) if outer else Polygon()
    return g.difference(unary_union(holes)) if holes else g


def main():
    warnings.simplefilter("ignore")  # shapely 1.8 announces its 2.0 STRtree
    data = json.load(open(sys.argv[1]))
    roads = [g for g in (geometry(r) for r in data["roads"]) if not g.is_empty]
    footprints = [geometry(f) for f in data["footprints"]]
    start, cpu = time.perf_counter(), time.process_time()
    tree = STRtree(roads)
    results = []
    near_any = 0
    for fp in footprints:
        near = tree.query(fp)
        if near:
            results.append(fp.difference(unary_union(near)))
            near_any += 1
        else:
            results.append(fp)
    seconds, cpu = time.perf_counter() - start, time.process_time() - cpu
    cut = sum(1 for fp, r in zip(footprints, results) if r.area < fp.area - 1e-6)
    print(json.dumps({"seconds": seconds, "cpu_seconds": cpu, "footprints": len(footprints), "with_roads_near": near_any, "cut": cut,
                      "area": sum(r.area for r in results)}))


if __name__ == "__main__":
    main()
