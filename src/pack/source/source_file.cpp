/*
 * Opens a source file by path, refuses it unless it is a regular file within a size limit, and
 * reads it whole into memory. readSourceFile takes its descriptor from openSourceFile, which
 * checks the file already open, so the path is looked up just once. A Descriptor closes the file
 * on each early return, and a refusal leaves its reason in *why.
 */
#include "pack/source/source_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace shici::pack {
namespace {

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe (FIFO)";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "something else";
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same number twice, the second time perhaps on a file opened since.
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // With fd_ at -1 the destructor closes nothing, so the returned number stays open for its new
  // owner.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

}  // namespace

// Units are decimal: 3,200,000,000 gives "3.2 GB" and 21,400,000 gives "21 MB".
std::string sizeInWords(std::uint64_t bytes) {
  char text[32];
  if (bytes >= 1000 * 1000 * 1000)
    std::snprintf(text, sizeof text, "%.1f GB", bytes / 1e9);
  else if (bytes >= 1000 * 1000)
    std::snprintf(text, sizeof text, "%.0f MB", bytes / 1e6);
  else if (bytes >= 1000)
    std::snprintf(text, sizeof text, "%.0f KB", bytes / 1e3);
  else
    std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
  return text;
}

int openSourceFile(const std::string& path, std::uint64_t maxBytes, std::string* why) {
  // O_NONBLOCK: opening a FIFO for reading would wait for a writer for ever.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) {
    // Saved first, since building the message may change errno.
    const int error = errno;
    *why = error == ELOOP    ? "is a link that leads round in a loop"
           : error == ENOENT ? "does not exist"
           : error == EACCES ? "may not be read (no read permission)"
                             : std::string("cannot be opened: ") + std::strerror(error);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    *why = std::string("cannot be read: ") + std::strerror(errno);
    return -1;
  }
  // open has followed any link, so the target is what gets judged and named.
  if (!S_ISREG(st.st_mode)) {
    *why = std::string("is ") + kindOf(st.st_mode) + ", not a file";
    return -1;
  }
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    *why = "is " + sizeInWords(st.st_size) + "; at most " + sizeInWords(maxBytes) + " is read";
    return -1;
  }
  // Reads block again: a regular file never waits.
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  return fd.release();
}

bool readSourceFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>* bytes,
                    std::string* why) {
  Descriptor fd(openSourceFile(path, maxBytes, why));
  if (fd.get() < 0) return false;
  struct stat st {};
  ::fstat(fd.get(), &st);
  bytes->assign(static_cast<std::size_t>(st.st_size), 0);
  std::size_t got = 0;
  // read may give less than asked: after 4,096 of 10,000 bytes, the next call asks for 5,904 at
  // offset 4,096.
  while (got < bytes->size()) {
    const ssize_t n = ::read(fd.get(), bytes->data() + got, bytes->size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *why = std::string("cannot be read: ") + std::strerror(errno);
      return false;
    }
    if (n == 0) break;  // shortened while read: take what is there
    got += static_cast<std::size_t>(n);
  }
  // Cuts off the zero filling left when the file ended early.
  bytes->resize(got);
  return true;
}

}  // namespace shici::pack
