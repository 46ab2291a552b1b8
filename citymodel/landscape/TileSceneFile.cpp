/*
 * Turns the JSON text of a tile file into a TileSceneFile with a filled TerrainData. Parse checks
 * the format and version first, then reads heights, splat weights, trees and details in that
 * order. The Get helpers and Bytes turn missing keys, wrong types and wrong lengths into
 * TileSceneFileError, so the loops that follow can index the decoded bytes without checks of their
 * own. The terrain is attached to the result only after each of its sections has been read.
 */
#include "citymodel/landscape/TileSceneFile.h"

#include <nlohmann/json.hpp>

#include "platform/JsonRead.h"
#include "platform/render/Texture2D.h"

namespace Metrofab {

using nlohmann::json;

// Each group of four characters carries 24 bits, which become three bytes, less one per padding
// sign. For example "TWE=" has the values 19, 22, 4 and one pad, so n is 0x4D6100 and the bytes
// 0x4D and 0x61 come out. Empty text gives an empty result.
std::vector<unsigned char> DecodeBase64(const std::string& text) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    if (text.size() % 4 != 0) throw TileSceneFileError("tile file - base64 length is not a multiple of 4");
    std::vector<unsigned char> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            char c = text[i + k];
            // Padding counts only as the third or fourth character of the last group; elsewhere
            // '=' falls through to value() and is refused as a bad character.
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                v[k] = 0;
                ++pad;
                continue;
            }
            // Once a pad was seen, a normal character may not follow, as in "AB=C".
            if (pad) throw TileSceneFileError("tile file - bad base64 padding");
            v[k] = value(c);
            if (v[k] < 0) throw TileSceneFileError("tile file - bad base64 character");
        }
        unsigned n = unsigned(v[0]) << 18 | unsigned(v[1]) << 12 | unsigned(v[2]) << 6 | unsigned(v[3]);
        out.push_back((unsigned char)(n >> 16));
        if (pad < 2) out.push_back((unsigned char)(n >> 8 & 0xff));
        if (pad < 1) out.push_back((unsigned char)(n & 0xff));
    }
    return out;
}

namespace {

// Reads a required key. contains() is false on a value that is not an object, so such a value is
// reported as a missing key, and the library's type errors are rethrown as TileSceneFileError.
template <class T>
T Get(const json& j, const char* key) {
    if (!j.contains(key)) throw TileSceneFileError(std::string("tile file - missing \"") + key + "\"");
    try {
        return j.at(key).get<T>();
    } catch (const json::exception&) {
        throw TileSceneFileError(std::string("tile file - bad \"") + key + "\"");
    }
}

// Integers are read exactly: nlohmann's get<int> truncates a larger integer and is undefined
// for a float beyond int.
template <>
int Get<int>(const json& j, const char* key) {
    if (!j.contains(key)) throw TileSceneFileError(std::string("tile file - missing \"") + key + "\"");
    if (auto v = engine::JsonInteger<int>(j.at(key))) return *v;
    throw TileSceneFileError(std::string("tile file - bad \"") + key + "\"");
}

template <>
std::vector<int> Get<std::vector<int>>(const json& j, const char* key) {
    // A throw in one arm leaves the other arm's type and reference intact, so list refers to the
    // element inside j and nothing is copied.
    const auto& list = j.contains(key) ? j.at(key) : throw TileSceneFileError(std::string("tile file - missing \"") + key + "\"");
    if (!list.is_array()) throw TileSceneFileError(std::string("tile file - bad \"") + key + "\"");
    std::vector<int> out;
    for (const json& v : list) {
        auto i = engine::JsonInteger<int>(v);
        if (!i) throw TileSceneFileError(std::string("tile file - bad \"") + key + "\"");
        out.push_back(*i);
    }
    return out;
}

// The exact length is what makes the callers' index arithmetic valid; too many bytes are refused
// just like too few.
std::vector<unsigned char> Bytes(const json& j, const char* key, std::size_t expected) {
    auto bytes = DecodeBase64(Get<std::string>(j, key));
    if (bytes.size() != expected)
        throw TileSceneFileError(std::string("tile file - \"") + key + "\" holds " + std::to_string(bytes.size()) +
                                 " bytes, expected " + std::to_string(expected));
    return bytes;
}

// A 1 x 1 texture that carries the name from the file; no image is loaded here.
std::shared_ptr<engine::Texture2D> NamedTexture(const std::string& name) {
    auto t = std::make_shared<engine::Texture2D>(1, 1);
    t->name = name;
    return t;
}

}  // namespace

TileSceneFile TileSceneFile::Parse(const std::string& jsonText) {
    json j = engine::ReadJsonOrDiscarded<json>(jsonText);
    if (j.is_discarded() || !j.is_object()) throw TileSceneFileError("tile file - not a JSON object");
    if (Get<std::string>(j, "format") != "ombrel-landscape-tile") throw TileSceneFileError("tile file - unknown format");
    if (Get<int>(j, "version") != 1) throw TileSceneFileError("tile file - unsupported version");
    TileSceneFile f;
    f.name = Get<std::string>(j, "name");
    auto tile = Get<std::vector<int>>(j, "tile");
    if (tile.size() != 2) throw TileSceneFileError("tile file - \"tile\" must hold two integers");
    f.tile = {tile[0], tile[1]};
    // t refers into j, so j has to stay alive and unchanged while the terrain is read.
    const json& t = j.contains("terrain") && j["terrain"].is_object()
                        ? j["terrain"]
                        : throw TileSceneFileError("tile file - missing \"terrain\"");
    auto data = std::make_shared<engine::TerrainData>();
    try {
        auto size = Get<std::vector<float>>(t, "size");
        if (size.size() != 3) throw TileSceneFileError("tile file - \"size\" must hold three numbers");
        int res = Get<int>(t, "heightmapResolution");
        // The upper limit also bounds the byte count: 4097 * 4097 * 2 is 33,570,818.
        if (res < 2 || res > 4097) throw TileSceneFileError("tile file - bad heightmap resolution");
        // Every buffer is sized only once the data for it is there: a short file must not
        // make the terrain allocate what its resolutions would need.
        auto hb = Bytes(t, "heights", std::size_t(res) * std::size_t(res) * 2);
        data->SetHeightmapResolution(res);
        data->SetSize({size[0], size[1], size[2]});
        std::vector<float> heights(std::size_t(res) * std::size_t(res));
        // Two bytes per sample, low byte first: 0x00 0x80 is 32768, giving about 0.50001, and 0xFF
        // 0xFF gives exactly 1.
        for (std::size_t i = 0; i < heights.size(); ++i)
            heights[i] = float(unsigned(hb[2 * i]) | unsigned(hb[2 * i + 1]) << 8) / 65535.0f;
        data->SetHeights(heights);

        int ares = Get<int>(t, "alphamapResolution");
        if (ares < 1 || ares > 4096) throw TileSceneFileError("tile file - bad alphamap resolution");
        std::vector<engine::TerrainLayer> layers;
        for (auto& name : Get<std::vector<std::string>>(t, "layers")) layers.push_back({name, NamedTexture(name)});
        std::size_t nl = layers.size();
        // The expected length depends on the layer count, so layers are read first. With no layers
        // the length is 0 and the text must be empty.
        auto ab = Bytes(t, "alphamaps", std::size_t(ares) * std::size_t(ares) * nl);
        data->SetAlphamapResolution(ares);
        data->SetTerrainLayers(layers);
        for (int z = 0; z < ares; ++z)
            for (int x = 0; x < ares; ++x)
                for (std::size_t l = 0; l < nl; ++l) {
                    // Weights are stored row by row, with a point's layers side by side. With ares
                    // 4 and nl 3, layer 2 at x 1, z 2 is byte (2 * 4 + 1) * 3 + 2 = 29.
                    unsigned char w = ab[(std::size_t(z) * std::size_t(ares) + std::size_t(x)) * nl + l];
                    // Zero weights are skipped, so those entries stay as the calls above left
                    // them.
                    if (w) data->SetAlphamapWeight(x, z, int(l), float(w) / 255.0f);
                }

        std::vector<engine::TreeInstance> trees;
        for (auto& row : Get<std::vector<std::vector<float>>>(t, "trees")) {
            // The seven numbers are position x, y, z, height scale, width scale, rotation and
            // prototype index.
            if (row.size() != 7) throw TileSceneFileError("tile file - a tree needs seven numbers");
            engine::TreeInstance tree;
            tree.position = {row[0], row[1], row[2]};
            tree.heightScale = row[3];
            tree.widthScale = row[4];
            tree.rotation = row[5];
            // The range is checked before the cast, because converting a float outside int's range
            // is undefined. Written as a negation, the test would refuse NaN too. A fraction
            // passes and is cut off: 2.7 becomes 2.
            if (!(row[6] >= 0.0f && row[6] < 65536.0f))
                throw TileSceneFileError("tile file - a tree's prototype index must be 0..65535");
            tree.prototypeIndex = int(row[6]);
            trees.push_back(tree);
        }
        data->SetTreeInstances(std::move(trees));

        int dres = Get<int>(t, "detailResolution");
        if (dres < 1 || dres > 4096) throw TileSceneFileError("tile file - bad detail resolution");
        f.detailObjectDensity = Get<float>(t, "detailObjectDensity");
        if (!(f.detailObjectDensity >= 0.0f && f.detailObjectDensity <= 1.0f))
            throw TileSceneFileError("tile file - detail object density must be 0..1");
        // The list is optional. The arms are an lvalue and a temporary, so the result is a copy,
        // whose life the reference extends to the end of the block.
        const json& protos = t.contains("detailPrototypes") ? t["detailPrototypes"] : json::array();
        if (!protos.is_array()) throw TileSceneFileError("tile file - bad \"detailPrototypes\"");
        std::vector<engine::DetailPrototype> prototypes;
        for (const json& p : protos) {
            engine::DetailPrototype proto;
            proto.prototypeTexture = NamedTexture(Get<std::string>(p, "texture"));
            proto.minWidth = Get<float>(p, "minWidth");
            proto.maxWidth = Get<float>(p, "maxWidth");
            proto.minHeight = Get<float>(p, "minHeight");
            proto.maxHeight = Get<float>(p, "maxHeight");
            proto.noiseSpread = Get<float>(p, "noiseSpread");
            prototypes.push_back(proto);
        }
        std::vector<std::vector<unsigned char>> densities;
        // This second pass runs in the order of the first, so densities[i] belongs to
        // prototypes[i]. Decoding all maps before SetDetailResolution means a bad one is refused
        // before detail storage is sized.
        for (const json& p : protos) densities.push_back(Bytes(p, "density", std::size_t(dres) * std::size_t(dres)));
        data->SetDetailResolution(dres);
        data->SetDetailPrototypes(prototypes);
        for (std::size_t i = 0; i < densities.size(); ++i) {
            const auto& db = densities[i];
            for (int z = 0; z < dres; ++z)
                for (int x = 0; x < dres; ++x)
                    if (unsigned char d = db[std::size_t(z) * std::size_t(dres) + std::size_t(x)])
                        data->SetDetailDensity(int(i), x, z, d);
        }
    } catch (const engine::TerrainError& e) {
        // Errors raised by the terrain itself leave as TileSceneFileError too, so callers see one
        // type for them and for file errors.
        throw TileSceneFileError(std::string("tile file - ") + e.what());
    }
    f.terrain = std::move(data);
    // A tile without map-layer children may leave the key out, but if it is there it must be a
    // list of strings.
    if (j.contains("children")) f.children = Get<std::vector<std::string>>(j, "children");
    return f;
}

}  // namespace Metrofab
