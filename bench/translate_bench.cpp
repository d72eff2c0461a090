// How close translation comes to the cost of copying the message, which any
// in-place rewrite pays anyway. Each load is measured as:
//   Floor            strlen, copy into a result area and back into the message
//   ToZorvek/<pass>  TranslateToZorvek with each pass this processor can run
//                    forced in turn ("plain" is the byte-at-a-time pass)
//   SendHook         OnSendIM of the loaded module, translating to Zorvek
//   ReceiveHook      OnReceiveIM of the loaded module, after the host's copy
//                    of the arriving message (its floor makes that copy too)
// The hooks run whatever pass the module chooses for itself: forcing a pass
// here changes only this program's own copy of the translator. Each row's
// label names the pass it ran: for the hooks, the one this program's copy
// chooses on the same processor, as the module does. The context above the
// rows names the processor.
// Length/<pass>/<n> and Length/floor/<n> time prose of n characters from 1 to
// 8191, for the chart of time per message against length
// (bench/plot_lengths.cmake).
//
// vs_floor is each case's time over its floor's, from the fastest of many
// alternating batches of the two; best_ns is the case's time per call in its
// fastest batch.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "module_loader.h"
#include "processor_name.h"
#include "substitution_routines.h"
#include "translator.h"
#include "user_zorvek/host_interface.h"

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

// A message and where it lies: `offset` bytes past a 64-byte boundary. The
// fast passes read in 64-byte chunks from the first boundary on, so where a
// short message lies decides how many chunks it takes; heap addresses would
// make that differ from run to run. 16 is where a malloc'd buffer often is.
struct Load {
  std::string text;
  std::size_t offset = 16;
};

const std::map<std::string, Load>& Loads() {
  static const std::map<std::string, Load> loads = {
      {"Prose8191", {Prose(8191)}}, {"Chat8191", {Chat(8191)}},
      {"Short40", {Prose(40)}},     {"Short40_Straddling", {Prose(40), 48}},  // over a 64-byte boundary
      {"Utf8_8191", {Utf8(8191)}},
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
  constexpr int kCalls = 16;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kCalls; ++i) {
    body();
    benchmark::ClobberMemory();
  }
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kCalls;
}

// The case's cost over its floor's, and the case's fastest time per call.
// The two are timed in alternating batches and the fastest batch of each is
// kept, so that a noisy machine (other tenants, clock changes) slows both
// alike or neither.
struct Fastest {
  double case_ns;
  double ratio_to_floor;
};

template <typename Case, typename Floor>
Fastest FastestBatches(Case& run_case, Floor& run_floor) {
  double best_case = 1e300;
  double best_floor = 1e300;
  for (int round = 0; round < 300; ++round) {
    best_floor = std::min(best_floor, TimeBatch(run_floor));
    best_case = std::min(best_case, TimeBatch(run_case));
  }
  return {best_case, best_case / best_floor};
}

// What any in-place rewrite of `message` costs: find its end, copy it into a
// result area and back.
//
// The area lies half a page from the message in the low 12 bits of their
// addresses. Copies between places whose low 12 bits are less than a few
// dozen bytes apart run several times slower on some processors (on AMD Zen 3
// ten times, for 8 KiB), so a static area would let the link layout and the
// heap decide the floor.
struct CopyFloor {
  explicit CopyFloor(char* message_) : message(message_), area(AreaFor(message_)) {}
  void operator()() const {
    const std::size_t length = std::strlen(message);
    std::memcpy(area, message, length + 1);
    benchmark::DoNotOptimize(area);
    std::memcpy(message, area, length + 1);
  }

  static char* AreaFor(const char* message) {
    constexpr std::uintptr_t kPage = 4096;
    alignas(kPage) static char pages[sizeof(zorvek::ResultArea) + kPage];
    return pages + (reinterpret_cast<std::uintptr_t>(message) + kPage / 2) % kPage;
  }

  char* message;
  char* area;
};

// A message buffer with room to grow, holding a copy of the load's text at
// its offset.
struct Message {
  explicit Message(const Load& load)
      : text(load.text), storage(64 + load.offset + text.size() + 1 + ZORVEK_RECEIVE_GROWTH) {
    const auto address = reinterpret_cast<std::uintptr_t>(storage.data());
    start = storage.data() + ((64 - address % 64) % 64 + load.offset);
    Reset();
  }
  void Reset() { std::memcpy(start, text.c_str(), text.size() + 1); }
  char* data() { return start; }

  const std::string& text;
  std::vector<char> storage;
  char* start = nullptr;
};

template <typename Case, typename Floor>
void Measure(benchmark::State& state, const std::string& text, Case run_case, Floor run_floor) {
  for (auto _ : state) {
    run_case();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  const Fastest fastest = FastestBatches(run_case, run_floor);
  state.counters["vs_floor"] = fastest.ratio_to_floor;
  state.counters["best_ns"] = fastest.case_ns;
}

// The pass the module chooses for itself: the fastest this processor has.
const char* ChosenPassName() {
  for (const zorvek::TranslationPass pass : zorvek::kEveryTranslationPass) {
    if (zorvek::SubstitutionFor(pass) == zorvek::SubstitutionFor(zorvek::TranslationPass::Fastest)) {
      return zorvek::TranslationPassName(pass);
    }
  }
  return "plain";
}

void Floor(benchmark::State& state, const Load& load) {
  Message message(load);
  const CopyFloor floor(message.data());
  Measure(state, load.text, floor, floor);
}

// TranslateToZorvek with `pass` forced for the while.
void ToZorvek(benchmark::State& state, const Load& load, zorvek::TranslationPass pass) {
  Message message(load);
  zorvek::UseTranslationPass(pass);
  Measure(
      state, load.text, [&] { benchmark::DoNotOptimize(zorvek::TranslateToZorvek(message.data())); },
      CopyFloor(message.data()));
  state.SetLabel(zorvek::TranslationPassName(pass));
  zorvek::UseTranslationPass(zorvek::TranslationPass::Fastest);
}

void SendHook(benchmark::State& state, const Load& load) {
  Message message(load);
  const auto send = LoadedModule().loaded->Entry().OnSendIM;
  // Each call translates the previous result again: the same shape of text.
  Measure(
      state, load.text, [&] { send("friend", message.data()); }, CopyFloor(message.data()));
  state.SetLabel(ChosenPassName());
}

// A received message grows, so each call starts from a fresh copy of it; the
// floor makes the same copy.
void ReceiveHook(benchmark::State& state, const Load& load) {
  Message message(load);
  const auto receive = LoadedModule().loaded->Entry().OnReceiveIM;
  const CopyFloor copy(message.data());
  Measure(
      state, load.text,
      [&] {
        message.Reset();
        receive("friend", message.data());
      },
      [&] {
        message.Reset();
        copy();
      });
  state.SetLabel(ChosenPassName());
}

// The passes this build can run on this processor, the plain one first.
std::vector<zorvek::TranslationPass> AvailablePasses() {
  std::vector<zorvek::TranslationPass> passes;
  for (const zorvek::TranslationPass pass : zorvek::kEveryTranslationPass) {
    if (zorvek::TranslationPassAvailable(pass)) {
      passes.push_back(pass);
    }
  }
  return passes;
}

// Prose of each length on the chart, about four points per doubling, at
// the usual offset.
const std::vector<Load>& LengthLoads() {
  static const std::vector<Load> loads = [] {
    std::vector<Load> texts;
    for (const std::size_t length : {1,   2,   3,   4,   6,   8,   12,   16,   24,   32,   40,   48,   64,  96,
                                     128, 192, 256, 384, 512, 768, 1024, 1536, 2048, 3072, 4096, 6144, 8191}) {
      texts.push_back({Prose(length)});
    }
    return texts;
  }();
  return loads;
}

int RegisterAll() {
  benchmark::AddCustomContext("processor", zorvek_bench::ProcessorName());
  const std::vector<zorvek::TranslationPass> passes = AvailablePasses();
  for (const auto& [name, load] : Loads()) {
    benchmark::RegisterBenchmark(("Floor/" + name).c_str(), Floor, load);
    for (const zorvek::TranslationPass pass : passes) {
      const std::string pass_name = std::string("ToZorvek/") + zorvek::TranslationPassName(pass) + "/" + name;
      benchmark::RegisterBenchmark(pass_name.c_str(), ToZorvek, load, pass);
    }
    benchmark::RegisterBenchmark(("SendHook/" + name).c_str(), SendHook, load);
    benchmark::RegisterBenchmark(("ReceiveHook/" + name).c_str(), ReceiveHook, load);
  }
  for (const Load& load : LengthLoads()) {
    const std::string length = std::to_string(load.text.size());
    benchmark::RegisterBenchmark(("Length/floor/" + length).c_str(), Floor, load);
    for (const zorvek::TranslationPass pass : passes) {
      const std::string name = std::string("Length/") + zorvek::TranslationPassName(pass) + "/" + length;
      benchmark::RegisterBenchmark(name.c_str(), ToZorvek, load, pass);
    }
  }
  return 0;
}

const int Registered = RegisterAll();

}  // namespace

BENCHMARK_MAIN();
