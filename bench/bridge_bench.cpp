// The bridge core's whole pipeline, as a client runs it on every message:
// entities and web addresses found and protected, the text cut into pieces,
// each piece through the loaded module's hook, and the result put together.
//   Send/<load>/<bytes>     TranslateOutgoing to Zorvek
//   Receive/<load>/<bytes>  TranslateIncoming to English, one bracket
// for prose, chat markup, XHTML-IM-wrapped prose and hostile loads, from
// 1 KB to 4 MB. bytes_per_second is the pipeline's throughput over all
// runs, GB_per_s in its fastest run; vs_module is its time over the module's
// own hook on the same bytes handed over raw in pieces of the most it takes,
// the fastest of alternating batches of each. The context names the
// processor and the instructions the core's 64-byte blocks ran on.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "block_masks.h"
#include "common_spans.h"
#include "hook_pipeline.h"
#include "module_loader.h"
#include "module_session.h"
#include "processor_name.h"

namespace {

using zorvek_bridge::State;

std::string Repeated(std::string_view unit, std::size_t length) {
  std::string text;
  text.reserve(length + unit.size());
  while (text.size() < length) text += unit;
  text.resize(length);
  return text;
}

constexpr std::string_view kParagraph =
    "When the letters reach the other side they are read again, word for word, and nobody on the way can tell "
    "what they said. Meet me at noon by the old bridge; bring the map, and the key too. ";

std::string Prose(std::size_t length) { return Repeated(kParagraph, length); }

std::string Chat(std::size_t length) {
  return Repeated("Meet me at <b>noon</b> by the <i>old bridge</i>; <font color=\"#ff0000\">bring</font> the map. ",
                  length);
}

std::string XhtmlProse(std::size_t length) {
  const std::string head =
      "<html xmlns='http://jabber.org/protocol/xhtml-im'><body xmlns='http://www.w3.org/1999/xhtml'><p>";
  const std::string tail = "</p></body></html>";
  std::string body =
      Repeated(std::string(kParagraph) + "</p><p>", length - std::min(length, head.size() + tail.size()));
  return head + body + tail;
}

std::string LongTags(std::size_t length) {
  return Repeated("a few words <a href='https://example.org/" + std::string(20000, 'x') + "'>link</a> ", length);
}

struct Load {
  const char* name;
  std::string (*make)(std::size_t);
};

const Load kLoads[] = {
    {"Prose", Prose},
    {"Chat", Chat},
    {"XhtmlProse", XhtmlProse},
    {"Entities", [](std::size_t n) { return Repeated("Tom &amp; Jerry &lt;3 caf&eacute; &#x263A; ", n); }},
    {"ContinuationBytes", [](std::size_t n) { return Repeated("\x80\x9f\xbf", n); }},
    {"Ampersands", [](std::size_t n) { return std::string(n, '&'); }},
    {"LessThans", [](std::size_t n) { return std::string(n, '<'); }},
    {"LongTags", LongTags},
};

constexpr std::size_t kLengths[] = {1 << 10, 64 << 10, 1 << 20, 4 << 20};

class SilentHost final : public PluginHost {
 public:
  void HostReserved() override {}
  int32_t ShowCommandReply(const char*) override { return 0; }
  int32_t ShowTranslatedIM(char*) override { return zorvek_bridge::kTranslationShown; }
};

zorvek_bridge::ModuleSession& Session() {
  static std::unique_ptr<zorvek_bridge::ModuleSession> session = [] {
    std::string error;
    auto started = zorvek_bridge::ModuleSession::Start(zorvek_host::ModuleBesideExecutable(), error);
    if (started == nullptr) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::exit(1);
    }
    return started;
  }();
  return *session;
}

zorvek_bridge::ProtectedBytes CommonProtection(std::string_view text) {
  zorvek_bridge::ProtectedBytes bytes(text.size());
  zorvek_bridge::AddEntitiesAndUrls(text, bytes);
  return bytes;
}

// The module's own hook on `text` handed over raw, piece after piece of the
// most it takes: what the pipeline adds its work to.
struct ModuleAlone {
  const std::string& text;
  bool receive;
  std::vector<char> buffer = std::vector<char>(ZORVEK_MAX_MESSAGE_CHARS + ZORVEK_RECEIVE_GROWTH + 1);
  void operator()() {
    const zorvek_host::EntryPoints& module = Session().Entry();
    for (std::size_t at = 0; at < text.size(); at += ZORVEK_MAX_MESSAGE_CHARS) {
      const std::size_t length = std::min<std::size_t>(ZORVEK_MAX_MESSAGE_CHARS, text.size() - at);
      std::memcpy(buffer.data(), text.data() + at, length);
      buffer[length] = '\0';
      if (receive) {
        module.OnReceiveIM(nullptr, buffer.data());
      } else {
        module.OnSendIM(nullptr, buffer.data());
      }
      benchmark::DoNotOptimize(buffer.data());
    }
  }
};

double FastestNs(const std::function<void()>& body, int rounds) {
  double best = 1e300;
  for (int i = 0; i < rounds; ++i) {
    const auto start = std::chrono::steady_clock::now();
    body();
    benchmark::ClobberMemory();
    best = std::min(best, std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

void Pipeline(benchmark::State& state, const Load& load, std::size_t length, bool receive) {
  const std::string text = load.make(length);
  // Each side in its own setting, so that the session's bookkeeping, not a
  // change of the module's setting, is what every call pays.
  Session().Send(State::ToZorvek, "");
  Session().Receive(State::ToEnglish, "");
  const std::function<void()> pipeline = [&] {
    if (receive) {
      benchmark::DoNotOptimize(Session().Receive(State::ToEnglish, text, CommonProtection(text)));
    } else {
      benchmark::DoNotOptimize(Session().Send(State::ToZorvek, text, CommonProtection(text)));
    }
  };
  for (auto _ : state) pipeline();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  const std::function<void()> alone = ModuleAlone{text, receive};
  const int rounds = length >= (1 << 20) ? 5 : 50;
  double pipeline_ns = 1e300;
  double alone_ns = 1e300;
  for (int batch = 0; batch < 4; ++batch) {
    alone_ns = std::min(alone_ns, FastestNs(alone, rounds));
    pipeline_ns = std::min(pipeline_ns, FastestNs(pipeline, rounds));
  }
  state.counters["vs_module"] = pipeline_ns / alone_ns;
  state.counters["GB_per_s"] = static_cast<double>(text.size()) / pipeline_ns;
}

int RegisterAll() {
  benchmark::AddCustomContext("processor", zorvek_bench::ProcessorName());
  benchmark::AddCustomContext("block layer", zorvek_bridge::BlockLayerName(zorvek_bridge::BlockLayersHere().front()));
  for (const Load& load : kLoads) {
    for (const std::size_t length : kLengths) {
      for (const bool receive : {false, true}) {
        const std::string name = std::string(receive ? "Receive/" : "Send/") + load.name + "/" + std::to_string(length);
        benchmark::RegisterBenchmark(name.c_str(), Pipeline, load, length, receive)->Unit(benchmark::kMicrosecond);
      }
    }
  }
  return 0;
}

const int kRegistered = RegisterAll();

}  // namespace

BENCHMARK_MAIN();
