#include "viewer/MainWindowCore.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>
#include <thread>

#include "inspect/FileFacts.h"
#include "inspect/SavedList.h"
#include "platform/FileSearch.h"
#include "platform/FileSize.h"
#include "platform/PathParts.h"
#include "platform/ProcessExit.h"
#include "platform/Utf8.h"
#include "reader/Machine.h"
#include "viewer/ComparisonWorker.h"
#include "viewer/MakerLinks.h"
#include "viewer/OpenDialogFilter.h"
#include "viewer/SideDocuments.h"

namespace lintwell::viewer {

namespace {

constexpr char16_t kStatusReady[] = u"Status: Ready.";
constexpr char16_t kStatusDone[] = u"Status: Done.";
constexpr char16_t kStatusProcessing[] = u"Status: Processing ";

// The status line of a run that listed nothing: why, in the run's own words.
std::u16string FailedStatus(std::u16string Why) {
  while (!Why.empty() &&
         (Why.back() == u'.' || Why.back() == u' ' || Why.back() == u'\r' || Why.back() == u'\n')) {
    Why.pop_back();
  }
  return u"Status: Not listed: " + Why + u".";
}

// Writes every row of Table, in its own order, as the command line's --format writes one file's
// table: UTF-8, a header line first. False when writing failed; then nothing is left behind.
bool WriteTableFile(const std::u16string& FileName, const inspect::TListingTable& Table,
                    inspect::TTableFormat Format) {
  std::vector<std::size_t> Rows(Table.RowCount());
  for (std::size_t Row = 0; Row < Rows.size(); ++Row) Rows[Row] = Row;
  std::string Bytes;
  platform::AppendUtf8(Bytes, inspect::TableText(Table, Rows, Format));
  return inspect::WriteWholeFile(FileName, Bytes);
}

}  // namespace

// Carries the worker's updates to the view for as long as the window lives; a worker still
// running when the window goes away posts into the void.
class TViewRelay : public TUiSink {
 public:
  explicit TViewRelay(TMainView& View) : FView(&View) {}
  void Post(TUiUpdate Update) override {
    const std::lock_guard<std::mutex> Guard(FLock);
    if (FView != nullptr) FView->PostUpdate(std::move(Update));
  }
  void Detach() {
    const std::lock_guard<std::mutex> Guard(FLock);
    FView = nullptr;
  }

 private:
  std::mutex FLock;
  TMainView* FView;
};

// Stamps each update of one run with the run's number on its way to the relay.
class TRunSink : public TUiSink {
 public:
  TRunSink(TUiSink& Relay, std::uint64_t Run) : FRelay(Relay), FRun(Run) {}
  void Post(TUiUpdate Update) override {
    Update.Run = FRun;
    FRelay.Post(std::move(Update));
  }

 private:
  TUiSink& FRelay;
  std::uint64_t FRun;
};

TMainWindowCore::TMainWindowCore(TMainView& View, std::u16string ProgramFolder,
                                 std::u16string UserFolder,
                                 const std::vector<std::u16string>& InstallPrefixes)
    : FView(View),
      FProgramFolder(std::move(ProgramFolder)),
      FUserFolder(std::move(UserFolder)),
      FSavePlace(inspect::SavePlaceFor(FProgramFolder, FUserFolder, InstallPrefixes)),
      FBusy(std::make_shared<std::atomic<std::int32_t>>(kIdle)),
      FOptions(std::make_shared<inspect::TRunOptions>()),
      FRelay(std::make_shared<TViewRelay>(View)) {}

TMainWindowCore::~TMainWindowCore() { FRelay->Detach(); }

void TMainWindowCore::FormCreate() { FView.SetStatusLine(kStatusReady); }

void TMainWindowCore::Button1Click() {
  if (Busy()) return;
  const std::optional<std::u16string> Chosen = FView.AskForFile(FLastFolder, kOpenDialogTitle);
  if (Chosen) InspectFile(*Chosen);
}

void TMainWindowCore::InspectFile(const std::u16string& File) {
  if (File.empty()) return;
  if (Busy()) {
    FWaitingFile = File;
    return;
  }
  FWaitingFile.clear();
  if (!FKeepBack && !FBack.empty()) {
    FBack.clear();
    FView.SetBackEnabled(false);
  }
  // Another file's rows are not the ones the filter was typed for.
  if (File != FCurrentFileName) {
    FTable.SetFilter(u"");
    FDepImports.SetFilter(u"");
    FDepExports.SetFilter(u"");
    // Another file starts in its native view; its run says whether it has another.
    FImageView = inspect::TImageView::ivNative;
    ShowViewChoice(false);
  }
  FView.ClearMemo();
  TakeTable(nullptr);
  FCurrentFileName = File;
  if (std::u16string Folder = platform::DirectoryPart(File); !Folder.empty()) {
    FLastFolder = std::move(Folder);
    FView.KeepLastFolder(FLastFolder);
  }
  FView.SetFileNameLabel(u"File Name: " + FCurrentFileName);
  ShowFileChosen();
  CBSelect();
}

void TMainWindowCore::CBSelect() {
  if (FCurrentFileName.empty() || Busy()) return;
  FComparedWith.clear();
  FShownListed = false;
  FRunMode = FView.ModeIndex();
  ShowListArea();
  ShowFileSize();
  // The worker gets values, not controls: the file name and mode now, the options through
  // flags the user-interface thread keeps current.
  // The native view is the default one: its listing tells of the EC view beside it.
  const inspect::TViewChoice View = FImageView == inspect::TImageView::ivEc
                                        ? inspect::TViewChoice::vcEc
                                        : inspect::TViewChoice::vcDefault;
  StartRun([File = FCurrentFileName, Mode = FView.ModeIndex(), Options = FOptions, View](
               TUiSink& Sink, std::atomic<std::int32_t>& Busy) {
    RunInspectionWorker(File, Mode, *Options, Sink, Busy, View);
  });
}

void TMainWindowCore::ViewChoiceSelected(int Index) {
  FImageView = Index == static_cast<int>(inspect::TImageView::ivEc) ? inspect::TImageView::ivEc
                                                                    : inspect::TImageView::ivNative;
  ListAgainWithTheOptions();
}

void TMainWindowCore::ShowViewChoice(bool Shown) {
  if (Shown == FViewChoiceShown && !Shown) return;
  FViewChoiceShown = Shown;
  FView.ShowViewChoice(Shown, static_cast<int>(FImageView));
}

void TMainWindowCore::ShowFileSize() {
  const std::optional<std::uint64_t> Size = platform::FileSizeOf(FCurrentFileName);
  // A file that is not there has no size, not a size of 0.
  FSizeText = !Size        ? std::u16string()
              : *Size == 1 ? std::u16string(u"1 byte")
                           : inspect::GroupedNumber(*Size) + u" bytes";
  ShowFileFacts();
}

void TMainWindowCore::ShowFileFacts() {
  std::u16string Line = u"File Size:";
  if (!FSizeText.empty()) {
    Line += u' ';
    Line += FSizeText;
    // The facts of the last run of this file, until the next run tells them again.
    if (FFactsFile == FCurrentFileName && !FFacts.empty()) {
      Line += u" \u00B7 ";
      Line += FFacts;
    }
  }
  FView.SetFileSizeLabel(Line);
}

void TMainWindowCore::ShowFileChosen() {
  FView.SetCaption(std::u16string(kMainCaption) + u" - " +
                   platform::LastPathComponent(FCurrentFileName));
  FRecentFiles.Add(FCurrentFileName);
  FView.SetRecentFiles(FRecentFiles.Files());
  FView.KeepRecentFiles(FRecentFiles.Files());
}

void TMainWindowCore::SetRecentFiles(const std::vector<std::u16string>& Files) {
  FRecentFiles.Restore(Files);
  FView.SetRecentFiles(FRecentFiles.Files());
}

void TMainWindowCore::RecentFileClick(std::size_t Index) {
  if (Index >= FRecentFiles.Files().size()) return;
  InspectFile(std::u16string(FRecentFiles.Files()[Index]));
}

void TMainWindowCore::CompareWith1Click() {
  if (!CanCompare()) return;
  const std::optional<std::u16string> Other = FView.AskForFile(FLastFolder, kCompareDialogTitle);
  if (!Other || Other->empty() || Busy()) return;
  FComparedWith = *Other;
  ShowListArea();
  StartRun(
      [Old = FCurrentFileName, New = FComparedWith, Mode = FView.ModeIndex(),
       Readable = FOptions->ResolveMangledNames()](TUiSink& Sink, std::atomic<std::int32_t>& Busy) {
        RunComparisonWorker(Old, New, Mode, Readable, Sink, Busy);
      });
}

void TMainWindowCore::StartRun(
    std::function<void(TUiSink& Sink, std::atomic<std::int32_t>& Busy)> Work) {
  FBusy->store(kRunning);
  // The last load tree's view goes before the run reads files: it may hold the exports of
  // hundreds of modules.
  if (FDepTree) TakeDependencyTree(nullptr);
  FSaveReported = false;
  FListAgain = false;
  FRunStatus = kStatusDone;
  ++FRun;
  FResultShown = false;
  // A result display of the last run that has yet to fire shows no count for this one.
  FStatusFormat.clear();
  FView.SetCountLine(u"");
  FView.ProcessPendingEvents();
  try {
    std::thread([Work = std::move(Work), Relay = FRelay, Busy = FBusy, Run = FRun] {
      TRunSink Sink(*Relay, Run);
      Work(Sink, *Busy);
    }).detach();
  } catch (const std::system_error&) {
    FBusy->store(kIdle);
    FResultShown = true;
  }
}

void TMainWindowCore::Apply(TUiUpdate Update) {
  // A run started since (a file dropped, an option turned) makes an older run's updates stale.
  if (Update.Run != FRun) return;
  switch (Update.Kind) {
    case TUiUpdateKind::uuShowProcessing:
      FView.EnableTimer2();
      break;
    case TUiUpdateKind::uuClearMemo:
      FView.ClearMemo();
      TakeTable(nullptr);
      TakeDependencyTree(nullptr);
      break;
    case TUiUpdateKind::uuSetMemoLines:
      FView.SetMemoLines(std::move(Update.Lines));
      TakeTable(std::move(Update.Table));
      TakeDependencyTree(std::move(Update.Tree));
      break;
    case TUiUpdateKind::uuShowResult:
      FStatusFormat = std::move(Update.StatusFormat);
      // A listing's result tells what the shown file is; a comparison's leaves it as it was.
      if (FComparedWith.empty()) {
        FShownListed = Update.Failure.empty();
        FFacts = std::move(Update.Facts);
        FFactsFile = FCurrentFileName;
        ShowFileFacts();
      }
      if (!Update.Failure.empty()) {
        FRunStatus = FailedStatus(std::move(Update.Failure));
      } else {
        FRunStatus = Update.Status.empty() ? std::u16string(kStatusDone) : std::move(Update.Status);
      }
      // A file of one view only lists natively, and offers no choice.
      if (Update.Machine) {
        const bool Hybrid = *Update.Machine == reader::TMachine::maArm64X;
        if (!Hybrid) FImageView = inspect::TImageView::ivNative;
        ShowViewChoice(Hybrid);
      }
      FResultShown = true;
      FView.EnableTimer1();
      break;
  }
}

void TMainWindowCore::Timer1Timer() {
  if (!FStatusFormat.empty()) {
    FView.SetCountLine(inspect::FormatCount(FStatusFormat, FView.MemoLineCount()));
  }
  FView.SetStatusLine(FRunStatus);
}

void TMainWindowCore::Timer2Timer() {
  FView.SetStatusLine(kStatusProcessing + FView.ModeText() + u"...");
}

void TMainWindowCore::Timer3Timer() {
  // Once no worker runs, a status line still showing the processing text becomes the run's end:
  // "Done.", or why the file was not listed. A save's message (where the list went, or that it
  // could not be saved) stays until the next inspection starts. An option changed during the
  // run lists the file again now, and a file dropped during it is listed.
  if (FCurrentFileName.empty() || Busy()) return;
  if (!FWaitingFile.empty()) {
    InspectFile(std::u16string(FWaitingFile));
    return;
  }
  if (FListAgain) {
    CBSelect();
    return;
  }
  if (FSaveReported) return;
  if (FView.StatusLine() != FRunStatus) FView.SetStatusLine(FRunStatus);
}

// While a worker runs the memo is about to change: a save then could write a list that does not
// match the options shown.
void TMainWindowCore::File1Click() {
  FView.SetSaveEnabled(FView.MemoLineCount() > 0 && !ListingPending());
  FView.SetCompareEnabled(CanCompare());
}

// Exports and imports of a file that was listed can be compared; a load tree cannot (the
// comparison would list the exports under the Dependencies mode).
bool TMainWindowCore::CanCompare() const {
  return !FCurrentFileName.empty() && FShownListed && !ListingPending() &&
         FView.ModeIndex() != kDependenciesMode;
}

void TMainWindowCore::SavetoFile1Click() {
  if (FView.MemoLineCount() == 0 || ListingPending()) return;
  // A comparison's list is saved beside the listings of the shown file, under a name of its own.
  const std::u16string Mode =
      FComparedWith.empty() ? FView.ModeText() : FView.ModeText() + u"-Diff";
  inspect::TSaveOutcome Outcome;
  try {
    Outcome = inspect::SaveListWhereWritable(FSavePlace.Folder, FSavePlace.Fallback,
                                             FCurrentFileName, Mode, FView.MemoLines());
  } catch (const std::exception&) {
    Outcome = {};
    Outcome.FileName = inspect::SavedListFileName(FSavePlace.Folder, FCurrentFileName, Mode);
    Outcome.Tried = {Outcome.FileName};
  }
  FSaveReported = true;
  if (!Outcome.Saved) {
    FView.SetStatusLine(u"Status: Could not save " + platform::LastPathComponent(Outcome.FileName) +
                        u".");
  } else if (Outcome.InUserFolder) {
    FView.SetStatusLine(u"Status: Saved " + Outcome.FileName +
                        u" (the program's folder cannot be written).");
  } else {
    FView.SetStatusLine(u"Status: Saved " + Outcome.FileName + u".");
  }
}

void TMainWindowCore::SaveAs1Click() {
  if (FView.MemoLineCount() == 0 || ListingPending()) return;
  const std::u16string Mode =
      FComparedWith.empty() ? FView.ModeText() : FView.ModeText() + u"-Diff";
  // A listing's table is offered too; a comparison has none.
  const std::shared_ptr<const inspect::TListingTable> Table =
      FComparedWith.empty() ? FTable.Order().Table() : nullptr;
  const std::vector<TSaveType> Types = SaveTypes(Table != nullptr);
  const std::optional<TSaveChoice> Chosen = FView.AskForSaveFile(
      inspect::SavedListFileName(FSavePlace.Folder, FCurrentFileName, Mode), Types);
  if (!Chosen || Chosen->File.empty() || ListingPending()) return;
  bool Saved = false;
  try {
    const TSaveFormat Format = FormatOfSave(*Chosen, Types);
    if (Format == TSaveFormat::sfList || !Table) {
      Saved = inspect::WriteListFile(Chosen->File, FView.MemoLines());
    } else {
      Saved = WriteTableFile(Chosen->File, *Table,
                             Format == TSaveFormat::sfCsv ? inspect::TTableFormat::tfCsv
                                                          : inspect::TTableFormat::tfTsv);
    }
  } catch (const std::exception&) {
  }
  FSaveReported = true;
  FView.SetStatusLine(Saved ? u"Status: Saved " + Chosen->File + u"."
                            : u"Status: Could not save " +
                                  platform::LastPathComponent(Chosen->File) + u".");
}

void TMainWindowCore::OpenTarget(const std::u16string& Target) {
  if (!FView.OpenWithShell(Target)) ShellOpenFailed(Target);
}

void TMainWindowCore::ShellOpenFailed(const std::u16string& Target) {
  FSaveReported = true;
  FView.SetStatusLine(u"Status: Could not open " + Target + u".");
}

void TMainWindowCore::OpenSideDocument(const std::u16string& Name) {
  try {
    // File names are matched without regard to case: "EULA.txt" and "Eula.txt" open the same
    // file on case-sensitive file systems too.
    if (const std::optional<std::u16string> Found = FindSideDocument(FProgramFolder, Name)) {
      OpenTarget(*Found);
    }
  } catch (const std::exception&) {
    // Nothing is shown when a side document cannot be opened.
  }
}

void TMainWindowCore::OpenChangelog1Click() { OpenSideDocument(u"Changelog.txt"); }
void TMainWindowCore::OpenEULA1Click() { OpenSideDocument(u"EULA.txt"); }

void TMainWindowCore::Homepage1Click() {
  try {
    OpenTarget(kHomePage);
  } catch (const std::exception&) {
  }
}

void TMainWindowCore::About1Click() {
  if (!FView.AboutShowing()) FView.ShowAboutModal();
}

void TMainWindowCore::Exit1Click() { platform::EndProcessNow(); }

void TMainWindowCore::ListAgainWithTheOptions() {
  if (FCurrentFileName.empty()) return;
  if (Busy()) {
    FListAgain = true;
  } else {
    CBSelect();
  }
}

void TMainWindowCore::ResolveMangledNamesToggled(bool Checked) {
  FOptions->SetResolveMangledNames(Checked);
  ListAgainWithTheOptions();
}

void TMainWindowCore::IdentifyForwardersToggled(bool Checked) {
  FOptions->SetIdentifyForwarders(Checked);
  ListAgainWithTheOptions();
}

}  // namespace lintwell::viewer
