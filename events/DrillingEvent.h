#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn::well {
struct Well;
class WellModel;
}  // namespace vorn::well

namespace vorn::events {

// An event's own parameters as they were given, key to text ("volume" -> "2.5", "kind" -> "total").
// The keys of its trigger and end (when, at what depth, for how long) are the event layer's and never
// reach the event.
using EventArguments = std::map<std::string, std::string, std::less<>>;

// One parameter of a kind of event, for listings, the dialog and the documentation. Numbers are in
// the well's units; a parameter with choices is a text.
struct EventParameterInfo {
  std::string key;
  std::string unit;         // empty for a count, a factor or a choice
  std::string defaultText;
  double min = 0.0;
  double max = 0.0;
  std::vector<std::string> choices;
  std::string description;
};

struct EventKindInfo {
  std::string name;         // "kick", "sensor-drift", ...
  std::string summary;      // what a receiver sees, one sentence
  bool sensorFault = false; // acts on one channel's reading rather than on the well
  std::vector<EventParameterInfo> parameters;
};

// Every kind, in catalogue order: the drilling events, then the sensor faults.
[[nodiscard]] const std::vector<EventKindInfo>& EventCatalogue();

// One event acting on a well, from its start to its end. The event layer calls Act before each tick
// of the well model and Read on each channel's reading after it, until the event says its course is
// over or the layer ends it (a duration, a command, the run's stop).
class CDrillingEvent {
 public:
  virtual ~CDrillingEvent() = default;
  [[nodiscard]] virtual std::string_view Name() const = 0;
  // Acts for the next tick of dt simulated seconds; false once its own course is over (a kick
  // whose influx is done), after which it is ended.
  virtual bool Act(vorn::well::WellModel& well, double dt) = 0;
  // The reading of a channel (the model's measured value, in the well's units) as the event leaves
  // it; events that do not touch the channel return it unchanged. `channel` is the name the API lists.
  [[nodiscard]] virtual double Read(std::string_view channel, double value) { (void)channel; return value; }
  // Ended: what the event was doing stops; what its physics left (gained mud, a worn bit) stays.
  virtual void End(vorn::well::WellModel& well) = 0;
  // Its parameters with the defaults filled in, as texts in the well's units, for the truth record.
  [[nodiscard]] virtual std::vector<std::pair<std::string, std::string>> Parameters() const = 0;
  // What it measured so far ("influxVolume", "peakSppChange", ...), in the well's units.
  [[nodiscard]] virtual std::vector<std::pair<std::string, double>> Measures() const = 0;
  // Seconds after its start at which what it sent up the annulus reaches the surface; none for an
  // event that shows at once.
  [[nodiscard]] virtual std::optional<double> SurfaceArrival() const { return std::nullopt; }
};

// A new event of that kind for this well, its parameters checked and defaults filled in; null, with
// a message naming the event or the parameter, when the name or a parameter is wrong. Every random
// choice of the event comes from `seed`.
[[nodiscard]] std::unique_ptr<CDrillingEvent> MakeDrillingEvent(std::string_view name,
                                                                const EventArguments& arguments,
                                                                const vorn::well::Well& well,
                                                                uint64_t seed, std::string& error);

}  // namespace vorn::events
