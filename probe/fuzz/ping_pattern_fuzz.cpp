// The ping builders on raw run parameters, as a data file or a damaged configuration
// may bring them: a run-parameter record of any bytes, any ping type and beam count,
// master or slave. A pattern is built inside its image or refused; never written
// outside it.
#include <cstdint>
#include <cstring>

#include "drivers/card/ping_pattern.h"
#include "probe/card_timing.h"
#include "probe/jex_ctl.h"
#include "test_support/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const int type = in.ConsumeIntegralInRange(0, 3);
  const int beams = in.ConsumeIntegralInRange(0, 5);
  const bool master = in.ConsumeBool();
  std::uint8_t bytes[kJexCtlBytes] = {};
  const auto raw = in.ConsumeBytes<std::uint8_t>(kJexCtlBytes);
  if (!raw.empty()) std::memcpy(bytes, raw.data(), raw.size());
  const JexCtlType ctl = DecodeJexCtl(bytes);

  PingTiming timing = PingTimingOf(ctl);
  TimingImage image(TimingImageLength(ctl.BeamDelay));
  KEL_FUZZ_CHECK(image.allocated(), "the work buffer");
  KEL_FUZZ_CHECK(image.length() >= 0 && image.length() <= kTimingImageBytes, "the image fits the work buffer");
  const bool built = BuildTimingImage(type, beams, timing, master, image);
  if (built) KEL_FUZZ_CHECK(image.fits(), "a pattern that is built fits its image");
  if (type == 3) KEL_FUZZ_CHECK(!built, "an unknown ping type is refused");
  return 0;
}
