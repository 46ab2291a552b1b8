/*
 * Runs the boot sequence: check the boot document, download the labelled content, then hand over
 * to the next scene. Run drives the steps in order and sends ordinary failures to Fail, which
 * records the reason and shows it. The last stage is left to static tasks that the loading screen
 * starts, since this component disappears with its scene.
 */
#include "story/screens/MOCK_SceneLoader.h"

#include <fmt/format.h>

#include "framework/assets/LabelDownloader.h"
#include "framework/ui/LoadingScreen.h"
#include "framework/ui/UIElementsUtilities.h"
#include "platform/Debug.h"

using engine::Debug;
using engine::UIElements::Label;

void MOCK_SceneLoader::Start() { StartCoroutine(Run()); }

engine::Task<void> MOCK_SceneLoader::Run() {
  try {
    auto* doc = loadingScreenDocument.Get();
    auto* root = doc ? doc->rootVisualElement() : nullptr;
    if (!root) throw std::runtime_error("no boot document");
    _progressBar = root->Q<engine::UIElements::ProgressBar>("progressBar");
    if (!_progressBar) throw std::runtime_error("no progress bar 'progressBar' in the boot document");
    // The range 0 to 1 lets the download callback set its value directly, so 0.5 fills half the
    // bar.
    _progressBar->lowValue = 0;
    _progressBar->highValue = 1;
    if (auto* panel = root->Q("ErrorPanel")) UIElementsUtilities::Display(*panel, false);

    _labelDownloader = AdressableHandling::AddressablesLabelDownloader::Instance();
    const std::string label = labelToDownload.labelString;
    // The callback may be called after this component is gone, so it goes through a checked
    // reference.
    engine::Ref<MOCK_SceneLoader> self(this);
    auto progress = [self](float p) {
      Debug::Log(fmt::format("Carga {}", p));
      if (auto* boot = self.Get(); boot && boot->_progressBar) boot->_progressBar->setValue(p);
    };
    auto download = _labelDownloader->DownloadLabelAsync(label, progress);
    co_await download;
    // A failed download is asked for by label after the wait; returning here keeps the next scene
    // from loading.
    if (auto failure = _labelDownloader->FailureOf(label)) {
      Fail("No se pudo descargar el contenido '" + label + "': " + *failure);
      co_return;
    }
    auto scene = LoadNextSceneAsync();
    co_await scene;
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    Fail(e.what());
  }
}

void MOCK_SceneLoader::Fail(const std::string& reason) {
  // Stored before the panel is looked up, so HasFailed is true even without a document or panel.
  _failure = reason;
  Debug::LogError("[MOCK_SceneLoader] " + reason);
  auto* doc = loadingScreenDocument.Get();
  auto* root = doc ? doc->rootVisualElement() : nullptr;
  auto* panel = root ? root->Q("ErrorPanel") : nullptr;
  if (!panel) return;
  if (auto* text = panel->Q<Label>("ErrorReason")) text->setText(reason);
  UIElementsUtilities::Display(*panel, true);
}

engine::Task<void> MOCK_SceneLoader::LoadNextSceneAsync() {
  auto load = engine::SceneManager::LoadSceneAsync(_sceneToLoad.sceneName, engine::LoadSceneMode::Single);
  if (!load) throw std::runtime_error("the scene '" + _sceneToLoad.sceneName + "' cannot be loaded");
  // Held back straight away, so the scene cannot replace this one before the loading screen is up.
  load->SetAllowSceneActivation(false);
  Loading_Screen::LoadingScreenParameters parameters;
  parameters.FakeTime = kFakeTime;
  // The lambda shares ownership of the load and does not capture this.
  parameters.LoadingTask = [load] { return ActivationTask(load); };
  parameters.LoadingEnd = [] { EndTask().Forget(); };
  parameters.HideScreenAfterTaskLoad = false;
  Loading_Screen::LoadingScreen::ShowLoadingScreen(std::move(parameters));
  co_return;
}

// The threshold stays below full progress because activation is allowed only after the loop.
engine::Task<void> MOCK_SceneLoader::ActivationTask(std::shared_ptr<engine::AsyncOperation> load) {
  while (load->progress() < kActivationProgress) co_await engine::NextFrame();
  co_await engine::DelayMs(kActivationDelayMs);
  load->SetAllowSceneActivation(true);
}

engine::Task<void> MOCK_SceneLoader::EndTask() {
  co_await engine::DelayMs(kHideAfterEndMs);
  Loading_Screen::LoadingScreen::HideLoadingScreen();
}
