// How close translation comes to the cost of copying the message, which any
// in-place rewrite pays anyway. Each load is measured as:
//   Floor        strlen, copy into a result area and back into the message
//   Reference    the plain byte-at-a-time pass
//   ToZorvek     TranslateToZorvek, ToEnglish likewise
//   SendHook     OnSendIM of the loaded module, translating to Zorvek
//   ReceiveHook  OnReceiveIM of the loaded module, after the host's copy of
//                the arriving message (its floor makes that copy too)
// vs_floor is each case's time over its floor's, from the fastest of many
// alternating batches of the two.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host_interface.h"
#include "module_loader.h"
#include "reference_substitution.h"
#include "translator.h"

namespace {

std::string Prose(std::size_t length) {
  static const char* const words[] = {"the",  "quick", "brown", "fox",  "jumps", "over",   "a",
                                      "lazy", "dog,",  "and",   "Then", "it",    "rests.", "Why",
                                      "not?", "We",    "meet",  "at",   "noon",  "today"};
  std::mt19937 random(1);
  std::string text;
  while (text.size() < length) {
    text += words[random() % std::size(words)];
    text += ' ';
  }
  text.resize(length);
  return text;
}

// A tag every 10 to 20 characters.
std::string Chat(std::size_t length) {
  static const char* const tags[] = {"<b>", "</b>", "<br>", "<font color=\"#ff0000\">", "</font>"};
  const std::string prose = Prose(length);
  std::mt19937 random(2);
  std::string text;
  std::size_t taken = 0;
  while (text.size() < length) {
    const std::size_t run = 10 + random() % 11;
    text += prose.substr(taken, run);
    taken += run;
    text += tags[random() % std::size(tags)];
  }
  text.resize(length);
  return text;
}

std::string Utf8(std::size_t length) {
  static const char* const words[] = {"Grüße",  "aus", "Zürich,",    "naïve", "café",
                                      "Привет", "мир", "こんにちは", "señor"};
  std::mt19937 random(3);
  std::string text;
  while (text.size() < length) {
    text += words[random() % std::size(words)];
    text += ' ';
  }
  text.resize(length);  // may end inside a character: bytes are bytes here
  return text;
}

const std::map<std::string, std::string>& Loads() {
  static const std::map<std::string, std::string> loads = {
      {"Prose8191", Prose(8191)},
      {"Chat8191", Chat(8191)},
      {"Short40", Prose(40)},
      {"Utf8_8191", Utf8(8191)},
  };
  return loads;
}

class SilentHost final : public PluginHost {
 public:
  void HostReserved() override {}
  int32_t ShowCommandReply(const char*) override { return 0; }
  int32_t ShowTranslatedIM(char* message) override {
    benchmark::DoNotOptimize(message);
    return 1;
  }
};

struct Module {
  std::unique_ptr<zorvek_host::LoadedModule> loaded;
  SilentHost host;
};

Module& LoadedModule() {
  static Module module = [] {
    Module m;
    std::string error;
    m.loaded = zorvek_host::LoadedModule::Load(zorvek_host::ModuleBesideExecutable(), error);
    if (m.loaded == nullptr) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::exit(1);
    }
    m.loaded->Entry().Initialize(0, &m.host);
    m.loaded->Entry().OnUserCommand("zorvek_out", "2");
    m.loaded->Entry().OnUserCommand("zorvek_in", "2");
    return m;
  }();
  return module;
}

// Nanoseconds per call of `body`, over one batch of calls.
template <typename Body>
double TimeBatch(Body& body) {
  constexpr int Calls = 16;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < Calls; ++i) {
    body();
    benchmark::ClobberMemory();
  }
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / Calls;
}

// The case's cost over its floor's. The two are timed in alternating batches
// and the fastest batch of each is kept, so that a noisy machine (other
// tenants, clock changes) slows both alike or neither.
template <typename Case, typename Floor>
double RatioToFloor(Case& run_case, Floor& run_floor) {
  double best_case = 1e300;
  double best_floor = 1e300;
  for (int round = 0; round < 300; ++round) {
    best_floor = std::min(best_floor, TimeBatch(run_floor));
    best_case = std::min(best_case, TimeBatch(run_case));
  }
  return best_case / best_floor;
}

// What any in-place rewrite of `message` costs: find its end, copy it into a
// result area and back.
struct CopyFloor {
  char* message;
  void operator()() const {
    static zorvek::ResultArea area;
    const std::size_t length = std::strlen(message);
    std::memcpy(area.data(), message, length + 1);
    benchmark::DoNotOptimize(area.data());
    std::memcpy(message, area.data(), length + 1);
  }
};

// A message buffer with room to grow, holding the load's text.
struct Message {
  explicit Message(const std::string& load) : text(Loads().at(load)), buffer(text.size() + 1 + ZORVEK_RECEIVE_GROWTH) {
    Reset();
  }
  void Reset() { std::memcpy(buffer.data(), text.c_str(), text.size() + 1); }
  char* data() { return buffer.data(); }

  const std::string& text;
  std::vector<char> buffer;
};

template <typename Case, typename Floor>
void Measure(benchmark::State& state, const std::string& load, Case run_case, Floor run_floor) {
  for (auto _ : state) {
    run_case();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Loads().at(load).size()));
  state.counters["vs_floor"] = RatioToFloor(run_case, run_floor);
}

void Floor(benchmark::State& state, const std::string& load) {
  Message message(load);
  const CopyFloor floor{message.data()};
  Measure(state, load, floor, floor);
}

void Reference(benchmark::State& state, const std::string& load) {
  Message message(load);
  static zorvek::ResultArea area;
  Measure(
      state, load,
      [&] {
        zorvek::SubstituteReference(message.data(), zorvek::ToZorvekTable, area.data(), zorvek::MaxTranslatedChars);
      },
      CopyFloor{message.data()});
}

void ToZorvek(benchmark::State& state, const std::string& load) {
  Message message(load);
  Measure(
      state, load, [&] { benchmark::DoNotOptimize(zorvek::TranslateToZorvek(message.data())); },
      CopyFloor{message.data()});
}

void ToEnglish(benchmark::State& state, const std::string& load) {
  Message message(load);
  Measure(
      state, load, [&] { benchmark::DoNotOptimize(zorvek::TranslateToEnglish(message.data())); },
      CopyFloor{message.data()});
}

void SendHook(benchmark::State& state, const std::string& load) {
  Message message(load);
  const auto send = LoadedModule().loaded->Entry().OnSendIM;
  // Each call translates the previous result again: the same shape of text.
  Measure(
      state, load, [&] { send("friend", message.data()); }, CopyFloor{message.data()});
}

// A received message grows, so each call starts from a fresh copy of it; the
// floor makes the same copy.
void ReceiveHook(benchmark::State& state, const std::string& load) {
  Message message(load);
  const auto receive = LoadedModule().loaded->Entry().OnReceiveIM;
  const CopyFloor copy{message.data()};
  Measure(
      state, load,
      [&] {
        message.Reset();
        receive("friend", message.data());
      },
      [&] {
        message.Reset();
        copy();
      });
}

int RegisterAll() {
  for (const auto& [name, text] : Loads()) {
    const std::string load = name;
    benchmark::RegisterBenchmark(("Floor/" + load).c_str(), Floor, load);
    benchmark::RegisterBenchmark(("Reference/" + load).c_str(), Reference, load);
    benchmark::RegisterBenchmark(("ToZorvek/" + load).c_str(), ToZorvek, load);
    benchmark::RegisterBenchmark(("ToEnglish/" + load).c_str(), ToEnglish, load);
    benchmark::RegisterBenchmark(("SendHook/" + load).c_str(), SendHook, load);
    benchmark::RegisterBenchmark(("ReceiveHook/" + load).c_str(), ReceiveHook, load);
  }
  return 0;
}

const int Registered = RegisterAll();

}  // namespace

BENCHMARK_MAIN();
