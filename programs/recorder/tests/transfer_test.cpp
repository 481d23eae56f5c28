// The PC's side of the transfer against a scripted far end that sends hand-built
// packets: what the PC answers, what the listing and the download keep.
#include "programs/recorder/lib/transfer.h"

#include <gtest/gtest.h>

#include "programs/recorder/tests/recorder_fixture.h"

namespace recorder_test {
namespace {

// Plays the recorder's part in a listing or a download. Script() loads the packets; once the PC's
// command line ends, the peer sends OK and the ready byte, and from then on a byte from the PC
// releases the next packet and is noted in controls. An 'a' accepts and a 'b' refuses, so the
// expected letters spell out the whole exchange. The tests then look at what was kept: the table,
// the space used, the PC file and the screen.
const std::vector<std::uint8_t> kConfig = [] {
  std::vector<std::uint8_t> c(80, 0);
  const std::string model = "Test recorder";
  std::copy(model.begin(), model.end(), c.begin());
  c[74 + 3] = 0x01;  // 16 MB
  return c;
}();

std::vector<std::uint8_t> BadSum(std::vector<std::uint8_t> packet) {
  // The last byte belongs to the sum, so length and data stay right and only the checksum can
  // fail.
  packet.back() ^= 0x40;
  return packet;
}

class TransferTest : public RecorderTest {
 protected:
  TransferTest() { Open(); }
  // The far end answers the command with "OK" and the ready byte, then each answer of
  // the PC with the next of `replies`.
  void Script(std::deque<std::vector<std::uint8_t>> replies, const std::string& ready = "c") {
    // The flag may be set only here, after the carriage return; earlier, the command's own
    // characters would use up the replies.
    script().on_line = [this, ready](const std::string&) {
      script().Send("OK\r\n" + ready);
      script().in_transfer = true;
    };
    script().replies = std::move(replies);
  }
  RecFileDescType table_[512];
};

TEST_F(TransferTest, AListingWithoutFilesAndItsBlockCount) {
  // The replies in turn: configuration, an empty packet that ends the entries, the block count,
  // and nothing for the last 'a'. A block is 65536 bytes, so 3 make 196608.
  Script({Packet(kConfig), Packet({}), Packet({3, 0}), {}});
  EXPECT_EQ(RecorderDir(table_, 512), 0);
  EXPECT_EQ(RecSpaceUsed, 196608u);
  EXPECT_EQ(GlobalCardConfig.Size, 16 * 1024 * 1024);
  EXPECT_STREQ(GlobalCardConfig.Model, "Test recorder");
  // The last 'a' may still be on the line when the call returns, so virtual time has to pass
  // before the peer has it.
  pc::delay(10);
  EXPECT_EQ(script().controls, "aaaa");
  EXPECT_EQ(script().lines, (std::vector<std::string>{"bdir"}));
}

TEST_F(TransferTest, EntriesAreStoredWithTheYearCountedFrom1980) {
  Script({Packet(kConfig), Packet(Entry("ONE", 100, 14)), Packet(Entry("TWO", 200, 44, 12, 31)), Packet({}),
          Packet({1, 0}), {}});
  ASSERT_EQ(RecorderDir(table_, 512), 2);
  EXPECT_STREQ(table_[0].FileName, "ONE");
  EXPECT_EQ(table_[0].DateTime.year, 1994);
  EXPECT_EQ(table_[1].DateTime.year, 2024);
  EXPECT_EQ(table_[1].DateTime.month, 12);
  EXPECT_EQ(table_[1].FileSize, 200);
  pc::delay(10);
  EXPECT_EQ(script().controls, "aaaaaa");
}

TEST_F(TransferTest, WhatThePcAnswersToBadPackets) {
  // The first letter answers the ready byte, the next ones a packet each: "aabaaa" is ready,
  // configuration, bad entry, the entry again, end, count. A bad packet is tried three times, but
  // a sound one of the wrong size is not asked for again.
  struct Case {
    const char* name;
    std::deque<std::vector<std::uint8_t>> replies;
    int entries;
    const char* controls;
    std::uint32_t space;
  } cases[] = {
      {"a wrong checksum is read again",
       {Packet(kConfig), BadSum(Packet(Entry("A", 1))), Packet(Entry("A", 1)), Packet({}), Packet({2, 0}), {}},
       1, "aabaaa", 131072},
      {"an entry that fails three times ends the listing after a fourth b",
       {Packet(kConfig), BadSum(Packet(Entry("A", 1))), BadSum(Packet(Entry("A", 1))),
        BadSum(Packet(Entry("A", 1))), {}},
       0, "aabbbb", 12345},
      {"a configuration that fails three times gives no entries and nothing more",
       {BadSum(Packet(kConfig)), BadSum(Packet(kConfig)), BadSum(Packet(kConfig)), {}},
       0, "abbb", 12345},
      {"a block count that fails three times still completes the listing",
       {Packet(kConfig), Packet({}), BadSum(Packet({1, 0})), BadSum(Packet({1, 0})), BadSum(Packet({1, 0})), {}},
       0, "aaabbba", 0},
      {"an entry of 27 bytes is refused once and ends the listing",
       {Packet(kConfig), Packet(Entry("B", 2)), Packet(std::vector<std::uint8_t>(27, 'x')), {}},
       1, "aaab", 12345},
      {"an entry of 29 bytes is a bad packet",
       {Packet(kConfig), Packet(std::vector<std::uint8_t>(29, 'x')), Packet(std::vector<std::uint8_t>(29, 'x')),
        Packet(std::vector<std::uint8_t>(29, 'x')), {}},
       0, "aabbbb", 12345},
      {"a configuration of 79 bytes gives no entries and no acknowledge",
       {Packet(std::vector<std::uint8_t>(79, 0)), {}}, 0, "a", 12345},
      {"a length field below 4 is a bad packet whatever follows",
       {Packet(kConfig), {3, 0, 0x96, 0xA5}, Packet({}), Packet({1, 0}), {}}, 0, "aabaa", 65536},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No block count gives 12345, which is not a multiple of 65536, so finding it afterwards shows
    // that the listing never stored one.
    RecSpaceUsed = 12345;
    script().controls.clear();
    script().in_transfer = false;
    Script(c.replies);
    EXPECT_EQ(RecorderDir(table_, 512), c.entries);
    pc::delay(100);
    pc::delay(10);
  EXPECT_EQ(script().controls, c.controls);
    EXPECT_EQ(RecSpaceUsed, c.space);
  }
}

TEST_F(TransferTest, TheReadyByteMayFollowNineteenOthersButNotTwenty) {
  // Twenty bytes are searched for the ready byte: after 19 others the 'c' is just in time, after
  // 20 it is too late and no 'a' is sent.
  Script({Packet(kConfig), Packet({}), Packet({0, 0}), {}}, std::string(19, 'x') + "c");
  EXPECT_EQ(RecorderDir(table_, 512), 0);
  pc::delay(10);
  EXPECT_EQ(script().controls, "aaaa");
  script().in_transfer = false;
  script().controls.clear();
  Script({{}}, std::string(20, 'x') + "c");
  EXPECT_EQ(RecorderDir(table_, 512), -1);
  pc::delay(10);
  EXPECT_EQ(script().controls, "");
}

// Downloads: the entry, the PC file, what shows in the window.
class DownloadTest : public TransferTest {
 protected:
  RecFileDescType Desc(const std::string& name, std::int32_t size) {
    RecFileDescType d = DecodeRecFileDesc(Entry(name, size).data());
    return d;
  }
  std::string Path(const std::string& name) { return dir_ / name; }
  testsupport::TempDir dir_;
};

std::vector<std::uint8_t> Data(std::size_t n, std::uint8_t seed) {
  std::vector<std::uint8_t> d(n);
  // Neighbouring bytes differ by 7, so a lost or doubled byte shifts the pattern and fails the
  // comparison.
  for (std::size_t i = 0; i < n; ++i) d[i] = static_cast<std::uint8_t>(seed + i * 7);
  return d;
}

TEST_F(DownloadTest, TwoPacketsShowFiftyThenAHundredAndTheFileHoldsThem) {
  const auto first = Data(1024, 1);
  const auto second = Data(1024, 2);
  Script({Packet(Entry("DEP.001", 2048, 14)), Packet(first), Packet(second), Packet({}), {}});
  // The percentage goes into the four blanks, so this text must be on the screen before the call.
  pc::cputs("Retrieving (    )");
  EXPECT_EQ(RecorderDownLoadFile(Path("DEP.001.JXR").c_str(), Desc("DEP.001", 2048)), 0);
  // The command names the entry's own name, dots and all.
  EXPECT_EQ(script().lines, (std::vector<std::string>{"download DEP.001"}));
  pc::delay(10);
  EXPECT_EQ(script().controls, "aaaaa");
  std::vector<std::uint8_t> expected = first;
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(Bytes(testsupport::ReadFile(Path("DEP.001.JXR"))), expected);
  EXPECT_EQ(Screen().substr(0, 17), "Retrieving (100%)");
}

TEST_F(DownloadTest, AnEmptyFileIsCreatedAndShowsAHundred) {
  Script({Packet(Entry("E", 0)), Packet({}), {}});
  pc::cputs("(    )");
  EXPECT_EQ(RecorderDownLoadFile(Path("E.JXR").c_str(), Desc("E", 0)), 0);
  EXPECT_EQ(testsupport::ReadFile(Path("E.JXR")), "");
  EXPECT_EQ(Screen().substr(0, 6), "(100%)");
}

TEST_F(DownloadTest, ADifferentSizeIsAFailedDownloadThatKeepsWhatCame) {
  const auto data = Data(1000, 3);
  Script({Packet(Entry("F", 500)), Packet(data), Packet({}), {}});
  // The key is queued first, as nobody can press one while the call runs.
  pc::PushKey(0x1C0D);
  EXPECT_EQ(RecorderDownLoadFile(Path("F.JXR").c_str(), Desc("F", 500)), -1);
  EXPECT_EQ(testsupport::ReadFile(Path("F.JXR")).size(), 1000u);
  EXPECT_NE(Screen().find("Received 1000 bytes, the directory gives 500."), std::string::npos);
  EXPECT_NE(Screen().find("ERROR"), std::string::npos);
}

TEST_F(DownloadTest, APacketThatFailsThreeTimesInterruptsTheDownload) {
  const auto data = Data(1024, 4);
  Script({Packet(Entry("G", 3000)), Packet(data), BadSum(Packet(data)), BadSum(Packet(data)), BadSum(Packet(data)),
          {}});
  pc::PushKey(0x1C0D);
  EXPECT_EQ(RecorderDownLoadFile(Path("G.JXR").c_str(), Desc("G", 3000)), -1);
  pc::delay(100);
  pc::delay(10);
  // Three 'a' for the ready byte, the entry and the good packet, three 'b' for the bad ones, and a
  // fourth 'b' that ends the transfer.
  EXPECT_EQ(script().controls, "aaabbbb");
  EXPECT_EQ(testsupport::ReadFile(Path("G.JXR")).size(), 1024u);  // the part that came stays
  EXPECT_NE(Screen().find("Down load interrupted."), std::string::npos);
}

TEST_F(DownloadTest, ADataPacketOf1025BytesIsABadPacket) {
  // The total is held against the descriptor's 1024, not the 1025 in the entry that came, so the
  // download succeeds.
  Script({Packet(Entry("H", 1025)), Packet(Data(1025, 5)), Packet(Data(1024, 5)), Packet({}), {}});
  pc::PushKey(0x1C0D);
  EXPECT_EQ(RecorderDownLoadFile(Path("H.JXR").c_str(), Desc("H", 1024)), 0);
  pc::delay(10);
  EXPECT_EQ(script().controls, "aabaa");
}

TEST_F(DownloadTest, TheTailOfARejectedPacketDoesNotSpoilThePacketSentAgain) {
  // A length field that says 100 in front of a whole data packet: the PC finds the
  // checksum wrong after 96 bytes while the rest is still coming down the line.
  auto bad = Packet(Data(1024, 6));
  // Both length bytes change, since 1028 is 04 04. The PC takes 100 bytes as the packet, and the
  // other 928 must be gone before it reads the next one.
  bad[0] = 100;
  bad[1] = 0;
  Script({Packet(Entry("T", 1024)), bad, Packet(Data(1024, 6)), Packet({}), {}});
  EXPECT_EQ(RecorderDownLoadFile(Path("T.JXR").c_str(), Desc("T", 1024)), 0);
  pc::delay(10);
  EXPECT_EQ(script().controls, "aabaa");
  EXPECT_EQ(Bytes(testsupport::ReadFile(Path("T.JXR"))), Data(1024, 6));
}

TEST_F(DownloadTest, AFileThatCannotBeCreatedIsReportedAndNothingIsSent) {
  pc::PushKey(0x1C0D);
  const std::string path = Path("NODIR") + "/X.JXR";
  EXPECT_EQ(RecorderDownLoadFile(path.c_str(), Desc("X", 1)), -1);
  EXPECT_NE(Screen().find("Could not open file"), std::string::npos);
  // The file is opened before the command goes out, so a bad path leaves the recorder undisturbed.
  EXPECT_TRUE(script().received.empty());
}

TEST_F(DownloadTest, AnUnknownFileIsACommandThatCouldNotBeSent) {
  // Without Script() the peer never enters the transfer; a reply other than OK ends the download
  // before a packet is awaited.
  script().on_line = [this](const std::string&) { script().Send("ERROR: no deployment X\r\n\r\n>"); };
  pc::PushKey(0x1C0D);
  EXPECT_EQ(RecorderDownLoadFile(Path("X.JXR").c_str(), Desc("X", 1)), -1);
  EXPECT_NE(Screen().find("Could not send command."), std::string::npos);
}

}  // namespace
}  // namespace recorder_test
