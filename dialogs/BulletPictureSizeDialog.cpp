/*
 * Runs the modal size dialog, redraws a sample at each change and writes the size to the list
 * after OK. The form turns the level's stored half points into whole points for its controls, and
 * Chosen turns the controls back into the stored form for both the sample and the final write. The
 * sample borrows the caller's own level for a moment and puts its size back, so Cancel leaves the
 * list as it was.
 */
#include "dialogs/BulletPictureSizeDialog.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

#include "dialogs/ListPreview.h"
#include "document/Pictures.h"

namespace {

constexpr std::int32_t SmallestSize = 2;
constexpr std::int32_t LargestSize = 2000;
const QSize PreviewSize(90, 90);

class TBulPicSizeFrm : public QDialog {
 public:
  TBulPicSizeFrm(TAutoList& list, int level, const TDoc& doc, QWidget* parent)
      : QDialog(parent), list_(list), level_(list.UsedLevelIndex(std::clamp(level, 0, ListLevelCount - 1))), doc_(doc) {
    setObjectName("BulPicSizeFrm");
    setWindowTitle("Bullet Picture Size");
    auto* layout = new QVBoxLayout(this);
    variable_ = new QRadioButton("&Variable size (relative to font size of corresponding paragraph end mark)", this);
    variable_->setObjectName("VariableRdBtn");
    fixed_ = new QRadioButton("&Fixed size:", this);
    fixed_->setObjectName("FixedRdBtn");
    auto* group = new QButtonGroup(this);
    group->addButton(variable_);
    group->addButton(fixed_);
    size_ = new QSpinBox(this);
    size_->setObjectName("SizeUpDnEdt");
    size_->setRange(SmallestSize, LargestSize);
    size_->setSuffix(" pt");
    preview_ = new QLabel(this);
    preview_->setObjectName("BulletPreview");
    preview_->setFixedSize(PreviewSize);
    layout->addWidget(variable_);
    auto* row = new QHBoxLayout;
    row->addWidget(fixed_);
    row->addWidget(size_);
    row->addStretch();
    row->addWidget(preview_);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    const std::int32_t stored = list_.Levels[static_cast<std::size_t>(level_)].CharFormat.FontSize;
    const TDocObject* picture = list_.Levels[static_cast<std::size_t>(level_)].Picture;
    // Without a picture the height is 0, which the first size tried already reaches, so the dialog
    // then offers 2 points.
    const std::int32_t pictureHeight = picture != nullptr ? doc_.TwipsToScreenPixels(picture->ObjHeight) : 0;
    const bool variable = stored == NotSet;
    // The level stores half points: 24 shows as 12, and 25 also shows as 12 because the division
    // drops the half.
    size_->setValue(variable ? OfferedBulletPictureSize(doc_, pictureHeight) : std::clamp(stored / 2, SmallestSize, LargestSize));
    (variable ? variable_ : fixed_)->setChecked(true);
    // Set by hand because the toggled handler is connected only below; connecting late also spares
    // redraws while the controls are being filled.
    size_->setEnabled(!variable);
    // The two buttons exclude each other, so listening to this one catches a change in either
    // direction.
    connect(fixed_, &QRadioButton::toggled, this, [this](bool on) {
      size_->setEnabled(on);
      Preview();
    });
    connect(size_, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int) { Preview(); });
    Preview();
  }

  std::int32_t Chosen() const { return fixed_->isChecked() ? 2 * size_->value() : NotSet; }

 private:
  // The level alone, with the size of the dialog applied for the drawing.
  void Preview() {
    TListLevel& level = list_.Levels[static_cast<std::size_t>(level_)];
    const std::int32_t stored = level.CharFormat.FontSize;
    // The trial size stays on the caller's level only until it is copied, and the stored size must
    // be back before this method ends.
    level.CharFormat.FontSize = Chosen();
    TAutoList shown;
    shown.Assign(list_);
    shown.Simple = true;
    // The copy is drawn as a one-level list, so the edited level goes into slot 0 whatever its own
    // index.
    shown.Levels[0] = level;
    level.CharFormat.FontSize = stored;
    preview_->setPixmap(
        QPixmap::fromImage(DrawListPreview(&shown, TPreviewSubject::List, 0, doc_, nullptr, lpCentredLabel, 1, PreviewSize)));
  }

  TAutoList& list_;
  int level_;
  const TDoc& doc_;
  QRadioButton* variable_ = nullptr;
  QRadioButton* fixed_ = nullptr;
  QSpinBox* size_ = nullptr;
  QLabel* preview_ = nullptr;
};

}  // namespace

std::int32_t OfferedBulletPictureSize(const TDoc& doc, std::int32_t pictureHeightPixels) {
  for (std::int32_t points = SmallestSize; points <= LargestSize; ++points) {
    // 85 % of the size in half points, rounded down: 10 points give 2 * 10 * 85 / 100 = 17.
    const std::int32_t halfPoints = 2 * points * 85 / 100;
    if (std::abs(doc.FontSizeToHeight(halfPoints)) >= pictureHeightPixels) return points;
  }
  // A point has 20 twips; the clamp keeps the result within the spin box's range.
  return std::clamp(doc.ScreenPixelsToTwips(pictureHeightPixels) / 20, SmallestSize, LargestSize);
}

bool ExecuteBulletPictureSizeDialog(TAutoList& list, int level, const TDoc& doc, QWidget* parent) {
  TBulPicSizeFrm form(list, level, doc, parent);
  if (form.exec() != QDialog::Accepted) return false;
  list.Level(level).CharFormat.FontSize = form.Chosen();
  return true;
}
