// TWebCopy: downloads a list of files over HTTP or FTP into local folders on a worker
// thread, with a modeless progress dialog, and reports the end of the run on the main thread.
//
// A transfer is complete only when the server has nothing more to send and, when it
// announced a length, every byte of it has arrived. Bytes go to a temporary file beside the
// target ("<name>.part") that is renamed to the target only then; a short transfer, a
// failed read, a cancel or a local write error leaves no file of the item behind.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include "classlib/classes/Collection.h"
#include "classlib/classes/Component.h"
#include "classlib/system/SysString.h"
#include "classlib/system/Win.h"

class TForm;
class TProgressBar;
class TLabel;
class TWCopyThread;
class TWebCopy;

enum TWebCopyProtocol { wpHttp = 0, wpFtp = 1 };

class TWebCopyItem : public TCollectionItem {
  CLASSLIB_CLASS(TWebCopyItem, TCollectionItem)
  static const TPropertyTable* PublishedProperties();
  explicit TWebCopyItem(TCollection* collection) : TCollectionItem(collection) {}

  String URL;          // HTTP: the full address; FTP: the file's path on the server
  String TargetDir;    // local folder ending in a backslash
  TWebCopyProtocol Protocol = wpHttp;
  String FTPHost;
  String FTPUserID;    // anonymous login when this or the password is empty
  String FTPPassword;
  int FTPPort = 0;     // 0: the protocol's default port
};

class TWebCopyItems : public TOwnedCollection {
  CLASSLIB_CLASS(TWebCopyItems, TOwnedCollection)
  explicit TWebCopyItems(TWebCopy* owner);
  TWebCopyItem* Add();
  TWebCopyItem* GetItems(int index) const;  // 0-based
};

using TWebCopyError = std::function<void(TObject* sender, int errorCode)>;
using TWebCopyThreadDone = std::function<void(TObject* sender)>;
using TWebCopyFileDone = std::function<void(TObject* sender, int idx)>;
using TWebCopyURLNotFound = std::function<void(TObject* sender, const String& url)>;

// Registers TWebCopy for the stored layouts.
void RegisterWebCopyClasses();

// Why an item ended; kept per item for the caller (the events say the same things).
enum TWebCopyResult { wcrNone, wcrDone, wcrNotFound, wcrHttpError, wcrConnectFailed,
                      wcrReadFailed, wcrShort, wcrCancelled, wcrBadName, wcrWriteFailed };

class TWebCopy : public TComponent {
  CLASSLIB_CLASS(TWebCopy, TComponent)
  static const TPropertyTable* PublishedProperties();
  explicit TWebCopy(TComponent* owner);
  // Cancels a run in progress and waits for its worker; no event fires from then on.
  ~TWebCopy() override;

  String Proxy;          // stored, not used by the transfers
  String ProxyUserID;    // when not empty, put into every HTTP address with the password
  String ProxyPassword;
  String DlgCaption = L"Downloading ...";
  String DlgFileLabel = L"File :";
  String DlgProgressLabel = L"Progress :";
  String DlgRateLabel = L"Transfer rate :";
  TWebCopyError OnError;              // HTTP status >= 300, or FTP connection failure (0)
  TWebCopyThreadDone OnCopyDone;      // the run has ended (also after a cancel or error)
  TWebCopyFileDone OnFileDone;        // item idx ended and no cancel is pending
  TWebCopyURLNotFound OnURLNotFound;  // the address or the remote file could not be opened
  TWebCopyItems* GetItems() const { return FItems.get(); }

  // Shows the progress dialog and starts the worker; returns at once. Does nothing while a
  // run is in progress.
  void Execute();
  bool GetRunning() const { return FRunning; }
  // The Cancel button: the worker stops after its current block; the dialog hides.
  void CancelClick(TObject* sender);
  bool GetCancelled() const { return FCancelled; }
  int GetCurrentItem() const { return FCurrentItem; }
  // How each item of the last run ended (index 0-based); wcrNone when not attempted.
  TWebCopyResult GetItemResult(int index) const;
  // The whole last run succeeded: every item is wcrDone.
  bool GetSucceeded() const;
  // The progress dialog while a run is in progress (nullptr otherwise).
  TForm* GetProgressForm() const { return FProgressForm; }
  TProgressBar* GetProgressBar() const { return FProgressBar; }
  TLabel* GetFileLabel() const { return FFileLabel; }
  TLabel* GetProgressLabel() const { return FProgressLabel; }
  TLabel* GetRateLabel() const { return FRateLabel; }

  // Worker side (TWCopyThread): the whole run.
  void CopyAll();

 private:
  friend class TWCopyThread;
  void ShowProgressDialog();
  void ThreadDone();
  TWebCopyResult HttpCopy(const String& url, const String& dir);
  TWebCopyResult FtpCopy(const String& user, const String& password, const String& host, int port,
                         const String& path, const String& dir);
  // Reads source to the end into dir + name through a temporary file; total 0 when unknown.
  TWebCopyResult ReadToFile(void* source, const String& dir, const String& name, uint64_t total,
                            bool showBytesWithoutTotal);
  String FilePrefix() const;
  // Runs f on the main thread unless the component is being destroyed.
  void OnMain(const std::function<void()>& f);

  std::unique_ptr<TWebCopyItems> FItems;
  TWCopyThread* FThread = nullptr;  // the running or last worker
  // Workers whose run has ended but which may still be finishing (an Execute from inside
  // OnCopyDone meets its own worker there); freed once finished, or by the destructor.
  std::vector<TWCopyThread*> FRetired;
  void FreeWorker(TWCopyThread* worker);
  std::atomic<bool> FCancelled{false};
  std::atomic<bool> FDestroying{false};
  bool FRunning = false;
  std::atomic<int> FCurrentItem{0};
  std::vector<TWebCopyResult> FResults;  // written by the worker, read after the run
  void* FInternetHandle = nullptr;       // the WinInet session while the worker runs
  TForm* FProgressForm = nullptr;        // owned by this component while shown
  TProgressBar* FProgressBar = nullptr;
  TLabel* FFileLabel = nullptr;
  TLabel* FProgressLabel = nullptr;
  TLabel* FRateLabel = nullptr;
};

// ---- Text routines -------------------------------------------------------------------------
// The text after the last "/" and "\".
String ExtractURLFileName(const String& s);
// The host of an address: without the scheme, the user data and the path.
String ExtractURLHost(const String& s);
// "http://user:password@..." when s is an HTTP address and user is not empty.
String AddProxyCredentials(const String& s, const String& user, const String& password);
// "999bytes", "1.00 Kb", "1.50 Mb".
String FormatByteSize(uint64_t n);
// "999 bytes/sec", "2.05 Kb/sec", "1.00 Mb/sec".
String FormatTransferRate(uint64_t n);
// A name a file can be written under: not empty, no device name, no characters that
// file names cannot hold, not "." or "..".
bool IsUsableFileName(const String& name);
// done × 100 / total rounded to the nearest integer, in 64 bits; 0 when total is 0.
int ProgressPercent(uint64_t done, uint64_t total);
