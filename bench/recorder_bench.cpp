// The speed of a download from the simulated instrument at 115200 baud on the simulated
// line, on the virtual clock: every character takes its time on the line, the instrument
// answers each 'a' at once. The packet protocol allows 1024 data bytes per 1029
// character times (length 2, data 1024, checksum 2, the PC's 'a' 1): 11,464 bytes/s at
// 115200 baud, 10 bits a character. Prints the rate reached, its ratio to that limit,
// and the host time the simulation took.
//
//   recorder_bench [--mb N] [--baud R]     (default 6 MB at 115200)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "drivers/serial/comm.h"
#include "platform/machine.h"
#include "programs/recorder/lib/dialogue.h"
#include "programs/recorder/lib/transfer.h"

int main(int argc, char** argv) {
  double mb = 6;
  long baud = 115200;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--mb") == 0) mb = std::atof(argv[i + 1]);
    if (std::strcmp(argv[i], "--baud") == 0) baud = std::atol(argv[i + 1]);
  }
  const auto size = static_cast<std::int32_t>(mb * 1024 * 1024);
  const std::string entry = "com1 peer=instrument baud=" + std::to_string(baud) + " files=DEPLOY:" + std::to_string(size);
  pc::MachineScope scope(pc::MachineDescription::Parse(entry, nullptr));
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "recorder_bench";
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "DEPLOY.JXR").string();

  InitCommPort();
  SerPort = 1;
  if (OpenCommPort(1, static_cast<std::int32_t>(baud), 0, 8, 1, 1, 1024, 8192) != 0 || WakeUpSystem(1, 0) != 0) {
    std::fprintf(stderr, "recorder_bench: the instrument did not wake\n");
    return 1;
  }
  RecFileDescType desc;
  std::strcpy(desc.FileName, "DEPLOY");
  desc.FileSize = size;

  const auto host_start = std::chrono::steady_clock::now();
  const pc::Nanos start = scope.clock().Now();
  const int result = RecorderDownLoadFile(file.c_str(), desc);
  const pc::Nanos took = scope.clock().Now() - start;
  const double host = std::chrono::duration<double>(std::chrono::steady_clock::now() - host_start).count();
  const auto got = std::filesystem::file_size(file);
  std::filesystem::remove_all(dir);
  if (result != 0 || got != static_cast<std::uintmax_t>(size)) {
    std::fprintf(stderr, "recorder_bench: the download failed (%ju bytes)\n", got);
    return 1;
  }

  const double seconds = static_cast<double>(took) / 1e9;
  const double rate = size / seconds;
  const double limit = 1024.0 * baud / (1029.0 * 10.0);
  std::printf("download of %.1f MB at %ld baud: %.1f s on the line, %.0f bytes/s\n", size / 1048576.0, baud,
              seconds, rate);
  std::printf("protocol limit %.0f bytes/s: ratio %.4f (at least 0.95 required)\n", limit, rate / limit);
  std::printf("host time %.2f s (%.0f x the line's speed)\n", host, seconds / host);
  return rate / limit >= 0.95 ? 0 : 2;
}
