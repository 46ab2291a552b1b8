/*
 * Shows a loading screen while a caller's task runs, with a progress bar paced by a minimum
 * display time. ShowAsync claims the single static slot, creates or reuses the screen object,
 * looks up its elements and hands them to RunLoading, which updates the bar once per frame until
 * both the task and the minimum time are over. HideLoadingScreen destroys the object and frees the
 * slot. RegisterTemplate has to come before the first request, as the screen is instantiated from
 * that template.
 */
#include "framework/ui/LoadingScreen.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "framework/ui/CustomControls.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/UIDocument.h"

using namespace engine::UIElements;

namespace Loading_Screen {

const std::array<std::string, 4> LoadingScreen::Tips = {"Tip #1", "Tip #2", "Tip #3", "Tip #4"};
engine::Ref<engine::GameObject> LoadingScreen::_loadingScreenObject;
std::shared_ptr<VisualElement> LoadingScreen::_root;
std::shared_ptr<Label> LoadingScreen::_statusLabel;
std::shared_ptr<ProgressBar> LoadingScreen::_progressBar;
bool LoadingScreen::_isLoading = false;

// The elements one run drives; a run keeps its own, so a run outliving a hide never reaches
// the next request's view.
struct LoadingScreen::RunView {
  std::shared_ptr<VisualElement> root;
  std::shared_ptr<Label> status;
  std::shared_ptr<engine::UIElements::ProgressBar> bar;
};

std::string LoadingScreen::ProgressTitle(float percent) {
  // The percent sign comes first and the value is rounded, so 41.6 becomes "%42".
  return "%" + fmt::format("{}", static_cast<long long>(std::round(percent)));
}

// Returns without waiting for the loading to end; use the LoadingEnd callback to learn of that.
void LoadingScreen::ShowLoadingScreen(LoadingScreenParameters parameters) { ShowAsync(std::move(parameters)).Forget(); }

void LoadingScreen::HideLoadingScreen() {
  if (auto* go = _loadingScreenObject.Get()) engine::Object::Destroy(go);
  _loadingScreenObject.Reset();
  _root.reset();
  _statusLabel.reset();
  _progressBar.reset();
  // Frees the slot for a new request; as long as this stays true, ShowAsync turns others away.
  _isLoading = false;
}

void LoadingScreen::RegisterTemplate(const std::string& markupFile) {
  // The factories must exist before the markup that names the custom controls is loaded.
  OmbrelUI::RegisterCustomControls();
  auto asset = VisualTreeAsset::LoadFromFile(markupFile);
  // The lambda holds the asset, so the markup is loaded once and shared by every screen created
  // from the template.
  engine::Resources::RegisterTemplate(TemplatePath, [asset] {
    auto* go = engine::GameObject::Create("prf_LoadingScreen");
    go->AddConfiguredComponent<engine::UIDocument>([&](engine::UIDocument& d) {
      d.visualTreeAsset = asset;
      d.sortingOrder = 100;
    });
    return go;
  });
}

engine::Task<void> LoadingScreen::ShowAsync(LoadingScreenParameters parameters) {
  if (_isLoading) {
    // One request owns the view; a second one waits for it to be free and then gives up.
    for (int checks = 1;; ++checks) {
      co_await engine::DelayMs(100);
      // At least five checks are made, so a request waits 500 ms or more even if the slot frees up
      // after 250 ms. It then returns without running its LoadingTask or LoadingEnd.
      if (checks >= 5 && !_isLoading) co_return;
    }
  }
  // Claimed before the screen is built; each error exit below must clear it again, or later
  // requests would wait in vain.
  _isLoading = true;
  if (!_loadingScreenObject) {
    engine::GameObject* go = engine::Resources::Instantiate(TemplatePath);
    if (!go) {
      engine::Debug::LogError(fmt::format("[LoadingScreen] Loading screen template not found at '{}'. Make sure the path is correct.", TemplatePath));
      _isLoading = false;
      co_return;
    }
    // Lets the screen survive the scene changes it may be covering.
    engine::Object::DontDestroyOnLoad(go);
    _loadingScreenObject = go;
  }
  auto* document = _loadingScreenObject->GetComponent<engine::UIDocument>();
  if (!document) {
    engine::Debug::LogError("[LoadingScreen] The loading screen has no UI document.");
    _isLoading = false;
    co_return;
  }
  auto view = std::make_shared<RunView>();
  if (auto* root = document->rootVisualElement()->Q("SafeArea")) {
    view->root = root->SharedFromThisOrNull();
    if (auto* l = root->Q<Label>("statusLabel")) view->status = std::static_pointer_cast<Label>(l->SharedFromThisOrNull());
    if (auto* b = root->Q<engine::UIElements::ProgressBar>("progressBar"))
      view->bar = std::static_pointer_cast<engine::UIElements::ProgressBar>(b->SharedFromThisOrNull());
  }
  // RunLoading uses all three elements without checking them, so a document lacking one is
  // rejected here.
  if (!view->root || !view->status || !view->bar) {
    engine::Debug::LogError("[LoadingScreen] The loading screen document lacks SafeArea, statusLabel or progressBar.");
    _isLoading = false;
    co_return;
  }
  _root = view->root;
  _statusLabel = view->status;
  _progressBar = view->bar;
  CenterBackground(*view);
  _loadingScreenObject->SetActive(true);
  ChangeProgressBar(*view, 0);
  // Started outside the co_await expression (GCC 12 mishandles owning temporaries inside one).
  auto run = RunLoading(std::move(parameters), view);
  co_await run;
}

// The parameters are taken by value, since the coroutine goes on after the caller's own copy may
// be gone.
engine::Task<void> LoadingScreen::RunLoading(LoadingScreenParameters p, std::shared_ptr<RunView> view) {
  const float F = p.FakeTime;
  float e = 0;
  bool done = false;
  size_t tip = 0;
  engine::Task<void> operation;
  if (p.LoadingTask) {
    operation = p.LoadingTask();
  } else {
    engine::Debug::LogError("[LoadingScreen] No loading task was given.");
  }
  while (true) {
    // Needs both conditions: a quick task still shows the screen for FakeTime seconds, and a slow
    // one holds it beyond that.
    if (e >= F && done) {
      ChangeProgressBar(*view, 100);
      if (p.LoadingEnd) p.LoadingEnd();
      // LoadingEnd has already run, so its work happens behind the screen, and the full bar stays
      // visible for half a second.
      co_await engine::DelayMs(500);
      // Without this option the slot stays taken until someone calls HideLoadingScreen.
      if (p.HideScreenAfterTaskLoad) HideLoadingScreen();
      co_return;
    }
    e += engine::Time::deltaTime();
    // With no loading task the operation is not valid and counts as done at once, so only FakeTime
    // remains.
    if (!done && (!operation.Valid() || operation.IsDone())) {
      done = true;
      // The bar completes as for a success, but the failure is not silent.
      if (operation.Valid() && operation.IsFaulted()) {
        try {
          // Rethrowing is how the stored exception's message is reached; the second handler
          // catches types not derived from std::exception.
          std::rethrow_exception(operation.Exception());
        } catch (const std::exception& ex) {
          engine::Debug::LogError(std::string("[LoadingScreen] The loading task failed: ") + ex.what());
        } catch (...) {
          engine::Debug::LogError("[LoadingScreen] The loading task failed.");
        }
      }
    }
    // While the task runs, the bar lags behind the time share. With F = 2 and e = 1 it shows 33,
    // and 50 once the task is done.
    float r = done ? 1.0f : std::clamp(e / (F + 1), 0.0f, 1.0f);
    // A FakeTime of 0 counts as already elapsed, which also avoids dividing by zero.
    float s = F > 0 ? std::clamp(e / F, 0.0f, 1.0f) : 1.0f;
    ChangeProgressBar(*view, std::min(s, r) * 100);
    if (engine::Time::frameCount() % 100 == 0) {
      view->status->setText(Tips[tip]);
      tip = (tip + 1) % Tips.size();
    }
    view->status->setText("Loading...");
    co_await engine::NextFrame();
  }
}

void LoadingScreen::ChangeProgressBar(RunView& view, float progress) {
  view.bar->setValue(progress);
  view.bar->setTitle(ProgressTitle(progress));
}

void LoadingScreen::CenterBackground(RunView& view) {
  VisualElement* background = view.root->Q("Background");
  // The background is optional; without it the screen works the same.
  if (!background) return;
  auto& s = background->style();
  s.maxHeight = Length(1920);
  s.maxWidth = Length(1080);
  s.height = Length(1920);
  s.width = Length(1080);
  VisualElement* root = view.root.get();
  // The content size is known only after layout, so the position is set on each geometry change.
  // Raw pointers avoid the root owning itself through its own callback, and the background must
  // stay in the tree as long as the root.
  view.root->RegisterCallback<GeometryChangedEvent>([root, background](GeometryChangedEvent&) {
    Rect content = root->contentRect();
    auto& bs = background->style();
    bs.position = Position::Absolute;
    // Half of 1080 is taken off the middle: a content width of 1440 gives 180, and a narrower one
    // than 1080 gives a negative offset that crops both sides evenly.
    bs.left = Length(content.width / 2 - 540);
    // Uses half of the centring offset, so the picture sits above the middle on tall content: a
    // height of 2400 gives 120, not 240.
    bs.top = Length((content.height / 2 - 960) / 2);
  });
}

}  // namespace Loading_Screen
