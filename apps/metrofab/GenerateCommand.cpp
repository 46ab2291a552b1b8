#include "apps/metrofab/GenerateCommand.h"

#include "citylayers/CityGenerator.h"
#include "citylayers/LayerWriter.h"

#include "citymodel/Data.h"
#include "citymodel/Database.h"
#include "citymodel/Log.h"

#include "platform/render/Mesh.h"


#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Metrofab::Tool {

namespace {

constexpr const char* kUsage = "usage: metrofab generate FILE.osm --out DIR [--coastline FILE.geojson]";

bool ReadText(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return !in.bad();
}

std::string Size(uintmax_t bytes) {
    char buf[32];
    if (bytes >= 1024 * 1024)
        std::snprintf(buf, sizeof buf, "%.1f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    else
        std::snprintf(buf, sizeof buf, "%.1f KiB", static_cast<double>(bytes) / 1024.0);
    return buf;
}

}  // namespace

std::string ProgressLine(const std::string& label, size_t done, size_t total, int width) {
    const double fraction = total == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
    const int filled = static_cast<int>(fraction * width);
    std::string bar = "[" + std::string(static_cast<size_t>(filled), '#') +
                      std::string(static_cast<size_t>(width - filled), '.') + "]";
    char pct[16];
    std::snprintf(pct, sizeof pct, " %3d%% ", static_cast<int>(fraction * 100.0));
    return bar + pct + label + " " + std::to_string(done) + "/" + std::to_string(total);
}

int RunGenerate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool showProgress) {
    std::string file, outDir, coastlineFile;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--out" || a == "--coastline") {
            if (i + 1 >= args.size()) {
                err << "metrofab: " << a << " needs a value\n" << kUsage << "\n";
                return 2;
            }
            (a == "--out" ? outDir : coastlineFile) = args[++i];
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
    std::string coastline;
    if (!coastlineFile.empty() && !ReadText(coastlineFile, coastline)) {
        err << "metrofab: cannot read the coastline " << coastlineFile << "\n";
        return 1;
    }

    size_t warnings = 0;
    bool barShown = false;
    SetLogSink([&](LogLevel level, std::string_view message) {
        if (barShown) err << "\r\033[K";
        err << message << "\n";
        if (level == LogLevel::Warning) ++warnings;
    });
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
    if (!coastlineFile.empty()) generator.SetCoastline(std::move(coastline));
    generator.Run([&](const Layers::GenerationStep& step) {
        if (!showProgress) return;
        // Redraw at most about a hundred times per layer.
        const size_t every = std::max<size_t>(1, step.total / 100);
        if (step.done % every != 0 && step.done != step.total) return;
        err << "\r" << ProgressLine(step.layer, step.done, step.total) << std::flush;
        barShown = true;
        if (step.done == step.total) {
            err << "\n";
            barShown = false;
        }
    });

    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (ec) {
        err << "metrofab: cannot create " << outDir << ": " << ec.message() << "\n";
        return 1;
    }
    const Layers::LayerWriter writer(outDir, generator.data().GetOrigin());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out << "Generated " << file << " (" << db->mapNodes.size() << " nodes, " << db->mapWays.size() << " ways, "
        << db->mapRelations.size() << " relations) in " << static_cast<long>(seconds * 1000.0) << " ms\n";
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
            if (o.mesh) triangles += o.mesh->triangles.size() / 3;
            area += Layers::PolygonArea(Layers::GroupRings(o.rings));
        }
        char areaText[64];
        std::snprintf(areaText, sizeof areaText, "%.1f", area);
        out << "  " << layer.name << ": " << layer.objects.size() << " objects, " << triangles << " triangles, "
            << areaText << " m2\n";
        for (const auto& w : written) out << "    " << w.path.string() << " (" << Size(w.bytes) << ")\n";
    }
    if (generator.failures() > 0 || warnings > 0)
        out << "  " << generator.failures() << " elements failed and were passed over, " << warnings
            << " warnings (see the log above)\n";
    return 0;
}

}  // namespace Metrofab::Tool
