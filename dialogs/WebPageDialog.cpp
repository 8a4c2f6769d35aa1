/*
 * Lets the user save a document as a web page: asks for a file name, shows a form with the page's
 * properties, background and pictures, and writes the page. The form's constructor collects the
 * pictures into Plan, and the list, the edits and the final save work from that plan. Handlers
 * write most choices straight into the shared Options() as they are made, so the entry function at
 * the end takes a copy first and puts it back when the form is cancelled. The flag updating_ keeps
 * handlers from reacting while code is changing the controls.
 */
#include "dialogs/WebPageDialog.h"

#include "formats/BatchConversion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QFileIconProvider>
#include <QListWidget>
#include <QMimeDatabase>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>

#include <pwd.h>
#include <unistd.h>

#include <filesystem>

#include "document/Document.h"
#include "foundation/DataFolders.h"
#include "foundation/DocumentFolders.h"
#include "foundation/Files.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/Unicode.h"
#include "foundation/ui/DlgButtons.h"

namespace {

// FillImageList stores these roles on the list items and TImageItemDelegate reads them back, so a
// change to one side needs the same change to the other.
constexpr int ImageNameRole = Qt::UserRole + 1;   // the output file's name
constexpr int ImageSizeRole = Qt::UserRole + 2;   // the chosen file's size as text
constexpr int ImageFormatRole = Qt::UserRole + 3;

// The image list's items, 17 pixels high: the format's small icon, the output file's name
// shortened with "..." to the width less 112 pixels, and the file's size 80 pixels from the
// right edge.
class TImageItemDelegate : public QStyledItemDelegate {
 public:
  // The form is kept by reference because its FormatIcon holds the icon cache; the delegate is
  // parented to the form's own list.
  TImageItemDelegate(QObject* parent, TSaveAsWebForm& form) : QStyledItemDelegate(parent), form_(form) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    painter->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QRect r = option.rect;
    const QIcon icon = form_.FormatIcon(index.data(ImageFormatRole).toInt());
    // In a 17 pixel row the integer division (17 - 16) / 2 gives 0, so the icon starts at the
    // row's top edge.
    if (!icon.isNull()) icon.paint(painter, QRect(r.x() + 1, r.y() + (r.height() - 16) / 2, 16, 16));
    const QString name = option.fontMetrics.elidedText(index.data(ImageNameRole).toString(), Qt::ElideRight,
                                                       std::max(0, r.width() - 112));
    // In a row 300 pixels wide starting at 0, the name takes x 20 to 208 and the size starts at
    // 219, so the two columns do not overlap. The max keeps the width from going negative in a
    // very narrow list.
    painter->drawText(QRect(r.x() + 20, r.y(), std::max(0, r.width() - 112), r.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
    painter->drawText(QRect(r.right() - 80, r.y(), 80, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(ImageSizeRole).toString());
  }
  // The width of 0 asks for no horizontal space, so long names are shortened by paint rather than
  // making the list scroll sideways.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {0, 17}; }

 private:
  TSaveAsWebForm& form_;
};

}  // namespace

namespace {

// Paths are held as UTF-8 bytes; the length is passed explicitly, so the conversion does not
// depend on a terminating zero.
QString PathToQ(const AnsiString& path) { return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())); }
AnsiString QToPath(const QString& text) { return text.toUtf8().toStdString(); }
// The cast relies on WideString holding 16-bit units, the same layout as QString's UTF-16.
QString WideToQ(const WideString& text) {
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(text.data()), static_cast<qsizetype>(text.size()));
}
WideString QToWide(const QString& text) {
  return WideString(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

// Gives the part after the last slash: "/docs/a.htm" gives "a.htm", a path without a slash comes
// back whole, and "/docs/" gives an empty name.
AnsiString NameOf(const AnsiString& path) {
  const std::size_t slash = path.rfind('/');
  return slash == AnsiString::npos ? path : path.substr(slash + 1);
}
// Keeps the trailing slash, so FolderOf plus NameOf gives the path back: "/docs/a.htm" splits into
// "/docs/" and "a.htm". Without a slash the folder is empty.
AnsiString FolderOf(const AnsiString& path) {
  const std::size_t slash = path.rfind('/');
  return slash == AnsiString::npos ? AnsiString() : path.substr(0, slash + 1);
}

// The background colours offered (document colours, 0x00BBGGRR), after "(None)".
struct TNamedColor {
  const char* Name;
  std::int32_t Color;
};
constexpr TNamedColor BackgroundColors[] = {
    {"White", 0xFFFFFF}, {"Silver", 0xC0C0C0}, {"Gray", 0x808080},  {"Yellow", 0x00FFFF}, {"Lime", 0x00FF00},
    {"Aqua", 0xFFFF00},  {"Fuchsia", 0xFF00FF}, {"Red", 0x0000FF}, {"Blue", 0xFF0000},   {"Navy", 0x800000},
    {"Teal", 0x808000},  {"Green", 0x008000},  {"Olive", 0x008080}, {"Maroon", 0x000080}, {"Purple", 0x800080},
    {"Black", 0x000000},
};
// Red sits in the lowest byte, the reverse of the usual RRGGBB order: Navy, 0x800000, becomes red
// 0, green 0, blue 128.
QColor ToQColor(std::int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

// The user database is asked first, then the USER environment variable; when neither gives a name
// the result is empty. The constructor uses it for the Author field when no author is stored.
AnsiString LoginUserName() {
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_name != nullptr) return pw->pw_name;
  if (const char* user = std::getenv("USER")) return user;
  return AnsiString();
}

// fileName is both the starting point and the result, and is left untouched on cancel. A name
// typed without an extension gets the default suffix, so "report" comes back as "report.htm".
bool ChooseWebPageFileName(AnsiString& fileName) {
  QFileDialog dialog(nullptr, QStringLiteral("Save Document As Web Page..."), PathToQ(FolderOf(fileName)),
                     QStringLiteral("Web Page (*.htm *.html)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("htm"));
  dialog.selectFile(PathToQ(NameOf(fileName)));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  fileName = QToPath(dialog.selectedFiles().front());
  return true;
}

// Builds the controls at fixed positions, fills them from the options and the document, then
// collects the pictures. The order matters: the plan needs its naming set before Collect, and the
// list needs the plan.
TSaveAsWebForm::TSaveAsWebForm(QWidget* parent, TDoc& doc, const AnsiString& fileName)
    : TStdDlgForm(parent, 470, 500), doc_(doc) {
  updating_ = true;
  setObjectName(QStringLiteral("SaveAsWebForm"));
  setWindowTitle(QStringLiteral("Save As Web Page"));
  SetHelpContext(3100);
  // The file, picture and browser actions are replaceable functions, so a caller can put its own
  // in place after construction, as ExecuteSaveAsWebPage does with ChooseFileName. The handlers
  // test them for being empty before calling.
  ChooseFileName = [](AnsiString& name) { return ChooseWebPageFileName(name); };
  ChoosePicture = [](AnsiString& name) {
    const QString chosen = QFileDialog::getOpenFileName(nullptr, QStringLiteral("Open Picture"), PathToQ(name),
                                                        QStringLiteral("Pictures (*.png *.gif *.jpg *.jpeg *.bmp)"));
    if (chosen.isEmpty()) return false;
    name = QToPath(chosen);
    return true;
  };
  OpenInBrowser = [](const AnsiString& name) { QDesktopServices::openUrl(QUrl::fromLocalFile(PathToQ(name))); };
  OpenPicture = OpenInBrowser;
  TOptions* o = Options();

  // A buddy gets the focus when the label's Alt shortcut is pressed, so the labelled control has
  // to exist before its label is made.
  auto label = [this](const char* text, int x, int y, int w, QWidget* buddy = nullptr) {
    auto* l = new QLabel(QString::fromUtf8(text), this);
    l->setGeometry(x, y, w, 20);
    if (buddy != nullptr) l->setBuddy(buddy);
    return l;
  };
  auto edit = [this](const char* name, int x, int y, int w) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(x, y, w, 22);
    return e;
  };
  HTMLFileNameEdt = edit("HTMLFileNameEdt", 90, 10, 336);
  HTMLFileNameEdt->setReadOnly(true);
  HTMLFileNameEdt->setText(PathToQ(fileName));
  label("&Filename:", 10, 11, 78, HTMLFileNameEdt);
  ChangeFileNameBtn = new QPushButton(QStringLiteral("..."), this);
  ChangeFileNameBtn->setObjectName(QStringLiteral("ChangeFileNameBtn"));
  ChangeFileNameBtn->setGeometry(430, 9, 30, 24);
  TitleEdt = edit("TitleEdt", 90, 38, 370);
  label("&Title:", 10, 39, 78, TitleEdt);
  KeywordsEdt = edit("KeywordsEdt", 90, 66, 370);
  label("&Keywords:", 10, 67, 78, KeywordsEdt);
  AuthorEdt = edit("AuthorEdt", 90, 94, 370);
  label("&Author:", 10, 95, 78, AuthorEdt);
  SepFldrChkBx = new QCheckBox(QStringLiteral("Store pictures in a &separate folder"), this);
  SepFldrChkBx->setObjectName(QStringLiteral("SepFldrChkBx"));
  SepFldrChkBx->setGeometry(90, 120, 370, 22);

  auto* background = new QGroupBox(QStringLiteral("Background"), this);
  background->setGeometry(10, 146, 450, 92);
  auto* previewLabel = new QLabel(QStringLiteral("Preview:"), background);
  previewLabel->setGeometry(10, 18, 60, 18);
  BkPreviewImage = new QLabel(background);
  BkPreviewImage->setObjectName(QStringLiteral("BkPreviewImage"));
  BkPreviewImage->setGeometry(10, 38, 110, 46);
  BkColorCmbBx = new QComboBox(background);
  BkColorCmbBx->setObjectName(QStringLiteral("BkColorCmbBx"));
  BkColorCmbBx->setGeometry(200, 20, 240, 22);
  // The item data is the colour itself, with OptNotSet standing for no colour. It is stored as int
  // so that findData below can match the stored option.
  BkColorCmbBx->addItem(QStringLiteral("(None)"), static_cast<int>(OptNotSet));
  for (const TNamedColor& c : BackgroundColors) {
    QPixmap swatch(12, 12);
    swatch.fill(ToQColor(c.Color));
    BkColorCmbBx->addItem(QIcon(swatch), QString::fromLatin1(c.Name), static_cast<int>(c.Color));
  }
  auto* colorLabel = new QLabel(QStringLiteral("&Color:"), background);
  colorLabel->setGeometry(130, 21, 68, 20);
  colorLabel->setBuddy(BkColorCmbBx);
  PictEdit = new QLineEdit(background);
  PictEdit->setObjectName(QStringLiteral("PictEdit"));
  PictEdit->setReadOnly(true);
  PictEdit->setGeometry(200, 50, 110, 22);
  auto* pictLabel = new QLabel(QStringLiteral("&Picture:"), background);
  pictLabel->setGeometry(130, 51, 68, 20);
  pictLabel->setBuddy(PictEdit);
  BrowsePictBtn = new QPushButton(QStringLiteral("&Browse..."), background);
  BrowsePictBtn->setObjectName(QStringLiteral("BrowsePictBtn"));
  BrowsePictBtn->setGeometry(314, 49, 66, 24);
  ClearPictBtn = new QPushButton(QStringLiteral("Cl&ear"), background);
  ClearPictBtn->setObjectName(QStringLiteral("ClearPictBtn"));
  ClearPictBtn->setGeometry(384, 49, 56, 24);

  ImagesGroup = new QGroupBox(QStringLiteral("Images"), this);
  ImagesGroup->setObjectName(QStringLiteral("ImagesGroup"));
  ImagesGroup->setGeometry(10, 244, 450, 206);
  ImgLstBx = new QListWidget(ImagesGroup);
  ImgLstBx->setObjectName(QStringLiteral("ImgLstBx"));
  ImgLstBx->setGeometry(10, 20, 300, 80);
  ImgLstBx->setItemDelegate(new TImageItemDelegate(ImgLstBx, *this));
  ImgLstBx->setUniformItemSizes(true);
  ImgPreviewPaintBx = new QLabel(ImagesGroup);
  ImgPreviewPaintBx->setObjectName(QStringLiteral("ImgPreviewPaintBx"));
  ImgPreviewPaintBx->setGeometry(320, 20, 120, 80);
  ImgPreviewPaintBx->setFrameShape(QFrame::Box);
  ImgPreviewPaintBx->setAlignment(Qt::AlignCenter);
  ImgPreviewSpdBtn = new QPushButton(QStringLiteral("Preview"), ImagesGroup);
  ImgPreviewSpdBtn->setObjectName(QStringLiteral("ImgPreviewSpdBtn"));
  ImgPreviewSpdBtn->setToolTip(QStringLiteral("Preview"));
  ImgPreviewSpdBtn->setGeometry(260, 151, 80, 24);
  ImgFileNameEdt = new QLineEdit(ImagesGroup);
  ImgFileNameEdt->setObjectName(QStringLiteral("ImgFileNameEdt"));
  ImgFileNameEdt->setGeometry(150, 106, 290, 22);
  auto* nameLabel = new QLabel(QStringLiteral("Image file&name"), ImagesGroup);
  nameLabel->setGeometry(10, 107, 138, 20);
  nameLabel->setBuddy(ImgFileNameEdt);
  ImgNumChkBx = new QCheckBox(QStringLiteral("Start image n&umbering from 1"), ImagesGroup);
  ImgNumChkBx->setObjectName(QStringLiteral("ImgNumChkBx"));
  ImgNumChkBx->setGeometry(150, 130, 290, 20);
  ImgFmtCmbBx = new QComboBox(ImagesGroup);
  ImgFmtCmbBx->setObjectName(QStringLiteral("ImgFmtCmbBx"));
  // The item order is the format number: 0 PNG, 1 GIF, 2 JPG. FormatIcon and TImageInfo's Format
  // rely on the same numbering, so new entries cannot be inserted freely.
  ImgFmtCmbBx->addItems({QStringLiteral("PNG"), QStringLiteral("GIF"), QStringLiteral("JPG")});
  ImgFmtCmbBx->setGeometry(150, 152, 100, 22);
  auto* fmtLabel = new QLabel(QStringLiteral("Image &format:"), ImagesGroup);
  fmtLabel->setGeometry(10, 153, 138, 20);
  fmtLabel->setBuddy(ImgFmtCmbBx);
  DefImgFmtCmbBx = new QComboBox(ImagesGroup);
  DefImgFmtCmbBx->setObjectName(QStringLiteral("DefImgFmtCmbBx"));
  DefImgFmtCmbBx->addItems({QStringLiteral("Use PNG only"), QStringLiteral("Use GIF only"),
                            QStringLiteral("Use JPG only"), QStringLiteral("Use optimal format")});
  DefImgFmtCmbBx->setGeometry(150, 178, 180, 22);
  auto* defLabel = new QLabel(QStringLiteral("&Default image format:"), ImagesGroup);
  defLabel->setGeometry(10, 179, 138, 20);
  defLabel->setBuddy(DefImgFmtCmbBx);

  PagePreviewBtn = new QPushButton(QStringLiteral("Preview in Bro&wser..."), this);
  PagePreviewBtn->setObjectName(QStringLiteral("PagePreviewBtn"));
  PagePreviewBtn->setGeometry(10, 466, 150, 26);
  // Buttons[0] is the confirming button; DlgButtonsClick tests the same index before it validates.
  if (TDlgButton* save = Buttons()->Buttons[0]) save->setText(QStringLiteral("Save"));

  // Filling.
  AnsiString title;
  doc.SuggestFileName(AnsiString(), true, title);
  // The document's own title wins; the suggested one is used when that is empty.
  TitleEdt->setText(doc.Props.Title.empty() ? QString::fromUtf8(title.c_str()) : WideToQ(doc.Props.Title));
  if (o != nullptr) {
    KeywordsEdt->setText(QString::fromUtf8(o->SaveAsWeb.KWrds.c_str()));
    AuthorEdt->setText(QString::fromUtf8((o->SaveAsWeb.Author.empty() ? LoginUserName() : o->SaveAsWeb.Author).c_str()));
    SepFldrChkBx->setChecked(o->SaveAsWeb.SepFldr);
    const int color = BkColorCmbBx->findData(static_cast<int>(o->SaveAsWeb.BkClr));
    // findData gives -1 for a colour that is not in the list, which then shows as "(None)". The
    // signals are not connected yet, so the stored option keeps its value.
    BkColorCmbBx->setCurrentIndex(color >= 0 ? color : 0);
    PictEdit->setText(PathToQ(DecodePortablePath(o->SaveAsWeb.BkImg)));
    // Stored values above 3 are shown as the last entry, "Use optimal format".
    DefImgFmtCmbBx->setCurrentIndex(std::min<int>(o->SaveAsWeb.DefImgFmt, 3));
  }
  Plan.Naming.Folder = FolderOf(fileName);
  // A separate folder implies numbering from 1, whatever the RestartImgNum option says.
  Plan.Naming.Restart = o != nullptr && (o->SaveAsWeb.RestartImgNum || o->SaveAsWeb.SepFldr);
  // The counter is set before Collect and stored back after it, so numbering can carry on from one
  // save to the next when Restart is off. With Restart on, it begins at 1. Cancelling puts the old
  // counter back in ExecuteSaveAsWebPage.
  Plan.Naming.Counter = Plan.Naming.Restart || o == nullptr ? 1 : o->Internal.SavePict_Web_Index;
  Plan.Collect(doc);
  if (o != nullptr) o->Internal.SavePict_Web_Index = Plan.Naming.Counter;
  if (Plan.Images.empty()) {
    // Without pictures the group goes and the form is shorter by its height.
    ImagesGroup->hide();
    // The group is 206 high, so the shift is 212: the browser button moves from y 466 to 254, just
    // below the background group, which ends at 238.
    const int shift = ImagesGroup->height() + 6;
    PagePreviewBtn->move(PagePreviewBtn->x(), PagePreviewBtn->y() - shift);
    for (TDlgButton* b : Buttons()->Buttons)
      if (b != nullptr) b->move(b->x(), b->y() - shift);
    setFixedHeight(height() - shift);
  } else {
    // Formats are chosen before the list is filled, because the rows show the size and icon of the
    // chosen format.
    Plan.ChooseAll(DefImgFmtCmbBx->currentIndex());
    FillImageList();
    ImgLstBx->setCurrentRow(0);
  }
  UpdateNumberingBox();
  // The flag must be cleared before ImgLstBxClick, which returns at once while it is set and would
  // leave the file name, format and preview of the first picture blank.
  updating_ = false;
  ImgLstBxClick();
  DrawBackgroundPreview();

  // Connected last, so filling the controls above triggers no handler. The check boxes use clicked
  // and two of the combo boxes activated, which fire for the user's actions alone;
  // currentIndexChanged and currentRowChanged also fire on changes made by code, where updating_
  // is needed.
  connect(ChangeFileNameBtn, &QPushButton::clicked, this, [this] { ChangeFileNameBtnClick(); });
  connect(SepFldrChkBx, &QCheckBox::clicked, this, [this] { SepFldrChkBxClick(); });
  connect(BkColorCmbBx, &QComboBox::currentIndexChanged, this, [this] { BkColorCmbBxChange(); });
  connect(BrowsePictBtn, &QPushButton::clicked, this, [this] { BrowsePictBtnClick(); });
  connect(ClearPictBtn, &QPushButton::clicked, this, [this] { ClearPictBtnClick(); });
  connect(ImgLstBx, &QListWidget::currentRowChanged, this, [this] { ImgLstBxClick(); });
  connect(ImgFileNameEdt, &QLineEdit::editingFinished, this, [this] { ImgFileNameEdtExit(); });
  connect(ImgNumChkBx, &QCheckBox::clicked, this, [this] { ImgNumChkBxClick(); });
  connect(ImgFmtCmbBx, &QComboBox::activated, this, [this] { ImgFmtCmbBxClick(); });
  connect(DefImgFmtCmbBx, &QComboBox::activated, this, [this] { DefImgFmtCmbBxClick(); });
  connect(PagePreviewBtn, &QPushButton::clicked, this, [this] { PagePreviewBtnClick(); });
  connect(ImgPreviewSpdBtn, &QPushButton::clicked, this, [this] { ImgPreviewSpdBtnClick(); });
  connect(ImgLstBx, &QListWidget::itemDoubleClicked, this, [this] { ImgPreviewSpdBtnClick(); });
}

// The last preview's folder is kept while the form exists, so the browser can still load the page
// and its pictures. The error_code form of remove_all reports a failure without throwing out of
// the destructor.
TSaveAsWebForm::~TSaveAsWebForm() {
  if (!previewFolder_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(previewFolder_), ec);
  }
}

// Looks up the icon for a format on first use and keeps it, since the delegate asks for it on each
// paint. Numbers outside 0 to 2 give an empty icon, which the delegate does not draw.
QIcon TSaveAsWebForm::FormatIcon(int format) {
  if (format < 0 || format > 2) return {};
  const auto f = static_cast<std::size_t>(format);
  if (!iconsMade_[f]) {
    static const char* const names[3] = {"x.png", "x.gif", "x.jpg"};
    // The files named here need not exist: MatchExtension judges by the file name without reading
    // contents.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QString::fromLatin1(names[f]), QMimeDatabase::MatchExtension);
    // The lookup falls back in steps: the type's own theme icon, its generic one, then the
    // platform's plain file icon.
    QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    if (icon.isNull()) icon = QFileIconProvider().icon(QFileIconProvider::File);
    formatIcons_[f] = icon;
    iconsMade_[f] = true;
  }
  return formatIcons_[f];
}

AnsiString TSaveAsWebForm::FileName() const { return QToPath(HTMLFileNameEdt->text()); }

int TSaveAsWebForm::Selected() const { return ImgLstBx->currentRow(); }

// Rebuilds the rows from Plan.Images in the same order, so a row number is also an index into the
// plan. It does not refresh the fields beside the list; handlers call ImgLstBxClick afterwards for
// that.
void TSaveAsWebForm::FillImageList() {
  // clear and setCurrentRow emit currentRowChanged, which would run ImgLstBxClick halfway through.
  // The previous value is put back at the end rather than false, so a call made while the flag is
  // already set, as in the constructor, leaves it set.
  const bool was = std::exchange(updating_, true);
  const int row = ImgLstBx->currentRow();
  ImgLstBx->clear();
  for (const TWebImage& image : Plan.Images) {
    // Format picks the temporary file of the chosen format, so the size shown changes with the
    // format.
    const AnsiString& temp = image.Info->TempFiles[image.Info->Format];
    const QString name = PathToQ(NameOf(image.Info->OutputFileName));
    const QString size = QString::fromUtf8(FormatFileSize(temp).c_str());
    auto* item = new QListWidgetItem(name + QStringLiteral("    ") + size, ImgLstBx);
    item->setData(ImageNameRole, name);
    item->setData(ImageSizeRole, size);
    item->setData(ImageFormatRole, image.Info->Format);
  }
  if (row >= 0 && row < ImgLstBx->count()) ImgLstBx->setCurrentRow(row);
  updating_ = was;
}

// Reads the options, not the check boxes, so handlers must store their change before calling it.
// With a separate folder the box is ticked and disabled, as numbering from 1 is then implied;
// RestartImgNum itself is not altered.
void TSaveAsWebForm::UpdateNumberingBox() {
  const TOptions* o = Options();
  const bool sep = o != nullptr && o->SaveAsWeb.SepFldr;
  ImgNumChkBx->setChecked(sep || (o != nullptr && o->SaveAsWeb.RestartImgNum));
  ImgNumChkBx->setEnabled(!sep);
}

// The colour comes from the options but the picture path from PictEdit, so both must be up to date
// before the call. A picture that is empty or cannot be loaded leaves the plain colour.
void TSaveAsWebForm::DrawBackgroundPreview() {
  const TOptions* o = Options();
  QPixmap pixmap(BkPreviewImage->size());
  const std::int32_t color = o != nullptr ? o->SaveAsWeb.BkClr : OptNotSet;
  const QColor fill = color == OptNotSet ? palette().color(QPalette::Base) : ToQColor(color);
  pixmap.fill(fill);
  QPainter painter(&pixmap);
  bool picture = false;
  const AnsiString file = QToPath(PictEdit->text());
  if (!file.empty()) {
    QPixmap tile(PathToQ(file));
    if (!tile.isNull()) {
      // The page's width (12240 twips, 8.5 inches) at 96 pixels per inch over the preview's.
      const double scale = pixmap.width() / (12240.0 / 15.0);
      const QPixmap scaled = tile.scaled(std::max(2, static_cast<int>(tile.width() * scale)),
                                         std::max(2, static_cast<int>(tile.height() * scale)),
                                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      painter.drawTiledPixmap(pixmap.rect(), scaled);
      picture = true;
    }
  }
  QColor text = palette().color(QPalette::Text);
  // Text too close to the background is replaced by black or white. On Navy, lightness 64, black
  // text differs by 64, below 96, and turns white. Over a picture the fill is hidden, so the
  // comparison is skipped.
  if (!picture && qAbs(text.lightness() - fill.lightness()) < 96) text = fill.lightness() > 127 ? Qt::black : Qt::white;
  painter.setPen(text);
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(8);
  painter.setFont(font);
  const int line = painter.fontMetrics().height();
  // drawText takes the baseline, hence the added ascent; odd lines are moved 5 pixels to the
  // right.
  for (int i = 0; i < 6; ++i) painter.drawText(5 + (i % 2) * 5, 5 + i * line + painter.fontMetrics().ascent(), QStringLiteral("Preview"));
  painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
  // The painter has to finish with the pixmap before the label takes it.
  painter.end();
  BkPreviewImage->setPixmap(pixmap);
}

void TSaveAsWebForm::ChangeFileNameBtnClick() {
  if (updating_) return;
  AnsiString name = FileName();
  if (ChooseFileName && ChooseFileName(name)) {
    HTMLFileNameEdt->setText(PathToQ(name));
    // The plan's folder must follow the new file name, as the constructor set it from the old one.
    Plan.Naming.Folder = FolderOf(name);
  }
}

void TSaveAsWebForm::SepFldrChkBxClick() {
  if (updating_) return;
  TOptions* o = Options();
  if (o == nullptr) return;
  o->SaveAsWeb.SepFldr = SepFldrChkBx->isChecked();
  Plan.Naming.Restart = o->SaveAsWeb.SepFldr || o->SaveAsWeb.RestartImgNum;
  // Renumbers when this box is what switches numbering from 1 on; with RestartImgNum set it was in
  // force already. Clearing the box leaves the current names as they are.
  if (o->SaveAsWeb.SepFldr && !o->SaveAsWeb.RestartImgNum) {
    Plan.NumberFromOne();
    FillImageList();
    ImgLstBxClick();
  }
  const bool was = std::exchange(updating_, true);
  UpdateNumberingBox();
  updating_ = was;
}

void TSaveAsWebForm::BkColorCmbBxChange() {
  if (updating_) return;
  if (TOptions* o = Options()) o->SaveAsWeb.BkClr = BkColorCmbBx->currentData().toInt();
  DrawBackgroundPreview();
}

void TSaveAsWebForm::BrowsePictBtnClick() {
  if (updating_) return;
  AnsiString name = QToPath(PictEdit->text());
  // With no picture chosen yet, browsing starts in the initial document folder; the trailing slash
  // marks it as a folder.
  if (name.empty()) name = WithTrailingSlash(GetInitialDocumentFolder());
  if (!ChoosePicture || !ChoosePicture(name)) return;
  PictEdit->setText(PathToQ(name));
  // The option holds the portable form of the path while the edit shows the real one; the
  // constructor decodes it again.
  if (TOptions* o = Options()) o->SaveAsWeb.BkImg = EncodePortablePath(name);
  DrawBackgroundPreview();
}

void TSaveAsWebForm::ClearPictBtnClick() {
  if (updating_) return;
  PictEdit->clear();
  if (TOptions* o = Options()) o->SaveAsWeb.BkImg.clear();
  DrawBackgroundPreview();
}

// Shows the selected picture's name, format and thumbnail. It also serves as the refresh after
// FillImageList, and does nothing when no row is selected, since the row is then -1.
void TSaveAsWebForm::ImgLstBxClick() {
  if (updating_) return;
  const int row = Selected();
  if (row < 0 || row >= static_cast<int>(Plan.Images.size())) return;
  const bool was = std::exchange(updating_, true);
  const TImageInfo& info = *Plan.Images[static_cast<std::size_t>(row)].Info;
  ImgFileNameEdt->setText(PathToQ(NameOf(info.OutputFileName)));
  ImgFmtCmbBx->setCurrentIndex(info.Format);
  const QPixmap image(PathToQ(info.TempFiles[info.Format]));
  if (image.isNull())
    ImgPreviewPaintBx->clear();
  else
    ImgPreviewPaintBx->setPixmap(image.scaled(ImgPreviewPaintBx->size() - QSize(4, 4), Qt::KeepAspectRatio,
                                              Qt::SmoothTransformation));
  UpdateNumberingBox();
  updating_ = was;
}

// Serves both the Preview button and a double click in the list. It opens the temporary file of
// the chosen format, or nothing when there is no such file.
void TSaveAsWebForm::ImgPreviewSpdBtnClick() {
  const int row = Selected();
  if (updating_ || row < 0 || row >= static_cast<int>(Plan.Images.size())) return;
  const TImageInfo& info = *Plan.Images[static_cast<std::size_t>(row)].Info;
  if (!info.TempFiles[info.Format].empty() && OpenPicture) OpenPicture(info.TempFiles[info.Format]);
}

void TSaveAsWebForm::ImgFileNameEdtExit() {
  if (updating_) return;
  const int row = Selected();
  if (row < 0 || row >= static_cast<int>(Plan.Images.size())) return;
  const AnsiString typed = QToPath(ImgFileNameEdt->text());
  TImageInfo& info = *Plan.Images[static_cast<std::size_t>(row)].Info;
  // editingFinished also fires when the edit merely loses the focus, so an unchanged name must not
  // cause a rename.
  if (typed == NameOf(info.OutputFileName)) return;
  if (!Plan.Rename(static_cast<std::size_t>(row), typed)) {
    ShowWarning("Quorvell could not create file\r\"" + typed +
                "\".\rProbably the filename is too long, or contains invalid characters.");
  }
  // Runs after a refused rename too, so the list and the edit return to the name the plan holds.
  FillImageList();
  ImgLstBxClick();
}

void TSaveAsWebForm::ImgNumChkBxClick() {
  if (updating_) return;
  TOptions* o = Options();
  if (o != nullptr) o->SaveAsWeb.RestartImgNum = ImgNumChkBx->isChecked();
  Plan.Naming.Restart = o != nullptr && (o->SaveAsWeb.SepFldr || o->SaveAsWeb.RestartImgNum);
  // Unticking the box clears the restart setting but does not renumber the pictures back.
  if (ImgNumChkBx->isChecked()) {
    Plan.NumberFromOne();
    FillImageList();
    ImgLstBxClick();
  }
}

void TSaveAsWebForm::ImgFmtCmbBxClick() {
  if (updating_) return;
  const int row = Selected();
  if (row < 0 || row >= static_cast<int>(Plan.Images.size())) return;
  // The combo box index is passed as the format number, for the selected picture alone.
  Plan.Images[static_cast<std::size_t>(row)].Info->ChooseFormat(ImgFmtCmbBx->currentIndex());
  FillImageList();
  ImgLstBxClick();
}

void TSaveAsWebForm::DefImgFmtCmbBxClick() {
  if (updating_) return;
  if (TOptions* o = Options()) o->SaveAsWeb.DefImgFmt = static_cast<std::uint8_t>(DefImgFmtCmbBx->currentIndex());
  // Index 3, "Use optimal format", is valid here but is not a format number, unlike the index of
  // ImgFmtCmbBx.
  Plan.ChooseAll(DefImgFmtCmbBx->currentIndex());
  FillImageList();
  ImgLstBxClick();
}

// Stores the keywords and author before checking the picture, so they are kept in the options even
// when the check fails. An empty picture is accepted; a path that cannot be examined counts as
// missing, without an exception.
bool TSaveAsWebForm::Validate() {
  if (TOptions* o = Options()) {
    o->SaveAsWeb.KWrds = QToPath(KeywordsEdt->text());
    o->SaveAsWeb.Author = QToPath(AuthorEdt->text());
  }
  const AnsiString picture = QToPath(PictEdit->text());
  std::error_code ec;
  if (!picture.empty() && !std::filesystem::is_regular_file(std::filesystem::path(picture), ec)) {
    ShowWarning("Cannot open file \"" + picture + "\".");
    PictEdit->setFocus();
    return false;
  }
  return true;
}

// An empty fileName means the name shown in the form. Title, keywords and author are read from the
// edits, so this works after the form has closed, as long as the object still exists.
int TSaveAsWebForm::SavePage(const AnsiString& fileName) {
  return Plan.Save(doc_, fileName.empty() ? FileName() : fileName, QToWide(TitleEdt->text()),
                   QToWide(KeywordsEdt->text()), QToWide(AuthorEdt->text()));
}

// Saves the page under its own name into a fresh temporary folder and opens it. The previous
// preview's folder is removed first, so one at most is remembered for the destructor to delete. If
// no folder can be made, previewFolder_ stays empty and nothing is saved.
void TSaveAsWebForm::PagePreviewBtnClick() {
  if (updating_ || !Validate()) return;
  std::error_code ec;
  if (!previewFolder_.empty()) std::filesystem::remove_all(std::filesystem::path(previewFolder_), ec);
  previewFolder_ = CreateTempFolder();
  if (previewFolder_.empty()) return;
  const AnsiString page = WithTrailingSlash(previewFolder_) + NameOf(FileName());
  if (SavePage(page) == srSaved && OpenInBrowser) OpenInBrowser(page);
}

void TSaveAsWebForm::DlgButtonsClick(QObject* sender) {
  if (sender == Buttons()->Buttons[0] && !Validate()) {
    // mrNone keeps the form open so the user can correct the picture; the other buttons skip the
    // check, so cancelling works with a bad path.
    SetModalResult(mrNone);
    return;
  }
  TStdDlgForm::DlgButtonsClick(sender);
}

// Runs the whole command: file name, form, save. Cancelling either step gives srNotSaved;
// otherwise the result is that of the save itself.
int ExecuteSaveAsWebPage(TDoc& doc, std::function<bool(AnsiString&)> chooseFileName) {
  if (!chooseFileName) chooseFileName = [](AnsiString& name) { return ChooseWebPageFileName(name); };
  TOptions* o = Options();
  AnsiString name = doc.FileName;
  // An untitled document gets a suggested name in the initial folder. NameOf drops a folder from
  // the suggestion so that it is not joined twice.
  if (name.empty() || doc.Flag(dsUntitled)) {
    AnsiString suggested;
    doc.SuggestFileName("Untitled", false, suggested);
    name = WithTrailingSlash(GetInitialDocumentFolder()) + NameOf(suggested);
  }
  // The document's extension is replaced, so "/docs/report.doc" is offered as "/docs/report.htm".
  name = RemoveFileExt(name) + ".htm";
  if (!chooseFileName(name)) return srNotSaved;
  // Both copies must be taken before the form is made, because its constructor already writes the
  // picture counter and its handlers change the options while it is open.
  const TSaveAsWebOptions remembered = o != nullptr ? o->SaveAsWeb : TSaveAsWebOptions();
  const std::int32_t counter = o != nullptr ? o->Internal.SavePict_Web_Index : 1;
  TSaveAsWebForm form(nullptr, doc, name);
  // Set after construction, since the constructor installs the default chooser.
  form.ChooseFileName = chooseFileName;
  PlaceDialogWhenShown(&form);
  if (form.exec() != mrOk) {
    if (o != nullptr) {
      o->SaveAsWeb = remembered;
      o->Internal.SavePict_Web_Index = counter;
    }
    return srNotSaved;
  }
  return form.SavePage();
}
