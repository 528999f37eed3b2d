#include "pack/audio/speech_process.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "pack/audio/audio_wire.h"

namespace shici::pack {
namespace {

// What the helper answers: the tag, then the length and the bytes. The helper's first answer,
// once its engine has started, is kReady or kFailed.
constexpr char kReady = 'R', kAudio = 'A', kFailed = 'E';

bool writeAll(int fd, const void* data, std::size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    const ssize_t k = ::send(fd, p, n, MSG_NOSIGNAL);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    p += k;
    n -= static_cast<std::size_t>(k);
  }
  return true;
}

bool readAll(int fd, void* data, std::size_t n) {
  char* p = static_cast<char*>(data);
  while (n > 0) {
    const ssize_t k = ::read(fd, p, n);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    p += k;
    n -= static_cast<std::size_t>(k);
  }
  return true;
}

// Everything until the writer closes its end.
std::string readToEnd(int fd) {
  std::string out;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t k = ::read(fd, buffer, sizeof buffer);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return out;
    out.append(buffer, static_cast<std::size_t>(k));
  }
}

bool answer(int fd, char tag, const char* data, std::size_t size) {
  const std::uint64_t n = size;
  return writeAll(fd, &tag, 1) && writeAll(fd, &n, sizeof n) && writeAll(fd, data, size);
}
bool answer(int fd, char tag, const std::string& bytes) {
  return answer(fd, tag, bytes.data(), bytes.size());
}

// A process forked from the pack: it dies with the process that forked it, and a signal
// meant for the pack (an interrupt at the terminal) ends it as it would have ended the pack
// before it caught signals. It never returns from main: _exit, so that nothing of the pack's
// (buffered output, exit handlers) runs twice.
void becomeChild(pid_t parent) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(1);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(s, SIG_DFL);
}

// One lesson in a child of the helper, which writes to `out` the tag and the bytes.
void speakInChild(const Lesson& lesson, Speaker& speaker, int out) {
  std::string bytes;
  char tag = kAudio;
  try {
    std::mutex lock;
    bytes = encodeLessonAudio(makeLessonAudio(lesson, speaker, lock));
  } catch (const std::exception& e) {
    tag = kFailed;
    bytes = e.what();
  }
  const bool written = writeAll(out, &tag, 1) && writeAll(out, bytes.data(), bytes.size());
  ::_exit(written ? 0 : 1);
}

std::string stopped(int status) {
  if (WIFSIGNALED(status))
    return std::string("the speech engine stopped (") + ::strsignal(WTERMSIG(status)) + ")";
  return "the speech engine stopped (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
}

// The helper: starts the engine, then speaks each lesson asked for in a fresh child.
[[noreturn]] void helperMain(const std::vector<Lesson>& lessons, int fd, pid_t parent) {
  becomeChild(parent);
  std::unique_ptr<Speaker> speaker;
  try {
    speaker = std::make_unique<Speaker>();
  } catch (const std::exception& e) {
    answer(fd, kFailed, e.what());
    ::_exit(1);
  }
  if (!answer(fd, kReady, "")) ::_exit(1);
  const pid_t self = ::getpid();
  std::uint64_t i = 0;
  while (readAll(fd, &i, sizeof i)) {
    if (i >= lessons.size()) {
      answer(fd, kFailed, "no lesson " + std::to_string(i) + " to speak");
      continue;
    }
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) {
      answer(fd, kFailed, std::string("cannot start the speech: ") + std::strerror(errno));
      continue;
    }
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(pair[0]);
      ::close(fd);
      becomeChild(self);
      speakInChild(lessons[i], *speaker, pair[1]);
    }
    ::close(pair[1]);
    std::string said = child > 0 ? readToEnd(pair[0]) : std::string();
    ::close(pair[0]);
    int status = 0;
    if (child < 0) {
      answer(fd, kFailed, std::string("cannot start the speech: ") + std::strerror(errno));
      continue;
    }
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const bool whole = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !said.empty();
    const bool sent = whole ? answer(fd, said[0], said.data() + 1, said.size() - 1)
                            : answer(fd, kFailed, stopped(status));
    if (!sent) break;
  }
  ::_exit(0);
}

}  // namespace

SpeechProcess::SpeechProcess(const std::vector<Lesson>& lessons) {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
    throw std::runtime_error(std::string("cannot start the speech: ") + std::strerror(errno));
  std::fflush(nullptr);
  const pid_t parent = ::getpid();
  helper_ = ::fork();
  if (helper_ == 0) {
    ::close(pair[0]);
    helperMain(lessons, pair[1], parent);
  }
  ::close(pair[1]);
  socket_ = pair[0];
  if (helper_ < 0) {
    ::close(socket_);
    throw std::runtime_error(std::string("cannot start the speech: ") + std::strerror(errno));
  }
  char tag = 0;
  std::uint64_t n = 0;
  std::string why;
  if (readAll(socket_, &tag, 1) && readAll(socket_, &n, sizeof n) && n < (1u << 16)) {
    why.resize(n);
    if (!readAll(socket_, why.data(), n)) tag = 0;
  }
  if (tag == kReady) return;
  if (why.empty()) why = "the speech engine did not start";
  stop();
  throw std::runtime_error(why);
}

SpeechProcess::~SpeechProcess() {
  stop();
}

void SpeechProcess::stop() {
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
  if (helper_ > 0) {
    ::kill(helper_, SIGKILL);
    int status;
    while (::waitpid(helper_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  helper_ = -1;
}

LessonAudio SpeechProcess::speak(std::size_t i) {
  const std::uint64_t which = i;
  char tag = 0;
  std::uint64_t n = 0;
  if (!writeAll(socket_, &which, sizeof which) || !readAll(socket_, &tag, 1) ||
      !readAll(socket_, &n, sizeof n))
    throw std::runtime_error("the speech engine's process stopped");
  std::string bytes;
  try {
    bytes.resize(n);
  } catch (const std::bad_alloc&) {
    throw std::runtime_error("the speech engine's process answered nonsense");
  }
  if (!readAll(socket_, bytes.data(), n))
    throw std::runtime_error("the speech engine's process stopped");
  if (tag != kAudio)
    throw std::runtime_error(tag == kFailed ? bytes
                                            : "the speech engine's process answered nonsense");
  LessonAudio audio;
  std::string why;
  if (!decodeLessonAudio(bytes, &audio, &why))
    throw std::runtime_error("the speech of a lesson came back damaged: " + why);
  return audio;
}

}  // namespace shici::pack
