#pragma once
// Example components for using a generated city at run time: building lights that follow the
// time of day, the map road under an object, and numbered screenshots on F1.

#include "citylayers/ShapeMesh.h"

#include "platform/Component.h"

#include <filesystem>
#include <string>

namespace Metrofab {
class MapRoad;
}

namespace Metrofab::Layers {

// Repeats a call every period from the start; a period of zero or less (or not a number)
// makes no repeats, so nothing can spin.
class Repeater {
public:
    void Start(float period) {
        period_ = period;
        elapsed_ = 0.0;
    }
    // Whether the call is due after dt more seconds.
    bool Advance(float dt);
    float period() const { return period_; }

private:
    float period_ = 0.0f;
    double elapsed_ = 0.0;
};

class BuildingLights : public engine::MonoBehaviour {
public:
    float solarTime = 0.5f;
    float lightsOn = 0.5f;
    float lightDistribution = 0.5f;
    float checkFrequency = 2.0f;

    // Sets the global shader values "solarTime", "lightsOn" and "lightDistribution".
    void Refresh();
    // A field was changed in the editor.
    void OnValidate() { Refresh(); }

protected:
    void Start() override;
    void Update() override;

private:
    Repeater repeat_;
};

class RoadInfo : public engine::MonoBehaviour {
public:
    const Metrofab::MapRoad* road = nullptr;
    float checkRadius = 1.0f;
    float checkFrequency = 1.0f;
    // The road layer's look-up; without it no road is ever found.
    const RoadQueries* roads = nullptr;

    void RefreshRoad();

protected:
    void Start() override;
    void Update() override;

private:
    Repeater repeat_;
};

class Screenshot : public engine::MonoBehaviour {
public:
    std::string filename = "screenshot";
    int index = 0;
    // Where the pictures go: the application's working location unless configured.
    std::filesystem::path folder = ".";

    // The next free file: the file name stripped to letters, digits, '-', '_' and '.' (no
    // folders, "screenshot" when nothing is left), the index and ".png"; the index moves past
    // files already there, so no earlier picture is overwritten.
    std::filesystem::path NextFile();
    // Captures the screen (the main panel) to the next free file; the written path.
    std::filesystem::path Capture();

protected:
    void Update() override;
};

}  // namespace Metrofab::Layers
