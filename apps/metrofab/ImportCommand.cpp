/*
 * Reads an OpenStreetMap file into a Database that lives just for the call and reports how many
 * nodes, ways and relations it holds. RunImport parses the arguments, routes the log, imports and
 * prints either a text line or one JSON object. Wrong usage returns 2, a failed import 1.
 */
#include "apps/metrofab/ImportCommand.h"

#include "citymodel/Database.h"
#include "citymodel/Log.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <chrono>
#include <exception>

namespace Metrofab::Tool {

namespace {

constexpr const char* kUsage = "usage: metrofab import FILE.osm [--max-ways-in-relation N] [--json]";

// The whole text must be a number: "12" passes, while "12a", "+5", " 7", an empty text and a
// number too large for int are refused. "-5" parses but fails the last test.
bool ParseLimit(const std::string& text, int& value) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size() && value >= 0;
}

}  // namespace

int RunImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string file;
    int maxWays = 100;  // the map settings' default
    bool json = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--json") {
            json = true;
        } else if (a == "--max-ways-in-relation") {
            if (i + 1 >= args.size() || !ParseLimit(args[i + 1], maxWays)) {
                err << "metrofab: --max-ways-in-relation needs a whole number of 0 or more\n" << kUsage << "\n";
                return 2;
            }
            // Steps over the value, which would otherwise be taken as the file name.
            ++i;
        } else if (!a.empty() && a[0] == '-') {
            err << "metrofab: unknown option " << a << "\n" << kUsage << "\n";
            return 2;
        } else if (file.empty()) {
            file = a;
        } else {
            err << "metrofab: only one file can be imported at a time\n" << kUsage << "\n";
            return 2;
        }
    }
    if (file.empty()) {
        err << "metrofab: no file given\n" << kUsage << "\n";
        return 2;
    }

    // Log lines go with the summary, or beside it to the error stream when the output is JSON.
    std::ostream& logStream = json ? err : out;
    // In JSON mode this keeps out to the JSON alone, so that a program can parse it.
    SetLogSink([&](LogLevel, std::string_view message) { logStream << message << "\n"; });
    // The sink holds a reference to a local, so it is removed on every return, also after a failed
    // import.
    struct Restore {
        ~Restore() { SetLogSink(nullptr); }
    } restore;

    Database db;
    db.Clear();
    db.source = DATA_SOURCE::XML;
    db.filename = file;
    const auto start = std::chrono::steady_clock::now();
    try {
        db.ImportXml(file, maxWays);
    } catch (const std::exception& e) {
        err << "metrofab: import of " << file << " failed: " << e.what() << "\n";
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    if (json) {
        // The ordered variant keeps the keys in the order they are added here.
        nlohmann::ordered_json j;
        j["file"] = file;
        j["nodes"] = db.mapNodes.size();
        j["ways"] = db.mapWays.size();
        j["relations"] = db.mapRelations.size();
        // A file name need not be UTF-8: bytes that are not are written as U+FFFD.
        out << j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    } else {
        out << "Imported " << file << ": " << db.mapNodes.size() << " nodes, " << db.mapWays.size() << " ways, "
            << db.mapRelations.size() << " relations (" << static_cast<long>(seconds * 1000.0) << " ms)\n";
    }
    return 0;
}

}  // namespace Metrofab::Tool
