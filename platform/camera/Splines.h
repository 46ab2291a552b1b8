#pragma once
// Splines: knots joined by cubic Bézier segments (a knot without tangents gets smooth ones
// from its neighbours), evaluated by length so that t = 0.5 is half-way along; a container
// component that places its splines in the world; and an animator that carries its object
// along a container's spline over a duration.

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"

namespace engine {

struct BezierKnot {
    glm::vec3 position{0.0f};
    glm::vec3 tangentIn{0.0f};   // relative to the position; zero: smooth
    glm::vec3 tangentOut{0.0f};  // relative to the position; zero: smooth
    BezierKnot() = default;
    explicit BezierKnot(glm::vec3 p) : position(p) {}
    BezierKnot(glm::vec3 p, glm::vec3 in, glm::vec3 out) : position(p), tangentIn(in), tangentOut(out) {}
};

class Spline {
public:
    Spline() = default;
    explicit Spline(std::vector<BezierKnot> knots, bool closed = false);

    const std::vector<BezierKnot>& knots() const { return knots_; }
    int Count() const { return int(knots_.size()); }
    bool closed() const { return closed_; }
    void SetClosed(bool closed);
    void Add(const BezierKnot& knot);
    void Clear();

    // Local position and unit tangent at a fraction 0..1 of the length (clamped).
    glm::vec3 EvaluatePosition(float t) const;
    glm::vec3 EvaluateTangent(float t) const;
    float GetLength() const;

private:
    struct Segment {
        glm::vec3 p0, p1, p2, p3;
    };
    void Build() const;
    glm::vec3 At(float t, glm::vec3* tangent) const;
    std::vector<BezierKnot> knots_;
    bool closed_ = false;
    mutable bool built_ = false;
    mutable std::vector<Segment> segments_;
    mutable std::vector<float> lengths_;  // cumulative over the samples
};

class SplineContainer : public MonoBehaviour {
public:
    std::vector<Spline> splines{Spline()};
    Spline& spline() { return splines.front(); }
    const Spline& spline() const { return splines.front(); }
    // In world space through the object's transform.
    glm::vec3 EvaluatePosition(float t) const;
    glm::vec3 EvaluateTangent(float t) const;
    float CalculateLength() const;
};

enum class SplineLoopMode { Once, Loop };
enum class SplineEasing { None, EaseInOut };

class SplineAnimate : public MonoBehaviour {
public:
    float duration = 1.0f;
    bool playOnAwake = false;
    SplineLoopMode loop = SplineLoopMode::Once;
    SplineEasing easing = SplineEasing::None;
    // Turn the object to the path's direction.
    bool alignToPath = false;

    SplineContainer* Container() const { return container_.Get(); }
    void SetContainer(SplineContainer* container);

    void Play();
    void Pause();
    // Back to the start (the object goes there); plays on when autoplay is set.
    void Restart(bool autoplay);
    bool IsPlaying() const { return playing_; }
    float ElapsedTime() const { return elapsed_; }
    void SetElapsedTime(float seconds);
    float Duration() const { return duration; }
    float NormalizedTime() const;

    // Raised with the new world position and rotation each time the animator moves the object.
    Event<glm::vec3, glm::quat> Updated;
    // Raised once when a play of a non-looping path reaches its end.
    Event<> Completed;

protected:
    void Start() override;
    void Update() override;

private:
    void Place();
    Ref<SplineContainer> container_;
    float elapsed_ = 0.0f;
    bool playing_ = false;
    bool completed_ = false;
};

}  // namespace engine
