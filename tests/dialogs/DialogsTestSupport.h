// The fixture of the dialog tests: the application object, a process root whose message boxes
// a recording presenter answers, and inches as the measurement unit (1440 twips = 100).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include "foundation/Units.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/RecordingPresenter.h"

namespace dialogstest {

class DialogFixture : public testing::Test {
 protected:
  DialogFixture() {
    testsupport::EnsureQtApplication();
    unit_ = CurrentMeasurements();
    SetCurrentMeasurements(muInches);
  }
  ~DialogFixture() override { SetCurrentMeasurements(unit_); }

  testsupport::TRecordingPresenter presenter;
  testsupport::ScopedProcessRoot root{&presenter};

 private:
  TMeasurementUnit unit_;
};

}  // namespace dialogstest
