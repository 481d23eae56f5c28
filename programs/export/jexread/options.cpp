/*
 * Turns argument strings into an options value or a refusal message, without touching any file.
 * Both parsers begin from Parsed's default, kHelp, which is what a run without arguments returns.
 * ParseExportArgs uses UpperCase to recognise ALL and ScanDecimal for the numbers, and stops at
 * the first check that fails, so the options of a refusal may be partly filled and only those of
 * kRun are to be used.
 */
#include "programs/export/jexread/options.h"

#include <cstdio>

namespace jexport {

Scan ScanDecimal(const char* text, std::int64_t lo, std::int64_t hi, std::int64_t* value) {
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
  bool negative = false;
  // Either sign is consumed here; only '-' sets the flag. A sign with no digit after it is
  // kNoNumber.
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (*p < '0' || *p > '9') return Scan::kNoNumber;
  // Accumulate the magnitude with a ceiling well above any 64-bit bound we are given.
  constexpr std::uint64_t kCeiling = std::uint64_t{1} << 63;
  std::uint64_t mag = 0;
  bool too_big = false;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (!too_big) {
      mag = mag * 10 + static_cast<std::uint64_t>(*p - '0');
      if (mag > kCeiling) too_big = true;
    }
  }
  if (too_big) return Scan::kOutOfRange;
  std::int64_t v;
  if (negative) {
    // 2^63 has no positive int64_t form to negate, so this magnitude maps straight to INT64_MIN.
    v = mag == kCeiling ? INT64_MIN : -static_cast<std::int64_t>(mag);
  } else {
    if (mag == kCeiling) return Scan::kOutOfRange;
    v = static_cast<std::int64_t>(mag);
  }
  if (v < lo || v > hi) return Scan::kOutOfRange;
  *value = v;
  return Scan::kConverted;
}

std::string UpperCase(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

namespace {

// The refusal of a selection, with the number as converted (-1 when none was).
std::string SelectionRefusal(Member member, long long shown) {
  char buf[96];
  if (member == Member::kReadAnlg)
    std::snprintf(buf, sizeof buf, "\n\n*** ERROR: Invalid A/D channel number: %lld ***", shown);
  else
    std::snprintf(buf, sizeof buf, "\n\n*** ERROR: Cannot find data for probe: %lld ***", shown);
  return buf;
}

}  // namespace

Parsed<ExportOptions> ParseExportArgs(Member member, int argc, const char* const* argv) {
  Parsed<ExportOptions> p;
  ExportOptions& o = p.options;
  o.member = member;
  const int nargs = argc - 1;
  if (nargs <= 0) return p;  // the help screen
  // Set ahead of the checks so that each early return below is a refusal; kRun replaces it only at
  // the end.
  p.command = Command::kRefuse;
  // Four arguments would give a first sample without a last one.
  if (nargs != 1 && nargs != 2 && nargs != 3 && nargs != 5) {
    p.refusal = "\n\n*** INVALID number of parameters ***";
    return p;
  }

  if (nargs >= 3) {
    const std::string word = UpperCase(argv[3]);
    if (word != "ALL") {
      std::int64_t v = 0;
      const Scan scan = ScanDecimal(word.c_str(), INT16_MIN, INT16_MAX, &v);
      if (scan != Scan::kConverted || v < 0 || v > 7) {
        // '9' is reported as 9, but 'abc' and '40000', which is outside 16 bits, are both shown as
        // -1.
        p.refusal = SelectionRefusal(member, scan == Scan::kConverted ? v : -1);
        return p;
      }
      o.selection = static_cast<int>(v);
    }
  }
  if (nargs == 5) {
    const bool ok = ScanDecimal(argv[4], INT32_MIN, INT32_MAX, &o.first) == Scan::kConverted &&
                    ScanDecimal(argv[5], INT32_MIN, INT32_MAX, &o.last) == Scan::kConverted;
    // Equal numbers are a valid range of one sample.
    if (!ok || o.first < 1 || o.last < o.first) {
      p.refusal = "\n\n*** INVALID range of samples to extract ***";
      return p;
    }
  }
  o.data_name = std::string(argv[1]) + ".JEX";
  // READSPD with the single argument test1 reads test1.JEX and writes test1.VEL.
  o.output_name = std::string(nargs >= 2 ? argv[2] : argv[1]) + Info(member).extension;
  p.command = Command::kRun;
  return p;
}

Parsed<ReportOptions> ParseReportArgs(int argc, const char* const* argv) {
  Parsed<ReportOptions> p;
  const int nargs = argc - 1;
  if (nargs <= 0) return p;
  if (nargs > 2) {
    p.command = Command::kRefuse;
    p.refusal = "\n\n*** INVALID number of parameters ***";
    return p;
  }
  p.options.data_name = std::string(argv[1]) + ".JEX";
  p.options.report_name = std::string(nargs == 2 ? argv[2] : argv[1]) + ".CTL";
  p.command = Command::kRun;
  return p;
}

}  // namespace jexport
