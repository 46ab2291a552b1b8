// The radar control: its look record and markup attributes (held to drawable ranges), the
// setters and their events, the pulse tick on the 16 ms scheduler, the pointer events, and its
// painting compared pixel by pixel with the same shapes drawn straight with Cairo.

#include <gtest/gtest.h>

#include <cairo.h>
#include <fmt/format.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/ui/Markup.h"
#include "platform/ui/Renderer.h"
#include "worldmap/RadarElement.h"

using namespace OmbrelMap;
using namespace engine::UIElements;

namespace {

// Compares field by field, so that a failure names the case and, for colours, the field. A field
// added to the record needs a line here, or a difference in it goes unnoticed.
void ExpectSameLook(const RadarConfiguration& a, const RadarConfiguration& b, const std::string& what) {
  auto colour = [&](const engine::Color& x, const engine::Color& y, const char* n) {
    EXPECT_FLOAT_EQ(x.r, y.r) << what << " " << n;
    EXPECT_FLOAT_EQ(x.g, y.g) << what << " " << n;
    EXPECT_FLOAT_EQ(x.b, y.b) << what << " " << n;
    EXPECT_FLOAT_EQ(x.a, y.a) << what << " " << n;
  };
  colour(a.radarColor, b.radarColor, "radarColor");
  colour(a.borderColor, b.borderColor, "borderColor");
  colour(a.pulseColor, b.pulseColor, "pulseColor");
  colour(a.coneColor, b.coneColor, "coneColor");
  EXPECT_EQ(a.innerCircleCount, b.innerCircleCount) << what;
  EXPECT_FLOAT_EQ(a.circleOffset, b.circleOffset) << what;
  EXPECT_FLOAT_EQ(a.borderWidth, b.borderWidth) << what;
  EXPECT_FLOAT_EQ(a.pulseWidth, b.pulseWidth) << what;
  EXPECT_FLOAT_EQ(a.pulseSpeed, b.pulseSpeed) << what;
  EXPECT_FLOAT_EQ(a.pulseDelay, b.pulseDelay) << what;
  EXPECT_EQ(a.simultaneousPulses, b.simultaneousPulses) << what;
  EXPECT_FLOAT_EQ(a.pulseSpacing, b.pulseSpacing) << what;
  EXPECT_EQ(a.enablePulse, b.enablePulse) << what;
  EXPECT_FLOAT_EQ(a.coneAmplitude, b.coneAmplitude) << what;
  EXPECT_EQ(a.showCone, b.showCone) << what;
}

// Returns a raw pointer into the tree that keep owns. It is valid only while keep holds that tree,
// so passing the same keep again ends the life of the earlier element.
RadarElement* FromMarkup(const std::string& attributes, std::shared_ptr<TemplateContainer>& keep,
                         std::vector<std::string>* warnings = nullptr) {
  // The tag must be known before the markup is cloned, or no radar would be built from it.
  RadarElement::RegisterFactory();
  auto asset = VisualTreeAsset::FromString("<UXML><RadarElement name=\"radar\" " + attributes + "/></UXML>");
  keep = asset->CloneTree();
  if (warnings) *warnings = asset->Warnings();
  return keep->Q<RadarElement>("radar");
}

// Resets the engine on both sides of a test, so that no state passes in from an earlier test or
// out to a later one.
class RadarElementTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Engine::Reset(); }
  void TearDown() override { engine::Engine::Reset(); }
};

}  // namespace

TEST_F(RadarElementTest, MarkupFillsTheLookAndHoldsCountsToDrawableRanges) {
  std::shared_ptr<TemplateContainer> keep;
  // No attributes: exactly the default record.
  auto* plain = FromMarkup("", keep);
  ASSERT_NE(plain, nullptr);
  ExpectSameLook(*plain->GetConfiguration(), *RadarConfiguration::Default(), "no attributes");
  EXPECT_NE(RadarConfiguration::Default(), RadarConfiguration::Default());  // a new record each time

  // Each case states its difference from the default record, so fields the markup does not mention
  // are checked as well.
  struct Case {
    std::string attributes;
    std::function<void(RadarConfiguration&)> expect;  // the change from the defaults
  } cases[] = {
      {"radar-color=\"#ff000080\" border-color=\"#00ff00\" pulse-color=\"#0000ff\" cone-color=\"#ffffff\"",
       [](RadarConfiguration& c) {
         // The last two hex digits are the alpha: 80 is 128 of 255.
         c.radarColor = {1, 0, 0, 128 / 255.0f};
         c.borderColor = {0, 1, 0, 1};
         c.pulseColor = {0, 0, 1, 1};
         c.coneColor = {1, 1, 1, 1};
       }},
      {"inner-circle-count=\"5\" circle-offset=\"0.1\" border-width=\"3\" pulse-width=\"6\"",
       [](RadarConfiguration& c) {
         c.innerCircleCount = 5;
         c.circleOffset = 0.1f;
         c.borderWidth = 3;
         c.pulseWidth = 6;
       }},
      {"pulse-speed=\"3\" pulse-delay=\"0.5\" simultaneous-pulses=\"3\" enable-pulse=\"false\"",
       [](RadarConfiguration& c) {
         c.pulseSpeed = 3;
         c.pulseDelay = 0.5f;
         c.simultaneousPulses = 3;
         c.enablePulse = false;
       }},
      {"cone-amplitude=\"90\" show-cone=\"false\"", [](RadarConfiguration& c) {
         c.coneAmplitude = 90;
         c.showCone = false;
       }},
      // Downloaded markup beyond what can be drawn is held to the range.
      {"simultaneous-pulses=\"50\" inner-circle-count=\"100000\"", [](RadarConfiguration& c) {
         // Too many is cut to the upper bound: 50 pulses become 5, 100000 circles become 10.
         c.simultaneousPulses = 5;
         c.innerCircleCount = 10;
       }},
      {"simultaneous-pulses=\"-2\" inner-circle-count=\"-3\" cone-amplitude=\"900\"", [](RadarConfiguration& c) {
         // The lower bounds differ: at least one pulse, but circles may be 0. A cone ends at the
         // full turn of 360 degrees.
         c.simultaneousPulses = 1;
         c.innerCircleCount = 0;
         c.coneAmplitude = 360;
       }},
      {"pulse-speed=\"nan\" pulse-delay=\"inf\" border-width=\"-4\" pulse-width=\"what\"",
       [](RadarConfiguration& c) { c.borderWidth = 0; }},
  };
  // In the last case "nan", "inf" and plain text are no usable numbers and leave the default in
  // place, while -4 is a number and is raised to 0.
  for (const auto& c : cases) {
    auto expected = RadarConfiguration::Default();
    c.expect(*expected);
    auto* e = FromMarkup(c.attributes, keep);
    ASSERT_NE(e, nullptr) << c.attributes;
    ExpectSameLook(*e->GetConfiguration(), *expected, c.attributes);
  }
  std::vector<std::string> warnings;
  // Holding a value to its range is not silent: the markup's warnings name the attribute.
  FromMarkup("simultaneous-pulses=\"50\"", keep, &warnings);
  ASSERT_FALSE(warnings.empty());
  EXPECT_NE(warnings.front().find("simultaneous-pulses"), std::string::npos) << warnings.front();
}

TEST_F(RadarElementTest, ApplyingARecordRaisesOnlyTheEventsOfWhatChanged) {
  RadarElement e;
  std::vector<std::string> log;
  // Values are logged through to_string, and the expected texts are built the same way, so both
  // sides round alike.
  e.OnPulseFrequencyChanged += [&](float f) { log.push_back("frequency " + std::to_string(f)); };
  e.OnPulseSpeedChanged += [&](float s) { log.push_back("speed " + std::to_string(s)); };
  e.OnConfigurationChanged += [&](std::shared_ptr<RadarConfiguration>) { log.push_back("configuration"); };
  struct Case {
    const char* name;
    std::function<void(RadarConfiguration&)> change;
    std::vector<std::string> expected;
  } cases[] = {
      {"the same look", [](RadarConfiguration&) {}, {"configuration"}},
      {"a slower rhythm", [](RadarConfiguration& c) { c.pulseDelay = 4; },
       {"frequency " + std::to_string(0.25f), "configuration"}},
      {"more pulses per burst", [](RadarConfiguration& c) { c.simultaneousPulses = 2; },
       {"frequency " + std::to_string(1.0f), "configuration"}},
      {"no delay reports 0", [](RadarConfiguration& c) { c.pulseDelay = 0; }, {"frequency " + std::to_string(0.0f), "configuration"}},
      {"faster pulses", [](RadarConfiguration& c) { c.pulseSpeed = 3; }, {"speed " + std::to_string(3.0f), "configuration"}},
      {"colours only", [](RadarConfiguration& c) { c.coneColor = {0, 0, 1, 1}; }, {"configuration"}},
  };
  // The frequency is one over the delay: a delay of 4 gives 0.25. Two pulses per burst still
  // report 1.0, so the burst size raises the event without entering the value. A delay of 0
  // reports 0 in place of a division by zero.
  for (const auto& c : cases) {
    // Returns to the defaults first, so that each change is measured from them and not from the
    // previous case; the log is cleared after it.
    e.ApplyConfiguration(RadarConfiguration::Default());
    auto record = RadarConfiguration::Default();
    c.change(*record);
    log.clear();
    e.ApplyConfiguration(record);
    EXPECT_EQ(log, c.expected) << c.name;
    // Compares pointers, so a copy with equal contents would fail.
    EXPECT_EQ(e.GetConfiguration(), record) << "kept by reference: " << c.name;
  }
  auto shared = e.GetConfiguration();
  log.clear();
  e.ApplyConfiguration(shared);  // re-applying the held record
  EXPECT_EQ(log, std::vector<std::string>{"configuration"});
  // Null does not empty the control: it gets a fresh record, distinct from the one it held.
  e.ApplyConfiguration(nullptr);
  EXPECT_NE(e.GetConfiguration(), nullptr);
  EXPECT_NE(e.GetConfiguration(), shared);
  // Setters write into the shared record.
  auto mine = RadarConfiguration::Default();
  e.ApplyConfiguration(mine);
  // A negative opening is held at 0, and the result is read from the caller's own record.
  e.SetConeAmplitude(-20);
  e.SetConeColor({0, 1, 0, 1});
  EXPECT_FLOAT_EQ(mine->coneAmplitude, 0);
  EXPECT_FLOAT_EQ(mine->coneColor.g, 1);
}

TEST_F(RadarElementTest, SettersChangeOnlyPastTheirThresholds) {
  RadarElement e;
  std::vector<float> frequencies, speeds;
  std::vector<glm::vec2> directions;
  e.OnPulseFrequencyChanged += [&](float f) { frequencies.push_back(f); };
  e.OnPulseSpeedChanged += [&](float s) { speeds.push_back(s); };
  e.OnConeDirectionChanged += [&](glm::vec2 d) { directions.push_back(d); };
  // This is the record the control itself holds, so the setters' effects can be read from it
  // without asking again.
  auto cfg = e.GetConfiguration();

  e.SetPulseFrequency(0);  // floored at 0.1 per second: a 10 s delay, reported as passed in
  EXPECT_FLOAT_EQ(cfg->pulseDelay, 10);
  EXPECT_EQ(frequencies, std::vector<float>{0});
  // One over 0.10001 is about 9.9990, which is less than 0.001 from the 10 s already set, so no
  // second event comes.
  e.SetPulseFrequency(0.10001f);  // the same delay within 0.001
  EXPECT_EQ(frequencies.size(), 1u);
  e.SetPulseFrequency(2);
  EXPECT_FLOAT_EQ(cfg->pulseDelay, 0.5f);

  // A negative speed is floored at 0 and reported as 0. The following 0.0005 is too small a step
  // to count, so the list keeps one entry.
  e.SetPulseSpeed(-3);
  EXPECT_FLOAT_EQ(cfg->pulseSpeed, 0);
  e.SetPulseSpeed(0.0005f);
  EXPECT_EQ(speeds, std::vector<float>{0});

  frequencies.clear();
  e.SetSimultaneousPulses(9);
  e.SetSimultaneousPulses(9);  // raises every time
  EXPECT_EQ(cfg->simultaneousPulses, 5);
  // Both calls report 2, the frequency for the 0.5 s delay set above, although the second changes
  // nothing.
  EXPECT_EQ(frequencies, (std::vector<float>{2, 2}));
  e.SetSimultaneousPulses(0);
  EXPECT_EQ(cfg->simultaneousPulses, 1);

  // Directions: normalised, ignored within 0.001, angles measured on screen.
  Panel panel(100, 100);
  auto shown = std::make_shared<RadarElement>();
  panel.visualTree().Add(shown);
  panel.UpdateStylesAndLayout();
  // Painting clears the dirty flag, so the flag read below tells whether the setter asked for a
  // new picture.
  panel.Repaint();
  shown->SetConeDirection({0, 5});  // the same as up
  EXPECT_FALSE(shown->isRepaintDirty());
  // The length is 5, so the stored direction is (0.6, 0.8).
  shown->SetConeDirection({3, 4});
  EXPECT_TRUE(shown->isRepaintDirty());
  EXPECT_NEAR(shown->GetConeDirection().x, 0.6f, 1e-6);
  e.SetConeDirection({0.0003f, 1});
  EXPECT_TRUE(directions.empty());
  // Directions have y pointing up while screen angles run clockwise, so 90 degrees becomes (0,
  // -1).
  e.SetConeDirectionFromAngle(90);  // clockwise on screen: toward the bottom
  ASSERT_EQ(directions.size(), 1u);
  EXPECT_NEAR(directions[0].x, 0, 1e-6);
  EXPECT_NEAR(directions[0].y, -1, 1e-6);
  EXPECT_NEAR(e.GetConeAngleInDegrees(), 90, 1e-4);
  // Target and origin coincide, so there is nothing to normalise; the direction becomes (0, 0)
  // instead of dividing by a zero length.
  e.PointConeToPosition({5, 5}, {5, 5});  // no direction at all
  EXPECT_EQ(e.GetConeDirection(), glm::vec2(0, 0));
  e.PointConeToPosition({-2, 0}, {0, 0});
  EXPECT_EQ(e.GetConeDirection(), glm::vec2(-1, 0));
  // Straight left may be reported as 180 or -180, which are the same direction, hence the absolute
  // value.
  EXPECT_NEAR(std::abs(e.GetConeAngleInDegrees()), 180, 1e-4);
}

TEST_F(RadarElementTest, PulsesComeInBurstsGrowAndFade) {
  // Three per burst, 0.3 s apart: the later ones start later and are drawn fainter.
  RadarElement e;
  auto cfg = e.GetConfiguration();
  cfg->simultaneousPulses = 3;
  int tick = 0;
  // The tick counter lives outside the lambda, so the time passed in keeps rising from one call to
  // the next.
  auto run = [&](int n) {
    for (int i = 0; i < n; ++i, ++tick) e.UpdatePulses(static_cast<float>(tick) * RadarElement::kPulseTick);
  };
  // 62 ticks of 0.016 s are 0.992 s, just short of the delay; one more makes 1.008 s.
  run(62);
  EXPECT_TRUE(e.ActivePulses().empty());
  run(1);  // the 63rd tick passes the 1 s delay
  ASSERT_EQ(e.ActivePulses().size(), 3u);
  // The 63rd tick has index 62, so the time handed to it is 62 ticks, and the burst counts its
  // start times from there.
  float born = 62 * RadarElement::kPulseTick;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(e.ActivePulses()[i].pulseIndex, i);
    EXPECT_NEAR(e.ActivePulses()[i].startTime, born + 0.3f * i, 1e-5);
  }
  // The first pulse has already grown by one tick, 2 per second times 0.016 s, while the others
  // wait for their start times.
  EXPECT_NEAR(e.ActivePulses()[0].radius, 0.032f, 1e-6);
  EXPECT_EQ(e.ActivePulses()[1].radius, 0);
  run(19);  // 0.304 s later: the second has begun
  EXPECT_GT(e.ActivePulses()[1].radius, 0);
  EXPECT_EQ(e.ActivePulses()[2].radius, 0);

  // The default rhythm: born on the 63rd tick, gone on its 32nd, never drawn at the rim.
  RadarElement d;
  int alive = 0;
  float largest = 0;
  for (int i = 0; i < 63 + 40; ++i) {
    // The time passed in stands still here and the pulse grows all the same, so growth goes by the
    // fixed tick and not by this argument.
    d.UpdatePulses(1000);
    if (!d.ActivePulses().empty()) {
      ++alive;
      largest = std::max(largest, d.ActivePulses()[0].radius);
    }
  }
  // The radius gains 0.032 per tick: 0.992 after 31 ticks, 1.024 after 32, when the pulse is
  // dropped before it can be seen at the rim. The 103 ticks end before a second burst is due.
  EXPECT_EQ(alive, 31);
  EXPECT_LT(largest, 1.0f);

  // No speed, no pulses: nothing spawns, and the ones there hold still.
  RadarElement s;
  // With no delay a pulse is born on each tick, so three ticks give three; the oldest has then
  // grown three times, to 0.096.
  s.GetConfiguration()->pulseDelay = 0;
  for (int i = 0; i < 3; ++i) s.UpdatePulses(0);
  ASSERT_EQ(s.ActivePulses().size(), 3u);
  s.SetPulseSpeed(0);
  for (int i = 0; i < 500; ++i) s.UpdatePulses(0);
  EXPECT_EQ(s.ActivePulses().size(), 3u);
  EXPECT_NEAR(s.ActivePulses()[0].radius, 0.096f, 1e-6);
  // Written straight into the record, past the floor in SetPulseSpeed, so the tick itself has to
  // cope with a negative speed.
  s.GetConfiguration()->pulseSpeed = -1;
  for (int i = 0; i < 500; ++i) s.UpdatePulses(0);
  EXPECT_EQ(s.ActivePulses().size(), 3u);

  // A crawling speed with a burst at every tick stays bounded.
  std::shared_ptr<TemplateContainer> keep;
  auto* crawl = FromMarkup("pulse-speed=\"0.00001\" pulse-delay=\"0\" simultaneous-pulses=\"5\"", keep);
  // Unbounded, this would leave 15000 pulses, since at this speed none grows enough to expire.
  for (int i = 0; i < 3000; ++i) crawl->UpdatePulses(0);
  EXPECT_LE(crawl->ActivePulses().size(), RadarElement::kMaxActivePulses);
  // The cap may stop a whole burst, so the count can stay up to five short of it, but not further.
  EXPECT_GE(crawl->ActivePulses().size(), RadarElement::kMaxActivePulses - 5);

  // Pulses switched off: no tick at all, no repaint.
  Panel panel(100, 100);
  auto off = std::make_shared<RadarElement>();
  off->GetConfiguration()->enablePulse = false;
  panel.visualTree().Add(off);
  panel.UpdateStylesAndLayout();
  panel.Repaint();
  // The repaint above left the control clean, so a dirty flag now could come only from this tick.
  off->UpdatePulses(0);
  EXPECT_FALSE(off->isRepaintDirty());
}

TEST_F(RadarElementTest, TheSchedulerTicksEvery16MsWhileOnAPanel) {
  Panel panel(200, 200);
  auto e = std::make_shared<RadarElement>();
  e->GetConfiguration()->pulseDelay = 0;  // a pulse per tick, so pulses count ticks
  panel.RunScheduler();
  EXPECT_TRUE(e->ActivePulses().empty());  // not on the panel yet
  panel.visualTree().Add(e);
  struct Step {
    // The first tick comes at once, and 10 ms plus 6 ms add up to the next. A gap of 40 ms yields
    // a single tick: missed ones are not made up. No pulse expires within these few ticks, so the
    // count stays exact.
    int advanceMs;
    size_t pulses;
  } steps[] = {{0, 1}, {16, 2}, {10, 2}, {6, 3}, {16, 4}, {40, 5}};
  for (const auto& s : steps) {
    panel.AdvanceTime(s.advanceMs);
    panel.RunScheduler();
    EXPECT_EQ(e->ActivePulses().size(), s.pulses) << "after " << s.advanceMs << " ms";
  }
  // Hidden (display none) it keeps ticking; taken off the panel it stops.
  e->style().display = DisplayStyle::None;
  panel.AdvanceTime(16);
  panel.Update();
  EXPECT_EQ(e->ActivePulses().size(), 6u);
  // The test's own shared pointer keeps the element alive after its removal, so its pulses can
  // still be counted.
  panel.visualTree().Remove(e.get());
  panel.AdvanceTime(16);
  panel.RunScheduler();
  EXPECT_EQ(e->ActivePulses().size(), 6u);
  // A fresh control: 200 size, at least 50 by 50, growing.
  RadarElement f;
  EXPECT_FLOAT_EQ(f.RadarSize(), 200);
  EXPECT_FLOAT_EQ(f.style().minWidth->value, 50);
  EXPECT_FLOAT_EQ(f.style().minHeight->value, 50);
  EXPECT_FLOAT_EQ(*f.style().flexGrow, 1);
  EXPECT_EQ(f.GetConeDirection(), glm::vec2(0, 1));
}

TEST_F(RadarElementTest, PointerEventsReportClicksHoverAndLocalMoves) {
  Panel panel(300, 300);
  // The element covers x from 100 to 200 and y from 50 to 150, which decides which of the points
  // below lie on it.
  auto e = std::make_shared<RadarElement>();
  e->style().position = Position::Absolute;
  e->style().left = Length(100);
  e->style().top = Length(50);
  e->style().width = Length(100);
  e->style().height = Length(100);
  panel.visualTree().Add(e);
  panel.Update();
  std::vector<std::string> log;
  e->OnRadarClicked += [&] { log.push_back("clicked"); };
  e->OnRadarHovered += [&] { log.push_back("hovered"); };
  e->OnRadarUnhovered += [&] { log.push_back("unhovered"); };
  e->OnRadarPointerMoved += [&](glm::vec2 p) { log.push_back(fmt::format("moved {} {}", p.x, p.y)); };
  // Outside the element, so nothing is logged; the next move enters it and raises the hover before
  // the move.
  panel.SendPointerMove({10, 10});
  panel.SendPointerMove({130, 70});
  panel.SendPointerMove({140, 90});
  panel.Click({150, 100});
  panel.SendPointerMove({250, 250});
  // Moves are local to the element: (130, 70) less its corner (100, 50) is (30, 20). Leaving adds
  // no move.
  EXPECT_EQ(log, (std::vector<std::string>{"hovered", "moved 30 20", "moved 40 40", "clicked", "unhovered"}));
}

TEST_F(RadarElementTest, RecordedMeshesFollowTheLook) {
  struct Case {
    const char* name;
    std::function<void(RadarConfiguration&)> change;
    size_t fills, strokes;  // meshes of each kind (one per shape here)
  } cases[] = {
      {"defaults: disc, cone; outer circle and three rings", [](RadarConfiguration&) {}, 2, 4},
      {"no inner circles", [](RadarConfiguration& c) { c.innerCircleCount = 0; }, 2, 1},
      {"a half offset keeps one ring", [](RadarConfiguration& c) { c.circleOffset = 0.5f; }, 2, 2},
      {"a zero cone draws none", [](RadarConfiguration& c) { c.coneAmplitude = 0; }, 1, 4},
      {"the cone switched off", [](RadarConfiguration& c) { c.showCone = false; }, 1, 4},
  };
  // The half offset puts the first ring at 0.5 of the radius and the second at 0, where drawing
  // stops, so the outer circle and one ring remain.
  for (const auto& c : cases) {
    Panel panel(120, 80);
    auto e = std::make_shared<RadarElement>();
    auto record = RadarConfiguration::Default();
    // Disc and cone get opaque greys of their own, because the shapes are told apart below by tint
    // alone.
    record->radarColor = {0.1f, 0.1f, 0.1f, 1};
    record->coneColor = {0.9f, 0.9f, 0.9f, 1};
    c.change(*record);
    e->ApplyConfiguration(record);
    panel.visualTree().Add(e);
    panel.UpdateStylesAndLayout();
    panel.Repaint();
    EXPECT_FLOAT_EQ(e->RadarSize(), 80) << c.name;  // the shorter side
    size_t fills = 0, strokes = 0;
    for (const auto& m : e->RecordedMeshes()) {
      ASSERT_FALSE(m.vertices.empty());
      // The first vertex stands for the whole mesh. A mesh in another tint is counted in neither
      // group.
      Color32 t = m.vertices.front().tint;
      if (t == Color32(record->radarColor) || t == Color32(record->coneColor)) ++fills;
      else if (t == Color32(record->borderColor)) ++strokes;
    }
    EXPECT_EQ(fills, c.fills) << c.name;
    EXPECT_EQ(strokes, c.strokes) << c.name;
  }
}

namespace {

// The radar's shapes drawn straight with Cairo, on the same black ground.
Texture2D DrawWithCairo(const RadarConfiguration& c, glm::vec2 direction, const std::vector<RadarElement::PulseData>& pulses,
                        int size) {
  // Shapes must be laid down in the control's order, from disc and rings to cone and pulses,
  // because translucent colours blend differently in another order.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_paint(cr);
  // The radius reaches the picture's edge, so the outer half of the border stroke is cut off where
  // the circle touches it.
  double R = size / 2.0, cx = size / 2.0, cy = size / 2.0;
  auto source = [&](const engine::Color& k, double alpha) { cairo_set_source_rgba(cr, k.r, k.g, k.b, alpha); };
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Starting a new path matters, because Cairo joins an arc to an existing current point with a
  // straight line.
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, R, 0, 2 * M_PI);
  source(c.radarColor, c.radarColor.a);
  cairo_fill(cr);
  cairo_set_line_width(cr, c.borderWidth);
  source(c.borderColor, c.borderColor.a);
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, R, 0, 2 * M_PI);
  cairo_stroke(cr);
  for (int i = 1; i <= c.innerCircleCount; ++i) {
    double f = 1 - c.circleOffset * i;
    // Radii shrink with each step, so once one is no longer positive the later ones cannot be
    // either. The rings reuse the line width and colour set for the border.
    if (f <= 0) break;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, f * R, 0, 2 * M_PI);
    cairo_stroke(cr);
  }
  if (c.showCone && c.coneAmplitude > 0) {
    // Cairo's y axis points down, so y is negated: the direction (0, 1) becomes -90 degrees, which
    // is up in the picture.
    double angle = std::atan2(-direction.y, direction.x);
    double half = c.coneAmplitude / 2 * M_PI / 180;
    cairo_new_path(cr);
    // Starting from the centre makes the arc a wedge; without this point the fill would cover only
    // the segment between the arc and its chord.
    cairo_move_to(cr, cx, cy);
    cairo_arc(cr, cx, cy, R, angle - half, angle + half);
    cairo_line_to(cr, cx, cy);
    source(c.coneColor, c.coneColor.a);
    cairo_fill(cr);
  }
  if (c.enablePulse)
    for (const auto& p : pulses) {
      // A pulse still waiting for its start time has radius 0 and is skipped, as it would
      // otherwise leave a dot in the centre.
      if (p.radius <= 0) continue;
      // The line thickens from 0.5 at the centre to full width at half the radius. With a width of
      // 9 and a radius of 0.25 it is 0.5 * 8.5 + 0.5 = 4.75.
      double w = p.radius > 0.5 ? c.pulseWidth : std::clamp(2.0 * p.radius, 0.0, 1.0) * (c.pulseWidth - 0.5) + 0.5;
      cairo_set_line_width(cr, w);
      // Later pulses of a burst are fainter, and all fade outward: index 2 at radius 0.5 keeps 0.6
      // * 0.5 = 0.3 of the colour's alpha.
      source(c.pulseColor, (1 - 0.2 * p.pulseIndex) * (1 - p.radius) * c.pulseColor.a);
      cairo_new_path(cr);
      cairo_arc(cr, cx, cy, p.radius * R, 0, 2 * M_PI);
      cairo_stroke(cr);
    }
  cairo_destroy(cr);
  // Pending drawing has to be finished before the pixels are read directly.
  cairo_surface_flush(surface);
  Texture2D out(size, size);
  const unsigned char* d = cairo_image_surface_get_data(surface);
  // Rows may be padded, so they are addressed by Cairo's stride and not by the width.
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Cairo keeps a pixel as one native 32-bit number with alpha in the top byte, so shifts pick
      // the channels whatever the byte order.
      std::uint32_t px = *reinterpret_cast<const std::uint32_t*>(d + y * stride + x * 4);  // opaque: no unpremultiply
      auto* o = &out.rgba[(static_cast<size_t>(y) * size + x) * 4];
      o[0] = (px >> 16) & 255;
      o[1] = (px >> 8) & 255;
      o[2] = px & 255;
      o[3] = px >> 24;
    }
  // Only after the copy, because the pixel pointer belongs to the surface.
  cairo_surface_destroy(surface);
  return out;
}

}  // namespace

TEST_F(RadarElementTest, ThePaintingMatchesTheSameShapesDrawnWithCairo) {
  struct Case {
    const char* name;
    std::function<void(RadarConfiguration&)> change;
    float coneAngle;  // screen degrees, clockwise from the right
  } cases[] = {
      {"defaults with two pulses of a burst of three", [](RadarConfiguration& c) { c.simultaneousPulses = 3; }, 30},
      {"a wide cone behind, thick rings",
       [](RadarConfiguration& c) {
         c.simultaneousPulses = 2;
         c.coneAmplitude = 200;
         c.borderWidth = 6;
         c.innerCircleCount = 4;
         c.pulseWidth = 9;
       },
       -135},
      {"a full cone, no rings, no pulses",
       [](RadarConfiguration& c) {
         c.coneAmplitude = 360;
         c.innerCircleCount = 0;
         c.enablePulse = false;
         c.coneColor = {0.2f, 0.4f, 1, 0.7f};
       },
       90},
  };
  const int size = 200;
  for (const auto& c : cases) {
    Panel panel(size, size);
    auto e = std::make_shared<RadarElement>();
    e->style().position = Position::Absolute;
    e->style().width = Length(static_cast<float>(size));
    e->style().height = Length(static_cast<float>(size));
    auto record = RadarConfiguration::Default();
    c.change(*record);
    e->ApplyConfiguration(record);
    e->SetConeDirectionFromAngle(c.coneAngle);
    // Past the first burst (tick 63) and far enough that two of its pulses have grown.
    for (int i = 0; i < 90; ++i) e->UpdatePulses(static_cast<float>(i) * RadarElement::kPulseTick);
    panel.visualTree().Add(e);
    auto ours = RenderPanel(panel);
    // Read after the painting, so that the reference is drawn from the pulses as they then stand.
    auto pulses = e->ActivePulses();
    if (record->enablePulse) {
      int grown = 0;
      for (const auto& p : pulses) grown += p.radius > 0;
      // Makes sure that pulses really take part in the comparison; two pictures without them could
      // agree just as well.
      ASSERT_GE(grown, 2) << c.name;
    }
    auto theirs = DrawWithCairo(*record, e->GetConeDirection(), pulses, size);
    int differing = 0, lit = 0;
    for (size_t i = 0; i < ours.rgba.size(); i += 4) {
      int most = 0;
      // Takes the worst of the three colour channels. Up to 8 steps of difference are allowed,
      // since the two rasterisers smooth edges in their own ways.
      for (int k = 0; k < 3; ++k) most = std::max(most, std::abs(ours.rgba[i + k] - theirs.rgba[i + k]));
      differing += most > 8;
      lit += theirs.rgba[i] + theirs.rgba[i + 1] + theirs.rgba[i + 2] > 30;
    }
    // More than 20000 of the 40000 pixels must be lit; the disc alone covers about 78 percent of
    // the square.
    EXPECT_GT(lit, size * size / 2) << c.name;  // the picture is not empty
    // At most one pixel in a hundred may differ, 400 in this picture.
    EXPECT_LE(differing, size * size / 100) << c.name;
    if (differing > size * size / 100) {
      // Both pictures are written for a look by eye. The case number comes from the element's
      // address in the array, which works because the loop takes it by reference.
      WritePng(ours, std::string("/tmp/radar_ours_") + std::to_string(&c - cases) + ".png");
      WritePng(theirs, std::string("/tmp/radar_cairo_") + std::to_string(&c - cases) + ".png");
    }
  }
}
