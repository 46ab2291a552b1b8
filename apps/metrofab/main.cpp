// metrofab: the city package's authoring tool.
#include "apps/metrofab/GenerateCommand.h"
#include "apps/metrofab/ImportCommand.h"

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

// The first argument picks the command and the rest go to it. Without arguments the help is
// printed too, but with exit code 2. Help is recognised only in first place.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::cout << "usage: metrofab import FILE.osm [--max-ways-in-relation N] [--json]\n"
                     "  Reads an OpenStreetMap XML file into a map database and prints what it kept.\n"
                     "usage: metrofab generate FILE.osm --out DIR [--coastline FILE.geojson]\n"
                     "  Generates the map layers and writes each as .glb and GeoJSON into DIR.\n";
        return args.empty() ? 2 : 0;
    }
    // The bar is drawn on stderr, so that is the stream asked: when it is redirected to a file, no
    // bar gets into the log.
    if (args[0] == "generate")
        return Metrofab::Tool::RunGenerate({args.begin() + 1, args.end()}, std::cout, std::cerr, isatty(2) != 0);
    if (args[0] == "import") return Metrofab::Tool::RunImport({args.begin() + 1, args.end()}, std::cout, std::cerr);
    std::cerr << "metrofab: unknown command " << args[0] << "\n";
    return 2;
}
