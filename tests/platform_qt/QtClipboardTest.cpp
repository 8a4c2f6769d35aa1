/*
 * Puts several typed offers on the application clipboard through TQtClipboard and reads them back
 * both through Qt and through the clipboard's own content view. Ownership is followed from
 * SetContent to the moment other data replaces it.
 */
#include "platform/qt/QtClipboard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "tests/support/QtTestApp.h"

namespace {

// The offers go onto the application clipboard together, in our order, byte for byte; another
// owner's data takes the ownership away.
TEST(QtClipboard, SetsAllTypesInOrderAndKnowsItsOwnData) {
  testsupport::EnsureQApplication();
  platform::TQtClipboard clipboard;
  // The explicit length of 14 keeps the zero byte and the text after it; a plain C string would
  // end at the zero.
  const std::string rtf = std::string("{\\rtf1 a}\0tail", 14);
  ASSERT_TRUE(clipboard.SetContent({{"text/rtf", rtf}, {"Rich Text Format", rtf}, {"text/plain", "a\nb"}}));
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->formats(), (QStringList{"text/rtf", "Rich Text Format", "text/plain"}));
  EXPECT_TRUE(clipboard.OwnsContent());

  const platform::IClipData* content = clipboard.Content();
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->MimeTypes(), (std::vector<std::string>{"text/rtf", "Rich Text Format", "text/plain"}));
  std::string bytes;
  ASSERT_TRUE(content->Fetch("text/rtf", bytes));
  EXPECT_EQ(bytes, rtf);
  EXPECT_FALSE(content->Fetch("image/png", bytes));
  // Three offers give two formats, because both RTF names stand for the same registered format.
  const std::vector<platform::TClipOffer> formats = platform::ProgramFormatsOf(*content, false);
  ASSERT_EQ(formats.size(), 2u);
  EXPECT_EQ(formats[0].Format, platform::RegisterClipboardFormat(platform::RtfFormatName));
  EXPECT_EQ(formats[1].Format, platform::CF_TEXT);

  // Replaces the clipboard's data from outside, which ends the ownership.
  QGuiApplication::clipboard()->setText("someone else");
  EXPECT_FALSE(clipboard.OwnsContent());
  // An empty list of offers is accepted and leaves no content to read.
  ASSERT_TRUE(clipboard.SetContent({}));
  EXPECT_EQ(clipboard.Content(), nullptr);
}

}  // namespace
