/*
 * Holds the text that sets the six sample exporters apart and prints their help screens. One
 * constant table has a row for each Member value, and Info finds a row by using the enumerator as
 * the index, so the table and the enum must keep the same order. PrintHelp takes the program lines
 * and the name from that row; the usage text is shared by five programs, while READANLG has its
 * own because it selects A/D channels instead of probes.
 */
#include "programs/export/jexread/members.h"

#include <iterator>

namespace jexport {
namespace {

// Each string starts with its own newline and completes a sentence begun in a row's second string,
// which ends in 'writes them to an '. READAUX breaks its sentence elsewhere and so spells out all
// four lines.
constexpr const char* kThirdLine = "\n  ascii file in tabular format. See JEX User Manual for a detail ";
constexpr const char* kFourthLine = "\n  description of the ascii file format.                          ";

// In the order of Member.
constexpr MemberInfo kMembers[] = {
    {"READAUX", ".SEN", "\n Writing H, P, R  data to file ------> ",
     {"                          Program: READAUX     (Ver 4.0)",
      "\n\n  Extracts Heading, Pitch, Roll, Temperature and Pressure Data from an",
      "\n  JEX data file and writes them to an ascii file in tabular format.",
      "\n  See JEX User Manual for a detail description of the ascii file format. "}},
    {"READSIG", ".SNR", "\n Writing SNR data to file -----------> ",
     {"                          Program: READSIG    (ver 4.0)",
      "\n\n  Extracts SNR Data from an JEX data file and writes them to an ", kThirdLine, kFourthLine}},
    {"READSPD", ".VEL", "\n Writing Velocity data to file ------> ",
     {"                          Program: READSPD     (Ver 4.0)",
      "\n\n  Extracts Velocity Data from an JEX data file and writes them to an ", kThirdLine, kFourthLine}},
    {"READECHO", ".AMP", "\n Writing AMP data to file -----------> ",
     {"                          Program: READECHO    (Ver 4.0)",
      "\n\n  Extracts Amplitude Data from an JEX data file and writes them to an ", kThirdLine, kFourthLine}},
    {"READANLG", ".A_D", "\n Writing A/D data to file -----------> ",
     {"                          Program: READANLG     (Ver 2.4)",
      "\n\n  Extracts A/D Data from an JEX data file and writes them to an ", kThirdLine, kFourthLine}},
    {"READQUAL", ".COR", "\n Writing Correlation data to file ---> ",
     {"                          Program: READQUAL     (ver 4.0)",
      "\n\n  Extracts Correlation Data from an JEX data file and writes them to an ", kThirdLine, kFourthLine}},
};
// Compares counts: kReadQual has the value 5, so six rows are required. It relies on kReadQual
// being the last enumerator and cannot see two rows swapped, which would give a program another
// one's extension and help.
static_assert(std::size(kMembers) == static_cast<std::size_t>(Member::kReadQual) + 1);

}  // namespace

// The reference points into static storage and stays valid for the whole run.
const MemberInfo& Info(Member m) { return kMembers[static_cast<int>(m)]; }

void PrintHelp(Console& con, Member m) {
  const MemberInfo& info = Info(m);
  for (const char* line : info.program_lines) con.Print(line);
  // The early return keeps the probe wording below off this screen, so a change to the common
  // usage lines has to be made in both branches.
  if (m == Member::kReadAnlg) {
    con.Print("\nUsage:");
    con.Print("\n READANLG  <Data File>");
    con.Print("\n READANLG  <Data File> <Output File>");
    con.Print("\n READANLG  <Data File> <Output File> <Channel>");
    con.Print("\n READANLG  <Data File> <Output File> <Channel> <First sample> <Last sample>");
    con.Print("\n\nwhere:");
    con.Print("\n  <Data File>    Name of a JEX data file   (no extension)");
    con.Print("\n  <Output File>  Name of output ascii file (no extension)");
    con.Print("\n  <Channel>      Number of A/D Channel whose data is to be extracted (0-7)");
    con.Print("\n  <First Sample> Number of the first sample to be extracted");
    con.Print("\n  <Last Sample>  Number of the last sample to be extracted");
    con.Print("\n\nNotes: The program will extract the data for all 8 A/D channels if no");
    con.Print("\n       channel number is specified, or if the word 'ALL' is used as ");
    con.Print("\n       channel number");
    con.Print("\n\n  Example:  READANLG   test1  test1 all 100 300");
    return;
  }
  const char* n = info.name;
  con.Print("\nUsage:");
  // The name is filled in from the row, so one set of strings gives READSPD its usage lines and
  // READECHO its own.
  con.Printf("\n %s <Data File>", n);
  con.Printf("\n %s <Data File> <Output File>", n);
  con.Printf("\n %s <Data File> <Output File> <Probe>", n);
  con.Printf("\n %s <Data File> <Output File> <Probe> <First sample> <Last sample>", n);
  con.Print("\n\nwhere:");
  con.Print("\n  <Data File>    Name of a JEX data file   (no extension)");
  con.Print("\n  <Output File>  Name of output ascii file (no extension)");
  con.Print("\n  <Probe>        Number of probe whose data is to be extracted (0-7)");
  con.Print("\n  <First Sample> Number of the first sample to be extracted");
  con.Print("\n  <Last Sample>  Number of the last sample to be extracted");
  con.Print("\n\nNotes: The program will extract the data for all probes if no probe number");
  con.Print("\n       is specified, or if the word 'ALL' is used as probe number.");
  con.Printf("\n\n  Example:  %s  test1  test1 all 100 300", n);
}

}  // namespace jexport
