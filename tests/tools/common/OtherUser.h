// Running part of a test as a user who does not own the test's files: a
// forked child of a test run by root takes the ids of "nobody" (the
// system's account that owns nothing); a test run by anyone else cannot
// change its ids, and the cases that need another user's file are left
// out, saying why. A folder that both may write, without the sticky bit,
// is what a shared folder of a group of users looks like.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace tooltest {

// Whether this process may become another user (it runs as root).
inline bool CanBecomeOtherUser() { return ::geteuid() == 0 && ::getpwnam("nobody") != nullptr; }

// Called in a forked child only: drops every group and takes nobody's ids
// when the test runs as root. False when the child did not end up as a
// user other than the files' owner although it should have.
inline bool BecomeOtherUser() {
  if (!CanBecomeOtherUser()) return true;
  const struct passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr || ::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
      ::setuid(nobody->pw_uid) != 0) {
    return false;
  }
  return ::geteuid() == nobody->pw_uid && ::getegid() == nobody->pw_gid && ::geteuid() != 0;
}

// Whether the other user may read (and, for a program, run) each of these
// paths: a build tree made under a strict umask is closed to nobody, and a
// test that runs the tools as nobody has nothing to show there. Asked in a
// forked child that becomes the other user. Programs take R_OK | X_OK.
inline bool OtherUserCanReach(const std::vector<std::string>& programs, const std::vector<std::string>& files) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    if (!BecomeOtherUser()) ::_exit(1);
    for (const std::string& p : programs) {
      if (::access(p.c_str(), R_OK | X_OK) != 0) ::_exit(2);
    }
    for (const std::string& f : files) {
      if (::access(f.c_str(), R_OK) != 0) ::_exit(2);
    }
    ::_exit(0);
  }
  int status = 0;
  return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Opens a folder to every user, without the sticky bit, so that anyone
// may create, rename and remove names in it.
inline bool ShareFolder(const std::string& dir) { return ::chmod(dir.c_str(), 0777) == 0; }

}  // namespace tooltest
