// What one serial-port entry with `peer=instrument` says about the simulated
// self-contained instrument (or what the `instrument` tool's options say):
//
//   com1 peer=instrument [baud=9600] [system=JEX] [version=5.30] [wake=break|byte]
//        [banner-delay=MS] [files=N|NAME:SIZE,...] [size=BYTES] [date=YYYY-MM-DD]
//        [seed=N] [capacity=BYTES] [serial=TEXT] [format-time=MS] [ack-timeout=MS]
//        [fault=ITEM,...] [fault-on=all|dir|download]
//
// baud: the rate of its hardware switch, where it wakes (1200 to 115200). system and
// version: the three-letter family code and the firmware version of its "Ver" line.
// wake: what wakes it from sleep, a line break (default) or, on a line that cannot carry
// one (a pseudo-terminal), the first byte; the banner follows banner-delay ms after the
// break ends or after that byte (default 50). files: how many deployment files its
// recorder holds (named DEP0001, DEP0002, ...) or their names and sizes; size: the size
// of each counted file (default: from the seed, 1 000 to 60 000 bytes); date: the day
// the first deployment was written (the later ones follow a few days apart); seed: the
// files' contents, their times and the random faults. capacity: the recorder's size in
// bytes (default 64 MB). format-time: how long a format takes (default 3000).
// ack-timeout: how long it waits for the PC's 'a' or 'b' before it gives a transfer up
// (default 15000, longer than the PC's own time-outs at every rate).
//
// Fault items. P counts the packets of each transfer from 1 (the first packet after the
// ready byte); N is how many sends of that packet in each transfer are spoiled (default
// 1); `*:R` instead spoils each packet sent with probability R (0 to 1), seeded:
//   corrupt:P[:N]  corrupt:*:R        one byte of the packet changed
//   drop:P[:N]     drop:*:R           one byte of the packet left out
//   duplicate:P[:N] duplicate:*:R     one byte of the packet sent twice
//   delay:P:MS[:N] delay:*:R:MS       one byte of the packet held back MS ms
//   length:P:L[:N]                    the packet's length field says L
//   lost-ack:P[:N]                    the 'a' that answers packet P is not heard
//   slow-echo:MS                      every echoed character MS ms late
//   no-prompt                         the wake-up banner ends without its '>'
//   asleep                            nothing wakes it
//   refuse-baud                       "BAUD" is answered with an error
//   bad-names                         hostile names among its files: "..", ".", "../UP",
//                                     "A/B", "A\B", "C:X", a control character, an
//                                     empty name and one of 13 bytes without terminator
//   wild-dates                        some entries with a wire year of 64000 and fields
//                                     of 255
//   wild-sizes                        some entries and descriptors whose size (0, -5,
//                                     2147483647) is not the file's
// fault-on: which transfers the packet faults touch (default all).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/machine_description.h"

namespace pc::instrument {

enum class WakeOn { kBreak, kFirstByte };
enum class TransferKind { kDirectory, kDownload };

// A fault on the packets of a transfer.
struct PacketFault {
  enum class Kind { kCorrupt, kDrop, kDuplicate, kDelay, kLength, kLostAck };
  Kind kind = Kind::kCorrupt;
  int packet = 0;       // 1.., or 0 for at random
  int sends = 1;        // spoiled sends of that packet per transfer
  double rate = 0;      // at random: probability per packet sent
  Nanos delay = 0;      // kDelay
  int length = 0;       // kLength: the length field sent
};

struct FileSpec {
  std::string name;
  std::int32_t size = 0;
};

struct InstrumentSettings {
  long baud = 9600;
  std::string system = "JEX";
  std::string version = "5.30";
  WakeOn wake = WakeOn::kBreak;
  Nanos banner_delay = 50 * kMilli;
  // Files: explicit names and sizes, or `file_count` generated ones.
  std::vector<FileSpec> files;
  int file_count = 4;
  std::int32_t file_size = -1;  // -1: from the seed
  int first_year = 2024, first_month = 3, first_day = 1;
  std::uint64_t seed = 1;
  std::int32_t capacity = 64 * 1024 * 1024;
  std::string serial = "KR-10442";
  Nanos format_time = 3000 * kMilli;
  Nanos ack_timeout = 15000 * kMilli;

  std::vector<PacketFault> packet_faults;
  bool faults_on_directory = true;
  bool faults_on_download = true;
  Nanos slow_echo = 0;
  bool no_prompt = false;
  bool never_wakes = false;
  bool refuse_baud = false;
  bool bad_names = false;
  bool wild_dates = false;
  bool wild_sizes = false;

  bool FaultsApplyTo(TransferKind kind) const {
    return kind == TransferKind::kDirectory ? faults_on_directory : faults_on_download;
  }
};

// The rates its switch and its "BAUD" command know.
bool IsInstrumentBaud(long baud);

// Reads the options of `entry` (its `peer` option aside); on a bad one sets `error`
// ("line N: com1: instrument: ...", the line and keyword left out when 0 or empty) and
// returns nullopt.
std::optional<InstrumentSettings> ParseInstrumentSettings(const DescriptionEntry& entry,
                                                          std::string* error);

}  // namespace pc::instrument
