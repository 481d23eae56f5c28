// Bytes from a terminal turned into key words: any bytes, fed whole or split at any
// points (the first bytes of the input say where), give the same keys once the terminal
// goes idle, and no key word 0.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal_keys.h"
#include "test_support/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  std::vector<std::size_t> cuts;
  for (int n = in.ConsumeIntegralInRange(0, 8); n > 0; --n) cuts.push_back(in.ConsumeIntegralInRange<std::size_t>(0, 64));
  const std::string bytes = in.ConsumeRemainingBytesAsString();

  std::vector<std::uint16_t> whole;
  pc::TerminalKeyDecoder one;
  one.Feed(bytes, whole);
  one.Idle(whole);
  KEL_FUZZ_CHECK(!one.Pending(), "nothing held once idle");

  std::vector<std::uint16_t> pieces;
  pc::TerminalKeyDecoder split;
  std::string_view rest = bytes;
  for (std::size_t cut : cuts) {
    const std::size_t n = std::min(cut, rest.size());
    split.Feed(rest.substr(0, n), pieces);
    rest.remove_prefix(n);
  }
  split.Feed(rest, pieces);
  split.Idle(pieces);

  KEL_FUZZ_CHECK(pieces == whole, "the same keys however the bytes are split");
  for (std::uint16_t k : whole) KEL_FUZZ_CHECK(k != 0, "no key word 0");
  return 0;
}
