/*
 * Gathers what is needed to save a document as an eBook: ten text fields, a cover, margins and
 * font embedding. The main form hands its text fields to the caller or to the preview writer,
 * while margin and font choices go straight to the program's options. Covers and the rows of the
 * cover box run in parallel, so an index means the same entry in both. After the form,
 * ApplyCoverChoice carries the chosen cover into the document as one recorded operation.
 */
#include "dialogs/EbookDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstdlib>

#include "docmanager/ClipboardManager.h"
#include "document/Document.h"
#include "document/FieldMarks.h"
#include "document/HeaderFooterEdit.h"
#include "document/Operation.h"
#include "document/Pictures.h"
#include "foundation/Content.h"
#include "foundation/Files.h"
#include "foundation/Fonts.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/StrUtils.h"
#include "foundation/Unicode.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/QtText.h"
#include "pictures/Resample.h"
#include "platform/Bitmap.h"
#include "platform/Desktop.h"

namespace {

QString Q(const WideString& w) { return QString::fromUtf16(w.data(), static_cast<qsizetype>(w.size())); }
WideString W(const QString& q) { return WideString(reinterpret_cast<const char16_t*>(q.utf16()), static_cast<std::size_t>(q.size())); }
QString Q8(const AnsiString& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// The side is 66 pixels at 96 dpi, scaled and rounded, less 4, and at least 16. At 96 dpi (6336 +
// 48) / 96 gives 66, so 62; at 144 dpi it gives 99, so 95. A missing widget or a dpi of zero
// counts as 96.
int ThumbnailSideFor(QWidget* widget) {
  const int dpi = widget != nullptr ? widget->logicalDpiY() : 96;
  return std::max(16, (66 * (dpi > 0 ? dpi : 96) + 48) / 96 - 4);
}

// Short dates are filled up to the full form first, so one check serves all three: "1995" becomes
// "1995-01-01" and "2002-05" becomes "2002-05-01". The month must be 1 to 12 and the day 1 to 31,
// whichever the month.
bool ValidDate(const WideString& date) {
  AnsiString d = WideToUtf8(date);
  if (d.size() == 4) d += "-01-01";
  else if (d.size() == 7) d += "-01";
  // The length test comes first, which keeps the fixed positions read here and below inside the
  // string.
  if (d.size() != 10 || d[4] != '-' || d[7] != '-') return false;
  // A character that is no digit gives -1, which fails the lower bound of year, month and day
  // alike.
  auto number = [&](std::size_t from, std::size_t n) {
    int v = 0;
    for (std::size_t i = from; i < from + n; ++i) {
      if (d[i] < '0' || d[i] > '9') return -1;
      v = v * 10 + (d[i] - '0');
    }
    return v;
  };
  const int y = number(0, 4), m = number(5, 2), day = number(8, 2);
  return y >= 1 && m >= 1 && m <= 12 && day >= 1 && day <= 31;
}

// The cover list's items: the thumbnail centred on the window colour, framed while chosen.
class TCoverItemDelegate : public QStyledItemDelegate {
 public:
  // Paints just the image kept under Qt::UserRole by AddCoverItem; the item's icon and text play
  // no part in the open list.
  TCoverItemDelegate(QObject* parent, int side) : QStyledItemDelegate(parent), side_(side) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    painter->fillRect(option.rect, option.palette.color(QPalette::Base));
    const QImage image = index.data(Qt::UserRole).value<QImage>();
    if (!image.isNull())
      painter->drawImage(option.rect.x() + (option.rect.width() - image.width()) / 2,
                         option.rect.y() + (option.rect.height() - image.height()) / 2, image);
    if ((option.state & QStyle::State_Selected) != 0) {
      painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
      // The pen is 2 pixels wide and centred on the rectangle's edge, so the inset of 1 keeps the
      // frame within the item.
      painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
    }
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {side_, side_}; }

 private:
  int side_;
};

const char* const NoneText = "(None)";
const char* const LoadText = "Load\r\nfrom\r\nfile...";

}  // namespace

// The thumbnail side is added to the height because the cover row grows with it and pushes down
// the rows beneath.
TEbookForm::TEbookForm(QWidget* parent) : TStdDlgForm(parent, 470, 500 + ThumbnailSideFor(parent)) {
  setObjectName(QStringLiteral("EbookForm"));
  setWindowTitle(QStringLiteral("Save As eBook"));
  SetHelpContext(37610);
  auto* intro = new QLabel(QStringLiteral("Please specify basic information about your eBook.\nAll fields are optional except for the \"Book title\"."), this);
  intro->setGeometry(12, 8, 446, 34);
  // The order of this table is the order of Edits and of the values in TEbookFields. Moving a row
  // means changing the named pointers assigned after the loop and whatever reads the fields by
  // index.
  struct {
    const char* Name;
    const char* Label;
    const char* Hint;
  } fields[10] = {
      {"TitleEdt", "Book &title:", nullptr},
      {"AuthorEdt", "&Author:", nullptr},
      {"SubjectEdt", "&Subject:", nullptr},
      {"DescEdt", "&Description:", nullptr},
      {"PubEdt", "&Publisher:", nullptr},
      {"IdEdt", "Ide&ntifier:", "A unique identifier for the book, such as an ISBN"},
      {"CoverageEdt", "&Coverage:", "Scope of the publication"},
      {"RightsEdt", "&Rights:", "A statement about rights"},
      {"PriceEdt", "Pr&ice:", "Example: USD 2.99"},
      {"DateEdt", "Publication dat&e:", "Date as YYYY, YYYY-MM, or YYYY-MM-DD.\n\nExamples:\n1995\n2002-05\n2012-07-31"},
  };
  for (int i = 0; i < 10; ++i) {
    auto* label = new QLabel(QString::fromUtf8(fields[i].Label), this);
    label->setGeometry(12, 50 + i * 28, 130, 22);
    if (i == 0) {
      QFont f = label->font();
      f.setBold(true);
      label->setFont(f);
    }
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromUtf8(fields[i].Name));
    edit->setGeometry(146, 50 + i * 28, 312, 22);
    if (fields[i].Hint != nullptr) edit->setToolTip(QString::fromUtf8(fields[i].Hint));
    label->setBuddy(edit);
    Edits[static_cast<std::size_t>(i)] = edit;
  }
  TitleEdt = Edits[0], AuthorEdt = Edits[1], SubjectEdt = Edits[2], DescEdt = Edits[3], PubEdt = Edits[4];
  IdEdt = Edits[5], CoverageEdt = Edits[6], RightsEdt = Edits[7], PriceEdt = Edits[8], DateEdt = Edits[9];
  auto* coverLabel = new QLabel(QStringLiteral("Co&ver image:"), this);
  coverLabel->setGeometry(12, 50 + 10 * 28, 130, 22);
  const int side = ThumbnailSide();
  CoverCmbBx = new QComboBox(this);
  CoverCmbBx->setObjectName(QStringLiteral("CoverCmbBx"));
  CoverCmbBx->setGeometry(146, 50 + 10 * 28, side + 40, side + 8);
  CoverCmbBx->setIconSize(QSize(side, side));
  CoverCmbBx->setItemDelegate(new TCoverItemDelegate(CoverCmbBx, side));
  // As many thumbnails as fit between the box and the lower screen edge (the form centred),
  // at least three.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // The box's lower edge within the form, less half the form's height, is its distance below the
    // screen's middle. With a side of 62 that is 400 - 281 = 119; a usable height of 1080 leaves
    // 540 - 119 = 421 pixels, so 6 thumbnails. A height of 600 leaves 181, room for 2, and the
    // minimum of 3 applies.
    const int below = screen->availableGeometry().height() / 2 - (50 + 10 * 28 + side + 8 - (500 + side) / 2);
    CoverCmbBx->setMaxVisibleItems(std::max(3, below / side));
  }
  coverLabel->setBuddy(CoverCmbBx);
  // activated is sent for the user's choices and not for setCurrentIndex, so the handler can move
  // the selection without calling itself.
  connect(CoverCmbBx, qOverload<int>(&QComboBox::activated), this, [this](int index) { CoverCmbBxChange(index); });
  const int y = 50 + 10 * 28 + side + 16;
  MargChkBx = new QCheckBox(QStringLiteral("Save page &margins"), this);
  MargChkBx->setObjectName(QStringLiteral("MargChkBx"));
  MargChkBx->setGeometry(12, y, 200, 22);
  MargSetupBtn = new QPushButton(QStringLiteral("Set&up..."), this);
  MargSetupBtn->setObjectName(QStringLiteral("MargSetupBtn"));
  MargSetupBtn->setGeometry(220, y, 100, 24);
  auto* fontLabel = new QLabel(QStringLiteral("&Fonts:"), this);
  fontLabel->setGeometry(12, y + 32, 60, 22);
  FntCmbBx = new QComboBox(this);
  FntCmbBx->setObjectName(QStringLiteral("FntCmbBx"));
  FntCmbBx->addItems({QStringLiteral("Don't save"), QStringLiteral("Save, but don't embed"), QStringLiteral("Save and embed")});
  FntCmbBx->setGeometry(76, y + 32, 200, 24);
  fontLabel->setBuddy(FntCmbBx);
  EmbedExBtn = new QPushButton(QStringLiteral("E&xceptions..."), this);
  EmbedExBtn->setObjectName(QStringLiteral("EmbedExBtn"));
  EmbedExBtn->setGeometry(284, y + 32, 110, 24);
  PreviewBtn = new QPushButton(QStringLiteral("Previe&w in eBook Reader..."), this);
  PreviewBtn->setObjectName(QStringLiteral("PreviewBtn"));
  PreviewBtn->setGeometry(12, y + 68, 220, 26);
  if (Buttons()->Buttons[0] != nullptr) Buttons()->Buttons[0]->setText(QStringLiteral("Save"));

  const TOptions* o = Options();
  MargChkBx->setChecked(o != nullptr && o->LoadSave.EbookSaveMarg);
  MargSetupBtn->setEnabled(MargChkBx->isChecked());
  // A stored value above 2 is taken as the last entry. Without options the fonts are saved but not
  // embedded.
  FntCmbBx->setCurrentIndex(o != nullptr ? std::min<int>(o->LoadSave.EbookFntSave, 2) : 1);
  EmbedExBtn->setVisible(FntCmbBx->currentIndex() == 2);
  connect(MargChkBx, &QCheckBox::clicked, this, [this] { MargChkBxClick(); });
  connect(MargSetupBtn, &QPushButton::clicked, this, [this] { MargSetupBtnClick(); });
  connect(FntCmbBx, qOverload<int>(&QComboBox::activated), this, [this](int) { FntCmbBxClick(); });
  connect(EmbedExBtn, &QPushButton::clicked, this, [this] { EmbedExBtnClick(); });
  connect(PreviewBtn, &QPushButton::clicked, this, [this] { PreviewBtnClick(); });
  // Gives the box its two fixed entries, so ChosenCover has something to return before any
  // candidates are set.
  SetCoverList({});
}

int TEbookForm::ThumbnailSide() const { return ThumbnailSideFor(const_cast<TEbookForm*>(this)); }

// Scales the longer side to the square less a 4 pixel margin and keeps the proportions. With a
// side of 62, a 400 by 200 picture becomes 58 by 29 and is placed at 2, 16. Without a picture, or
// with an empty one, the text is drawn in the square instead.
QImage TEbookForm::MakeCoverThumbnail(const TBitmap* picture, const QString& text) const {
  const int side = ThumbnailSide();
  QImage square(side, side, QImage::Format_RGB32);
  square.fill(palette().color(QPalette::Base));
  if (picture != nullptr && picture->Width() > 0 && picture->Height() > 0) {
    const int fit = std::max(1, side - 4);
    int w = fit, h = fit;
    // The product is formed in 64 bits so that large pictures don't overflow. A very flat picture,
    // say 1000 by 5, would scale to height 0 and is held at 1.
    if (picture->Width() >= picture->Height()) h = std::max(1, static_cast<int>(static_cast<long long>(picture->Height()) * fit / picture->Width()));
    else w = std::max(1, static_cast<int>(static_cast<long long>(picture->Width()) * fit / picture->Height()));
    TBitmap small(w, h, 24);
    ResampleBitmap(*picture, small);
    const int x0 = (side - w) / 2, y0 = (side - h) / 2;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) square.setPixel(x0 + x, y0 + y, 0xFF000000u | small.PixelColor(x, y));
    return square;
  }
  QPainter painter(&square);
  painter.setPen(palette().color(QPalette::Text));
  QFont f = font();
  // A font sized in pixels reports a point size of -1, and the lower limit of 6 covers that case
  // too.
  f.setPointSizeF(std::max(6.0, f.pointSizeF() - 1));
  painter.setFont(f);
  painter.drawText(QRect(2, 2, side - 4, side - 4), Qt::AlignCenter | Qt::TextWordWrap, text);
  return square;
}

// Rebuilds Covers and the box together. "(None)" is always entry 0 and the load entry always last,
// with the pictures between them in the given order; CoverCmbBxChange and ChosenCover depend on
// this layout.
void TEbookForm::SetCoverList(std::vector<TCoverEntry> pictures) {
  Covers.clear();
  TCoverEntry none;
  none.Kind = TCoverEntry::ceNone;
  none.Thumbnail = MakeCoverThumbnail(nullptr, QString::fromLatin1(NoneText));
  Covers.push_back(std::move(none));
  int selected = 0;
  for (TCoverEntry& e : pictures) {
    // The size before the push is the index the entry is about to get. "(None)" is already in, so
    // that index is at least 1 and 0 can mean that none was found. If the second of three pictures
    // is marked, selected becomes 2; of several marked ones the first counts.
    if (e.Cover.Selected && selected == 0) selected = static_cast<int>(Covers.size());
    Covers.push_back(std::move(e));
  }
  TCoverEntry load;
  load.Kind = TCoverEntry::ceLoad;
  load.Thumbnail = MakeCoverThumbnail(nullptr, QString::fromLatin1(LoadText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  Covers.push_back(std::move(load));
  // With no cover chosen in the document, "(None)" is its current choice.
  if (selected == 0) Covers[0].Cover.Selected = true;
  CoverCmbBx->clear();
  for (std::size_t i = 0; i < Covers.size(); ++i) AddCoverItem(static_cast<int>(i));
  CoverCmbBx->setCurrentIndex(selected);
}

// Covers must already hold the entry at index, since the row is made from it. The row has no
// visible text, so its name is given as tooltip and as accessible text.
void TEbookForm::AddCoverItem(int index) {
  const TCoverEntry& e = Covers[static_cast<std::size_t>(index)];
  QString name;
  switch (e.Kind) {
    case TCoverEntry::ceNone: name = QString::fromLatin1(NoneText); break;
    case TCoverEntry::ceLoad: name = QStringLiteral("Load from file..."); break;
    case TCoverEntry::ceFile: name = AnsiToQ(e.Cover.FileName); break;
    // Paragraphs count from 0 inside the program and from 1 for the reader.
    case TCoverEntry::cePicture: name = QStringLiteral("Picture in paragraph %1").arg(e.Cover.Paragraph + 1); break;
  }
  CoverCmbBx->insertItem(index, QIcon(QPixmap::fromImage(e.Thumbnail)), QString());
  CoverCmbBx->setItemData(index, e.Thumbnail, Qt::UserRole);
  CoverCmbBx->setItemData(index, name, Qt::ToolTipRole);
  CoverCmbBx->setItemData(index, name, Qt::AccessibleTextRole);
}

// A candidate that can't be drawn stays in the list with a "?" thumbnail and can still be chosen.
// Each entry keeps its candidate's Selected mark, from which SetCoverList finds the current row.
void TEbookForm::SetCoverCandidates(TDoc& doc, const std::vector<TAvailableCover>& candidates) {
  std::vector<TCoverEntry> pictures;
  for (const TAvailableCover& c : candidates) {
    TCoverEntry e;
    e.Kind = TCoverEntry::cePicture;
    e.Cover = c;
    TBitmap bitmap;
    const bool drawn = c.Picture != nullptr && CoverPictureBitmap(doc, *c.Picture, bitmap);
    e.Thumbnail = MakeCoverThumbnail(drawn ? &bitmap : nullptr, QStringLiteral("?"));
    pictures.push_back(std::move(e));
  }
  SetCoverList(std::move(pictures));
}

// With no valid row the answer is "(None)". The result refers into Covers, so it must not be kept
// across SetCoverList or the loading of a file, which may move the entries.
const TCoverEntry& TEbookForm::ChosenCover() const {
  const int i = CoverCmbBx->currentIndex();
  return Covers[static_cast<std::size_t>(i >= 0 && i < static_cast<int>(Covers.size()) ? i : 0)];
}

// Acts on the last row alone, the load entry; choosing another row needs nothing more, because
// ChosenCover reads the box when asked.
void TEbookForm::CoverCmbBxChange(int index) {
  const int last = static_cast<int>(Covers.size()) - 1;
  if (index != last) return;
  // The box goes back to the document's current cover before a file is asked for. If the choice is
  // cancelled or the picture can't be loaded, the early returns below leave that cover selected
  // and not the load entry.
  for (int i = last; i >= 0; --i)
    if (Covers[static_cast<std::size_t>(i)].Cover.Selected) {
      CoverCmbBx->setCurrentIndex(i);
      break;
    }
  AnsiString file;
  // ChooseCoverFile, when set, takes the place of the system's file dialog.
  if (ChooseCoverFile) {
    file = ChooseCoverFile();
  } else {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    file = QToAnsi(QFileDialog::getOpenFileName(this, QStringLiteral("Open Picture"), pictures));
  }
  if (file.empty()) return;
  TBitmap bitmap;
  if (!LoadCoverPictureFile(file, bitmap)) return;
  // At most one file entry exists, just ahead of the load entry. With "(None)", one picture and
  // the load entry, last is 2 and entry 1 is a picture, so the file goes in at 2 and the load
  // entry moves to 3. The next file finds it at 2 and replaces it.
  int at = last - 1;
  if (Covers[static_cast<std::size_t>(at)].Kind != TCoverEntry::ceFile) {
    at = last;
    TCoverEntry e;
    e.Kind = TCoverEntry::ceFile;
    Covers.insert(Covers.begin() + at, std::move(e));
  } else {
    // Just the box's row goes; the entry in Covers is filled anew below and AddCoverItem puts its
    // row back at the same index.
    CoverCmbBx->removeItem(at);
  }
  TCoverEntry& e = Covers[static_cast<std::size_t>(at)];
  e.Cover.FileName = file;
  e.Thumbnail = MakeCoverThumbnail(&bitmap, QString());
  AddCoverItem(at);
  CoverCmbBx->setCurrentIndex(at);
}

void TEbookForm::SetFields(const TEbookFields& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) Edits[i]->setText(Q(fields[i]));
}

TEbookFields TEbookForm::GetEbookOptions() const {
  TEbookFields fields;
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = W(Edits[i]->text());
  return fields;
}

// Shared by Save and the preview. The checks stop at the first failure, tell the user and put the
// focus on the control to correct. An empty date passes.
bool TEbookForm::ValidateEbookForm() {
  if (TitleEdt->text().isEmpty()) {
    ShowInformation("Please specify book title.");
    TitleEdt->setFocus();
    return false;
  }
  const WideString date = W(DateEdt->text());
  if (!date.empty() && !ValidDate(date)) {
    ShowInformation("Publication date must be in the form YYYY, YYYY-MM, or YYYY-MM-DD.");
    DateEdt->setFocus();
    return false;
  }
  const TCoverEntry& cover = ChosenCover();
  // The file was readable when it was picked but may have gone since, so it is looked for again.
  if (cover.Kind == TCoverEntry::ceFile && !QFileInfo::exists(AnsiToQ(cover.Cover.FileName))) {
    ShowError(FormatMessageText("Cannot open file \"%s\".", {cover.Cover.FileName}));
    CoverCmbBx->setFocus();
    return false;
  }
  return true;
}

void TEbookForm::DlgButtonsClick(QObject* sender) {
  if (sender == Buttons()->Buttons[0] && !ValidateEbookForm()) {
    // With the result at mrNone and the base handler skipped, the form stays open for correction.
    SetModalResult(mrNone);
    return;
  }
  TStdDlgForm::DlgButtonsClick(sender);
}

void TEbookForm::MargChkBxClick() {
  // The setting is written at the click, not at Save; the font choice below works the same way.
  if (TOptions* o = Options()) o->LoadSave.EbookSaveMarg = MargChkBx->isChecked();
  MargSetupBtn->setEnabled(MargChkBx->isChecked());
}

void TEbookForm::MargSetupBtnClick() { ExecuteEbookMarginsDialog(this); }

void TEbookForm::FntCmbBxClick() {
  if (TOptions* o = Options()) o->LoadSave.EbookFntSave = static_cast<std::uint8_t>(std::max(0, FntCmbBx->currentIndex()));
  EmbedExBtn->setVisible(FntCmbBx->currentIndex() == 2);
}

void TEbookForm::EmbedExBtnClick() { ExecuteEbookEmbedExceptionsDialog(this); }

// Writes the book with the form's present values to a temporary file and opens that. A missing or
// failing WriteBook leads to the same message as a reader that can't be started. OpenFile, when
// set, replaces the desktop's own way of opening files.
void TEbookForm::PreviewBtnClick() {
  if (!ValidateEbookForm()) return;
  const AnsiString file = MakeTempFileName(".epub");
  bool opened = WriteBook && WriteBook(GetEbookOptions(), file);
  if (opened) opened = OpenFile ? OpenFile(file) : platform::DesktopServices().OpenLocalFile(file);
  if (!opened)
    ShowInformation("Sorry, but Quorvell cannot detect an EPUB reader in your system, or there are problems with running it.");
}

// ---- Page margins

TEbookPgMargForm::TEbookPgMargForm(QWidget* parent) : TStdDlgForm(parent, 250, 180) {
  setObjectName(QStringLiteral("EbookPgMargForm"));
  setWindowTitle(QStringLiteral("Page margins"));
  const TOptions* o = Options();
  const AnsiString values[4] = {o ? o->LoadSave.EbookMargT : "0.5", o ? o->LoadSave.EbookMargL : "0.5",
                                o ? o->LoadSave.EbookMargR : "0.5", o ? o->LoadSave.EbookMargB : "0.5"};
  const char* labels[4] = {"&Top:", "&Left:", "&Right:", "&Bottom:"};
  const char* names[4] = {"TopEdt", "LeftEdt", "RightEdt", "BottomEdt"};
  QLineEdit* edits[4];
  for (int i = 0; i < 4; ++i) {
    auto* label = new QLabel(QString::fromUtf8(labels[i]), this);
    label->setGeometry(12, 12 + i * 28, 70, 22);
    edits[i] = new QLineEdit(this);
    edits[i]->setObjectName(QString::fromUtf8(names[i]));
    edits[i]->setGeometry(86, 12 + i * 28, 80, 22);
    label->setBuddy(edits[i]);
    // The settings keep "."; the edit shows the system's separator (the program's is ".").
    edits[i]->setText(Q8(values[i]).replace(QLatin1Char(','), QLatin1Char('.')));
  }
  TopEdt = edits[0], LeftEdt = edits[1], RightEdt = edits[2], BottomEdt = edits[3];
  auto* unitLabel = new QLabel(QStringLiteral("&Units:"), this);
  unitLabel->setGeometry(12, 124, 70, 22);
  UnitCmbBx = new QComboBox(this);
  UnitCmbBx->setObjectName(QStringLiteral("UnitCmbBx"));
  // The row number itself is what the options store, so the order of the units is part of the
  // saved setting and new ones belong at the end. The limit of 5 below is the last row.
  UnitCmbBx->addItems({QStringLiteral("%"), QStringLiteral("in"), QStringLiteral("cm"), QStringLiteral("em"), QStringLiteral("pt"),
                       QStringLiteral("px")});
  UnitCmbBx->setGeometry(86, 124, 80, 24);
  UnitCmbBx->setCurrentIndex(o != nullptr ? std::min<int>(o->LoadSave.EbookMargUnit, 5) : 2);
  unitLabel->setBuddy(UnitCmbBx);
}

void TEbookPgMargForm::DlgButtonsClick(QObject* sender) {
  if (sender == Buttons()->Buttons[0]) {
    // Each number is checked before anything is stored, so a bad one leaves the old margins whole.
    // A comma counts as a decimal point: "1,5" is read as 1.5. An empty or negative entry is
    // refused.
    for (QLineEdit* edit : {TopEdt, LeftEdt, RightEdt, BottomEdt}) {
      bool ok = false;
      const double v = edit->text().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
      if (!ok || v < 0) {
        edit->setFocus();
        ShowWarning("The specified number is invalid.");
        SetModalResult(mrNone);
        return;
      }
    }
    if (TOptions* o = Options()) {
      // The typed text is stored, not the parsed number, so "0,50" is kept as "0.50" with its
      // digits as written.
      auto text = [](QLineEdit* e) { return e->text().replace(QLatin1Char(','), QLatin1Char('.')).toStdString(); };
      o->LoadSave.EbookMargUnit = static_cast<std::uint8_t>(std::max(0, UnitCmbBx->currentIndex()));
      o->LoadSave.EbookMargT = text(TopEdt);
      o->LoadSave.EbookMargL = text(LeftEdt);
      o->LoadSave.EbookMargR = text(RightEdt);
      o->LoadSave.EbookMargB = text(BottomEdt);
    }
  }
  TStdDlgForm::DlgButtonsClick(sender);
}

bool ExecuteEbookMarginsDialog(QWidget* parent) {
  TEbookPgMargForm form(parent);
  PlaceDialogWhenShown(&form);
  return form.exec() == mrOk;
}

// ---- Font Embedding Exceptions

TEbookEmbedForm::TEbookEmbedForm(QWidget* parent) : TStdDlgForm(parent, 300, 320) {
  setObjectName(QStringLiteral("EbookEmbedForm"));
  setWindowTitle(QStringLiteral("Font Embedding Exceptions"));
  auto* label = new QLabel(QStringLiteral("Check the boxes for the &fonts that should never be embedded in your eBooks:"), this);
  label->setWordWrap(true);
  label->setGeometry(12, 8, 276, 36);
  LstBx = new QListWidget(this);
  LstBx->setObjectName(QStringLiteral("LstBx"));
  LstBx->setGeometry(12, 48, 276, 260);
  label->setBuddy(LstBx);
  std::vector<AnsiString> names;
  if (TFontManager* fm = FontManager()) {
    std::vector<std::pair<AnsiString, int>> fonts;
    fm->GetFontNames(fonts);
    for (const auto& f : fonts) names.push_back(f.first);
  }
  std::vector<AnsiString> exceptions;
  if (const TOptions* o = Options()) {
    AnsiString lines;
    BarsToLineBreaks(o->LoadSave.EbookFntEmbedEx, lines);
    std::size_t from = 0;
    // Either line break character ends a name, and empty pieces are dropped. In "Arial\r\nTimes"
    // the first name ends at 5, the piece between the two break characters is empty, and "Times"
    // starts at 7.
    while (from < lines.size()) {
      std::size_t end = lines.find_first_of("\r\n", from);
      if (end == AnsiString::npos) end = lines.size();
      if (end > from) exceptions.push_back(lines.substr(from, end - from));
      from = end + 1;
    }
  }
  // An exception whose font isn't among the program's fonts gets a row too. Without it, OK would
  // drop the name from the setting, because the list is rebuilt from the rows.
  for (const AnsiString& e : exceptions)
    if (std::find(names.begin(), names.end(), e) == names.end()) names.push_back(e);
  std::sort(names.begin(), names.end(), [](const AnsiString& a, const AnsiString& b) {
    return QString::fromLocal8Bit(a.c_str()).compare(QString::fromLocal8Bit(b.c_str()), Qt::CaseInsensitive) < 0;
  });
  names.erase(std::unique(names.begin(), names.end()), names.end());
  for (const AnsiString& name : names) {
    auto* item = new QListWidgetItem(Q(AnsiToWide(name)), LstBx);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(std::find(exceptions.begin(), exceptions.end(), name) != exceptions.end() ? Qt::Checked : Qt::Unchecked);
  }
}

// Reverses the constructor's reading: checked names are joined by line breaks and turned into the
// stored form with bars. With nothing checked the joined text is empty.
void TEbookEmbedForm::DlgButtonsClick(QObject* sender) {
  if (sender == Buttons()->Buttons[0]) {
    AnsiString lines;
    for (int i = 0; i < LstBx->count(); ++i) {
      if (LstBx->item(i)->checkState() != Qt::Checked) continue;
      if (!lines.empty()) lines += "\r\n";
      lines += WideToAnsi(W(LstBx->item(i)->text()));
    }
    AnsiString bars;
    LineBreaksToBars(lines, bars);
    if (TOptions* o = Options()) o->LoadSave.EbookFntEmbedEx = bars;
  }
  TStdDlgForm::DlgButtonsClick(sender);
}

bool ExecuteEbookEmbedExceptionsDialog(QWidget* parent) {
  TEbookEmbedForm form(parent);
  PlaceDialogWhenShown(&form);
  return form.exec() == mrOk;
}

// ---- The cover choice

// The undo name "format picture".
namespace {
constexpr std::uint8_t UndoFormatPicture = 37;
}  // namespace

// Makes the chosen cover the document's own. Nothing is done, and false returned, for the cover
// that is already current or for the load entry, which names no picture.
bool ApplyCoverChoice(TDoc& doc, const TCoverEntry& choice) {
  if (choice.Cover.Selected || choice.Kind == TCoverEntry::ceLoad) return false;
  // Runs ahead of the recorded operation, while the steps below work from paragraph 0, offset 0.
  if (doc.EditedHeaderFooter != nullptr) HeaderFooterServices().RunCommand(doc, 7200);
  bool changed = false;
  // The old bookmark goes first, whatever the new choice is, so two covers are never marked under
  // the same name. Selection and caret then move to the start, where the first two cases do their
  // work.
  auto changes = [&] {
    RemoveBookmark(doc, "_ebook_cover");
    doc.UpdateFieldPositions();
    doc.SetSelection(0, 0, 0, 0, 0);
    doc.SetCaret(0, 0, 0, 0);
    switch (choice.Kind) {
      case TCoverEntry::ceNone:
        // The selection is empty here, so "(None)" is recorded as a bookmark at the start of the
        // document that encloses nothing.
        InsertBookmark(doc, "_ebook_cover");
        break;
      case TCoverEntry::ceFile: {
        TDocPicture* picture = doc.InsertPictureFile(choice.Cover.FileName, pftDetect, 1);
        if (picture == nullptr) break;
        picture->FitToPage = 1;
        TFlagScope noOvertype(doc, dsNoOvertype, true);
        // A carriage return is put in at the start and the caret set back before it, which gives
        // the picture a paragraph of its own ahead of the former first one. The style and the
        // centring that follow are applied from there.
        TMemory end;
        end.AppendByte(13);
        doc.ReplaceSelectionWithText(end, 0);
        doc.SetCaret(0, 0, 0, 0);
        doc.ApplyStyle(nullptr, nullptr, 0, true, nullptr, nullptr);
        TParFormat centred;
        ClearParFormat(centred);
        centred.Alignment = 1;
        doc.FormatParagraphs(nullptr, nullptr, centred);
        // The picture is sized before its tag goes into the text. The tag carries the picture's
        // handle, not its data.
        FitPictureToPage(doc, *picture);
        TMemory stream;
        AppendTag(stream, tcPicture, doc.ObjectHandles.HandleOf(picture));
        doc.ReplaceSelectionWithStream(stream, 0, 0);
        break;
      }
      case TCoverEntry::cePicture:
        // The picture takes one character position, so the bookmark spans offset to offset + 1; a
        // picture at offset 7 is marked from 7 to 8. Selection and caret then go back to the
        // start, as in the other cases.
        doc.SetSelection(choice.Cover.Paragraph, choice.Cover.Offset, choice.Cover.Paragraph, choice.Cover.Offset + 1, 0);
        InsertBookmark(doc, "_ebook_cover");
        doc.SetSelection(0, 0, 0, 0, 0);
        doc.SetCaret(0, 0, 0, 0);
        break;
      case TCoverEntry::ceLoad:
        break;
    }
    changed = true;
  };
  // The second callback reports the caret and selection as the changes left them. changed is
  // captured by reference, so the result shows whether the changes ran.
  RunRecordedOperation(
      doc, UndoFormatPicture, changes,
      [&](TPostActions& post) {
        post.Caret = doc.Caret;
        post.Selection.Assign(doc.Selection);
      },
      true);
  doc.UpdateFieldPositions();
  return changed;
}
