/*
 * Runs small periodic and key-driven components. BuildingLights and RoadInfo share one pattern:
 * Start arms a Repeater and does the work once, then Update feeds it the frame time and repeats
 * the work when it is due. Screenshot polls a key instead and searches the folder for a free
 * number before it writes.
 */
#include "citylayers/SampleBehaviours.h"

#include "citymodel/Log.h"

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Material.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/UIDocument.h"

#include <cmath>

namespace Metrofab::Layers {

// With a period of 2 and 1.9 s gathered, a frame of 0.5 s makes 2.4: the call is due and 0.4 s
// carries over.
bool Repeater::Advance(float dt) {
    // Written as a negated comparison so that NaN is refused as well.
    if (!(period_ > 0.0f) || !std::isfinite(period_)) return false;
    elapsed_ += dt;
    if (elapsed_ + 1e-9 < period_) return false;
    // Late frames do not queue up calls: one per frame at most, the phase kept.
    elapsed_ = std::fmod(elapsed_, static_cast<double>(period_));
    return true;
}

// --- BuildingLights ---

void BuildingLights::Refresh() {
    // These values are global to the shaders, so with several BuildingLights the last one to
    // refresh wins.
    engine::Shader::SetGlobalFloat("solarTime", solarTime);
    engine::Shader::SetGlobalFloat("lightsOn", lightsOn);
    engine::Shader::SetGlobalFloat("lightDistribution", lightDistribution);
}

void BuildingLights::Start() {
    if (!(checkFrequency > 0.0f)) LogWarning("BuildingLights - check frequency must be above 0: the values are set once");
    // Despite its name, checkFrequency is the period in seconds. It is copied here, so a later
    // change of the field has no effect on the running repeater.
    repeat_.Start(checkFrequency);
    // The repeater first fires after a full period, so the values are set here at once.
    Refresh();
}

void BuildingLights::Update() {
    if (repeat_.Advance(engine::Time::deltaTime())) Refresh();
}

// --- RoadInfo ---

void RoadInfo::RefreshRoad() {
    const glm::vec3 p = transform()->position();
    // Without a look-up, road is cleared, so no earlier result lingers.
    road = roads && roads->GetMapRoadAtWorldPosition ? roads->GetMapRoadAtWorldPosition(p.x, p.z, checkRadius) : nullptr;
}

void RoadInfo::Start() {
    if (!(checkFrequency > 0.0f)) LogWarning("RoadInfo - check frequency must be above 0: the road is looked up once");
    repeat_.Start(checkFrequency);
    RefreshRoad();
}

void RoadInfo::Update() {
    if (repeat_.Advance(engine::Time::deltaTime())) RefreshRoad();
}

// --- Screenshot ---

std::filesystem::path Screenshot::NextFile() {
    std::string name;
    // Only the last part of a path: no way out of the folder.
    const std::string base = std::filesystem::path(filename).filename().string();
    // "shots/my pic" ends up as "mypic". A name of dots alone loses them all and becomes
    // "screenshot".
    for (char c : base)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.') name += c;
    while (!name.empty() && name.front() == '.') name.erase(name.begin());
    if (name.empty()) name = "screenshot";
    if (index < 0) index = 0;
    // With an error code, exists does not throw; a failed check counts as a free name and ends the
    // search.
    std::error_code ec;
    while (std::filesystem::exists(folder / (name + std::to_string(index) + ".png"), ec)) ++index;
    return folder / (name + std::to_string(index) + ".png");
}

std::filesystem::path Screenshot::Capture() {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const auto file = NextFile();
    engine::UIElements::RenderPanelToPng(engine::UIElements::UIRuntime::MainPanel(), file.string());
    LogInfo("Metrofab: screenshot taken (" + file.filename().string() + ")");
    // Counted up only after the picture is written, so a failed capture does not use up a number.
    ++index;
    return file;
}

void Screenshot::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::F1)) return;
    // A failed capture becomes a warning and does not leave the frame update as an exception.
    try {
        Capture();
    } catch (const std::exception& e) {
        LogWarning(std::string("Metrofab: screenshot failed: ") + e.what());
    }
}

}  // namespace Metrofab::Layers
