// The instrument's side of the packet transfers: the listing and the download, the
// answers 'a' and 'b', its time-outs and its packet faults.
#include <gtest/gtest.h>

#include "platform/instrument/instrument_packets.h"
#include "platform/instrument/tests/instrument_fixture.h"

namespace pc::instrument {
namespace {

using testing::InstrumentTest;
using testing::Packet;
using testing::TakePacket;
using Mode = RecorderInstrument::Mode;

// Plays the receiving end of a transfer. mark_ is the place in the port's record where the output
// of interest begins. Make and Wake empty that record, so the mark means nothing after them until
// Begin or Answer sets it again.
class TransferTest : public InstrumentTest {
 protected:
  // Gives the command and takes its "OK" line and the ready byte.
  void Begin(std::string_view command) {
    const std::string got = Command(command, 50 * kMilli);
    // The 'c' must be the last character: the instrument then waits for an answer and sends
    // nothing more for now. A failed ASSERT here leaves only this helper, not the test that called
    // it.
    ASSERT_EQ(got, std::string(command) + "\r\nOK\r\nc");
    mark_ = port().out.size();
  }
  // Answers with `answer` and takes the packet that comes.
  Packet Answer(char answer, Nanos wait = 2000 * kMilli) {
    // The mark is set before the answer goes in, because the first byte of the packet leaves at
    // that same instant. The default wait covers a full packet, 1028 characters or about 1.07 s at
    // 9600, and stays well below the 15 s after which the instrument gives up. If no whole packet
    // came, the returned one fails its ok().
    mark_ = port().out.size();
    instrument().Received(static_cast<std::uint8_t>(answer));
    Run(wait);
    Packet p;
    EXPECT_TRUE(TakePacket(port().Bytes(mark_), p)) << "no whole packet after '" << answer << "'";
    return p;
  }
  std::vector<std::uint8_t> Since() { return port().Bytes(mark_); }

  std::size_t mark_ = 0;
};

TEST_F(TransferTest, AListingIsTheConfigurationOneEntryPerFileTheEndAndTheUsedBlocks) {
  InstrumentSettings s;
  s.files = {{"DEP0001", 70000}, {"SECOND", 100}};
  s.capacity = 8 * 1024 * 1024;
  s.serial = "SN-7";
  Make(s);
  Wake();
  Begin("bdir");

  Packet config = Answer('a');
  ASSERT_TRUE(config.ok());
  ASSERT_EQ(config.data.size(), 80u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(config.data.data())), "Kelvane KR-2 Data Recorder");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&config.data[42])), "2.1");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&config.data[52])), "SN-7");
  // 8 MB is 0x00800000, low byte first; in blocks of 64 KB it makes the 128 checked below.
  const std::uint8_t size_le[4] = {0x00, 0x00, 0x80, 0x00};
  EXPECT_TRUE(std::equal(size_le, size_le + 4, &config.data[74]));
  EXPECT_EQ(config.data[78] | config.data[79] << 8, 128);

  Packet first = Answer('a');
  ASSERT_TRUE(first.ok());
  ASSERT_EQ(first.data.size(), 28u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.data.data())), "DEP0001");
  EXPECT_EQ(first.data[13] | first.data[14] << 8 | first.data[15] << 16 | first.data[16] << 24, 70000);
  EXPECT_EQ(first.data[20] | first.data[21] << 8, 2024 - 1980);  // the year counts from 1980
  EXPECT_EQ(first.data[23], 3);                                  // March
  EXPECT_EQ(first.data[22], 1);                                  // the 1st

  // A 'b' does not move the transfer on, so the next 'a' gives the second file and not the third
  // packet again.
  Packet again = Answer('b');  // the same packet once more
  EXPECT_EQ(again.data, first.data);

  Packet second = Answer('a');
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(second.data.data())), "SECOND");
  Packet end = Answer('a');
  EXPECT_TRUE(end.ok());
  // The length field counts itself and the checksum, so 4 means no data, and the checksum is then
  // its bare starting value.
  EXPECT_EQ(end.length, 4);
  EXPECT_EQ(end.checksum, 0xA596);
  Packet blocks = Answer('a');
  ASSERT_EQ(blocks.data.size(), 2u);
  EXPECT_EQ(blocks.data[0] | blocks.data[1] << 8, 3);  // 2 blocks of 64 KB + 1

  // The 'a' for the last packet brings no further packet, only the prompt, so Answer cannot be
  // used for it. The transfer counts as completed once this answer is heard.
  mark_ = port().out.size();
  instrument().Received('a');
  Run(100 * kMilli);
  EXPECT_EQ(Since(), (std::vector<std::uint8_t>{'\r', '\n', '>'}));
  EXPECT_EQ(instrument().mode(), Mode::kCommand);
  EXPECT_EQ(instrument().counters().transfers_completed, 1);
}

TEST_F(TransferTest, ADownloadIsTheDescriptorTheContentsInPacketsOf1024AndTheEnd) {
  InstrumentSettings s;
  s.files = {{"LONG", 2500}};
  Make(s);
  Wake();
  Begin("download LONG");
  Packet desc = Answer('a');
  ASSERT_EQ(desc.data.size(), 28u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(desc.data.data())), "LONG");

  std::vector<std::uint8_t> got;
  // 2500 = 1024 + 1024 + 452: the last data packet is cut to what is left, not padded.
  for (std::size_t expected : {1024u, 1024u, 452u}) {
    Packet p = Answer('a');
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.data.size(), expected);
    got.insert(got.end(), p.data.begin(), p.data.end());
  }
  EXPECT_EQ(Answer('a').length, 4);
  // The bytes are checked twice, against the card's own contents and against the generator run
  // with the file's seed, so they can be worked out again without the card.
  EXPECT_EQ(got, instrument().card().Contents(instrument().card().files()[0]));
  EXPECT_EQ(got, DeploymentContents(instrument().card().files()[0].content_seed, 2500));
}

TEST_F(TransferTest, TheNextPacketStartsAsSoonAsTheAnswerHasArrived) {
  Wake();
  Begin("download DEP0001");
  const Nanos answered = now();
  instrument().Received('a');
  Run(10 * kMilli);
  ASSERT_GT(port().out.size(), mark_);
  // Equality holds only if no turnaround time is added and the transmitter is idle when the answer
  // arrives.
  EXPECT_EQ(port().out[mark_].when, answered);
}

TEST_F(TransferTest, AnUnansweredReadyByteComesThreeTimesThenItGivesUp) {
  Wake();
  Begin("bdir");
  // The first 'c' went out in Begin, and the time-out is 15 s. The runs end at about 14.9, 30.9
  // and 45.9 s: before the first time-out, after the second, and after the third, which sends the
  // prompt instead of another 'c'.
  Run(14900 * kMilli);
  EXPECT_TRUE(Since().empty());
  Run(16000 * kMilli);
  EXPECT_EQ(Since(), (std::vector<std::uint8_t>{'c', 'c'}));
  Run(15000 * kMilli);
  EXPECT_EQ(Since(), (std::vector<std::uint8_t>{'c', 'c', '\r', '\n', '>'}));
  EXPECT_EQ(instrument().mode(), Mode::kCommand);
  EXPECT_EQ(instrument().counters().transfers_abandoned, 1);
}

TEST_F(TransferTest, AnyOtherByteLeavesTheTransferAndStartsACommand) {
  Wake();
  Begin("download DEP0002");
  Answer('a');
  Answer('a');
  mark_ = port().out.size();
  // The 'V' that breaks off the transfer is not lost but is echoed as the first letter of the
  // command. A command that begins with 'a' or 'b' would have that letter taken as an answer
  // instead.
  const std::string got = Command("Ver");
  EXPECT_EQ(got, "Ver\r\nJEX  5.30  Kelvane CPU firmware\r\n\r\n>");
  EXPECT_EQ(instrument().counters().transfers_abandoned, 1);
}

TEST_F(TransferTest, ABreakInATransferDropsItAndWakesItAtItsSwitchRate) {
  Wake();
  Begin("download DEP0003");
  Answer('a');
  instrument().Received('a');
  // The break falls in the same instant as the 'a', with nearly the whole packet still queued.
  instrument().Break(true);
  Run(1000 * kMilli);
  // Taken after a second of break, so that a character which left before it does not count as part
  // of the banner.
  const std::size_t at_break = port().out.size();
  instrument().Break(false);
  Run(1000 * kMilli);
  EXPECT_EQ(port().Text(at_break).substr(0, 4), "\r\n\r\n");  // the banner, nothing of the packet
  EXPECT_EQ(instrument().mode(), Mode::kCommand);
}

// A packet fault on the third packet of a download (its second data packet).
struct FaultCase {
  const char* name;
  PacketFault fault;
  int length_delta;  // of the bytes that came
};

class PacketFaultTest : public TransferTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(PacketFaultTest, SpoilsOneSendOfItsPacketAndTheSendAfterTheNakIsClean) {
  InstrumentSettings s;
  // 4096 bytes make four full data packets, so packet 3 is as long as packet 2 and the clean one
  // can serve as its measure.
  s.files = {{"F", 4096}};
  s.packet_faults = {GetParam().fault};
  Make(s);
  Wake();
  Begin("download F");
  Answer('a');
  Packet clean = Answer('a');
  mark_ = port().out.size();
  instrument().Received('a');
  Run(3000 * kMilli);
  const std::vector<std::uint8_t> spoiled = Since();
  const std::vector<std::uint8_t> framed = FramePacket(clean.data);  // the same size as packet 3
  // A clean packet is 1028 bytes on the line. Dropping a byte gives 1027 and doubling one 1029,
  // while a changed byte or length field leaves the count alone.
  EXPECT_EQ(static_cast<int>(spoiled.size()), static_cast<int>(framed.size()) + GetParam().length_delta);
  Packet p;
  const bool whole = TakePacket(spoiled, p);
  // A fault may show in any of these ways, so only their combination would mean a clean packet.
  // With the length field set to 1000, for example, TakePacket succeeds but finds 996 data bytes.
  EXPECT_FALSE(whole && p.ok() && p.data.size() == 1024 && spoiled.size() == framed.size());

  // The fault is spent on the first send, so the repeat of the same packet must be whole.
  Packet again = Answer('b');
  EXPECT_TRUE(again.ok());
  EXPECT_EQ(again.data.size(), 1024u);
  EXPECT_EQ(instrument().counters().packets_resent, 1);
}

// Builds a fault for one packet and leaves its rate and number of sends at their defaults. The
// delay matters to kDelay and the length, the value put in the length field, to kLength.
PacketFault Fault(PacketFault::Kind kind, int packet, Nanos delay = 0, int length = 0) {
  PacketFault f;
  f.kind = kind;
  f.packet = packet;
  f.delay = delay;
  f.length = length;
  return f;
}

using K = PacketFault::Kind;
INSTANTIATE_TEST_SUITE_P(Faults, PacketFaultTest,
                         ::testing::Values(FaultCase{"corrupt", Fault(K::kCorrupt, 3), 0},
                                           FaultCase{"drop", Fault(K::kDrop, 3), -1},
                                           FaultCase{"duplicate", Fault(K::kDuplicate, 3), 1},
                                           FaultCase{"length", Fault(K::kLength, 3, 0, 1000), 0}),
                         [](const ::testing::TestParamInfo<FaultCase>& c) { return std::string(c.param.name); });

TEST_F(TransferTest, ADelayedByteHoldsBackTheRestOfItsPacket) {
  InstrumentSettings s;
  s.files = {{"F", 1024}};
  s.packet_faults = {Fault(K::kDelay, 2, 700 * kMilli)};
  Make(s);
  Wake();
  Begin("download F");
  Answer('a');
  mark_ = port().out.size();
  instrument().Received('a');
  Run(3000 * kMilli);
  // The longest silence between neighbouring characters of the packet. It is compared with "at
  // least", since the ordinary spacing of a character may come on top of the delay.
  Nanos longest = 0;
  for (std::size_t i = mark_ + 1; i < port().out.size(); ++i)
    longest = std::max(longest, port().out[i].when - port().out[i - 1].when);
  EXPECT_GE(longest, 700 * kMilli);
  Packet p;
  ASSERT_TRUE(TakePacket(Since(), p));
  EXPECT_TRUE(p.ok());  // late, but whole
}

TEST_F(TransferTest, ALostAcknowledgeIsNotHeardSoANakThenBringsThePacketAlreadyTaken) {
  InstrumentSettings s;
  s.files = {{"F", 3000}};
  s.packet_faults = {Fault(K::kLostAck, 2)};
  Make(s);
  Wake();
  Begin("download F");
  Answer('a');
  Packet first = Answer('a');
  mark_ = port().out.size();
  instrument().Received('a');  // lost
  // Three seconds of silence, well short of the 15 s time-out, so the instrument is still waiting
  // for an answer to packet 2 when the 'b' comes.
  Run(3000 * kMilli);
  EXPECT_TRUE(Since().empty());
  Packet again = Answer('b');
  EXPECT_EQ(again.data, first.data);
  // The loss is used up, so this 'a' is heard. 3000 bytes are 1024 + 1024 + 952, which makes
  // packet 3 a full one.
  EXPECT_EQ(Answer('a').data.size(), 1024u);  // and on from there
}

TEST_F(TransferTest, RandomFaultsFollowTheSeed) {
  auto run = [&](std::uint64_t seed) {
    InstrumentSettings s;
    s.files = {{"F", 20 * 1024}};
    s.seed = seed;
    PacketFault f;
    f.kind = K::kCorrupt;
    // The packet number stays unset, so the fault may strike any packet, each send with a chance
    // of one half.
    f.rate = 0.5;
    s.packet_faults = {f};
    Make(s);
    Wake();
    Begin("download F");
    std::string pattern;
    // The 22 packets are the descriptor, 20 of data and the end. Spoiled ones are answered with
    // 'a' too, so each packet is sent once and the pattern has one mark per packet.
    for (int i = 0; i < 22; ++i) pattern += Answer('a').ok() ? '.' : 'x';
    return pattern;
  };
  const std::string a = run(7);
  // Make builds a new instrument, which starts its random sequence again from the seed.
  EXPECT_EQ(run(7), a);
  EXPECT_NE(a.find('x'), std::string::npos);
  EXPECT_NE(a.find('.'), std::string::npos);
}

TEST_F(TransferTest, FaultsCanBeKeptToOneKindOfTransfer) {
  InstrumentSettings s;
  s.packet_faults = {Fault(K::kCorrupt, 1)};
  s.faults_on_directory = false;
  Make(s);
  Wake();
  Begin("bdir");
  EXPECT_TRUE(Answer('a').ok());
  // The listing is still open after its first packet; the break drops it so that the download can
  // be typed.
  Wake();
  Begin("download DEP0001");
  // The same fault on packet 1 now strikes, so the listing neither suffered it nor used it up.
  EXPECT_FALSE(Answer('a').ok());
}

TEST(RecorderCardTest, HostileNamesWildDatesAndWildSizesAreAmongItsFiles) {
  InstrumentSettings s;
  s.file_count = 3;
  s.bad_names = true;
  s.wild_dates = true;
  s.wild_sizes = true;
  RecorderCard card(s);
  // The three files asked for come first, and nine with hostile names follow at 3 to 11. The wild
  // sizes and dates are looked for on the ordinary ones.
  ASSERT_EQ(card.files().size(), 12u);
  EXPECT_EQ(card.files()[0].listed_size, 0);
  EXPECT_EQ(card.files()[1].listed_size, -5);
  EXPECT_EQ(card.files()[2].listed_size, 0x7FFFFFFF);
  EXPECT_EQ(card.files()[1].wire_year, 64000);
  EXPECT_EQ(card.files()[1].month, 255);
  EXPECT_EQ(card.files()[3].NameText(), "..");
  EXPECT_EQ(card.files()[11].NameText(), "NOTERMINATOR!");
  // The name has 13 characters and fills its field to the last byte, with no room for a
  // terminator. Reading it as a C string would run on into the fields behind it.
  EXPECT_EQ(card.files()[11].name[12], '!');
  EXPECT_EQ(card.files()[10].NameText(), "");
  // Contents and times follow from the seed.
  RecorderCard again(s);
  EXPECT_EQ(card.Contents(card.files()[0]), again.Contents(again.files()[0]));
  // Two files of one card must differ, or a download of the wrong file would go unnoticed.
  EXPECT_NE(card.Contents(card.files()[0]), card.Contents(card.files()[1]));
  EXPECT_EQ(card.files()[2].hour, again.files()[2].hour);
}

}  // namespace
}  // namespace pc::instrument
