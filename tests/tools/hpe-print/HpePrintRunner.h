// Runs the sample print filter program the way a print queue would, against
// the family-u engine core and the stand-in plug-ins: a scratch folder holds
// the mechanism and print-head prefixes ("<dir>/m", "<dir>/h": links to the
// framework library and the stand-ins, the engine configuration "mcfg.ini",
// optionally a pipe file "mpipe.dbg"), the common prefix is the engine core
// in the build tree. The program is started without a shell; its standard
// output goes to "<dir>/stdout" (the framework's progress notes) and its
// standard error to "<dir>/stderr" (its messages, the summary line last).
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace hpeprinttest {

class HpePrintRunner : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/hpeprinte2eXXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    const char* lib = std::getenv("VSD_LIB_DIR");
    const char* program = std::getenv("HPE_PRINT");
    ASSERT_NE(lib, nullptr);
    ASSERT_NE(program, nullptr);
    lib_ = lib;
    program_ = program;
    ASSERT_EQ(::symlink((lib_ + "/libvsduflib.so").c_str(), (dir_ + "/mflib").c_str()), 0);
    ASSERT_EQ(::symlink((lib_ + "/libvsdstandinuhpep.so").c_str(), (dir_ + "/mhpep").c_str()), 0);
    ASSERT_EQ(::symlink((lib_ + "/libvsdstandinuhpeh.so").c_str(), (dir_ + "/hhpeh").c_str()), 0);
  }
  void TearDown() override {
    const std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(Path(name), std::ios::binary);
    out << bytes;
  }

  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // The last line the program wrote to its standard error.
  std::string Summary() const {
    std::string text = Read("stderr");
    if (!text.empty() && text.back() == '\n') text.pop_back();
    const std::size_t nl = text.rfind('\n');
    return nl == std::string::npos ? text : text.substr(nl + 1);
  }

  bool Exists(const std::string& name) const { return ::access(Path(name).c_str(), F_OK) == 0; }

  // Runs hpe-print with the engine, prefix, output ("out.prn") and given
  // options; returns its exit status (-1 when it did not exit normally).
  int Run(const std::vector<std::string>& options) const {
    std::vector<std::string> args = {program_,         "--engine",    lib_ + "/libvsduhpec.so",
                                     "--mechanism",    Path("m"),     "--printhead",
                                     Path("h"),        "--common",    lib_ + "/libvsdu",
                                     "--output",       Path("out.prn")};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = Path("stdout"), err = Path("stderr");
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

  std::string dir_, lib_, program_;
};

}  // namespace hpeprinttest
