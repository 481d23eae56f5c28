// LOGFETCH run as a user runs it: arguments, key scripts, the simulated instrument on
// COM1, the headless screen, real files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "programs/recorder/lib/logfetch_main.h"
#include "programs/recorder/tests/logfetch_run.h"

namespace recorder_test {
namespace {

// Runs the whole program with arguments and a script of keys, and judges it by its exit status,
// its output, the screen shots and the files it leaves. A LogfetchUser holds the simulated
// instrument and a directory of its own, where destinations, log and shots land. Keys are used up
// in order, so a script has to hold one for each wait of the program, those of failure windows
// included. Most sessions mark entries, retrieve them with F3 and finish with kEnd; the files are
// then compared with the contents on the simulated recorder.
const char* const kEnd = " <Esc> <Enter>";  // leave the menu; Enter after the power-down

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(LogfetchProgram, WithoutArgumentsTheUsageScreen) {
  LogfetchUser user("peer=instrument");
  const LogfetchRun r = user.Run({}, "<Enter>");
  EXPECT_EQ(r.status, 0);
  // Searching backwards from position 0 can match only at the very start, so the title must be the
  // first thing printed.
  EXPECT_EQ(r.output.rfind("                          Program: LOGFETCH  (Ver 5.3)", 0), 0u);
  for (const char* line : {"Kelvane data recorder. See the operation manual", "stored in it.",
                           "Usage: LOGFETCH   <COM #>", "LOGFETCH   <COM #>  <BAUD RATE> <REC BAUD RATE>",
                           "connected (1 or 2)", "As set in the hardware baud rate switch", "during downloading.",
                           "If no <REC BAUD RATE> is given the program uses the default (115200)"}) {
    EXPECT_TRUE(Has(r.output, line)) << line;
  }
  EXPECT_TRUE(Has(r.output, "<Press ENTER to proceed>"));
}

TEST(LogfetchProgram, InvalidArgumentsAreQuotedAndEndWithStatusOne) {
  // A number alone is not enough: 9601 is refused because it is not in the list of rates.
  // 4294976896 is 2^32 + 9600 and would look like a good rate if cut to 32 bits.
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"3"}, "*** ERROR: Invalid COM #: 3 ***"},
      {{"x"}, "*** ERROR: Invalid COM #: x ***"},
      {{"1", "9601"}, "*** ERROR: Invalid Baud Rate: 9601 ***"},
      {{"1", "9600", "100000"}, "*** ERROR: Invalid Baud Rate: 100000 ***"},
      {{"1", "4294976896"}, "*** ERROR: Invalid Baud Rate: 4294976896 ***"},  // not 9600 wrapped
      {{"1", "fast"}, "*** ERROR: Invalid Baud Rate: fast ***"},
  };
  for (const Case& c : cases) {
    LogfetchUser user("peer=instrument");
    const LogfetchRun r = user.Run(c.args, "<Enter>");
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_TRUE(Has(r.output, c.message)) << r.output;
    EXPECT_TRUE(Has(r.output, "Type LOGFETCH, then press ENTER, to get information on how\n to use this program"));
    // The list of rates belongs to the rate errors only; a wrong port is reported without it.
    if (Has(c.message, "Baud")) {
      EXPECT_TRUE(Has(r.output, "Valid baud rates are:\n   1200/  2400/  4800/  9600/ 19200/ 38400/ 57600/115200"));
    }
    EXPECT_FALSE(user.Exists("LOGFETCH.LOG"));  // nothing opened
  }
}

TEST(LogfetchProgram, ArgumentsAreReadAsScanfReadsThem) {
  // Leading blanks and a plus sign are accepted, and reading stops at the first character that is
  // no digit, so "2x" is port 2.
  const char* two_x[] = {"logfetch", "2x", "+9600", " 1200"};
  const LogfetchArgs a = ParseLogfetchArgs(4, two_x);
  EXPECT_EQ(a.problem, LogfetchArgs::Problem::kNone);
  EXPECT_EQ(a.port, 2);
  EXPECT_EQ(a.baud, 9600);
  EXPECT_EQ(a.recorder_baud, 1200);
  EXPECT_EQ(LeadingNumber("4294976896"), std::nullopt);
  EXPECT_EQ(LeadingNumber("2147483647"), 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int, so the negated literal would
  // have a wider type.
  EXPECT_EQ(LeadingNumber("-2147483648"), -2147483647 - 1);
  EXPECT_EQ(LeadingNumber("9600baud"), 9600);
  // Only the first three arguments are read, so a fourth is no error even when it is no number.
  const char* extra[] = {"logfetch", "1", "9600", "115200", "junk"};
  EXPECT_EQ(ParseLogfetchArgs(5, extra).problem, LogfetchArgs::Problem::kNone);
}

// Marks the first `n` entries and retrieves them into `dest`.
std::string MarkAndRetrieve(int n, const std::string& dest) {
  std::string keys;
  // On the last entry the Down does nothing, so n may be the length of the whole list.
  for (int i = 0; i < n; ++i) keys += " <Space> <Down>";
  // The path stands in a quoted string of the key script, where a backslash is written twice:
  // "OUT\\\\" in the C++ source is two in the script and one typed.
  return keys + " <F3> \"" + dest + "\" <Enter>";
}

TEST(LogfetchProgram, ListMarkAndDownloadAtEachRate) {
  struct Case {
    const char* instrument;
    std::vector<std::string> args;
  } cases[] = {
      {"peer=instrument files=3", {"1"}},
      {"peer=instrument files=3", {"1", "9600", "9600"}},
      {"peer=instrument files=3 baud=115200", {"1", "115200", "115200"}},
      {"peer=instrument files=2 size=3000 baud=1200", {"1", "1200", "1200"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.instrument);
    LogfetchUser user(c.instrument);
    // Counted on the simulated recorder before the run, so that the script marks exactly the files
    // it holds.
    const std::size_t files = user.Recorder().files().size();
    const LogfetchRun r = user.Run(c.args, "<shot list.txt>" + MarkAndRetrieve(static_cast<int>(files), "OUT") + kEnd);
    ASSERT_EQ(r.status, 0) << r.output;
    for (std::size_t i = 0; i < files; ++i) {
      const std::string name = user.Recorder().files()[i].NameText() + ".JXR";
      EXPECT_EQ(user.File("OUT/" + name), user.Contents(i)) << name;
    }
    const std::string list = user.Shot("list.txt");
    EXPECT_TRUE(Has(list, "DEP0001      2024/03/01")) << list;
    // The rate shown is the one for the recorder, the third argument, and not the one the port was
    // opened with; without it the program takes 115200.
    EXPECT_TRUE(Has(list, "Connecting at: " + (c.args.size() > 2 ? c.args[2] : std::string("115200")) + " Baud"));
    EXPECT_TRUE(Has(r.output, "Initializing Kelvane Data Recorder"));
    EXPECT_TRUE(Has(r.output, "System has been successfully Powered Off"));
    // The log holds the banners and the echoed dialogue, the rate command among it.
    const std::string log = user.File("LOGFETCH.LOG");
    EXPECT_TRUE(Has(log, "Waking Up System on COM1...."));
    EXPECT_TRUE(Has(log, "BAUD 0 " + (c.args.size() > 2 ? c.args[2] : std::string("115200")) + "\r\nOK"));
    EXPECT_TRUE(Has(log, "PowerOff\r\n"));
  }
}

TEST(LogfetchProgram, AnEmptyDestinationIsTheCurrentDirectoryAndTheFamilyGivesTheExtension) {
  // The system named here decides the extension: QOR gives .QOR, where the sessions that name none
  // get .JXR.
  LogfetchUser user("peer=instrument files=2 size=1500 system=QOR");
  const LogfetchRun r = user.Run({"1"}, MarkAndRetrieve(2, "") + kEnd);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(user.File("DEP0001.QOR"), user.Contents(0));
  EXPECT_EQ(user.File("DEP0002.QOR"), user.Contents(1));
}

TEST(LogfetchProgram, WithoutItsLogTheProgramGoesOn) {
  LogfetchUser user("peer=instrument files=1 size=100");
  // A directory of that name makes the open fail on the real file system, without a special case
  // in the program.
  std::filesystem::create_directory(user.dir / "LOGFETCH.LOG");  // cannot be opened for appending
  const LogfetchRun r = user.Run({"1"}, MarkAndRetrieve(1, "") + kEnd);
  ASSERT_EQ(r.status, 0);
  EXPECT_TRUE(Has(r.output, "WARNING: Cannot open the log file LOGFETCH.LOG; going on without it."));
  EXPECT_EQ(user.File("DEP0001.JXR"), user.Contents(0));
}

TEST(LogfetchProgram, TheOverwriteAnswers) {
  LogfetchUser user("peer=instrument files=2 size=2000");
  std::filesystem::create_directories(user.dir / "OUT");
  testsupport::WriteFile(user.dir / "OUT/DEP0001.JXR", "old one");
  testsupport::WriteFile(user.dir / "OUT/DEP0002.JXR", "old two");
  // Yes to all: both, one question.
  LogfetchRun r = user.Run({"1"}, MarkAndRetrieve(2, "OUT") + " <shot q1.txt> <a> <shot after.txt>" + kEnd);
  ASSERT_EQ(r.status, 0);
  // The question wraps in its window as the line is long.
  EXPECT_TRUE(Has(user.Shot("q1.txt"), "OUT\\DEP0001.JXR already exists. Do you want to overwr"));
  EXPECT_TRUE(Has(user.Shot("q1.txt"), "[Y]es  [N]o  Yes to [A]ll"));
  EXPECT_FALSE(Has(user.Shot("after.txt"), "already exists"));
  EXPECT_EQ(user.File("OUT/DEP0001.JXR"), user.Contents(0));
  EXPECT_EQ(user.File("OUT/DEP0002.JXR"), user.Contents(1));

  // No to the first, yes to the second; the path typed with its backslash.
  testsupport::WriteFile(user.dir / "OUT/DEP0001.JXR", "old one");
  testsupport::WriteFile(user.dir / "OUT/DEP0002.JXR", "old two");
  // <n> leaves the first file alone but does not end the retrieval, so the second question still
  // comes.
  r = user.Run({"1"}, MarkAndRetrieve(2, "OUT\\\\") + " <n> <shot q2.txt> <y>" + kEnd);
  ASSERT_EQ(r.status, 0);
  EXPECT_TRUE(Has(user.Shot("q2.txt"), "OUT\\DEP0002.JXR already exists."));
  // The path typed ends in a backslash already, and joining the file name must not add another.
  EXPECT_FALSE(Has(user.Shot("q2.txt"), "OUT\\\\"));
  EXPECT_EQ(user.File("OUT/DEP0001.JXR"), "old one");
  EXPECT_EQ(user.File("OUT/DEP0002.JXR"), user.Contents(1));
}

TEST(LogfetchProgram, DestinationsNestedMissingAndNotADirectory) {
  LogfetchUser user("peer=instrument files=1 size=500");
  testsupport::WriteFile(user.dir / "PLAIN", "a file");
  // The marks outlive the failed attempt, so the second F3 goes straight to a new path and the
  // file still comes. The third F3 is left with Esc at the destination, before anything is
  // fetched.
  const LogfetchRun r = user.Run({"1"}, MarkAndRetrieve(1, "PLAIN") + " <shot bad.txt> <Enter> <F3> \"A\\\\B\\\\C\" <Enter>" +
                                            " <F3> <Esc>" + kEnd);
  ASSERT_EQ(r.status, 0);
  const std::string bad = user.Shot("bad.txt");
  EXPECT_TRUE(Has(bad, "CANNOT Create directory:")) << bad;
  EXPECT_TRUE(Has(bad, "PLAIN"));
  // The three levels did not exist before: A, A/B and A/B/C are made on the way.
  EXPECT_EQ(user.File("A/B/C/DEP0001.JXR"), user.Contents(0));
  EXPECT_EQ(user.File("PLAIN"), "a file");
}

TEST(LogfetchProgram, NoMarksAndAnEmptyRecorder) {
  LogfetchUser user("peer=instrument files=0");
  const LogfetchRun r =
      user.Run({"1"}, "<Down> <Space> <PgDn> <End> <Up> <Home> <PgUp> <Space> <F3> <shot none.txt> <Enter>" +
                          std::string(kEnd));
  ASSERT_EQ(r.status, 0);
  // With nothing marked F3 shows this instead of asking for a destination, so the Enter in the
  // script closes the message and types no path.
  EXPECT_TRUE(Has(user.Shot("none.txt"), "No files Marked"));
  EXPECT_TRUE(Has(user.Shot("none.txt"), "Press ANY key to proceed"));
}

TEST(LogfetchProgram, FormatOnlyForYes) {
  LogfetchUser user("peer=instrument files=3 format-time=2000");
  // "Y" alone leaves the deployments in place, while " y e s " formats, as blanks and small
  // letters make no difference. The wait of 4000 outlasts the format time of 2000, so the last
  // shot shows the finished result.
  LogfetchRun r = user.Run({"1"}, "<Del> \"Y\" <Enter> <shot kept.txt> <Del> \" y e s \" <Enter> <wait 4000> <shot formatted.txt>" +
                                      std::string(kEnd));
  ASSERT_EQ(r.status, 0);
  EXPECT_TRUE(Has(user.Shot("kept.txt"), "DEP0003"));
  const std::string formatted = user.Shot("formatted.txt");
  EXPECT_FALSE(Has(formatted, "DEP0001")) << formatted;
  // The list was read again after the format, and the whole card is free: 64 * 1024 * 1024 =
  // 67108864.
  EXPECT_TRUE(Has(formatted, "Bytes free: 64.0 MB (67108864)"));
  EXPECT_TRUE(Has(user.File("LOGFETCH.LOG"), "Waking Up System"));
}

TEST(LogfetchProgram, TheFormatWaitCanBeLeftWithEsc) {
  // The format would take far longer than the 300 waited, so the Esc surely arrives while it is
  // still going on.
  LogfetchUser user("peer=instrument files=3 format-time=600000");
  const LogfetchRun r =
      user.Run({"1"}, "<Del> \"YES\" <Enter> <wait 300> <shot formatting.txt> <Esc> <shot left.txt>" + std::string(kEnd));
  ASSERT_EQ(r.status, 0);
  EXPECT_TRUE(Has(user.Shot("formatting.txt"), "Formatting recorder"));
  EXPECT_TRUE(Has(user.Shot("left.txt"), "DEP0001"));  // the list as it was
  EXPECT_TRUE(Has(r.output, "System has been successfully Powered Off"));  // a break ends the format
}

TEST(LogfetchProgram, TheTerminalTalksToTheInstrument) {
  LogfetchUser user("peer=instrument files=1");
  // The first Esc only closes the terminal; the one in kEnd then leaves the menu.
  const LogfetchRun r = user.Run({"1"}, "<F8> \"help\" <Enter> <wait 100> <shot term.txt> <Esc> <shot back.txt>" +
                                            std::string(kEnd));
  ASSERT_EQ(r.status, 0);
  const std::string term = user.Shot("term.txt");
  EXPECT_TRUE(Has(term, "TERMINAL"));
  EXPECT_TRUE(Has(term, "help"));
  EXPECT_TRUE(Has(term, "Commands: Ver, BAUD 0 <rate>"));
  EXPECT_FALSE(Has(user.Shot("back.txt"), "TERMINAL"));
  EXPECT_FALSE(Has(user.File("LOGFETCH.LOG"), "Commands:"));  // the terminal writes nothing to the log
}

// The same user session under each fault the instrument can inject.
TEST(LogfetchProgram, RecoverableFaultsStillGiveTheFilesByteForByte) {
  // These are faults that sending a packet again, or waiting longer, can mend; a lost acknowledge
  // is not among them and has its own test.
  const char* faults[] = {"corrupt:3",     "drop:3",          "duplicate:3",     "delay:3:7000",
                          "length:3:100",  "length:3:1",      "corrupt:*:0.2",   "drop:*:0.2",
                          "duplicate:*:0.2", "delay:*:0.3:900", "slow-echo:40",  "corrupt:1,corrupt:2"};
  for (const char* fault : faults) {
    SCOPED_TRACE(fault);
    LogfetchUser user(std::string("peer=instrument files=2 size=5000 seed=5 fault=") + fault);
    const LogfetchRun r = user.Run({"1"}, MarkAndRetrieve(2, "OUT") + kEnd);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(user.File("OUT/DEP0001.JXR"), user.Contents(0));
    EXPECT_EQ(user.File("OUT/DEP0002.JXR"), user.Contents(1));
  }
}

TEST(LogfetchProgram, ALostAcknowledgeIsShownAsAFailedDownload) {
  // With fault-on=download the listing is spared, so it is the download's packet 3 that is sent
  // twice.
  LogfetchUser user("peer=instrument files=1 size=3000 fault-on=download fault=lost-ack:3");
  const LogfetchRun r = user.Run({"1"}, MarkAndRetrieve(1, "OUT") + " <shot failed.txt> <Enter>" + kEnd);
  ASSERT_EQ(r.status, 0);
  const std::string failed = user.Shot("failed.txt");
  // 3000 bytes and the 1024 of the repeated packet make 4024. The packet was good both times, so
  // only the comparison with the directory shows the error.
  EXPECT_TRUE(Has(failed, "Received 4024 bytes, the directory gives 3000.")) << failed;
  EXPECT_TRUE(Has(failed, "ERROR"));
  EXPECT_EQ(user.File("OUT/DEP0001.JXR").size(), 4024u);  // kept as received
}

TEST(LogfetchProgram, ADownloadThatFailsShowsWhyAndTheNextFileStillComes) {
  LogfetchUser user("peer=instrument files=A:4000,B:900 fault-on=download fault=corrupt:4:4");
  // One Enter answers the failure of A; B then follows by itself, being marked already.
  const LogfetchRun r = user.Run({"1"}, MarkAndRetrieve(2, "OUT") + " <shot failed.txt> <Enter>" + kEnd);
  ASSERT_EQ(r.status, 0);
  // Two data packets had been stored: 2048 of 4000 bytes is 51 percent.
  EXPECT_TRUE(Has(user.Shot("failed.txt"), "( 51%)Down load interrupt"));  // wrapped at the window's edge
  EXPECT_EQ(user.File("OUT/A.JXR"), user.Contents(0).substr(0, 2048));
  EXPECT_EQ(user.File("OUT/B.JXR"), user.Contents(1));
}

TEST(LogfetchProgram, AWakeUpThatFailsGivesTheHintAndStatusOne) {
  struct Case {
    const char* instrument;
    std::vector<std::string> args;
    bool hint;
  } cases[] = {
      {"peer=instrument fault=no-prompt", {"1"}, true},
      {"peer=instrument fault=asleep", {"1"}, true},
      {"peer=instrument baud=9600", {"1", "19200"}, true},  // its characters arrive as framing errors
      {"peer=instrument fault=refuse-baud", {"1"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.instrument);
    LogfetchUser user(c.instrument);
    const LogfetchRun r = user.Run(c.args, "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Has(r.output, "ERROR: Cannot Wake Up System"), c.hint) << r.output;
    if (c.hint) {
      EXPECT_TRUE(Has(r.output, "connected to COM port 1, and that the Baud Rate given"));
      // The rate named is the one the port was opened with, 9600 when no argument gives another.
      EXPECT_TRUE(Has(r.output, "in the command line (" + (c.args.size() > 1 ? c.args[1] : std::string("9600")) +
                                    ") corresponds to the baud rate"));
    }
  }
}

TEST(LogfetchProgram, HostileNamesAreShownAndSkippedAndNothingLeavesTheDestination) {
  LogfetchUser user("peer=instrument files=1 size=300 fault=bad-names");
  std::filesystem::create_directories(user.dir / "OUT");
  // One good file and nine bad names make ten entries, and marking them all puts each bad name
  // through the retrieval.
  const LogfetchRun r = user.Run({"1"}, "<shot list.txt>" + MarkAndRetrieve(10, "OUT\\\\") + " <shot skipped.txt>" + kEnd);
  ASSERT_EQ(r.status, 0);
  const std::string list = user.Shot("list.txt");
  EXPECT_TRUE(Has(list, "../UP")) << list;
  // The control character in the name is shown as '?', so it cannot disturb the screen.
  EXPECT_TRUE(Has(list, "BEL?NAME"));
  // The good file came; the others are named in the retrieval window as skipped.
  EXPECT_EQ(user.File("OUT/DEP0001.JXR"), user.Contents(0));
  std::vector<std::string> made;
  // The whole tree is walked because a name such as "../UP", joined to OUT, would put its file
  // beside OUT and not in it.
  for (const auto& e : std::filesystem::recursive_directory_iterator(user.dir.path())) {
    made.push_back(std::filesystem::relative(e.path(), user.dir.path()).string());
  }
  // A directory is walked in no fixed order, so the names are sorted before they are compared.
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made, (std::vector<std::string>{"LOGFETCH.LOG", "OUT", "OUT/DEP0001.JXR", "keys.txt", "list.txt",
                                            "machine.txt", "skipped.txt"}));
}

TEST(LogfetchProgram, MoreThan512DeploymentsKeep512AndSaySo) {
  LogfetchUser user("peer=instrument files=600 size=100 baud=115200");
  // End goes to the last entry kept, so the one marked and fetched is number 512, index 511 on the
  // recorder.
  const LogfetchRun r = user.Run({"1", "115200"}, "<End> <shot end.txt> <Space> <F3> \"OUT\" <Enter>" + std::string(kEnd));
  ASSERT_EQ(r.status, 0);
  const std::string end = user.Shot("end.txt");
  EXPECT_TRUE(Has(end, "Only the first 512 of 600 deployments are listed")) << end;
  EXPECT_TRUE(Has(end, "DEP0512"));
  EXPECT_FALSE(Has(end, "DEP0513"));
  EXPECT_EQ(user.File("OUT/DEP0512.JXR"), user.Contents(511));
}

TEST(LogfetchProgram, WildDatesAndSizesStayInTheirLinesAndDoNotStopTheProgram) {
  LogfetchUser user("peer=instrument files=3 size=2000 fault=wild-dates,wild-sizes");
  const LogfetchRun r =
      user.Run({"1"}, "<shot list.txt>" + MarkAndRetrieve(3, "OUT") + " <Enter> <Enter> <Enter>" + kEnd);
  ASSERT_EQ(r.status, 0);
  const std::string list = user.Shot("list.txt");
  EXPECT_TRUE(Has(list, " 444/255/255  255:255:255")) << list;
  EXPECT_TRUE(Has(list, "2147483647"));
  EXPECT_TRUE(Has(list, "-5"));
  // Every line of the list ends inside the window's frame.
  std::istringstream rows(list);
  for (std::string row; std::getline(rows, row);) {
    if (Has(row, "DEP000")) {
      // The frame character U+2551 takes three bytes in UTF-8, hence the last three of the row. A
      // text too long for its line would push the frame out or overwrite it.
      EXPECT_EQ(row.substr(row.size() - 3), "\u2551") << row;
    }
  }
  EXPECT_EQ(user.File("OUT/DEP0001.JXR"), user.Contents(0));  // kept as received
}

}  // namespace
}  // namespace recorder_test
