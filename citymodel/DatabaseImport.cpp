// The piecewise reading of an OpenStreetMap XML file: the document is parsed about a megabyte at a
// time along the root's children, so that memory follows the records kept rather than the
// document. Every piece is parsed by the same parser with the same flags as the whole-document
// reading, and files of an unusual form are handed to that reading, so both give the same
// records, log lines and errors.
#include "citymodel/Database.h"

#include "citymodel/DatabaseRead.h"
#include "citymodel/Log.h"

#include <pugixml.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

namespace Metrofab {

namespace {

constexpr size_t kHead = 8;              // room for the "<osm>" put before a piece
constexpr size_t kTail = 8;              // room for the "</osm>" put after it
constexpr size_t kPrologLimit = 64u << 20;
constexpr std::string_view kOpen = "<osm>", kClose = "</osm>";

class File {
public:
    explicit File(const std::string& path) : _path(path), _fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (_fd < 0) Fail(errno);
    }
    ~File() { ::close(_fd); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Reads up to n bytes; fewer only at the end of the file.
    size_t Read(char* p, size_t n) {
        size_t got = 0;
        while (got < n) {
            const ssize_t r = ::read(_fd, p + got, n - got);
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) Fail(errno);
            if (r == 0) break;
            got += static_cast<size_t>(r);
        }
        return got;
    }

private:
    [[noreturn]] void Fail(int err) const {
        throw OsmFormatError("Database - cannot read \"" + _path + "\": " + std::strerror(err));
    }
    std::string _path;
    int _fd;
};

bool Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

size_t Find(const char* p, size_t from, size_t to, std::string_view what) {
    if (to < from + what.size()) return std::string_view::npos;
    const void* hit = ::memmem(p + from, to - from, what.data(), what.size());
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - p) : std::string_view::npos;
}

// The end of the start or end tag opening at i (after its '>'), quotes respected; npos when the
// bytes end first.
size_t TagEnd(const char* p, size_t i, size_t to) {
    for (size_t j = i + 1; j < to;) {
        const char c = p[j];
        if (c == '"' || c == '\'') {
            const void* q = std::memchr(p + j + 1, c, to - j - 1);
            if (!q) return std::string_view::npos;
            j = static_cast<size_t>(static_cast<const char*>(q) - p) + 1;
        } else if (c == '>') {
            return j + 1;
        } else {
            ++j;
        }
    }
    return std::string_view::npos;
}

// Scans [from, to) at the root's level. Returns the end of the last whole child (or comment,
// instruction, character data) before `to`; rootEnd tells that the root's end tag came first.
size_t LastBoundary(const char* p, size_t from, size_t to, bool& rootEnd) {
    rootEnd = false;
    int depth = 1;
    size_t last = from;
    size_t i = from;
    auto starts = [&](size_t at, std::string_view s) { return to - at >= s.size() && std::memcmp(p + at, s.data(), s.size()) == 0; };
    while (i < to) {
        const void* lt = std::memchr(p + i, '<', to - i);
        if (!lt) break;
        i = static_cast<size_t>(static_cast<const char*>(lt) - p);
        if (to - i < 9) break;
        size_t next;
        if (starts(i, "<!--")) {
            next = Find(p, i + 4, to, "-->");
            if (next != std::string_view::npos) next += 3;
        } else if (starts(i, "<![CDATA[")) {
            next = Find(p, i + 9, to, "]]>");
            if (next != std::string_view::npos) next += 3;
        } else if (starts(i, "<?")) {
            next = Find(p, i + 2, to, "?>");
            if (next != std::string_view::npos) next += 2;
        } else if (starts(i, "</")) {
            next = TagEnd(p, i, to);
            if (next != std::string_view::npos && --depth == 0) {
                rootEnd = true;
                return last;
            }
        } else if (starts(i, "<!")) {
            next = TagEnd(p, i, to);
        } else {
            next = TagEnd(p, i, to);
            if (next != std::string_view::npos && p[next - 2] != '/') ++depth;
        }
        if (next == std::string_view::npos) break;
        i = next;
        if (depth == 1) last = i;
    }
    return last;
}

// A likely cut before the last child starting in (from, to): the '<' of a node, way or
// relation that follows a '>' and white space. The parse of the piece confirms it: a cut
// anywhere else leaves an element, a quote or a comment open.
size_t LikelyCut(const char* p, size_t from, size_t to) {
    size_t k = to;
    while (k > from + 1) {
        const void* lt = ::memrchr(p + from + 1, '<', k - from - 1);
        if (!lt) break;
        k = static_cast<size_t>(static_cast<const char*>(lt) - p);
        for (std::string_view name : {std::string_view("node"), std::string_view("way"), std::string_view("relation")}) {
            if (to - k < name.size() + 2 || std::memcmp(p + k + 1, name.data(), name.size()) != 0) continue;
            const char after = p[k + 1 + name.size()];
            if (!Space(after) && after != '>' && after != '/') continue;
            size_t m = k - 1;
            while (m > from && Space(p[m])) --m;
            if (p[m] == '>') return k;
        }
    }
    return std::string_view::npos;
}

struct ParseError {
    std::string description;
    uint64_t offset;
};

class PieceReader {
public:
    PieceReader(Database& db, const std::string& path, int32_t maxWays, size_t pieceBytes)
        : _db(db), _path(path), _maxWays(maxWays), _file(path), _buf(kHead + std::max<size_t>(pieceBytes, 16) + kTail) {}

    // False when the file's form asks for the whole-document reading.
    bool Run() {
        _begin = _end = kHead;
        Fill();
        size_t rootEnd = 0;
        if (Prolog(rootEnd) == Start::Document) return false;
        bool first = true;
        size_t cutFrom = rootEnd;  // the first piece holds the prolog and the root's start tag
        bool careful = false;
        for (;;) {
            if (_eof) {
                // The rest of the file, closed by its own end tag when it is whole.
                if (auto e = Parse(_begin, _end, !first, false)) _syntax = std::move(e);
                return true;
            }
            size_t cut = careful ? std::string_view::npos : LikelyCut(_buf.data(), cutFrom, _end);
            if (cut == std::string_view::npos || careful) {
                bool rootClosed = false;
                const size_t b = LastBoundary(_buf.data(), cutFrom, _end, rootClosed);
                if (rootClosed) return false;  // something follows the root element
                cut = b > cutFrom ? b : std::string_view::npos;
            }
            if (cut == std::string_view::npos) {
                // One element larger than the buffer: read on.
                Grow();
                continue;
            }
            std::optional<ParseError> e = Parse(_begin, cut, !first, true);
            if (e && !careful) {
                // A cut in the wrong place shows as a parse error: look again, carefully.
                bool rootClosed = false;
                const size_t b = LastBoundary(_buf.data(), cutFrom, _end, rootClosed);
                if (rootClosed) return false;
                if (b != cut && b > cutFrom) {
                    cut = b;
                    e = Parse(_begin, cut, !first, true);
                } else if (b <= cutFrom) {
                    careful = true;
                    Grow();
                    continue;
                }
            }
            if (e) {
                _syntax = std::move(e);
                return true;
            }
            if (_rootClosed) return false;
            careful = false;
            first = false;
            _fileOffset += cut - _begin;
            _begin = cut;
            Compact();
            cutFrom = _begin;
            Fill();
        }
    }

    std::optional<ParseError> _syntax;
    std::optional<OsmFormatError> _nodeError, _wayError, _relationError;
    std::vector<std::string> _tooLong;

private:
    enum class Start { Stream, Document };

    // Reads until the buffer is full or the file ends.
    void Fill() {
        if (_eof) return;
        const size_t room = _buf.size() - kTail - _end;
        const size_t got = _file.Read(_buf.data() + _end, room);
        _end += got;
        if (got < room) _eof = true;
    }
    void Compact() {
        if (_begin == kHead) return;
        std::memmove(_buf.data() + kHead, _buf.data() + _begin, _end - _begin);
        _end -= _begin - kHead;
        _begin = kHead;
    }
    void Grow() {
        Compact();
        _buf.resize(kHead + 2 * (_buf.size() - kHead - kTail) + kTail);
        Fill();
    }

    // Where the root's start tag ends, after a UTF-8 byte order mark, white space, comments and
    // processing instructions; another encoding, a DOCTYPE or another root leave it to the
    // whole-document reading.
    Start Prolog(size_t& rootEnd) {
        const char* p = _buf.data();
        size_t i = _begin;
        bool onlySpace = true;  // comments, instructions and the byte order mark stay for the parser
        if (_end - i >= 3 && std::memcmp(p + i, "\xEF\xBB\xBF", 3) == 0) {
            i += 3;
            onlySpace = false;
        } else if (_end > i && (p[i] == '\0' || static_cast<unsigned char>(p[i]) >= 0xFE)) {
            return Start::Document;  // UTF-16 or UTF-32
        }
        for (;;) {
            p = _buf.data();
            while (i < _end && Space(p[i])) ++i;
            if (i == _end && _eof) return Start::Stream;  // no root: the parser says so
            if (_end - i < 16 && !_eof) {
                if (_end - _begin >= kPrologLimit) return Start::Document;
                if (i == _end && onlySpace) {
                    // Only white space so far: drop it.
                    _fileOffset += i - _begin;
                    i = _begin = _end = kHead;
                    Fill();
                } else {
                    const size_t at = i - _begin;
                    Grow();
                    i = _begin + at;
                }
                continue;
            }
            auto starts = [&](std::string_view s) { return _end - i >= s.size() && std::memcmp(p + i, s.data(), s.size()) == 0; };
            std::string_view open, close;
            if (starts("<!--")) open = "<!--", close = "-->";
            else if (starts("<?")) open = "<?", close = "?>";
            if (!close.empty()) {
                const size_t e = Find(p, i + open.size(), _end, close);
                if (e == std::string_view::npos) {
                    if (_eof || _end - _begin >= kPrologLimit) return Start::Document;
                    const size_t at = i - _begin;
                    Grow();
                    i = _begin + at;
                    continue;
                }
                if (starts("<?xml") && !Utf8Declaration(std::string_view(p + i, e - i))) return Start::Document;
                i = e + close.size();
                onlySpace = false;
                continue;
            }
            if (!starts("<osm") || _end - i < 5 || (!Space(p[i + 4]) && p[i + 4] != '>')) return Start::Document;
            const size_t e = TagEnd(p, i, _end);
            if (e == std::string_view::npos || p[e - 2] == '/') return Start::Document;
            rootEnd = e;
            return Start::Stream;
        }
    }

    static bool Utf8Declaration(std::string_view decl) {
        const size_t at = decl.find("encoding");
        if (at == std::string_view::npos) return true;
        size_t q = decl.find_first_of("\"'", at);
        if (q == std::string_view::npos) return false;
        const size_t e = decl.find(decl[q], q + 1);
        if (e == std::string_view::npos) return false;
        std::string value(decl.substr(q + 1, e - q - 1));
        for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return value == "utf-8" || value == "utf8";
    }

    // Parses [from, to) as the root's children (with the root's own start tag in the first
    // piece) and reads its records.
    std::optional<ParseError> Parse(size_t from, size_t to, bool open, bool close) {
        char* p = _buf.data();
        const size_t start = open ? from - kOpen.size() : from;
        char saved[kClose.size()];
        if (open) std::memcpy(p + start, kOpen.data(), kOpen.size());
        if (close) {
            std::memcpy(saved, p + to, kClose.size());
            std::memcpy(p + to, kClose.data(), kClose.size());
        }
        const size_t length = to - start + (close ? kClose.size() : 0);
        pugi::xml_document doc;
        const pugi::xml_parse_result r = doc.load_buffer(p + start, length, detail::XmlParseFlags(), pugi::encoding_utf8);
        if (close) std::memcpy(p + to, saved, kClose.size());
        if (!r) {
            const uint64_t base = _fileOffset + (from - _begin);
            const uint64_t at = static_cast<uint64_t>(r.offset);
            const uint64_t shift = open ? kOpen.size() : 0;
            return ParseError{r.description(), at >= shift ? base + at - shift : base};
        }
        if (close) {
            // A piece holding the root's end and a new root parses well: the whole document
            // decides which records count.
            int roots = 0;
            for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) roots += n.type() == pugi::node_element;
            if (roots != 1) {
                _rootClosed = true;
                return std::nullopt;
            }
        }
        Read(doc.child("osm"));
        return std::nullopt;
    }

    void Read(const pugi::xml_node& root) {
        if (_nodeError) return;
        for (pugi::xml_node el = root.first_child(); el; el = el.next_sibling()) {
            if (el.type() != pugi::node_element) continue;
            const char* name = el.name();
            try {
                if (std::strcmp(name, "node") == 0) {
                    OSM_Node node;
                    if (detail::ReadNode(el, node)) _db.mapNodes.push_back(std::move(node));
                } else if (std::strcmp(name, "way") == 0) {
                    if (_wayError) continue;
                    OSM_Way way;
                    if (detail::ReadWay(el, way)) _db.mapWays.push_back(std::move(way));
                } else if (std::strcmp(name, "relation") == 0) {
                    if (_wayError || _relationError) continue;
                    OSM_Relation rel;
                    std::string tooLong;
                    if (detail::ReadRelation(el, _maxWays, rel, tooLong))
                        _db.mapRelations.push_back(std::move(rel));
                    else if (!tooLong.empty())
                        _tooLong.push_back(std::move(tooLong));
                }
            } catch (const OsmFormatError& e) {
                if (name[0] == 'n') {
                    _nodeError = e;
                    return;
                }
                (name[0] == 'w' ? _wayError : _relationError) = e;
            }
        }
    }

    Database& _db;
    std::string _path;
    int32_t _maxWays;
    File _file;
    std::vector<char> _buf;
    size_t _begin = kHead, _end = kHead;
    uint64_t _fileOffset = 0;  // of _buf[_begin]
    bool _eof = false;
    bool _rootClosed = false;
};

template <class T> void Truncate(RecordList<T>& list, size_t size) {
    if (list.size() > size) list.erase(list.begin() + static_cast<std::ptrdiff_t>(size), list.end());
}

}  // namespace

void Database::ImportXml(const std::string& path, int32_t maxWaysInRelation, size_t pieceBytes) {
    detail::CheckXmlFile(path);
    const size_t nodes = mapNodes.size(), ways = mapWays.size(), relations = mapRelations.size();
    auto rollBack = [&](bool keepNodes, bool keepWays) {
        if (!keepNodes) Truncate(mapNodes, nodes);
        if (!keepWays) Truncate(mapWays, ways);
        Truncate(mapRelations, relations);
    };
    std::optional<PieceReader> reader;
    reader.emplace(*this, path, maxWaysInRelation, pieceBytes);
    bool streamed = false;
    try {
        streamed = reader->Run();
    } catch (...) {
        rollBack(false, false);
        throw;
    }
    if (!streamed) {
        // The whole document, as the reading has always been done.
        reader.reset();
        rollBack(false, false);
        pugi::xml_document doc;
        LoadXml(path, doc);
        ProcessNodes(doc);
        ProcessWays(doc);
        ProcessRelations(doc, maxWaysInRelation);
        return;
    }
    // The errors in the order the whole-document reading meets them: the document's form first,
    // then nodes, ways and relations, each reading stopped at its first bad element.
    if (reader->_syntax) {
        rollBack(false, false);
        throw OsmFormatError("Database - cannot parse \"" + path + "\": " + reader->_syntax->description +
                             " at offset " + std::to_string(reader->_syntax->offset));
    }
    if (reader->_nodeError) {
        rollBack(true, false);
        throw *reader->_nodeError;
    }
    if (reader->_wayError) {
        rollBack(true, true);
        throw *reader->_wayError;
    }
    for (const auto& line : reader->_tooLong) LogInfo(line);
    if (reader->_relationError) throw *reader->_relationError;
}

}  // namespace Metrofab
