// The program on a KelPc card's DSP: the two tasks the probe control asks for.
//
// At its start (the first rise of control bit 0 after a card reset) it reads the control
// and parameter blocks from page 0 and checks them: a block that is not loaded
// (PCDspGo not 1), an unknown task, a derived word that disagrees with its rule or an
// impossible count makes it set PCDspErr (firmware_layout.h), PCDspFini 1 and data
// ready at once, so the host fails straight away rather than by its time-out.
//
// Task 10, amplitude profiles: for PCNping pings it takes the PCACSNsamp samples each
// ping brings into the FIFO (PCNsamp per beam), averages the amplitude per beam and
// sample into page 1 from word 4096 (truncated), keeps the minimum, maximum and mean of
// the cos and sin channels over all of them in page 0 from word 512, then sets PCDspFini
// 1 and data ready. A ping that brings fewer samples ends with PCDspErr 5.
//
// Task 11, velocity collection, until the card is reset: it counts the sequencer's
// pings, each worth PCNCycPerPing (read unsigned) of the half-slot ticks in which
// PCNCycPerEns is given, and closes an ensemble with the ping that brings the count to
// PCNCycPerEns (the remainder carries over), so ensembles last PCNCycPerEns ticks on
// average, one sample period; master and slave cards count the same pings of the sync
// line. With PCExtSync 1 the counting starts at the first external sync pulse, with 2
// every sync pulse closes an ensemble of the pings since the one before. Per beam and
// lag it accumulates 14 sums of the pulse pairs' samples (cos, sin, their squares and
// cross products, amplitudes), turns them into the covariance of the pair with the
// channels' mean removed, its phase and its correlation; lags 2 and 3 refine lag 1's
// velocity (PCPhaseToVel2/3, PCUa2/3) where their correlation reaches PCCorrTreshold;
// the beams go through PCXformMat and PCPhaseToVel1 into 0.1 mm/s. The record goes into
// the next ring place, PCEnsSeqNum names it, data ready is set.
//
// The program writes into the data RAM only while it holds it; results that come while
// the host has it wait until the RAM is given back. It keeps to the page it selected
// itself, so a host that does not restore the page register sends its writes astray.
// PCAnOutScale1/2 and PCNoiseLevel are accepted and not used.
//
// The master card's program (control bit 2 clear) also pulses the card's end-of-ensemble
// output, wired to the analog-input board's trigger (das08/das08_board.h), at every
// ensemble it closes.
//
// The samples come from the probe's signal: the FIFO in task 10; in task 11, for speed,
// the water model synthesizes each closed ensemble's samples in the FIFO's order from
// the ping pattern in the timing RAM.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/acoustic/probe_model.h"
#include "platform/kelpc/dsp_firmware.h"

namespace pc {
class Machine;
}

namespace pc::kelpc {

// The blocks as the DSP reads them.
struct DspBlocks {
  std::array<std::uint16_t, 11> ctl{};
  std::array<std::uint16_t, 39> par{};
  std::int16_t Ctl(int word) const { return static_cast<std::int16_t>(ctl[static_cast<std::size_t>(word)]); }
  std::int16_t Par(int word) const { return static_cast<std::int16_t>(par[static_cast<std::size_t>(word)]); }
  std::uint16_t ParU(int word) const { return par[static_cast<std::size_t>(word)]; }
  std::int32_t ParLong(int word) const {
    return static_cast<std::int32_t>(par[static_cast<std::size_t>(word)] |
                                     (static_cast<std::uint32_t>(par[static_cast<std::size_t>(word) + 1]) << 16));
  }
};

// 0 when the blocks can be run, else the PCDspErr code.
std::uint16_t CheckDspBlocks(const DspBlocks& blocks);

class KelDspFirmware final : public DspFirmware {
 public:
  // `sync_rate`: external sync pulses per second on the card's sync input (0: none);
  // `machine`: where the end-of-ensemble output goes (nullptr: nowhere).
  KelDspFirmware(std::shared_ptr<acoustic::ProbeModel> water, double sync_rate, Machine* machine = nullptr);

  void Start(DspContext& card) override;
  void RamReturned() override;
  void Stopped() override;
  void PingEnded(const PingInfo& ping) override;

  // For tests and the benchmark.
  acoustic::ProbeModel& water() { return *water_; }
  std::uint16_t error() const { return error_; }
  bool running() const { return phase_ != Phase::kIdle; }
  std::int64_t ensembles() const { return ensembles_; }
  std::int64_t pings_used() const { return pings_used_; }

 private:
  enum class Phase { kIdle, kProfiles, kWaitSync, kVelocity };

  struct Record {
    std::uint16_t index;
    std::array<std::uint16_t, 9> words;
  };

  // Data RAM through the page this program selected.
  void Select(int page);
  void Write(std::uint16_t address, std::uint16_t value);
  void Fail(std::uint16_t code);
  void Publish();
  void WriteClock();

  // Task 10.
  void StartProfiles();
  void FinishProfiles();
  void PublishProfiles();

  // Task 11.
  void StartVelocity();
  void BeginCounting();
  void PlanNextEnsemble();
  void ScheduleWake();
  void Wake();
  void OnSync();
  Tick NextSyncTick() const;
  void LearnPeriod();
  void ScheduleLearning();
  bool EnsurePlan();
  void CloseEnsemble(std::int64_t pings);
  std::array<std::uint16_t, 9> ComputeRecord(const std::vector<AcsSample>& samples, std::int64_t pings) const;

  std::shared_ptr<acoustic::ProbeModel> water_;
  double sync_rate_;
  Machine* machine_;
  DspContext* card_ = nullptr;
  Phase phase_ = Phase::kIdle;
  DspBlocks blocks_;
  int page_ = -1;
  std::uint16_t error_ = 0;
  Tick start_tick_ = 0;

  // Task 10.
  int nbeam_ = 0, nlag_ = 0, nsamp_ = 0, nping_ = 0, acs_per_ping_ = 0;
  int pings_ = 0;
  bool short_ping_ = false;
  bool profiles_pending_ = false;
  std::vector<std::int32_t> amp_sum_;
  std::vector<AcsSample> fifo_buffer_;
  int cs_min_[2] = {}, cs_max_[2] = {};
  std::int64_t cs_sum_[2] = {};
  std::int64_t cs_count_ = 0;

  // Task 11.
  int sync_mode_ = 0;
  std::int64_t cycles_per_ping_ = 0, cycles_per_ens_ = 0;
  std::int64_t accumulated_ = 0;    // cycles counted toward the next ensemble
  std::int64_t last_close_ = 0;     // ping index that closed the last ensemble
  std::int64_t next_close_ = 0;     // ping index that closes the next one
  Tick anchor_tick_ = kNever;       // a known ping end, and its ping index
  std::int64_t anchor_index_ = 0;
  Tick period_ = 0;                 // ticks per ping, 0 while unknown
  std::uint64_t timer_ = 0;
  bool have_plan_ = false;
  acoustic::ProbeModel::PingPlan plan_;
  std::vector<AcsSample> samples_;
  std::uint16_t ring_index_ = 255;
  std::vector<Record> pending_;
  std::int64_t ensembles_ = 0;
  std::int64_t pings_used_ = 0;
};

}  // namespace pc::kelpc
