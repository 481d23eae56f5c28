// The typed-form routines on any text: a date or a time that passes its check converts
// into a date or time of its range, a name that passes holds only what names may, the
// trimmers keep their buffers terminated; and the files of several setup records: the
// record at any offset of any file loads whole with a matching checksum or is refused,
// and one appended loads back from where the file ended.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "test_support/fuzz/fuzz_input.h"
#include "ui/text/forms/form_checks.h"
#include "ui/text/forms/record_files.h"
#include "util/checksum.h"

namespace {

// `text` up to its first NUL in a heap buffer of exactly `room` bytes (at least its
// length and the terminator).
std::unique_ptr<char[]> Buffer(const std::string& text, std::size_t room) {
  const std::size_t n = strnlen(text.c_str(), text.size());
  auto buf = std::make_unique<char[]>(std::max(room, n + 1));
  std::memcpy(buf.get(), text.c_str(), n + 1);
  return buf;
}

void CheckFields(const std::string& text) {
  const auto date = Buffer(text, 0);
  if (checkDateString(date.get()) == 0) {
    DateTimeType dt;
    SetDateFromStr(&dt, date.get());
    KEL_FUZZ_CHECK(dt.year >= 1995 && dt.month >= 1 && dt.month <= 12 && dt.day >= 1 && dt.day <= 31,
                   "a date that passes converts into its range");
  }
  if (checkTimeString(date.get()) == 0) {
    DateTimeType dt;
    SetTimeFromStr(&dt, date.get());
    KEL_FUZZ_CHECK(dt.hour >= 0 && dt.hour <= 23 && dt.minute >= 0 && dt.minute <= 59 && dt.second >= 0 &&
                       dt.second <= 59,
                   "a time that passes converts into its range");
  }
  for (const bool command : {false, true}) {
    const auto name = Buffer(text, 2);
    const int result = command ? checkCommandLineString(name.get()) : checkNameString(name.get());
    if (result != 0) continue;
    for (const char* c = name.get(); *c != '\0'; ++c)
      KEL_FUZZ_CHECK((*c >= '0' && *c <= '9') || (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') ||
                         *c == '_' || (*c == ' ' && (command || std::strcmp(name.get(), " ") == 0)),
                     "a name that passes");
  }
  const auto line = Buffer(text, 0);
  const std::int16_t cut = RemoveNewLine(line.get());
  KEL_FUZZ_CHECK(static_cast<std::size_t>(cut) == std::strlen(line.get()), "the line's length");
  KEL_FUZZ_CHECK(std::strpbrk(line.get(), "\r\n") == nullptr, "no line end left");
  const auto blanks = Buffer(text, 0);
  const std::size_t before = std::strlen(blanks.get());
  KEL_FUZZ_CHECK(RemoveTrailingBlanks(blanks.get()) == static_cast<std::int16_t>(before - 1), "the length before, less 1");
  const std::size_t after = std::strlen(blanks.get());
  KEL_FUZZ_CHECK(after == 0 || blanks[after - 1] != ' ', "no trailing blank left");
}

void CheckRecordFile(const std::string& file, std::int16_t size, std::int32_t offset) {
  const kelfuzz::Scratch scratch;
  KEL_FUZZ_CHECK(kelfuzz::WriteFile("RECORDS.SET", file), "the record file is written");
  auto record = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(size));
  const int result = LoadConfOffset("RECORDS.SET", record.get(), size, offset);
  KEL_FUZZ_CHECK(result == 0 || result == 2, "a file that opens loads or is refused");
  if (result == 0) {
    const auto at = static_cast<std::size_t>(offset);
    KEL_FUZZ_CHECK(offset >= 0 && at + static_cast<std::size_t>(size) + 2 <= file.size(), "the record lies in the file");
    KEL_FUZZ_CHECK(std::memcmp(record.get(), file.data() + at, static_cast<std::size_t>(size)) == 0, "its bytes");
    const std::uint16_t sum = ComputeCheckSum(record.get(), size);
    KEL_FUZZ_CHECK(static_cast<std::uint8_t>(file[at + static_cast<std::size_t>(size)]) == (sum & 0xFF) &&
                       static_cast<std::uint8_t>(file[at + static_cast<std::size_t>(size) + 1]) == (sum >> 8),
                   "its checksum matches");
  }
  // A record appended loads back from where the file ended.
  for (int i = 0; i < size; ++i) record[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7 + 1);
  KEL_FUZZ_CHECK(SaveConfAppend("RECORDS.SET", record.get(), size) == 0, "a record appends");
  auto back = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(size));
  KEL_FUZZ_CHECK(LoadConfOffset("RECORDS.SET", back.get(), size, static_cast<std::int32_t>(file.size())) == 0,
                 "the appended record loads");
  KEL_FUZZ_CHECK(std::memcmp(back.get(), record.get(), static_cast<std::size_t>(size)) == 0, "as it was saved");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const auto record_size = in.ConsumeIntegralInRange<std::int16_t>(1, 300);
  const auto offset = in.ConsumeIntegralInRange<std::int32_t>(-4, 2000);
  CheckFields(in.ConsumeRandomLengthString(64));
  CheckRecordFile(in.ConsumeRemainingBytesAsString(), record_size, offset);
  return 0;
}
