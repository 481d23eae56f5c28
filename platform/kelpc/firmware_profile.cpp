// Task 10: amplitude profiles and the cos/sin statistics.
#include <algorithm>

#include "platform/kelpc/firmware_kel.h"
#include "platform/kelpc/firmware_layout.h"

namespace pc::kelpc {

using namespace dsp;

void KelDspFirmware::StartProfiles() {
  nbeam_ = blocks_.Par(kNbeam);
  nsamp_ = blocks_.Par(kNsamp);
  nping_ = blocks_.Par(kNping);
  acs_per_ping_ = blocks_.Par(kACSNsamp);
  pings_ = 0;
  short_ping_ = false;
  amp_sum_.assign(static_cast<std::size_t>(acs_per_ping_), 0);
  fifo_buffer_.assign(static_cast<std::size_t>(acs_per_ping_), AcsSample{});
  // Starting at opposite ends of the byte range lets the first sample set both extremes.
  cs_min_[0] = cs_min_[1] = 255;
  cs_max_[0] = cs_max_[1] = 0;
  cs_sum_[0] = cs_sum_[1] = 0;
  cs_count_ = 0;
  phase_ = Phase::kProfiles;
  card_->SetPingHooks(true);
}

void KelDspFirmware::FinishProfiles() {
  card_->SetPingHooks(false);
  phase_ = Phase::kIdle;
  // The sums stay in amp_sum_ until PublishProfiles turns them into averages.
  profiles_pending_ = true;
  Publish();
}

// Each profile word is a truncated average over nping_, which must not be zero: a sum of 1009 over
// 10 pings is written as 100.
void KelDspFirmware::PublishProfiles() {
  profiles_pending_ = false;
  Select(kProfilePage);
  for (int i = 0; i < nbeam_ * nsamp_; ++i)
    Write(static_cast<std::uint16_t>(kProfileAddress + i),
          static_cast<std::uint16_t>(amp_sum_[static_cast<std::size_t>(i)] / nping_));
  // Statistics and control words lie in page 0; without this switch they would land among the
  // profiles in page 1.
  Select(0);
  // With no statistics samples the mean is 0 and the division is skipped.
  auto mean = [&](int c) { return cs_count_ > 0 ? static_cast<std::uint16_t>(cs_sum_[c] / cs_count_) : std::uint16_t{0}; };
  const std::uint16_t stat[6] = {static_cast<std::uint16_t>(cs_min_[0]), static_cast<std::uint16_t>(cs_max_[0]), mean(0),
                                 static_cast<std::uint16_t>(cs_min_[1]), static_cast<std::uint16_t>(cs_max_[1]), mean(1)};
  for (int i = 0; i < 6; ++i) Write(static_cast<std::uint16_t>(kStatAddress + i), stat[i]);
  if (short_ping_) error_ = kErrSamples;
  Write(kErr, error_);
  Write(kFini, 1);
  Write(kState, kStateFinished);
  WriteClock();
  // The host is signalled last, once results, error code and state are all written.
  card_->SetDataReady();
}

}  // namespace pc::kelpc
