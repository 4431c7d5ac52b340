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
#include <unistd.h>

#include <string>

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

// Opens a folder to every user, without the sticky bit, so that anyone
// may create, rename and remove names in it.
inline bool ShareFolder(const std::string& dir) { return ::chmod(dir.c_str(), 0777) == 0; }

}  // namespace tooltest
