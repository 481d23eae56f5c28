// The committed probe fixtures are the records of fixture_probes.h, byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "probe/fixtures/fixture_probes.h"
#include "util/checksum.h"

namespace {

// The encoded record followed by its checksum, low byte first: a sum of 0x1234 is stored as 34 12.
std::vector<std::uint8_t> Framed(const JexConfType& conf) {
  std::vector<std::uint8_t> b(kJexConfFileBytes);
  EncodeJexConf(conf, b.data());
  const std::uint16_t sum = ComputeCheckSum(b.data(), kJexConfBytes);
  b[kJexConfBytes] = static_cast<std::uint8_t>(sum);
  b[kJexConfBytes + 1] = static_cast<std::uint8_t>(sum >> 8);
  return b;
}

// A file that cannot be opened gives an empty vector, so the caller's comparison fails instead of
// the read.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ProbeFixtures, ConfigurationFilesHoldTheFixtureRecords) {
  struct Case {
    const char* file;
    JexConfType conf;
  };
  const Case cases[] = {{"lab/LAB0471.CNF", fixtures::LabProbeConf()},
                        {"ocean/OCN1203.CNF", fixtures::OceanProbeConf()}};
  const char* write = std::getenv("KEL_WRITE_FIXTURES");
  for (const Case& c : cases) {
    const std::string path = std::string(KEL_SOURCE_DIR) + "/probe/fixtures/" + c.file;
    const std::vector<std::uint8_t> want = Framed(c.conf);
    // Only the exact value "1" rewrites the files in the source tree; the comparison below then
    // checks just what was written.
    if (write && std::string(write) == "1") {
      // The temporary stream closes at the end of this statement, so the bytes are in the file
      // before ReadFile opens it.
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(want.data()),
                                                  static_cast<std::streamsize>(want.size()));
    }
    EXPECT_EQ(ReadFile(path), want) << c.file;
  }
}

}  // namespace
