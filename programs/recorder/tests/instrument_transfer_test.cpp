// The PC's side of the dialogue and the transfer against the simulated instrument:
// rates, long listings, and every packet fault the instrument can make.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "programs/recorder/lib/transfer.h"
#include "programs/recorder/tests/recorder_fixture.h"

namespace recorder_test {
namespace {

using pc::instrument::DeploymentContents;

// Runs the PC's listing and download code against a simulated instrument whose files, rate and
// faults come from a description string. A Session opens the port and wakes the instrument as it
// is built, and keeps the outcome in woke, which the tests assert before anything else. Download
// fetches a file by its place on the simulated card; Expected makes the same contents again from
// the seed, so files can be compared byte for byte. The rate is given to both sides, in the
// description and as baud, and the two must agree.
class Session : public RecorderBench {
 public:
  Session(const std::string& description, std::int32_t baud) : RecorderBench(description.c_str()) {
    Open(baud);
    woke = WakeUpSystem(1, 0) == 0;
  }
  // Downloads entry `i` of the instrument's recorder into the destination.
  int Download(std::size_t i, const std::string& pc_name) {
    const auto& f = instrument().card().files()[i];
    RecFileDescType d;
    std::memcpy(d.FileName, f.name.data(), sizeof d.FileName);
    // The size the directory claims, which may differ from the real one; the download compares it
    // with the bytes received.
    d.FileSize = f.listed_size;
    pc::PushKey(0x1C0D);  // for the key wait of a failure
    const int r = RecorderDownLoadFile((dir / pc_name).c_str(), d);
    // A download without a failure leaves the pushed key waiting, where it would answer some later
    // key wait.
    pc::FlushKeys();
    return r;
  }
  std::string Expected(std::size_t i) {
    const auto& f = instrument().card().files()[i];
    const auto bytes = DeploymentContents(f.content_seed, f.content_size);
    return std::string(bytes.begin(), bytes.end());
  }
  std::string Got(const std::string& pc_name) { return testsupport::ReadFile(dir / pc_name); }

  bool woke = false;
  testsupport::TempDir dir;
};

TEST(InstrumentTransfer, AtEveryRateAListingAndADownloadOfWholePackets) {
  for (const long baud : {1200L, 9600L, 115200L}) {
    SCOPED_TRACE(baud);
    Session s("com1 peer=instrument files=2 size=3000 baud=" + std::to_string(baud), static_cast<std::int32_t>(baud));
    ASSERT_TRUE(s.woke) << s.Errors();
    RecFileDescType table[512];
    ASSERT_EQ(RecorderDir(table, 512), 2);
    EXPECT_STREQ(table[1].FileName, "DEP0002");
    EXPECT_EQ(table[1].FileSize, 3000);
    // Space is counted in blocks of 65536, so a file of 3000 bytes takes a whole one.
    EXPECT_EQ(RecSpaceUsed, 2u * 65536u);
    ASSERT_EQ(s.Download(1, "DEP0002.JXR"), 0) << s.Screen();
    EXPECT_EQ(s.Got("DEP0002.JXR"), s.Expected(1));
  }
}

TEST(InstrumentTransfer, AListingLongerThanTheTableKeepsWhatFitsAndEndsCleanly) {
  Session s("com1 peer=instrument baud=115200 files=600 size=10", 115200);
  ASSERT_TRUE(s.woke);
  RecFileDescType table[512];
  EXPECT_EQ(RecorderDir(table, 512), 512);
  // 600 - 512 = 88. The entries that found no place are still read and counted, which is why the
  // space used covers all 600.
  EXPECT_EQ(RecEntriesNotKept, 88);
  EXPECT_STREQ(table[511].FileName, "DEP0512");
  EXPECT_EQ(RecSpaceUsed, 600u * 65536u);
  pc::delay(50);
  EXPECT_EQ(s.instrument().counters().transfers_completed, 1);
  EXPECT_EQ(s.instrument().mode(), pc::instrument::RecorderInstrument::Mode::kCommand);
  // The instrument is ready for the next command at once.
  EXPECT_EQ(s.Download(599, "LAST.JXR"), 0);
}

TEST(InstrumentTransfer, RecoverableFaultsStillGiveTheFileByteForByte) {
  // Packet 1 comes before the data, so 4500 bytes travel in packets 2 to 6, and a fault on packet
  // 7 hits the one after the data.
  struct Case {
    const char* fault;
    bool rejected;  // the fault makes the PC reject a packet
  } cases[] = {
      {"corrupt:3", true},       {"drop:3", true},         {"duplicate:3", true},   {"delay:3:7000", true},
      {"length:3:100", true},    {"length:3:2", true},     {"corrupt:1:2", true},   {"corrupt:7", true},
      {"corrupt:*:0.3", true},   {"drop:*:0.3", true},     {"duplicate:*:0.3", true},
      {"delay:*:0.2:800", false}, {"slow-echo:40", false},
  };
  for (const Case& c : cases) {
    const char* fault = c.fault;
    SCOPED_TRACE(fault);
    Session s(std::string("com1 peer=instrument files=1 size=4500 seed=3 fault-on=download fault=") + fault, 9600);
    ASSERT_TRUE(s.woke);
    ASSERT_EQ(s.Download(0, "F.JXR"), 0) << s.Screen();
    EXPECT_EQ(s.Got("F.JXR"), s.Expected(0));
    // A delay of 800 is waited out without a reject, while one of 7000 is not.
    EXPECT_EQ(s.instrument().counters().naks > 0, c.rejected);
  }
}

TEST(InstrumentTransfer, ALostAcknowledgeShowsAsADownloadOfTheWrongSize) {
  Session s("com1 peer=instrument baud=115200 files=1 size=3000 fault=lost-ack:3", 115200);
  ASSERT_TRUE(s.woke);
  EXPECT_EQ(s.Download(0, "F.JXR"), -1);
  const std::string got = s.Got("F.JXR");
  // Packet 3 holds the second 1024 bytes; stored twice it gives 3000 + 1024 = 4024, right up to
  // byte 2048.
  EXPECT_EQ(got.size(), 4024u);  // packet 3 came twice
  EXPECT_EQ(got.substr(0, 2048), s.Expected(0).substr(0, 2048));
  EXPECT_NE(s.Screen().find("Received 4024 bytes, the directory gives 3000."), std::string::npos);
}

TEST(InstrumentTransfer, AfterADownloadThatFailedTheNextOneWorks) {
  // Packet 4 spoiled four times: the first file's third data packet; the second file
  // has no packet 4.
  Session s("com1 peer=instrument files=A:4000,B:1000 fault=corrupt:4:4", 9600);
  ASSERT_TRUE(s.woke);
  EXPECT_EQ(s.Download(0, "A.JXR"), -1);
  EXPECT_NE(s.Screen().find("Down load interrupted."), std::string::npos);
  // What came before the failure stays on the disk: packets 2 and 3, 2 * 1024 bytes.
  EXPECT_EQ(s.Got("A.JXR"), s.Expected(0).substr(0, 2048));
  EXPECT_EQ(s.Download(1, "B.JXR"), 0) << s.Screen();
  EXPECT_EQ(s.Got("B.JXR"), s.Expected(1));
  EXPECT_EQ(s.instrument().command_log().back(), "download B");
}

TEST(InstrumentTransfer, HostileNamesAreNeverRequested) {
  Session s("com1 peer=instrument baud=115200 files=0 fault=bad-names", 115200);
  ASSERT_TRUE(s.woke);
  RecFileDescType table[512];
  ASSERT_EQ(RecorderDir(table, 512), 9);
  int refused = 0;
  // The listing keeps such names as they came; it is DownloadCommand that turns them down, so no
  // command is ever formed from them.
  for (int i = 0; i < 9; ++i) refused += DownloadCommand(table[i].FileName) ? 0 : 1;
  EXPECT_EQ(refused, 9);
}

}  // namespace
}  // namespace recorder_test
