#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace Metrofab::Tool {

// metrofab import FILE.osm [--max-ways-in-relation N] [--json]
// Returns the process exit code; the summary goes to out, errors to err.
int RunImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace Metrofab::Tool
