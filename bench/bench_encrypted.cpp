// Encrypted documents and plain text at size: the 20 MB benchmark document saved encrypted and
// opened again (check plus load), and a 100 MB UTF-8 text file opened.
//
// The RTF documents come from bench/make_big_rtf.py (bench/BenchSupport.h); the text file is
// written once to $TMPDIR (or /tmp) as quorvell-bench-100mb.txt.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
#include "docfiles/Encrypt.h"

namespace {

namespace fs = std::filesystem;

// An empty TMPDIR counts as unset. Otherwise the path would be empty and the files would land in
// the working directory.
fs::path TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && *tmp != '\0' ? fs::path(tmp) : fs::path("/tmp");
}

// Always gives the password the document was saved with.
class TBenchPasswords : public IPasswordServices {
 public:
  // The text has to be the same as the one LoadBig puts into doc->Password, because this is the
  // answer offered when BM_OpenEncrypted opens its file.
  bool AskOpeningPassword(AnsiString& password) override {
    password = "bench password";
    return true;
  }
};

// The caller owns the result. On null the benchmark is already marked as skipped, so the caller
// only has to return before its timed loop. The path is tested first, so LoadFile is not tried
// with an empty name.
std::unique_ptr<TDoc> LoadBig(benchmark::State& state, int megabytes) {
  const std::string path = bench::BigRtfFile(megabytes);
  auto doc = std::make_unique<TDoc>(true);
  if (path.empty() || !LoadFile(*doc, path, dfRtf, true)) {
    state.SkipWithError("cannot load the benchmark document (python3 bench/make_big_rtf.py)");
    return nullptr;
  }
  doc->Password = GetEncryptionManager().ObscureText("bench password");
  return doc;
}

// Loading stays outside the loop, so only the save is timed. Each pass writes over the same file.
void BM_SaveEncrypted(benchmark::State& state) {
  bench::ProcessRoot();
  auto doc = LoadBig(state, static_cast<int>(state.range(0)));
  if (doc == nullptr) return;
  const std::string out = (TempFolder() / "quorvell-bench-encrypted.cod").string();
  for (auto _ : state) {
    if (SaveDocumentToFile(*doc, out, dfEncrypted) != srSaved) {
      state.SkipWithError("save failed");
      return;
    }
  }
  // The rate counts bytes of the encrypted file, not of the RTF source: ten passes over a 7 MB
  // result count as 70 MB.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(out)));
}
BENCHMARK(BM_SaveEncrypted)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_OpenEncrypted(benchmark::State& state) {
  bench::ProcessRoot();
  TBenchPasswords passwords;
  // Declared after passwords and therefore destroyed before it, so the registration does not
  // outlast the object it was given.
  platform::TScopedService<IPasswordServices> scoped(PasswordServicesSlot, passwords);
  const std::string file = (TempFolder() / ("quorvell-bench-" + std::to_string(state.range(0)) + "mb.cod")).string();
  {
    // The inner block frees the source document before timing starts, leaving just the file for
    // the loop to work from.
    auto doc = LoadBig(state, static_cast<int>(state.range(0)));
    if (doc == nullptr || SaveDocumentToFile(*doc, file, dfEncrypted) != srSaved) {
      state.SkipWithError("cannot write the encrypted document");
      return;
    }
  }
  for (auto _ : state) {
    auto doc = std::make_unique<TDoc>(true);
    if (!LoadFile(*doc, file, dfEncrypted, true)) {
      state.SkipWithError("open failed");
      return;
    }
    // Freeing the document is kept out of the measurement. Without the explicit reset here, the
    // destructor would run at the end of the pass with the clock on.
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(file)));
}
BENCHMARK(BM_OpenEncrypted)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

// Paragraphs of about 400 bytes, one a line, with accented letters, dashes and now and then a
// character from outside Latin-1.
std::string BigTextFile(int megabytes) {
  // The size is part of the name, so the 25 MB and 100 MB files stay apart. A file from an earlier
  // run is used as it stands, so new text in the lines below takes effect only under a new name.
  const fs::path file = TempFolder() / ("quorvell-bench-" + std::to_string(megabytes) + "mb-400.txt");
  if (fs::exists(file)) return file.string();
  std::ofstream out(file, std::ios::binary);
  std::string line;
  // The first literal is split before the "e" because a hex escape would swallow that letter as
  // another digit. One copy is 100 bytes, so four copies and the line end make 402.
  for (int i = 0; i < 4; ++i)
    line += "Gr\xC3\xBC\xC3\x9F" "e aus der Stadt, caf\xC3\xA9 cr\xC3\xA8me \xE2\x80\x93 lorem ipsum dolor sit amet, "
            "consectetur adipiscing elit \xD0\x96. ";
  line += "\r\n";
  const std::int64_t target = static_cast<std::int64_t>(megabytes) * 1024 * 1024;
  // Whole lines are written until the target is reached, so the file may end slightly above it:
  // for 25 MB (26,214,400 bytes) that is 65,210 lines or 26,214,420 bytes.
  for (std::int64_t written = 0; written < target; written += static_cast<std::int64_t>(line.size())) out << line;
  // A stream that failed to open or failed in a write stays failed, so one test after the loop
  // covers both. The caller takes the empty string as failure.
  return out ? file.string() : std::string();
}

void BM_OpenUtf8Text(benchmark::State& state) {
  bench::ProcessRoot();
  const std::string path = BigTextFile(static_cast<int>(state.range(0)));
  if (path.empty()) {
    state.SkipWithError("cannot write the text file");
    return;
  }
  for (auto _ : state) {
    auto doc = std::make_unique<TDoc>(true);
    if (!LoadFile(*doc, path, dfPlainText, true)) {
      state.SkipWithError("open failed");
      return;
    }
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(path)));
}
BENCHMARK(BM_OpenUtf8Text)->Arg(25)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The cipher alone over 16 MB (both stages).
void BM_Cipher(benchmark::State& state) {
  bench::ProcessRoot();
  std::string data(16 << 20, 'x');
  TEncryptionManager& m = GetEncryptionManager();
  std::uint8_t header[42];
  // Has to come before Encrypt, which is itself given neither password nor header. Outside the
  // loop, its cost is not timed.
  m.CreateHeader(header, "bench password", false);
  for (auto _ : state) m.Encrypt(reinterpret_cast<std::uint8_t*>(data.data()), data.size());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(BM_Cipher)->Unit(benchmark::kMillisecond);

}  // namespace
