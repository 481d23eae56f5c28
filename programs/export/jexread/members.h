// The six sample exporters: each one's name, output extension, summary line and help
// screen. They share everything else (sample_export.h).
#pragma once

#include "programs/export/jexread/console.h"

namespace jexport {

enum class Member { kReadAux, kReadSig, kReadSpd, kReadEcho, kReadAnlg, kReadQual };

struct MemberInfo {
  const char* name;       // "READSPD"
  const char* extension;  // ".VEL"
  const char* summary;    // the summary's line naming the output file, which follows it
  const char* program_lines[4];
};

const MemberInfo& Info(Member m);

// The program lines and the usage lines, without the prompt.
void PrintHelp(Console& con, Member m);

}  // namespace jexport
