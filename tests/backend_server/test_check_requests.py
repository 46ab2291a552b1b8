"""The request checker on hand-written request bytes, right and wrong."""

import base64
import json
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_requests  # noqa: E402

with open(os.path.join(HERE, "operations.json"), encoding="utf-8") as f:
    TABLE = json.load(f)


def b(text):
    return base64.b64encode(text if isinstance(text, bytes) else text.encode()).decode()


def shape(operation, request, base="/api/", path=None, query=None, session=None, json_body=None, file=None):
    return {
        "operation": operation, "base": base,
        "path": {k: b(v) for k, v in (path or {}).items()},
        "query": [[k, [b(x) for x in v]] for k, v in (query or [])],
        "session": [[k, b(v)] for k, v in (session or [])],
        "json": b(json_body) if json_body is not None else None,
        "file": file, "request": b(request),
    }


def http(*lines, body=b""):
    return ("\r\n".join(lines) + "\r\n\r\n").encode() + body


UPGRADE = "CharacterSkillControllerClient.UpgradeCharacterSkillAsync"
GOOD_UPGRADE = http("GET /api/characters/skills/a%2Fb%20c/upgrade HTTP/1.1", "Host: 127.0.0.1:9",
                    "session.device_id: d1", "session.device_os: ", "session.screen_height: 1920",
                    "Accept: application/json")
UPGRADE_ARGS = dict(path={"id": "a/b c"},
                    session=[("session.device_id", "d1"), ("session.device_os", ""), ("session.screen_height", "1920")])

VISITS = "PortalVisitsControllerClient.GetCharacterVisitsAsync"
VISITS_ARGS = dict(query=[("$skip", ["10"]), ("$sort", ["name asc"])])
GOOD_VISITS = http("GET /api/portal-visits/character?%24skip=10&%24sort=name%20asc HTTP/1.1", "Host: h",
                   "Accept: application/json")

UPDATE = "SettingsControllerClient.UpdateSettingsAsync"
SETTINGS = '{"rifts":{"amountPerTile":5}}'
GOOD_UPDATE = http("PATCH /api/settings HTTP/1.1", "Host: h", "Accept: application/json",
                   "Content-Type: application/json", "Content-Length: %d" % len(SETTINGS), body=SETTINGS.encode())

TERMS = "UserControllerClient.AcceptTermsAsync"
GOOD_TERMS = http("PATCH /api/accept-terms HTTP/1.1", "Host: h", "Accept: application/json",
                  "Content-Type: application/json; charset=utf-8", "Content-Length: 0")

TILE = "TilesControllerClient.GetTileAsync"
TILE_ARGS = dict(path={"tileId": "12/3"}, query=[("type", ["wild-encounter"]), ("layers", ["building", "highway"])])
GOOD_TILE = http("GET /api/tiles/12%2F3?type=wild-encounter&layers=building&layers=highway HTTP/1.1", "Host: h")

UPLOAD = "ImportPortalsControllerClient.UploadCSVAsync"
BOUNDARY = "0f8fad5b-d9cb-469f-a165-70867728950e"
PART = (b"--" + BOUNDARY.encode() + b"\r\nContent-Type: text/csv\r\n"
        b"Content-Disposition: form-data; name=file; filename=portals.csv; filename*=utf-8''portals.csv\r\n\r\n"
        b"name,lat\nA,1\n\r\n--" + BOUNDARY.encode() + b"--\r\n")
GOOD_UPLOAD = http("POST /api/portals/import HTTP/1.1", "Host: h",
                   "Content-Type: multipart/form-data; boundary=" + BOUNDARY, "Content-Length: %d" % len(PART), body=PART)
UPLOAD_FILE = {"name": b("portals.csv"), "contentType": "text/csv", "data": b("name,lat\nA,1\n")}


def upload_named(disposition):
    part = (b"--" + BOUNDARY.encode() + b"\r\nContent-Disposition: " + disposition + b"\r\n\r\nx\r\n--" +
            BOUNDARY.encode() + b"--\r\n")
    return http("POST /api/portals/import HTTP/1.1", "Host: h", "Content-Type: multipart/form-data; boundary=" + BOUNDARY,
                "Content-Length: %d" % len(part), body=part)


# A name with a quote, a backslash and non-ASCII text: escaped in the quoted form, RFC 2047 for
# the plain parameter, RFC 2231 for the extended one.
ODD_NAME = "a\"b\\c \u00e9.csv"
ODD_FILE = {"name": b(ODD_NAME), "contentType": None, "data": b("x")}
ODD_ESCAPED = b'form-data; name=file; filename="a\\"b\\\\c.csv"; filename*=utf-8\'\'a%22b%5Cc.csv'
ODD_ENCODED = (b'form-data; name=file; filename="=?utf-8?B?' + base64.b64encode(ODD_NAME.encode()) +
               b'?="; filename*=utf-8\'\'' + check_requests.encode(ODD_NAME.encode()).encode())


def problems(s):
    return check_requests.check(TABLE, s)


class RightRequests(unittest.TestCase):
    def test_each_body_kind_and_the_session_headers(self):
        cases = [
            shape(UPGRADE, GOOD_UPGRADE, **UPGRADE_ARGS),
            shape(VISITS, GOOD_VISITS, **VISITS_ARGS),
            shape(UPDATE, GOOD_UPDATE, json_body=SETTINGS),
            shape(TERMS, GOOD_TERMS),
            shape(TILE, GOOD_TILE, **TILE_ARGS),
            shape(UPLOAD, GOOD_UPLOAD, file=UPLOAD_FILE),
            shape(UPLOAD, upload_named(ODD_ENCODED), file=ODD_FILE),
            shape(UPLOAD, upload_named(ODD_ESCAPED), file=dict(ODD_FILE, name=b('a"b\\c.csv'))),
            # A chunked JSON body is the same body.
            shape(UPDATE, http("PATCH /api/settings HTTP/1.1", "Host: h", "Accept: application/json",
                               "Content-Type: application/json", "Transfer-Encoding: chunked",
                               body=b"5\r\n" + SETTINGS[:5].encode() + b"\r\n%x\r\n" % (len(SETTINGS) - 5) +
                               SETTINGS[5:].encode() + b"\r\n0\r\n\r\n"), json_body=SETTINGS),
            # No query value given: no "?" at all; an empty base is the root.
            shape(VISITS, http("GET /portal-visits/character HTTP/1.1", "Host: h", "Accept: application/json"), base=""),
        ]
        for c in cases:
            with self.subTest(c["operation"]):
                self.assertEqual(problems(c), [])


class WrongRequests(unittest.TestCase):
    def test_each_fault_is_named(self):
        def swap(raw, old, new):
            self.assertIn(old, raw)
            return raw.replace(old, new)

        cases = [
            ("method", shape(UPGRADE, swap(GOOD_UPGRADE, b"GET ", b"POST "), **UPGRADE_ARGS)),
            ("target", shape(UPGRADE, swap(GOOD_UPGRADE, b"a%2Fb%20c", b"a/b%20c"), **UPGRADE_ARGS)),
            ("target", shape(UPGRADE, swap(GOOD_UPGRADE, b"%20", b"+"), **UPGRADE_ARGS)),
            ("target", shape(UPGRADE, swap(GOOD_UPGRADE, b"%2F", b"%2f"), **UPGRADE_ARGS)),
            ("target", shape(VISITS, swap(GOOD_VISITS, b"%24skip=10&%24sort=name%20asc", b"%24sort=name%20asc&%24skip=10"),
                             **VISITS_ARGS)),
            ("target", shape(VISITS, swap(GOOD_VISITS, b"%24skip", b"$skip"), **VISITS_ARGS)),
            ("target", shape(VISITS, swap(GOOD_VISITS, b"asc HTTP", b"asc& HTTP"), **VISITS_ARGS)),
            ("target", shape(TILE, swap(GOOD_TILE, b"&layers=highway", b""), **TILE_ARGS)),
            ("session headers", shape(UPGRADE, swap(GOOD_UPGRADE, b"session.device_id: d1\r\nsession.device_os: \r\n",
                                                    b"session.device_os: \r\nsession.device_id: d1\r\n"), **UPGRADE_ARGS)),
            ("session headers", shape(UPGRADE, swap(GOOD_UPGRADE, b"session.device_os: \r\n", b""), **UPGRADE_ARGS)),
            ("is b'D1'", shape(UPGRADE, swap(GOOD_UPGRADE, b"session.device_id: d1", b"session.device_id: D1"),
                               **UPGRADE_ARGS)),
            ("Accept goes before", shape(UPGRADE, swap(GOOD_UPGRADE, b"Host: 127.0.0.1:9\r\n",
                                                       b"Host: 127.0.0.1:9\r\nAccept: application/json\r\n").replace(
                b"\r\nAccept: application/json\r\n\r\n", b"\r\n\r\n"), **UPGRADE_ARGS)),
            ("expected exactly one", shape(VISITS, swap(GOOD_VISITS, b"Accept: application/json",
                                                        b"Accept: application/json\r\nAccept: application/json"),
                                           **VISITS_ARGS)),
            ("expected exactly one", shape(VISITS, swap(GOOD_VISITS, b"\r\nAccept: application/json", b""), **VISITS_ARGS)),
            ("Accept on an operation without", shape(TILE, swap(GOOD_TILE, b"Host: h", b"Host: h\r\nAccept: */*"),
                                                     **TILE_ARGS)),
            ("sets header User-Agent", shape(TILE, swap(GOOD_TILE, b"Host: h", b"Host: h\r\nUser-Agent: curl"), **TILE_ARGS)),
            ("session headers on an operation without", shape(TILE, swap(GOOD_TILE, b"Host: h", b"Host: h\r\nsession.device_id: x"),
                                                              **TILE_ARGS)),
            ("body", shape(UPDATE, swap(GOOD_UPDATE, b'"amountPerTile":5', b'"amountPerTile":6'), json_body=SETTINGS)),
            ("expected application/json", shape(UPDATE, swap(GOOD_UPDATE, b"Content-Type: application/json",
                                                             b"Content-Type: application/json; charset=utf-8"),
                                                json_body=SETTINGS)),
            ("charset=utf-8", shape(TERMS, swap(GOOD_TERMS, b"; charset=utf-8", b""))),
            ("body bytes, expected none", shape(TERMS, swap(GOOD_TERMS, b"Content-Length: 0", b"Content-Length: 2") + b"{}")),
            ("Content-Length 9 but 2", shape(TERMS, swap(GOOD_TERMS, b"Content-Length: 0", b"Content-Length: 9") + b"{}")),
            ("not HTTP/1.1", shape(TILE, GOOD_TILE.replace(b"\r\n\r\n", b"\r\n"), **TILE_ARGS)),
            ("boundary", shape(UPLOAD, GOOD_UPLOAD.replace(b"boundary=" + BOUNDARY.encode(),
                                                           b'boundary="' + BOUNDARY.encode() + b'"'), file=UPLOAD_FILE)),
            ("part Content-Type", shape(UPLOAD, GOOD_UPLOAD, file=dict(UPLOAD_FILE, contentType=None))),
            ("file data", shape(UPLOAD, GOOD_UPLOAD, file=dict(UPLOAD_FILE, data=b("other")))),
            ("Content-Disposition", shape(UPLOAD, GOOD_UPLOAD, file=dict(UPLOAD_FILE, name=b("file")))),
            ("its plain filename reads as", shape(UPLOAD, upload_named(
                b'form-data; name=file; filename="a"b\\c.csv"; filename*=utf-8\'\'a%22b%5Cc.csv'),
                file=dict(ODD_FILE, name=b('a"b\\c.csv')))),
            ("lacks filename*", shape(UPLOAD, upload_named(b'form-data; name=file; filename="x.csv"'),
                                      file=dict(ODD_FILE, name=b("x.csv")))),
        ]
        for expected, c in cases:
            with self.subTest(expected):
                found = problems(c)
                self.assertTrue(any(expected in p for p in found), "%r not in %r" % (expected, found))

    def test_an_unknown_operation_or_missing_value_is_reported(self):
        self.assertEqual(problems(shape("NoClient.NoOp", GOOD_TILE)), ["no operation NoClient.NoOp in the table"])
        self.assertIn("the shape gives no value for the path parameter tileId",
                      problems(shape(TILE, GOOD_TILE, query=TILE_ARGS["query"])))
        self.assertIn("TilesControllerClient.GetTileAsync has no query parameter $skip",
                      problems(shape(TILE, GOOD_TILE, path={"tileId": "12/3"}, query=[("$skip", ["1"])])))


class CommandLine(unittest.TestCase):
    def test_exit_status_and_directories(self):
        import tempfile
        table = os.path.join(HERE, "operations.json")
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d, "good.json"), "w") as f:
                json.dump(shape(TERMS, GOOD_TERMS), f)
            self.assertEqual(check_requests.main(["--table", table, d]), 0)
            self.assertEqual(check_requests.main(["--table", table, "--at-least", "2", d]), 1)
            with open(os.path.join(d, "bad.json"), "w") as f:
                json.dump(shape(TERMS, GOOD_TERMS.replace(b"PATCH", b"POST")), f)
            self.assertEqual(check_requests.main(["--table", table, d]), 1)


if __name__ == "__main__":
    unittest.main()
