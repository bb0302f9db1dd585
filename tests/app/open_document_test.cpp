// OpenDocument's way through the browser registered for ".htm", with a
// scratch classes root whose browser is a probe that records its command line.
#include <gtest/gtest.h>

#include "platform_checks.h"

#include <shellapi.h>

#include "process_test_util.h"
#include "registry_test_util.h"

namespace {

const char kProbeOutVariable[] = "KV_ARGV_PROBE_OUT";
const char kPageClass[] = "KelvaneTest.Page";

class OpenDocumentTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(m_classes.get(), nullptr);
    ASSERT_TRUE(m_classes.SetText(".htm", "", kPageClass));
    // A document under a path with blanks, of a type the shell cannot open.
    m_dir = TempDirectory() + "\\" + UniqueName("kv open ");
    ASSERT_TRUE(CreateDirectoryA(m_dir.c_str(), nullptr));
    m_document = m_dir + "\\Help Page.kvtestdoc";
    { std::ofstream(m_document) << "help"; }
    m_out = m_dir + "\\args.txt";
    SetEnvironmentVariableA(kProbeOutVariable, m_out.c_str());
  }
  void TearDown() override {
    SetEnvironmentVariableA(kProbeOutVariable, nullptr);
    DeleteFileA(m_out.c_str());
    DeleteFileA(m_document.c_str());
    RemoveDirectoryA(m_dir.c_str());
  }

  bool SetCommand(const std::string& command, DWORD type = REG_SZ) {
    return m_classes.SetText(std::string(kPageClass) + "\\shell\\open\\command", "", command, type);
  }
  static std::string Probe() { return DirectoryOf(ThisExePath()) + "\\kv_argv_probe.exe"; }
  HKEY Classes() const { return m_classes.get(); }
  // What the probe saw: its command line, then one argument a line.
  std::string ProbeReport() { return WaitForFile(m_out, 20000) ? ReadWholeFile(m_out) : "(probe did not run)"; }
  int ShellResult(const std::string& target) {
    return static_cast<int>(reinterpret_cast<INT_PTR>(
        ShellExecuteA(nullptr, "open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL)));
  }

  ScratchKey m_classes;
  std::string m_dir, m_document, m_out;
};

TEST_F(OpenDocumentTest, ShellFailsThenBrowserGetsTheTargetAsOneArgument) {
  ASSERT_LE(ShellResult(m_document), 32) << "the shell must not know this type";
  struct Case {
    std::string command;
    std::string expectedLine;
  } const cases[] = {
      {"\"" + Probe() + "\" -nohome \"%1\"", "\"" + Probe() + "\" -nohome  \"" + m_document + "\""},
      {"\"" + Probe() + "\" -nohome", "\"" + Probe() + "\" -nohome \"" + m_document + "\""},
      {"\"" + Probe() + "\" -nohome %1", "\"" + Probe() + "\" -nohome  \"" + m_document + "\""},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(SetCommand(c.command));
    DeleteFileA(m_out.c_str());
    EXPECT_GT(OpenDocument(m_document.c_str(), SW_SHOWNORMAL, Classes()), 32) << c.command;
    EXPECT_EQ(ProbeReport(), c.expectedLine + "\n-nohome\n" + m_document + "\n") << c.command;
  }
}

TEST_F(OpenDocumentTest, ExpandsACommandStoredWithVariables) {
  SetEnvironmentVariableA("KV_PROBE_DIR", DirectoryOf(Probe()).c_str());
  ASSERT_TRUE(SetCommand("\"%KV_PROBE_DIR%\\kv_argv_probe.exe\" \"%1\"", REG_EXPAND_SZ));
  std::string command;
  ASSERT_TRUE(ReadBrowserCommand(Classes(), command));
  EXPECT_EQ(command, "\"" + Probe() + "\" \"%1\"");
  EXPECT_GT(OpenDocument(m_document.c_str(), SW_SHOWNORMAL, Classes()), 32);
  EXPECT_EQ(ProbeReport(), "\"" + Probe() + "\"  \"" + m_document + "\"\n" + m_document + "\n");
  SetEnvironmentVariableA("KV_PROBE_DIR", nullptr);
}

// Each failure of the way through the browser returns the shell's code, and
// the browser never starts.
TEST_F(OpenDocumentTest, BrowserFailuresReturnTheShellsCode) {
  const std::string probeCommand = "\"" + Probe() + "\" \"%1\"";
  SetEnvironmentVariableA("KV_LONG", std::string(kCommandLineCapacity - 40, 'x').c_str());
  struct Case {
    const char* name;
    const char* pageClass;  // the default value of .htm; null: none
    std::string command;    // of kPageClass, even when .htm names another
    DWORD type;
    std::string target;
  } const cases[] = {
      {"no class for .htm", nullptr, probeCommand, REG_SZ, m_document},
      {"empty class", "", probeCommand, REG_SZ, m_document},
      {"class without command", "KelvaneTest.Other", probeCommand, REG_SZ, m_document},
      {"empty command", kPageClass, "", REG_SZ, m_document},
      {"command longer than its buffer", kPageClass, "\"" + Probe() + "\" " + std::string(300, 'x'), REG_SZ,
       m_document},
      {"command line would not fit", kPageClass, "\"" + Probe() + "\" %KV_LONG% %1", REG_EXPAND_SZ, m_document},
      {"quote in the target", kPageClass, probeCommand, REG_SZ, m_document + "\" -evil \""},
  };
  for (const Case& c : cases) {
    ScratchKey classes;
    if (c.pageClass) {
      ASSERT_TRUE(classes.SetText(".htm", "", c.pageClass));
    }
    ASSERT_TRUE(classes.SetText(std::string(kPageClass) + "\\shell\\open\\command", "", c.command, c.type));
    int shell = ShellResult(c.target);
    ASSERT_LE(shell, 32) << c.name;
    EXPECT_EQ(OpenDocument(c.target.c_str(), SW_SHOWNORMAL, classes.get()), shell) << c.name;
  }
  SetEnvironmentVariableA("KV_LONG", nullptr);
  // WinExec is synchronous up to the child's creation: had it run, its
  // report would come within this wait.
  EXPECT_FALSE(WaitForFile(m_out, 2000));
}

// Refused before the shell sees them: under Wine a target of about 980
// characters crashes the shell.
TEST_F(OpenDocumentTest, RefusesNullAndOverlongTargets) {
  ASSERT_TRUE(SetCommand("\"" + Probe() + "\" \"%1\""));
  EXPECT_EQ(OpenDocument(nullptr, SW_SHOWNORMAL, Classes()), SE_ERR_FNF);
  for (std::size_t length : {kMaxDocumentLength + 1, std::size_t{2000}}) {
    std::string target = m_dir + "\\" + std::string(length - m_dir.size() - 1, 'x');
    EXPECT_EQ(OpenDocument(target.c_str(), SW_SHOWNORMAL, Classes()), SE_ERR_FNF) << length;
  }
  EXPECT_FALSE(WaitForFile(m_out, 2000));
}

}  // namespace
