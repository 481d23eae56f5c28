// The instrument's command interpreter: sleep and wake-up, echo, replies, the baud-rate
// switch, format and power-off.
#include <gtest/gtest.h>

#include "platform/instrument/tests/instrument_fixture.h"

namespace pc::instrument {
namespace {

using testing::Format8N1;
using testing::InstrumentTest;
using Mode = RecorderInstrument::Mode;

// With default settings the instrument wakes on a break, so even a whole command line typed at it
// gives no echo. While the line is held in break it stays silent as well; the wake-up is timed
// from the moment the break ends.
TEST_F(InstrumentTest, AsleepItIgnoresBytesAndABreakWakesItWithABannerEndingInThePrompt) {
  Type("\r\r\rVer\r");
  Run(100 * kMilli);
  EXPECT_TRUE(port().out.empty());
  EXPECT_EQ(instrument().mode(), Mode::kAsleep);

  instrument().Break(true);
  Run(1000 * kMilli);
  EXPECT_TRUE(port().out.empty());
  const Nanos ended = now();
  instrument().Break(false);
  Run(1000 * kMilli);
  ASSERT_FALSE(port().out.empty());
  // The delay counts from the end of the break, not its start, and the clock is virtual, so the 50
  // ms can be compared exactly.
  EXPECT_EQ(port().out.front().when - ended, 50 * kMilli);
  const std::string banner = port().Text();
  EXPECT_LE(banner.size(), 500u);
  // The first '>' must be the last character: a program that waits for the prompt would otherwise
  // take a '>' inside the banner for it and start typing too early.
  EXPECT_EQ(banner.find('>'), banner.size() - 1);
  EXPECT_NE(banner.find("JEX 5.30"), std::string::npos);
  EXPECT_EQ(instrument().mode(), Mode::kCommand);
}

TEST_F(InstrumentTest, EveryCharacterIsEchoedAndALineGetsItsReplyAndThePrompt) {
  Wake();
  struct Case {
    const char* command;
    const char* reply;  // the line after the echo
    bool prompt;
  } cases[] = {
      {"Ver", "JEX  5.30  Kelvane CPU firmware\r\n", true},
      {"VER", "JEX  5.30  Kelvane CPU firmware\r\n", true},
      {"help", "Commands: Ver, BAUD 0 <rate>, bdir, download <name>, format, PowerOff\r\n", true},
      {"frobnicate", "ERROR: unknown command\r\n", true},
      {"BAUD 0 9601", "ERROR: BAUD 0 <rate>, rate 1200 to 115200\r\n", true},
      {"BAUD 1 9600", "ERROR: BAUD 0 <rate>, rate 1200 to 115200\r\n", true},
      {"download NOSUCH", "ERROR: no deployment NOSUCH\r\n", true},
      {"download", "ERROR: no deployment \r\n", true},
      {"", "", true},
  };
  for (const Case& c : cases) {
    const std::string got = Command(c.command);
    // The parts are the echo, CR LF for the typed carriage return, the reply line and the prompt.
    // For the empty line this leaves "\r\n\r\n>".
    const std::string expected = std::string(c.command) + "\r\n" + c.reply + (c.prompt ? "\r\n>" : "");
    EXPECT_EQ(got, expected) << c.command;
    // Skipping the echo and its CR LF lands on the first two characters of the reply. None of
    // these commands may begin its answer with "OK", which is how an accepted rate change or
    // transfer begins.
    EXPECT_NE(got.substr(std::string(c.command).size() + 2, 2), "OK") << c.command;
  }
}

TEST_F(InstrumentTest, BackspaceErasesAndLineFeedsAndControlCharactersAreNotPartOfACommand) {
  Wake();
  // Two backspaces cut "Vex" to "V", and "er" completes "Ver". Each backspace is echoed as back,
  // space, back to wipe the character on a terminal, while the line feed and the 0x02 leave no
  // echo.
  const std::string got = Command("Vex\b\ber\n\x02");
  EXPECT_EQ(got, "Vex\b \b\b \ber\r\nJEX  5.30  Kelvane CPU firmware\r\n\r\n>");
}

TEST_F(InstrumentTest, BaudAnswersOkAtTheOldRateThenTalksAtTheNewOneUntilABreak) {
  port().format = Format8N1(9600);
  Wake();
  // The short window stops between the OK line and the prompt. 13 characters, CR LF and "OK\r\n"
  // make 19, and at about 1.04 ms each the last goes out some 18.75 ms after the first key; typing
  // 14 characters and waiting 5 ms ends at 19 ms.
  const std::string got = Command("BAUD 0 115200", 5 * kMilli);
  ASSERT_EQ(port().out.size(), 19u);
  // The echo and the OK line at 9600, clean.
  EXPECT_EQ(got.substr(0, 19), "BAUD 0 115200\r\nOK\r\n");
  for (std::size_t i = 0; i < 19; ++i) EXPECT_FALSE(port().out[i].garbled) << i;
  // The prompt that follows the switch reaches a 9600 line garbled.
  Run(100 * kMilli);
  EXPECT_EQ(instrument().baud(), 115200);
  // The three new characters are the prompt "\r\n>", queued behind the rate change and so sent at
  // 115200.
  ASSERT_EQ(port().out.size(), 22u);
  EXPECT_TRUE(port().out[19].garbled);
  // A 9600 character is noise to it now; at 115200 it hears again.
  Type("V");
  EXPECT_EQ(port().out.size(), 22u);
  EXPECT_EQ(instrument().counters().noise, 1);
  port().format = Format8N1(115200);
  EXPECT_EQ(Command("Ver").substr(0, 5), "Ver\r\n");
  // A break brings it back to its switch rate.
  port().format = Format8N1(9600);
  // The break is noticed whatever the rate, which makes it the way back when the two ends have
  // lost each other's speed. Wake also empties the port's record, so the counts above no longer
  // apply.
  Wake();
  EXPECT_EQ(instrument().baud(), 9600);
  EXPECT_EQ(Command("Ver").substr(0, 5), "Ver\r\n");
}

TEST_F(InstrumentTest, CharactersGoOutOneCharacterTimeApartAtItsOwnRate) {
  Wake();
  Command("Ver");
  ASSERT_GE(port().out.size(), 10u);
  // Ten characters cover "Ver\r\n" and the start of the reply, so the step from echo to answer is
  // held to the same spacing. The keys come 1 ms apart, a little faster than a 9600 character, so
  // the transmitter does not fall idle between echoes.
  for (std::size_t i = 1; i < 10; ++i)
    EXPECT_EQ(port().out[i].when - port().out[i - 1].when, Format8N1(9600).CharacterTime()) << i;
}

TEST_F(InstrumentTest, FormatAsksThenErasesOverItsFormatTimeWithProgressAndThePrompt) {
  Wake();
  ASSERT_EQ(instrument().card().files().size(), 4u);
  EXPECT_EQ(Command("format"), "format\r\nErase all deployments? Type yes to format: ");
  EXPECT_EQ(Command("no"), "no\r\nFormat cancelled\r\n\r\n>");
  EXPECT_EQ(instrument().card().files().size(), 4u);

  Command("format");
  const std::size_t from = port().out.size();
  const Nanos start = now();
  std::string got = Command("YES", 1000 * kMilli);
  // 25 characters are "YES\r\n" and "Formatting recorder" with its first dot; the capital letters
  // show that the case of the answer does not matter.
  EXPECT_EQ(got.substr(0, 25), "YES\r\nFormatting recorder.");
  EXPECT_LT(got.size(), 25u + 8);  // a dot every 150 ms
  EXPECT_EQ(instrument().mode(), Mode::kFormatting);
  // The files go at the end of the format time, not at the "yes", so an interrupted format leaves
  // them in place.
  EXPECT_EQ(instrument().card().files().size(), 4u);
  Run(2500 * kMilli);
  got = port().Text(from);
  EXPECT_EQ(got.substr(got.size() - 3), "\r\n>");
  // One dot every 150 ms gives about 20 over 3000 ms. This is a search, so a longer row passes
  // too.
  EXPECT_NE(got.find("Formatting recorder...................."), std::string::npos);
  EXPECT_EQ(got.find('>'), got.size() - 1);
  EXPECT_GE(port().out.back().when - start, 3000 * kMilli);
  EXPECT_TRUE(instrument().card().files().empty());
  EXPECT_EQ(instrument().mode(), Mode::kCommand);
}

TEST_F(InstrumentTest, PowerOffPutsItToSleepUntilTheNextBreak) {
  Wake();
  EXPECT_EQ(Command("PowerOff"), "PowerOff\r\nPowering down\r\n");
  EXPECT_EQ(instrument().mode(), Mode::kAsleep);
  // Asleep again, it does not even echo.
  EXPECT_EQ(Command("Ver"), "");
  Wake();
  EXPECT_EQ(instrument().mode(), Mode::kCommand);
  EXPECT_EQ(instrument().counters().wakeups, 2);
}

TEST_F(InstrumentTest, ABreakInAnyStateDropsWhatItWasDoing) {
  Wake();
  Command("format");
  Command("yes", 500 * kMilli);
  ASSERT_EQ(instrument().mode(), Mode::kFormatting);
  Wake();
  EXPECT_EQ(instrument().mode(), Mode::kCommand);
  EXPECT_EQ(instrument().card().files().size(), 4u);  // the format never finished
  // About 2 s have passed since the "yes", less than the 3 s of a format. A timer left running
  // would still send some six dots and a prompt in this time, more than the four characters
  // allowed below.
  Run(5000 * kMilli);
  EXPECT_TRUE(port().out.size() < 5);  // nothing of the format came after the break
}

class InstrumentFaultTest : public InstrumentTest {};

TEST_F(InstrumentFaultTest, ABannerWithoutItsPromptAndAnInstrumentThatNeverWakes) {
  InstrumentSettings s;
  s.no_prompt = true;
  Make(s);
  instrument().Break(true);
  Run(1000 * kMilli);
  instrument().Break(false);
  Run(500 * kMilli);
  EXPECT_FALSE(port().out.empty());
  EXPECT_EQ(port().Text().find('>'), std::string::npos);

  s = {};
  s.never_wakes = true;
  Make(s);
  // The break is written out because Wake would clear the very output that is checked afterwards.
  instrument().Break(true);
  Run(1000 * kMilli);
  instrument().Break(false);
  Run(500 * kMilli);
  EXPECT_TRUE(port().out.empty());
}

TEST_F(InstrumentFaultTest, SlowEchoesComeLateAndRefusedBaudIsAnError) {
  InstrumentSettings s;
  s.slow_echo = 300 * kMilli;
  s.refuse_baud = true;
  Make(s);
  Wake();
  const Nanos sent = now();
  instrument().Received('B');
  Run(1000 * kMilli);
  ASSERT_EQ(port().out.size(), 1u);
  EXPECT_EQ(port().out[0].when - sent, 300 * kMilli);
  port().out.clear();
  // The 'B' sent above is still in the line buffer, so this completes "BAUD 0 19200". The long
  // wait leaves room for a dozen echoes held back 300 ms each.
  const std::string got = Command("AUD 0 19200", 10000 * kMilli);
  EXPECT_NE(got.find("ERROR"), std::string::npos);
  EXPECT_EQ(instrument().baud(), 9600);
}

TEST_F(InstrumentFaultTest, OnALineWithoutBreaksTheFirstByteWakesIt) {
  InstrumentSettings s;
  s.wake = WakeOn::kFirstByte;
  s.banner_delay = 2500 * kMilli;
  Make(s);
  const Nanos woke = now();
  Type("\r\r\r");
  Run(2000 * kMilli);
  EXPECT_TRUE(port().out.empty());
  Run(1000 * kMilli);
  ASSERT_FALSE(port().out.empty());
  // The delay runs from the first carriage return; had the later ones restarted it, the banner
  // would come 2 ms later.
  EXPECT_EQ(port().out.front().when - woke, 2500 * kMilli);
  EXPECT_EQ(port().Text().back(), '>');
}

}  // namespace
}  // namespace pc::instrument
