#pragma once
// Downloads of whole content labels: a kept-across-loads downloader with progress, and a
// scene component that fetches one label on its first frame.

#include "framework/assets/AddressableHandlers.h"

#include <any>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace AdressableHandling {

class AddressablesLabelDownloader : public Singleton::MonoSingleton<AddressablesLabelDownloader> {
 public:
  // Downloads the labels this call adds, one after another; a failed label is logged and
  // the call still ends by passing 1 to onProgress.
  engine::Task<void> DownloadLabelsAsync(std::vector<std::any> labels, ProgressCallback onProgress = {});
  engine::Task<void> DownloadLabelAsync(std::any label, ProgressCallback onProgress = {});

  // Text for text, the label of a label reference, none for anything else.
  static std::optional<std::string> ExtractLabel(const std::any& label);
  bool IsLabelDownloaded(const std::string& label) const;
  const std::vector<std::string>& DownloadedLabels() const { return _downloadedLabels; }
  // Why the last download of a label failed; none once it has succeeded. A failed label
  // does not count as downloaded, so a later call tries it again.
  std::optional<std::string> FailureOf(const std::string& label) const;

 private:
  std::vector<std::string> _downloadedLabels;
  std::map<std::string, std::string> _failures;
};

class LabelDownloader : public engine::MonoBehaviour {
 public:
  engine::AssetLabelReference labelToDownload;

 protected:
  void Start() override;

 private:
  engine::Task<void> Run();
};

}  // namespace AdressableHandling
