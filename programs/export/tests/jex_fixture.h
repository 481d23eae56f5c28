// A byte assembler for data-file fixtures: every field is put at its explicit offset in
// the file, independently of the production records and their encoders, so that a
// layout mistake in either shows.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace fixture {

// Builds the bytes of a data file in memory. Slot and Header hold the values, HeaderBytes writes
// them through Bytes at fixed offsets, and Record adds the parts of one sample at its current end,
// which Append then copies behind the header. Numbers are stored low byte first, and bytes that
// nobody sets are zero. Nothing checks a record against its header: the caller adds the parts that
// the header calls for, in file order.
struct Slot {
  std::string serial = "L1234";
  std::int8_t probe_type = 10;
  std::int16_t samp_interval = 4;
  std::int16_t peak_pos = 40;
  std::array<std::int16_t, 3> noise = {30, 30, 30};
  float boundary = 0.2f;
  float range_fact1 = 0.01f;
  float range_fact2 = 0.0f;
};

struct Header {
  // A text of eight characters, such as "XYZ 3.99", fills the field and leaves no NUL.
  std::string version = "FDQ 4.4";  // stored in 8 bytes, NUL-padded
  // Not derived from version: a fixture for an older version has to set it to false itself.
  bool system_config = true;         // the 24-byte block of files from version 3.99 on
  // HeaderBytes takes 0 as a present slot and any other value as absent, so by default only slot 0
  // is written.
  std::array<std::uint8_t, 8> status = {0, 3, 3, 3, 3, 3, 3, 3};
  std::int16_t year = 1997;
  std::int8_t month = 3, day = 5, hour = 14, minute = 7, second = 9;
  std::int8_t compass = 0, temp_sensor = 0, press_sensor = 0;
  std::int32_t press_scale = 0, press_offset = 0;
  std::int16_t units = 0;
  float temp = 20.0f, sal = 0.0f, cw = 1481.0f, sr = 25.0f;
  std::int16_t ivr = 4, ad_on = 0, icomp = 1;
  std::string fc1 = "first comment", fc2 = "", fc3 = "third";
  std::array<Slot, 8> slots{};
};

class Bytes {
 public:
  std::vector<std::uint8_t> b;
  // Only ever lengthens, so fields may be written in any order and a later, lower offset cuts
  // nothing off.
  void Grow(std::size_t n) {
    if (b.size() < n) b.resize(n, 0);
  }
  void U8(std::size_t off, std::uint8_t v) {
    Grow(off + 1);
    b[off] = v;
  }
  // Going through the unsigned type gives the two's complement bytes: -12 is 0xFFF4 and is stored
  // as F4 FF.
  void I16(std::size_t off, std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    U8(off, static_cast<std::uint8_t>(u & 0xFF));
    U8(off + 1, static_cast<std::uint8_t>(u >> 8));
  }
  void I32(std::size_t off, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) U8(off + i, static_cast<std::uint8_t>(u >> (8 * i)));
  }
  // Copies the float's bit pattern, not its value: 1.0f is 0x3F800000 and is stored as 00 00 80
  // 3F.
  void F32(std::size_t off, float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    I32(off, static_cast<std::int32_t>(u));
  }
  // Takes up the whole field even for an empty text. A longer text is cut at the field's end.
  void Text(std::size_t off, const std::string& s, std::size_t field) {
    Grow(off + field);
    for (std::size_t i = 0; i < field; ++i) b[off + i] = i < s.size() ? static_cast<std::uint8_t>(s[i]) : 0;
  }
};

// The header bytes: JexHdr, [JexSysConf], UserSetup, JexSys, JexProc, then per present
// slot JexConf (164) and JexCtl (90).
inline std::vector<std::uint8_t> HeaderBytes(const Header& h) {
  Bytes f;
  f.Text(0, h.version, 8);
  f.I16(8, h.year);
  // Day comes before month and minute before hour; byte 14 is left at zero.
  f.U8(10, static_cast<std::uint8_t>(h.day));
  f.U8(11, static_cast<std::uint8_t>(h.month));
  f.U8(12, static_cast<std::uint8_t>(h.minute));
  f.U8(13, static_cast<std::uint8_t>(h.hour));
  f.U8(15, static_cast<std::uint8_t>(h.second));
  for (int s = 0; s < 8; ++s) f.U8(16 + s, h.status[s]);
  std::size_t at = 24;
  if (h.system_config) {
    f.U8(at + 4, static_cast<std::uint8_t>(h.compass));
    f.U8(at + 6, static_cast<std::uint8_t>(h.temp_sensor));
    f.U8(at + 7, static_cast<std::uint8_t>(h.press_sensor));
    f.I32(at + 8, h.press_scale);
    f.I32(at + 12, h.press_offset);
    f.Grow(at + 24);
    at += 24;
  }
  f.I16(at + 0, h.units);
  f.F32(at + 2, h.temp);
  f.F32(at + 6, h.sal);
  f.F32(at + 10, h.cw);
  f.F32(at + 14, h.sr);
  f.I16(at + 18, h.ivr);
  f.I16(at + 22, h.ad_on);
  f.I16(at + 24, h.icomp);
  f.Text(at + 28, "NOT RECORDING", 40);
  f.Text(at + 68, h.fc1, 60);
  f.Text(at + 128, h.fc2, 60);
  f.Text(at + 188, h.fc3, 60);
  at += 248;
  f.F32(at + 0, 1.0f / h.sr);  // JexSys.TimePerSample
  at += 10;
  f.I16(at + 0, 40);  // JexProc.BoundaryNping
  at += 18;
  for (int s = 0; s < 8; ++s) {
    // An absent slot takes no room and at stays put, so present slots are packed: with slots 0 and
    // 2, slot 2 starts at 324 + 254 = 578.
    if (h.status[s] != 0) continue;
    const Slot& p = h.slots[s];
    f.Text(at + 10, p.serial, 6);
    f.U8(at + 16, static_cast<std::uint8_t>(p.probe_type));
    f.I16(at + 24, p.samp_interval);
    at += 164;
    // The interval is stored in both blocks; from here on, offsets count from the start of the
    // second one.
    f.I16(at + 28, p.samp_interval);
    f.I16(at + 30, p.peak_pos);
    for (int i = 0; i < 3; ++i) f.I16(at + 60 + 2 * i, p.noise[i]);
    f.F32(at + 78, p.boundary);
    f.F32(at + 82, p.range_fact1);
    f.F32(at + 86, p.range_fact2);
    at += 90;
  }
  // Without a slot, the last write ends 16 bytes before the end of JexProc; this fills the rest.
  f.Grow(at);
  return f.b;
}

// Sample record parts, appended in file order.
class Record {
 public:
  Bytes r;
  Record& Dat(float v0, float v1, float v2, std::array<std::uint8_t, 3> amp,
              std::array<std::uint8_t, 3> cm) {
    // The end is taken once, before the writes: each write grows the buffer, so a later size()
    // would shift the remaining fields. The part is 18 bytes long.
    const std::size_t at = r.b.size();
    r.F32(at, v0);
    r.F32(at + 4, v1);
    r.F32(at + 8, v2);
    for (int i = 0; i < 3; ++i) r.U8(at + 12 + i, amp[i]);
    for (int i = 0; i < 3; ++i) r.U8(at + 15 + i, cm[i]);
    return *this;
  }
  Record& Comp(std::int16_t heading, std::int16_t pitch, std::int16_t roll) {
    const std::size_t at = r.b.size();
    r.I16(at, heading);
    r.I16(at + 2, pitch);
    r.I16(at + 4, roll);
    return *this;
  }
  // The fill is not zero, so a reader that took these two bytes for data would show a wrong
  // number.
  Record& Skip2(std::uint8_t fill = 0xEE) {
    const std::size_t at = r.b.size();
    r.U8(at, fill);
    r.U8(at + 1, fill);
    return *this;
  }
  Record& Sensor(std::int16_t temp, float press) {
    const std::size_t at = r.b.size();
    r.I16(at, temp);
    r.F32(at + 2, press);
    return *this;
  }
  Record& Event(std::int16_t n) {
    r.I16(r.b.size(), n);
    return *this;
  }
  Record& Analog(std::array<std::int16_t, 8> words) {
    const std::size_t at = r.b.size();
    for (int i = 0; i < 8; ++i) r.I16(at + 2 * i, words[i]);
    return *this;
  }
};

inline void Append(std::vector<std::uint8_t>& file, const Record& rec) {
  file.insert(file.end(), rec.r.b.begin(), rec.r.b.end());
}

}  // namespace fixture
