// A save cut off by the system in the middle (the process killed, or the
// disk refusing more data) must leave the previous layout file intact.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fake_platform.h"
#include "file_util.h"

namespace {

class InterruptedSave : public ::testing::Test {
 protected:
  FakePlatform platform;
  ScratchDir dir;
  std::string path = dir.File("Kelvane.cfg");
  Bytes before;

  void SetUp() override {
    CKelvaneSet set(path);
    Fill(set, {{"", {{1024, 768, {{"Readme", 10, 20}}}}}});
    ASSERT_TRUE(set.Save());
    before = ReadAll(path);
  }

  // Saves a set far larger than the file-size limit in a child process.
  int SaveInChild(bool ignoreSignal) {
    const pid_t pid = fork();
    if (pid == 0) {
      if (ignoreSignal) std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{2048, 2048};
      setrlimit(RLIMIT_FSIZE, &limit);
      CKelvaneSet set(path);
      auto user = std::make_unique<CKelvaneUsername>("");
      auto res = std::make_unique<CKelvaneResolution>(1024, 768);
      for (int i = 0; i < 20000; ++i) res->AddItem("Icon " + std::to_string(i * 7919), {i, -i});
      user->AddResolution(std::move(res));
      set.AddUser(std::move(user));
      _exit(set.Save() ? 0 : 3);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
  }

  void ExpectOldFileIntact() {
    EXPECT_EQ(ReadAll(path), before);
    CKelvaneSet set(path);
    ASSERT_TRUE(set.Load());
    EXPECT_EQ(Describe(set), (std::vector<UserSpec>{{"", {{1024, 768, {{"Readme", 10, 20}}}}}}));
  }
};

TEST_F(InterruptedSave, ProcessKilledMidWrite) {
  const int status = SaveInChild(false);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  ExpectOldFileIntact();
  // The next save still works over the leftover partial file.
  CKelvaneSet set(path);
  ASSERT_TRUE(set.Load());
  EXPECT_TRUE(set.Save());
}

TEST_F(InterruptedSave, DiskRefusesMoreData) {
  const int status = SaveInChild(true);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3) << "Save must report the failure";
  ExpectOldFileIntact();
  EXPECT_FALSE(CFile::Exists(path + ".new"));
}

}  // namespace
