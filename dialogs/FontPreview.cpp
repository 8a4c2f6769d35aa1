/*
 * Lays out a line of sample text in a scratch document and paints it centred on an image. The
 * caller's sample is held in one static string, so it stays in force for later previews until it
 * is set again, to empty for none. Drawing turns the format into tags in the paragraph content,
 * has the layout service form the line, then measures that line to place it on the canvas.
 */
#include "dialogs/FontPreview.h"

#include <algorithm>

#include "document/Document.h"
#include "document/LayoutServices.h"
#include "document/Paragraph.h"
#include "foundation/Colors.h"
#include "foundation/Content.h"
#include "platform/qt/QtCanvas.h"
#include "view/Line.h"
#include "view/Paint.h"

namespace {

AnsiString& Sample() {
  static AnsiString sample;
  return sample;
}

}  // namespace

void AppendSampleText(TMemory& content, const AnsiString& text) {
  // Bytes below 0x20 are dropped. The cast matters where char is signed: a byte such as 0xE9 would
  // otherwise compare as negative and be lost.
  for (char c : text) {
    if (c == ' ')
      AppendTag(content, tcSpecialChar, pcNoBreakSpace);
    else if (static_cast<unsigned char>(c) >= 0x20)
      content.AppendBlock(&c, 1);
  }
}

void SetFontPreviewSample(const AnsiString& sample) { Sample() = sample; }
const AnsiString& FontPreviewSample() { return Sample(); }

QImage DrawFontPreviewImage(const TCharFormat& format, const AnsiString& fontName, int width, int height) {
  AnsiString sample = !Sample().empty() ? Sample() : !fontName.empty() ? fontName : AnsiString("Preview");
  platform::TQtCanvas canvas(width, height);
  canvas.FillSolidRect(TRect{0, 0, width, height}, view::PaletteColor(csPageBackground));
  TDoc doc(true);
  TMemory content;
  AppendSampleText(content, "_______   ");
  // The sample alone in the format; the rules keep the default format.
  TCharFormat shown = format;
  if (shown.Highlight == AnyHighlight) shown.Highlight = NoHighlight;
  // Tags are written just for fields that are set and differ from the default. The loop after the
  // sample uses the same test to put those fields back, so the two conditions must stay alike or
  // the second rule takes on the format.
  for (int i = 0; i < CharFormatFieldCount; ++i)
    if (i != cfCharStyle && i != cfLanguage && shown[i] != NotSet && shown[i] != DefaultCharFormat[i])
      AppendTag(content, static_cast<std::uint8_t>(i), shown[i]);
  AppendSampleText(content, sample);
  for (int i = 0; i < CharFormatFieldCount; ++i)
    if (i != cfCharStyle && i != cfLanguage && shown[i] != NotSet && shown[i] != DefaultCharFormat[i])
      AppendTag(content, static_cast<std::uint8_t>(i), DefaultCharFormat[i]);
  AppendSampleText(content, "   _______");
  AppendTag(content, tcSpecialChar, pcParEnd);
  TPar* par = doc.AppendNewPar(stMain);
  par->Format = DefaultParFormat;
  par->SetContent(content);
  par->NormalizeTags();
  // 31680 twips are 22 inches, wide enough for a short sample to stay on one line.
  par->FormatLines(0, LayoutServices().TwipsToLineUnits(&doc, 31680));
  auto* line = par->LineCount() > 0 ? view::LayoutLine(par->Line(0)) : nullptr;
  if (line == nullptr) return canvas.Image().copy();
  const std::int32_t lineWidth = line->GetCharX(line->CharCount);
  const std::int32_t lineHeight = line->GetBoxHeight();
  std::int32_t top = (height - lineHeight) / 2;
  // Example: an ascent of 50 gives 70; in a height of 60 the top becomes -10, which cuts the line
  // above rather than below.
  const std::int32_t ascent140 = line->Ascent * 14 / 10;
  if (format.Underline != 0 && format.Underline != NotSet && ascent140 > height) top = height - ascent140;
  // The line paints from its page's left margin on.
  const std::int32_t margin = view::LinePaintServices().PageOf(*line).MarginLeft;
  line->Draw(canvas, (width - lineWidth) / 2 - margin, top);
  return canvas.Image().copy();
}
