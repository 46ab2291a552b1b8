/*
 * Walks the source tree line by line through its build files and fails with a list of the lines
 * that name a numbered subsystem or part.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// The build files speak of folders and targets; a numbered subsystem or section (the word
// followed by its number) has no place in them.
TEST(BuildFiles, NameNoDocumentNumbers) {
  const fs::path root = OMBREL_SOURCE_DIR;
  // Matches "Subsystem 4" and "part 12.3" in either case; the number must follow after whitespace.
  const std::regex numbered(R"((subsystems?|part)\s+[0-9]+(\.[0-9]+)?\b)", std::regex::icase);
  std::vector<std::string> offending;
  int checked = 0;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path& p = it->path();
    if (it->is_directory() && (p.filename() == "build" || p.filename().string().starts_with("."))) {
      // Without this the walk would still descend into the folder, since continue only skips the
      // entry itself.
      it.disable_recursion_pending();
      continue;
    }
    const bool buildFile = p.filename() == "CMakeLists.txt" || p.extension() == ".cmake" ||
                           p.parent_path().filename() == "scripts";
    if (!it->is_regular_file() || !buildFile) continue;
    ++checked;
    std::ifstream in(p);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n)
      if (std::regex_search(line, numbered)) offending.push_back(fs::relative(p, root).string() + ":" + std::to_string(n) + ": " + line);
  }
  // Guards against a wrong root folder, where no file is read and the list of offences is
  // trivially empty.
  EXPECT_GT(checked, 10);
  EXPECT_TRUE(offending.empty()) << [&] {
    std::string all;
    for (auto& o : offending) all += o + "\n";
    return all;
  }();
}
