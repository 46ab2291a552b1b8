#!/usr/bin/env python3
"""Checks recorded HTTP requests of the back-end clients against the operations table.

Written apart from the client code: it knows only the table (operations.json: per operation the
method, route, query names in order, whether it sends the session headers, its body kind and
whether it sends Accept) and what the test gave the operation (a shape file). From those it
computes the request the client must send and compares, byte for byte, the method, the exact
target (path and query in order), the headers and their order, and the body.

    check_requests.py --table operations.json SHAPE.json|DIR ... [--at-least N]

A shape file (written by the C++ tests, texts in base64 so that any bytes fit):
    {"operation": "Client.Operation", "base": "/api/",
     "path": {"id": b64}, "query": [["name", [b64, ...]], ...],
     "session": [["session.device_os", b64], ...],
     "json": b64 or null, "file": {"name": b64, "contentType": text or null, "data": b64} or null,
     "request": b64 of the exact request bytes}
Exit status 0 when every request is right, 1 otherwise, 2 on bad input.
"""

import argparse
import base64
import email.parser
import email.policy
import json
import os
import re
import sys

UNRESERVED = set(b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~")
# Headers the transport may add; the client itself sets only Accept and the session headers.
TRANSPORT = {"host", "content-length", "content-type", "transfer-encoding", "connection", "expect"}
UUID = re.compile(r"^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$")


def encode(data: bytes) -> str:
    return "".join(chr(b) if b in UNRESERVED else "%%%02X" % b for b in data)


def b64(text):
    return base64.b64decode(text) if text is not None else None


class Request:
    def __init__(self, raw: bytes):
        head, sep, rest = raw.partition(b"\r\n\r\n")
        if not sep:
            raise ValueError("the request head does not end with an empty line")
        lines = head.split(b"\r\n")
        parts = lines[0].split(b" ")
        if len(parts) != 3 or not parts[2].startswith(b"HTTP/1."):
            raise ValueError("bad request line %r" % lines[0])
        self.method, self.target, self.version = (p.decode("latin-1") for p in parts)
        self.headers = []  # (name as sent, value bytes), in order
        for line in lines[1:]:
            name, colon, value = line.partition(b":")
            if not colon or not name or name != name.strip():
                raise ValueError("bad header line %r" % line)
            self.headers.append((name.decode("latin-1"), value.strip(b" \t")))
        length = self.values("content-length")
        chunked = any(b"chunked" in v.lower() for v in self.values("transfer-encoding"))
        if chunked:
            self.body = self.dechunk(rest)
        elif length:
            n = int(length[0])
            if len(rest) != n:
                raise ValueError("Content-Length %d but %d body bytes" % (n, len(rest)))
            self.body = rest
        else:
            if rest:
                raise ValueError("%d body bytes without Content-Length" % len(rest))
            self.body = b""
        self.has_body_headers = bool(length) or chunked

    def values(self, name):
        return [v for n, v in self.headers if n.lower() == name]

    @staticmethod
    def dechunk(data: bytes) -> bytes:
        out = b""
        while True:
            line, sep, data = data.partition(b"\r\n")
            if not sep:
                raise ValueError("chunked body ends early")
            size = int(line.split(b";")[0], 16)
            if size == 0:
                return out
            out += data[:size]
            if data[size:size + 2] != b"\r\n":
                raise ValueError("chunk without its line end")
            data = data[size + 2:]


def expected_target(op, shape):
    base = shape.get("base") or "/"
    if not base.startswith("/"):
        base = "/" + base
    if not base.endswith("/"):
        base += "/"
    path_values = {k: b64(v) for k, v in shape.get("path", {}).items()}
    pieces = []
    for segment in re.split(r"(\{[^}]+\})", op["route"]):
        if segment.startswith("{") and segment.endswith("}"):
            name = segment[1:-1]
            if name not in path_values:
                raise KeyError("the shape gives no value for the path parameter %s" % name)
            pieces.append(encode(path_values[name]))
        else:
            pieces.append(segment)
    target = base + "".join(pieces)
    given = {}
    for name, values in shape.get("query", []):
        if name not in op["query"]:
            raise KeyError("%s has no query parameter %s" % (op["id"], name))
        given[name] = [b64(v) for v in values]
    if op["query"]:
        pairs = []
        for name in op["query"]:
            for value in given.get(name, []):
                pairs.append(encode(name.encode("utf-8")) + "=" + encode(value))
        if pairs:
            target += "?" + "&".join(pairs)
    return target


def check(table, shape):
    """The list of what is wrong with one recorded request (empty when it is right)."""
    ops = {o["client"] + "." + o["operation"]: o for o in table["operations"]}
    session_names = table["sessionHeaders"]
    op = ops.get(shape["operation"])
    if op is None:
        return ["no operation %s in the table" % shape["operation"]]
    op = dict(op, id=shape["operation"])
    try:
        req = Request(b64(shape["request"]))
    except ValueError as e:
        return ["the request is not HTTP/1.1: %s" % e]
    problems = []
    if req.method != op["method"]:
        problems.append("method %s, expected %s" % (req.method, op["method"]))
    try:
        target = expected_target(op, shape)
        if req.target != target:
            problems.append("target %s, expected %s" % (req.target, target))
    except KeyError as e:
        problems.append(str(e.args[0]))

    names = [n for n, _ in req.headers]
    lower = [n.lower() for n in names]
    if lower.count("host") != 1:
        problems.append("%d Host headers" % lower.count("host"))

    # Session headers: exactly those given, with their values, in the fixed order.
    sent = [(n, v) for n, v in req.headers if n.lower().startswith("session.")]
    given = [(n, b64(v)) for n, v in shape.get("session", [])]
    if not op["session"]:
        if sent:
            problems.append("session headers on an operation without them: %s" % ", ".join(n for n, _ in sent))
        if given:
            problems.append("the shape gives session values to an operation without session headers")
    else:
        order = {n: i for i, n in enumerate(session_names)}
        for n, _ in given:
            if n not in order:
                problems.append("no session header %s" % n)
        want = sorted(given, key=lambda nv: order.get(nv[0], 99))
        if [n for n, _ in sent] != [n for n, _ in want]:
            problems.append("session headers %s, expected %s" % ([n for n, _ in sent], [n for n, _ in want]))
        else:
            for (n, v), (_, w) in zip(sent, want):
                if v != w:
                    problems.append("%s is %r, expected %r" % (n, v, w))

    # Accept: one "application/json" on a typed operation, after the session headers; none otherwise.
    accepts = [i for i, n in enumerate(lower) if n == "accept"]
    if op["accept"]:
        if len(accepts) != 1 or req.headers[accepts[0]][1] != b"application/json":
            problems.append("Accept %s, expected exactly one application/json" % [req.headers[i][1] for i in accepts])
        elif sent and accepts[0] < max(i for i, n in enumerate(lower) if n.startswith("session.")):
            problems.append("Accept goes before the session headers")
    elif accepts:
        problems.append("Accept on an operation without a result")

    for n in names:
        if n.lower() not in TRANSPORT and n.lower() != "accept" and not n.lower().startswith("session."):
            problems.append("the client sets header %s" % n)
    for n in set(lower) & TRANSPORT:
        if lower.count(n) > 1:
            problems.append("%d %s headers" % (lower.count(n), n))

    types = req.values("content-type")
    kind = op["body"]
    if kind == "none":
        if types or req.body:
            problems.append("a body (%d bytes, Content-Type %s) on an operation without one" % (len(req.body), types))
    elif kind.startswith("json:"):
        if types != [b"application/json"]:
            problems.append("Content-Type %s, expected application/json" % types)
        want = b64(shape.get("json"))
        if want is None:
            problems.append("the shape gives no JSON body")
        elif req.body != want:
            problems.append("body %r, expected %r" % (req.body[:200], want[:200]))
    elif kind == "empty-json":
        if types != [b"application/json; charset=utf-8"]:
            problems.append("Content-Type %s, expected application/json; charset=utf-8" % types)
        if req.body:
            problems.append("%d body bytes, expected none" % len(req.body))
        if not req.has_body_headers:
            problems.append("an empty JSON body is sent as content (Content-Length: 0)")
    elif kind == "multipart":
        problems += check_multipart(req, types, shape.get("file"))
    else:
        problems.append("unknown body kind %s" % kind)
    return problems


def check_multipart(req, types, file):
    if file is None:
        return ["the shape gives no file"]
    if len(types) != 1 or not types[0].startswith(b"multipart/form-data; boundary="):
        return ["Content-Type %s, expected multipart/form-data; boundary=..." % types]
    boundary = types[0][len(b"multipart/form-data; boundary="):]
    problems = []
    if not UUID.match(boundary.decode("latin-1")):
        problems.append("boundary %r is not a lower-case UUID without quotes" % boundary)
    delimiter = b"--" + boundary
    body = req.body
    if not body.startswith(delimiter + b"\r\n") or not body.endswith(b"\r\n" + delimiter + b"--\r\n"):
        return problems + ["the body is not one multipart part with the boundary %r" % boundary]
    inner = body[len(delimiter) + 2:-(len(delimiter) + 6)]
    if b"\r\n" + delimiter in inner:
        problems.append("more than one part")
    head, sep, data = inner.partition(b"\r\n\r\n")
    if not sep:
        return problems + ["the part has no head"]
    # The part's head as an independent MIME parser reads it (the file name decoded from its
    # quoted, RFC 2047 or RFC 2231 forms).
    part = parse_part_head(boundary, head)
    if part is None:
        return problems + ["the part head %r is not readable as MIME" % head[:200]]
    name = b64(file["name"]).decode("utf-8")
    raw_lines = [line for line in head.split(b"\r\n") if line.lower().startswith(b"content-disposition:")]
    disposition = raw_lines[0].partition(b":")[2].strip().decode("utf-8", "replace") if raw_lines else None
    if part.get_content_disposition() != "form-data" or part.get_param("name", header="content-disposition") != "file":
        problems.append("Content-Disposition %r, expected form-data with name file" % disposition)
    if part.get_filename() != name:
        problems.append("Content-Disposition %r gives the file name %r, expected %r" % (disposition, part.get_filename(), name))
    # A reader that knows only the plain parameter must get the name too.
    plain = re.sub(r";\s*filename\*=[^;]*", "", disposition or "")
    plain_part = parse_part_head(boundary, b"Content-Disposition: " + plain.encode("utf-8"))
    if "filename*=" not in (disposition or ""):
        problems.append("Content-Disposition %r lacks filename*" % disposition)
    elif plain_part is None or plain_part.get_filename() != name:
        problems.append("Content-Disposition %r: its plain filename reads as %r, expected %r"
                        % (disposition, plain_part and plain_part.get_filename(), name))
    if len(raw_lines) != 1:
        problems.append("expected exactly one Content-Disposition in the part")
    want_type = file.get("contentType")
    type_lines = [line for line in head.split(b"\r\n") if line.lower().startswith(b"content-type:")]
    got_type = type_lines[0].partition(b":")[2].strip().decode("latin-1") if type_lines else None
    if len(type_lines) > 1:
        problems.append("more than one part Content-Type")
    if want_type:
        if got_type != want_type:
            problems.append("part Content-Type %r, expected %r" % (got_type, want_type))
    elif got_type is not None:
        problems.append("part Content-Type %r, expected none" % got_type)
    if data != b64(file["data"]):
        problems.append("file data %r, expected %r" % (data[:100], b64(file["data"])[:100]))
    return problems


def parse_part_head(boundary, head):
    raw = (b"Content-Type: multipart/form-data; boundary=" + boundary + b"\r\n\r\n--" + boundary + b"\r\n" + head +
           b"\r\n\r\n\r\n--" + boundary + b"--\r\n")
    try:
        message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(raw)
        parts = list(message.iter_parts())
        return parts[0] if len(parts) == 1 and not parts[0].defects else None
    except Exception:  # the parser's own failures: the head is not MIME
        return None


def shape_files(paths):
    for p in paths:
        if os.path.isdir(p):
            for name in sorted(os.listdir(p)):
                if name.endswith(".json"):
                    yield os.path.join(p, name)
        else:
            yield p


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--table", required=True)
    parser.add_argument("--at-least", type=int, default=1, help="fail when fewer shape files are found")
    parser.add_argument("paths", nargs="+")
    args = parser.parse_args(argv)
    with open(args.table, encoding="utf-8") as f:
        table = json.load(f)
    good = bad = 0
    for path in shape_files(args.paths):
        try:
            with open(path, encoding="utf-8") as f:
                shape = json.load(f)
        except (OSError, ValueError) as e:
            print("%s: cannot read: %s" % (path, e))
            bad += 1
            continue
        problems = check(table, shape)
        if problems:
            bad += 1
            print("%s (%s):" % (path, shape.get("operation")))
            for p in problems:
                print("  " + p)
        else:
            good += 1
    print("checked %d requests: %d right, %d wrong" % (good + bad, good, bad))
    if good + bad < args.at_least:
        print("expected at least %d requests" % args.at_least)
        return 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
