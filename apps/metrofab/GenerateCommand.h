#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace Metrofab::Layers {
class CityGenerator;
}

namespace Metrofab::Tool {

// Puts perSide x perSide nearest-road probes over the roads (the map area without roads), runs the scene-view drawing
// pass and adds the probes and the map area to the recorded drawing; returns the number of
// lines the probes drew.
size_t DrawNearestRoadProbes(Layers::CityGenerator& generator, int perSide);
// The road outlines and the recorded drawing, seen from above, as SVG or PNG (Cairo).
bool WriteDebugPicture(const std::string& path, Layers::CityGenerator& generator, std::string& error);

// metrofab generate FILE.osm --out DIR [--coastline FILE.geojson] [--debug-picture FILE.svg|FILE.png]
// Returns the process exit code; the summary goes to out, log lines and errors to err. The
// progress bar is drawn on err when showProgress is set.
int RunGenerate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool showProgress);

// One line of the progress bar: "[#####.....]  50% surfaces 5/10".
std::string ProgressLine(const std::string& label, size_t done, size_t total, int width = 30);

}  // namespace Metrofab::Tool
