/*
 * Downloads one file over HTTP into a local file, resuming after a broken connection. DownloadUrl
 * checks the address and hands over to TDownload, whose Run repeats Attempt until the file is
 * complete, has failed or the tries are used up. In each attempt the head callback decides whether
 * the answer fits what is already on disk, and the body callback writes the blocks. The count of
 * bytes written ties the attempts together: it is the write offset, the start of the next range
 * request and the measure of completeness.
 */
#include "services/Download.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "foundation/Folders.h"
#include "platform/Http.h"

namespace services {

namespace {

// "bytes first-last/total" of a 206 answer; false when it is not that form.
bool ParseContentRange(const AnsiString& text, std::int64_t& first, std::int64_t& last, std::int64_t& total) {
  long long a = 0, b = 0, c = 0;
  // Catches text after the total: sscanf then returns 4 instead of 3 and the form is refused.
  char tail = 0;
  if (std::sscanf(text.c_str(), "bytes %lld-%lld/%lld%c", &a, &b, &c, &tail) != 3) return false;
  if (a < 0 || b < a || c <= b) return false;
  first = a;
  last = b;
  total = c;
  return true;
}

class TDownload {
 public:
  TDownload(const AnsiString& host, const AnsiString& localFile, std::uint8_t options, TWorkerStatus* status,
            const TDownloadSettings& settings)
      : host_(host), localFile_(localFile), options_(options), status_(status), settings_(settings) {}
  ~TDownload() {
    if (fd_ >= 0) ::close(fd_);
  }

  bool Run(const AnsiString& url);

 private:
  enum class TOutcome { Complete, Reconnect, Fail };

  // With a status the question goes through it, as this code may run on a worker thread; without
  // one the message box is shown directly.
  TModalResult Ask(const AnsiString& text, TMessageKind kind, TMessageButtons buttons) {
    return status_ ? status_->AskFromWorker(text, kind, buttons) : ShowMessageBox(text, kind, buttons);
  }
  void SetState(std::uint8_t state) {
    if (status_) status_->SetState(state);
  }
  // The cancelled-update information and the failed state.
  void GiveUp() {
    if (!(options_ & doSilent))
      Ask("You just canceled updating because of connection problems. You can always choose the \"Help | Check "
          "for Updates\" menu command at a later stage when you have restored your Internet connection.",
          mkInformation, mbsOK);
    SetState(wsFailed);
  }
  // A lost or failed connection: true when the user wants to retry.
  bool AskRetry(const AnsiString& text) {
    if (options_ & doSilent) return false;
    // The state from before the question is put back on a retry, except that wsAnswered becomes
    // wsRunning. In silent mode nothing is asked and Run sets the failed state.
    const std::uint8_t state = status_ ? status_->State() : 0;
    if (Ask(text, mkError, ButtonSet(mbAbort) | ButtonSet(mbRetry)) == mrRetry) {
      SetState(state == wsAnswered ? static_cast<std::uint8_t>(wsRunning) : state);
      return true;
    }
    GiveUp();
    return false;
  }
  // Called only once an answer has been accepted, because O_TRUNC empties a file already there.
  // Later attempts keep the same descriptor and the bytes already written.
  bool OpenLocal() {
    if (fd_ >= 0) return true;
    fd_ = ::open(localFile_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    return fd_ >= 0;
  }
  bool WriteBlock(const char* data, std::size_t size);
  TOutcome Attempt(const AnsiString& url);

  AnsiString host_;
  AnsiString localFile_;
  std::uint8_t options_;
  TWorkerStatus* status_;
  // Held by reference, so the settings must outlive the download.
  const TDownloadSettings& settings_;
  int fd_ = -1;
  bool direct_ = false;
  bool connectedOnce_ = false;
  std::int64_t written_ = 0;  // W
  std::int64_t length_ = 0;   // L
  bool stopRequested_ = false;
  bool writeFailed_ = false;
  bool refused_ = false;
};

// Writes the whole block at offset written_, advancing it with each partial write: if 5000 of 8192
// bytes are taken, the loop goes on with the other 3192. After an error a retry continues with the
// same remainder. Silent mode fails without asking.
bool TDownload::WriteBlock(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd_, data, size, written_);
    if (n > 0) {
      data += n;
      size -= static_cast<std::size_t>(n);
      written_ += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (options_ & doSilent ||
        Ask("Error writing file \"" + localFile_ + "\".", mkError, ButtonSet(mbAbort) | ButtonSet(mbRetry)) != mrRetry) {
      writeFailed_ = true;
      SetState(wsFailed);
      return false;
    }
    if (status_ && status_->State() == wsAnswered) status_->SetState(wsRunning);
  }
  if (settings_.SetPosition) settings_.SetPosition(written_);
  return true;
}

// One request from written_ onwards. The callbacks return false to refuse the transfer and leave
// the reason in a flag, which is read after Get to choose between finishing, connecting again and
// failing.
TDownload::TOutcome TDownload::Attempt(const AnsiString& url) {
  platform::THttpRequest request;
  request.Url = url;
  request.RangeStart = written_;
  request.Direct = direct_;
  request.StallTimeoutMs = settings_.StallTimeoutMs;
  request.ExtraCaFile = settings_.ExtraCaFile;
  bool answered = false;
  bool changed = false;
  const auto head = [&](const platform::THttpResponseHead& h) {
    answered = true;
    std::int64_t total = -1;
    if (h.Status == 200 && h.ContentLength >= 0) {
      total = h.ContentLength;
      if (written_ > 0) {
        // The server sends the whole file again: it is written from its start.
        written_ = 0;
        if (::ftruncate(fd_, 0) != 0) return false;
      }
    } else if (h.Status == 206 && written_ > 0 && h.ContentLength >= 0) {
      std::int64_t first = 0, last = 0;
      // The part must start exactly where the file ends and be as long as announced. With 1000
      // bytes written of 5000, that is "bytes 1000-4999/5000" and a content length of 4000.
      if (!ParseContentRange(h.ContentRange, first, last, total) || first != written_ ||
          last - first + 1 != h.ContentLength) {
        refused_ = true;
        return false;
      }
      if (total != length_) {
        changed = true;  // the file on the server changed: start again
        return false;
      }
    } else {
      refused_ = true;  // an error page, a redirect, or an answer without a length
      return false;
    }
    // Checked before the local file is opened, so an oversized first answer leaves an existing
    // file untouched.
    if (total > settings_.MaxSize) {
      refused_ = true;
      return false;
    }
    length_ = total;
    if (!OpenLocal()) {
      writeFailed_ = true;
      return false;
    }
    if (settings_.SetRange) settings_.SetRange(length_);
    if (settings_.SetPosition) settings_.SetPosition(written_);
    return true;
  };
  const auto body = [&](const char* data, std::size_t size) {
    // Tested before writing, so written_ never passes length_.
    if (written_ + static_cast<std::int64_t>(size) > length_) {
      refused_ = true;  // more than the server announced
      return false;
    }
    if (!WriteBlock(data, size)) return false;
    // Pausing takes effect between blocks, after the current one is on disk.
    if (status_ && !status_->WaitWhilePaused()) {
      stopRequested_ = true;
      return false;
    }
    return true;
  };
  AnsiString error;
  const bool ok = platform::HttpTransportSlot.Get().Get(request, head, body, error);
  // These flags come first, whatever Get returned: none of them is cured by connecting again.
  if (refused_ || writeFailed_ || stopRequested_) return TOutcome::Fail;
  if (changed) {
    written_ = 0;
    // The 206 branch needs written_ above zero, so the file is open here. Emptied, it is requested
    // again from the start without a question.
    return ::ftruncate(fd_, 0) == 0 ? TOutcome::Reconnect : TOutcome::Fail;
  }
  // Success of the transport is not enough; the byte count must match the announced length too.
  if (ok && written_ == length_) return TOutcome::Complete;
  if (!answered) {
    // No answer at all: the direct connection is tried once before the user is asked.
    if (!connectedOnce_ && !direct_) {
      // Stays set for all later attempts, so the switch happens at most once and the next failure
      // to connect asks the user.
      direct_ = true;
      return TOutcome::Reconnect;
    }
    return AskRetry("Cannot connect to the remote host " + host_ +
                    ".\rIf you are not connected to the Internet, please connect and click Retry.")
               ? TOutcome::Reconnect
               : TOutcome::Fail;
  }
  connectedOnce_ = true;
  return AskRetry("The connection to " + host_ +
                  " has been closed.\rQuorvell is unable to proceed with the updating.\r\rPlease log into the "
                  "Internet again, then click Retry in this dialog.\rQuorvell will resume downloading automatically.")
             ? TOutcome::Reconnect
             : TOutcome::Fail;
}

bool TDownload::Run(const AnsiString& url) {
  TOutcome outcome = TOutcome::Reconnect;
  // User retries count towards the limit too. When it is reached, the outcome is still Reconnect
  // and is handled below as a failure.
  for (int attempts = 0; outcome == TOutcome::Reconnect && attempts < 1000; ++attempts) outcome = Attempt(url);
  if (outcome == TOutcome::Complete) {
    ::close(fd_);
    fd_ = -1;
    SetState(wsDone);
    return true;
  }
  // An open descriptor means this download created or emptied the file, so the partial file is
  // removed. If it was never opened, whatever is at that path stays.
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
    WipeAndDeleteFile(localFile_);
  }
  // A stop by the user keeps its own state, and a failure already reported is not set twice.
  if (status_ && !stopRequested_ && status_->State() != wsFailed) status_->SetState(wsFailed);
  return false;
}

}  // namespace

bool DownloadUrl(const AnsiString& url, const AnsiString& localFile, std::uint8_t& flags, std::uint8_t options,
                 TWorkerStatus* status, const TDownloadSettings& settings) {
  flags = 0;
  // There is no offline cache of the system to take the file from.
  if (options & doCacheOnly) return false;
  const bool https = url.rfind("https://", 0) == 0;
  if (!https && !(settings.AllowHttp && url.rfind("http://", 0) == 0)) return false;
  const std::size_t hostStart = url.find("://") + 3;
  // The host is used only in messages. With https it starts at 8; if the next slash is at 19, 11
  // characters are taken. Without a slash the count is huge and substr stops at the end.
  const AnsiString host = url.substr(hostStart, url.find('/', hostStart) - hostStart);
  TDownload download(host, localFile, options, status, settings);
  return download.Run(url);
}

bool DownloadFile(const AnsiString& host, const AnsiString& path, const AnsiString& localFile, std::uint8_t& flags,
                  std::uint8_t options, TWorkerStatus* status, const TDownloadSettings& settings) {
  // AllowHttp selects plain http here rather than merely permitting it. The slash is added, so
  // path comes without a leading one.
  return DownloadUrl((settings.AllowHttp ? "http://" : "https://") + host + "/" + path, localFile, flags, options,
                     status, settings);
}

}  // namespace services
