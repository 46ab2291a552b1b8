#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace Metrofab::Tool {

// metrofab generate FILE.osm --out DIR [--coastline FILE.geojson]
// Returns the process exit code; the summary goes to out, log lines and errors to err. The
// progress bar is drawn on err when showProgress is set.
int RunGenerate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool showProgress);

// One line of the progress bar: "[#####.....]  50% surfaces 5/10".
std::string ProgressLine(const std::string& label, size_t done, size_t total, int width = 30);

}  // namespace Metrofab::Tool
