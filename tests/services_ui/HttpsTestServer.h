// The local HTTPS server of the download and update tests and of the download benchmark:
// tests/services_ui/https_server.py behind a certificate made for the run (trusted only by the
// requests that name its file), its output to /dev/null, ended with the object (or by timeout
// after ten minutes should the process die first).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

// n bytes of a pattern that repeats every 251 bytes: the files the test server serves.
inline std::string Pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i % 251);
  return s;
}

class THttpsTestServer {
 public:
  // Folder holds the certificate; Served (when given) the files the server offers by name.
  THttpsTestServer(const std::string& folder, const std::string& served, const std::string& script) {
    cert_ = folder + "/cert.pem";
    const std::string key = folder + "/key.pem";
    if (Run({"timeout", "60", "openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert_,
             "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"}) != 0)
      return;
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {"timeout", "600", "python3", script, cert_, key};
    if (!served.empty()) args.push_back(served);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const bool spawned = posix_spawnp(&pid_, "timeout", &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string port;
    char c = 0;
    while (spawned && ::read(fds[0], &c, 1) == 1 && c != '\n') port += c;
    ::close(fds[0]);
    if (!spawned) pid_ = 0;
    if (!port.empty()) host_ = "127.0.0.1:" + port;
  }
  ~THttpsTestServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  THttpsTestServer(const THttpsTestServer&) = delete;
  THttpsTestServer& operator=(const THttpsTestServer&) = delete;

  // "127.0.0.1:port"; empty when the server did not start.
  const std::string& Host() const { return host_; }
  const std::string& CaFile() const { return cert_; }

 private:
  static int Run(std::vector<std::string> args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) ::waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return status;
  }

  std::string cert_;
  std::string host_;
  pid_t pid_ = 0;
};

}  // namespace testsupport
