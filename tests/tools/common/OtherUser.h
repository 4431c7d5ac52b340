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

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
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
// paths. Asked in a forked child that becomes the other user. Programs
// take R_OK | X_OK.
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

// The build tree may be closed to the other user: a clone under root's
// home, a folder made under a strict umask. A program or library the other
// user runs is therefore placed in `folder` (made open to everyone to read
// and search, under the test's own scratch folder): a hard link where the
// file is open to every user and on the same file system, else a copy
// every user may read and run. The placed path, or "" when it could not be
// placed.
inline std::string PlaceForOtherUser(const std::string& file, const std::string& folder) {
  if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return "";
  if (::chmod(folder.c_str(), 0755) != 0) return "";
  const std::size_t slash = file.rfind('/');
  const std::string placed = folder + "/" + (slash == std::string::npos ? file : file.substr(slash + 1));
  struct stat st;
  if (::stat(file.c_str(), &st) != 0) return "";
  constexpr mode_t kOpenToAll = S_IROTH | S_IXOTH;
  if ((st.st_mode & kOpenToAll) == kOpenToAll && ::link(file.c_str(), placed.c_str()) == 0) return placed;
  std::error_code failed;
  std::filesystem::copy_file(file, placed, std::filesystem::copy_options::overwrite_existing, failed);
  if (failed || ::chmod(placed.c_str(), 0755) != 0) return "";
  return placed;
}

}  // namespace tooltest
