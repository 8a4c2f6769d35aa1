// Recording stand-ins for the services the sub-operations call (list renumbering and panel
// refreshes, paragraphs laid out at once, the style bodies), and the test base that runs
// sub-operations on the fixture document as operations of its history.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/Fields.h"
#include "document/FormatSubOperations.h"
#include "document/Operation.h"
#include "document/PostActions.h"
#include "platform/ServiceSlot.h"
#include "tests/document/SubOpFixture.h"

namespace subopfixture {

struct RecordingOperations : TFieldOperationServices {
  void UpdateListNumbers(TDoc& /*doc*/) override { ++ListUpdates; }
  void UpdateListNumbersFrom(TDoc& /*doc*/, std::int32_t /*firstPar*/) override { ++ListUpdates; }
  void RefreshPanelsLater(std::uint8_t panels) override { Panels |= panels; }
  int ListUpdates = 0;
  std::uint8_t Panels = 0;
};

struct RecordingLayout : IReformatServices {
  void ReformatParagraph(TDoc& /*doc*/, std::int32_t par, std::int32_t /*line*/) override { LaidOut.push_back(par); }
  std::vector<std::int32_t> LaidOut;
};

struct StyleCall {
  TDocRange Range;
  std::int32_t Style = 0;
  bool Reset = false;
  bool Formats = false;
  TParFormat ParFormat;
};

// Records what the style-sheet change asks of the style bodies; applying a style without the
// bodies sets the paragraphs' style index through TDoc::FormatParagraphs, so that undo and redo
// of the nested operation can be seen.
struct RecordingStyleBodies : IStyleBodies {
  void ApplyStyle(TDoc& doc, const TCompoundFragment* /*fragment*/, const TDocRange* range, std::int32_t styleIndex,
                  bool reset, const TCharFormat* /*charFormat*/, const TParFormat* parFormat) override {
    StyleCall call;
    if (range != nullptr) call.Range = *range;
    call.Style = styleIndex;
    call.Reset = reset;
    call.Formats = parFormat != nullptr;
    if (parFormat != nullptr) call.ParFormat = *parFormat;
    Calls.push_back(call);
    TParFormat f;
    ClearParFormat(f);
    f.ParStyle = styleIndex;
    doc.FormatParagraphs(nullptr, range, f);
  }
  void UpdateStyleFromSelection(TDoc& /*doc*/, std::int32_t styleIndex) override { Updates.push_back(styleIndex); }
  std::vector<StyleCall> Calls;
  std::vector<std::int32_t> Updates;
};

// All three registered for the life of the object.
struct RecordingServices {
  RecordingOperations Operations;
  RecordingLayout Layout;
  RecordingStyleBodies Styles;
  platform::TScopedService<IOperationServices> ScopedOperations{OperationServicesSlot, Operations};
  platform::TScopedService<IReformatServices> ScopedLayout{ReformatServicesSlot, Layout};
  platform::TScopedService<IStyleBodies> ScopedStyles{StyleBodiesSlot, Styles};
};

class SubOpTest : public testing::Test {
 protected:
  TDoc& Doc() { return *F.Doc; }
  // Runs a sub-operation forward inside an operation of the history.
  void Do(std::unique_ptr<TSubOperation> op) {
    auto operation = std::make_unique<TOperation>(Doc(), 1);
    Doc().BeginOperation(operation.get());
    op->Redo();
    Doc().AddSubOperation(std::move(op));
    Doc().EndOperation();
    Doc().CommitOperation(std::move(operation));
  }
  // Undoes the last operation, checks the first snapshot, redoes it and checks the second.
  void ExpectUndoRedo(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    Doc().Undo(false);
    EXPECT_EQ(Snapshot(Doc()), before);
    Doc().Redo();
    EXPECT_EQ(Snapshot(Doc()), after);
  }

  RecordingServices S;
  Fixture F;
};

}  // namespace subopfixture
