// The font backend on Qt 6 Gui: faces from QFontDatabase (and so from fontconfig), fonts as
// QRawFont with their design metrics read from the font's own tables, private font files as
// application fonts. Needs the Qt application object (QGuiApplication) to exist.
#pragma once

#include <QRawFont>

#include <memory>

#include "platform/Fonts.h"

namespace platform {

class TQtFontBackend : public TFontBackend {
 public:
  TQtFontBackend();
  ~TQtFontBackend() override;

  std::vector<TFontFaceInfo> EnumFaces() override;
  std::unique_ptr<TFont> CreateFont(const TLogFont& lf) override;
  bool AddFontFile(const AnsiString& path) override;
  bool RemoveFontFile(const AnsiString& path) override;
  // TrueType and OpenType files below the font folders of the user and the system.
  std::vector<AnsiString> RegisteredFontFiles() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The raw font that text in a created font is drawn with, at the font's pixels per em: the
// font's own for a font of this backend, else the face the font reports at that size.
QRawFont RawFontOf(const TFont& font);

}  // namespace platform
