// Command files and the log, run in process against a simulated far end.
#include <gtest/gtest.h>

#include "programs/terminal/comm_param.h"
#include "programs/terminal/tests/ttylink_run.h"

namespace ttytest {
namespace {

// CR LF and LF both read as LF, which is sent as CR, while a lone CR passes through unchanged. All
// three files therefore give the same bytes at the far end.
TEST(TtylinkCommandFile, LinesGoOutEachEndedByOneCarriageReturn) {
  TtylinkRun run;
  run.dir().Write("TWO.CMD", "START\r\nSTOP\r\n");
  run.dir().Write("lf.cmd", "START\nSTOP\n");
  run.dir().Write("CR.CMD", "START\rSTOP\r");
  // The name is asked without extension; blanks typed inside it are dropped.
  ASSERT_EQ(run.Run("<A-c> <shot ask> \"two\" <Enter> <A-c> \"l f\" <Enter> <A-c> \"CR\" <Enter> <wait 5> <A-x>"), 0);
  // The second answer "l f" becomes lf.CMD and still finds lf.cmd, because names match whatever
  // their case.
  EXPECT_EQ(run.peer().text(), "START\rSTOP\rSTART\rSTOP\rSTART\rSTOP\r");
  const Shot ask = run.ReadShot("ask");
  EXPECT_EQ(ask.At(33, 10, 29), "? Upload ASCII Command File ?");
  EXPECT_EQ(ask.At(21, 11, 41), "Please enter the name of the command file");
  EXPECT_EQ(ask.At(21, 12, 34), "without extension (.CMD assumed): ");
}

// Enter on an empty name and Esc both leave quietly; only the third try names a file, and that one
// does not exist.
TEST(TtylinkCommandFile, AnEmptyNameDoesNothingAMissingFileIsNamedInTheErrorWindow) {
  TtylinkRun run;
  ASSERT_EQ(run.Run("<A-c> <Enter> <shot empty> <A-c> <Esc> <A-c> \"nope\" <Enter> <shot error> <Enter> <shot back> "
                    "<A-x>"),
            0);
  EXPECT_FALSE(run.ReadShot("empty").Shows("ERROR!"));
  const Shot error = run.ReadShot("error");
  EXPECT_TRUE(error.Shows(" ERROR! "));
  EXPECT_EQ(error.At(21, 11, 26), "Cannot open file: nope.CMD");
  // "Cannot open file: " takes 18 columns from column 21, so the name begins at column 39.
  EXPECT_EQ(error.Attribute(39, 11), 0x0E);  // the name in yellow
  EXPECT_EQ(error.At(21, 12, 23), "Press ENTER to continue");
  EXPECT_FALSE(run.ReadShot("back").Shows("ERROR!"));
  // Exactly one tone: the two abandoned questions must not have sounded any.
  EXPECT_EQ(pc::SpeakerLog(), (std::vector<pc::Tone>{{1000, 200}}));
  EXPECT_EQ(run.peer().text(), "");
}

// At 115200 baud replies come back far faster than the file goes out (each byte sent
// waits a millisecond); none of them is lost to a full receive ring, and all reach the
// log.
TEST(TtylinkCommandFile, LongRepliesDuringALongFileAreAllKept) {
  TtylinkRun run;
  CommParamType p = DefaultCommParam();
  p.baudRate = 115200;
  const CommParamBytes settings = EncodeCommParam(p);
  run.dir().Write("TTYLINK.SET", testsupport::Bytes(settings.begin(), settings.end()));
  std::string file, expected_log;
  // Each reply is 305 bytes, so the 20 replies come to 6100, far more than the default receive
  // ring of 1024 holds. The terminal has to keep taking bytes while the file goes out.
  const std::string reply = "\r\n" + std::string(300, 'R') + "\r\n>";
  for (int i = 0; i < 20; ++i) {
    const std::string line = "CMD " + std::to_string(100 + i);
    file += line + "\r\n";
    // The far end's echo of the line with its CR comes before the reply, so the log also shows
    // that each line was sent whole and in order.
    expected_log += line + "\r" + reply;
  }
  run.dir().Write("LONG.CMD", file);
  run.AnswerLikeAnInstrument(reply);
  // The wait before the second Alt+F lets the last replies arrive while the log is still open.
  ASSERT_EQ(run.Run("<A-f> \"long.log\" <Enter> <A-c> \"long\" <Enter> <wait 20000> <A-f> <A-x>"), 0);
  std::string dos_log;
  // Mirrors what the log does on disk: a CR goes before every LF, even where one already stands,
  // so "\r\n" becomes "\r\r\n".
  for (char c : expected_log) {
    if (c == '\n') dos_log += '\r';
    dos_log += c;
  }
  EXPECT_EQ(run.dir().Read("long.log"), dos_log);
}

TEST(TtylinkLog, EverythingReceivedWithEachLineFeedAsCarriageReturnAndLineFeed) {
  TtylinkRun run;
  // The far end answers only 'g' and does not echo it, so the typed key itself must not turn up in
  // the log.
  run.peer().on_byte = [&run](std::uint8_t b) {
    if (b == 'g') run.peer().far().Send(std::string_view("one\ntwo\r\n"));
  };
  ASSERT_EQ(run.Run("<A-f> <shot ask> \"session.log\" <Enter> <shot open> \"g\" <wait 100> <A-b> <wait 5> <A-f> "
                    "<shot closed> \"g\" <wait 100> <A-x>"),
            0);
  // "one\ntwo\r\n" is stored as "one\r\ntwo\r\r\n", and the break text gains its CRs the same way.
  // The second 'g' comes after the log was closed and adds nothing.
  EXPECT_EQ(run.dir().Read("session.log"), "one\r\ntwo\r\r\n\r\r\n<BREAK>\r\r\n");
  const Shot ask = run.ReadShot("ask");
  EXPECT_EQ(ask.At(21, 11, 30), "Please enter a log file name: ");
  EXPECT_EQ(ask.At(39, 10, 17), "? Open Log File ?");
  const Shot open = run.ReadShot("open");
  // The text before the name takes 44 columns; 11 for the name, 1 for the bracket and 24 blanks
  // fill the row to 80. The blanks wipe what a longer name left behind.
  EXPECT_EQ(open.Row(25), " Alt+C ? Command File     Alt+F ? Log File (session.log)" + std::string(24, ' '));
  EXPECT_EQ(open.Attribute(45, 25), 0x74);  // the name in red
  EXPECT_EQ(run.ReadShot("closed").Row(25), " Alt+C ? Command File     Alt+F ? Log File (None)" + std::string(31, ' '));
}

// Blanks are dropped and case is ignored before the first three letters are compared, so "Y E S
// please" agrees while "ye" is too short.
TEST(TtylinkLog, AnExistingLogIsEmptiedOnlyWhenTheAnswerBeginsWithYes) {
  struct Case {
    const char* answer;
    bool overwritten;
  } cases[] = {{"yes", true}, {"Yes", true}, {"Y E S please", true}, {"no", false}, {"<Esc>", false}, {"ye", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    TtylinkRun run;
    run.dir().Write("old.log", "earlier\r\n");
    // An answer starting with '<' is a key and goes into the script as it is; any other is quoted
    // as typed text and ended with Enter.
    const std::string answer = c.answer[0] == '<' ? std::string(c.answer) : "\"" + std::string(c.answer) + "\" <Enter>";
    ASSERT_EQ(run.Run("<A-f> \"old.log\" <Enter> <shot warn> " + answer + " <shot after> <A-x>"), 0);
    // Nothing is received in this run, so an agreed overwrite leaves the file empty, and a refusal
    // leaves its old content.
    EXPECT_EQ(run.dir().Read("old.log"), c.overwritten ? "" : "earlier\r\n");
    EXPECT_EQ(run.ReadShot("after").Shows("Log File (old.log)"), c.overwritten);
    const Shot warn = run.ReadShot("warn");
    EXPECT_TRUE(warn.Shows(" WARNING! "));
    EXPECT_EQ(warn.At(21, 11, 43), "Are you sure you want to overwrite: old.log");
    // The question takes 36 columns from column 21, which puts the yellow name at column 57.
    EXPECT_EQ(warn.Attribute(57, 11), 0x0E);
    EXPECT_EQ(warn.At(21, 12, 25), "If so, enter the word YES");
    EXPECT_EQ(pc::SpeakerLog().front(), (pc::Tone{1000, 200}));
  }
}

TEST(TtylinkLog, ANameLongerThanTheStatusLineIsCutAtColumnEighty) {
  TtylinkRun run;
  const std::string name = "a_rather_long_name_for_a_log_file_of_the_deployment.txt";  // 52 kept of 55
  ASSERT_EQ(run.Run("<A-f> \"" + name + "\" <Enter> <shot s> <A-x>"), 0);
  const std::string kept = name.substr(0, 52);
  EXPECT_TRUE(run.dir().Entries().size() >= 1);
  const std::string full = " Alt+C ? Command File     Alt+F ? Log File (" + kept + ")";
  const Shot s = run.ReadShot("s");
  // The name starts at column 45, so only its first 36 characters fit and the closing bracket
  // falls off the row.
  EXPECT_EQ(s.Row(25), full.substr(0, 80));
  // Row 25 is filled up to the bottom-right corner, where ordinary console output would scroll;
  // rows 24 and 1 still in place show that it did not.
  EXPECT_EQ(s.At(1, 24, 5), "Alt+B");  // nothing scrolled
  EXPECT_EQ(s.At(22, 1, 8), " Kelvane");
}

TEST(TtylinkLog, ALogThatCannotBeCreatedIsNamedInTheErrorWindow) {
  TtylinkRun run;
  std::filesystem::create_directory(run.dir() / "LOGS");
  // The backslash is escaped once for C++ and once for the key script, so a single one is typed.
  ASSERT_EQ(run.Run("<A-f> \"nodir\\\\x.log\" <Enter> <shot error> <Enter> <shot after> <A-x>"), 0);
  EXPECT_EQ(run.ReadShot("error").At(21, 11, 29), "Cannot open file: nodir\\x.log");
  EXPECT_TRUE(run.ReadShot("after").Shows("Log File (None)"));
}

// A log that stops taking bytes (a full disk) is closed and says so, in the terminal
// area and on row 25, instead of looking as if it were still being written.
TEST(TtylinkLog, AWriteThatFailsClosesTheLogAndSaysSo) {
  TtylinkRun run;
  // The link already exists, so the overwrite question appears and the script has to answer "yes".
  // Opening succeeds, and the disk-full error comes only when the gathered bytes are written out.
  std::filesystem::create_symlink("/dev/full", run.dir() / "full.log");
  run.peer().on_byte = [&run](std::uint8_t) { run.peer().far().Send(std::string_view("DATA\r\n")); };
  ASSERT_EQ(run.Run("<A-f> \"full.log\" <Enter> \"yes\" <Enter> <shot open> \"g\" <wait 50> <shot s> <A-x>"), 0);
  EXPECT_TRUE(run.ReadShot("open").Shows("Log File (full.log)"));
  const Shot s = run.ReadShot("s");
  EXPECT_TRUE(s.Shows("<LOG FILE full.log CLOSED: No space left on device>")) << s.Row(3) << s.Row(4);
  EXPECT_TRUE(s.Shows("Log File (None)"));
  // Byte 26 is the low byte of logActive in the saved record; the failure cleared it, so the
  // settings do not claim an open log.
  EXPECT_EQ(run.dir().ReadBytes("TTYLINK.SET").at(26), 0);
}

}  // namespace
}  // namespace ttytest
