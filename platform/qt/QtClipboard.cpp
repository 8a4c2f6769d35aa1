/*
 * Reads the desktop clipboard through a thin wrapper around Qt's QMimeData and fills it by handing
 * Qt a new one. Content wraps what QClipboard holds at that moment, and type and byte queries are
 * then answered from that object without owning it. SetContent remembers the address of the data
 * it gave away, which OwnsContent compares with the clipboard's present data.
 */
#include "platform/qt/QtClipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>

#include <memory>

namespace platform {

std::vector<std::string> TQtMimeClipData::MimeTypes() const {
  std::vector<std::string> types;
  if (data_ == nullptr) return types;
  for (const QString& type : data_->formats()) types.push_back(type.toStdString());
  return types;
}

bool TQtMimeClipData::Fetch(const std::string& mimeType, std::string& bytes) const {
  if (data_ == nullptr) return false;
  const QString type = QString::fromStdString(mimeType);
  if (!data_->hasFormat(type)) return false;
  const QByteArray data = data_->data(type);
  // Refused before bytes is touched, so the caller's string keeps its old value on each false
  // return.
  if (static_cast<std::size_t>(data.size()) > MaxClipDataSize) return false;
  bytes.assign(data.constData(), static_cast<std::size_t>(data.size()));
  return true;
}

const IClipData* TQtClipboard::Content() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return nullptr;
  const QMimeData* data = clipboard->mimeData();
  if (data == nullptr || data->formats().isEmpty()) return nullptr;
  // Replaces the wrapper of the previous call: a pointer returned earlier is dead from here on.
  content_ = std::make_unique<TQtMimeClipData>(data);
  return content_.get();
}

bool TQtClipboard::SetContent(const std::vector<std::pair<std::string, std::string>>& offers) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return false;
  content_.reset();
  if (offers.empty()) {
    clipboard->clear();
    own_ = nullptr;
    return true;
  }
  auto data = std::make_unique<QMimeData>();
  for (const auto& [type, bytes] : offers)
    data->setData(QString::fromStdString(type), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  own_ = data.get();
  clipboard->setMimeData(data.release());  // the clipboard owns it from here
  return true;
}

bool TQtClipboard::OwnsContent() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // own_ is only compared, never dereferenced, since Qt may have deleted that object already.
  return clipboard != nullptr && own_ != nullptr && clipboard->mimeData() == own_;
}

}  // namespace platform
