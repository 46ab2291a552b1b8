"""Independent check of the generated shape meshes against the surfaces, with shapely.

Prints a JSON object: for every shape mesh feature, the farthest distance of its node line
and of its mesh vertices from the outline of the surface it belongs to, and the lengths."""
import argparse
import json

from shapely.geometry import LineString, Point, shape

ap = argparse.ArgumentParser()
ap.add_argument("--surfaces", required=True)
ap.add_argument("--meshes", required=True)
ap.add_argument("--vertices", required=True)
a = ap.parse_args()

surfaces = {f["properties"]["name"]: shape(f["geometry"]) for f in json.load(open(a.surfaces))["features"]}
vertices = json.load(open(a.vertices))
out = {}
for f in json.load(open(a.meshes))["features"]:
    name = f["properties"]["name"]
    boundary = surfaces[name].boundary
    g = f["geometry"]
    lines = [g["coordinates"]] if g["type"] == "LineString" else g["coordinates"]
    line_far = max(boundary.distance(Point(p)) for line in lines for p in line)
    mesh_far = max(boundary.distance(Point(p)) for p in vertices[name])
    out[name] = {
        "line_far": line_far,
        "mesh_far": mesh_far,
        "line_length": sum(LineString(line).length for line in lines),
        "outline_length": boundary.length,
    }
print(json.dumps(out))
