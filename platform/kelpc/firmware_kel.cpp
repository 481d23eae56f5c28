// The DSP program's start, its checks of the blocks and its writes into the data RAM.
#include "platform/kelpc/firmware_kel.h"

#include <algorithm>

#include "platform/kelpc/firmware_layout.h"
#include "platform/kelpc/kelpc_card.h"

namespace pc::kelpc {

using namespace dsp;

std::uint16_t CheckDspBlocks(const DspBlocks& b) {
  // The load flag is tested first because the other words mean nothing until the host has filled
  // the blocks.
  if (b.Ctl(kGo) != 1) return kErrNotLoaded;
  const int task = b.Ctl(kTask);
  if (task != kTaskProfiles && task != kTaskVelocity) return kErrUnknownTask;
  const int nbeam = b.Par(kNbeam), nlag = b.Par(kNlag), npulse = b.Par(kNpulse), nsamp = b.Par(kNsamp);
  if (nbeam < 1 || nbeam > 3 || nlag < 1 || nlag > 3 || nsamp < 1) return kErrOutOfRange;
  // Each derived word must follow from the counts. With 3 beams, 2 lags, 2 pulses and 4 samples:
  // 12 words per pulse, 24 per lag, 48 per beam, and 3 * 2 * 4 * 2 = 48 ACS samples.
  if (b.Par(kWperPulse) != 3 * nsamp || b.Par(kWperLag) != npulse * b.Par(kWperPulse) ||
      b.Par(kWperBeam) != nlag * b.Par(kWperLag) || b.Par(kACSNsamp) != nbeam * nlag * nsamp * npulse)
    return kErrInconsistent;
  if (task == kTaskProfiles) {
    if (npulse != 1 || nlag != 1 || b.Par(kNping) < 1 || nbeam * nsamp > kProfileWords ||
        b.Par(kACSNsamp) > static_cast<int>(kFifoSamples))
      return kErrOutOfRange;
    return 0;
  }
  // With 3 beams and 2 lags: 6 accumulated lags, 84 terms and 9 words per ensemble.
  if (b.Par(kNaccLags) != nbeam * nlag || b.Par(kNaccTerms) != 14 * b.Par(kNaccLags) ||
      b.Par(kWperEns) != 3 * nbeam)
    return kErrInconsistent;
  // The cycles per ping are read unsigned, so a word of 40000 counts as 40000 and not as a
  // negative number.
  if (npulse != 2 || b.ParU(kNCycPerPing) == 0 || b.ParLong(kNCycPerEns) <= 0 || b.Ctl(kExtSync) < 0 ||
      b.Ctl(kExtSync) > 2 || (b.Ctl(kSlave) != 0 && b.Ctl(kSlave) != 4))
    return kErrOutOfRange;
  return 0;
}

KelDspFirmware::KelDspFirmware(std::shared_ptr<acoustic::ProbeModel> water, double sync_rate, Machine* machine)
    : water_(std::move(water)), sync_rate_(sync_rate), machine_(machine) {}

void KelDspFirmware::Start(DspContext& card) {
  card_ = &card;
  Stopped();
  start_tick_ = card.NowTick();
  // Forgetting the page forces Select to write the register, which the host may have changed since
  // the last run.
  page_ = -1;
  Select(0);
  // A refused read counts as 0, so blocks that cannot be read fail the check as not loaded.
  for (int i = 0; i < kCtlWords; ++i)
    blocks_.ctl[static_cast<std::size_t>(i)] = card.ReadWord(static_cast<std::uint16_t>(kCtlAddress + i)).value_or(0);
  for (int i = 0; i < kParWords; ++i)
    blocks_.par[static_cast<std::size_t>(i)] = card.ReadWord(static_cast<std::uint16_t>(kParAddress + i)).value_or(0);
  if (const std::uint16_t code = CheckDspBlocks(blocks_); code != 0) {
    Fail(code);
    return;
  }
  Write(kState, kStateRunning);
  if (blocks_.Ctl(kTask) == kTaskProfiles) {
    StartProfiles();
  } else {
    StartVelocity();
  }
}

// Also called by Start to clear the last run. Unpublished results are dropped; the timer number is
// only zeroed, as the card has already cancelled the timers. card_ stays set.
void KelDspFirmware::Stopped() {
  phase_ = Phase::kIdle;
  error_ = 0;
  pending_.clear();
  profiles_pending_ = false;
  have_plan_ = false;
  plan_ = {};
  timer_ = 0;
  period_ = 0;
  anchor_tick_ = kNever;
  ring_index_ = 255;
  ensembles_ = 0;
  pings_used_ = 0;
}

void KelDspFirmware::RamReturned() { Publish(); }

void KelDspFirmware::PingEnded(const PingInfo& ping) {
  (void)ping;
  if (phase_ != Phase::kProfiles) return;
  // Exactly the block's count: when this runs late, what follows in the FIFO is the next
  // ping's.
  const std::size_t got = card_->ReadAcs(fifo_buffer_.data(), fifo_buffer_.size());
  // A short ping is only noted here; its samples are still summed and the ping still counts.
  if (got < fifo_buffer_.size()) short_ping_ = true;
  for (std::size_t i = 0; i < got; ++i) {
    const AcsSample& s = fifo_buffer_[i];
    // Place i holds the same beam and sample in every ping, so the amplitudes add up place by
    // place.
    amp_sum_[i] += s.bytes[0];
    for (int c = 0; c < 2; ++c) {
      const int v = s.bytes[1 + c];
      cs_min_[c] = std::min(cs_min_[c], v);
      cs_max_[c] = std::max(cs_max_[c], v);
      cs_sum_[c] += v;
    }
    ++cs_count_;
  }
  if (++pings_ >= nping_) FinishProfiles();
}

void KelDspFirmware::Select(int page) {
  if (page == page_) return;
  // The page is remembered only when the card accepted it, so a refused selection is tried again
  // next time.
  if (card_->SelectPage(page)) page_ = page;
}

void KelDspFirmware::Write(std::uint16_t address, std::uint16_t value) { card_->WriteWord(address, value); }

void KelDspFirmware::WriteClock() {
  const Tick ticks = card_->NowTick() - start_tick_;
  const std::int64_t nanos = ticks * card_->tick_nanos();
  // The count of 20 microsecond units wraps at 16 bits, about every 1.31 s. After 3,750,000 ticks
  // of 400 ns, which is 1.5 s, it is 75000 - 65536 = 9464 and the seconds are 1.
  const auto us20 = static_cast<std::uint16_t>((nanos / 20000) & 0xFFFF);
  const auto seconds = static_cast<std::uint32_t>(nanos / 1'000'000'000);
  Write(kUs20, us20);
  Write(kSecond, static_cast<std::uint16_t>(seconds & 0xFFFF));
  Write(kSecond + 1, static_cast<std::uint16_t>(seconds >> 16));
}

void KelDspFirmware::Fail(std::uint16_t code) {
  phase_ = Phase::kIdle;
  error_ = code;
  card_->SetPingHooks(false);
  Select(0);
  Write(kErr, code);
  Write(kFini, 1);
  Write(kState, kStateFailed);
  // Data ready is raised last, so the host finds the error code, the finish flag and the state
  // already written.
  card_->SetDataReady();
}

void KelDspFirmware::Publish() {
  // Results stay queued when the host holds the RAM; RamReturned calls this again. card_ is null
  // until the first Start.
  if (card_ == nullptr || !card_->HoldsRam()) return;
  if (profiles_pending_) PublishProfiles();
  if (pending_.empty()) return;
  Select(0);
  for (const Record& r : pending_)
    for (int i = 0; i < kRecordWords; ++i)
      Write(static_cast<std::uint16_t>(kRingAddress + kRecordWords * r.index + i), r.words[static_cast<std::size_t>(i)]);
  // Written after the records, so the number never names a ring place still to be filled. Several
  // waiting records are announced together, by the newest index and one data ready.
  Write(kEnsSeqNum, pending_.back().index);
  WriteClock();
  pending_.clear();
  card_->SetDataReady();
}

}  // namespace pc::kelpc
