#!/usr/bin/env python3
"""Writes a synthetic city as OpenStreetMap XML: a grid of blocks with streets, buildings
(some with courtyards as multipolygon relations), entrances and trees, with the metadata
attributes an Overpass "out meta" answer carries.

With --areas every sixth block also gets a residential land use area and every tenth a park:
a multipolygon whose outer ring is split over two open ways, with a pond (a closed water way)
as its inner ring.

usage: generate_city.py OUT.osm [--min-nodes N] [--seed S] [--areas]
"""
import argparse
import random

LAT0, LON0 = 48.1350, 11.5750          # south-west corner
M_LAT = 1.0 / 111132.0                  # degrees per metre
M_LON = 1.0 / 74300.0
META = 'version="3" changeset="4711" timestamp="2024-05-01T12:00:00Z" user="generator" uid="7"'


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--min-nodes", type=int, default=1_000_000)
    ap.add_argument("--seed", type=int, default=5)
    ap.add_argument("--areas", action="store_true")
    a = ap.parse_args()
    rnd = random.Random(a.seed)

    nodes, ways, rels = [], [], []
    nid, wid, rid = [1], [1], [1]

    def node(x, y, tags=()):
        i = nid[0]
        nid[0] += 1
        t = "".join(f'<tag k="{k}" v="{v}"/>' for k, v in tags)
        attrs = f'id="{i}" visible="true" {META} lat="{LAT0 + y * M_LAT:.7f}" lon="{LON0 + x * M_LON:.7f}"'
        nodes.append(f"  <node {attrs}>{t}</node>\n" if t else f"  <node {attrs}/>\n")
        return i

    def way(refs, tags):
        i = wid[0]
        wid[0] += 1
        nd = "".join(f'<nd ref="{r}"/>' for r in refs)
        t = "".join(f'<tag k="{k}" v="{v}"/>' for k, v in tags)
        ways.append(f'  <way id="{i}" visible="true" {META}>{nd}{t}</way>\n')
        return i

    def ring(x0, y0, w, h, corners):
        pts = []
        for k in range(corners):
            # Rectangles with extra vertices along the edges, as traced footprints have.
            s = k / corners * 4
            side, f = int(s), s - int(s)
            px, py = [(x0 + w * f, y0), (x0 + w, y0 + h * f), (x0 + w * (1 - f), y0 + h), (x0, y0 + h * (1 - f))][side]
            pts.append(node(px, py))
        return pts + [pts[0]]

    def areas(x0, y0, k):
        if k % 6 == 0:
            way(ring(x0, y0, block, block, 12), [("landuse", "residential"), ("name", f"Quarter {k}")])
        if k % 10 == 3:
            # Outer ring in two open halves, the second running backwards.
            pts = ring(x0 + 2, y0 + 2, block - 4, block - 4, 16)[:-1]
            south = way(pts[:9], [])
            north = way([pts[0]] + pts[:7:-1], [])
            pond = way(ring(x0 + 40, y0 + 40, 40, 30, 8), [("natural", "water")])
            rels.append(
                f'  <relation id="{rid[0]}" visible="true" {META}>'
                f'<member type="way" ref="{south}" role="outer"/><member type="way" ref="{north}" role="outer"/>'
                f'<member type="way" ref="{pond}" role="inner"/>'
                f'<tag k="type" v="multipolygon"/><tag k="leisure" v="park"/><tag k="name" v="Park {k}"/></relation>\n')
            rid[0] += 1

    block, street = 120.0, 20.0
    bx = 0
    while nid[0] <= a.min_nodes:
        for by in range(40):
            x0, y0 = bx * (block + street), by * (block + street)
            # Street along the south edge of the block, a node every 10 m.
            refs = [node(x0 + k * 10, y0 - street / 2, [("highway", "crossing")] if k == 0 else ()) for k in range(14)]
            way(refs, [("highway", rnd.choice(["residential", "primary", "service"])), ("name", f"Street {bx}-{by}")])
            for i in range(3):
                for j in range(3):
                    fx, fy = x0 + 5 + i * 38, y0 + 5 + j * 38
                    if rnd.random() < 0.15:
                        outer = way(ring(fx, fy, 34, 34, 16), [])
                        inner = way(ring(fx + 10, fy + 10, 14, 14, 8), [])
                        rels.append(
                            f'  <relation id="{rid[0]}" visible="true" {META}>'
                            f'<member type="way" ref="{outer}" role="outer"/>'
                            f'<member type="way" ref="{inner}" role="inner"/>'
                            f'<tag k="type" v="multipolygon"/><tag k="building" v="apartments"/></relation>\n')
                        rid[0] += 1
                    else:
                        refs = ring(fx, fy, 30 + rnd.random() * 4, 30 + rnd.random() * 4, rnd.choice([4, 8, 12]))
                        way(refs, [("building", "yes"), ("building:levels", str(rnd.randint(2, 8))),
                                   ("addr:housenumber", str(i * 3 + j + 1))])
                    node(fx + 15, fy, [("entrance", "main")])
            for _ in range(4):
                node(x0 + rnd.random() * block, y0 + rnd.random() * block, [("natural", "tree")])
            if a.areas:
                areas(x0, y0, bx * 40 + by)
        bx += 1

    with open(a.out, "w", encoding="utf-8") as f:
        f.write("<?xml version='1.0' encoding='UTF-8'?>\n")
        f.write('<osm version="0.6" generator="generate_city.py">\n')
        f.writelines(nodes)
        f.writelines(ways)
        f.writelines(rels)
        f.write("</osm>\n")
    print(f"{a.out}: {len(nodes)} nodes, {len(ways)} ways, {len(rels)} relations")


if __name__ == "__main__":
    main()
