#include "framework/assets/LabelDownloader.h"

#include <algorithm>

namespace AdressableHandling {

std::optional<std::string> AddressablesLabelDownloader::ExtractLabel(const std::any& label) {
  if (const auto* s = std::any_cast<std::string>(&label)) return *s;
  if (const auto* c = std::any_cast<const char*>(&label)) return *c ? std::optional<std::string>(*c) : std::nullopt;
  if (const auto* r = std::any_cast<engine::AssetLabelReference>(&label)) return r->labelString;
  return std::nullopt;
}

bool AddressablesLabelDownloader::IsLabelDownloaded(const std::string& label) const {
  return std::find(_downloadedLabels.begin(), _downloadedLabels.end(), label) != _downloadedLabels.end();
}

std::optional<std::string> AddressablesLabelDownloader::FailureOf(const std::string& label) const {
  auto it = _failures.find(label);
  if (it == _failures.end()) return std::nullopt;
  return it->second;
}

engine::Task<void> AddressablesLabelDownloader::DownloadLabelAsync(std::any label, ProgressCallback onProgress) {
  std::vector<std::any> one;
  one.push_back(std::move(label));
  co_await DownloadLabelsAsync(std::move(one), std::move(onProgress));
}

engine::Task<void> AddressablesLabelDownloader::DownloadLabelsAsync(std::vector<std::any> labels, ProgressCallback onProgress) {
  std::vector<std::string> added;
  for (const auto& l : labels) {
    auto text = ExtractLabel(l);
    if (!text || text->empty() || IsLabelDownloaded(*text)) continue;
    _downloadedLabels.push_back(*text);
    added.push_back(*text);
  }
  // A later call fetches only what it added; content already cached finishes at once.
  if (added.empty()) {
    if (onProgress) onProgress(1.0f);
    co_return;
  }
  std::vector<engine::AsyncOperationHandle> handles;
  for (const auto& label : added) {
    auto h = engine::Addressables::DownloadDependenciesAsync(label, false);
    handles.push_back(h);
    while (!h.IsDone()) {
      if (onProgress) onProgress(h.GetDownloadStatus().Percent());
      co_await engine::NextFrame();
    }
  }
  for (std::size_t i = 0; i < handles.size(); ++i) {
    auto& h = handles[i];
    if (h.Status() == engine::AsyncOperationStatus::Succeeded) {
      _failures.erase(added[i]);
      engine::Addressables::Release(h);
      continue;
    }
    engine::Debug::LogError("La descarga de la label ha fallado: " + h.DebugName());
    std::string reason = h.DebugName();
    if (auto e = h.OperationException()) {
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& ex) {
        reason = ex.what();
      } catch (...) {
      }
    }
    _failures[added[i]] = reason;
    std::erase(_downloadedLabels, added[i]);
    if (h.IsValid()) engine::Addressables::Release(h);
  }
  if (onProgress) onProgress(1.0f);
}

void LabelDownloader::Start() { StartCoroutine(Run()); }

engine::Task<void> LabelDownloader::Run() {
  const std::string label = labelToDownload.labelString;
  auto h = engine::Addressables::DownloadDependenciesAsync(label, false);
  co_await h;
  if (h.Status() == engine::AsyncOperationStatus::Succeeded) {
    engine::Debug::Log("Contenido con la label '" + label + "' descargado exitosamente.");
    engine::Addressables::Release(h);
  } else {
    engine::Debug::LogError("Error al descargar el contenido con la label '" + label + "'.");
  }
}

}  // namespace AdressableHandling
