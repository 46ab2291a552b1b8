/*
 * Checks how a MonoSubscriber keeps track of its handlers and how an OnReceiveHandler passes a
 * value on. The value goes from OnReceiveDataToConvert through the mapper to the subscriber's
 * OnReceiveData event, all within the one call, so results can be compared right after it.
 * Handlers given to OnSubscribe are remembered and taken back by Dispose or destruction, while
 * those added to the event directly stay.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "framework/observer/MonoSubscriber.h"
#include "framework/observer/Notifier.h"
#include "framework/observer/OnReceiveHandler.h"

using namespace engine;

namespace {

class IntMono : public Observer::MonoSubscriber<int> {};

// Keeps the values in order of arrival, so a handler subscribed twice shows as a repeated value.
struct Recorder {
  std::vector<int> got;
  void OnValue(int v) { got.push_back(v); }
};

class CountingMapper : public Mappers::Mapper<std::string, int> {
 public:
  int calls = 0;
  int GetConvertedData(std::string s) override {
    // Counted before the conversion can throw, so failed attempts are included.
    ++calls;
    if (s == "bad") throw std::invalid_argument("cannot convert");
    return std::stoi(s);
  }
};

// Supplies the subscriber and the mapper the base class asks for. The target has to be set in the
// configuring callback, because it is taken only once.
class TextToInt : public Observer::OnReceiveHandler<std::string, int> {
 public:
  Observer::ISubscriberWithData<int>* target = nullptr;
  std::shared_ptr<CountingMapper> mapper = std::make_shared<CountingMapper>();

 protected:
  Observer::ISubscriberWithData<int>* GetSubscriber() override { return target; }
  std::shared_ptr<Mappers::IMapper<std::string, int>> GetMapper() override { return mapper; }
};

using ObserverTest = FrameworkTest;

}  // namespace

TEST_F(ObserverTest, SubscribeRemembersAndDisposeTakesBackOnlyItsOwn) {
  auto* sub = GameObject::Create("S")->AddComponent<IntMono>();
  Recorder mine, other;
  // An empty action is ignored and leaves the event without handlers.
  sub->OnSubscribe(nullptr);
  EXPECT_FALSE(sub->OnReceiveData().IsSet());
  Action<int> handler(&mine, &Recorder::OnValue);
  sub->OnSubscribe(handler);
  // The same handler a second time is not merged: 5 arrives as {5, 5}, and Dispose takes back
  // both.
  sub->OnSubscribe(handler);
  sub->OnReceiveData().Add({&other, &Recorder::OnValue});
  sub->OnReceiveData().Invoke(5);
  EXPECT_EQ(mine.got, (std::vector<int>{5, 5}));
  sub->Dispose();
  sub->OnReceiveData().Invoke(6);
  EXPECT_EQ(mine.got.size(), 2u);
  EXPECT_EQ(other.got, (std::vector<int>{5, 6}));
}

TEST_F(ObserverTest, DestroyedSubscriberTakesBackItsHandlers) {
  auto* sub = GameObject::Create("S")->AddComponent<IntMono>();
  Recorder r;
  sub->OnSubscribe(Action<int>(&r, &Recorder::OnValue));
  Event<int> copyBefore = sub->OnReceiveData();
  Object::DestroyImmediate(sub->gameObject());
  // The copy taken before is a separate value and keeps its handler.
  copyBefore.Invoke(1);
  EXPECT_EQ(r.got, std::vector<int>{1});

  // Right after its destruction handler the subscriber's own event has lost what it
  // subscribed, while a handler someone added directly stays.
  struct Watched : IntMono {
    void OnDestroy() override {
      IntMono::OnDestroy();
      // Runs while the object still exists and after the base has cleaned up, so the 2 reaches
      // only the handlers left in place: direct gets {1, 2}, mine stays at {1}.
      OnReceiveData().Invoke(2);
    }
  };
  Recorder mine, direct;
  auto* watched = GameObject::Create("W")->AddComponent<Watched>();
  watched->OnSubscribe(Action<int>(&mine, &Recorder::OnValue));
  watched->OnReceiveData().Add({&direct, &Recorder::OnValue});
  watched->OnReceiveData().Invoke(1);
  Object::DestroyImmediate(watched->gameObject());
  EXPECT_EQ(mine.got, std::vector<int>{1});
  EXPECT_EQ(direct.got, (std::vector<int>{1, 2}));
}

TEST_F(ObserverTest, HandlerConvertsEvenWithoutListenersAndPropagatesFailures) {
  Observer::IntSubscriber target;
  auto* handler = GameObject::Create("H")->AddConfiguredComponent<TextToInt>([&](TextToInt& h) { h.target = &target; });
  // Nobody listens yet, but the mapper is called all the same.
  handler->OnReceiveDataToConvert("12");
  EXPECT_EQ(handler->mapper->calls, 1);
  std::vector<int> got;
  target.OnReceiveData().Add([&](int v) { got.push_back(v); });
  handler->OnReceiveDataToConvert("40");
  EXPECT_EQ(got, std::vector<int>{40});
  // Exceptions from the mapper, and below from a listener, pass through the handler to its caller.
  EXPECT_THROW(handler->OnReceiveDataToConvert("bad"), std::invalid_argument);
  target.OnReceiveData().Add([](int) { throw std::runtime_error("listener failed"); });
  // "1" converts without trouble, so this exception comes from the listener.
  EXPECT_THROW(handler->OnReceiveDataToConvert("1"), std::runtime_error);
}

TEST_F(ObserverTest, HandlerTakesItsSubscriberOnceAndSurvivesItsDestruction) {
  auto* sub = GameObject::Create("S")->AddComponent<IntMono>();
  int received = 0;
  sub->OnSubscribe([&](int) { ++received; });
  auto* handler = GameObject::Create("H")->AddConfiguredComponent<TextToInt>([&](TextToInt& h) { h.target = sub; });
  handler->target = nullptr;  // later changes have no effect
  handler->OnReceiveDataToConvert("3");
  EXPECT_EQ(received, 1);
  Object::DestroyImmediate(sub->gameObject());
  handler->OnReceiveDataToConvert("4");  // no listener left; nothing freed is touched
  // The second value was still converted although nobody received it, hence 2 calls against 1
  // receipt.
  EXPECT_EQ(handler->mapper->calls, 2);
  EXPECT_EQ(received, 1);
}
