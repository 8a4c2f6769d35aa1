// The document's state flags: byte-sized flags of a TDoc addressed by code (0..131), set
// directly or pushed on and off for a stretch of code. Each code has one name here; a code
// that several parts read under their own meaning lists those meanings.
#pragma once

inline constexpr int StateFlagCount = 132;
inline constexpr int dsCreating = 0;          // the document is being constructed
inline constexpr int dsOpenedAsCopy = 1;      // the file was in use: read through a temporary copy
inline constexpr int dsReadOnly = 2;          // opened for reading only
inline constexpr int dsRendering = 3;         // printing/preview output: all stories active, zoom
                                              // not recomputed from the zoom mode
inline constexpr int dsNoHeadersFooters = 5;  // pages are built without headers and footers
inline constexpr int dsSampleLine = 6;        // a sample line: straight onto the target
inline constexpr int dsRefreshScrollBars = 7;  // at the next idle moment
inline constexpr int dsKeepScrollPosition = 8;
inline constexpr int dsScrollCaretArea = 9;   // at the next idle moment
inline constexpr int dsScrollPartner = 10;    // scroll the side-by-side partner anyway
inline constexpr int dsDisplayEnabled = 11;   // painting and ruler updates happen
inline constexpr int dsKeyboardScroll = 12;   // keep a third of the free height
inline constexpr int dsQuietScroll = 13;      // change the scroll position only
inline constexpr int dsKeepClientArea = 14;   // no client-area recompute during a zoom
inline constexpr int dsNoZoomRedraw = 15;     // no redraw after a zoom change
inline constexpr int dsQuietClearSelection = 16;
inline constexpr int dsNoScrollClamp = 17;    // also: probing caret
inline constexpr int dsPaintFirstPageOnly = 18;
inline constexpr int dsNoWindowUpdates = 19;  // zoom changes stop after the metrics
inline constexpr int dsScrollToCaretPage = 20;  // after the zoom change
inline constexpr int dsPagesComplete = 21;    // pagination has built every page
inline constexpr int dsUseStoredCounts = 22;  // fields show the stored page and word counts
inline constexpr int dsSectionIndexStale = 23;
inline constexpr int dsColumnWidthsStale = 24;
inline constexpr int dsPaginationFieldsBehind = 25;  // a run behind the user's back: no progress
inline constexpr int dsRequestedRelayout = 26;    // the post actions lay out again: pages are
                                                 // repaginated in place
inline constexpr int dsPagesChangedSinceComplete = 27;  // also: reformatting
inline constexpr int dsCaretFormatPending = 28;  // the caret's format is pending (a font command
                                                 // without selection, typing a paragraph break)
inline constexpr int dsKeepSelCharFormat = 29;  // typing just set SelCharFormat; also: backspace
                                                // delete
inline constexpr int dsCaretUnplaced = 30;    // set for new documents; every caret placement clears
                                              // it
inline constexpr int dsKeepCaretShape = 31;   // also: caret at post action
inline constexpr int dsNoCaretScroll = 32;
inline constexpr int dsClickAndTypePending = 33;  // also: click and type applied; pending click
                                                  // type undo
inline constexpr int dsSingleTypingStep = 34;  // also: single typing; delete in paragraph; typing
                                               // move
inline constexpr int dsNavigateNotes = 35;    // word movement spans main text and notes
inline constexpr int dsUndoRunning = 36;
inline constexpr int dsUndoRedoRunning = 37;
inline constexpr int dsLinkedStepRunning = 38;
inline constexpr int dsKeepOwnedObjects = 39;  // freed sub-operations leave named objects alone
inline constexpr int dsPasting = 40;          // also: pasting text
inline constexpr int dsInsertingFile = 41;
inline constexpr int dsCommandLanguage = 42;  // CommandLanguage gives the language of new text
inline constexpr int dsKeepTypingLanguage = 43;  // new text keeps the typing format's language and
                                                 // font
inline constexpr int dsFormatWordAtCaret = 44;
inline constexpr int dsUntitled = 45;
inline constexpr int dsUntouchedNew = 46;
inline constexpr int dsBeingOpened = 47;
inline constexpr int dsWritingExtract = 48;
inline constexpr int dsWritingCopy = 49;
inline constexpr int dsBlockPasteScratch = 51;
inline constexpr int dsFormatLossAnswered = 52;
inline constexpr int dsSaveAsPreset = 53;     // the Save As dialog preset to the default format
inline constexpr int dsWriteAllLists = 54;
inline constexpr int dsCompactRtf = 55;
inline constexpr int dsHidden = 56;
inline constexpr int dsOwnsWindow = 57;
inline constexpr int dsNoWrapping = 58;
inline constexpr int dsNestedLine = 59;       // painted into the band of another line
inline constexpr int dsTallerBand = 60;       // the band is 15 % taller than the line
inline constexpr int dsHyphenationInquiry = 61;
inline constexpr int dsHyphenationAnswer = 62;
inline constexpr int dsFromTemplate = 63;
inline constexpr int dsSafeCopyOpen = 64;
inline constexpr int dsWordCharDeleted = 65;  // also: typing word
inline constexpr int dsLinesRepainted = 66;
inline constexpr int dsSafeCopyStale = 67;
inline constexpr int dsWritingSafeCopy = 68;
inline constexpr int dsSaving = 69;
inline constexpr int dsWritingBackup = 70;
inline constexpr int dsBackupRequested = 71;  // the Create Backup command
inline constexpr int dsInsertTracked = 72;    // the caller tracks field marks of inserts
inline constexpr int dsDeleteTracked = 73;    // ... of deletes
inline constexpr int dsStoryWasEmpty = 74;    // the story was empty when the delete started; also:
                                              // whole story deleted
inline constexpr int dsReplaceTracked = 75;   // the caller tracks field marks over a whole replace
inline constexpr int dsKeepHyperlinks = 76;
inline constexpr int dsMarksGoWithText = 77;    // fields inside a tracked range go with its text
inline constexpr int dsKeepSpanningField = 78;  // a field spanning the range stays, empty
inline constexpr int dsNotesBlockInsert = 79;
inline constexpr int dsCountsAsTyping = 80;
inline constexpr int dsPlainFormats = 81;     // no field-edge rules
inline constexpr int dsNoteSortSuspended = 82;  // note texts are not put in order yet
inline constexpr int dsFieldPositionsStale = 83;
inline constexpr int dsFieldsUnsorted = 84;
inline constexpr int dsUpdatingPageFields = 85;
inline constexpr int dsFieldUpdateNoCaret = 86;
inline constexpr int dsKeepStoredResults = 87;  // fields show their stored results (undo of headers)
inline constexpr int dsShadeInRendering = 88;  // field shading also while rendering; also:
                                               // AUTHOR and LASTSAVEDBY show the user name
inline constexpr int dsFollowingFromHistory = 89;  // the forward command follows a link
inline constexpr int dsRefreshingHeaderFooter = 90;  // also: header footer fields; quiet field
                                                     // update
inline constexpr int dsClippyBank = 93;
inline constexpr int dsSavingClippyBank = 94;
inline constexpr int dsNoLoadQuestions = 95;
inline constexpr int dsTemplateDocument = 96;
inline constexpr int dsRestoredSafeCopy = 97;  // caption " (restored)"
inline constexpr int dsOperationCommitted = 98;
inline constexpr int dsPaintingOff = 99;
inline constexpr int dsExecuting = 100;
inline constexpr int dsApplyingPostActions = 101;  // also: the caret shows the format at the caret
inline constexpr int dsCaretOnMovedSelection = 102;  // the restored selection keeps the caret where
                                                     // it is; also: keep caret on selection
inline constexpr int dsScrollAfterMove = 103;  // the caret is scrolled into view with a wide
                                               // margin; also: scroll caret wide
inline constexpr int dsPageFieldsStale = 104;  // also: pages after first changed
inline constexpr int dsPageFieldsHeld = 105;  // the page-dependent fields wait
inline constexpr int dsMessageShown = 106;
inline constexpr int dsRepaintRequested = 107;
inline constexpr int dsPaintingHeld = 108;
inline constexpr int dsCheckingSpellingInPaint = 109;  // with 108: painting checks a line's
                                                       // spelling
inline constexpr int dsNoOvertype = 110;          // also pushed while pasting the Zivire Reza
inline constexpr int dsShowStyleProgress = 111;
inline constexpr int dsHideDocumentText = 112;
inline constexpr int dsStatisticsNoSentences = 113;
inline constexpr int dsStatisticsQuick = 114;
inline constexpr int dsDocMapStale = 115;
inline constexpr int dsFindSelecting = 116;   // the find dialog is selecting a match
inline constexpr int dsSearchNotation = 117;
inline constexpr int dsWindowGoesWithDoc = 118;  // the window is destroyed with the document
inline constexpr int dsPasteIntoList = 119;
inline constexpr int dsKeepTypingFormat = 120;  // replacing keeps the typing format; also: bullet
                                                // selection
inline constexpr int dsBulletSelection = 120;  // list labels picked with the mouse: shown inverted
inline constexpr int dsKeepParFormats = 121;  // replacing keeps the per-paragraph formats
inline constexpr int dsQuietMessageSounds = 122;  // the information box plays no sound; also: field
                                                  // update no repaint
inline constexpr int dsInsertingSymbol = 124;  // a symbol is being inserted
inline constexpr int dsTypedCharAsStream = 125;
inline constexpr int dsPanelNavigation = 127;  // the side panel places the caret
inline constexpr int dsSmartSpacing = 128;    // smart spacing in progress
inline constexpr int dsConvertingListNumbers = 129;  // list numbers are being turned into text
inline constexpr int dsZoomedMeasuring = 130;
