// The data-file reader on any file: the header of every version and layout, then the
// records at the file's own length and again at another one, taken from the file's last
// two bytes (little-endian, any 16-bit value), as a caller may pass it.
#include <cstdint>
#include <string_view>

#include "programs/export/jexread/jex_reader.h"
#include "test_support/fuzz/fuzz_input.h"

namespace {

using jexport::JexReader;

// Cross-checks the numbers the reader derived from the header: its own lengths against the layout,
// the present slots against the slot count, then each block's offset against the record length. It
// needs a header that was read completely.
void CheckLayout(const JexReader& r) {
  const JexRecordLayout& l = r.Layout;
  KEL_FUZZ_CHECK(r.ConfLength == l.header_bytes, "the first record follows the header");
  KEL_FUZZ_CHECK(r.SampleLength == l.record_bytes, "records are as long as the layout says");
  KEL_FUZZ_CHECK(l.record_bytes >= 2 && l.record_bytes <= jexport::kMaxSampleBytes, "record length");
  int present = 0;
  for (int slot = 0; slot < jexport::kSlots; ++slot) present += r.SlotPresent(slot) ? 1 : 0;
  KEL_FUZZ_CHECK(present == l.slot_count, "the layout holds the present slots");
  // A block may end flush with the record: in a 40-byte record, 16 bytes at offset 24 pass and at
  // offset 25 fail. A negative offset fails too.
  auto inside = [&l](int at, int n) { return at >= 0 && at + n <= l.record_bytes; };
  for (int slot = 0; slot < jexport::kSlots; ++slot) {
    if (!r.SlotPresent(slot)) {
      // Absence is marked by negative offsets, which the bounds tests below would reject, hence
      // the separate check and the skip.
      KEL_FUZZ_CHECK(l.JexDat[slot] < 0 && l.CompDat[slot] < 0 && l.SensorDat[slot] < 0,
                     "an absent slot has no blocks");
      continue;
    }
    KEL_FUZZ_CHECK(inside(l.JexDat[slot], kJexDatBytes), "JexDat inside the record");
    KEL_FUZZ_CHECK(!l.comp || inside(l.CompDat[slot], kCompDatBytes), "CompDat inside the record");
    KEL_FUZZ_CHECK(!l.sensor || inside(l.SensorDat[slot], kSensorDatBytes), "SensorDat inside the record");
  }
  KEL_FUZZ_CHECK(inside(l.EventCounter, 2), "the event counter inside the record");
  KEL_FUZZ_CHECK(!l.analog || inside(l.JexADDat, 16), "the analog words inside the record");
}

// Reads records of `length` bytes from the first one to the end; their count.
std::int64_t ReadAll(JexReader& r, std::int16_t length) {
  // Seeking first makes each pass independent of where the previous one left the file, so the same
  // reader can be run again with another length.
  KEL_FUZZ_CHECK(r.FpJex.Seek(r.ConfLength), "seek to the first record");
  std::int64_t n = 0;
  int result;
  while ((result = r.ReadJexSample(length)) == jexport::kReadOk) ++n;
  KEL_FUZZ_CHECK(result == jexport::kReadShort, "a regular file ends, it does not fail");
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const kelfuzz::Scratch scratch;
  KEL_FUZZ_CHECK(kelfuzz::WriteFile("DATA.JEX", std::string_view(reinterpret_cast<const char*>(data), size)),
                 "the data file is written");

  JexReader r;
  KEL_FUZZ_CHECK(r.FpJex.Open("DATA.JEX"), "the data file opens");
  const int header = r.ReadJexConf();
  KEL_FUZZ_CHECK(header == jexport::kReadOk || header == jexport::kReadShort, "header result");
  if (header != jexport::kReadOk) {
    // With an incomplete header the layout checks do not apply; only the count of bytes read is
    // held against the file size.
    KEL_FUZZ_CHECK(r.ConfLength <= static_cast<std::int64_t>(size), "a short header reads what the file has");
    return 0;
  }
  CheckLayout(r);
  r.GetProbesInFile();
  KEL_FUZZ_CHECK(r.NprobesInFile == r.Layout.slot_count, "the probes in the file are the present slots");

  const auto bytes = static_cast<std::int64_t>(size);
  KEL_FUZZ_CHECK(ReadAll(r, r.SampleLength) == r.SamplesIn(bytes), "every whole record reads");
  std::int16_t other = 0;
  // The shift binds tighter than the or: final bytes 0x34 0x12 give 0x1234, while 0x00 0x80 give
  // -32768, so negative lengths occur.
  if (size >= 2) other = static_cast<std::int16_t>(data[size - 2] | data[size - 1] << 8);
  // A length of zero or less must yield no records, which also keeps zero out of the division.
  // Otherwise a partial last record is dropped: 1000 bytes after the header at length 300 give 3.
  const std::int64_t expected = other > 0 ? (bytes - r.ConfLength) / other : 0;
  KEL_FUZZ_CHECK(ReadAll(r, other) == expected, "records of another length");
  KEL_FUZZ_CHECK(r.FpJex.SeekToEnd() == bytes, "the end of the file");
  return 0;
}
