// The bridge core on any text, longer than the module's cap too, with any
// protected spans: the one-pass finder covers what the two finders do, as
// spans and as bytes; hiding then restoring gives the text back; what goes
// out is the module's rule applied to the whole text with the spans
// untouched; what is shown is that rule's other direction in one bracket;
// pieces stay few; and nothing is written past a buffer the core sizes
// (AddressSanitizer).
// The first byte also picks the translation pass the module runs, among those
// the processor has; every block layer the processor has finds what the
// plain one does.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "block_masks.h"
#include "common_spans.h"
#include "fuzz_support.h"
#include "hook_pipeline.h"
#include "message_pieces.h"
#include "translator.h"
#include "whole_text_rule.h"

namespace {

using zorvek_bridge::Spans;
using zorvek_fuzz::Check;

class AcknowledgingHost final : public PluginHost {
 public:
  void HostReserved() override { std::abort(); }
  int32_t ShowCommandReply(const char*) override { return 0; }
  int32_t ShowTranslatedIM(char*) override { return zorvek_bridge::kTranslationShown; }
};

// The module linked in, called through the same table a loaded one fills.
const zorvek_host::EntryPoints kModule = {Initialize,      Shutdown,      OnConnect, OnDisconnect,
                                          OnServerCommand, OnUserCommand, OnSendIM,  OnReceiveIM};

// The first bytes choose the spans: which finders run (the first byte's low
// three bits), then up to seven spans of the input's own, each two 16-bit
// offsets.
Spans ChooseSpans(const std::uint8_t*& data, std::size_t& size) {
  Spans spans;
  if (size < 2) return spans;
  std::size_t own = data[1] & 7;
  data += 2;
  size -= 2;
  for (; own > 0 && size >= 4; --own, data += 4, size -= 4) {
    const std::size_t begin = data[0] | (data[1] << 8);
    spans.push_back({begin, begin + (data[2] | (data[3] << 8))});
  }
  return spans;
}

// The searches over blocks of `text` on every layer here, against the plain layer's.
void CheckBlockLayers(const std::string& text) {
  using zorvek_bridge::BlockLayer;
  const std::size_t blocks = text.size() / zorvek_bridge::kMaskBlock;
  std::vector<zorvek_bridge::NameMasks> plain_names(blocks);
  zorvek_bridge::FindNameMasksWith(BlockLayer::Plain, text.data(), blocks, plain_names.data());
  std::uint64_t plain_ws =
      text.size() > 0 ? std::uint64_t{static_cast<std::uint8_t>(text[0])} * 0x0101010101010101u : 0;
  const std::uint64_t ws_given = plain_ws;
  const zorvek_bridge::StartsFound plain_starts =
      zorvek_bridge::FindEntityOrAddressStartsWith(BlockLayer::Plain, text.data(), blocks, plain_ws);
  const std::size_t plain_last =
      zorvek_bridge::FindLastOfEitherWith(BlockLayer::Plain, text.data(), text.size(), '<', '>');
  for (const BlockLayer layer : zorvek_bridge::BlockLayersHere()) {
    std::vector<zorvek_bridge::NameMasks> names(blocks);
    zorvek_bridge::FindNameMasksWith(layer, text.data(), blocks, names.data());
    Check(names == plain_names);
    std::uint64_t ws = ws_given;
    const zorvek_bridge::StartsFound starts =
        zorvek_bridge::FindEntityOrAddressStartsWith(layer, text.data(), blocks, ws);
    Check(starts == plain_starts && (starts == zorvek_bridge::StartsFound::Others || ws == plain_ws));
    Check(zorvek_bridge::FindLastOfEitherWith(layer, text.data(), text.size(), '<', '>') == plain_last);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static AcknowledgingHost host;
  Initialize(0, &host);
  const std::uint8_t finders = size > 0 ? data[0] : 0;
  // The pass by the first byte's higher bits; one the processor lacks leaves
  // the fastest it has.
  constexpr std::size_t kPasses = std::size(zorvek::kEveryTranslationPass);
  if (!zorvek::UseTranslationPass(zorvek::kEveryTranslationPass[(finders >> 3) % kPasses])) {
    zorvek::UseTranslationPass(zorvek::TranslationPass::Fastest);
  }
  Spans spans = ChooseSpans(data, size);
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (finders & 1) zorvek_bridge::AddEntities(text, spans);
  if (finders & 2) zorvek_bridge::AddUrls(text, spans);
  if (finders & 4) {
    for (std::size_t at = 0; at < text.size(); ++at) {
      if (text[at] == '<' || text[at] == '>') spans.push_back({at, at + 1});
    }
  }

  CheckBlockLayers(text);

  Spans found;
  zorvek_bridge::AddEntities(text, found);
  zorvek_bridge::AddUrls(text, found);
  found = zorvek_bridge::NormalizeSpans(found, text.size());
  Spans in_one_pass;
  zorvek_bridge::AddEntitiesAndUrls(text, in_one_pass);
  Check(zorvek_bridge::NormalizeSpans(in_one_pass, text.size()) == found);
  zorvek_bridge::ProtectedBytes as_bytes(text.size());
  zorvek_bridge::AddEntitiesAndUrls(text, as_bytes);
  Check(as_bytes.ToSpans() == found);

  const Spans normalized = zorvek_bridge::NormalizeSpans(spans, text.size());
  std::string restored = zorvek_bridge::Hidden(text, normalized);
  zorvek_bridge::Restore(restored, 0, text, normalized);
  Check(restored == text);

  const auto pieces =
      zorvek_bridge::SplitIntoPieces(zorvek_bridge::Hidden(text, normalized), normalized, ZORVEK_MAX_MESSAGE_CHARS);
  Check(pieces.size() <= text.size() / 4096 + 1);

  Check(OnUserCommand("zorvek_out", "2") == ZORVEK_COMMAND_HANDLED);
  Check(zorvek_bridge::TranslateOutgoing(kModule, text, spans) ==
        zorvek_bridge_test::WholeTextRule(text, spans, zorvek::kToZorvekTable));

  Check(OnUserCommand("zorvek_in", "1") == ZORVEK_COMMAND_HANDLED);
  const std::optional<std::string> shown = zorvek_bridge::TranslateIncoming(kModule, text, spans);
  Check(shown.has_value() && *shown == zorvek_bridge_test::Bracketed(
                                           zorvek_bridge_test::WholeTextRule(text, spans, zorvek::kToEnglishTable)));
  return 0;
}
