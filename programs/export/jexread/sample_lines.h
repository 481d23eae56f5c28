// The lines of the sample tables, formatted straight from the records' bytes where they
// lie in the read buffer. Each class writes one member's groups of columns for one
// record; PutLine adds the frame every line shares (the line end, the time, the event
// counter). Everything a group needs from the header is worked out once, when it is made.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "programs/export/jexread/fixed_format.h"
#include "programs/export/jexread/jex_reader.h"
#include "util/byte_order.h"

namespace jexport {

// Room one line may take: eight groups of values far wider than their fields.
constexpr std::size_t kMaxLineBytes = 4096;

// The slots (or channels) whose groups a line holds, in the order they are printed.
struct Selection {
  int count = 0;
  int index[8] = {};
};

// "%2d" of a slot or channel number 0 to 7.
inline char* PutLabel(char* p, int index) {
  p[0] = ' ';
  p[1] = static_cast<char>('0' + index);
  return p + 2;
}

// READSPD: the slot and its three velocities, "%10.4f" of XYZVel times VelScaleFact.
class VelocityGroups {
 public:
  VelocityGroups(const JexReader& r, const Selection& s, float vel_scale_fact) : column_(vel_scale_fact) {
    count_ = s.count;
    for (int k = 0; k < count_; ++k) {
      slot_[k] = s.index[k];
      at_[k] = r.Layout.JexDat[s.index[k]] + jexdat::kXYZVel;
    }
  }
  [[gnu::always_inline]] char* Put(char* p, const std::uint8_t* rec) const {
    for (int k = 0; k < count_; ++k) {
      p = PutLabel(p, slot_[k]);
      p = column_.Put3(p, rec + at_[k]);  // XYZVel, then Amp: 16 bytes of the block
    }
    return p;
  }

 private:
  FloatProductColumn<10, 4> column_;
  int count_;
  int slot_[8];
  int at_[8];
};

// READSIG, READECHO, READQUAL: the slot and three texts chosen by three bytes of its
// JexDat block (Amp or Cm), from a table of the 256 texts for each beam; beams with the
// same texts share one table.
class ByteGroups {
 public:
  // Each byte printed with "%4u".
  ByteGroups(const JexReader& r, const Selection& s, int field) {
    Init(r, s, field);
    Fill(tables_[0], [](int b) { return static_cast<unsigned>(b); });
    table_count_ = 1;
  }
  // The signal-to-noise ratios of READSIG: (Amp - NoiseLevel) * 0.43 truncated, or 0
  // where the amplitude is not above the slot's noise level, with "%4u".
  static ByteGroups SignalToNoise(const JexReader& r, const Selection& s) {
    ByteGroups g;
    g.Init(r, s, jexdat::kAmp);
    int noise_of[8 * 3];
    for (int k = 0; k < g.count_; ++k) {
      for (int i = 0; i < 3; ++i) {
        const int noise = r.JexCtl[s.index[k]].NoiseLevel[i];
        int t = 0;
        while (t < g.table_count_ && noise_of[t] != noise) ++t;
        if (t == g.table_count_) {
          noise_of[t] = noise;
          Fill(g.tables_[t], [noise](int amp) {
            return amp > noise ? static_cast<unsigned>((amp - noise) * 0.43) : 0u;
          });
          ++g.table_count_;
        }
        g.which_[k][i] = static_cast<std::uint8_t>(t);
      }
    }
    return g;
  }

  [[gnu::always_inline]] char* Put(char* p, const std::uint8_t* rec) const {
    for (int k = 0; k < count_; ++k) {
      p = PutLabel(p, slot_[k]);
      const std::uint8_t* b = rec + at_[k];
      p = tables_[which_[k][0]].Put(p, b[0]);
      p = tables_[which_[k][1]].Put(p, b[1]);
      p = tables_[which_[k][2]].Put(p, b[2]);
    }
    return p;
  }

 private:
  ByteGroups() = default;
  void Init(const JexReader& r, const Selection& s, int field) {
    count_ = s.count;
    for (int k = 0; k < count_; ++k) {
      slot_[k] = s.index[k];
      at_[k] = r.Layout.JexDat[s.index[k]] + field;
    }
  }
  template <class Value>
  static void Fill(SmallTextTable& table, Value value) {
    for (int b = 0; b < 256; ++b) {
      char text[24];
      const char* end = PutUnsignedT<4>(text, value(b));
      table.Set(b, text, static_cast<int>(end - text));  // at most 5 characters: 14201
    }
  }

  int count_ = 0;
  int slot_[8] = {};
  int at_[8] = {};
  std::uint8_t which_[8][3] = {};  // the table of each group's beam
  int table_count_ = 0;
  SmallTextTable tables_[8 * 3];
};

// READAUX: the slot, then Heading, Pitch and Roll x 0.1 with "%8.1f" when the records
// carry compass blocks, then Temp x 0.01 with "%7.2f" and Press x PressScale +
// PressOffset with "%9.3f" when they carry sensor blocks.
class AuxGroups {
 public:
  AuxGroups(const JexReader& r, const Selection& s)
      : comp_(r.RecordCompDat != 0),
        sensor_(r.RecordSensorDat != 0),
        press_scale_(static_cast<double>(r.PressScale)),
        press_offset_(static_cast<double>(r.PressOffset)) {
    count_ = s.count;
    for (int k = 0; k < count_; ++k) {
      slot_[k] = s.index[k];
      comp_at_[k] = r.Layout.CompDat[s.index[k]];
      sensor_at_[k] = r.Layout.SensorDat[s.index[k]];
    }
  }
  [[gnu::always_inline]] char* Put(char* p, const std::uint8_t* rec) const {
    for (int k = 0; k < count_; ++k) {
      p = PutLabel(p, slot_[k]);
      if (comp_) {
        const std::uint8_t* c = rec + comp_at_[k];
        p = PutFixedT<8, 1>(p, GetLeI16(c) * 0.1);
        p = PutFixedT<8, 1>(p, GetLeI16(c + 2) * 0.1);
        p = PutFixedT<8, 1>(p, GetLeI16(c + 4) * 0.1);
      }
      if (sensor_) {
        const std::uint8_t* t = rec + sensor_at_[k];
        p = PutFixedT<7, 2>(p, GetLeI16(t) * 0.01);
        const double press = static_cast<double>(GetLeF32(t + 2)) * press_scale_ + press_offset_;
        p = PutFixedT<9, 3>(p, press);
      }
    }
    return p;
  }

 private:
  bool comp_;
  bool sensor_;
  double press_scale_;
  double press_offset_;
  int count_;
  int slot_[8];
  int comp_at_[8];
  int sensor_at_[8];
};

// READANLG: the channel and its analog word with "%6u".
class AnalogGroups {
 public:
  AnalogGroups(const JexReader& r, const Selection& s) {
    count_ = s.count;
    for (int k = 0; k < count_; ++k) {
      channel_[k] = s.index[k];
      at_[k] = r.Layout.JexADDat + 2 * s.index[k];
    }
  }
  [[gnu::always_inline]] char* Put(char* p, const std::uint8_t* rec) const {
    for (int k = 0; k < count_; ++k) {
      p = PutLabel(p, channel_[k]);
      p = PutUnsignedT<6>(p, GetLe16(rec + at_[k]));
    }
    return p;
  }

 private:
  int count_;
  int channel_[8];
  int at_[8];
};

// The line frame: "\n" (written as CR LF), "%12.3lf" of the time, "%4u" of the event
// counter, then the groups.
class LineFrame {
 public:
  explicit LineFrame(const JexReader& r) : event_at_(r.Layout.EventCounter) {}

  template <class Groups>
  [[gnu::always_inline]] char* Put(char* p, const std::uint8_t* rec, double time, const Groups& groups) {
    p[0] = '\r';
    p[1] = '\n';
    p = time_.Put(p + 2, time);
    p = PutUnsignedT<4>(p, GetLe16(rec + event_at_));
    return groups.Put(p, rec);
  }

 private:
  int event_at_;
  SteadyFixedColumn<12, 3> time_;
};

}  // namespace jexport
