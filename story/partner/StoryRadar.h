#pragma once
// What the partner story needs of the radar view: targets added and removed by id, and the
// view shown and hidden. `RadarView<T>` adapts any view component with those four calls and
// forgets it once the component is destroyed.

#include <string>

#include "platform/Ref.h"
#include "platform/Transform.h"

class IStoryRadar {
 public:
  virtual ~IStoryRadar() = default;
  virtual void AddTarget(engine::Transform* target, const std::string& id) = 0;
  virtual void RemoveTarget(const std::string& id) = 0;
  virtual void ShowUI() = 0;
  virtual void HideUI() = 0;
};

template <class View>
class RadarView : public IStoryRadar {
 public:
  explicit RadarView(View* view) : _view(view) {}
  void AddTarget(engine::Transform* target, const std::string& id) override {
    if (View* v = _view.Get()) v->AddTarget(target, id);
  }
  void RemoveTarget(const std::string& id) override {
    if (View* v = _view.Get()) v->RemoveTarget(id);
  }
  void ShowUI() override {
    if (View* v = _view.Get()) v->ShowUI();
  }
  void HideUI() override {
    if (View* v = _view.Get()) v->HideUI();
  }
  View* Get() const { return _view.Get(); }

 private:
  engine::Ref<View> _view;
};
