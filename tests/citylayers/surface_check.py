#!/usr/bin/python3
"""Recomputes the surfaces of an OpenStreetMap file independently of the generator, with
shapely, and reads GDAL's OSM driver output for comparison.

usage: surface_check.py --osm FILE.osm --metres surfaces.metres.geojson
                        [--gdal multipolygons.geojson --rules rules.json] [--way-area ID]

Prints one JSON object:
  ours      the generator's figures (sum of the features' areas, count, perimeter)
  shapely   the areas of the same OSM elements rebuilt from the file: rings in the game's
            projection (single-precision metres-per-degree series, micrometre truncation),
            non-zero filling, inner rings cut, clipped to the map area
  gdal      GDAL's multipolygons selected by the same tag rules, projected and clipped the
            same way, matched to ours by element; elements only on one side are listed, with
            those GDAL is known to drop (outer rings that stay open) apart
  way_area  the non-zero area of one closed way, when asked
  centroid  the centroid of one rebuilt element, when asked
"""
import argparse
import json
import math
import struct
import xml.etree.ElementTree as ET

from shapely.geometry import LineString, Point, Polygon, box, shape
from shapely.ops import polygonize, unary_union


def f32(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def factors(lat):
    p = f32(f32(lat) * f32(0.017453292))
    c = lambda x: f32(math.cos(x))
    lon_f = f32(f32(f32(c(p) * f32(111412.84)) + f32(c(f32(3.0 * p)) * f32(-93.5))) + f32(c(f32(5.0 * p)) * f32(0.118)))
    lat_f = f32(c(f32(2.0 * p)) * f32(-559.82))
    lat_f = f32(lat_f + f32(111132.92))
    lat_f = f32(lat_f + f32(c(f32(4.0 * p)) * f32(1.175)))
    lat_f = f32(lat_f + f32(c(f32(6.0 * p)) * f32(-0.0023)))
    return lon_f, lat_f


def project(lat, lon, origin):
    lon_f, lat_f = factors(lat)
    x = (lon - origin[0]) * lon_f
    y = (lat - origin[1]) * lat_f
    # Metres in single precision times 10^6, truncated toward zero, back to metres.
    return (math.trunc(f32(f32(x) * f32(1e6))) / 1e6, math.trunc(f32(f32(y) * f32(1e6))) / 1e6)


def winding(ring, p):
    w = 0
    x, y = p
    n = len(ring)
    for i in range(n):
        (x1, y1), (x2, y2) = ring[i], ring[(i + 1) % n]
        if y1 <= y:
            if y2 > y and (x2 - x1) * (y - y1) - (x - x1) * (y2 - y1) > 0:
                w += 1
        elif y2 <= y and (x2 - x1) * (y - y1) - (x - x1) * (y2 - y1) < 0:
            w -= 1
    return w


def nonzero(rings):
    """The region of winding number other than zero of closed rings, which may cross."""
    rings = [r for r in rings if len(r) >= 3]
    if not rings:
        return Polygon()
    lines = unary_union([LineString(list(r) + [r[0]]) for r in rings])
    faces = [f for f in polygonize(lines) if f.area > 0]
    kept = [f for f in faces if sum(winding(r, f.representative_point().coords[0]) for r in rings) != 0]
    return unary_union(kept) if kept else Polygon()


def read_osm(path):
    root = ET.parse(path).getroot()
    nodes = {n.get("id"): (float(n.get("lat")), float(n.get("lon"))) for n in root.iter("node")}
    ways, rels = {}, {}
    for w in root.iter("way"):
        ways[w.get("id")] = ([nd.get("ref") for nd in w.findall("nd")], {t.get("k"): t.get("v") for t in w.findall("tag")})
    for r in root.iter("relation"):
        rels[r.get("id")] = ([(m.get("type"), m.get("ref"), m.get("role")) for m in r.findall("member")],
                             {t.get("k"): t.get("v") for t in r.findall("tag")})
    return nodes, ways, rels


def chain(open_ways):
    """Rings of node ids from open ways joined end to end (either direction)."""
    rings = []
    left = list(open_ways)
    while left:
        ring = list(left.pop(0))
        grown = True
        while grown and ring[0] != ring[-1]:
            grown = False
            for i, w in enumerate(left):
                if w[0] == ring[-1]:
                    ring += w[1:]
                elif w[-1] == ring[-1]:
                    ring += list(reversed(w))[1:]
                else:
                    continue
                left.pop(i)
                grown = True
                break
        rings.append(ring)
    return rings


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--osm", required=True)
    ap.add_argument("--metres", required=True)
    ap.add_argument("--gdal")
    ap.add_argument("--rules")
    ap.add_argument("--way-area")
    ap.add_argument("--centroid", help="kind/id of an element whose rebuilt centroid is printed")
    a = ap.parse_args()

    ours = json.load(open(a.metres))
    origin = ours["origin"]  # [lon, lat]
    area_box = box(*ours["map_area"])
    nodes, ways, rels = read_osm(a.osm)

    def ring_of(ids):
        return [project(*nodes[i], origin) for i in ids if i in nodes]

    out = {}
    if a.way_area:
        out["way_area"] = nonzero([ring_of(ways[a.way_area][0])]).intersection(area_box).area

    def rebuild(kind, ident):
        if kind == "way":
            return nonzero([ring_of(ways[ident][0])]).intersection(area_box)
        members = [(ref, role) for t, ref, role in rels[ident][0] if t == "way" and ref in ways]
        subjects, clips, open_ways = [], [], []
        for ref, role in members:
            ids = ways[ref][0]
            if ids and ids[0] == ids[-1]:
                (clips if role == "inner" else subjects).append(ring_of(ids))
            else:
                open_ways.append(ids)
        for ids in chain(open_ways):
            r = ring_of(ids)
            if len(r) > 2:
                subjects.append(r)
        return nonzero(subjects).difference(nonzero(clips)).intersection(area_box)

    total, perimeter, count, shapely_total = 0.0, 0.0, 0, 0.0
    per_element = {}
    for f in ours["features"]:
        p = f["properties"]
        if not p["osm_type"]:
            continue
        count += 1
        total += p["area"]
        geom = shape(f["geometry"])
        perimeter += geom.length
        key = f'{p["osm_type"]}/{p["osm_id"]}'
        per_element[key] = p["area"]
        rebuilt = rebuild(p["osm_type"], str(p["osm_id"]))
        shapely_total += rebuilt.area
        if key == a.centroid:
            out["centroid"] = list(rebuilt.centroid.coords[0])
    out["ours"] = {"count": count, "area": total, "perimeter": perimeter}
    out["shapely"] = {"area": shapely_total}

    if a.gdal:
        rules = json.load(open(a.rules))

        def tags_of(props):
            tags = {k: v for k, v in props.items() if isinstance(v, str) and k not in ("other_tags",)}
            other = props.get("other_tags") or ""
            for part in other.split('","'):
                if "=>" in part:
                    k, v = part.split("=>", 1)
                    tags[k.strip('"')] = v.strip('"')
            return tags

        def selected(tags):
            for k, v in tags.items():
                if k in ("fixme", "todo", "FIXME", "TODO") or v in ("fixme", "todo", "FIXME", "TODO"):
                    return False
                if k in ("indoor", "highway") or (k == "area" and v == "yes") or (k == "building" and v == "yes"):
                    return False
            for key, value, _ in rules["rules"]:
                if key in tags and (value == "" or tags[key] == value):
                    return True
            return False

        gdal = {}
        for f in json.load(open(a.gdal))["features"]:
            p = f["properties"]
            if p.get("osm_id"):
                kind, ident = "relation", p["osm_id"]
                if p.get("type") not in (None, "multipolygon"):
                    continue
            else:
                kind, ident = "way", p["osm_way_id"]
            tags = tags_of({k: v for k, v in p.items() if k not in ("osm_id", "osm_way_id")})
            if not selected(tags):
                continue
            geom = shape(f["geometry"])
            polys = list(geom.geoms) if geom.geom_type == "MultiPolygon" else [geom]
            projected = []
            for poly in polys:
                ext = [project(lat, lon, origin) for lon, lat in poly.exterior.coords]
                holes = [[project(lat, lon, origin) for lon, lat in r.coords] for r in poly.interiors]
                projected.append(Polygon(ext, holes))
            gdal[f"{kind}/{ident}"] = unary_union(projected).intersection(area_box).area

        def stays_open(key):
            kind, ident = key.split("/")
            if kind != "relation":
                return False
            opens = [ways[ref][0] for t, ref, role in rels[ident][0]
                     if t == "way" and ref in ways and ways[ref][0][0] != ways[ref][0][-1]]
            return any(r[0] != r[-1] for r in chain(opens))

        only_ours = sorted(k for k in per_element if k not in gdal)
        only_gdal = sorted(k for k in gdal if k not in per_element)
        matched = [k for k in per_element if k in gdal]
        out["gdal"] = {
            "count": len(gdal),
            "matched": len(matched),
            "matched_ours_area": sum(per_element[k] for k in matched),
            "matched_gdal_area": sum(gdal[k] for k in matched),
            "expected_only_ours": [k for k in only_ours if stays_open(k)],
            "unexpected_only_ours": [k for k in only_ours if not stays_open(k)],
            "only_gdal": only_gdal,
        }
    print(json.dumps(out))


if __name__ == "__main__":
    main()
