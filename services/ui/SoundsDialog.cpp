/*
 * Edits the sound manager's settings in place: each handler changes Settings() and then repaints
 * the list and refreshes the controls beside it from what the manager now holds. The list entries
 * carry only an event code in Qt::UserRole; their pictures are worked out while painting, so no
 * picture state needs to be kept in step. A change of scheme file has to go through ReloadScheme
 * before UpdateDetails, because the Play button depends on the sounds of the loaded scheme. The
 * copy taken at construction is what Cancel writes back.
 */
#include "services/ui/SoundsDialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <filesystem>

#include "foundation/MessageBox.h"
#include "foundation/OptionsHolder.h"
#include "foundation/Resources.h"
#include "foundation/ui/DlgButtons.h"

namespace {

constexpr int PictureSize = 16;

// Draws the picture cells on the list's entries: 3 pixels from the left, the text after them.
class TEventItemDelegate final : public QStyledItemDelegate {
 public:
  explicit TEventItemDelegate(TSoundSettingsForm& form) : QStyledItemDelegate(&form), form_(form) {}

  // Paints the whole row itself, background included, without calling the base class, so anything
  // else a row should show has to be drawn here.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    const int picture = form_.PictureOf(index.data(Qt::UserRole).toInt());
    // Without a loaded scheme no row gets a picture, not even one with a custom sound. The text
    // keeps its indent either way, so the names stay aligned.
    if (form_.SchemeLoaded() && picture >= 0) {
      const int y = option.rect.top() + (option.rect.height() - PictureSize) / 2;
      // The cell is cut out of the strip by its offset: picture 3 starts at x = 3 * 16 = 48.
      painter->drawPixmap(option.rect.left() + 3, y, TSoundSettingsForm::Pictures(),
                          picture * PictureSize, 0, PictureSize, PictureSize);
    }
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    // The indent of 16 + 6 = 22 pixels is the 3 pixel margin, the picture and a gap of 3 pixels.
    painter->drawText(option.rect.adjusted(PictureSize + 6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      index.data(Qt::DisplayRole).toString());
  }

  // The fixed height of 18 leaves one pixel above and below the 16 pixel picture, and suits the
  // list's uniform item sizes.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), 18};
  }

 private:
  TSoundSettingsForm& form_;
};

QString FileNameOnly(const AnsiString& path) {
  return QString::fromStdString(std::filesystem::path(path).filename().string());
}

}  // namespace

// The strip is drawn once, on the first call, and shared by all later ones. A QPixmap needs the
// GUI application to exist, so this must not be called during static initialisation.
const QPixmap& TSoundSettingsForm::Pictures() {
  // 0 no sound but disabled, 1 scheme sound, 2 scheme sound disabled, 3 custom sound, 4 custom
  // sound disabled: a loudspeaker, blue for a custom sound, greyed and struck out when disabled.
  static const QPixmap strip = [] {
    QPixmap pixmap(PictureSize * 5, PictureSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    for (int cell = 0; cell < 5; ++cell) {
      // The cell numbers here must match the values PictureOf returns; the two change together.
      const bool disabled = cell == 0 || cell == 2 || cell == 4;
      const bool custom = cell >= 3;
      const QColor ink = disabled ? QColor(150, 150, 150) : custom ? QColor(0, 70, 190) : QColor(40, 40, 40);
      p.save();
      // Moves the origin to the cell, so that each is drawn in coordinates from 0 to 16. The save
      // and restore around it keep the shifts from adding up: without them cell 2 would land at 16
      // + 32 = 48 instead of 32.
      p.translate(cell * PictureSize, 0);
      if (cell != 0) {
        QPainterPath speaker;
        speaker.moveTo(2, 6);
        speaker.lineTo(5, 6);
        speaker.lineTo(9, 2);
        speaker.lineTo(9, 14);
        speaker.lineTo(5, 10);
        speaker.lineTo(2, 10);
        speaker.closeSubpath();
        p.fillPath(speaker, ink);
        p.setPen(QPen(ink, 1.2));
        // Qt counts arc angles in sixteenths of a degree: from -60 degrees over a span of 120,
        // which gives a sound wave opening to the right of the speaker.
        p.drawArc(QRectF(8, 5, 4, 6), -60 * 16, 120 * 16);
        p.drawArc(QRectF(8, 3, 7, 10), -60 * 16, 120 * 16);
      }
      if (disabled) {
        p.setPen(QPen(QColor(200, 0, 0), 1.6));
        p.drawLine(QPointF(2, 14), QPointF(14, 2));
      }
      p.restore();
    }
    return pixmap;
  }();
  return strip;
}

// The settings are copied into saved_ before any control exists that could change them. The
// controls are built and connected next, then the scheme is loaded, and the list is filled last.
TSoundSettingsForm::TSoundSettingsForm(QWidget* parent, services::TSoundManager& sounds)
    : TStdDlgForm(parent, 442, 316), sounds_(sounds), saved_(sounds.Settings()) {
  setObjectName(QStringLiteral("SoundSettingsForm"));
  setWindowTitle(QStringLiteral("Sounds"));
  SetHelpContext(23000);
  auto* schemeLabel = new QLabel(QStringLiteral("Sound sche&me:"), this);
  schemeLabel->setGeometry(8, 12, 100, 20);
  SchemeEdt = new QLineEdit(this);
  SchemeEdt->setObjectName(QStringLiteral("SchemeEdt"));
  SchemeEdt->setReadOnly(true);
  SchemeEdt->setGeometry(108, 10, 160, 22);
  schemeLabel->setBuddy(SchemeEdt);
  BrowseBtn = new QPushButton(QStringLiteral("&Browse..."), this);
  BrowseBtn->setObjectName(QStringLiteral("BrowseBtn"));
  BrowseBtn->setGeometry(276, 9, 76, 24);
  RmvBtn = new QPushButton(QStringLiteral("&Remove"), this);
  RmvBtn->setObjectName(QStringLiteral("RmvBtn"));
  RmvBtn->setGeometry(358, 9, 76, 24);

  auto* events = new QGroupBox(QStringLiteral("Events"), this);
  events->setGeometry(8, 40, 426, 232);
  EventLstBx = new QListWidget(events);
  EventLstBx->setObjectName(QStringLiteral("EventLstBx"));
  EventLstBx->setGeometry(8, 20, 250, 204);
  EventLstBx->setUniformItemSizes(true);
  // A view does not take ownership of its delegate; this one is deleted with the form, its parent.
  EventLstBx->setItemDelegate(new TEventItemDelegate(*this));
  auto* customLabel = new QLabel(QStringLiteral("Custom sound:"), events);
  customLabel->setGeometry(266, 20, 150, 18);
  CustSndEdt = new QLineEdit(events);
  CustSndEdt->setObjectName(QStringLiteral("CustSndEdt"));
  CustSndEdt->setReadOnly(true);
  CustSndEdt->setGeometry(266, 40, 152, 22);
  CustSndBrowseBtn = new QPushButton(QStringLiteral("Br&owse..."), events);
  CustSndBrowseBtn->setObjectName(QStringLiteral("CustSndBrowseBtn"));
  CustSndBrowseBtn->setGeometry(266, 68, 74, 24);
  CustSndClearBtn = new QPushButton(QStringLiteral("C&lear"), events);
  CustSndClearBtn->setObjectName(QStringLiteral("CustSndClearBtn"));
  CustSndClearBtn->setGeometry(344, 68, 74, 24);
  PlayBtn = new QPushButton(QStringLiteral("&Play"), events);
  PlayBtn->setObjectName(QStringLiteral("PlayBtn"));
  PlayBtn->setGeometry(266, 104, 152, 24);
  EnableChkBx = new QCheckBox(QStringLiteral("&Enabled"), events);
  EnableChkBx->setObjectName(QStringLiteral("EnableChkBx"));
  EnableChkBx->setGeometry(266, 138, 152, 20);
  EnableAllBtn = new QPushButton(QStringLiteral("Enable &All"), events);
  EnableAllBtn->setObjectName(QStringLiteral("EnableAllBtn"));
  EnableAllBtn->setGeometry(266, 166, 152, 24);
  DisableAllBtn = new QPushButton(QStringLiteral("Di&sable All"), events);
  DisableAllBtn->setObjectName(QStringLiteral("DisableAllBtn"));
  DisableAllBtn->setGeometry(266, 196, 152, 24);

  connect(BrowseBtn, &QPushButton::clicked, this, &TSoundSettingsForm::Browse);
  connect(RmvBtn, &QPushButton::clicked, this, &TSoundSettingsForm::Remove);
  connect(CustSndBrowseBtn, &QPushButton::clicked, this, &TSoundSettingsForm::BrowseCustom);
  connect(CustSndClearBtn, &QPushButton::clicked, this, &TSoundSettingsForm::ClearCustom);
  connect(PlayBtn, &QPushButton::clicked, this, &TSoundSettingsForm::Play);
  connect(EventLstBx, &QListWidget::itemDoubleClicked, this, &TSoundSettingsForm::Play);
  // Uses clicked and not toggled: the setChecked call in UpdateDetails does not emit clicked, so
  // showing another event's state cannot switch that event on or off.
  connect(EnableChkBx, &QCheckBox::clicked, this, &TSoundSettingsForm::ToggleEnabled);
  connect(EnableAllBtn, &QPushButton::clicked, this, &TSoundSettingsForm::EnableAll);
  connect(DisableAllBtn, &QPushButton::clicked, this, &TSoundSettingsForm::DisableAll);
  connect(EventLstBx, &QListWidget::currentRowChanged, this, [this] {
    if (!updating_) UpdateDetails();
  });

  ReloadScheme();
  std::vector<TKeyedString> names;
  LoadKeyedStringTable(GetResourceData("EVENTNAMES", "EVENTNAMES"), names);
  for (const TKeyedString& name : names) {
    // Giving the list as parent both appends the item and hands over its ownership. The table's
    // key is the event code that SelectedEvent later reads back.
    auto* item = new QListWidgetItem(QString::fromLatin1(name.Text.c_str()), EventLstBx);
    item->setData(Qt::UserRole, name.Key);
  }
  if (EventLstBx->count() > 0) EventLstBx->setCurrentRow(0);
  // Covers an empty name table too, where no row change would fill in the controls.
  UpdateDetails();
}

std::int32_t TSoundSettingsForm::SelectedEvent() const {
  const QListWidgetItem* item = EventLstBx->currentItem();
  return item ? item->data(Qt::UserRole).toInt() : 0;
}

// A custom sound takes precedence over the scheme's. A disabled event with a custom sound gives 4,
// an enabled one with only a scheme sound gives 1, and an enabled one with neither gives -1, which
// the delegate draws as no picture.
int TSoundSettingsForm::PictureOf(std::int32_t code) {
  const bool disabled = sounds_.Settings().IsDisabled(code);
  if (sounds_.Settings().OverrideOf(code)) return disabled ? 4 : 3;
  if (sounds_.HasSchemeSound(code)) return disabled ? 2 : 1;
  return disabled ? 0 : -1;
}

// ChooseFile, when set, replaces the file dialog completely and its answer is returned unchanged.
// An empty result means that nothing was chosen, and the callers then leave the settings alone.
AnsiString TSoundSettingsForm::Choose(const QString& title, const QString& filter, const QString& suffix,
                                      const QString& folder) {
  if (ChooseFile) return ChooseFile(title, filter, suffix, folder);
  QFileDialog dialog(this, title, folder, filter);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(suffix);
  if (ExecFileDialog(dialog, TFileDialogKind::Plain) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return {};
  return dialog.selectedFiles().first().toStdString();
}

// Expects SchemeFile to be set already. It refreshes only the scheme's own controls; callers
// follow it with UpdateDetails, since the selected event may have gained or lost its scheme sound.
void TSoundSettingsForm::ReloadScheme() {
  sounds_.LoadScheme();
  const AnsiString& scheme = sounds_.Settings().SchemeFile;
  SchemeEdt->setText(scheme.empty() ? QStringLiteral("(None)") : FileNameOnly(scheme));
  RmvBtn->setEnabled(!scheme.empty());
}

// Fills the controls from the manager for the selected event. While updating_ is set, the handlers
// that test it ignore signals caused by the filling. Play depends only on there being a sound, so
// a disabled event can still be listened to.
void TSoundSettingsForm::UpdateDetails() {
  updating_ = true;
  const std::int32_t code = SelectedEvent();
  const services::TSoundOverride* custom = sounds_.Settings().OverrideOf(code);
  CustSndEdt->setText(custom ? QString::fromStdString(custom->FileName) : QString());
  CustSndEdt->setEnabled(custom != nullptr);
  CustSndClearBtn->setEnabled(custom != nullptr);
  PlayBtn->setEnabled(custom != nullptr || sounds_.HasSchemeSound(code));
  EnableChkBx->setChecked(!sounds_.Settings().IsDisabled(code));
  updating_ = false;
}

void TSoundSettingsForm::Browse() {
  const QString folder = QString::fromStdString(OptionsHolder().Environment().DocumentsDataFolder);
  const AnsiString file = Choose(QStringLiteral("Choose Sound Scheme"),
                                 QStringLiteral("Sound Schemes (*.qrvn);;All Files (*)"), QStringLiteral("qrvn"), folder);
  if (file.empty()) return;
  sounds_.Settings().SchemeFile = file;
  ReloadScheme();
  UpdateDetails();
  // The items themselves have not changed, so the list would not repaint on its own, yet a new
  // scheme can alter the picture of every row.
  EventLstBx->viewport()->update();
}

// Only the scheme goes: custom sounds and the disabled events stay as they are.
void TSoundSettingsForm::Remove() {
  sounds_.Settings().SchemeFile.clear();
  ReloadScheme();
  UpdateDetails();
  EventLstBx->viewport()->update();
}

void TSoundSettingsForm::BrowseCustom() {
  const AnsiString file = Choose(QStringLiteral("Choose Sound File"),
                                 QStringLiteral("Sound Files (*.wav);;All Files (*)"), QStringLiteral("wav"), {});
  if (file.empty()) return;
  sounds_.Settings().SetOverride(SelectedEvent(), file);
  EventLstBx->viewport()->update();
  UpdateDetails();
}

// Uses the same call as setting a custom sound, but with an empty file name; UpdateDetails then
// reads the result back from the manager.
void TSoundSettingsForm::ClearCustom() {
  sounds_.Settings().SetOverride(SelectedEvent(), {});
  EventLstBx->viewport()->update();
  UpdateDetails();
}

// Tries the custom sound first, then the scheme's, in the same precedence as PictureOf. A double
// click on an entry also arrives here, even while the Play button is disabled, so an event without
// a sound has to be handled quietly.
void TSoundSettingsForm::Play() {
  const std::int32_t code = SelectedEvent();
  bool played = false;
  if (const services::TSoundOverride* custom = sounds_.Settings().OverrideOf(code)) {
    const AnsiString file = custom->FileName;
    // PlayWave is given either a file name or a wave image in memory; the arguments of the other
    // source are null and zero.
    played = sounds_.PlayWave(&file, nullptr, 0, 0);
  } else if (const std::vector<std::uint8_t>* image = sounds_.SchemeSound(code)) {
    played = sounds_.PlayWave(nullptr, image->data(), image->size(), 0);
  } else {
    return;  // neither a custom sound nor the scheme's
  }
  if (!played) ShowWarning("Unable to play sound.");
}

// Flips the event's membership in the disabled list rather than reading the check box, which
// UpdateDetails then sets from the list. With 3 and 7 disabled, toggling 3 leaves 7; toggling it
// again gives 7, 3. Erasing removes every copy of the code.
void TSoundSettingsForm::ToggleEnabled() {
  if (updating_) return;
  std::vector<std::int32_t>& disabled = sounds_.Settings().DisabledEvents;
  const std::int32_t code = SelectedEvent();
  if (sounds_.Settings().IsDisabled(code))
    std::erase(disabled, code);
  else
    disabled.push_back(code);
  EventLstBx->viewport()->update();
  UpdateDetails();
}

void TSoundSettingsForm::EnableAll() {
  if (updating_) return;
  sounds_.Settings().DisabledEvents.clear();
  EventLstBx->viewport()->update();
  UpdateDetails();
}

void TSoundSettingsForm::DisableAll() {
  if (updating_) return;
  std::vector<std::int32_t>& disabled = sounds_.Settings().DisabledEvents;
  // Starting from an empty list avoids duplicates: with 5 already disabled and rows 1, 2 and 5,
  // the result is 1, 2, 5 and not 5, 1, 2, 5.
  disabled.clear();
  for (int i = 0; i < EventLstBx->count(); ++i) disabled.push_back(EventLstBx->item(i)->data(Qt::UserRole).toInt());
  EventLstBx->viewport()->update();
  UpdateDetails();
}

void TSoundSettingsForm::DlgButtonsClick(QObject* sender) {
  if (sender == Buttons()->Buttons[1]) {
    // Cancel: the settings the dialog opened with, and their scheme.
    sounds_.Settings() = saved_;
    // Restoring the settings alone would leave the sounds of the scheme chosen in the dialog
    // loaded. OK needs no such step, as the manager already holds the changes.
    sounds_.LoadScheme();
  }
  TStdDlgForm::DlgButtonsClick(sender);
}

bool RunSoundSettingsDialog(QWidget* parent, services::TSoundManager& sounds) {
  TSoundSettingsForm form(parent, sounds);
  PlaceDialogWhenShown(&form);
  return form.exec() == mrOk;
}
