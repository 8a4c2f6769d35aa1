// Keys through the hot-key manager on the program's main window with a real document window
// (Qt fonts, offscreen): Enter and Backspace in a document of about 1,000 pages, each timed
// from the key press (the document window offers the key to the hot-key manager, which runs
// command 3000 or 3220, whose operation edits the document) until the window has been
// repainted; and Ctrl+S of the 20 MB benchmark document, which runs command 180 and writes the
// RTF file back. Targets: Enter and Backspace under 5 ms each, Ctrl+S under 1 s.
//   QT_QPA_PLATFORM=offscreen bench_hotkeyroute
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "docmanager/DocDisp.h"
#include "document/Editing.h"
#include "foundation/CommandLine.h"
#include "foundation/Options.h"
#include "foundation/ProcessRoot.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "platform/qt/Application.h"
#include "platform/qt/QtFonts.h"
#include "platform/qt/WindowSurface.h"
#include "resources/ProgramResources.h"
#include "shell/CommandManager.h"
#include "shell/HotKeys.h"
#include "shell/ui/CommandBodies.h"
#include "shell/ui/MainForm.h"
#include "view/Line.h"
#include "view/Pagination.h"
#include "view/ui/DocForm.h"
#include "view/ui/DocWindows.h"

namespace {

// A message would stop the timing: it is answered with Cancel and reported.
struct TNoMessages : platform::IMessageDialogPresenter {
  platform::TMessageDialogAnswer ShowMessageDialog(const platform::TMessageDialogDescription& d) override {
    Last = d.Text;
    return {};
  }
  void ShowPlainMessage(const AnsiString& text, const AnsiString&) override { Last = text; }
  AnsiString Last;
};

// The application, a process root on the Qt fonts, the program's resources and command bodies
// and a main window with a dispatcher. The home lies beside the program, outside the temporary
// folders (saving a document that lies in one asks for another place).
struct TRouteBench {
  TRouteBench() {
    static int argc = 1;
    static char name[] = "bench_hotkeyroute";
    static char* argv[] = {name, nullptr};
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    app = new platform::Application(argc, argv);  // kept to the end of the run
    std::string pattern = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "qvbench-home-XXXXXX").string();
    home = mkdtemp(pattern.data());
    for (const char* sub : {"config", "data", "docs"}) std::filesystem::create_directories(home / sub);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (home / "docs").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    platform::UseInMemoryRegistry();
    SetCommandLineParams({});
    ParseCommandLine();
    root = std::make_unique<TProcessRoot>(fonts, &messages);
    resources::RegisterProgramResources();
    root->Register(LayoutServicesSlot, view::LayoutServicesInstance());
    root->Register(ReformatServicesSlot, reformat);
    root->Register(CommandBodiesSlot, static_cast<ICommandBodies&>(bodies));
    editing = std::make_unique<TEditingBodiesScope>();
    main = std::make_unique<TMainForm>(*app, parts, CommandManager());
    dispatcher = std::make_unique<TDocDispatcher>();
    SetStartUpInProgress(false);
    HotKeyManager().LoadDefaultTable();
    main->resize(1000, 800);
    main->show();
  }
  // Opens the file in a document window of 900 x 700, paginated; its form, nullptr on failure.
  TDocForm* Open(const std::string& file) {
    if (!dispatcher->OpenFile(file)) return nullptr;
    TDoc* doc = dispatcher->GetActiveDoc();
    TDocForm* form = doc != nullptr ? TDocWindows::FormOf(*doc) : nullptr;
    if (form == nullptr) return nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) sub->resize(900, 700);
    form->setFocus();
    view::CompletePagination(*doc);
    form->ArrangePages();
    QApplication::processEvents();
    return form;
  }

  platform::Application* app = nullptr;
  std::filesystem::path home;
  platform::TQtFontBackend fonts;
  TNoMessages messages;
  std::unique_ptr<TProcessRoot> root;
  TDocReformatServices reformat;
  TProgramCommandBodies bodies;
  std::unique_ptr<TEditingBodiesScope> editing;
  TProgramParts parts;
  std::unique_ptr<TMainForm> main;
  std::unique_ptr<TDocDispatcher> dispatcher;
};

TRouteBench& Bench() {
  static TRouteBench* b = new TRouteBench();  // kept to the end of the run: Qt's objects go first
  return *b;
}

// 90,000 one-line paragraphs of 12-point Liberation Serif: about 1,000 pages.
TDocForm* ThousandPageWindow() {
  static TDocForm* form = [] {
    TRouteBench& b = Bench();
    const std::filesystem::path file = b.home / "docs" / "thousand-pages.rtf";
    {
      std::ofstream out(file, std::ios::binary);
      out << "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 ";
      for (int i = 0; i < 90000; ++i) out << "paragraph " << i << " of the benchmark document\\par ";
      out << "}";
    }
    return b.Open(file.string());
  }();
  return form;
}

// The caret at the end of the paragraph at that fraction of the document; with paginate the
// document is paginated to its end first, as the background pagination leaves it.
void CaretAt(TDocForm& form, double fraction, bool paginate) {
  TDoc& doc = *form.Doc;
  if (paginate) view::CompletePagination(doc);
  form.ArrangePages();
  const auto par = static_cast<std::int32_t>(doc.ParCount() * fraction);
  doc.SetCaret(par, doc.Par(par)->CharCount() - 1, 0, 4);
  form.RecreateCaret();
}

void BM_EnterThroughTheHotKey(benchmark::State& state) {
  TDocForm* form = ThousandPageWindow();
  if (form == nullptr) return state.SkipWithError("cannot open the document");
  CaretAt(*form, 0.5, true);
  const std::int32_t pars = form->Doc->ParCount();
  for (auto _ : state) {
    QTest::keyClick(form, Qt::Key_Return);
    form->Surface().repaint();
  }
  if (form->Doc->ParCount() != pars + static_cast<std::int32_t>(state.iterations()))
    state.SkipWithError("Enter did not insert a paragraph each time");
  state.counters["pages"] = view::PageCount(*form->Doc);
}
BENCHMARK(BM_EnterThroughTheHotKey)->Unit(benchmark::kMillisecond)->Iterations(200);

// Each Backspace deletes the character typed before it (outside the timing). /1: right where
// the Enters went, before the pages after them were paginated again (the pages before the
// caret are searched for the first one to lay out again); /0: a quarter into the document,
// paginated to its end.
void BM_BackspaceThroughTheHotKey(benchmark::State& state) {
  TDocForm* form = ThousandPageWindow();
  if (form == nullptr) return state.SkipWithError("cannot open the document");
  const bool afterTheEnters = state.range(0) == 1;
  CaretAt(*form, afterTheEnters ? 0.5 : 0.25, !afterTheEnters);
  const std::int32_t chars = form->Doc->Par(form->Doc->Caret.Par)->CharCount();
  for (auto _ : state) {
    state.PauseTiming();
    QTest::keyClick(form, Qt::Key_A);
    form->Surface().repaint();
    state.ResumeTiming();
    QTest::keyClick(form, Qt::Key_Backspace);
    form->Surface().repaint();
  }
  if (form->Doc->Par(form->Doc->Caret.Par)->CharCount() != chars) state.SkipWithError("Backspace did not delete");
}
BENCHMARK(BM_BackspaceThroughTheHotKey)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(200);

// Ctrl+S of a copy of the 20 MB document, changed by one typed character before each save.
void BM_CtrlSOfTheBigDocument(benchmark::State& state) {
  TRouteBench& b = Bench();
  const std::string big = bench::BigRtfFile(20);
  if (big.empty()) return state.SkipWithError("cannot write the benchmark document");
  const std::filesystem::path copy = b.home / "docs" / "big.rtf";
  std::filesystem::copy_file(big, copy, std::filesystem::copy_options::overwrite_existing);
  TDocForm* form = b.Open(copy.string());
  if (form == nullptr) return state.SkipWithError("cannot open the benchmark document");
  // The backups keep their default rules, in the home, but the folder may hold the document's
  // copy (its 10 MB default would ask first, for a document of 20 MB).
  Options()->Settings.BackupFolder = (b.home / "backup").string();
  Options()->LoadSave.Backup_MaxAmount = 200;
  TDoc& doc = *form->Doc;
  for (auto _ : state) {
    state.PauseTiming();
    QTest::keyClick(form, Qt::Key_A);
    state.ResumeTiming();
    QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
    if (doc.NeedsSaving()) return state.SkipWithError(("not saved: " + b.messages.Last).c_str());
  }
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(copy)) / 1e6;
}
BENCHMARK(BM_CtrlSOfTheBigDocument)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The home with its documents goes; the objects stay to the end of the process.
  std::filesystem::remove_all(Bench().home);
  return 0;
}
