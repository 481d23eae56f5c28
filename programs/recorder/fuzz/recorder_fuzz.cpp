// LOGFETCH's side of the instrument's protocols, against a far end that answers with
// the input's bytes: the directory listing ("bdir": the ready byte, the card
// configuration and directory packets, the end packet and the block count), the
// download of an entry into the scratch directory, the firmware version query ("Ver"),
// a system variable fetched ("Get NAME") and loaded ("Load NAME"), the wake-up banner
// after a break, and a command with its reply and prompt. The far end echoes the command line (every
// character, then a line feed behind the carriage return; an input may spoil one echo),
// then answers the carriage return and every later byte from the PC (the
// acknowledgements) with the next reply, as it does the end of a break. Each reply is one of the input's strings
// (FuzzedDataProvider); the operation and its numbers come from the input's end.
//
// What holds: the codecs give back the bytes they decoded, and a name that passes the
// recorder name check names nothing outside a directory; results as documented, the error list terminated, nothing written beyond
// a caller's buffer, a listing within its table, a download that succeeds as long as
// its entry says and the only file made.
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "drivers/serial/comm.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/uart/peer_line.h"
#include "programs/recorder/lib/comm_errors.h"
#include "programs/recorder/lib/dialogue.h"
#include "programs/recorder/lib/transfer.h"
#include "programs/recorder/lib/transfer_codec.h"
#include "test_support/fuzz/fuzz_input.h"

namespace {

class FarEnd : public pc::SerialPeer {
 public:
  std::deque<std::string> replies;
  int spoil_echo_at = -1;  // the command character whose echo is wrong, or -1

  // The end of the PC's break wakes the instrument: its banner is the next reply.
  void OnBreak(bool on, pc::Nanos) override {
    if (!on) SendReply();
  }

  void OnByte(std::uint8_t byte, pc::Nanos) override {
    if (!command_done_) {
      const bool spoil = static_cast<int>(echoed_++) == spoil_echo_at;
      link().Send(static_cast<std::uint8_t>(spoil ? byte ^ 0x20 : byte));
      if (byte != '\r') return;
      command_done_ = true;
      link().Send(std::uint8_t{'\n'});
    }
    SendReply();
  }

 private:
  void SendReply() {
    if (replies.empty()) return;
    link().Send(std::string_view(replies.front()));
    replies.pop_front();
  }

  bool command_done_ = false;
  std::size_t echoed_ = 0;
};

constexpr const char* kPeerName = "fuzz-far-end";
bool g_registered = false;   // the far end, registered before the first input's machine
FarEnd* g_far_end = nullptr;  // the peer of the machine of the input that runs

// The numbers of one input, taken from its end.
struct Numbers {
  int operation;
  int spoil_echo_at;
  int table_room;
  std::int32_t file_size;
  std::uint16_t capacity;
};

// The codecs on any bytes: decode then encode gives them back; a name that passes the
// check makes a download command and holds nothing that could leave a directory.
void CheckCodecs(const std::string& bytes) {
  std::uint8_t in[card_conf_layout::kBytes] = {};
  std::memcpy(in, bytes.data(), std::min(bytes.size(), sizeof in));
  std::uint8_t out[card_conf_layout::kBytes] = {};
  EncodeCardConf(DecodeCardConf(in), out);
  KEL_FUZZ_CHECK(std::memcmp(in, out, card_conf_layout::kBytes) == 0, "the card configuration's bytes come back");
  std::memset(out, 0, sizeof out);
  const RecFileDescType entry = DecodeRecFileDesc(in);
  EncodeRecFileDesc(entry, out);
  KEL_FUZZ_CHECK(std::memcmp(in, out, rec_file_desc_layout::kBytes) == 0, "the directory entry's bytes come back");

  const NameCheck check = CheckRecorderName(entry.FileName);
  KEL_FUZZ_CHECK((check == NameCheck::kOk) == DownloadCommand(entry.FileName).has_value(),
                 "a name that passes makes a command");
  if (check == NameCheck::kOk) {
    const std::string name(entry.FileName);
    KEL_FUZZ_CHECK(!name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos,
                   "a name that passes stays in the directory");
    for (char c : name) KEL_FUZZ_CHECK(static_cast<unsigned char>(c) >= 32 && c != 127, "no control character");
  }
}

void CheckErrorList() {
  KEL_FUZZ_CHECK(strnlen(GlobalErrMsg, kGlobalErrMsgSize) < kGlobalErrMsgSize, "the error list is terminated");
}

void Listing(const Numbers& numbers) {
  const int room = numbers.table_room;
  auto table = std::make_unique<RecFileDescType[]>(static_cast<std::size_t>(room) + 1);
  const int n = RecorderDir(table.get(), room);
  KEL_FUZZ_CHECK(n >= -1 && n <= room, "a listing fits its table");
  KEL_FUZZ_CHECK(RecEntriesNotKept >= 0, "entries not kept");
  for (int k = 0; k < n; ++k) {
    const auto command = DownloadCommand(table[k].FileName);
    if (command)
      KEL_FUZZ_CHECK(command->size() <= kMaxCommandChars && command->starts_with("download "), "a download command");
    KEL_FUZZ_CHECK(PrintableName(table[k].FileName).size() <= 13, "a name as shown");
  }
}

void Download(const Numbers& numbers, const std::string& name) {
  RecFileDescType entry;
  std::memcpy(entry.FileName, name.data(), std::min(name.size(), sizeof entry.FileName));
  entry.FileSize = numbers.file_size;
  const int result = RecorderDownLoadFile("DL.BIN", entry);
  KEL_FUZZ_CHECK(result == 0 || result == -1, "a download's result");
  const kelfuzz::Tree files = kelfuzz::Snapshot();
  KEL_FUZZ_CHECK(files.size() == 1 && files.contains("DL.BIN"), "the download's file is the only one made");
  if (result == 0)
    KEL_FUZZ_CHECK(static_cast<std::int64_t>(files.at("DL.BIN").size()) == entry.FileSize,
                   "a download that succeeds is as long as its entry");
}

void Version() {
  float version = -1;
  std::int16_t type = -1;
  const int result = GetCpuFirmwareVersion(&version, &type);
  KEL_FUZZ_CHECK(result == 0 || result == 1, "the version query's result");
  KEL_FUZZ_CHECK(type >= -1 && type <= 2, "the family code");
}

void SystemVariable(const Numbers& numbers) {
  const std::uint16_t capacity = numbers.capacity;
  auto buf = std::make_unique<std::uint8_t[]>(capacity);
  const int result = GetSystemVar(1, "SysConf", buf.get(), capacity);
  KEL_FUZZ_CHECK(result == 0 || result == 1, "the system variable's result");
}

void LoadVariable(const Numbers& numbers, const std::string& bytes) {
  const auto n = static_cast<std::int16_t>(std::min<std::size_t>(bytes.size(), numbers.capacity));
  const int result = LoadSystemVar(1, "SysConf", bytes.data(), n);
  KEL_FUZZ_CHECK(result == 0 || result == 1, "the load's result");
}

void WakeUp() {
  const int result = WakeUpSystem(1, 1);
  KEL_FUZZ_CHECK(result == 0 || result == 1, "the wake-up's result");
  KEL_FUZZ_CHECK(BadEepromConf == 0 || BadEepromConf == 1, "the banner's error flag");
}

void Command() {
  const int result = SendSerialCmd(1, "Set Interval 10", 1, 1);
  KEL_FUZZ_CHECK(result == 0 || result == 1, "the command's result");
  KEL_FUZZ_CHECK(std::strcmp(LastSerialCmd, "Set Interval 10") == 0, "the last command kept");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!g_registered) {
    pc::RegisterSerialPeer(kPeerName, [](pc::Machine&, const pc::DescriptionEntry&) {
      auto peer = std::make_unique<FarEnd>();
      g_far_end = peer.get();
      return peer;
    });
    g_registered = true;
  }
  FuzzedDataProvider in(data, size);
  Numbers numbers{};
  numbers.operation = in.ConsumeIntegralInRange(0, 6);
  const bool spoil = in.ConsumeIntegralInRange(0, 15) == 0;
  numbers.spoil_echo_at = spoil ? in.ConsumeIntegralInRange(0, 20) : -1;
  numbers.table_room = in.ConsumeIntegralInRange(0, 8);
  numbers.file_size = in.ConsumeIntegralInRange<std::int32_t>(-1, 1 << 16);
  numbers.capacity = in.ConsumeIntegralInRange<std::uint16_t>(0, 300);
  const std::string name = in.ConsumeRandomLengthString(28);
  std::deque<std::string> replies;
  while (in.remaining_bytes() > 0 && replies.size() < 64) replies.push_back(in.ConsumeRandomLengthString(1100));
  CheckCodecs(name);
  for (const std::string& r : replies) CheckCodecs(r.size() > 2 ? r.substr(2) : r);  // a packet's data

  const kelfuzz::Scratch scratch;
  pc::MachineScope machine(pc::MachineDescription::Parse(std::string("com1 peer=") + kPeerName + "\n", nullptr));
  KEL_FUZZ_CHECK(g_far_end != nullptr, "the far end is connected");
  g_far_end->replies = std::move(replies);
  g_far_end->spoil_echo_at = numbers.spoil_echo_at;
  pc::UseConsoleOutput(pc::ConsoleOutput::kHeadless, -1);
  pc::ResetKeyboard(pc::KeySources::kNone);
  KEL_FUZZ_CHECK(pc::UseKeyScript("<Enter> <Enter> <Enter> <Enter>"), "keys for the messages");
  SetCommDriverOptions({});
  InitCommPort();
  ClearCommErrMsg();
  SerPort = 1;
  BaudRate = 9600;
  RecorderBaudRate = 115200;
  FpLog = nullptr;
  KEL_FUZZ_CHECK(OpenCommPort(1, 115200, 0, 8, 1, 1, 1024, 8192) == 0, "the port opens");

  switch (numbers.operation) {
    case 0: Listing(numbers); break;
    case 1: Download(numbers, name); break;
    case 2: Version(); break;
    case 3: SystemVariable(numbers); break;
    case 4: LoadVariable(numbers, name); break;
    case 5: WakeUp(); break;
    case 6: Command(); break;
  }
  CheckErrorList();
  CloseCommPort(1);
  pc::ResetKeyboard(pc::KeySources::kNone);
  g_far_end = nullptr;
  return 0;
}
