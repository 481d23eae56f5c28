// TTYLINK's outside input: "TTYLINK.SET" of any bytes loads as its settings (when they
// can be used, the log fields cleared) or as the defaults, its codec gives back the
// bytes it decoded, and settings in force save and load back unchanged; the DOS text
// decoder of the command files reads the same text however the bytes are split (the
// input's last bytes say where); the RS485 address typed into the selection window is
// 1 to 15 or none.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "programs/terminal/comm_param.h"
#include "programs/terminal/dos_text.h"
#include "programs/terminal/rs485.h"
#include "test_support/fuzz/fuzz_input.h"

namespace {

void CheckSettingsFile(const std::string& bytes) {
  const kelfuzz::Scratch scratch;
  KEL_FUZZ_CHECK(kelfuzz::WriteFile(kCommParamFileName, bytes), "the settings file is written");
  const CommParamType loaded = LoadCommParam();
  KEL_FUZZ_CHECK(CommParamUsable(loaded), "the settings in force can be used");
  KEL_FUZZ_CHECK(loaded.fpLog == 0 && loaded.fileNameLog == 0 && loaded.logActive == 0, "the log fields cleared");

  CommParamBytes raw{};
  std::memcpy(raw.data(), bytes.data(), std::min(raw.size(), bytes.size()));
  const CommParamType decoded = DecodeCommParam(raw);
  KEL_FUZZ_CHECK(EncodeCommParam(decoded) == raw, "decode then encode gives the bytes back");
  CommParamType expected = DefaultCommParam();
  if (bytes.size() >= raw.size() && CommParamUsable(decoded)) {
    expected = decoded;
    expected.fpLog = expected.fileNameLog = 0;
    expected.logActive = 0;
  }
  KEL_FUZZ_CHECK(loaded == expected, "the file's settings or the defaults");

  KEL_FUZZ_CHECK(SaveCommParam(loaded), "the settings save");
  KEL_FUZZ_CHECK(LoadCommParam() == loaded, "saved settings load back unchanged");
}

void CheckCommandText(FuzzedDataProvider& in) {
  std::vector<std::size_t> cuts;
  for (int n = in.ConsumeIntegralInRange(0, 6); n > 0; --n) cuts.push_back(in.ConsumeIntegralInRange<std::size_t>(0, 40));
  const std::vector<std::uint8_t> bytes = in.ConsumeRemainingBytes<std::uint8_t>();
  std::string whole, pieces;
  DosTextDecoder one, split;
  one.Feed(bytes.data(), bytes.size(), whole);
  one.Finish(whole);
  std::size_t at = 0;
  for (std::size_t cut : cuts) {
    const std::size_t n = std::min(cut, bytes.size() - at);
    split.Feed(bytes.data() + at, n, pieces);
    at += n;
  }
  split.Feed(bytes.data() + at, bytes.size() - at, pieces);
  split.Finish(pieces);
  KEL_FUZZ_CHECK(whole == pieces, "the same text however the bytes are split");
  KEL_FUZZ_CHECK(whole.find('\x1A') == std::string::npos, "Ctrl+Z ends the text");
  KEL_FUZZ_CHECK(whole.size() <= bytes.size(), "no byte more than the file's");
}

void CheckAddress(const std::string& typed) {
  const auto address = ParseRs485Address(typed.c_str());
  if (!address) return;
  KEL_FUZZ_CHECK(*address >= kRs485FirstAddress && *address <= kRs485LastAddress, "an address of the bus");
  const char* p = typed.c_str();
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  if (*p == '+' || *p == '-') ++p;
  KEL_FUZZ_CHECK(*p >= '0' && *p <= '9', "an address is a number");
  const auto bytes = Rs485SelectionBytes(*address);
  KEL_FUZZ_CHECK(bytes[0] == 0xF0 && bytes[1] == 0xE0 && bytes[2] == (0xF0 | *address), "the selection bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckSettingsFile(std::string(reinterpret_cast<const char*>(data), size));
  FuzzedDataProvider in(data, size);
  CheckAddress(in.ConsumeRandomLengthString(24));
  CheckCommandText(in);
  return 0;
}
