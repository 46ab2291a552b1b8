#pragma once
// The boot screen of the first scene: downloads one content label with its own progress
// bar, then loads the next scene in single mode behind the loading screen, lets it activate
// once its load is nearly done and takes the loading screen away a fixed time after it has
// reported its end. A failed download stops the boot on an error panel with the reason:
// the world is never opened without its content.

#include <memory>
#include <string>

#include "framework/scenes/SceneData.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Scene.h"
#include "platform/Task.h"
#include "platform/assets/Addressables.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UIDocument.h"

namespace AdressableHandling {
class AddressablesLabelDownloader;
}

class MOCK_SceneLoader : public engine::MonoBehaviour {
 public:
  static constexpr float kFakeTime = 20.0f;           // seconds of simulated loading progress
  static constexpr std::int64_t kActivationDelayMs = 100;
  static constexpr std::int64_t kHideAfterEndMs = 6000;
  static constexpr float kActivationProgress = 0.9f;

  // Authored.
  engine::AssetLabelReference labelToDownload;
  SceneNameAutoSync::SceneInfo _sceneToLoad;
  engine::Ref<engine::UIDocument> loadingScreenDocument;

  // Starts the next scene's load with activation held back and shows the loading screen;
  // done as soon as the loading screen has been asked to show. Throws when the scene cannot
  // be loaded.
  engine::Task<void> LoadNextSceneAsync();

  // The boot stopped (download or scene load failed); the error panel shows the reason.
  bool HasFailed() const { return !_failure.empty(); }
  const std::string& FailureReason() const { return _failure; }
  engine::UIElements::ProgressBar* ProgressBar() const { return _progressBar; }

 protected:
  void Start() override;

 private:
  engine::Task<void> Run();
  void Fail(const std::string& reason);
  // Owned by nobody: they outlive the boot scene, which goes away when the next one activates.
  static engine::Task<void> ActivationTask(std::shared_ptr<engine::AsyncOperation> load);
  static engine::Task<void> EndTask();

  AdressableHandling::AddressablesLabelDownloader* _labelDownloader = nullptr;
  engine::UIElements::ProgressBar* _progressBar = nullptr;
  std::string _failure;
};
