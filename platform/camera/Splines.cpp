/*
 * Turns knots into a table of running lengths along the curve, looks a fraction of the length up
 * in that table to get a point or direction, and moves an object along the result. Edits to a
 * spline only mark the table stale; the next length or position query rebuilds it through Build().
 * The container applies its transform to the results of its first spline. The animator keeps an
 * elapsed time, and every path that moves the object goes through Place(), which turns that time
 * into a fraction and raises Updated.
 */
#include "platform/camera/Splines.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace engine {

namespace {
// Build() and At() must share this number: table entry i belongs to segment i / 48, so two
// segments give 97 entries counting the leading zero.
constexpr int kSamplesPerSegment = 48;
bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// NaN would pass straight through std::clamp, so any non-finite input, infinity included, becomes
// 0.
float Clamp01(float t) { return std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f; }
}  // namespace

Spline::Spline(std::vector<BezierKnot> knots, bool closed) : knots_(std::move(knots)), closed_(closed) {}

void Spline::SetClosed(bool closed) {
    closed_ = closed;
    built_ = false;
}
void Spline::Add(const BezierKnot& knot) {
    knots_.push_back(knot);
    built_ = false;
}
void Spline::Clear() {
    knots_.clear();
    built_ = false;
}

void Spline::Build() const {
    if (built_) return;
    built_ = true;
    segments_.clear();
    lengths_.clear();
    const int n = int(knots_.size());
    if (n < 2) return;
    // Neighbour lookups may run one past either end. With four knots, index -1 becomes 3 and 4
    // becomes 0 on a closed spline; on an open one they stay at 0 and 3.
    auto knot = [&](int i) -> const BezierKnot& {
        if (closed_) return knots_[std::size_t((i % n + n) % n)];
        return knots_[std::size_t(std::clamp(i, 0, n - 1))];
    };
    // Smooth tangents (Catmull-Rom) where a knot has none.
    auto out = [&](int i) {
        const BezierKnot& k = knot(i);
        if (k.tangentOut != glm::vec3(0.0f)) return k.tangentOut;
        // A Catmull-Rom tangent is half the distance between the neighbours and a Bézier handle is
        // a third of the tangent, hence 6: neighbours at x = 0 and x = 6 give a handle of 1.
        return (knot(i + 1).position - knot(i - 1).position) / 6.0f;
    };
    auto in = [&](int i) {
        const BezierKnot& k = knot(i);
        if (k.tangentIn != glm::vec3(0.0f)) return k.tangentIn;
        return -(knot(i + 1).position - knot(i - 1).position) / 6.0f;
    };
    // A closed spline has one more segment, from the last knot back to the first.
    const int count = closed_ ? n : n - 1;
    for (int i = 0; i < count; ++i) {
        glm::vec3 a = knot(i).position, b = knot(i + 1).position;
        segments_.push_back({a, a + out(i), b + in(i + 1), b});
    }
    // The leading zero makes lengths_[i] the distance travelled at sample i.
    lengths_.push_back(0.0f);
    glm::vec3 prev = segments_.front().p0;
    for (const auto& s : segments_)
        for (int k = 1; k <= kSamplesPerSegment; ++k) {
            float u = float(k) / kSamplesPerSegment, v = 1 - u;
            glm::vec3 p = v * v * v * s.p0 + 3 * v * v * u * s.p1 + 3 * v * u * u * s.p2 + u * u * u * s.p3;
            lengths_.push_back(lengths_.back() + glm::distance(prev, p));
            prev = p;
        }
}

float Spline::GetLength() const {
    Build();
    return lengths_.empty() ? 0.0f : lengths_.back();
}

glm::vec3 Spline::At(float t, glm::vec3* tangent) const {
    Build();
    if (knots_.empty()) {
        if (tangent) *tangent = glm::vec3(0, 0, 1);
        return glm::vec3(0.0f);
    }
    // A single knot has no segments: its position answers for every t, with +Z as direction.
    if (segments_.empty()) {
        if (tangent) *tangent = glm::vec3(0, 0, 1);
        return knots_.front().position;
    }
    // Length to sample index, then to the segment's own parameter.
    float total = lengths_.back();
    float want = Clamp01(t) * total;
    // Finds the first sample at or beyond the wanted length, so the wanted point lies between
    // samples i - 1 and i.
    std::size_t i = std::size_t(std::lower_bound(lengths_.begin(), lengths_.end(), want) - lengths_.begin());
    float sample;
    if (i == 0 || total <= 0.0f) sample = 0.0f;
    else {
        float l0 = lengths_[i - 1], l1 = lengths_[i];
        // With lengths 0, 2, 6 and want = 3, i is 2 and the sample is 1 + (3 - 2) / 4 = 1.25.
        // Equal lengths would divide by zero, so they add nothing.
        sample = float(i - 1) + (l1 > l0 ? (want - l0) / (l1 - l0) : 0.0f);
    }
    float seg = sample / kSamplesPerSegment;
    // Sample 60 gives seg 1.25: segment 1 at u = 0.25. At the very end seg equals the segment
    // count, so the index is held to the last segment and u becomes 1.
    std::size_t si = std::min(std::size_t(seg), segments_.size() - 1);
    float u = std::clamp(seg - float(si), 0.0f, 1.0f), v = 1 - u;
    const Segment& s = segments_[si];
    if (tangent) {
        glm::vec3 d = 3 * v * v * (s.p1 - s.p0) + 6 * v * u * (s.p2 - s.p1) + 3 * u * u * (s.p3 - s.p2);
        // The derivative vanishes where a handle coincides with its end point; the chord then
        // gives the direction, nudged in z so that a zero chord can still be normalized.
        float len = glm::length(d);
        *tangent = len > 1e-6f ? d / len : glm::normalize(s.p3 - s.p0 + glm::vec3(0, 0, 1e-6f));
    }
    return v * v * v * s.p0 + 3 * v * v * u * s.p1 + 3 * v * u * u * s.p2 + u * u * u * s.p3;
}

glm::vec3 Spline::EvaluatePosition(float t) const { return At(t, nullptr); }
glm::vec3 Spline::EvaluateTangent(float t) const {
    glm::vec3 d;
    At(t, &d);
    return d;
}

// Only the first spline is used, so splines must not be empty.
glm::vec3 SplineContainer::EvaluatePosition(float t) const {
    return transform()->TransformPoint(spline().EvaluatePosition(t));
}
glm::vec3 SplineContainer::EvaluateTangent(float t) const {
    return transform()->TransformDirection(spline().EvaluateTangent(t));
}
float SplineContainer::CalculateLength() const {
    glm::vec3 s = transform()->lossyScale();
    // Scales by the largest axis, which is exact for uniform scale; under scale (1, 2, 1) a length
    // of 10 becomes 20 whichever way the path runs.
    return spline().GetLength() * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

// ---- animator ----

void SplineAnimate::SetContainer(SplineContainer* container) {
    container_ = Ref<SplineContainer>(container);
    if (!container) playing_ = false;
}

void SplineAnimate::Play() {
    if (!container_) return;
    // After a finished run Play() starts over; after a pause it goes on from the kept time.
    if (completed_ || elapsed_ >= duration) {
        elapsed_ = 0.0f;
        completed_ = false;
    }
    playing_ = true;
}

void SplineAnimate::Pause() { playing_ = false; }

void SplineAnimate::Restart(bool autoplay) {
    elapsed_ = 0.0f;
    completed_ = false;
    playing_ = false;
    // Place() raises Updated, so the state is reset first and handlers see a stopped animator at
    // time zero.
    if (container_) Place();
    if (autoplay) Play();
}

void SplineAnimate::SetElapsedTime(float seconds) {
    if (!std::isfinite(seconds)) return;
    elapsed_ = std::max(0.0f, seconds);
    if (container_) Place();
}

// A duration of zero or less counts as already at the end.
float SplineAnimate::NormalizedTime() const { return duration > 0.0f ? Clamp01(elapsed_ / duration) : 1.0f; }

void SplineAnimate::Start() {
    if (playOnAwake) Restart(true);
}

void SplineAnimate::Place() {
    SplineContainer* c = container_.Get();
    if (!c) return;
    float t = NormalizedTime();
    // Loop wraps the raw elapsed time: 5 seconds over a duration of 2 gives 0.5, and an exact
    // multiple gives the start.
    if (loop == SplineLoopMode::Loop && duration > 0.0f) t = std::fmod(elapsed_, duration) / duration;
    // Smoothstep keeps 0, 0.5 and 1 in place and slows both ends: 0.25 becomes 0.15625.
    if (easing == SplineEasing::EaseInOut) t = t * t * (3.0f - 2.0f * t);
    glm::vec3 p = c->EvaluatePosition(t);
    if (!Finite(p)) return;
    Transform* tr = transform();
    tr->SetPosition(p);
    if (alignToPath) {
        glm::vec3 d = c->EvaluateTangent(t);
        // A direction within about 2.6 degrees of vertical gives no usable sideways axis against
        // the up vector, so the object keeps its rotation.
        if (glm::length(d) > 1e-6f && std::fabs(glm::dot(glm::normalize(d), glm::vec3(0, 1, 0))) < 0.999f)
            tr->SetRotation(glm::quatLookAtLH(glm::normalize(d), glm::vec3(0, 1, 0)));
    }
    Ref<SplineAnimate> self(this);
    Updated.Invoke(p, tr->rotation());
}

void SplineAnimate::Update() {
    if (!playing_ || !container_) return;
    elapsed_ += Time::deltaTime();
    bool ends = loop == SplineLoopMode::Once && elapsed_ >= duration;
    // Pins the time so that the last placement lands exactly on the end of the path.
    if (ends) elapsed_ = std::max(duration, 0.0f);
    Ref<SplineAnimate> self(this);
    Place();
    // An Updated handler may have destroyed this animator, so this check comes before any member
    // is read again.
    if (!self) return;
    if (ends && playing_ && !completed_) {
        // Both flags are set before the event, so a Completed handler can call Play() or Restart()
        // without its change being overwritten.
        playing_ = false;
        completed_ = true;
        Completed.Invoke();
    }
}

}  // namespace engine
