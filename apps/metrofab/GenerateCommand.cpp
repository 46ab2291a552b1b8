/*
 * Turns an OpenStreetMap file into written map layers, a summary and, on request, a picture of the
 * roads. RunGenerate checks its arguments, imports into a Database, runs the CityGenerator over
 * it, then writes and sums up each layer. For the picture, DrawNearestRoadProbes must come first:
 * it fills the engine's shared gizmo list, which WriteDebugPicture draws over the road outlines.
 * Both take their square from PictureFrame, so probes and picture cover the same ground. Wrong
 * usage gives exit code 2, a failed read, import or write gives 1.
 */
#include "apps/metrofab/GenerateCommand.h"

#include "citylayers/CityGenerator.h"
#include "citylayers/LayerWriter.h"
#include "citylayers/MapRoads.h"
#include "citylayers/ShowNearestRoad.h"

#include "citymodel/Data.h"
#include "citymodel/Database.h"
#include "citymodel/Log.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/render/Gizmos.h"
#include "platform/render/Mesh.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Metrofab::Tool {

namespace {

constexpr const char* kUsage =
    "usage: metrofab generate FILE.osm --out DIR [--coastline FILE.geojson] [--debug-picture FILE.svg|FILE.png]";

// An empty file counts as read and gives an empty text.
bool ReadText(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return !in.bad();
}

// Sizes below 1 MiB are given in KiB, even under 1024 bytes: 512 gives "0.5 KiB", 1572864 gives
// "1.5 MiB".
std::string Size(uintmax_t bytes) {
    char buf[32];
    if (bytes >= 1024 * 1024)
        std::snprintf(buf, sizeof buf, "%.1f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    else
        std::snprintf(buf, sizeof buf, "%.1f KiB", static_cast<double>(bytes) / 1024.0);
    return buf;
}

// Only the end of s is lower-cased, so the suffix must be passed in lower case: "MAP.SVG" matches
// ".svg", but nothing matches ".SVG".
bool EndsWith(const std::string& s, const std::string& suffix) {
    if (s.size() < suffix.size()) return false;
    std::string tail = s.substr(s.size() - suffix.size());
    for (auto& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == suffix;
}

// The square the picture shows: the roads' outlines with a margin, else the map area.
struct Frame {
    // The lowest x and z of the square; the vector's y holds the world's z.
    glm::vec2 corner{0.0f};
    float size = 1.0f;
};
// Takes the box around the road bounds, widens its shorter side to a square and adds 20 on each
// side. Roads spanning 0..100 by 0..60 give size 140 and corner (-20, -40), which keeps them
// centred.
Frame PictureFrame(Layers::CityGenerator& generator) {
    // Starting from infinities lets the first road set all four limits; a minX still infinite
    // after the loop means that no road counted.
    float minX = std::numeric_limits<float>::infinity(), minY = minX, maxX = -minX, maxY = -minX;
    for (Layers::MapRoad* r : generator.roads().GetMapRoads(false, -1, true)) {
        if (!r->polyWorldFast) r->CalculatePolyWorldFast();
        const Rect b = r->GetBounds();
        // Skips a road without extent in both directions; one that is flat in a single direction
        // still counts.
        if (b.width <= 0 && b.height <= 0) continue;
        minX = std::min(minX, b.x);
        minY = std::min(minY, b.y);
        maxX = std::max(maxX, b.x + b.width);
        maxY = std::max(maxY, b.y + b.height);
    }
    Frame f;
    if (!std::isfinite(minX)) {
        const Data& data = generator.data();
        f.corner = data.GetTerrainPosition(data.tile.x, data.tile.y);
        f.size = static_cast<float>(data.GetTerrainSize() * data.area);
        return f;
    }
    const float margin = 20.0f;
    f.size = std::max(maxX - minX, maxY - minY) + 2 * margin;
    f.corner = {(minX + maxX - f.size) / 2, (minY + maxY - f.size) / 2};
    return f;
}

}  // namespace

// The drawing stays in the gizmo list after the probe objects are gone, ready for
// WriteDebugPicture. A perSide of 0 adds no probes and leaves just the frame.
size_t DrawNearestRoadProbes(Layers::CityGenerator& generator, int perSide) {
    const Frame frame = PictureFrame(generator);
    const float size = frame.size;
    const glm::vec2 corner = frame.corner;
    auto* holder = engine::GameObject::Create("Nearest road probes");
    std::vector<glm::vec3> probes;
    for (int j = 0; j < perSide; ++j)
        for (int i = 0; i < perSide; ++i) {
            // Probes sit at the centres of equal cells, not on the frame's edge: with size 100 and
            // perSide 4 the offsets are 12.5, 37.5, 62.5 and 87.5.
            const glm::vec3 at(corner.x + size * (static_cast<float>(i) + 0.5f) / static_cast<float>(perSide), 0.0f,
                               corner.y + size * (static_cast<float>(j) + 0.5f) / static_cast<float>(perSide));
            auto* go = engine::GameObject::Create("Probe", holder->transform());
            go->transform()->SetPosition(at);
            go->AddComponent<ShowNearestRoad>();
            probes.push_back(at);
        }
    engine::Gizmos::DrawPass();
    // Counted before the spheres and the frame are added below, or they would be counted as
    // nearest-road lines.
    const size_t lines = engine::Gizmos::Draws().size();
    // The probes and the frame they cover, drawn by the tool itself.
    engine::Gizmos::color = engine::Color{1.0f, 0.8f, 0.0f, 1.0f};
    for (const auto& p : probes) engine::Gizmos::DrawWireSphere(p, 2.0f);
    engine::Gizmos::color = engine::Color{0.2f, 0.2f, 0.2f, 1.0f};
    engine::Gizmos::DrawWireCube({corner.x + size / 2, 0.0f, corner.y + size / 2}, {size, 0.0f, size});
    engine::Object::DestroyImmediate(holder);
    return lines;
}

// Draws into a ".part" file beside the target and renames it at the end, so an unfinished picture
// does not take the final name. On failure it returns false with the reason in error.
bool WriteDebugPicture(const std::string& path, Layers::CityGenerator& generator, std::string& error) {
    const Frame frame = PictureFrame(generator);
    const double size = frame.size;
    const glm::vec2 corner = frame.corner;
    const double margin = 20.0;
    // At most 4 pixels per world unit, fewer when the drawing would pass 2000 pixels: size 200
    // gives scale 4 and 840 pixels with both margins, size 1000 gives scale 2 and 2040 pixels.
    const double scale = std::min(4.0, 2000.0 / size);
    const int pixels = static_cast<int>(std::ceil(size * scale + 2 * margin));
    // World to picture coordinates. Cairo's y grows downwards, so py turns z round: the highest z
    // lands on the top margin, the lowest at margin + size * scale.
    auto px = [&](double x) { return margin + (x - corner.x) * scale; };
    auto py = [&](double z) { return margin + (corner.y + size - z) * scale; };  // north up

    const bool png = EndsWith(path, ".png");
    if (!png && !EndsWith(path, ".svg")) {
        error = "the debug picture must be a .svg or a .png file";
        return false;
    }
    const std::string part = path + ".part";
    cairo_surface_t* surface = png ? cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels, pixels)
                                   : cairo_svg_surface_create(part.c_str(), pixels, pixels);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);

    // Road outlines with sidewalks, filled in their type's colour and edged in grey.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    for (Layers::MapRoad* r : generator.roads().GetMapRoads(false, -1, true)) {
        // The picture needs the full outline, while PictureFrame makes do with the fast one; it is
        // computed here if no earlier step has done so.
        if (r->polyWorld.empty()) r->CalculatePolyWorld();
        for (const auto& ring : r->polyWorld) {
            for (size_t i = 0; i < ring.size(); ++i) {
                // Ring points are stored at a million to the world unit: 12500000 stands for 12.5.
                const double x = px(static_cast<double>(ring[i].X) / 1e6), y = py(static_cast<double>(ring[i].Y) / 1e6);
                if (i == 0) cairo_move_to(cr, x, y);
                else cairo_line_to(cr, x, y);
            }
            cairo_close_path(cr);
        }
        const Road* type = generator.roads().GetRoad(r->type);
        const engine::Color c = type ? type->colour : engine::Color{0.5f, 0.5f, 0.5f, 1.0f};
        // Squeezes each channel from 0..1 into 0.1..0.9, so that even a white road type stands out
        // from the white page.
        cairo_set_source_rgb(cr, c.r * 0.8 + 0.1, c.g * 0.8 + 0.1, c.b * 0.8 + 0.1);
        // Keeps the path for the grey edge; cairo_stroke then clears it, so the next road starts
        // with an empty one.
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.45, 0.45, 0.45);
        cairo_set_line_width(cr, 0.5);
        cairo_stroke(cr);
    }

    for (const auto& d : engine::Gizmos::Draws()) {
        cairo_set_source_rgba(cr, d.color.r, d.color.g, d.color.b, d.color.a);
        cairo_set_line_width(cr, 1.5);
        switch (d.kind) {
            case engine::GizmoKind::Line:
                // Heights are dropped: x and z alone place a gizmo when seen from above.
                cairo_move_to(cr, px(d.from.x), py(d.from.z));
                cairo_line_to(cr, px(d.to.x), py(d.to.z));
                break;
            case engine::GizmoKind::WireSphere:
                cairo_new_sub_path(cr);
                // A small sphere is still drawn with a radius of one pixel, so it does not vanish
                // at a low scale.
                cairo_arc(cr, px(d.from.x), py(d.from.z), std::max(1.0, d.radius * scale), 0, 2 * 3.14159265358979);
                break;
            case engine::GizmoKind::WireCube:
                // Cairo wants the top left corner, which after the flip in py is the lowest x with
                // the highest z.
                cairo_rectangle(cr, px(d.from.x - d.size.x / 2), py(d.from.z + d.size.z / 2), d.size.x * scale,
                                d.size.z * scale);
                break;
        }
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_status_t status = cairo_surface_status(surface);
    // An image surface lives in memory and has to be written out before it is finished; an SVG
    // surface writes to the part file itself.
    if (png && status == CAIRO_STATUS_SUCCESS) status = cairo_surface_write_to_png(surface, part.c_str());
    cairo_surface_finish(surface);
    // Finishing can still fail while the last SVG output is written, so the status is read once
    // more.
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    std::error_code ec;
    if (status != CAIRO_STATUS_SUCCESS) {
        std::filesystem::remove(part, ec);
        error = cairo_status_to_string(status);
        return false;
    }
    std::filesystem::rename(part, path, ec);
    if (ec) {
        std::filesystem::remove(part, ec);
        error = ec.message();
        return false;
    }
    return true;
}

// An empty total counts as complete. Both bar and percentage round down: 1 of 8 at width 30 gives
// 3 filled places, 27 dots and 12%. done must not exceed total, as the number of dots would turn
// negative.
std::string ProgressLine(const std::string& label, size_t done, size_t total, int width) {
    const double fraction = total == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
    const int filled = static_cast<int>(fraction * width);
    std::string bar = "[" + std::string(static_cast<size_t>(filled), '#') +
                      std::string(static_cast<size_t>(width - filled), '.') + "]";
    char pct[16];
    std::snprintf(pct, sizeof pct, " %3d%% ", static_cast<int>(fraction * 100.0));
    return bar + pct + label + " " + std::to_string(done) + "/" + std::to_string(total);
}

// Cheap checks come before the long import and generation, so a mistyped option or an unreadable
// coastline is reported at once. An option given twice keeps its last value.
int RunGenerate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool showProgress) {
    std::string file, outDir, coastlineFile, pictureFile;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--out" || a == "--coastline" || a == "--debug-picture") {
            if (i + 1 >= args.size()) {
                err << "metrofab: " << a << " needs a value\n" << kUsage << "\n";
                return 2;
            }
            (a == "--out" ? outDir : (a == "--coastline" ? coastlineFile : pictureFile)) = args[++i];
        } else if (!a.empty() && a[0] == '-') {
            err << "metrofab: unknown option " << a << "\n" << kUsage << "\n";
            return 2;
        } else if (file.empty()) {
            file = a;
        } else {
            err << "metrofab: only one file can be generated at a time\n" << kUsage << "\n";
            return 2;
        }
    }
    if (file.empty() || outDir.empty()) {
        err << "metrofab: " << (file.empty() ? "no file given" : "no output folder given (--out DIR)") << "\n"
            << kUsage << "\n";
        return 2;
    }
    // WriteDebugPicture tests this too, but would do so only after the layers are generated and
    // written.
    if (!pictureFile.empty() && !EndsWith(pictureFile, ".svg") && !EndsWith(pictureFile, ".png")) {
        err << "metrofab: the debug picture must be a .svg or a .png file: " << pictureFile << "\n" << kUsage << "\n";
        return 2;
    }
    std::string coastline;
    if (!coastlineFile.empty() && !ReadText(coastlineFile, coastline)) {
        err << "metrofab: cannot read the coastline " << coastlineFile << "\n";
        return 1;
    }

    size_t warnings = 0;
    bool barShown = false;
    SetLogSink([&](LogLevel level, std::string_view message) {
        // Goes back to the line start and erases the bar, so that the message does not run into
        // it; the next progress step draws the bar again.
        if (barShown) err << "\r\033[K";
        err << message << "\n";
        if (level == LogLevel::Warning) ++warnings;
    });
    // The sink refers to locals of this function, so it must be taken out on every way out, early
    // returns included. Being declared before db and generator, this guard is destroyed after
    // them, and what their destructors log still reaches err.
    struct Restore {
        ~Restore() { SetLogSink(nullptr); }
    } restore;

    const auto start = std::chrono::steady_clock::now();
    auto db = std::make_shared<Database>();
    db->Clear();
    db->source = DATA_SOURCE::XML;
    db->filename = file;
    try {
        // Streamed a piece at a time: memory stays close to the records.
        db->ImportXml(file, 100);
    } catch (const std::exception& e) {
        err << "metrofab: import of " << file << " failed: " << e.what() << "\n";
        return 1;
    }

    Layers::CityGenerator generator(db);
    // Decided by the option, not by the text, so an empty coastline file is passed on as well.
    if (!coastlineFile.empty()) generator.SetCoastline(std::move(coastline));
    generator.Run([&](const Layers::GenerationStep& step) {
        if (!showProgress) return;
        // Redraw at most about a hundred times per layer.
        const size_t every = std::max<size_t>(1, step.total / 100);
        // With 1005 steps it redraws at 10, 20 and so on, and the second test adds the last step,
        // 1005. Below 200 steps each one is drawn.
        if (step.done % every != 0 && step.done != step.total) return;
        err << "\r" << ProgressLine(step.layer, step.done, step.total) << std::flush;
        barShown = true;
        // Ends the line so that the finished bar stays visible, and tells the log sink that there
        // is nothing to erase.
        if (step.done == step.total) {
            err << "\n";
            barShown = false;
        }
    });

    std::error_code ec;
    // A folder that already exists is no error.
    std::filesystem::create_directories(outDir, ec);
    if (ec) {
        err << "metrofab: cannot create " << outDir << ": " << ec.message() << "\n";
        return 1;
    }
    const Layers::LayerWriter writer(outDir, generator.data().GetOrigin());
    // Taken before the layers are written, so the time printed covers import and generation but
    // not the output files.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out << "Generated " << file << " (" << db->mapNodes.size() << " nodes, " << db->mapWays.size() << " ways, "
        << db->mapRelations.size() << " relations) in " << static_cast<long>(seconds * 1000.0) << " ms\n";
    // Layers are written one by one; if one fails, the files of those before it stay in the
    // folder.
    for (const auto& layer : generator.Layers()) {
        std::vector<Layers::WrittenFile> written;
        try {
            written = writer.Write(layer);
        } catch (const std::exception& e) {
            err << "metrofab: writing layer " << layer.name << " failed: " << e.what() << "\n";
            return 1;
        }
        size_t triangles = 0;
        double area = 0.0;
        for (const auto& o : layer.objects) {
            // Three indices make a triangle, so 12 entries count as 4; an object without a mesh
            // adds none.
            if (o.mesh) triangles += o.mesh->triangles.size() / 3;
            // Summed object by object, so ground that two objects share counts twice.
            area += Layers::PolygonArea(Layers::GroupRings(o.rings));
        }
        char areaText[64];
        std::snprintf(areaText, sizeof areaText, "%.1f", area);
        out << "  " << layer.name << ": " << layer.objects.size() << " objects, " << triangles << " triangles, "
            << areaText << " m2\n";
        for (const auto& w : written) out << "    " << w.path.string() << " (" << Size(w.bytes) << ")\n";
    }
    if (!pictureFile.empty()) {
        // Has to run before WriteDebugPicture, which draws the gizmos recorded here; 16 per side
        // makes 256 probes.
        const size_t lines = DrawNearestRoadProbes(generator, 16);
        std::string error;
        if (!WriteDebugPicture(pictureFile, generator, error)) {
            err << "metrofab: writing the debug picture " << pictureFile << " failed: " << error << "\n";
            return 1;
        }
        out << "  debug picture: " << pictureFile << " (" << lines << " nearest-road lines)\n";
    }
    // Failed elements and warnings are reported but leave the exit code at 0.
    if (generator.failures() > 0 || warnings > 0)
        out << "  " << generator.failures() << " elements failed and were passed over, " << warnings
            << " warnings (see the log above)\n";
    return 0;
}

}  // namespace Metrofab::Tool
