/*
 * Simulates an analog input board on a machine's I/O ports: a program selects a channel, starts a
 * conversion, waits for the busy bit to clear and reads the result in two bytes. Time comes from
 * the machine's clock, so busy and settling are worked out from stored times when a port is
 * accessed, with no event of their own. Only the pacer uses the scheduler, calling TriggerScan at
 * each tick to request an interrupt. InstallDas08Board builds the board from the machine
 * description, and a registry by machine lets FindDas08 reach it.
 */
#include "platform/das08/das08_board.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace pc {

namespace {

constexpr std::uint8_t kStatusBusy = 0x80;
constexpr std::uint8_t kInterruptEnable = 0x08;
constexpr std::uint8_t kChannelMask = 0x07;
constexpr double kMaxPacerHz = 1000;  // a scan takes about a quarter of a millisecond

// Pointers here do not own the boards; the constructor enters a board and the destructor takes it
// out.
std::map<const Machine*, Das08Board*>& Boards() {
  static std::map<const Machine*, Das08Board*> boards;
  return boards;
}

[[noreturn]] void BadDescription(const std::string& why) {
  std::fprintf(stderr, "machine description: %s\n", why.c_str());
  std::exit(1);
}

// Takes decimal or 0x hexadecimal, so "0x300" gives 768. The whole string must be used up: "12a",
// "0x" and an empty string fail.
bool ParseUnsigned(const std::string& s, unsigned long& out) {
  int base = 10;
  std::string_view digits = s;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  }
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out, base);
  return ec == std::errc() && end == digits.data() + digits.size() && !digits.empty();
}

}  // namespace

// Returns nothing at the first bad option and, when `error` is not null, puts the reason there
// with the line number already in front.
std::optional<Das08Config> ParseDas08Entry(const DescriptionEntry& entry, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<Das08Config> {
    if (error) *error = "line " + std::to_string(entry.line) + ": das08: " + why;
    return std::nullopt;
  };
  if (!entry.args.empty()) return fail("unexpected \"" + entry.args[0] + "\"");
  Das08Config config;
  for (const auto& [name, value] : entry.options) {
    unsigned long n = 0;
    if (name == "port") {
      // The last port of the block must still fit in the 16-bit port space.
      if (!ParseUnsigned(value, n) || n > 0x10000 - Das08Board::kPortCount)
        return fail("port=" + value + " is not an I/O port");
      config.port = static_cast<std::uint16_t>(n);
    } else if (name == "irq") {
      if (!ParseUnsigned(value, n) || n < 2 || n > 7) return fail("irq=" + value + ": 2 to 7");
      config.irq = static_cast<int>(n);
    } else if (name == "pacer") {
      const std::optional<double> hz = entry.NumberOption("pacer", 0);
      // Written as a negated range so that a NaN is refused too.
      if (!hz || !(*hz >= 0 && *hz <= kMaxPacerHz))
        return fail("pacer=" + value + ": scans per second, 0 to 1000");
      config.pacer_hz = *hz;
    } else if (name.size() == 3 && name[0] == 'c' && name[1] == 'h' && name[2] >= '0' &&
               name[2] <= '7') {
      std::string why;
      std::optional<Das08Signal> s = Das08Signal::Parse(value, &why);
      if (!s) return fail(name + ": " + why);
      config.channels[static_cast<std::size_t>(name[2] - '0')] = *s;
    } else {
      return fail("unknown option \"" + name + "\" (port, irq, pacer, ch0 to ch7)");
    }
  }
  return config;
}

// The last channel switch is dated 1000 time constants back, so the input counts as fully settled
// and a first conversion sees no leftover of an earlier level.
Das08Board::Das08Board(Machine& m, const Das08Config& config)
    : m_(m),
      base_(config.port),
      irq_(config.irq),
      signals_(config.channels),
      switched_at_(m.clock().Now() - 1000 * kSettlingTau) {
  claim_ = m.bus().Claim(base_, kPortCount, *this);
  // A board that did not get its ports is neither registered nor paced; InstallDas08Board checks
  // ok() and ends the program.
  if (!ok()) return;
  Boards()[&m_] = this;
  SetPacer(config.pacer_hz);
}

Das08Board::~Das08Board() {
  // The pacer's callback holds `this`, so it must not outlive the board.
  m_.scheduler().Cancel(pacer_event_);
  if (request_) m_.pic().Lower(irq_);
  auto& boards = Boards();
  // Erases only its own entry: a board whose claim failed must not remove the one registered for
  // the same machine.
  if (auto it = boards.find(&m_); it != boards.end() && it->second == this) boards.erase(it);
}

// Raises the interrupt line and holds it until Write8 clears the enable bit. A handler therefore
// has to write that bit as 0 and then as 1 before another scan can be requested; triggers in
// between count as lost.
bool Das08Board::TriggerScan() {
  if (!inte_ || request_) {  // disabled, or merged with the request still pending
    ++requests_lost_;
    return false;
  }
  ++requests_raised_;
  request_ = true;
  m_.pic().Raise(irq_);
  return true;
}

void Das08Board::SetSignal(int channel, Das08Signal signal) {
  signals_.at(static_cast<std::size_t>(channel)) = signal;
}

// Replaces any running pacer; 0 or less stops it. The first tick comes one full period from now:
// 1000 Hz gives a period of 1000000 ns.
void Das08Board::SetPacer(double hz) {
  m_.scheduler().Cancel(pacer_event_);
  pacer_event_ = Scheduler::kNoEvent;
  pacer_period_ = hz > 0 ? static_cast<Nanos>(std::llround(1e9 / hz)) : 0;
  if (pacer_period_ == 0) return;
  pacer_next_ = m_.clock().Now() + pacer_period_;
  SchedulePacer();
}

// Each tick schedules the next, so one pacer event is outstanding at a time.
void Das08Board::SchedulePacer() {
  pacer_event_ = m_.scheduler().At(pacer_next_, [this] {
    pacer_event_ = Scheduler::kNoEvent;
    TriggerScan();
    // Keep the phase; a real clock that fell behind skips the ticks it missed.
    const Nanos now = m_.clock().Now();
    pacer_next_ += pacer_period_;
    // With period 10, a tick due at 10 that runs at 35 first moves to 20, then by (15 / 10 + 1) *
    // 10 to 40. The next tick is thus later than now and still on the original grid.
    if (pacer_next_ <= now)
      pacer_next_ += ((now - pacer_next_) / pacer_period_ + 1) * pacer_period_;
    SchedulePacer();
  });
}

// The input approaches the target exponentially after a switch: going from 0 to 5, it stands at
// about 3.16 after one kSettlingTau.
double Das08Board::MuxOutput(Nanos t, double target) const {
  const double elapsed = static_cast<double>(t - switched_at_);
  return target +
         (switched_from_ - target) * std::exp(-elapsed / static_cast<double>(kSettlingTau));
}

void Das08Board::SelectChannel(int channel) {
  // Selecting the same channel again, as a write that only changes the interrupt bit does, must
  // not restart the settling.
  if (channel == channel_) return;
  const Nanos t = m_.clock().Now();
  // Taken before switched_at_ and channel_ change, since MuxOutput still needs the old switch
  // time. A switch made before the last one settled goes on from the level reached so far.
  switched_from_ = MuxOutput(t, signals_[static_cast<std::size_t>(channel_)].Mean(t));
  switched_at_ = t;
  channel_ = channel;
}

// A start while busy is ignored. The level is sampled at the start, so a channel change during the
// conversion does not affect its result.
void Das08Board::StartConversion() {
  const Nanos t = m_.clock().Now();
  if (t < busy_until_) return;
  // Keeps the previous code for reads made while the new conversion runs.
  result_ = converting_;
  const double level = signals_[static_cast<std::size_t>(channel_)].Sample(t);
  converting_ = Das08Signal::CodeOf(MuxOutput(t, level));
  busy_until_ = t + kConversionTime;
  ++conversions_;
}

// The new code appears once the clock reaches busy_until_; no event has to move it into result_.
int Das08Board::Result() const {
  const bool busy = m_.clock().Now() < busy_until_;
  return busy ? result_ : converting_;
}

std::uint8_t Das08Board::Read8(std::uint16_t port) {
  // The 12-bit code is left-aligned over two ports: 0xABC reads as 0xC0 at offset 0 and 0xAB at
  // offset 1. In the status byte, busy with interrupts enabled on channel 5 reads 0x8D.
  switch (port - base_) {
    case 0:
      return static_cast<std::uint8_t>((Result() & 0x0F) << 4);
    case 1:
      return static_cast<std::uint8_t>(Result() >> 4);
    case 2: {
      const bool busy = m_.clock().Now() < busy_until_;
      return static_cast<std::uint8_t>((busy ? kStatusBusy : 0) | (inte_ ? kInterruptEnable : 0) |
                                       channel_);
    }
    default:
      return 0xFF;
  }
}

void Das08Board::Write8(std::uint16_t port, std::uint8_t value) {
  switch (port - base_) {
    case 1:
      // The value written does not matter; the write itself starts the conversion.
      StartConversion();
      return;
    case 2:
      SelectChannel(value & kChannelMask);
      inte_ = (value & kInterruptEnable) != 0;
      // Clearing the enable bit also acknowledges a pending request and drops the line.
      if (!inte_ && request_) {
        request_ = false;
        m_.pic().Lower(irq_);
      }
      return;
    default:
      return;
  }
}

Das08Board* FindDas08(Machine& m) {
  auto it = Boards().find(&m);
  return it == Boards().end() ? nullptr : it->second;
}

// Does nothing on a machine without the board.
void TriggerAnalogScan(Machine& m) {
  if (Das08Board* board = FindDas08(m)) board->TriggerScan();
}

// No entry means no board; a bad or second entry, or ports already in use, ends the program with
// status 1.
void InstallDas08Board(Machine& m) {
  const std::vector<const DescriptionEntry*> entries = m.description().All("das08");
  if (entries.empty()) return;
  if (entries.size() > 1)
    BadDescription("line " + std::to_string(entries[1]->line) +
                   ": das08: only one board is supported");
  std::string error;
  std::optional<Das08Config> config = ParseDas08Entry(*entries[0], &error);
  if (!config) BadDescription(error);
  auto& board = m.Own(std::make_unique<Das08Board>(m, *config));
  if (!board.ok())
    BadDescription("line " + std::to_string(entries[0]->line) +
                   ": das08: ports already taken by another device");
}

}  // namespace pc
