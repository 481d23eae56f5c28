// The setup records and their files, from a bundle (test_support/fuzz/fuzz_input.h) of
// "JEXUSER.SET" and "DISPLAY.SET" ("@@#" gives a file its checksum). A file that is
// missing, short, damaged or holds a record that is not usable gives the defaults; what
// is loaded is usable, saves and loads again unchanged. Every record codec gives back
// the bytes it decoded from each file.
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "probe/jex_conf.h"
#include "probe/jex_ctl.h"
#include "probe/jex_file_records.h"
#include "probe/jex_sys.h"
#include "probe/setup_records.h"
#include "test_support/fuzz/fuzz_input.h"

namespace {

// Encode(Decode(bytes)) == bytes for a codec over fixed-size arrays.
template <std::size_t N, class Decode, class Encode>
void RoundTrip(const std::string& source, Decode decode, Encode encode, const char* what) {
  std::array<std::uint8_t, N> in{};
  std::memcpy(in.data(), source.data(), std::min(N, source.size()));
  std::array<std::uint8_t, N> out{};
  encode(decode(in), out);
  if (in != out) kelfuzz::Fail("%s: the bytes decoded are not the bytes encoded", what);
}

void RoundTrips(const std::string& bytes) {
  RoundTrip<kUserSetupBytes>(
      bytes, [](const auto& in) { return DecodeUserSetup(in); },
      [](const UserSetupType& v, auto& out) { EncodeUserSetup(v, out); }, "UserSetupType");
  RoundTrip<kDisplaySetupBytes>(
      bytes, [](const auto& in) { return DecodeDisplaySetup(in); },
      [](const DisplaySetupType& v, auto& out) { EncodeDisplaySetup(v, out); }, "DisplaySetupType");
  RoundTrip<kJexProcParBytes>(
      bytes, [](const auto& in) { return DecodeJexProc(in); },
      [](const JexProcParType& v, auto& out) { EncodeJexProc(v, out); }, "JexProcParType");
  RoundTrip<kJexConfBytes>(
      bytes, [](const auto& in) { return DecodeJexConf(in.data()); },
      [](const JexConfType& v, auto& out) { EncodeJexConf(v, out.data()); }, "JexConfType");
  RoundTrip<kJexCtlBytes>(
      bytes, [](const auto& in) { return DecodeJexCtl(in.data()); },
      [](const JexCtlType& v, auto& out) { EncodeJexCtl(v, out.data()); }, "JexCtlType");
  RoundTrip<kJexSysBytes>(
      bytes, [](const auto& in) { return DecodeJexSys(in.data()); },
      [](const JexSysParType& v, auto& out) { EncodeJexSys(v, out.data()); }, "JexSysParType");
  RoundTrip<kJexHdrBytes>(
      bytes, [](const auto& in) { return DecodeJexHdr(in.data()); },
      [](const JexHdrType& v, auto& out) { EncodeJexHdr(v, out.data()); }, "JexHdrType");
  RoundTrip<kJexSystemConfigBytes>(
      bytes, [](const auto& in) { return DecodeJexSystemConfig(in.data()); },
      [](const JexSystemConfigType& v, auto& out) { EncodeJexSystemConfig(v, out.data()); },
      "JexSystemConfigType");
}

template <std::size_t N, class Encode, class T>
std::array<std::uint8_t, N> Bytes(Encode encode, const T& record) {
  std::array<std::uint8_t, N> out{};
  encode(record, out);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const kelfuzz::Bundle bundle = kelfuzz::SplitBundle(data, size);
  for (const kelfuzz::BundleFile& f : bundle.files) RoundTrips(f.bytes);
  const kelfuzz::Scratch scratch;
  if (!kelfuzz::WriteBundleFiles(bundle)) return 0;

  LoadUserSetup();
  KEL_FUZZ_CHECK(UserSetupIsUsable(UserSetup), "the user setup in force is usable");
  KEL_FUZZ_CHECK(strnlen(OldRecordingFile, sizeof OldRecordingFile) < sizeof OldRecordingFile,
                 "the previous recording name is terminated");
  LoadDisplaySetup();
  KEL_FUZZ_CHECK(DisplaySetupIsUsable(DisplaySetup), "the display setup in force is usable");

  // What is in force saves, and loads back as it was (the recording name aside, which a
  // load always resets).
  const auto user = Bytes<kUserSetupBytes>([](const UserSetupType& v, auto& out) { EncodeUserSetup(v, out); },
                                           UserSetup);
  const auto display = Bytes<kDisplaySetupBytes>(
      [](const DisplaySetupType& v, auto& out) { EncodeDisplaySetup(v, out); }, DisplaySetup);
  if (SaveUserSetup() == 0) {
    LoadUserSetup();
    KEL_FUZZ_CHECK((Bytes<kUserSetupBytes>([](const UserSetupType& v, auto& out) { EncodeUserSetup(v, out); },
                                           UserSetup) == user),
                   "a saved user setup loads unchanged");
  }
  if (SaveDisplaySetup() == 0) {
    LoadDisplaySetup();
    KEL_FUZZ_CHECK((Bytes<kDisplaySetupBytes>([](const DisplaySetupType& v, auto& out) { EncodeDisplaySetup(v, out); },
                                              DisplaySetup) == display),
                   "a saved display setup loads unchanged");
  }
  return 0;
}
