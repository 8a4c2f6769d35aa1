// Every RTF sample is loaded and saved, put through random formatting and structural
// sub-operations, and undone: saving again gives the same bytes. Each sample runs in a process
// root of its own (a fresh font manager).
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
#include "document/Document.h"
#include "document/Fields.h"
#include "foundation/Fonts.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/SubOpSteps.h"
#include "tests/support/TestSupport.h"

namespace {

// Collects the sample paths from both folders; one that cannot be opened adds nothing. Sorting
// matters because readdir returns entries in no fixed order, and the index of each sample becomes
// part of its test name.
std::vector<std::string> Samples() {
  std::vector<std::string> files;
  for (const char* folder : {QV_TEST_DATA_DIR "/rtf", QV_TEST_DATA_DIR "/rtf-cases"}) {
    if (DIR* d = ::opendir(folder)) {
      while (dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n.size() > 4 && n.substr(n.size() - 4) == ".rtf") files.push_back(std::string(folder) + "/" + n);
      }
      ::closedir(d);
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

class SubOperationFilesTest : public testing::TestWithParam<std::string> {};

TEST_P(SubOperationFilesTest, RandomSubOperationsUndoneSaveTheSameBytes) {
  testsupport::FullSaveOptions();
  TFieldServicesScope fields;
  TDoc doc(true);
  // Works on a private copy of the sample, and saves it once before any change. Those bytes are
  // the reference, so differences between the sample and the program's own output do not count.
  ASSERT_TRUE(LoadFile(doc, testsupport::PrivateCopy(GetParam()), dfRtf));
  TMemory saved;
  ASSERT_EQ(SaveDocumentToMemory(doc, saved), srSaved);

  testsupport::TStepTargets targets;
  targets.Times = FontManager()->FindOrAddFont("Times New Roman", 0, false);
  targets.ArialCyrillic = FontManager()->FindOrAddFont("Arial", 204, false);
  // Takes the first field of each kind as a target. A sample without such a field leaves the
  // pointer null.
  for (const auto& f : doc.Fields) {
    if (f->Kind == fkHeaderFooter && targets.Header == nullptr) targets.Header = f.get();
    if (f->Kind == fkNoteText && targets.FootText == nullptr) targets.FootText = f.get();
    if (f->Kind == fkField && targets.Page == nullptr) targets.Page = f.get();
  }
  testsupport::SubOperationSteps steps(doc, targets, 7);
  int made = 0;
  for (int i = 0; i < 150; ++i) made += steps.Step() ? 1 : 0;
  // Steps that report false are not counted. Requiring more than 80 of 150, and different bytes
  // below, keeps the test from passing when hardly anything was changed before the undo.
  EXPECT_GT(made, 80);
  TMemory changed;
  ASSERT_EQ(SaveDocumentToMemory(doc, changed), srSaved);
  EXPECT_NE(testsupport::Bytes(changed), testsupport::Bytes(saved));
  doc.UndoAll();
  TMemory again;
  ASSERT_EQ(SaveDocumentToMemory(doc, again), srSaved);
  EXPECT_EQ(testsupport::Bytes(again), testsupport::Bytes(saved));
}

INSTANTIATE_TEST_SUITE_P(Samples, SubOperationFilesTest, testing::ValuesIn(Samples()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, and they must be unique. A file "a-b.rtf" at index 3 becomes
                           // "a_b_3"; the index keeps apart files of the same name from the two
                           // folders.
                           std::string name = info.param.substr(info.param.find_last_of('/') + 1);
                           name = name.substr(0, name.size() - 4);
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name + "_" + std::to_string(info.index);
                         });

}  // namespace
