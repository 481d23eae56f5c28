// Throughput and memory of the export programs on large data files, and the cost of
// each table column's number formatting.
//
//   export_bench [--mb N] [--dir PATH] [--keep] [--repeat R] [--formats-only]
//
// First, for every column format of the tables, the hand-written formatter of
// programs/export/jexread/fixed_format.h is timed against std::to_chars with fixed
// precision (exact, rounding to nearest with ties to even as printf does) and against
// snprintf, on values like those of the data files, after checking that all three write
// the same text; the figures are nanoseconds per value, the best of R rounds.
//
// Generates two files of about N megabytes each (default 1024): one probe without analog
// inputs, and eight probes with analog inputs. Their header blocks are stored with the
// records' own encoders; the samples carry varied velocities, amplitudes, correlations,
// event counts and analog words. Each exporter then runs as a separate process on each
// file with its table written to a file in PATH (default: a new folder in the system's
// temporary directory); the benchmark prints the input rate, the output rate and the
// peak resident memory of the program, and beside them the time a plain write of the same
// number of bytes takes, the limit set by the output. Pending writes are flushed before
// each measurement, so neither pays for the other's. Each program and each plain write
// runs R times (default 3) and the fastest run counts: the page cache's speed varies
// from run to run (write-back, reclaim), and the best run is the one it did not slow.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "probe/jex_conf.h"
#include "probe/jex_ctl.h"
#include "probe/jex_file_records.h"
#include "probe/jex_sys.h"
#include "probe/setup_records.h"
#include "programs/export/jexread/fixed_format.h"
#include "util/safe_output_file.h"

namespace {

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Writes a data file of about `bytes` bytes; returns its size, or -1.
long long MakeDataFile(const std::string& path, int probes, bool analog, long long bytes) {
  JexHdrType hdr;
  std::memcpy(hdr.SoftVer, "FDQ 4.4", 8);
  hdr.StartTime.year = 2026;
  hdr.StartTime.month = 12;
  hdr.StartTime.day = 27;
  for (int s = 0; s < 8; ++s) hdr.ProbeStatus[s] = s < probes ? 0 : 3;
  UserSetupType setup;
  setup.Temp = 20.0f;
  setup.Cw = 1481.0f;
  setup.SR = 25.0f;
  setup.Ivr = 4;
  setup.AdOn = analog ? 1 : 0;
  setup.Icomp = 1;
  std::strcpy(setup.RF, "BENCH.JEX");
  JexSysParType sys;
  sys.TimePerSample = 0.04f;
  JexProcParType proc;

  std::vector<std::uint8_t> head(324 + 254 * probes);
  EncodeJexHdr(hdr, head.data());
  EncodeJexSystemConfig(JexSystemConfigType{}, head.data() + 24);
  EncodeUserSetup(setup, std::span<std::uint8_t, kUserSetupBytes>(head.data() + 48, kUserSetupBytes));
  EncodeJexSys(sys, head.data() + 296);
  EncodeJexProc(proc, std::span<std::uint8_t, kJexProcParBytes>(head.data() + 306, kJexProcParBytes));
  for (int k = 0; k < probes; ++k) {
    JexConfType conf;
    std::strcpy(conf.SerialNum, "B0001");
    conf.ProbeType = 10;
    JexCtlType ctl;
    ctl.SampInterval = 4;
    ctl.PeakPos = 40;
    ctl.NoiseLevel[0] = ctl.NoiseLevel[1] = ctl.NoiseLevel[2] = 30;
    ctl.BoundaryRange = 0.2f;
    ctl.RangeFact1 = 0.01f;
    EncodeJexConf(conf, head.data() + 324 + 254 * k);
    EncodeJexCtl(ctl, head.data() + 488 + 254 * k);
  }

  SafeOutputFile file({.buffer_bytes = 1 << 20});
  if (!file.Create(path)) return -1;
  bool ok = file.Write(head.data(), head.size());
  const std::size_t record = 18 * probes + 2 + (analog ? 16 : 0);
  const long long samples = (bytes - static_cast<long long>(head.size())) / static_cast<long long>(record);
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (long long s = 0; s < samples && ok; ++s) {
    std::uint8_t rec[258];
    std::uint8_t* p = rec;
    for (int k = 0; k < probes; ++k) {
      JexDatType dat;
      for (int i = 0; i < 3; ++i) {
        dat.XYZVel[i] = (static_cast<float>(next() % 200000) - 100000.0f) * 2.5e-5f;
        dat.Amp[i] = static_cast<std::uint8_t>(next());
        dat.Cm[i] = static_cast<std::uint8_t>(next() % 101);
      }
      EncodeJexDat(dat, p);
      p += 18;
    }
    const auto ev = static_cast<std::uint16_t>(s % 1000);
    *p++ = static_cast<std::uint8_t>(ev);
    *p++ = static_cast<std::uint8_t>(ev >> 8);
    if (analog)
      for (int ch = 0; ch < 8; ++ch) {
        const auto w = static_cast<std::uint16_t>(next() % 4096);
        *p++ = static_cast<std::uint8_t>(w);
        *p++ = static_cast<std::uint8_t>(w >> 8);
      }
    ok = file.Write(rec, static_cast<std::size_t>(p - rec));
  }
  ok = ok && file.Commit();
  return ok ? static_cast<long long>(head.size() + samples * static_cast<long long>(record)) : -1;
}

struct Run {
  double seconds = 0;
  double cpu = 0;  // user and system time of the program
  long peak_kb = 0;
  int status = -1;
};

Run RunExporter(const std::string& exe, const std::vector<std::string>& args, const std::string& dir) {
  Run r;
  const double t0 = Now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(120);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(exe.c_str(), argv.data());
    ::_exit(121);
  }
  int wstatus = 0;
  rusage usage{};
  ::wait4(pid, &wstatus, 0, &usage);
  r.seconds = Now() - t0;
  r.peak_kb = usage.ru_maxrss;
  r.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return r;
}

// Time to write `bytes` bytes from memory to a file, 1 MB at a time, the way the
// exporters put their tables in place.
double PlainWrite(const std::string& path, long long bytes) {
  std::vector<std::uint8_t> buf(1 << 20, 'x');
  const double t0 = Now();
  SafeOutputFile file({.buffer_bytes = 1 << 20});
  if (!file.Create(path)) return -1;
  for (long long left = bytes; left > 0;) {
    const std::size_t n = left < static_cast<long long>(buf.size()) ? static_cast<std::size_t>(left) : buf.size();
    if (!file.Write(buf.data(), n)) break;
    left -= static_cast<long long>(n);
  }
  file.Commit();
  const double t = Now() - t0;
  ::unlink(path.c_str());
  return t;
}

// --- Number formatting, column by column -------------------------------------------

// The `n` characters at `text`, right-aligned in `Width` as printf pads.
template <int Width>
char* RightAligned(char* out, const char* text, int n) {
  if (n < Width) {
    std::memset(out, ' ', static_cast<std::size_t>(Width - n));
    out += Width - n;
  }
  std::memcpy(out, text, static_cast<std::size_t>(n));
  return out + n;
}

// "%Width.Precf" (or "%Widthu") through std::to_chars.
template <int Width, int Prec>
char* ToCharsFixed(char* out, double v) {
  char tmp[64];
  const auto r = std::to_chars(tmp, tmp + sizeof tmp, v, std::chars_format::fixed, Prec);
  return RightAligned<Width>(out, tmp, static_cast<int>(r.ptr - tmp));
}

template <int Width>
char* ToCharsUnsigned(char* out, std::uint32_t v) {
  char tmp[16];
  const auto r = std::to_chars(tmp, tmp + sizeof tmp, v);
  return RightAligned<Width>(out, tmp, static_cast<int>(r.ptr - tmp));
}

// Formats every value with `put` into one buffer, `rounds` times; the fastest round in
// nanoseconds per value, and the text of the last round.
template <class Value, class Put>
double TimeColumn(const std::vector<Value>& values, Put put, int rounds, std::string* text) {
  std::vector<char> buf(values.size() * 24 + 64);
  double best = 0;
  char* end = buf.data();
  for (int r = 0; r < rounds; ++r) {
    const double t0 = Now();
    char* p = buf.data();
    for (const Value& v : values) p = put(p, v);
    const double t = Now() - t0;
    end = p;
    if (r == 0 || t < best) best = t;
  }
  text->assign(buf.data(), end);
  return best * 1e9 / static_cast<double>(values.size());
}

template <class Value, class Hand, class ToChars, class Printf>
void CompareColumn(const char* name, const std::vector<Value>& values, Hand hand, ToChars to_chars, Printf printf_put,
                   int rounds) {
  std::string a, b, c;
  const double t_hand = TimeColumn(values, hand, rounds, &a);
  const double t_chars = TimeColumn(values, to_chars, rounds, &b);
  const double t_printf = TimeColumn(values, printf_put, std::min(rounds, 2), &c);
  const bool same = a == b && b == c;
  std::printf("%-28s %9.2f %9.2f %9.2f %8.1f %s\n", name, t_hand, t_chars, t_printf, t_chars / t_hand,
              same ? "same text" : "TEXTS DIFFER");
}

template <int Width, int Prec>
char* SnprintfFixed(char* out, double v) {
  return out + std::snprintf(out, 64, "%*.*f", Width, Prec, v);
}

void CompareFormats(int rounds) {
  constexpr std::size_t kValues = 2000000;
  std::uint32_t seed = 987654321;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  std::printf("%-28s %9s %9s %9s %8s\n", "column (ns per value)", "hand", "to_chars", "snprintf", "ratio");

  // READSPD: a float in m/s times 100 (cm/s), "%10.4f".
  std::vector<float> velocities(kValues);
  for (float& v : velocities) v = (static_cast<float>(next() % 200000) - 100000.0f) * 2.5e-5f;
  const jexport::FloatProductColumn<10, 4> velocity(100.0f);
  CompareColumn(
      "velocity %10.4f (float x 100)", velocities, [&velocity](char* p, float f) { return velocity.Put(p, f); },
      [](char* p, float f) { return ToCharsFixed<10, 4>(p, static_cast<double>(f) * 100.0); },
      [](char* p, float f) { return SnprintfFixed<10, 4>(p, static_cast<double>(f) * 100.0); }, rounds);

  // The time of each line, "%12.3lf", growing by the sampling interval.
  std::vector<double> times(kValues);
  double t = 0.02;
  for (double& v : times) {
    v = t;
    t += 0.04;
  }
  jexport::SteadyFixedColumn<12, 3> time_column;
  CompareColumn(
      "time %12.3lf (steady)", times, [&time_column](char* p, double v) { return time_column.Put(p, v); },
      [](char* p, double v) { return ToCharsFixed<12, 3>(p, v); },
      [](char* p, double v) { return SnprintfFixed<12, 3>(p, v); }, rounds);

  // READAUX: tenths and hundredths of int16 words, a pressure.
  std::vector<double> tenths(kValues), hundredths(kValues), pressures(kValues);
  for (std::size_t i = 0; i < kValues; ++i) {
    tenths[i] = static_cast<std::int16_t>(next() % 7200 - 3600) * 0.1;
    hundredths[i] = static_cast<std::int16_t>(next() % 4000) * 0.01;
    pressures[i] = static_cast<double>(static_cast<float>(next() % 100000) * 0.1f) * 2.5 - 1.5;
  }
  CompareColumn(
      "heading %8.1f", tenths, [](char* p, double v) { return jexport::PutFixedT<8, 1>(p, v); },
      [](char* p, double v) { return ToCharsFixed<8, 1>(p, v); },
      [](char* p, double v) { return SnprintfFixed<8, 1>(p, v); }, rounds);
  CompareColumn(
      "temperature %7.2f", hundredths, [](char* p, double v) { return jexport::PutFixedT<7, 2>(p, v); },
      [](char* p, double v) { return ToCharsFixed<7, 2>(p, v); },
      [](char* p, double v) { return SnprintfFixed<7, 2>(p, v); }, rounds);
  CompareColumn(
      "pressure %9.3f", pressures, [](char* p, double v) { return jexport::PutFixedT<9, 3>(p, v); },
      [](char* p, double v) { return ToCharsFixed<9, 3>(p, v); },
      [](char* p, double v) { return SnprintfFixed<9, 3>(p, v); }, rounds);

  // Integers: bytes in "%4u" (amplitudes, correlations, counters), analog words in "%6u".
  std::vector<std::uint32_t> bytes(kValues), words(kValues);
  for (std::size_t i = 0; i < kValues; ++i) {
    bytes[i] = next() % 256;
    words[i] = next() % 4096;
  }
  CompareColumn(
      "byte %4u", bytes, [](char* p, std::uint32_t v) { return jexport::PutUnsignedT<4>(p, v); },
      [](char* p, std::uint32_t v) { return ToCharsUnsigned<4>(p, v); },
      [](char* p, std::uint32_t v) { return p + std::snprintf(p, 16, "%4u", v); }, rounds);
  CompareColumn(
      "analog word %6u", words, [](char* p, std::uint32_t v) { return jexport::PutUnsignedT<6>(p, v); },
      [](char* p, std::uint32_t v) { return ToCharsUnsigned<6>(p, v); },
      [](char* p, std::uint32_t v) { return p + std::snprintf(p, 16, "%6u", v); }, rounds);
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  long long mb = 1024;
  std::string dir;
  bool keep = false;
  bool formats_only = false;
  int repeat = 3;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--mb") == 0 && i + 1 < argc) mb = std::atoll(argv[++i]);
    else if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc) dir = argv[++i];
    else if (std::strcmp(argv[i], "--keep") == 0) keep = true;
    else if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) repeat = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--formats-only") == 0) formats_only = true;
    else {
      std::fprintf(stderr, "usage: export_bench [--mb N] [--dir PATH] [--keep] [--repeat R] [--formats-only]\n");
      return 2;
    }
  }
  CompareFormats(repeat);
  if (formats_only) return 0;
  if (dir.empty()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "export_bench.XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) return 1;
    dir = tmpl;
  }
  const std::string bin = EXPORT_PROGRAM_DIR;
  struct File {
    const char* name;
    int probes;
    bool analog;
  };
  const File files[] = {{"ONE", 1, false}, {"EIGHT", 8, true}};
  std::printf("%-6s %-9s %9s %8s %8s %8s %7s %7s %7s %7s\n", "file", "program", "input MB", "out MB",
              "in MB/s", "seconds", "cpu s", "copy s", "x copy", "peak MB");
  for (const File& f : files) {
    const std::string data = dir + "/" + f.name + ".JEX";
    const double g0 = Now();
    const long long size = MakeDataFile(data, f.probes, f.analog, mb << 20);
    if (size < 0) {
      std::fprintf(stderr, "cannot write %s\n", data.c_str());
      return 1;
    }
    std::fprintf(stderr, "generated %s (%lld bytes) in %.1f s\n", data.c_str(), size, Now() - g0);
    const char* programs[] = {"readhdr", "readspd", "readecho", "readqual", "readsig", "readanlg", "readaux"};
    const char* extensions[] = {".CTL", ".VEL", ".AMP", ".COR", ".SNR", ".A_D", ".SEN"};
    for (int p = 0; p < 7; ++p) {
      if (std::strcmp(programs[p], "readanlg") == 0 && !f.analog) continue;
      if (std::strcmp(programs[p], "readaux") == 0) continue;  // no compass or sensor data in these files
      const std::string out = dir + "/OUT" + extensions[p];
      Run r;
      long long out_bytes = 0;
      for (int k = 0; k < repeat; ++k) {
        ::sync();  // each measurement starts without the previous one's writes pending
        const Run run = RunExporter(bin + "/" + programs[p], {f.name, "OUT"}, dir);
        ::sync();
        struct stat st {};
        out_bytes = ::stat(out.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
        ::unlink(out.c_str());
        if (k == 0 || run.seconds < r.seconds || run.status != 0) r = run;
        if (run.status != 0) break;
      }
      double copy = 0;
      for (int k = 0; k < repeat; ++k) {
        ::sync();
        const double t = PlainWrite(dir + "/COPY.TMP", out_bytes);
        if (k == 0 || t < copy) copy = t;
      }
      std::printf("%-6s %-9s %9.1f %8.1f %8.1f %8.2f %7.2f %7.2f %7.2f %7.1f%s\n", f.name, programs[p],
                  static_cast<double>(size) / 1048576.0, static_cast<double>(out_bytes) / 1048576.0,
                  static_cast<double>(size) / 1048576.0 / r.seconds, r.seconds, r.cpu, copy,
                  copy > 0 ? r.seconds / copy : 0.0, static_cast<double>(r.peak_kb) / 1024.0,
                  r.status == 0 ? "" : "  (exit status not 0)");
      std::fflush(stdout);
    }
    if (!keep) ::unlink(data.c_str());
  }
  if (!keep) ::rmdir(dir.c_str());
  return 0;
}
