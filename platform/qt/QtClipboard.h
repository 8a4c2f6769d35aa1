// The clipboard on QClipboard and QMimeData: the content is read type by type in the owner's
// order (QMimeData::formats), and a copy sets all its types at once in one new QMimeData.
// Opening always succeeds (Qt has no clipboard lock). A drop's QMimeData is read through
// TQtMimeClipData. Needs the Qt application object.
#pragma once

#include <memory>

#include "platform/Clipboard.h"

class QMimeData;

namespace platform {

// The types and bytes of a QMimeData (not owned; it must outlive this object).
class TQtMimeClipData : public IClipData {
 public:
  explicit TQtMimeClipData(const QMimeData* data, bool ownDrag = false) : data_(data), ownDrag_(ownDrag) {}
  std::vector<std::string> MimeTypes() const override;
  bool Fetch(const std::string& mimeType, std::string& bytes) const override;
  bool IsOwnDrag() const override { return ownDrag_; }

 private:
  const QMimeData* data_;
  bool ownDrag_;
};

class TQtClipboard : public IClipboard {
 public:
  const IClipData* Content() override;
  bool SetContent(const std::vector<std::pair<std::string, std::string>>& offers) override;
  bool OwnsContent() override;

 private:
  std::unique_ptr<TQtMimeClipData> content_;
  const QMimeData* own_ = nullptr;  // the data the last SetContent handed to Qt
};

}  // namespace platform
