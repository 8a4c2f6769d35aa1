// What the document model asks of the document dispatcher (the owner of the open documents,
// the active document and side-by-side viewing). The document-management code registers its
// implementation at start-up; until then a do-nothing implementation answers: no document is
// open or active, nothing is shown side by side, painting is never suspended and takes the
// colour scheme by the document's preview mode.
#pragma once

#include <cstdint>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"

class TDoc;

class IDocManagerServices {
 public:
  virtual ~IDocManagerServices() = default;

  // The document is being changed: the dispatcher records it and increments its change
  // nesting.
  virtual void BeginDocChange(TDoc* /*doc*/) {}
  // Decrements the change nesting.
  virtual void EndDocChange() {}

  // An open document has this file name (compared without regard to case after expanding it).
  virtual bool IsDocOpen(const AnsiString& /*fileName*/) { return false; }
  // The file's folder begins with the templates folder (without regard to case).
  virtual bool IsInTemplatesFolder(const AnsiString& /*fileName*/) { return false; }
  // The folder new documents are named in, with a trailing separator; empty: the current
  // folder.
  virtual AnsiString InitialDocumentFolder() { return AnsiString(); }

  // The document of the active document window, or nullptr.
  virtual TDoc* GetActiveDoc() { return nullptr; }
  // A document is being freed: the dispatcher drops every reference it holds to it (the
  // active-document reference first of all).
  virtual void DocDestroyed(TDoc* /*doc*/) {}
  // The document is one of the dispatcher's open documents (not a hidden scratch copy).
  virtual bool IsDispatcherDoc(TDoc* /*doc*/) { return false; }

  // Side-by-side viewing: the other document of the pair when the dispatcher shows two
  // documents side by side with synchronous scrolling on and doc is one of them; else nullptr.
  virtual TDoc* SyncScrollPartner(TDoc* /*doc*/) { return nullptr; }

  // Marks (or clears) a print preview change in progress.
  virtual void SetPreviewChangeInProgress(bool /*on*/) {}

  // Following a hyperlink to a file. The open document with this file name (the name
  // expanded first when expand is set), or nullptr.
  virtual TDoc* FindDoc(const AnsiString& /*fileName*/, bool /*expand*/) { return nullptr; }
  // Brings the document's window to the front and activates it.
  virtual void ActivateDocWindow(TDoc* /*doc*/) {}
  // Opens the file as a document (or inserts a picture file) in the program.
  virtual void OpenFile(const AnsiString& /*fileName*/) {}
  // The file's extension is one of the document formats the program opens.
  virtual bool HasDocumentExtension(const AnsiString& /*fileName*/) { return false; }
  // The picture type of the file by its extension; 255 for none.
  virtual std::uint8_t GetPictureType(const AnsiString& /*fileName*/) { return 255; }
  // The file is a web page (by its extension).
  virtual bool IsWebFile(const AnsiString& /*fileName*/) { return false; }

  // Lays out every open document again (after the screen colours changed).
  virtual void RelayoutDocs() {}

  // ---- painting
  // Makes the document's colour scheme the active palette: the built-in scheme for a
  // document in preview mode, else the scheme of the options (nullptr: the scheme of the
  // options).
  virtual void SelectColorScheme(TDoc* doc);
  // Makes the document's set of view options the current one (the dispatcher's documents).
  virtual void ApplyViewOptions(TDoc* /*doc*/) {}
  // Painting is suspended while a view switch (full screen, preview) runs.
  virtual bool PaintingSuspended() { return false; }
  // The clip library paints a document preview (other frame and background colours).
  virtual bool PaintingClipPreview() { return false; }
};

// The registered services, or the plain ones.
inline platform::TServiceSlot<IDocManagerServices> DocManagerServicesSlot{
    "document manager services", platform::PlainService};
inline IDocManagerServices& DocManagerServices() { return DocManagerServicesSlot.Get(); }
