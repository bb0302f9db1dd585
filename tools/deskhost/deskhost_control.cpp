/*
 * Client side of deskhost control: finds a running host window and sends it one command by
 * WM_COPYDATA, waiting for its HostReply. Each Deskhost* helper fills a ControlCommand and goes
 * through SendDeskhostCommand. The commands that answer in a file (dump, style, floor) go through
 * AskForFile, which hands the host a new temporary file and reads the file once the reply is ok.
 * Their paths are made absolute before sending, so they name the same file whatever the host's
 * current directory. Failures return false with a message in *error when error is not null.
 */
#include "deskhost_control.h"

#include <cstdio>
#include <sstream>

#include <nlohmann/json.hpp>

#include "handle.h"
#include "host_window.h"
#include "kvz_error.h"

namespace {

// Long enough for --floor over tens of thousands of icons under Wine.
constexpr UINT kReplyTimeoutMs = 120000;
// How long --quit waits for the host process to end after it replied ok.
constexpr DWORD kQuitTimeoutMs = 10000;

// error may be null; the caller then gets only false.
bool Fail(std::string* error, const std::string& message) {
  if (error) *error = message;
  return false;
}

// A window of the host class counts only once it carries kReadyProperty; until then FindDeskhost
// keeps waiting.
bool IsReady(HWND window) { return GetPropA(window, kReadyProperty) != nullptr; }

std::string AbsolutePath(const std::string& path) {
  char full[MAX_PATH * 4];
  const DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
  // GetFullPathNameA returns 0 on failure and the size it needs when the buffer is too small; in
  // both cases the path is kept as given.
  return length > 0 && length < sizeof full ? std::string(full, length) : path;
}

// A file for one answer of the host, deleted when done with.
class AnswerFile {
 public:
  AnswerFile() {
    char dir[MAX_PATH];
    char name[MAX_PATH];
    const DWORD length = GetTempPathA(sizeof dir, dir);
    // With 0 as the unique number GetTempFileNameA creates the file, empty, so the name stays
    // taken until the host writes it. On failure m_path stays empty, which AskForFile checks.
    if (length > 0 && length < sizeof dir && GetTempFileNameA(dir, "kdh", 0, name)) m_path = name;
  }
  ~AnswerFile() {
    if (!m_path.empty()) DeleteFileA(m_path.c_str());
  }
  AnswerFile(const AnswerFile&) = delete;
  AnswerFile& operator=(const AnswerFile&) = delete;

  const std::string& path() const { return m_path; }
  bool Read(std::string& text) const {
    // stdio rather than the C++ file streams, whose imports the msvcrt.dll
    // of the older systems lacks.
    std::FILE* in = std::fopen(m_path.c_str(), "rb");
    if (in == nullptr) return false;
    text.clear();
    char buffer[4096];
    // Reads 4096 bytes at a time until fread returns 0; ferror then tells a read error from the
    // end of the file.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, n);
    const bool read = std::ferror(in) == 0;
    std::fclose(in);
    return read;
  }

 private:
  std::string m_path;
};

// Runs a command that answers in a file, and hands back the file's text.
bool AskForFile(CommandKind kind, std::string& text, std::string* error, HWND host) {
  AnswerFile answer;
  if (answer.path().empty()) return Fail(error, "cannot make a temporary file");
  ControlCommand command;
  command.kind = kind;
  command.text = answer.path();
  if (!SendDeskhostCommand(command, error, host)) return false;
  // Read only after the ok reply, which SendMessageTimeoutA returns once the host has handled the
  // command.
  if (!answer.Read(text)) return Fail(error, "cannot read the host's answer in " + answer.path());
  return true;
}

}  // namespace

HWND FindDeskhost(DWORD waitMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    bool settingUp = false;
    // A null parent walks the top-level windows of kProgmanClass one after another.
    for (HWND window = FindWindowExA(nullptr, nullptr, kProgmanClass, nullptr); window;
         window = FindWindowExA(nullptr, window, kProgmanClass, nullptr)) {
      if (IsReady(window)) return window;
      settingUp = true;
    }
    // A host window without the ready property means one is starting: wait 20 ms and look again
    // until waitMs has passed. No window at all returns null at once. The unsigned subtraction
    // stays right when the tick count wraps.
    if (!settingUp || GetTickCount() - start >= waitMs) return nullptr;
    Sleep(20);
  }
}

bool SendDeskhostCommand(const ControlCommand& command, std::string* error, HWND host) {
  ControlCommand sent = command;
  // Only these commands carry a path; the text of add is a label.
  if (sent.kind == CommandKind::dump || sent.kind == CommandKind::style || sent.kind == CommandKind::floor) {
    sent.text = AbsolutePath(sent.text);
  }
  std::string payload;
  if (!EncodeCommand(sent, payload)) return Fail(error, "a command word holds a NUL character");
  // A null host means: find one.
  if (!host) host = FindDeskhost();
  if (!host) return Fail(error, "no deskhost is running");
  // --quit returns once the host is gone, so that a new host can start
  // right after without finding the old desktop still there.
  unique_handle hostProcess;
  if (sent.kind == CommandKind::quit) {
    DWORD pid = 0;
    GetWindowThreadProcessId(host, &pid);
    // The handle is opened before sending, while the process surely still exists. If OpenProcess
    // fails, hostProcess stays empty and the wait below is skipped.
    hostProcess.reset(OpenProcess(SYNCHRONIZE, FALSE, pid));
  }
  COPYDATASTRUCT data{};
  data.dwData = kCommandTag;
  data.cbData = static_cast<DWORD>(payload.size());
  // cbData counts the bytes without any terminator.
  data.lpData = payload.empty() ? nullptr : &payload[0];
  DWORD_PTR result = 0;
  // A zero return means the call failed or timed out; the host's answer is in result only
  // otherwise.
  if (!SendMessageTimeoutA(host, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, kReplyTimeoutMs,
                           &result)) {
    return Fail(error, "the deskhost did not answer (it ended, or took over " +
                           std::to_string(kReplyTimeoutMs / 1000) + " s)");
  }
  // A window that did not handle the message returns 0, for which DescribeReply gives the
  // no-answer text.
  const auto reply = static_cast<HostReply>(result);
  if (reply != HostReply::ok) return Fail(error, DescribeReply(reply, sent));
  // Waits only for --quit, and only after the host said ok.
  if (hostProcess && WaitForSingleObject(hostProcess.get(), kQuitTimeoutMs) != WAIT_OBJECT_0) {
    return Fail(error, "the deskhost did not end within " + std::to_string(kQuitTimeoutMs / 1000) + " s");
  }
  return true;
}

bool SendDeskhostCommand(const std::vector<std::string>& words, std::string* error, HWND host) {
  ControlCommand command;
  std::string message;
  if (!ParseCommandWords(words, command, message)) return Fail(error, message);
  return SendDeskhostCommand(command, error, host);
}

bool DeskhostReadIcons(std::vector<DeskIcon>& icons, std::string* error, HWND host) {
  std::string text;
  if (!AskForFile(CommandKind::dump, text, error, host)) return false;
  try {
    // "the dump" names the text in error messages.
    icons = ParseDumpIcons(text, "the dump");
    return true;
  } catch (const KvzError& e) {
    return Fail(error, e.what());
  }
}

bool DeskhostScramble(std::uint32_t seed, std::string* error, HWND host) {
  ControlCommand command;
  command.kind = CommandKind::scramble;
  command.seed = seed;
  return SendDeskhostCommand(command, error, host);
}

bool DeskhostMove(long index, int x, int y, std::string* error, HWND host) {
  ControlCommand command;
  command.kind = CommandKind::move;
  command.index = index;
  command.x = x;
  command.y = y;
  return SendDeskhostCommand(command, error, host);
}

bool DeskhostAdd(const std::string& label, int x, int y, std::string* error, HWND host) {
  ControlCommand command;
  command.kind = CommandKind::add;
  command.text = label;
  command.x = x;
  command.y = y;
  return SendDeskhostCommand(command, error, host);
}

bool DeskhostRemove(long index, std::string* error, HWND host) {
  ControlCommand command;
  command.kind = CommandKind::remove;
  command.index = index;
  return SendDeskhostCommand(command, error, host);
}

bool DeskhostSetAutoArrange(bool on, std::string* error, HWND host) {
  ControlCommand command;
  command.kind = CommandKind::autoArrange;
  command.on = on;
  return SendDeskhostCommand(command, error, host);
}

bool DeskhostReadStyle(DWORD& style, std::string* error, HWND host) {
  std::string text;
  if (!AskForFile(CommandKind::style, text, error, host)) return false;
  std::istringstream in(text);
  unsigned long value = 0;
  // The answer is read as a decimal number.
  if (!(in >> value)) return Fail(error, "the style answer is not a number: " + text);
  style = value;
  return true;
}

bool DeskhostReadFloor(DeskhostFloor& floor, std::string* error, HWND host) {
  std::string text;
  if (!AskForFile(CommandKind::floor, text, error, host)) return false;
  try {
    // parse throws on bad JSON, at on a missing key and get on a wrong type; all of these derive
    // from nlohmann::json::exception.
    const auto doc = nlohmann::json::parse(text);
    floor.icons = doc.at("icons").get<long>();
    floor.readMs = doc.at("readMs").get<double>();
    floor.moveMs = doc.at("moveMs").get<double>();
    floor.repaintMs = doc.at("repaintMs").get<double>();
    return true;
  } catch (const nlohmann::json::exception& e) {
    return Fail(error, std::string("the floor answer is not as expected: ") + e.what());
  }
}

bool DeskhostQuit(std::string* error, HWND host) {
  ControlCommand command;
  command.kind = CommandKind::quit;
  return SendDeskhostCommand(command, error, host);
}
